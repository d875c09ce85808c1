// A web link drawn by a static control of a dialog: the static's window
// procedure is replaced while the link is attached, so the static paints
// its text underlined (orange while the pointer is over it, white
// otherwise), shows the hand cursor and opens its target with the shell's
// "open" verb when clicked.
#pragma once
#include "framework/WinHeaders.h"

class CHyperLink {
public:
    static constexpr COLORREF kHoverColour = RGB(246, 171, 0);
    static constexpr COLORREF kColour = RGB(255, 255, 255);
    // Longest text and target, without the terminator.
    static constexpr int kMaxText = 31;
    static constexpr int kMaxTarget = 1023;

    CHyperLink() = default;
    virtual ~CHyperLink();
    CHyperLink(const CHyperLink&) = delete;
    CHyperLink& operator=(const CHyperLink&) = delete;

    // 0 when the window is missing or a window is attached already; else
    // the static notifies, paints and clicks through this object, with an
    // underlined copy of its parent's font, and 1.
    int Attach(HWND staticWindow);
    // The static's own procedure back; the font, texts and hover flag go.
    void Detach();
    // 0 (nothing changes) for a text of 32 characters or more or a target
    // of 1024 or more; else both are kept, the link is drawn again and 1.
    int SetLink(const char16_t* text, const char16_t* target);

    HWND Window() const { return m_window; }
    bool IsHovering() const { return m_hover; }
    const char16_t* Text() const { return m_text; }
    const char16_t* Target() const { return m_target; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // A move of the pointer (client coordinates of the static): over it the
    // first time, the mouse is captured and the link lights; outside it
    // while lit, the capture ends and the link goes white.
    void TrackHover(POINT point);
    void Paint();
    void Open();
    void Redraw();

    HWND m_window = nullptr;
    WNDPROC m_oldProc = nullptr;
    HFONT m_font = nullptr;
    bool m_hover = false;
    char16_t m_text[kMaxText + 1] = {};
    char16_t m_target[kMaxTarget + 1] = {};
};
