// brenvalto2's framed-controller page in a window of its own, clicked with
// mouse messages: what it shows after a load, what each button changes,
// what reaches the simulated controller and when.
#include "RynTestSupport.h"

#include "tests/support/Screens.h"

using namespace ryntest;
using brv2::CRynLedDlg;

namespace {

using B = CRynLedDlg;

class RynPageTest : public RynTest {
protected:
    // The page built as the main window builds it, then loaded with the
    // block (none: not loaded).
    void Open(uint8_t variant, const std::vector<uint8_t>* block)
    {
        H().Then([=] {
            page = std::make_unique<CRynLedDlg>(&H());
            page->Device = &device;
            page->RynVariant = variant;
            page->SetControllerPresent(true);
            if (block)
                page->LoadState(block->data());
            page->ShowWindow(SW_SHOW);
            Mark();
        });
    }
    // A blank three-zone controller, configured by the load.
    void OpenBlank()
    {
        StartController(" variant=0x0c\ni2c.90.state = 00");
        Open(0, &blank);
    }
    // Clicks, then a check once they were handled.
    void Then(std::initializer_list<int> clicks, std::function<void()> check = {})
    {
        std::vector<int> list(clicks);
        H().Then([this, list] {
            for (int b : list)
                Click(*page, b);
        });
        if (check)
            H().Then(check);
    }
    void Run()
    {
        H().Then([this] { H().EndDialog(IDOK); });
        ASSERT_EQ(IDOK, H().DoModal());
        page.reset();
    }
    void Save(const char* name)
    {
        H().Then([this, name] { SaveWindowPicture(page->m_hWnd, name); });
    }
    // A fresh window for the next case of a table.
    void NewHost()
    {
        hostWindow = std::make_unique<DrivenHost>();
    }

    void TearDown() override
    {
        page.reset();
        brv2::g_MainDialog = nullptr; // the host it named is gone
        RynTest::TearDown();
    }

    DrivenHost& H() { return *hostWindow; }

    std::unique_ptr<DrivenHost> hostWindow = std::make_unique<DrivenHost>();
    std::unique_ptr<CRynLedDlg> page;
    const std::vector<uint8_t> blank = Block(0, 0, 0);
};

const std::vector<std::string> kGreyColours(7, "Led_Clr_D.ico");

void ExpectGrey(const CRynLedDlg& page)
{
    EXPECT_EQ((std::vector<std::string>{"Ryn_Logo_D.ico", "Ryn_Front_D.ico", "Ryn_Rear_D.ico", "Ryn_Idle_D.ico",
                                        "Ryn_Turbo_D.ico"}),
              Pictures(page, B::ZoneLogo, 5));
    EXPECT_EQ(kGreyColours, Pictures(page, B::Colour0, 7));
    EXPECT_EQ("Ryn_Custom_D.ico", page.PictureOf(B::Custom));
    EXPECT_EQ("Led_Bright4_D.ico", page.PictureOf(B::Bright0 + 4));
    EXPECT_EQ((std::vector<std::string>{"Ryn_Static_D.ico", "Ryn_Breath_D.ico", "Ryn_Strobe_D.ico",
                                        "Ryn_Cycle_D.ico", "Ryn_Wave_D.ico"}),
              Pictures(page, B::ModeStatic, 5));
    EXPECT_EQ((std::vector<std::string>{"Ryn_Off.ico", "Adv_Default_D.ico", "Adv_Apply_D.ico"}),
              Pictures(page, B::OnOff, 3));
}

// The Idle Logo zone of the default model: blue Breath, no level.
void ExpectIdleBlueBreath(const CRynLedDlg& page)
{
    EXPECT_EQ("Ryn_Idle_H.ico", page.PictureOf(B::StateIdle));
    EXPECT_EQ("Ryn_Turbo.ico", page.PictureOf(B::StateTurbo));
    EXPECT_EQ("Ryn_Logo_H.ico", page.PictureOf(B::ZoneLogo));
    EXPECT_EQ("Led_Blue_H.ico", page.PictureOf(B::Colour0 + LightingBlue));
    EXPECT_EQ("Led_Red.ico", page.PictureOf(B::Colour0 + LightingRed));
    EXPECT_EQ("Ryn_Breath_H.ico", page.PictureOf(B::ModeBreath));
    EXPECT_EQ("Led_Bright7_D.ico", page.PictureOf(B::Bright0 + 7));
    EXPECT_EQ(1, page.BrightnessUnavailable);
    EXPECT_EQ("Ryn_On.ico", page.PictureOf(B::OnOff));
}

void ExpectTurboRedStatic(const CRynLedDlg& page)
{
    EXPECT_EQ("Ryn_Turbo_H.ico", page.PictureOf(B::StateTurbo));
    EXPECT_EQ("Led_Red_H.ico", page.PictureOf(B::Colour0 + LightingRed));
    EXPECT_EQ("Ryn_Static_H.ico", page.PictureOf(B::ModeStatic));
    EXPECT_EQ("Led_Bright7_H.ico", page.PictureOf(B::Bright0 + 7));
}

const std::vector<int> kAllButOnOff = {B::ZoneLogo, B::ZoneFront, B::ZoneRear, B::StateTurbo, B::Colour0 + 3,
                                       B::Custom, B::Bright0 + 2, B::ModeStatic, B::ModeCycle, B::ModeWave,
                                       B::Default, B::Apply};

} // namespace

// Before any load, and after a load of words this edition does not know,
// the page is grey: only On/Off acts, and it sends the nine frames.
TEST_F(RynPageTest, GreyPageActsOnlyOnOnOff)
{
    const std::vector<uint8_t> unknown = Block(0x00FF, 0x0300, 0x0400);
    for (const std::vector<uint8_t>* block : {static_cast<const std::vector<uint8_t>*>(nullptr), &unknown}) {
        SCOPED_TRACE(block ? "unknown words" : "no load");
        StartController();
        NewHost();
        Open(0, block);
        H().Then([this] {
            ExpectGrey(*page);
            EXPECT_TRUE(Frames().empty());
            for (int b : kAllButOnOff)
                Click(*page, b);
        });
        H().Then([this] {
            EXPECT_TRUE(Frames().empty());
            EXPECT_EQ(0, H().Shown);
            EXPECT_EQ(kLedCUnknown, page->Lighting.States[RynActive].Zones[RynLogo].Mode);
            ExpectGrey(*page);
        });
        Then({B::OnOff}, [this] {
            EXPECT_EQ((std::vector<std::string>{F(11, {1, 0}), F(5, {0, 1}), F(5, {1, 1}), F(5, {2, 1}),
                                                F(11, {1, 1}), F(5, {0, 1}), F(5, {1, 1}), F(5, {2, 1}),
                                                F(11, {0, 0})}),
                      Frames());
            EXPECT_EQ("Ryn_On.ico", page->PictureOf(B::OnOff));
            EXPECT_EQ("Adv_Apply.ico", page->PictureOf(B::Apply));
        });
        Run();
    }
}

// A blank controller: the configuration of its variant, then the default
// model on the page. A variant-1 board has only the Logo zone and no Wave.
TEST_F(RynPageTest, BlankControllerShowsTheDefaultsOfItsVariant)
{
    const struct {
        const char* sim;
        uint8_t variant;
        size_t frames;
        const char* front;
        const char* wave;
    } cases[] = {{"0x0c", 0, 22, "Ryn_Front.ico", "Ryn_Wave.ico"},
                 {"0x00", 1, 10, "Ryn_Front_D.ico", "Ryn_Wave_D.ico"},
                 {"0x55", 255, 0, "Ryn_Front.ico", "Ryn_Wave_D.ico"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.variant));
        StartController(std::string(" variant=") + c.sim + "\ni2c.90.state = 00");
        NewHost();
        size_t start = mark;
        Open(c.variant, &blank);
        H().Then([&, start] {
            EXPECT_EQ(c.frames, lighttest::FramesOf(Transfers(), start).size());
            ExpectIdleBlueBreath(*page);
            EXPECT_EQ(c.front, page->PictureOf(B::ZoneFront));
            EXPECT_EQ(c.variant == 1 ? "Ryn_Rear_D.ico" : "Ryn_Rear.ico", page->PictureOf(B::ZoneRear));
            EXPECT_EQ(c.wave, page->PictureOf(B::ModeWave));
            ExpectPicturesOpen(*page);
        });
        if (c.variant == 1)
            Save("brenvalto2-rynled-variant1");
        // Front and Rear are no choices on variant 1, Wave only on variant 0.
        Then({B::ZoneFront, B::ZoneRear},
             [this, c] { EXPECT_EQ(c.variant == 1 ? RynLogo : RynRear, page->Shown().SelectedZone); });
        Then({B::ZoneLogo, B::ModeWave}, [this, c] {
            EXPECT_EQ(c.variant == 0 ? LedCWave : LedCBreathing, page->Lighting.States[RynIdle].Zones[RynLogo].Mode);
        });
        Then({B::StateTurbo}, [this] { ExpectTurboRedStatic(*page); });
        Run();
    }
}

TEST_F(RynPageTest, DecodedBlocksShowTheirZones)
{
    StartController();
    // Idle Logo Breath with sub-value 3: Cycle, colours and levels grey.
    std::vector<uint8_t> cycle = Block(0x0078, 0x0387, 0x0400);
    cycle[60] = 1, cycle[61] = 3;
    cycle[kLedCLightingOn] = 1;
    // Idle Logo Static 00 00 7F on variant 0: Blue at level 3.
    std::vector<uint8_t> blue = Block(0x0078, 0x0387, 0x0400);
    blue[17] = 0x7F;
    blue[kLedCLightingOn] = 1;
    Open(0, &cycle);
    H().Then([this, &blue] {
        EXPECT_EQ("Ryn_Cycle_H.ico", page->PictureOf(B::ModeCycle));
        EXPECT_EQ(kGreyColours, Pictures(*page, B::Colour0, 7));
        EXPECT_EQ("Led_Bright0_D.ico", page->PictureOf(B::Bright0));
        page->LoadState(blue.data());
        EXPECT_EQ("Ryn_Static_H.ico", page->PictureOf(B::ModeStatic));
        EXPECT_EQ("Ryn_Cycle.ico", page->PictureOf(B::ModeCycle));
        EXPECT_EQ("Led_Blue_H.ico", page->PictureOf(B::Colour0 + LightingBlue));
        EXPECT_EQ("Led_Bright3_H.ico", page->PictureOf(B::Bright0 + 3));
        EXPECT_EQ("Led_Bright7.ico", page->PictureOf(B::Bright0 + 7));
        EXPECT_TRUE(Frames().empty());
    });
    Then({B::Apply}, [this] { EXPECT_EQ(ZoneFrames(0, 0, LedCStatic, 0, 0, 0x7F), Frames()); });
    Run();
}

// Colour, level and mode stay on the page until Apply; a preset goes
// scaled in Static, unscaled in Breath (whose levels are grey and do
// nothing), a custom colour as chosen.
TEST_F(RynPageTest, ApplySendsTheChosenColourLevelAndMode)
{
    OpenBlank();
    Then({B::Colour0 + LightingRed, B::ModeStatic, B::Bright0 + 3}, [this] {
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ("Led_Bright3_H.ico", page->PictureOf(B::Bright0 + 3));
        Click(*page, B::Apply);
    });
    H().Then([this] {
        EXPECT_EQ(ZoneFrames(0, 0, LedCStatic, 0x7F, 0, 0), Frames());
        Mark();
    });
    Then({B::ModeBreath, B::Bright0 + 5, B::Apply}, [this] {
        EXPECT_EQ(ZoneFrames(0, 0, LedCBreathing, 0xFF, 0, 0), Frames());
        EXPECT_EQ(3, page->SelectedSetting().Level);
        Mark();
    });
    // Breath then Static shows the stored level again.
    Then({B::ModeStatic}, [this] { EXPECT_EQ("Led_Bright3_H.ico", page->PictureOf(B::Bright0 + 3)); });
    Then({B::Custom}, [this] {
        EXPECT_EQ(1, H().Shown);
        EXPECT_EQ((std::vector<int>{0, 0, 0xFF, 0, 0}), H().Target);
        EXPECT_EQ("Ryn_Custom_H.ico", page->PictureOf(B::Custom));
        EXPECT_EQ("Led_Bright3_D.ico", page->PictureOf(B::Bright0 + 3));
        // The window's Apply.
        page->SetZoneColor(0, 0, 0x12, 0x34, 0x56);
        page->ApplyCurrentZone();
        EXPECT_EQ(ZoneFrames(0, 0, LedCStatic, 0x12, 0x34, 0x56), Frames());
        EXPECT_EQ(0, H().Closed);
    });
    Save("brenvalto2-rynled-custom");
    Run();
}

// Wave on the Turbo Logo greys Front and the colours; Apply sends the Wave
// sequence (the Logo switch lit before any Default); Static then leaves the
// Wave layout at once and sends the Turbo Logo and Front zones.
TEST_F(RynPageTest, WaveAndLeavingItOnTheTurboLogo)
{
    OpenBlank();
    Then({B::StateTurbo, B::ZoneLogo, B::ModeWave}, [this] {
        EXPECT_EQ("Ryn_Front_D.ico", page->PictureOf(B::ZoneFront));
        EXPECT_EQ("Ryn_Wave_H.ico", page->PictureOf(B::ModeWave));
        EXPECT_EQ(kGreyColours, Pictures(*page, B::Colour0, 7));
        EXPECT_TRUE(Frames().empty());
        page->UpdateOnOffIcon(0); // to see the Wave send show the switch
    });
    Save("brenvalto2-rynled-wave");
    Then({B::ZoneFront, B::Apply}, [this] {
        EXPECT_EQ((std::vector<std::string>{F(11, {1, 1}), F(6, {1, 3, 0x87, 0}), F(6, {0, 3, 0xFF, 1}),
                                            F(11, {1, 1}), F(5, {0, 1}), F(11, {0, 1}), F(10, {0, 0}),
                                            F(4, {0, 0xFF, 0xFF, 0xFF, 1}), F(9, {0, 0xFF, 0xFF}),
                                            F(8, {0, 6, 7, 13, 0, 10}), F(11, {0, 0})}),
                  Frames());
        EXPECT_EQ("Ryn_On.ico", page->PictureOf(B::OnOff));
        EXPECT_EQ(6, ReadBlock()[192 + 60]); // the Turbo Logo's effect
    });
    Then({B::ModeStatic}, [this] {
        EXPECT_EQ(TurboLeavesWave(0xFF, 0, 0), Frames());
        EXPECT_EQ("Ryn_Front.ico", page->PictureOf(B::ZoneFront));
        EXPECT_EQ(0, ReadBlock()[192 + 60]);
    });
    // Wave then Static without Apply: the controller never had the layout.
    Then({B::ModeWave, B::ModeStatic, B::ModeWave, B::ModeCycle}, [this] { EXPECT_TRUE(Frames().empty()); });
    Run();
}

// Default: the controller's own defaults, at least 1000 ms, the words,
// six zones and on; the page then shows the default model with Idle.
TEST_F(RynPageTest, DefaultResetsControllerAndPage)
{
    StartController(" variant=0x0c");
    std::vector<uint8_t> b = Block(0x0078, 0x0387, 0x0400);
    b[kLedCLightingOn] = 1;
    Open(0, &b);
    Then({B::StateTurbo, B::ZoneRear, B::Colour0 + LightingGreen, B::Default}, [this] {
        const std::vector<lighttest::Transfer> t = Transfers();
        const std::vector<std::string> frames = Frames();
        const std::vector<std::string> head = {F(11, {1, 0}), F(255, {0x10}), F(11, {1, 1}), F(255, {0x10}),
                                               F(11, {0, 0}), F(6, {0, 0, 0x78, 1}), F(6, {1, 3, 0x87, 1}),
                                               F(6, {2, 4, 0, 1}), F(11, {1, 1}), F(6, {0, 0, 0x78, 1}),
                                               F(6, {1, 3, 0x87, 1}), F(6, {2, 4, 0, 1}), F(11, {0, 0})};
        ASSERT_EQ(head.size() + 6 * 5 + 9, frames.size());
        EXPECT_EQ(head, std::vector<std::string>(frames.begin(), frames.begin() + long(head.size())));
        EXPECT_GE(t[mark + 5].t - t[mark + 4].t, 998);
        for (int z = 0; z < 3; ++z) {
            const auto idle = ZoneFrames(0, z, LedCBreathing, 0, 0, 0xFF);
            const auto turbo = ZoneFrames(1, z, LedCStatic, 0xFF, 0, 0);
            EXPECT_EQ(idle, std::vector<std::string>(frames.begin() + 13 + 5 * z, frames.begin() + 18 + 5 * z));
            EXPECT_EQ(turbo, std::vector<std::string>(frames.begin() + 28 + 5 * z, frames.begin() + 33 + 5 * z));
        }
        EXPECT_EQ(F(5, {2, 1}), frames[frames.size() - 2]);
        ExpectIdleBlueBreath(*page);
        EXPECT_EQ("Ryn_Front.ico", page->PictureOf(B::ZoneFront));
        Mark();
    });
    // The page and its flag show Idle's Logo.
    Then({B::ModeStatic, B::Apply}, [this] { EXPECT_EQ(ZoneFrames(0, 0, LedCStatic, 0, 0, 0xFF), Frames()); });
    Run();
}

TEST_F(RynPageTest, ApplySendsOnlyTheShownZone)
{
    OpenBlank();
    Then({B::StateTurbo, B::ZoneFront, B::Colour0 + LightingGreen, B::Bright0 + 1, B::Apply},
         [this] { EXPECT_EQ(ZoneFrames(1, 1, LedCStatic, 0, 0x3F, 0), Frames()); });
    Run();
}

// A load while Turbo is shown shows Idle, and the buttons then act on Idle;
// each state's selection is its Logo zone, as the zone pictures show.
TEST_F(RynPageTest, ALoadShowsIdleAndTheButtonsActOnIt)
{
    std::vector<uint8_t> b = Block(0x0078, 0x0387, 0x0400);
    b[kLedCLightingOn] = 1;
    OpenBlank();
    Then({B::StateTurbo, B::ZoneRear}, [this, &b] {
        page->LoadState(b.data());
        EXPECT_EQ("Ryn_Idle_H.ico", page->PictureOf(B::StateIdle));
        Mark();
    });
    Then({B::Colour0 + LightingWhite, B::Apply}, [this] {
        EXPECT_EQ(ZoneFrames(0, 0, LedCStatic, 0xFF, 0xFF, 0xFF), Frames());
        Mark();
    });
    // Turbo's selection is its Logo again, as its pictures show.
    Then({B::StateTurbo, B::Apply}, [this] {
        EXPECT_EQ("Ryn_Logo_H.ico", page->PictureOf(B::ZoneLogo));
        EXPECT_EQ("Ryn_Rear.ico", page->PictureOf(B::ZoneRear));
        EXPECT_EQ(ZoneFrames(1, 0, LedCStatic, 0, 0, 0), Frames());
    });
    Run();
}

// A decoded Wave layout left on the Logo zone no longer greys Front when
// the state is shown again; a state shows the zone it has selected.
TEST_F(RynPageTest, ZonePicturesFollowTheLayoutAndTheSelection)
{
    StartController(" variant=0x0c");
    std::vector<uint8_t> b = Block(0x03FF, 0, 0x0400);
    b[60] = 6;
    b[192 + 60] = 6;
    b[kLedCLightingOn] = 1;
    Open(0, &b);
    H().Then([this] {
        EXPECT_EQ("Ryn_Front_D.ico", page->PictureOf(B::ZoneFront));
        EXPECT_EQ("Ryn_Wave_H.ico", page->PictureOf(B::ModeWave));
    });
    Then({B::ModeStatic}, [this] {
        EXPECT_EQ(5u + 2 * 5u, Frames().size()); // the controller held the layout
        Click(*page, B::StateTurbo);
        Click(*page, B::StateIdle);
    });
    H().Then([this] {
        EXPECT_EQ("Ryn_Front.ico", page->PictureOf(B::ZoneFront));
        Click(*page, B::ZoneFront);
    });
    H().Then([this] { EXPECT_EQ(RynFront, page->Shown().SelectedZone); });
    // Turbo's Logo is still in Wave: Rear selected shows Rear, Front grey.
    Then({B::StateTurbo, B::ZoneRear, B::StateIdle, B::StateTurbo}, [this] {
        EXPECT_EQ((std::vector<std::string>{"Ryn_Logo.ico", "Ryn_Front_D.ico", "Ryn_Rear_H.ico"}),
                  Pictures(*page, B::ZoneLogo, 3));
    });
    Run();
}

// The custom-colour window opens on the shown zone and closes on a state
// click and on a GPU switch; the colour then reaches nothing.
TEST_F(RynPageTest, CustomColourWindowOpensOnTheZoneAndCloses)
{
    OpenBlank();
    Then({B::StateTurbo, B::ZoneRear, B::Custom}, [this] {
        EXPECT_EQ((std::vector<int>{1, 2, 0xFF, 0, 0}), H().Target);
        EXPECT_EQ(&H(), dynamic_cast<Host*>(brv2::g_MainDialog));
    });
    Then({B::StateIdle}, [this] {
        EXPECT_EQ(1, H().Closed);
        EXPECT_TRUE(Frames().empty());
    });
    Then({B::Custom}, [this] {
        EXPECT_EQ(2, H().Shown);
        page->CloseColorPicker();
        EXPECT_EQ(2, H().Closed);
        page->CloseColorPicker();
        EXPECT_EQ(2, H().Closed);
        // Off closes it too, and greys the page.
        Click(*page, B::Custom);
        Click(*page, B::OnOff);
    });
    H().Then([this] {
        EXPECT_EQ(3, H().Closed);
        ExpectGrey(*page);
        EXPECT_EQ(9u, Frames().size());
    });
    Run();
    brv2::g_MainDialog = nullptr;
}
