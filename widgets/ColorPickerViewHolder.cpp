/*
 * Lays out the colour page, passes the picker's colour to the swatch and read-outs, and hands it
 * on. SetColor feeds the picker, whose paint comes back through OnColorChanging; the end of a drag
 * comes through OnColorSelected and goes straight to ApplyListener. Red, Green and Blue hold the
 * last reported colour for the Apply button. BindControls has to run before Initialize, which
 * positions windows that must already exist.
 */
#include "widgets/ColorPickerViewHolder.h"

#include "framework/Dialog.h"
#include "res3/colour_ids.h"

namespace {
constexpr gfx::ARGB kWhite = 0xFFFFFFFF;
} // namespace

void ColorPickerViewHolder::BindControls(CDataExchange* dx)
{
    DDX_Control(dx, IDC_ADVCLR_RETURN, ReturnButton);
    DDX_Control(dx, IDC_ADVCLR_MIN, MinButton);
    DDX_Control(dx, IDC_ADVCLR_CLOSE, CloseButton);
    DDX_Control(dx, IDC_ADVCLR_PICKER, Picker);
    DDX_Control(dx, IDC_ADVCLR_SWATCH, Swatch);
    DDX_Control(dx, IDC_ADVCLR_RED, RedLabel);
    DDX_Control(dx, IDC_ADVCLR_GREEN, GreenLabel);
    DDX_Control(dx, IDC_ADVCLR_BLUE, BlueLabel);
    DDX_Control(dx, IDC_ADVCLR_APPLY, ApplyButton);
}

void ColorPickerViewHolder::Initialize(CWnd* owner, ColorApplyListener* listener, int pageType)
{
    Owner = owner;
    SetupButtonImages(&ReturnButton, 875, 12, u"Return_H.png", u"Return_H.png", this, 0);
    SetupButtonImages(&MinButton, 946, 14, u"Min.png", u"Min_H.png", this, 0);
    SetupButtonImages(&CloseButton, 972, 14, u"Close.png", u"Close_H.png", this, 0);
    Picker.LoadImages(280, 30, ColorPicker::LargeWithBar);
    Picker.SetListener(this);
    Swatch.SetBounds(kWhite, 770, 150, 40, 40, 2.0f);
    // Stands until the picker's first paint reports its own colour.
    Swatch.SwatchColour = 0xFF36ECFF;
    SetupLabel(&RedLabel, kWhite, 20, 770, 202);
    SetupLabel(&GreenLabel, kWhite, 20, 770, 234);
    SetupLabel(&BlueLabel, kWhite, 20, 770, 266);
    SetupButtonImages(&ApplyButton, 762, 300, u"Adv_Apply.png", u"Adv_Apply_H.png", this, 0);
    if (ApplyButton.m_hWnd)
        ApplyButton.ShowWindow(SW_HIDE);
    ApplyListener = listener;
    Type = uint8_t(pageType);
}

// Both extras are cut to a byte and stored for the next hand-over. Red, Green and Blue change
// later, when the picker paints.
void ColorPickerViewHolder::SetColor(int extra1, int extra2, int red, int green, int blue)
{
    Extra1 = uint8_t(extra1);
    Extra2 = uint8_t(extra2);
    Picker.SetRgb(red, green, blue, true);
}

HWND ColorPickerViewHolder::MainWindow() const
{
    return Owner && Owner->m_hWnd ? ::GetWindow(Owner->m_hWnd, GW_OWNER) : nullptr;
}

void ColorPickerViewHolder::OnClick(CWnd* source)
{
    if (!source || !source->m_hWnd)
        return;
    const HWND main = MainWindow();
    switch (source->GetDlgCtrlID()) {
    case IDC_ADVCLR_RETURN:
        if (main)
            ::ShowWindow(main, SW_SHOWNORMAL);
        if (Owner && Owner->m_hWnd)
            Owner->ShowWindow(SW_HIDE);
        break;
    case IDC_ADVCLR_MIN:
        // Windows hides an owned window along with its minimised owner, so only the main window is
        // told.
        if (main)
            ::PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case IDC_ADVCLR_CLOSE:
        // This waits until the main window has dealt with WM_CLOSE, which can destroy the colour
        // window too, so its handle is tested afterwards.
        if (main)
            ::SendMessageW(main, WM_CLOSE, 0, 0);
        if (Owner && Owner->m_hWnd)
            ::PostMessageW(Owner->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case IDC_ADVCLR_APPLY:
        // PageE gets nothing from this button, only from a release on the wheel.
        if (ApplyListener && (Type == PageC || Type == PageD))
            ApplyListener->OnColorApply(Red, Green, Blue, Extra1, Extra2);
        break;
    default: break;
    }
}

void ShowColourNumbers(StaticEx* const labels[3], int red, int green, int blue)
{
    const int values[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        const std::u16string text = FormatString(u"%d", values[i]).Str();
        // Every repaint of a wheel reports its colour.
        if (!labels[i]->m_hWnd || labels[i]->GetText() == text)
            continue;
        labels[i]->SetText(text);
        labels[i]->SetWindowText(text.c_str());
    }
}

void ColorPickerViewHolder::OnColorChanging(int red, int green, int blue)
{
    const gfx::ARGB colour = gfx::Color::FromRgb(BYTE(red), BYTE(green), BYTE(blue)).Value();
    // Compared before the new colour is stored, or the two would never differ. FromRgb gives an
    // opaque colour, so 54, 236, 255 equals the initial 0xFF36ECFF.
    if (Swatch.SwatchColour != colour && Swatch.m_hWnd)
        Swatch.Invalidate();
    Swatch.SwatchColour = colour;
    Red = uint8_t(red), Green = uint8_t(green), Blue = uint8_t(blue);
    ShowColourNumbers(Labels(), Picker.Red(), Picker.Green(), Picker.Blue());
}

void ColorPickerViewHolder::OnColorSelected(int red, int green, int blue)
{
    // The release can come before the last move has been painted, so the numbers are set here
    // without waiting for OnColorChanging.
    Red = uint8_t(red), Green = uint8_t(green), Blue = uint8_t(blue);
    ShowColourNumbers(Labels(), red, green, blue);
    if (ApplyListener)
        ApplyListener->OnColorApply(red, green, blue, Extra1, Extra2);
}
