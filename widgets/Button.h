// Picture buttons: BaseButton reports clicks to its listener; Button shows
// seven looks built once from PNG pictures over what its parent painted
// under it; CheckButton is the on/off switch with a sliding knob;
// GroupButton gives radio behaviour over Buttons.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include "widgets/AbstractPaint.h"
#include "widgets/Listeners.h"
#include "widgets/Pictures.h"
#include <memory>
#include <string>
#include <vector>

class BaseButton : public CWnd, public AbstractPaint {
public:
    void SetClickListener(OnClickListener* listener) { m_listener = listener; }
    OnClickListener* GetClickListener() const { return m_listener; }

protected:
    // A press on the button starts a click; the release reports it only
    // when it comes back over the button.
    void OnLButtonDown(UINT flags, CPoint point) override;
    // The listener first, then the button's own handling (the click
    // command to the parent).
    void OnLButtonUp(UINT flags, CPoint point) override;
    // Remembers the press without the window's own handling.
    void NotePress() { m_pressed = 1; }
    // True when a press on the button ends over it; clears the press.
    bool EndPress(CPoint point);

    OnClickListener* m_listener = nullptr;

private:
    int m_pressed = 0;
};

class Button : public BaseButton {
public:
    enum Look {
        LookNormal,
        LookPressed,
        LookHover,
        LookToggledNormal,
        LookToggledPressed,
        LookToggledHover,
        LookDisabled,
        LookCount
    };

    Button() = default;
    ~Button() override;

    // Full paths; pressed, hover and region may be empty. Without a region
    // the button moves to (x, y) sized to the normal picture and shows;
    // with one, its window takes the region bitmap's non-white shape and
    // moves to (x, y) keeping its size (false when the bitmap fails).
    // Returns whether the normal picture loaded.
    bool SetImages(int x, int y, const std::u16string& normal, const std::u16string& pressed,
                   const std::u16string& hover, const std::u16string& region = std::u16string());
    // The same for the pictures shown while toggled.
    bool SetToggleImages(int x, int y, const std::u16string& normal, const std::u16string& pressed,
                         const std::u16string& hover, const std::u16string& region = std::u16string());
    // Sets the toggled state and clears the disabled look.
    void SetToggled(int toggled);
    // Shows the button pressed or released (BM_SETSTATE); one that toggles
    // on press takes the toggled look alike, so no earlier press lingers.
    void SetPressedState(int pressed);
    int GetToggled() const { return m_toggled; }
    // 1: every press flips the toggled state.
    void SetToggleOnPress(int on) { m_toggleOnPress = on; }
    int GetToggleOnPress() const { return m_toggleOnPress; }
    bool HasToggleSet() const { return m_hasToggleSet != 0; }
    bool HasToggledPicture() const { return m_toggledSet.normal != nullptr; }
    // 1: the grey look whatever the state.
    void SetDisabledLook(int disabled);
    int GetDisabledLook() const { return m_disabledLook; }
    bool IsHovered() const { return m_hover != 0; }
    // Shown on hover; empty: no tooltip.
    void SetTooltipText(const std::u16string& text) { m_tooltipText = text; }
    HWND GetTooltip() const { return m_tooltip; }
    // The look DrawItem chose last; LookCount before the first.
    Look CurrentLook() const { return m_current; }

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL DrawItem(LPDRAWITEMSTRUCT item) override;
    HBRUSH CtlColor(HDC dc, UINT ctlType) override;

protected:
    void OnDraw(CDC* working, gfx::Graphics* graphics) override;
    void OnDrawBackground(CDC*, gfx::Graphics*) override {}
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnDestroy() override;

private:
    struct PictureSet {
        PictureHolder normal, pressed, hover;
    };
    bool LoadSet(PictureSet& set, int x, int y, const std::u16string& normal, const std::u16string& pressed,
                 const std::u16string& hover, const std::u16string& region);
    // Normal, pressed and hover looks from first (pressed falls back to the
    // normal picture, hover to the brightened normal picture).
    void BuildSet(const PictureSet& set, Look first);
    // Restored background, then the picture stretched over the client (or
    // at its own size through the matrix), kept as the look.
    void BuildLook(Look look, GdiPlusBitmapResource* picture, const gfx::ColorMatrix* matrix);
    void DestroyTooltip();
    void FlipOnPress();

    int m_hasToggleSet = 0;
    int m_disabledLook = 0;
    int m_toggleOnPress = 0;
    int m_hover = 0;
    int m_tracking = 0;
    int m_toggled = 0;
    int m_pressFlipped = 0;
    PictureSet m_toggledSet, m_set;
    std::u16string m_tooltipText;
    HWND m_tooltip = nullptr;
    MemoryDC m_looks[LookCount];
    Look m_current = LookCount;
    HBITMAP m_regionBitmap = nullptr;
};

// The on/off switch: a track picture per state and a knob that slides
// between its ends after a press.
class CheckButton : public BaseButton {
public:
    // The switch moves to (x, y) sized to the on track and shows.
    void SetTrackImages(int x, int y, const std::u16string& onPath, const std::u16string& offPath);
    void SetKnobImage(const std::u16string& path);
    void SetChecked(int checked);
    int GetChecked() const { return m_checked; }
    // Where the knob was drawn last.
    const PictureRect& KnobRect() const { return m_knobRect; }
    // Every knob position of the last paint, in order (the frames of the
    // slide, then the end position).
    const std::vector<int>& LastKnobPositions() const { return m_knobPositions; }

    void PreSubclassWindow() override;
    BOOL DrawItem(LPDRAWITEMSTRUCT item) override;

    static constexpr int kFrameMs = 20;

protected:
    void OnDraw(CDC* working, gfx::Graphics* graphics) override;
    void OnDrawBackground(CDC*, gfx::Graphics*) override {}
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnEraseBkgnd(HDC dc) override;

private:
    void DrawKnob(gfx::Graphics* graphics, int x);

    PictureHolder m_onTrack;
    PictureRect m_onRect;
    PictureHolder m_offTrack;
    PictureRect m_offRect;
    PictureHolder m_knob;
    PictureRect m_knobRect;
    int m_checked = 0;
    int m_animate = 0;
    std::vector<int> m_knobPositions;
};

struct ButtonState {
    Button* button = nullptr;
    int selected = 0;
};

// Radio behaviour over Buttons: the group is each button's click listener.
class GroupButton : public OnClickListener {
public:
    GroupButton& AddButton(Button* button);
    void RemoveAll() { m_entries.clear(); }
    // 0: clicks are ignored and every button shows its grey look.
    void SetEnabled(int enabled);
    int GetEnabled() const { return m_enabled; }
    void SetExclusive(int exclusive) { m_exclusive = exclusive; }
    void ShowAll(int showCode);
    // Selects and toggles index, unselects the others; no listener call.
    void Select(int index);
    void ClearSelection();
    // -1 when none is selected.
    int GetSelected() const;
    int Count() const { return int(m_entries.size()); }
    void SetSelectListener(OnSelectListener* listener) { m_listener = listener; }

    void OnClick(CWnd* source) override;

private:
    // Toggled state set, with the group's disabled look kept.
    void SetEntry(ButtonState& entry, int selected);

    std::vector<std::unique_ptr<ButtonState>> m_entries;
    int m_exclusive = 1;
    int m_enabled = 1;
    OnSelectListener* m_listener = nullptr;
};

// The looks of a button from a picture-table row (full paths): 0 normal,
// pressed and highlighted pictures; 1 the highlighted picture as the
// toggled set, toggling on press; 2 normal and pressed only.
void ApplyButtonLook(Button& button, int look, int x, int y, const std::u16string& normal,
                     const std::u16string& pressed, const std::u16string& highlighted);

// By file name in the Resources folder. pair 0: normal = first, pressed =
// second, hover brightened. Otherwise first is the own set and second the
// toggled set (normal and pressed each), toggling on every press.
void SetupButtonImages(Button* button, int x, int y, const std::u16string& first, const std::u16string& second,
                       OnClickListener* listener, int pair);
void SetupCheckButtonImages(CheckButton* check, const std::u16string& onName, const std::u16string& offName,
                            const std::u16string& knobName, int x, int y, OnClickListener* listener);
