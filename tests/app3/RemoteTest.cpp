// The running brenvalto3 as a phone meets it on loopback: discovery, the
// session handshake, a command nobody answers yet; and its GPU polling seen
// in the journal.
#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/phone/PhoneClient.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {


// The service is up once discovery answers; it starts late in the window's
// initialisation.
bool WaitDiscovery(std::vector<uint8_t>& answer)
{
    DiscoveryRequest request = MakeDiscoveryRequest();
    for (int i = 0; i < 40; ++i)
        if (phone::ExchangeDatagram(kDiscoveryPort, &request, sizeof request, answer, 500))
            return true;
    return false;
}

TEST(Remote, PhoneDiscoversConnectsAndKeysTheRunningProgram)
{
    AppUnderTest app;
    HWND main = StartWith(app);
    ASSERT_NE(nullptr, main);

    std::vector<uint8_t> answer;
    ASSERT_TRUE(WaitDiscovery(answer));
    ASSERT_EQ(sizeof(DiscoveryReply), answer.size());
    DiscoveryReply reply;
    memcpy(&reply, answer.data(), sizeof reply);
    EXPECT_EQ(RemoteMagic, reply.magic);
    EXPECT_EQ(kDiscoveryReplyId, reply.id);
    EXPECT_EQ(htonl(INADDR_LOOPBACK), reply.address);
    EXPECT_EQ(kDiscoveryPort, reply.port);

    phone::PhoneClient client;
    ASSERT_TRUE(client.Open(kSessionPort, 5000));
    EXPECT_EQ(kServerHelloId, client.Hello().id);
    EXPECT_NE(std::string::npos, client.HelloPublicKey().find("-----BEGIN PUBLIC KEY-----"));
    // The key pair is the installation's, made at the first start.
    EXPECT_NE(std::string::npos, app.ReadFile(u"Brenvalto_RemoteKey.pem").find("PRIVATE KEY"));

    // A keyed request for a command the program does not have gets no
    // reply, and the session stays open.
    ASSERT_TRUE(client.SendCommand(0x100, 0));
    RemoteMessage message;
    EXPECT_EQ(phone::ReadResult::Timeout, client.Read(message, 1000));
    EXPECT_TRUE(client.SendCommand(0x100, 0));
    EXPECT_EQ(phone::ReadResult::Timeout, client.Read(message, 300));
    client.Close();

    SaveWindowPicture(main, "brenvalto3-remote");
    CloseNormally(app, main);
}

// The polling thread runs in the program: base clocks (the slow refresh's
// first read) every 2000 ms.
TEST(Remote, GpuPollingRunsInTheProgram)
{
    AppUnderTest app;
    HWND main = StartWith(app);
    ASSERT_NE(nullptr, main);
    Pump(4500);
    std::vector<long long> slow;
    for (const auto& line : app.JournalLines())
        if (line.find("\"fn\":\"NvAPI_GPU_GetAllClockFrequencies\"") != std::string::npos &&
            line.find("\"type\":1") != std::string::npos) {
            size_t t = line.find("\"t\":");
            slow.push_back(std::stoll(line.substr(t + 4)));
        }
    // The window's own reads come first at start-up; the thread's last
    // three lie 2000 ms apart.
    ASSERT_GE(slow.size(), 3u);
    for (size_t i = slow.size() - 2; i < slow.size(); ++i)
        EXPECT_NEAR(2000, slow[i] - slow[i - 1], 200) << i;
    CloseNormally(app, main);
}

} // namespace
