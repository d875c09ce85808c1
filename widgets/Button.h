// Picture buttons: BaseButton reports clicks to its listener; Button shows
// normal, pressed, hover and disabled looks built once from PNG pictures
// over what its parent painted under it.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include "widgets/AbstractPaint.h"
#include "widgets/Listeners.h"
#include "widgets/Pictures.h"
#include <string>

class BaseButton : public CWnd, public AbstractPaint {
public:
    void SetClickListener(OnClickListener* listener) { m_listener = listener; }
    OnClickListener* GetClickListener() const { return m_listener; }

protected:
    // The listener first, then the button's own handling (the click
    // command to the parent).
    void OnLButtonUp(UINT flags, CPoint point) override;

    OnClickListener* m_listener = nullptr;
};

class Button : public BaseButton {
public:
    enum Look { LookNormal, LookPressed, LookHover, LookDisabled, LookCount };

    Button() = default;
    ~Button() override;

    // Full paths; pressed, hover and region may be empty. Without a region
    // the button moves to (x, y) sized to the normal picture and shows;
    // with one, its window takes the region bitmap's non-white shape and
    // moves to (x, y) keeping its size (false when the bitmap fails).
    // Returns whether the normal picture loaded.
    bool SetImages(int x, int y, const std::u16string& normal, const std::u16string& pressed,
                   const std::u16string& hover, const std::u16string& region = std::u16string());
    // 1: the grey look whatever the state.
    void SetDisabledLook(int disabled);
    int GetDisabledLook() const { return m_disabledLook; }
    bool IsHovered() const { return m_hover != 0; }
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
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;

private:
    // Restored background, then the picture stretched over the client (or
    // at its own size through the matrix), kept as the look.
    void BuildLook(Look look, GdiPlusBitmapResource* picture, const gfx::ColorMatrix* matrix);

    int m_disabledLook = 0;
    int m_hover = 0;
    int m_tracking = 0;
    PictureHolder m_normal, m_pressed, m_hoverPicture;
    MemoryDC m_looks[LookCount];
    Look m_current = LookCount;
    HBITMAP m_regionBitmap = nullptr;
};
