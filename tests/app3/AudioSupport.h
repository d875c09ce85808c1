// What the audio-effect tests share: a generation-E card with its page
// opened, the stand-in audio endpoint named to the program (Wine's
// endpoints have no peak meter) with its journal, and the page's writes.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/WinePath.h"
#include "res3/lede_ids.h"
#include "res3/resource.h"
#include "tests/app3/AppHarness.h"

namespace audiotest {

using namespace apptest;

const char kCard[] = "[gpu]\nname = NVIDIA GeForce RTX 3080\npci.device = 0x2204\ni2c.92 = mcu-e code=K281E\n";
const char16_t kConfig[] = u"Brenvalto_DID2204.cfg";
const char16_t kPageCaption[] = u"Brenvalto Lighting";

// Names the stand-in endpoint (and its journal in the installation) to the
// programs this test starts, for as long as it lives.
class StandInEndpoint {
public:
    explicit StandInEndpoint(const AppUnderTest& app) : journal_(app.Folder() + u"\\audio.log")
    {
        const std::string dll = BRV_AUDIO_STANDIN;
        SetEnvironmentVariableW(u"BRENVALTO_AUDIO", WindowsPathFromUnix(std::u16string(dll.begin(), dll.end())).c_str());
        SetEnvironmentVariableW(u"BRENVALTO_AUDIO_JOURNAL", journal_.c_str());
    }
    ~StandInEndpoint()
    {
        SetEnvironmentVariableW(u"BRENVALTO_AUDIO", nullptr);
        SetEnvironmentVariableW(u"BRENVALTO_AUDIO_JOURNAL", nullptr);
    }
    // Its lines: "<ms> open", "<ms> endpoint <hr>", "<ms> meter <hr>",
    // "<ms> closed".
    std::vector<std::string> Lines(const AppUnderTest& app) const
    {
        std::vector<std::string> out;
        std::string text = app.ReadFile(u"audio.log");
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                break;
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }

private:
    std::u16string journal_;
};

// The step of a journal line of the stand-in ("open", "endpoint 80070490").
inline std::string Step(const std::string& line) { return line.substr(line.find(' ') + 1); }
inline long long Ms(const std::string& line) { return atoll(line.c_str()); }

// The levels written to register 0xA3 since line from, as hex bytes.
inline std::vector<std::string> Levels(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const auto& line : Calls(app, "NvAPI_I2CWrite", from))
        if (JournalField(line, "dev") == "92" && JournalField(line, "reg") == "a3")
            out.push_back(JournalField(line, "data"));
    return out;
}

// The effect bytes of the zone frames written since line from.
inline std::vector<int> Effects(const AppUnderTest& app, size_t from)
{
    std::vector<int> out;
    for (const auto& line : Calls(app, "NvAPI_I2CWrite", from)) {
        const std::string data = JournalField(line, "data");
        if (JournalField(line, "dev") == "92" && JournalField(line, "reg") == "a0" && data.size() == 60)
            out.push_back(int(strtol(data.substr(12, 2).c_str(), nullptr, 16)));
    }
    return out;
}

// Starts the program (installed already) and opens its lighting page.
inline HWND OpenPage(AppUnderTest& app, HWND* main)
{
    if (!app.Start(kCard))
        return nullptr;
    *main = app.WaitWindow(kMainCaption, kWindowWait);
    if (!*main)
        return nullptr;
    PressButton(*main, IDC_LIGHTING_PANEL);
    HWND page = app.WaitWindow(kPageCaption, kWindowWait);
    Pump(500);
    return page;
}

inline void Click(HWND control)
{
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 6));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
}

} // namespace audiotest
