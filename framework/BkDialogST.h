// A dialog with a bitmap background: optional window shape cut from a
// bitmap, dragging by the background, and an option to swallow Enter and
// Escape (skinned dialogs are closed by their own buttons).
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Dialog.h"

class CBkDialogST : public CDialog {
public:
    enum Mode { AsIs, Tile, Centre, Stretch };

    explicit CBkDialogST(UINT templateId, CWnd* parent = nullptr);
    ~CBkDialogST() override;

    // Background from a bitmap resource of the program (kept by the dialog),
    // or from a bitmap the caller keeps alive and frees. Repaints.
    bool SetBitmap(UINT bitmapResourceId);
    bool SetBitmap(HBITMAP bitmap);
    // AsIs: at the top left; the rest of the client area is the face colour.
    void SetMode(Mode mode);
    Mode GetMode() const { return m_mode; }

    // Cuts the window to the pixels of the bitmap resource that are not
    // keyColour. False without a window or bitmap.
    bool SetRegionFromBitmap(UINT bitmapResourceId, COLORREF keyColour);
    // The region of the bitmap's pixels that are not keyColour, built from
    // one rectangle per run of such pixels in a row; null on failure.
    static HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF keyColour);

    // On: a left click on the background (not on a control, even a disabled
    // one) drags the top-level window. A class that maps WM_LBUTTONDOWN
    // itself keeps this by calling CBkDialogST::OnLButtonDown from there.
    void ActivateEasyMoveMode(BOOL activate) { m_easyMove = activate != FALSE; }
    // On: key-downs of Enter and Escape within the dialog are dropped.
    void SetSwallowEnterEscape(BOOL swallow) { m_swallowKeys = swallow != FALSE; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    // With a background, static controls draw transparently over it.
    HBRUSH OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType) override;

private:
    void FreeBitmap();
    void PaintBackground(HDC dc);

    HBITMAP m_bitmap = nullptr;
    bool m_ownsBitmap = false;
    Mode m_mode = AsIs;
    bool m_easyMove = false;
    bool m_swallowKeys = false;
};
