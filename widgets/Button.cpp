/*
 * Turns mouse messages into clicks, toggles and selections, and shows the picture that fits the
 * state. A press is noted on button down and judged on button up, where the listener is called; a
 * group makes itself that listener and passes new selections on to its own. Button's OnDraw
 * renders the looks into memory DCs once pictures are loaded, and DrawItem then picks one and
 * copies it. The switch draws its track and knob afresh at each paint, including the slide after a
 * click.
 */
#include "framework/WinHeaders.h"
#include "widgets/Button.h"
#include "widgets/AppResources.h"
#include "widgets/Component.h"
#include "widgets/WindowHelpers.h"

// --- BaseButton.

void BaseButton::OnLButtonDown(UINT flags, CPoint point)
{
    NotePress();
    CWnd::OnLButtonDown(flags, point);
}

// The point may lie outside the client area while the capture is held. PtInRect leaves out the
// right and bottom edges: in a 40 by 20 button a release at (39, 19) counts, one at (40, 10) does
// not.
bool BaseButton::EndPress(CPoint point)
{
    const bool pressed = m_pressed != 0;
    m_pressed = 0;
    CRect client;
    GetClientRect(&client);
    return pressed && client.PtInRect(point);
}

void BaseButton::OnLButtonUp(UINT flags, CPoint point)
{
    // The button holds the capture while pressed, so a release elsewhere
    // arrives here too: that is no click.
    if (EndPress(point) && m_listener) m_listener->OnClick(this);
    CWnd::OnLButtonUp(flags, point);
}

// --- Button.

Button::~Button()
{
    DestroyTooltip();
    if (m_regionBitmap) DeleteObject(m_regionBitmap);
}

void Button::PreSubclassWindow()
{
    m_owner = this;
    PrepareSubclassedWidget(this);
}

bool Button::LoadSet(PictureSet& set, int x, int y, const std::u16string& normal, const std::u16string& pressed,
                     const std::u16string& hover, const std::u16string& region)
{
    if (!pressed.empty()) LoadGdiPlusImage(pressed, set.pressed);
    if (!hover.empty()) LoadGdiPlusImage(hover, set.hover);
    if (region.empty()) return LoadImageAndPlaceWindow(nullptr, this, normal, x, y, set.normal);

    bool loaded = LoadGdiPlusImage(normal, set.normal);
    HBITMAP shape = HBITMAP(LoadImageW(nullptr, region.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!shape) return false;
    if (m_regionBitmap) DeleteObject(m_regionBitmap);
    m_regionBitmap = shape;
    if (m_hWnd) {
        // Windows owns the region once SetWindowRgn succeeds, so it is deleted here just when the
        // call fails.
        if (HRGN rgn = CreateRegionFromBitmap(shape, this))
            if (!SetWindowRgn(m_hWnd, rgn, TRUE)) DeleteObject(rgn);
        SetWindowPos(HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
    }
    return loaded;
}

bool Button::SetImages(int x, int y, const std::u16string& normal, const std::u16string& pressed,
                       const std::u16string& hover, const std::u16string& region)
{
    return LoadSet(m_set, x, y, normal, pressed, hover, region);
}

bool Button::SetToggleImages(int x, int y, const std::u16string& normal, const std::u16string& pressed,
                             const std::u16string& hover, const std::u16string& region)
{
    // Set even when loading fails: HasToggleSet tells that a set was asked for, HasToggledPicture
    // that it can be shown.
    m_hasToggleSet = 1;
    return LoadSet(m_toggledSet, x, y, normal, pressed, hover, region);
}

// While the disabled look is on, an unchanged state still goes through, because the call must also
// lift that look.
void Button::SetToggled(int toggled)
{
    // The same look again repaints nothing (pages set every button's state
    // while they are built).
    if (m_toggled == toggled && !m_disabledLook) return;
    m_toggled = toggled;
    m_disabledLook = 0;
    if (m_hWnd) Invalidate();
}

// BM_SETSTATE changes the highlight that DrawItem sees as ODS_SELECTED without running the press
// and release handlers, so no click is reported. Without a window nothing changes, the toggled
// state included.
void Button::SetPressedState(int pressed)
{
    if (!m_hWnd) return;
    SendMessage(BM_SETSTATE, pressed ? TRUE : FALSE, 0);
    if (m_toggleOnPress) SetToggled(pressed ? 1 : 0);
}

void Button::SetDisabledLook(int disabled)
{
    if (m_disabledLook == disabled) return;
    m_disabledLook = disabled;
    if (m_hWnd) Invalidate();
}

// Each look starts from the restored background; otherwise the transparent parts of a picture
// would show the look drawn before it.
void Button::BuildLook(Look look, GdiPlusBitmapResource* picture, const gfx::ColorMatrix* matrix)
{
    const int w = m_client.right, h = m_client.bottom;
    RestoreBackground();
    if (picture && picture->Get()) {
        const gfx::Bitmap& image = *picture->Get();
        gfx::Rect src(0, 0, picture->Width(), picture->Height());
        if (matrix) {
            gfx::ImageAttributes attributes;
            attributes.SetColorMatrix(*matrix);
            m_graphics->DrawImage(image, src, src, &attributes);
        } else {
            m_graphics->DrawImage(image, gfx::Rect(0, 0, w, h), src);
        }
        // GDI+ may hold its drawing back, while BitBlt reads the DC directly, so the picture must
        // have landed before the copy.
        m_graphics->Flush(Gdiplus::FlushIntentionSync);
    }
    if (m_looks[look].Create(m_workDC.m_hDC, w, h))
        BitBlt(m_looks[look].Get(), 0, 0, w, h, m_workDC.m_hDC, 0, 0, SRCCOPY);
}

// The first look doubles as the mark that the set is built: once it exists, pictures loaded later
// do not change the set's looks. The enum order matters: from LookToggledNormal (3), pressed is 4
// and hover 5.
void Button::BuildSet(const PictureSet& set, Look first)
{
    if (!set.normal || m_looks[first]) return;
    GdiPlusBitmapResource* normal = set.normal.get();
    BuildLook(first, normal, nullptr);
    BuildLook(Look(first + 1), set.pressed ? set.pressed.get() : normal, nullptr);
    if (set.hover) {
        BuildLook(Look(first + 2), set.hover.get(), nullptr);
    } else {
        gfx::ColorMatrix brighten = gfx::BrightenMatrix();
        BuildLook(Look(first + 2), normal, &brighten);
    }
}

void Button::OnDraw(CDC*, gfx::Graphics*)
{
    if (!m_set.normal) return;
    const bool built = m_looks[LookNormal] && m_looks[LookDisabled] && (!m_toggledSet.normal || m_looks[LookToggledNormal]);
    if (built) return;
    BuildSet(m_set, LookNormal);
    // Toggled pictures given after the first paint still get their looks.
    BuildSet(m_toggledSet, LookToggledNormal);
    if (!m_looks[LookDisabled]) {
        gfx::ColorMatrix grey = gfx::GreyMatrix();
        BuildLook(LookDisabled, m_set.normal.get(), &grey);
    }
    // The working DC shows the background again, as before the looks.
    RestoreBackground();
}

// Disabled wins over pressed, and pressed over hover. Toggled looks lie three further on, so hover
// (2) becomes LookToggledHover (5). LookDisabled must not be shifted, as 6 + 3 would run past
// m_looks.
BOOL Button::DrawItem(LPDRAWITEMSTRUCT item)
{
    Look look = LookNormal;
    if (m_disabledLook)
        look = LookDisabled;
    else if (item->itemState & ODS_SELECTED)
        look = LookPressed;
    else if (m_hover)
        look = LookHover;
    // Toggled without toggled pictures: the button's own looks.
    if (m_toggled && look != LookDisabled && m_looks[LookToggledNormal]) look = Look(look + LookToggledNormal);
    m_current = look;
    if (m_looks[look]) {
        CRect client;
        GetClientRect(&client);
        BitBlt(item->hDC, 0, 0, client.Width(), client.Height(), m_looks[look].Get(), 0, 0, SRCCOPY);
    }
    return TRUE;
}

HBRUSH Button::CtlColor(HDC dc, UINT)
{
    CDC target;
    target.m_hDC = dc;
    Paint(&target);
    return nullptr;
}

BOOL Button::PreTranslateMessage(MSG* msg)
{
    // Quick clicks all count: a double click is another press.
    if (msg->hwnd == m_hWnd && msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
    if (m_tooltip && msg->hwnd == m_hWnd && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
        ::SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, LPARAM(msg));
    return BaseButton::PreTranslateMessage(msg);
}

BOOL Button::OnEraseBkgnd(HDC) { return TRUE; }

// m_pressFlipped keeps whether this press changed the state, so that OnLButtonUp can undo exactly
// that flip. The flip needs m_toggled to be 0 or 1.
void Button::FlipOnPress()
{
    // Once per press, before the pressed look is drawn (the button may be
    // repainted many times while held).
    m_pressFlipped = m_toggleOnPress;
    if (m_toggleOnPress) m_toggled = 1 - m_toggled;
}

void Button::OnLButtonDown(UINT flags, CPoint point)
{
    FlipOnPress();
    BaseButton::OnLButtonDown(flags, point);
}

void Button::OnLButtonDblClk(UINT flags, CPoint point)
{
    // Reached when no framework loop turned it into a press first; the
    // window's own handling of a double click would not press the button.
    FlipOnPress();
    // BaseButton::OnLButtonDown is bypassed here, so the press is noted by hand; without it
    // EndPress would reject the release.
    NotePress();
    DefWindowProc(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}

void Button::OnLButtonUp(UINT flags, CPoint point)
{
    // A press that ends elsewhere is no click: its flip is taken back.
    CRect client;
    GetClientRect(&client);
    if (m_pressFlipped && !client.PtInRect(point)) {
        m_toggled = 1 - m_toggled;
        Invalidate();
    }
    // Cleared before the base call, so the flip is settled by the time the listener runs.
    m_pressFlipped = 0;
    BaseButton::OnLButtonUp(flags, point);
}

void Button::OnMouseMove(UINT flags, CPoint point)
{
    // One request lasts until the pointer leaves. The hover time is 1 ms, so the hover look comes
    // almost at once. If the request fails, m_tracking stays 0 and the next move tries again.
    if (!m_tracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE | TME_HOVER, m_hWnd, 1};
        m_tracking = TrackMouseEvent(&tme) ? 1 : 0;
    }
    BaseButton::OnMouseMove(flags, point);
}

void Button::DestroyTooltip()
{
    // Windows destroys an owned popup along with its owner, so the handle may already be dead.
    if (m_tooltip && IsWindow(m_tooltip)) ::DestroyWindow(m_tooltip);
    m_tooltip = nullptr;
}

void Button::OnMouseHover(UINT, CPoint)
{
    m_hover = 1;
    Invalidate();
    // The tooltip is rebuilt at each hover, so it takes the current text and client size.
    DestroyTooltip();
    if (m_tooltipText.empty()) return;
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!m_tooltip) return;
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = m_hWnd;
    tool.uId = 1;
    GetClientRect(&tool.rect);
    tool.lpszText = const_cast<LPWSTR>(m_tooltipText.c_str());
    ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, LPARAM(&tool));
    ::SendMessageW(m_tooltip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 2000);
    ::SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    ::SendMessageW(m_tooltip, TTM_UPDATE, 0, 0);
}

void Button::OnMouseLeave()
{
    // Leaving ends the tracking request; were this still set, the next visit would get no hover
    // look.
    m_tracking = 0;
    m_hover = 0;
    Invalidate();
}

void Button::OnDestroy()
{
    DestroyTooltip();
    BaseButton::OnDestroy();
}

// Look 1 adds a toggled set and leaves the normal one alone, so the button also needs SetImages:
// OnDraw builds nothing without a normal picture. A look outside 0 to 2 changes nothing.
void ApplyButtonLook(Button& button, int look, int x, int y, const std::u16string& normal,
                     const std::u16string& pressed, const std::u16string& highlighted)
{
    switch (look) {
    case 0: button.SetImages(x, y, normal, pressed, highlighted); break;
    case 1:
        button.SetToggleImages(x, y, highlighted, highlighted, highlighted);
        // If the highlighted picture did not load, presses do not flip a state that has no look of
        // its own.
        if (button.HasToggledPicture()) button.SetToggleOnPress(1);
        break;
    case 2: button.SetImages(x, y, normal, pressed, std::u16string()); break;
    default: break;
    }
}

// --- CheckButton.

void CheckButton::PreSubclassWindow()
{
    m_owner = this;
    PrepareSubclassedWidget(this);
}

void CheckButton::SetTrackImages(int x, int y, const std::u16string& onPath, const std::u16string& offPath)
{
    m_onRect = PictureRect();
    LoadImageAndPlaceWindow(&m_onRect, this, onPath, x, y, m_onTrack);
    m_offRect = PictureRect();
    LoadGdiPlusImage(offPath, m_offTrack, &m_offRect);
}

void CheckButton::SetKnobImage(const std::u16string& path)
{
    m_knobRect = PictureRect();
    LoadGdiPlusImage(path, m_knob, &m_knobRect);
}

// Any nonzero value becomes 1, which the flip in OnLButtonUp depends on. No slide is armed here; a
// press does that.
void CheckButton::SetChecked(int checked)
{
    m_checked = checked ? 1 : 0;
    if (m_hWnd) Invalidate();
}

BOOL CheckButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC target;
    target.m_hDC = item->hDC;
    Paint(&target);
    return TRUE;
}

void CheckButton::DrawKnob(gfx::Graphics* graphics, int x)
{
    m_knobRect.x = x;
    m_knobRect.y = 2;
    m_knobPositions.push_back(x);
    if (m_knob) graphics->DrawImage(*m_knob->Get(), float(x), 2.0f, float(m_knob->Width()), float(m_knob->Height()));
}

void CheckButton::OnDraw(CDC* working, gfx::Graphics* graphics)
{
    m_knobPositions.clear();
    if (!m_onTrack || !m_offTrack) return;
    const PictureHolder& track = m_checked ? m_onTrack : m_offTrack;
    const PictureRect& at = m_checked ? m_onRect : m_offRect;
    graphics->DrawImage(*track->Get(), float(at.x), float(at.y), float(at.width), float(at.height));
    graphics->Flush(Gdiplus::FlushIntentionSync);

    const int w = m_client.right, h = m_client.bottom;
    const int knobWidth = m_knob ? m_knob->Width() : 0;
    // The knob keeps 2 pixels from either end: a 50 wide track and a 20 wide knob give 28, so the
    // knob travels from 2 to 28.
    const int right = m_onTrack->Width() - 2 - knobWidth;
    MemoryDC snapshot;
    // The snapshot holds the track without a knob, and each frame starts from it to wipe the knob
    // before. If it cannot be created, the knob goes to its end without a slide.
    const bool slide = m_animate && right > 1 && snapshot.Create(working->m_hDC, w, h);
    if (slide) {
        BitBlt(snapshot.Get(), 0, 0, w, h, working->m_hDC, 0, 0, SRCCOPY);
        HDC window = GetDC(m_hWnd);
        // With right at 28, x climbs from 2 to 28 when switched on and falls from 28 to 2 when
        // switched off. That is 27 frames of at least 20 ms, over half a second in which the paint
        // does not return.
        for (int i = 2; i <= right; ++i) {
            const int x = m_checked ? i : right + 2 - i;
            BitBlt(working->m_hDC, 0, 0, w, h, snapshot.Get(), 0, 0, SRCCOPY);
            DrawKnob(graphics, x);
            graphics->Flush(Gdiplus::FlushIntentionSync);
            BitBlt(window, 0, 0, w, h, working->m_hDC, 0, 0, SRCCOPY);
            Sleep(kFrameMs);
        }
        ReleaseDC(m_hWnd, window);
        BitBlt(working->m_hDC, 0, 0, w, h, snapshot.Get(), 0, 0, SRCCOPY);
    }
    if (m_checked)
        DrawKnob(graphics, right);
    else if (right > 1)
        DrawKnob(graphics, 2);
    // One slide per press: later repaints put the knob straight at its end.
    m_animate = 0;
}

void CheckButton::OnLButtonDown(UINT, CPoint)
{
    // No default handling: the switch is drawn by us alone. The capture
    // lets a release elsewhere end the press.
    m_animate = 1;
    NotePress();
    SetCapture();
}

void CheckButton::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CheckButton::OnLButtonUp(UINT flags, CPoint point)
{
    if (GetCapture() == m_hWnd) ReleaseCapture();
    if (!EndPress(point)) {
        // A cancelled press must not leave the slide armed, or the next repaint would play it
        // without a change of state.
        m_animate = 0;
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    // Flipped before the listener runs, so GetChecked gives it the new state. Invalidate just
    // queues the repaint that plays the slide.
    m_checked = 1 - m_checked;
    Invalidate();
    if (m_listener) m_listener->OnClick(this);
    CWnd::OnLButtonUp(flags, point);
}

BOOL CheckButton::OnEraseBkgnd(HDC) { return TRUE; }

// --- GroupButton.

GroupButton& GroupButton::AddButton(Button* button)
{
    // The group owns the entry but not the button, which must stay alive while it is in the group.
    // Any click listener the button had is replaced.
    auto entry = std::make_unique<ButtonState>();
    entry->button = button;
    m_entries.push_back(std::move(entry));
    button->SetClickListener(this);
    return *this;
}

// The order matters: SetToggled lifts the disabled look, so a disabled group has to set it again
// afterwards.
void GroupButton::SetEntry(ButtonState& entry, int selected)
{
    entry.selected = selected;
    entry.button->SetToggled(selected);
    if (!m_enabled) entry.button->SetDisabledLook(1);
}

void GroupButton::SetEnabled(int enabled)
{
    m_enabled = enabled;
    for (auto& e : m_entries) {
        const int before = e->button->GetDisabledLook();
        e->button->SetDisabledLook(enabled ? 0 : 1);
        if (e->button->m_hWnd && e->button->GetDisabledLook() != before) e->button->UpdateWindow();
    }
}

void GroupButton::ShowAll(int showCode)
{
    for (auto& e : m_entries) {
        if (!e->button->m_hWnd) continue;
        e->button->ShowWindow(showCode);
        e->button->Invalidate();
    }
}

// An index outside the group, such as -1, clears the whole selection.
void GroupButton::Select(int index)
{
    for (size_t i = 0; i < m_entries.size(); ++i) SetEntry(*m_entries[i], int(i) == index ? 1 : 0);
}

void GroupButton::ClearSelection()
{
    for (auto& e : m_entries) SetEntry(*e, 0);
}

// A group that is not exclusive can have several selected entries; the lowest index is returned.
int GroupButton::GetSelected() const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->selected) return int(i);
    return -1;
}

// Buttons are matched by control ID, so IDs within a group must differ. A click on the selected
// button toggles it on again, which takes back its flip on press, and the listener is not called.
// With three buttons and a new click on the second, the first is cleared, OnSelect(1) runs, then
// the third is cleared.
void GroupButton::OnClick(CWnd* source)
{
    if (!m_enabled || !source) return;
    const int id = source->GetDlgCtrlID();
    // By index: the listener may change the group.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        ButtonState& entry = *m_entries[i];
        if (entry.button->GetDlgCtrlID() == id) {
            entry.button->SetToggled(1);
            if (!entry.selected) {
                entry.selected = 1;
                entry.button->SetToggled(1);
                if (m_listener) m_listener->OnSelect(int(i));
            }
        } else if (m_exclusive) {
            SetEntry(entry, 0);
        }
    }
}

// --- Set-up by picture name.

void SetupButtonImages(Button* button, int x, int y, const std::u16string& first, const std::u16string& second,
                       OnClickListener* listener, int pair)
{
    if (!button) return;
    const std::u16string firstPath = g_AppResources.GetResourcePath(first);
    const std::u16string secondPath = g_AppResources.GetResourcePath(second);
    if (pair == 0) {
        button->SetImages(x, y, firstPath, secondPath, std::u16string());
    } else {
        // The flip comes before the pressed look is drawn, so the second picture shows while the
        // mouse is still down: LookNormal (0) goes to LookToggledPressed (4).
        button->SetImages(x, y, firstPath, firstPath, std::u16string());
        button->SetToggleImages(x, y, secondPath, secondPath, std::u16string());
        button->SetToggleOnPress(1);
    }
    button->SetClickListener(listener);
}

void SetupCheckButtonImages(CheckButton* check, const std::u16string& onName, const std::u16string& offName,
                            const std::u16string& knobName, int x, int y, OnClickListener* listener)
{
    if (!check) return;
    // Both tracks must load for the switch to draw at all; a missing knob leaves a bare track.
    check->SetTrackImages(x, y, g_AppResources.GetResourcePath(onName), g_AppResources.GetResourcePath(offName));
    check->SetKnobImage(g_AppResources.GetResourcePath(knobName));
    check->SetClickListener(listener);
}
