// The key file of brenvalto2's tuning panel in the real program: KeyOC
// applies the keys a file holds, KeyLoad takes them into the start-up
// section through the open-file dialog, and a restart with the start-up
// overclock on applies them, each value held to the card's ranges.
#include <string>
#include <vector>

#include "tests/app2/TuningFixture.h"

using namespace apptest;
using namespace app2test;

namespace {

// The key-file card with a memory offset of 200 MHz on its memory points.
std::string KeyCard() { return std::string(kVfCard2) + "vf.offset.80 = 200000\n"; }

// A file with the core offset, voltage and power, but no memory offset.
constexpr char kKeysWithoutMemory[] = "[Brenvalto]\r\nGPUCLK=50\r\nVOLT=300\r\nPOWER=200\r\n";

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The open-file dialog of the program: the process's dialog with a file
// name field.
HWND WaitFileDialog(const AppUnderTest& app, HWND main)
{
    HWND found = nullptr;
    WaitFor([&] {
        for (HWND hwnd : app.Windows()) {
            char16_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            if (hwnd != main && std::u16string(name) == u"#32770" &&
                (GetDlgItem(hwnd, 0x47C) || GetDlgItem(hwnd, 0x480)))
                found = hwnd;
        }
        return found != nullptr;
    }, kWindowWait);
    return found;
}

class KeyFile2 : public TuningPanel2 {
protected:
    // The program installed with the key file (when given) as keys.ini and
    // a configuration whose section "Brenvalto" holds the lines; started on
    // the key-file card.
    void StartWith(const std::string& keys, const std::string& lines, const std::string& more = std::string())
    {
        ASSERT_TRUE(app.Install());
        if (!keys.empty()) {
            ASSERT_TRUE(app.WriteFile(u"keys.ini", keys));
        }
        ASSERT_TRUE(app.WriteFile(ConfigName(0x1B82), Section2(lines) + more));
        Restart();
    }

    void Restart()
    {
        ASSERT_TRUE(app.Start(KeyCard()));
        main = app.WaitWindow(kMainCaption, kWindowWait);
        ASSERT_NE(nullptr, main);
        panel = TuningPanel(main);
        ASSERT_NE(nullptr, panel);
    }

    std::string KeysPath() const { return Narrow(app.Folder()) + "\\keys.ini"; }
    std::string Config() const { return app.ReadFile(ConfigName(0x1B82)); }
};

} // namespace

TEST_F(KeyFile2, KeyOcAppliesTheKeysTheFileHoldsWithinTheCardsRanges)
{
    ASSERT_TRUE(app.Install());
    ASSERT_TRUE(app.WriteFile(u"keys.ini", kKeysWithoutMemory));
    ASSERT_TRUE(app.WriteFile(ConfigName(0x1B82), Section2("KeyFile=" + KeysPath() + "\r\n")));
    Restart();
    EXPECT_TRUE(Shown(panel, IDC2_ADV_KEY_OC));
    EXPECT_TRUE(Shown(panel, IDC2_ADV_KEY_LOAD));
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_MEM_EDIT, u"200"));
    UnlockVoltage();

    const size_t before = JournalSize(app);
    Click(panel, IDC2_ADV_KEY_OC);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_DISP_GetTiming", 1, before, 60000));
    // No question.
    EXPECT_EQ(nullptr, app.WaitMessageBox(kApplyQuestion2, 0));
    const VfOffsets vf = VfSets(app, before);
    ASSERT_EQ(80u, vf.core.size());
    for (const std::string& sent : vf.core)
        EXPECT_EQ("100000", sent); // 50 MHz doubled
    // The file names no memory offset: the card's stays.
    ASSERT_EQ(175u, vf.memory.size());
    for (const std::string& sent : vf.memory)
        EXPECT_EQ("200000", sent);
    // 300 % and 200 % held to the boost's 100 and the card's 110.
    const auto boost = Calls(app, "NvAPI_GPU_ClientVoltRailsSetControl", before);
    ASSERT_EQ(1u, boost.size());
    EXPECT_EQ("100", JournalField(boost[0], "percent"));
    ExpectLimitsSent(app, before, 110, 83);
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"50"));
    EXPECT_EQ(u"100", ControlText(panel, IDC2_ADV_VOLT_EDIT));
    EXPECT_EQ(u"110", ControlText(panel, IDC2_ADV_POWER_EDIT));
    CloseNormally(app, main);
}

TEST_F(KeyFile2, KeyOcWithoutAKeyFileTellsAndSendsNothing)
{
    struct Case {
        const char* name;
        std::string keyFile;
    };
    const char16_t kNotFound[] = u"The corresponding configuration file was not found !";
    // The first run's "0"; a bare name, though keys.ini lies in the
    // program's folder (the profile calls would look for it elsewhere); a
    // full path to no file.
    for (const Case& c : {Case{"first run", "0"}, Case{"bare name", "keys.ini"}, Case{"missing", ""}}) {
        SCOPED_TRACE(c.name);
        AppUnderTest one(Program::Brenvalto2);
        ASSERT_TRUE(one.Install());
        ASSERT_TRUE(one.WriteFile(u"keys.ini", kKeysWithoutMemory));
        const std::string keyFile = c.keyFile.empty() ? Narrow(one.Folder()) + "\\none.ini" : c.keyFile;
        ASSERT_TRUE(one.WriteFile(ConfigName(0x1B82), Section2("KeyFile=" + keyFile + "\r\n")));
        ASSERT_TRUE(one.Start(KeyCard()));
        HWND window = one.WaitWindow(kMainCaption, kWindowWait);
        ASSERT_NE(nullptr, window);
        HWND page = TuningPanel(window);
        ASSERT_NE(nullptr, page);
        ASSERT_TRUE(WaitText(page, IDC2_ADV_CORE_EDIT, u"30"));

        const size_t before = JournalSize(one);
        Click(page, IDC2_ADV_KEY_OC);
        HWND box = one.WaitMessageBox(kNotFound, kWindowWait);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(window, GetWindow(box, GW_OWNER));
        PressButton(box, one.MessageCloseId());
        Pump(500);
        EXPECT_TRUE(TuningSets(one, before).empty());
        EXPECT_EQ(u"30", ControlText(page, IDC2_ADV_CORE_EDIT));
        CloseNormally(one, window);
    }
}

TEST_F(KeyFile2, KeyLoadWritesTheStartSectionAndARestartAppliesIt)
{
    StartWith(kKeysWithoutMemory, "",
              "[Start_OC]\r\nCoreOffset=7\r\nMemOffset=9\r\nTempTarget=70\r\nDisplayClock=0\r\nOverVolt=0\r\n"
              "Power=100\r\n");
    ASSERT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"30"));

    size_t before = JournalSize(app);
    Click(panel, IDC2_ADV_KEY_LOAD);
    HWND open = WaitFileDialog(app, main);
    ASSERT_NE(nullptr, open);
    // Owned by the main window; it opens with "*.ini".
    EXPECT_EQ(main, GetWindow(open, GW_OWNER));
    HWND name = GetDlgItem(open, 0x47C) ? GetDlgItem(open, 0x47C) : GetDlgItem(open, 0x480);
    EXPECT_EQ(u"*.ini", ControlText(open, GetDlgCtrlID(name)));
    const std::u16string path = app.Folder() + u"\\keys.ini";
    SendMessageTimeoutW(name, WM_SETTEXT, 0, LPARAM(path.c_str()), SMTO_ABORTIFHUNG, 2000, nullptr);
    PressButton(open, IDOK);
    ASSERT_TRUE(WaitFor([&] { return KeyValue(Config(), "Brenvalto", "KeyFile") == KeysPath(); }, kWindowWait));
    Pump(500);
    const std::string file = Config();
    EXPECT_EQ("50", KeyValue(file, "Start_OC", "CoreOffset"));
    EXPECT_EQ("300", KeyValue(file, "Start_OC", "OverVolt"));
    EXPECT_EQ("200", KeyValue(file, "Start_OC", "Power"));
    // The file names no memory offset: the section keeps its own.
    EXPECT_EQ("9", KeyValue(file, "Start_OC", "MemOffset"));
    EXPECT_EQ("70", KeyValue(file, "Start_OC", "TempTarget"));
    // Nothing reaches the card, nothing changes on the panel.
    EXPECT_TRUE(TuningSets(app, before).empty());
    EXPECT_EQ(u"30", ControlText(panel, IDC2_ADV_CORE_EDIT));
    EXPECT_EQ(u"100", ControlText(panel, IDC2_ADV_POWER_EDIT));
    CloseNormally(app, main);

    // The next start with the start-up overclock on.
    std::string config = Config();
    const size_t at = config.find("AutoOverClock=0");
    ASSERT_NE(std::string::npos, at);
    config.replace(at, 15, "AutoOverClock=1");
    ASSERT_TRUE(app.WriteFile(ConfigName(0x1B82), config));
    before = JournalSize(app);
    Restart();
    ASSERT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"50", 60000));
    const VfOffsets vf = VfSets(app, before);
    ASSERT_EQ(80u, vf.core.size());
    for (const std::string& sent : vf.core)
        EXPECT_EQ("100000", sent);
    ASSERT_EQ(175u, vf.memory.size());
    for (const std::string& sent : vf.memory)
        EXPECT_EQ("9000", sent);
    // POWER=200 on a card of 50 to 110 %.
    ExpectLimitsSent(app, before, 110, 70);
    // The voltage stays locked at start on this path: no boost.
    EXPECT_TRUE(Calls(app, "NvAPI_GPU_ClientVoltRailsSetControl", before).empty());
    EXPECT_EQ(u"110", ControlText(panel, IDC2_ADV_POWER_EDIT));
    CloseNormally(app, main);
}

TEST_F(KeyFile2, StartupOverclockWithoutAPowerTargetIsRefused)
{
    ASSERT_TRUE(app.Install());
    ASSERT_TRUE(app.WriteFile(ConfigName(0x1B82),
                              Section2("AutoOverClock=1\r\n") +
                                  "[Start_OC]\r\nCoreOffset=40\r\nMemOffset=9\r\nTempTarget=70\r\nOverVolt=0\r\n"));
    ASSERT_TRUE(app.Start(KeyCard()));
    // Asked during the start-up.
    HWND box = app.WaitMessageBox(u"Power target can not be 0!", kWindowWait);
    ASSERT_NE(nullptr, box);
    PressButton(box, app.MessageOkId());
    main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    panel = TuningPanel(main);
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"30"));
    Pump(500);
    EXPECT_TRUE(TuningSets(app, 0).empty());
    CloseNormally(app, main);
}
