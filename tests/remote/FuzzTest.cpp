#include <cstring>
#include <random>

#include "app3/remote/SessionCipher.h"
#include "tests/remote/RemoteTestSupport.h"

namespace remotetest {
namespace {

using phone::PhoneClient;
using phone::ReadResult;

// Fixed seeds and a bound on both rounds and time keep these repeatable and
// short.
constexpr unsigned kFuzzMs = 2500;

using FuzzTest = RemoteServiceTest;

TEST_F(FuzzTest, RandomCiphertextsAndFieldsInAKeyedSession)
{
    PhoneClient client;
    ASSERT_TRUE(Keyed(client));
    std::mt19937 random(7);
    const uint32_t ids[] = {kEcho, kBroadcasting, kSilent, kUnlisted, 0, 0xFFFFFFFF, kBroadcast};
    unsigned long long start = GetTickCount64();
    int rounds = 0, answered = 0;
    for (; rounds < 4000 && GetTickCount64() - start < kFuzzMs; rounds++) {
        RemoteMessage m;
        for (uint8_t& b : m.bytes) b = static_cast<uint8_t>(random());
        int kind = random() % 4;
        if (kind == 0) {  // raw bytes: deciphered, they carry no magic
            ASSERT_TRUE(client.SendRaw(m.bytes, sizeof m.bytes));
            continue;
        }
        uint32_t id = kind == 1 ? static_cast<uint32_t>(random()) : ids[random() % (sizeof ids / sizeof ids[0])];
        m.Put(0, kind == 3 ? RemoteMagic ^ (1u << (random() % 32)) : RemoteMagic);
        m.Put(4, id);
        ASSERT_TRUE(client.Send(m));
        if (kind == 3 || (id != kEcho && id != kBroadcasting)) continue;
        RemoteMessage reply;
        ASSERT_EQ(client.Read(reply, kReplyWaitMs), ReadResult::Message) << "round " << rounds;
        ASSERT_EQ(reply.Command(), id + 1);
        if (id == kEcho) {
            EXPECT_EQ(memcmp(reply.bytes + 8, m.bytes + 8, 248), 0);
        }
        if (id == kBroadcasting) {
            ASSERT_EQ(client.Read(reply, kReplyWaitMs), ReadResult::Message);
            EXPECT_EQ(reply.Command(), kBroadcast + 1);
            EXPECT_EQ(reply.Get(12), m.GpuIndex());
        }
        answered++;
    }
    EXPECT_GT(answered, 0);
    EXPECT_TRUE(NoMessage(client));
    EXPECT_TRUE(Echoes(client));
    printf("%d messages, %d answered\n", rounds, answered);
}

TEST_F(FuzzTest, RandomKeyExchanges)
{
    std::mt19937 random(11);
    unsigned long long start = GetTickCount64();
    for (int round = 0; round < 60 && GetTickCount64() - start < kFuzzMs; round++) {
        PhoneClient client;
        ASSERT_TRUE(client.Connect(SessionPort(), kReplyWaitMs));
        std::vector<uint8_t> block(256);
        for (uint8_t& b : block) b = static_cast<uint8_t>(random());
        if (round % 2) {
            // A valid RSA block around random plaintext of random length,
            // sometimes with the right magic.
            std::vector<uint8_t> plain(1 + random() % 245);
            for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
            if (plain.size() >= 4 && random() % 2) memcpy(plain.data(), &RemoteMagic, 4);
            block = phone::RsaEncrypt(client.HelloPublicKey(), plain.data(), plain.size());
            ASSERT_EQ(block.size(), 256u);
        }
        ASSERT_TRUE(client.SendRaw(block.data(), static_cast<int>(block.size())));
        EXPECT_TRUE(client.WaitClosed(kReplyWaitMs)) << "round " << round;
    }
    PhoneClient good;
    EXPECT_TRUE(Keyed(good));
}

TEST_F(FuzzTest, RandomDatagrams)
{
    std::mt19937 random(13);
    const DiscoveryRequest request = MakeDiscoveryRequest();
    unsigned long long start = GetTickCount64();
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(DiscoveryPort());
    for (int round = 0; round < 2000 && GetTickCount64() - start < kFuzzMs; round++) {
        std::vector<uint8_t> datagram(random() % 300);
        for (uint8_t& b : datagram) b = static_cast<uint8_t>(random());
        if (datagram.size() >= 40 && random() % 2) {
            memcpy(datagram.data(), &request, 40);
            datagram[random() % 40] ^= static_cast<uint8_t>(1 + random() % 255);
        }
        sendto(s, reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()), 0,
               reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // Nothing of that was answered, and discovery still works.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv = {0, static_cast<LONG>(kSilenceMs * 1000)};
    EXPECT_EQ(select(0, &set, nullptr, nullptr, &tv), 0);
    closesocket(s);
    std::vector<uint8_t> answer;
    EXPECT_TRUE(phone::ExchangeDatagram(DiscoveryPort(), &request, sizeof request, answer, kReplyWaitMs));
}

}  // namespace
}  // namespace remotetest
