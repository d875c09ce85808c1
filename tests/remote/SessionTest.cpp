#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <openssl/rand.h>

#include "app3/remote/NetInterfaces.h"
#include "app3/remote/RemoteKey.h"
#include "app3/remote/SessionCipher.h"
#include "tests/remote/RemoteTestSupport.h"

namespace remotetest {
namespace {

using phone::PhoneClient;
using phone::ReadResult;

using SessionTest = RemoteServiceTest;

RemoteMessage Command(uint32_t magic, uint32_t command, uint32_t gpu)
{
    RemoteMessage m;
    m.Clear();
    m.Put(0, magic);
    m.Put(4, command);
    m.Put(8, gpu);
    return m;
}

TEST_F(SessionTest, HelloThenKeyedCommandsRunOnTheWindowThread)
{
    PhoneClient client;
    ASSERT_TRUE(client.Connect(SessionPort(), kReplyWaitMs));
    const ServerHello& hello = client.Hello();
    EXPECT_EQ(hello.magic, RemoteMagic);
    EXPECT_EQ(hello.id, kServerHelloId);
    EXPECT_EQ(memcmp(hello.mac, g_NetInterfaces[0].mac, 6), 0);  // the loopback entry
    EXPECT_EQ(std::string(hello.publicKey), RemotePublicKeyText());
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&hello);
    for (size_t i = 14; i < 24; i++) EXPECT_EQ(bytes[i], 0) << i;
    for (size_t i = 24 + 450; i < 512; i++) EXPECT_EQ(bytes[i], 0) << i;

    ASSERT_TRUE(client.SendKeyExchange());
    RemoteMessage request = Command(RemoteMagic, kEcho, 3);
    for (int i = 12; i < 256; i++) request.bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(client.Send(request));
    RemoteMessage reply;
    ASSERT_EQ(client.Read(reply, kReplyWaitMs), ReadResult::Message);
    EXPECT_EQ(reply.Command(), kEcho + 1);
    EXPECT_EQ(memcmp(reply.bytes + 8, request.bytes + 8, 248), 0);
    EXPECT_EQ(g_HandlerThread.load(), dispatcher_.ThreadId());
    EXPECT_EQ(g_HandlerWindow.load(), dispatcher_.Window());
}

TEST_F(SessionTest, UnanswerableMessagesGetNoReplyAndTheSessionStays)
{
    PhoneClient client;
    ASSERT_TRUE(Keyed(client));
    struct Case {
        const char* name;
        std::function<bool(PhoneClient&)> send;
    };
    const Case cases[] = {
        {"wrong magic", [](PhoneClient& c) { return c.Send(Command(RemoteMagic ^ 0x100, kEcho, 0)); }},
        {"zero magic", [](PhoneClient& c) { return c.Send(Command(0, kEcho, 0)); }},
        {"enciphered under another key",
         [](PhoneClient& c) {
             RemoteMessage m = Command(RemoteMagic, kEcho, 0);
             uint8_t cipher[256];
             EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
             uint8_t key[32];
             RAND_bytes(key, sizeof key);
             SymmetricEncrypt(key, m.bytes, ctx, cipher);
             EVP_CIPHER_CTX_free(ctx);
             return c.SendRaw(cipher, sizeof cipher);
         }},
        {"command in no row", [](PhoneClient& c) { return c.SendCommand(kUnlisted); }},
        {"command id 0", [](PhoneClient& c) { return c.SendCommand(0); }},
        {"handler declines", [](PhoneClient& c) { return c.SendCommand(kSilent); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.send(client));
        EXPECT_TRUE(NoMessage(client));
        EXPECT_TRUE(Echoes(client, 5));
    }
}

TEST_F(SessionTest, FailedKeyExchangesAreDisconnectedAlike)
{
    static const std::string foreign = phone::ForeignPublicKey();
    struct Case {
        const char* name;
        std::function<bool(PhoneClient&)> send;
    };
    const Case cases[] = {
        {"id 0x204", [](PhoneClient& c) { return c.SendKeyExchange(0x204); }},
        {"wrong magic",
         [](PhoneClient& c) {
             KeyExchangeMessage m = {RemoteMagic + 1, kKeyExchangeId, {}};
             auto cipher = phone::RsaEncrypt(c.HelloPublicKey(), &m, sizeof m);
             return c.SendRaw(cipher.data(), static_cast<int>(cipher.size()));
         }},
        {"under another key", [](PhoneClient& c) { return c.SendKeyExchange(kKeyExchangeId, foreign); }},
        {"plaintext of 39 bytes",
         [](PhoneClient& c) {
             KeyExchangeMessage m = {RemoteMagic, kKeyExchangeId, {}};
             auto cipher = phone::RsaEncrypt(c.HelloPublicKey(), &m, 39);
             return c.SendRaw(cipher.data(), static_cast<int>(cipher.size()));
         }},
        {"random block",
         [](PhoneClient& c) {
             uint8_t block[256];
             RAND_bytes(block, sizeof block);
             return c.SendRaw(block, sizeof block);
         }},
        {"all ones, above the modulus",
         [](PhoneClient& c) {
             uint8_t block[256];
             memset(block, 0xFF, sizeof block);
             return c.SendRaw(block, sizeof block);
         }},
        {"closed before 256 bytes",
         [](PhoneClient& c) {
             uint8_t block[100] = {};
             bool ok = c.SendRaw(block, sizeof block);
             shutdown(c.Socket(), SD_SEND);
             return ok;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneClient client;
        ASSERT_TRUE(client.Connect(SessionPort(), kReplyWaitMs));
        ASSERT_TRUE(c.send(client));
        EXPECT_TRUE(client.WaitClosed(kReplyWaitMs));
    }
    PhoneClient good;
    EXPECT_TRUE(Keyed(good));
}

TEST_F(SessionTest, BroadcastsReachKeyedSessionsAfterTheReply)
{
    PhoneClient a, b, unkeyed;
    ASSERT_TRUE(Keyed(a));
    ASSERT_TRUE(Keyed(b));
    ASSERT_TRUE(unkeyed.Connect(SessionPort(), kReplyWaitMs));

    ASSERT_TRUE(a.SendCommand(kBroadcasting, 2));
    RemoteMessage m;
    ASSERT_EQ(a.Read(m, kReplyWaitMs), ReadResult::Message);
    EXPECT_EQ(m.Command(), kBroadcasting + 1);  // the reply comes first
    for (PhoneClient* c : {&a, &b}) {
        ASSERT_EQ(c->Read(m, kReplyWaitMs), ReadResult::Message);
        EXPECT_EQ(m.Command(), kBroadcast + 1);
        EXPECT_EQ(m.Get(12), 2u);
        EXPECT_TRUE(NoMessage(*c));
    }
    uint8_t raw[256];
    EXPECT_EQ(unkeyed.ReadRaw(raw, kSilenceMs), ReadResult::Timeout);

    // A post from elsewhere in the program, as loading a profile does; the
    // late key exchange now counts.
    ASSERT_TRUE(unkeyed.SendKeyExchange());
    ASSERT_TRUE(Echoes(unkeyed));
    PostRemoteBroadcast(kBroadcast, 1);
    for (PhoneClient* c : {&a, &b, &unkeyed}) {
        ASSERT_EQ(c->Read(m, kReplyWaitMs), ReadResult::Message);
        EXPECT_EQ(m.Command(), kBroadcast + 1);
        EXPECT_EQ(m.Get(12), 1u);
    }
    // A message id in no broadcast row sends nothing.
    PostRemoteBroadcast(0x777, 0);
    EXPECT_TRUE(NoMessage(a));

    // A request that changed nothing is answered without the row's broadcast.
    ASSERT_TRUE(a.SendCommand(kBroadcasting, kNoSuchGpu));
    ASSERT_EQ(a.Read(m, kReplyWaitMs), ReadResult::Message);
    EXPECT_EQ(m.Command(), kBroadcasting + 1);
    EXPECT_TRUE(NoMessage(a));
    EXPECT_TRUE(NoMessage(b));
    // Posting threads read the broadcast thread's id as the starter left it.
    EXPECT_NE(0u, g_BroadcastThreadId.load());
}

TEST_F(SessionTest, SessionLimitClosesTheExtraConnection)
{
    std::vector<std::unique_ptr<PhoneClient>> clients;
    for (int i = 0; i < 16; i++) {
        clients.push_back(std::make_unique<PhoneClient>());
        ASSERT_TRUE(Keyed(*clients.back())) << i;
    }
    PhoneClient extra;
    EXPECT_FALSE(extra.Connect(SessionPort(), kReplyWaitMs));
    EXPECT_TRUE(extra.WaitClosed(kReplyWaitMs));
    for (auto& c : clients) EXPECT_TRUE(Echoes(*c));

    clients.pop_back();  // a place comes free once the server sees the close
    bool admitted = false;
    for (int tries = 0; tries < 50 && !admitted; tries++) {
        PhoneClient again;
        admitted = again.Connect(SessionPort(), 1000) && again.SendKeyExchange() && Echoes(again);
        if (!admitted) Sleep(20);
    }
    EXPECT_TRUE(admitted);
}

enum class Flood { Blocked, Dropped, TimedOut };

// Sends echo requests, many to a call, without ever reading, until the
// connection has taken nothing for quietMs (Blocked), a send fails because
// the server dropped the connection (Dropped), or limitMs pass.
Flood SendWithoutReading(PhoneClient& client, unsigned quietMs, unsigned limitMs)
{
    RemoteMessage m = Command(RemoteMagic, kEcho, 0);
    std::vector<uint8_t> burst(64 * kRemoteMessageSize);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    SymmetricEncrypt(client.Key(), m.bytes, ctx, burst.data());
    EVP_CIPHER_CTX_free(ctx);
    for (size_t i = kRemoteMessageSize; i < burst.size(); i += kRemoteMessageSize)
        memcpy(&burst[i], burst.data(), kRemoteMessageSize);
    const unsigned long long start = GetTickCount64();
    unsigned long long progress = start;
    size_t offset = 0;  // a partial send goes on where it stopped
    for (;;) {
        int n = send(client.Socket(), reinterpret_cast<const char*>(burst.data()) + offset,
                     static_cast<int>(burst.size() - offset), 0);
        const unsigned long long now = GetTickCount64();
        if (n > 0) {
            offset = (offset + n) % burst.size();
            progress = now;
        } else if (WSAGetLastError() != WSAEWOULDBLOCK) {
            return Flood::Dropped;
        } else if (now - progress >= quietMs) {
            return Flood::Blocked;
        }
        if (now - start >= limitMs) return Flood::TimedOut;
        if (n <= 0) Sleep(5);
    }
}

TEST_F(SessionTest, IdleSlowAndStuckPeersDoNotKeepANewClientWaiting)
{
    RemoteLimits limits;
    limits.sendMs = 1500;
    Restart(limits);

    std::vector<std::unique_ptr<PhoneClient>> idle;
    for (int i = 0; i < 200; i++) {
        idle.push_back(std::make_unique<PhoneClient>());
        ASSERT_TRUE(idle.back()->ConnectOnly(SessionPort(), kReplyWaitMs)) << i;
    }
    PhoneClient slow;
    ASSERT_TRUE(slow.Connect(SessionPort(), kReplyWaitMs));

    // The stuck peer queues far more requests than the server can queue
    // replies towards its small receive buffer, so the server's replies stop
    // whether or not it has read them all when the sending stalls.
    PhoneClient stuck;
    stuck.SetReceiveBuffer(1024);
    ASSERT_TRUE(Keyed(stuck));
    int sendBuffer = 1 << 20;
    setsockopt(stuck.Socket(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBuffer), sizeof sendBuffer);
    ASSERT_EQ(SendWithoutReading(stuck, 300, 20000), Flood::Blocked);
    uint8_t dribble = 0;
    slow.SendRaw(&dribble, 1);

    unsigned long long start = GetTickCount64();
    PhoneClient fresh;
    ASSERT_TRUE(Keyed(fresh));
    unsigned long long took = GetTickCount64() - start;
    EXPECT_LT(took, 1000u);
    printf("new client served after %llu ms\n", took);
    slow.SendRaw(&dribble, 1);

    // A broadcast waits at most for the stuck peer's send limit.
    start = GetTickCount64();
    PostRemoteBroadcast(kBroadcast, 0);
    RemoteMessage m;
    ASSERT_EQ(fresh.Read(m, limits.sendMs + 1000), ReadResult::Message);
    EXPECT_EQ(m.Command(), kBroadcast + 1);
    printf("broadcast past the stuck peer after %llu ms\n", GetTickCount64() - start);

    // The stuck peer's session goes once a send has waited out the limit.
    // Watched without reading: reading would let its replies flow again.
    EXPECT_EQ(SendWithoutReading(stuck, ~0u, limits.sendMs + 2000), Flood::Dropped);
    EXPECT_TRUE(stuck.WaitClosed(kReplyWaitMs));
    EXPECT_TRUE(Echoes(fresh));
}

// One byte every 100 ms for at most 3 s, until the server closes.
void Dribble(PhoneClient& c)
{
    uint8_t b = 0;
    for (int i = 0; i < 30 && c.SendRaw(&b, 1); i++)
        if (c.WaitClosed(100)) return;
}

TEST_F(SessionTest, TimeLimitsCloseSilentAndDawdlingPeers)
{
    RemoteLimits limits;
    limits.keyExchangeMs = 600;
    limits.idleMs = 600;
    Restart(limits);
    struct Case {
        const char* name;
        std::function<void(PhoneClient&)> behave;  // runs until the server closes or 3 s pass
    };
    const Case cases[] = {
        {"no key exchange", [](PhoneClient&) {}},
        {"key exchange a byte every 100 ms", [](PhoneClient& c) { Dribble(c); }},
        {"keyed, then silent", [](PhoneClient& c) { c.SendKeyExchange(); }},
        {"keyed, a message byte every 100 ms",
         [](PhoneClient& c) {
             c.SendKeyExchange();
             Dribble(c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneClient client;
        ASSERT_TRUE(client.Connect(SessionPort(), kReplyWaitMs));
        unsigned long long start = GetTickCount64();
        c.behave(client);
        EXPECT_TRUE(client.WaitClosed(3000));
        unsigned long long took = GetTickCount64() - start;
        EXPECT_GE(took, 500u);
        EXPECT_LT(took, 2500u);
    }
    // A keyed session that keeps talking stays.
    PhoneClient talker;
    ASSERT_TRUE(Keyed(talker));
    for (int i = 0; i < 4; i++) {
        Sleep(300);
        EXPECT_TRUE(Echoes(talker));
    }
}

DWORD WINAPI PostBroadcasts(void* param)
{
    auto* stop = static_cast<std::atomic<bool>*>(param);
    for (uint32_t gpu = 0; !*stop; gpu++) {
        PostRemoteBroadcast(kBroadcast, gpu & 3);
        Sleep(1);
    }
    return 0;
}

// Reads until quietMs pass without a message (at most limitMs in all); every
// message must be a whole broadcast under the client's own key.
::testing::AssertionResult OnlyBroadcasts(PhoneClient& client, unsigned quietMs, unsigned limitMs, int& count)
{
    const unsigned long long start = GetTickCount64();
    RemoteMessage m;
    for (;;) {
        ReadResult r = client.Read(m, quietMs);
        if (r == ReadResult::Timeout) return ::testing::AssertionSuccess();
        if (r == ReadResult::Closed) return ::testing::AssertionFailure() << "closed after " << count;
        if (m.Magic() != RemoteMagic || m.Command() != kBroadcast + 1 || m.Get(12) > 3)
            return ::testing::AssertionFailure() << "message " << count << " is no broadcast: " << std::hex
                                                 << m.Magic() << " " << m.Command() << " " << m.Get(12);
        count++;
        if (GetTickCount64() - start > limitMs)
            return ::testing::AssertionFailure() << "still broadcasting after " << count;
    }
}

TEST_F(SessionTest, SessionsThatComeAndGoDuringBroadcasts)
{
    // One session stays throughout and reads all it gets: nothing meant for
    // a session that came and went reaches it.
    PhoneClient watcher;
    ASSERT_TRUE(Keyed(watcher));
    std::atomic<bool> done{false};
    HANDLE poster = CreateThread(nullptr, 0, PostBroadcasts, &done, 0, nullptr);
    unsigned long long start = GetTickCount64();
    int round = 0, seen = 0;
    ::testing::AssertionResult clean = ::testing::AssertionSuccess();
    while (clean && GetTickCount64() - start < 2000) {
        std::vector<std::unique_ptr<PhoneClient>> clients;
        for (int i = 0; i < 6; i++) {
            clients.push_back(std::make_unique<PhoneClient>());
            clients.back()->Open(SessionPort(), kReplyWaitMs);
        }
        Sleep(round++ % 3 * 10);
        clean = OnlyBroadcasts(watcher, 0, 10000, seen);
        // Closing while broadcasts are on their way, some with unread data.
    }
    done = true;
    WaitForSingleObject(poster, 10000);
    CloseHandle(poster);
    ASSERT_TRUE(clean);
    // Posts queued faster than they go out still reach every keyed session;
    // once they are all out the service answers as before.
    ASSERT_TRUE(OnlyBroadcasts(watcher, kSilenceMs, 60000, seen));
    printf("%d rounds, %d broadcasts to the session that stayed\n", round, seen);
    EXPECT_GT(seen, 0);
    PhoneClient last;
    EXPECT_TRUE(Keyed(last));
    EXPECT_TRUE(Echoes(watcher));
}

}  // namespace
}  // namespace remotetest
