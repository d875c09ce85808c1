// The base of the painted custom windows: paints through AbstractPaint on
// WM_PAINT and never erases.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include "widgets/AbstractPaint.h"

class Component : public CWnd, public AbstractPaint {
public:
    // Binds the painting core to this window; clips siblings.
    void PreSubclassWindow() override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;
};

// What every painted widget does when subclassed: owner of its painting
// core, sibling clipping and the owner-draw style bits, frame refreshed.
void PrepareSubclassedWidget(CWnd* widget);
