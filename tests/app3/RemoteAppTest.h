// The running brenvalto3 with a keyed stand-in phone: starting it so that
// its service answers us, and replies written and compared as the phone
// reads them.
#pragma once
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

#include "tests/app3/AppHarness.h"
#include "tests/phone/PhoneClient.h"
#include "tests/support/Gtest.h"

namespace apptest {

constexpr unsigned kReplyWait = 5000;

struct Text {
    size_t offset;
    const char* text;
};

// A reply as the phone expects it: header, fields and texts, the rest zero.
inline RemoteMessage Reply(uint32_t id, uint32_t status, uint32_t gpu, std::initializer_list<phone::Field> fields = {},
                           std::initializer_list<Text> texts = {})
{
    RemoteMessage m = phone::MakeRequest(id, status);
    m.Put(12, gpu);
    for (const phone::Field& f : fields)
        m.Put(f.offset, f.value);
    for (const Text& t : texts)
        memcpy(m.bytes + t.offset, t.text, strnlen(t.text, 32));
    return m;
}

// The words that differ, "" when none.
inline std::string Diff(const RemoteMessage& got, const RemoteMessage& want)
{
    std::string out;
    for (size_t at = 0; at < kRemoteMessageSize; at += 4)
        if (got.Get(at) != want.Get(at))
            out += "byte " + std::to_string(at) + ": " + std::to_string(int32_t(got.Get(at))) + " not " +
                   std::to_string(int32_t(want.Get(at))) + "\n";
    return out;
}

// Other brenvalto3 programs on this machine (other test runs) hold the
// service's fixed port while they run; ours could not bind it.
inline bool WaitPortFree(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    do {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_port = htons(kSessionPort);
        const bool free = bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
        closesocket(s);
        if (free)
            return true;
        Sleep(500);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

// The service starts late in the window's initialisation.
inline bool OpenWhenUp(phone::PhoneClient& client)
{
    for (int i = 0; i < 80; ++i) {
        if (client.Open(kSessionPort, 2000))
            return true;
        Sleep(250);
    }
    return false;
}

class RemoteAppTest : public ::testing::Test {
protected:
    // Starts the program and keys the phone with it; record 0 must have the
    // PCI device id given. While another brenvalto3 holds the service's port
    // (another test run), ours cannot serve: it is closed and started again
    // once the port is free.
    void Start(const std::string& scenario, const char16_t* configName,
               const std::function<std::string()>& config, uint32_t device)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_TRUE(WaitPortFree(120000));
            ASSERT_TRUE(app.Install());
            ASSERT_TRUE(app.WriteFile(configName, config()));
            ASSERT_TRUE(app.Start(scenario));
            main = app.WaitWindow(kMainCaption, kWindowWait);
            // The other program's machine-wide mutex ends ours at once.
            if (!main && app.WaitExit(0))
                continue;
            ASSERT_NE(nullptr, main);
            RemoteMessage info;
            if (OpenWhenUp(phone) &&
                phone.Ask(phone::MakeRequest(0x206, 0), info, kReplyWait) == phone::ReadResult::Message &&
                info.Get(160) == device)
                return;
            phone.Close();
            CloseNormally(app, main);
        }
        FAIL() << "another brenvalto3 kept the service's port";
    }

    // The reply to request, which must come.
    RemoteMessage Ask(const RemoteMessage& request)
    {
        RemoteMessage reply;
        reply.Clear();
        EXPECT_EQ(phone::ReadResult::Message, phone.Ask(request, reply, kReplyWait)) << std::hex << request.Command();
        return reply;
    }

    // The next message, which must come (a broadcast).
    RemoteMessage Next()
    {
        RemoteMessage message;
        message.Clear();
        EXPECT_EQ(phone::ReadResult::Message, phone.Read(message, kReplyWait));
        return message;
    }

    AppUnderTest app;
    HWND main = nullptr;
    phone::PhoneClient phone;
};

} // namespace apptest
