// Shared pieces of the remote-control tests: a service on free loopback
// ports with a test command table, and small helpers.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "app3/remote/RemoteService.h"
#include "tests/phone/PhoneClient.h"
#include "tests/phone/TestDispatchers.h"
#include "tests/support/Gtest.h"

namespace remotetest {

// Test commands: an echo (reply id + 1, payload as sent), a command whose
// row posts a broadcast, and one whose handler declines to answer.
constexpr uint32_t kEcho = 0x400;
constexpr uint32_t kBroadcasting = 0x300;
constexpr uint32_t kSilent = 0x302;
constexpr uint32_t kBroadcast = 0x700;       // its reply is 0x701 with the GPU index at 12
constexpr uint32_t kNoSuchGpu = 9;           // kBroadcasting answers it without the broadcast
constexpr uint32_t kUnlisted = 0x999;

constexpr unsigned kReplyWaitMs = 5000;
constexpr unsigned kSilenceMs = 300;  // how long "no reply" is watched for

extern const RemoteCommandEntry kTestCommands[];
extern const BroadcastEntry kTestBroadcasts[];

// Thread and window of the last handler call.
extern std::atomic<DWORD> g_HandlerThread;
extern std::atomic<HWND> g_HandlerWindow;

// A folder of its own under the temporary folder, made empty.
std::u16string FreshFolder(const char16_t* name);
// The folder with the installation key shared by the service tests.
const std::u16string& SharedKeyFolder();

std::string ReadFileText(const std::u16string& path);
void WriteFileText(const std::u16string& path, const std::string& text);
// Unix path of a Windows path under Wine (empty elsewhere).
std::string UnixPath(const std::u16string& path);

// The host name as the system has it.
std::string SystemHostName();

class RemoteServiceTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { StopRemoteService(); }

    void Start(const RemoteLimits& limits = RemoteLimits(), const std::u16string& keyFolder = SharedKeyFolder());
    void Restart(const RemoteLimits& limits, const std::u16string& keyFolder = SharedKeyFolder());

    uint16_t DiscoveryPort() const { return RemoteBoundPorts().discovery; }
    uint16_t SessionPort() const { return RemoteBoundPorts().session; }

    // Open, and an echo answered: the session is keyed.
    ::testing::AssertionResult Keyed(phone::PhoneClient& client);
    // One echo request and its reply.
    ::testing::AssertionResult Echoes(phone::PhoneClient& client, uint32_t gpu = 0);
    ::testing::AssertionResult NoMessage(phone::PhoneClient& client, unsigned ms = kSilenceMs);

    phone::WindowThreadDispatcher dispatcher_;
    int startResult_ = -1;
};

}  // namespace remotetest
