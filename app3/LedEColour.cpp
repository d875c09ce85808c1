// The generation-E page's colour windows: the one-colour window for the
// custom colour and the two-colour window for the custom pair. Each hands
// the chosen colour back here, and the page applies it at once.
#include "app3/BrenvaltoDlg.h"
#include "app3/LedEDlg.h"

// The page's opacity values, at start-up and again at each opening, so
// that a GPU switch to another layout is followed. The two-colour window of
// the boards before layout type 2 stays opaque.
void CLedEDlg::PassOpacityToColourWindows()
{
    ColourWindow.SetTransparency(TransPercent, Transparence);
    const bool layered = LayoutType >= 2 && LayoutType <= 8;
    DualColourWindow.SetTransparency(layered ? TransPercent : 9, layered ? Transparence : 0);
}

void CLedEDlg::OpenColourWindow(int state, int zone, uint8_t red, uint8_t green, uint8_t blue)
{
    PassOpacityToColourWindows();
    ColourWindow.Open(m_main, state, zone, red, green, blue);
}

void CLedEDlg::OpenDualColourWindow()
{
    PassOpacityToColourWindows();
    if (!DualColourWindow.RestorePanelButtons) {
        auto* main = static_cast<CBrenvaltoDlg*>(m_main);
        DualColourWindow.RestorePanelButtons = [main] {
            if (main->LightingButton.m_hWnd)
                main->LightingButton.EnableWindow(main->CurrentLightingKind >= 1 && main->CurrentLightingKind <= 4);
        };
    }
    const uint8_t colour0[3] = {Working.Setting.Red, Working.Setting.Green, Working.Setting.Blue};
    const uint8_t colour1[3] = {Working.Setting.Red2, Working.Setting.Green2, Working.Setting.Blue2};
    DualColourWindow.Open(m_main, colour0, colour1);
}

void CLedEDlg::OnColorApply(int red, int green, int blue, int, int)
{
    Working.Setting.Red = uint8_t(red);
    Working.Setting.Green = uint8_t(green);
    Working.Setting.Blue = uint8_t(blue);
    OnApply();
}

void CLedEDlg::ApplyColourPair(const uint8_t colour0[3], const uint8_t colour1[3])
{
    Working.Setting.Red = colour0[0];
    Working.Setting.Green = colour0[1];
    Working.Setting.Blue = colour0[2];
    Working.Setting.Red2 = colour1[0];
    Working.Setting.Green2 = colour1[1];
    Working.Setting.Blue2 = colour1[2];
    OnApply();
}
