// A lighting page in the panel rectangle of the real program: started on a
// scenario, found by two controls only that page has, created hidden and
// shown by the lighting button.
#pragma once
#include <string>

#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"

namespace apptest {

class LightingPageTest : public ::testing::Test {
protected:
    LightingPageTest(int id1, int id2) : id1_(id1), id2_(id2) {}

    void OpenPage(const std::string& scenario, const char16_t* configName, const std::string& config)
    {
        main = StartWith(app, scenario, configName, config);
        ASSERT_NE(nullptr, main);
        Pump(500);
        page = FindPageWith(main, id1_, id2_);
        ASSERT_NE(nullptr, page);
        EXPECT_FALSE(IsWindowVisible(page)); // created hidden at start
        ShowPage();
    }

    // The lighting button pressed; the page painted, so that its sliders
    // know their width. The mark moves to the end of the journal.
    void ShowPage()
    {
        MouseClick(main, IDC_LIGHTING_PANEL);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(page) != FALSE; }, 5000));
        Pump(500);
        mark = JournalSize();
    }

    size_t JournalSize() const { return app.JournalLines().size(); }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    bool Shown(int id) const { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }

    AppUnderTest app;
    HWND main = nullptr;
    HWND page = nullptr;
    size_t mark = 0;

private:
    int id1_, id2_;
};

} // namespace apptest
