// The colour windows: pop-ups over the main window, owned by it, that the
// lighting pages open for a custom colour. CAdvClrDlg frames the
// custom-colour page (one wheel); CAdvDClrDlg holds two wheels, one per
// colour of the generation-E page's two-colour effect. Both drag their
// page's window along.
#pragma once
#include <cstdint>
#include <functional>

#include "framework/Framework.h"
#include "widgets/Button.h"
#include "widgets/ColorImage.h"
#include "widgets/ColorPicker.h"
#include "widgets/ColorPickerViewHolder.h"
#include "widgets/ImageEx.h"
#include "widgets/Listeners.h"
#include "widgets/StaticEx.h"

class CLedEDlg;

// Moves the top-level window of companion to (x, y) at 1000 x 470 and
// repaints it. A child page names its main window, which is what lies
// under the colour window.
void MoveCompanionWindow(CWnd* companion, int x, int y);

class CAdvClrDlg : public CBkDialogST {
public:
    CAdvClrDlg();
    ~CAdvClrDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // Set by the owner page before the window is made: the page (moved
    // along), where the colour goes, and which page it is (0 generation C,
    // 1 generation D, 2 generation E).
    void SetCompanion(CWnd* page, ColorApplyListener* listener, int pageType);
    void SetTransparency(int index, int enabled);
    // Made the first time, owned by mainWindow; then laid over the main
    // window, shown, and set to the colour with the two bytes handed back.
    void Open(CWnd* mainWindow, int extra1, int extra2, int red, int green, int blue);

    ColorPickerViewHolder Holder;
    CWnd* Companion = nullptr;
    ColorApplyListener* ApplyListener = nullptr;
    uint8_t PageType = 0;
    int Transparence = 0;
    int TransPercent = 9;

protected:
    void OnMove(int x, int y) override;
};

class CAdvDClrDlg : public CBkDialogST {
public:
    CAdvDClrDlg();
    ~CAdvDClrDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void SetCompanion(CLedEDlg* page) { Companion = page; }
    void SetTransparency(int index, int enabled);
    // Made the first time, owned by mainWindow; then over the main window,
    // shown, with both colours.
    void Open(CWnd* mainWindow, const uint8_t colour0[3], const uint8_t colour1[3]);
    // Both wheels, swatches and read-outs.
    void SetZoneColors(int red0, int green0, int blue0, int red1, int green1, int blue1);

    // What Return does to the main window's panel buttons besides showing
    // it; set by the page's owner.
    std::function<void()> RestorePanelButtons;

    Button ReturnButton, MinButton, CloseButton;
    StaticEx Readouts[6]; // red, green, blue of colour 0, then of colour 1
    ColorPicker Pickers[2];
    ColorImage Swatches[2];
    ImageEx Captions[2];
    uint8_t Colours[2][3] = {};
    gfx::ARGB Packed[2] = {0xFF000000, 0xFF000000};
    CLedEDlg* Companion = nullptr;
    int Transparence = 0;
    int TransPercent = 9;

protected:
    void OnMove(int x, int y) override;

private:
    // Each wheel reports its own colour: a report never lands on the
    // other colour, wherever the cursor is.
    struct PickerReport : ColorSelectedListener {
        CAdvDClrDlg* Window = nullptr;
        int Index = 0;
        void OnColorSelected(int red, int green, int blue) override;
        void OnColorChanging(int red, int green, int blue) override;
    };
    void TakeColour(int index, int red, int green, int blue);
    void OnReturn();
    void OnMinimise();
    void OnCloseButton();
    HWND MainWindow() const;

    PickerReport m_reports[2];
};
