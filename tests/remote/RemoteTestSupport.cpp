#include "tests/remote/RemoteTestSupport.h"

#include <sys/utsname.h>
#include <cstring>

#include "app3/remote/RemoteCommands.h"

namespace remotetest {

std::atomic<DWORD> g_HandlerThread{0};
std::atomic<HWND> g_HandlerWindow{nullptr};

namespace {
int Echo(const RemoteMessage& request, RemoteMessage& reply, HWND window)
{
    g_HandlerThread = GetCurrentThreadId();
    g_HandlerWindow = window;
    reply = request;
    reply.Put(4, request.Command() + 1);
    return 1;
}

int Broadcasting(const RemoteMessage& request, RemoteMessage& reply, HWND)
{
    reply.Put(0, RemoteMagic);
    reply.Put(4, kBroadcasting + 1);
    reply.Put(12, request.GpuIndex());
    return request.GpuIndex() == kNoSuchGpu ? kReplyWithoutBroadcast : 1;
}

int BroadcastState(const RemoteMessage& request, RemoteMessage& reply, HWND)
{
    reply.Put(0, RemoteMagic);
    reply.Put(4, kBroadcast + 1);
    reply.Put(12, request.GpuIndex());
    return 1;
}

int Declines(const RemoteMessage&, RemoteMessage& reply, HWND)
{
    reply.Put(0, RemoteMagic);
    return 0;
}
}  // namespace

const RemoteCommandEntry kTestCommands[] = {
    {kEcho, Echo, 0},
    {kBroadcasting, Broadcasting, kBroadcast},
    {kSilent, Declines, 0},
    {0, RemoteNoReply, 0},
};

const BroadcastEntry kTestBroadcasts[] = {
    {kBroadcast, BroadcastState},
    {0, RemoteNoReply},
};

std::u16string FreshFolder(const char16_t* name)
{
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::u16string folder = std::u16string(temp) + u"brv-remote-" +
                            std::u16string(name) + u"-";
    std::string pid = std::to_string(GetCurrentProcessId());
    folder.append(pid.begin(), pid.end());
    CreateDirectoryW(folder.c_str(), nullptr);
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + u"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + u"\\" + found.cFileName).c_str());
        } while (FindNextFileW(h, &found));
        FindClose(h);
    }
    return folder;
}

const std::u16string& SharedKeyFolder()
{
    static const std::u16string folder = FreshFolder(u"shared");
    return folder;
}

std::string ReadFileText(const std::u16string& path)
{
    std::string text;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return text;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) text.append(buf, got);
    CloseHandle(h);
    return text;
}

void WriteFileText(const std::u16string& path, const std::string& text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(h);
}

std::string UnixPath(const std::u16string& path)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(
        GetProcAddress(GetModuleHandleW(u"kernel32.dll"), "wine_get_unix_file_name"));
    std::string result;
    if (char* p = toUnix ? toUnix(path.c_str()) : nullptr) {
        result = p;
        HeapFree(GetProcessHeap(), 0, p);
    }
    return result;
}

std::string SystemHostName()
{
    // uname, not gethostname: that name would bind to ws2_32's export.
    utsname u = {};
    return uname(&u) == 0 ? u.nodename : "";
}

void RemoteServiceTest::Start(const RemoteLimits& limits, const std::u16string& keyFolder)
{
    RemoteServiceConfig config;
    config.dispatcher = &dispatcher_;
    config.commands = kTestCommands;
    config.broadcasts = kTestBroadcasts;
    config.keyFolder = keyFolder;
    config.discoveryPort = 0;
    config.sessionPort = 0;
    config.limits = limits;
    startResult_ = StartRemoteService(config);
    ASSERT_EQ(startResult_, 0);
}

void RemoteServiceTest::Restart(const RemoteLimits& limits, const std::u16string& keyFolder)
{
    StopRemoteService();
    Start(limits, keyFolder);
}

::testing::AssertionResult RemoteServiceTest::Echoes(phone::PhoneClient& client, uint32_t gpu)
{
    if (!client.SendCommand(kEcho, gpu)) return ::testing::AssertionFailure() << "send failed";
    RemoteMessage reply;
    phone::ReadResult r = client.Read(reply, kReplyWaitMs);
    if (r != phone::ReadResult::Message)
        return ::testing::AssertionFailure() << (r == phone::ReadResult::Closed ? "closed" : "no reply");
    if (reply.Magic() != RemoteMagic || reply.Command() != kEcho + 1 || reply.GpuIndex() != gpu)
        return ::testing::AssertionFailure() << "wrong reply id " << std::hex << reply.Command();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RemoteServiceTest::Keyed(phone::PhoneClient& client)
{
    if (!client.Open(SessionPort(), kReplyWaitMs)) return ::testing::AssertionFailure() << "handshake failed";
    return Echoes(client);
}

::testing::AssertionResult RemoteServiceTest::NoMessage(phone::PhoneClient& client, unsigned ms)
{
    RemoteMessage m;
    phone::ReadResult r = client.Read(m, ms);
    if (r == phone::ReadResult::Timeout) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (r == phone::ReadResult::Closed ? "connection closed" : "unexpected message");
}

}  // namespace remotetest
