// The audio effects of the generation-E page without a sound server: the
// notice before the first one and its "AudioMsg" setting, and a machine
// without a playback device, where no level is ever written and the meter is
// tried again every 8 seconds.
#include "res3/audiomsg_ids.h"
#include "tests/app3/AudioSupport.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace audiotest;

namespace {

const char16_t kNoticeCaption[] = u"Brenvalto Audio";

// Chooses an audio effect; returns the notice it brought, or null when none
// came within the time.
HWND Choose(AppUnderTest& app, HWND page, int effectButton, DWORD wait = 5000)
{
    PressButton(page, effectButton);
    return app.WaitWindow(kNoticeCaption, wait);
}

// Clicks OK and waits for the notice to go.
bool Confirm(HWND notice)
{
    Click(GetDlgItem(notice, IDC_AUDIOMSG_OK));
    return WaitFor([&] { return !IsWindow(notice); }, 5000);
}

} // namespace

// OK with the box clear keeps the notice for the next audio effect, and so
// does a box checked and cleared again; OK with it checked stores
// "AudioMsg" = 1, and the notice never comes again, also after a restart.
// Each audio effect is sent once the notice is closed.
TEST(AudioNotice, ComesBeforeEachAudioEffectUntilConfirmedWithItsBoxChecked)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    ASSERT_TRUE(app.WriteFile(kConfig, ProgramSection("AudioMsg=0\r\n")));
    HWND main = nullptr;
    HWND page = OpenPage(app, &main);
    ASSERT_NE(nullptr, page);

    size_t from = app.JournalLines().size();
    HWND notice = Choose(app, page, IDC_LEDE_SHINE);
    ASSERT_NE(nullptr, notice);
    Pump(300);
    SaveWindowPicture(notice, "brenvalto3-audio-notice");
    // The page waits for the notice.
    EXPECT_TRUE(Effects(app, from).empty());
    ASSERT_TRUE(Confirm(notice));
    ASSERT_TRUE(WaitFor([&] { return Effects(app, from).size() == 1; }));
    EXPECT_EQ(5, Effects(app, from).back());
    EXPECT_EQ("0", KeyValue(app.ReadFile(kConfig), "Brenvalto", "AudioMsg"));

    notice = Choose(app, page, IDC_LEDE_DANCE);
    ASSERT_NE(nullptr, notice);
    Click(GetDlgItem(notice, IDC_AUDIOMSG_CHECK));
    Click(GetDlgItem(notice, IDC_AUDIOMSG_CHECK));
    Pump(200);
    ASSERT_TRUE(Confirm(notice));
    ASSERT_TRUE(WaitFor([&] { return Effects(app, from).size() == 2; }));
    EXPECT_EQ(11, Effects(app, from).back());
    EXPECT_EQ("0", KeyValue(app.ReadFile(kConfig), "Brenvalto", "AudioMsg"));

    notice = Choose(app, page, IDC_LEDE_DANCE);
    ASSERT_NE(nullptr, notice);
    Click(GetDlgItem(notice, IDC_AUDIOMSG_CHECK));
    Pump(200);
    ASSERT_TRUE(Confirm(notice));
    EXPECT_EQ("1", KeyValue(app.ReadFile(kConfig), "Brenvalto", "AudioMsg"));

    EXPECT_EQ(nullptr, Choose(app, page, IDC_LEDE_SHINE, 1500));
    EXPECT_EQ(4u, Effects(app, from).size());
    CloseNormally(app, main);

    page = OpenPage(app, &main);
    ASSERT_NE(nullptr, page);
    from = app.JournalLines().size();
    EXPECT_EQ(nullptr, Choose(app, page, IDC_LEDE_DANCE, 1500));
    EXPECT_EQ(std::vector<int>{11}, Effects(app, from));
    CloseNormally(app, main);
}

// Without a playback device every opening of the meter fails at the default
// endpoint and is made again 8 s later, from the page's window on; the
// audio effect runs its feed, which writes nothing.
TEST(AudioMeter, WithoutAPlaybackDeviceNoLevelIsWrittenAndTheMeterIsTriedEveryEightSeconds)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    StandInEndpoint endpoint(app);
    ASSERT_TRUE(app.WriteFile(kConfig, ProgramSection("AudioMsg=1\r\n")));
    HWND main = nullptr;
    HWND page = OpenPage(app, &main);
    ASSERT_NE(nullptr, page);
    PressButton(page, IDC_LEDE_SHINE);
    ASSERT_TRUE(WaitFor([&] { return Effects(app, 0).size() == 1; }));

    auto opened = [&] {
        std::vector<long long> at;
        for (const std::string& line : endpoint.Lines(app))
            if (Step(line) == "open")
                at.push_back(Ms(line));
        return at;
    };
    ASSERT_TRUE(WaitFor([&] { return opened().size() >= 3; }, 25000));
    const std::vector<long long> at = opened();
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 7900) << i;
        EXPECT_LE(at[i] - at[i - 1], 9500) << i;
    }
    // Each attempt ends at the endpoint (not found), none reaches a meter,
    // and each gives its enumerator back before the next one.
    const std::vector<std::string> lines = endpoint.Lines(app);
    for (size_t i = 0; i + 2 < lines.size(); i += 3) {
        EXPECT_EQ("open", Step(lines[i])) << i;
        EXPECT_EQ("endpoint 80070490", Step(lines[i + 1])) << i;
        EXPECT_EQ("closed", Step(lines[i + 2])) << i;
    }
    EXPECT_TRUE(Levels(app, 0).empty());
    CloseNormally(app, main);
}
