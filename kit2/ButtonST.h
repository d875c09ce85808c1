// The icon button of edition 2: an owner-drawn push button that shows one
// icon while the mouse is over it and another otherwise, over what its
// parent paints under it. No caption and no focus rectangle are drawn.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include <string>

class CButtonST : public CWnd {
public:
    ~CButtonST() override;

    // hover: shown while the mouse is over the button; normal: shown
    // otherwise, and when null the hover icon shows in both looks. Without
    // a hover icon the button shows no picture. The button owns the icons
    // from here on (also on failure) and frees the ones it held.
    void SetIcon(HICON hover, HICON normal);
    // The icons from icon files at the size the file gives, each file loaded
    // once for the process (SharedIconFile); an empty normal file means none.
    // The pictures already shown draw nothing. A hover file that does not load leaves no picture; a
    // normal file that does not load leaves the hover picture in both looks.
    void SetIconFiles(const std::u16string& hoverFile, const std::u16string& normalFile = std::u16string());

    bool IsHovered() const { return m_hover; }
    bool HasPicture() const { return m_hoverIcon != nullptr; }

    BOOL DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;

private:
    void SetIcons(HICON hover, HICON normal, bool owned);
    void FreeIcons();
    HICON ShownIcon();

    HICON m_hoverIcon = nullptr;
    HICON m_normalIcon = nullptr;
    HICON m_greyIcon = nullptr;   // the normal look greyed, made when first needed
    bool m_ownsIcons = false;
    bool m_hover = false;
    bool m_tracking = false;
};
