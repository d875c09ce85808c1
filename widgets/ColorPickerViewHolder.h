// The custom-colour page of the one-colour window: a large wheel with its
// value bar, a swatch and red, green and blue read-outs, the window's
// Return, Minimise and Close buttons and a hidden Apply. Every release on
// the wheel hands the colour to the page that opened the window.
#pragma once
#include <cstdint>

#include "framework/WinHeaders.h"
#include "widgets/Button.h"
#include "widgets/ColorImage.h"
#include "widgets/ColorPicker.h"
#include "widgets/Listeners.h"
#include "widgets/StaticEx.h"

// Red, green and blue as decimal numbers on three read-outs (also as their
// window texts); a read-out repaints only when its number changed.
void ShowColourNumbers(StaticEx* const labels[3], int red, int green, int blue);

class ColorPickerViewHolder : public ViewHolder, public OnClickListener, public ColorSelectedListener {
public:
    // Which lighting page opened the window.
    enum PageType { PageC = 0, PageD = 1, PageE = 2 };

    void BindControls(CDataExchange* exchange) override;
    // Lays the page out in owner (the colour window, whose owner is the
    // main window) and keeps where the colour goes.
    void Initialize(CWnd* owner, ColorApplyListener* listener, int pageType);
    // The colour and the two bytes handed back with it; repaints the wheel,
    // whose repaint shows the colour in the swatch and read-outs.
    void SetColor(int extra1, int extra2, int red, int green, int blue);

    void OnClick(CWnd* source) override;
    void OnColorSelected(int red, int green, int blue) override;
    void OnColorChanging(int red, int green, int blue) override;

    CWnd* Owner = nullptr;
    Button ReturnButton, MinButton, CloseButton;
    ColorPicker Picker;
    ColorImage Swatch;
    StaticEx RedLabel, GreenLabel, BlueLabel;
    Button ApplyButton;
    uint8_t Extra1 = 0, Extra2 = 0;
    uint8_t Red = 0, Green = 0, Blue = 0;
    uint8_t Type = PageC;
    ColorApplyListener* ApplyListener = nullptr;

private:
    StaticEx* const* Labels() { return m_labels; }
    // The window the page's buttons act on: the colour window's owner.
    HWND MainWindow() const;

    StaticEx* const m_labels[3] = {&RedLabel, &GreenLabel, &BlueLabel};
};
