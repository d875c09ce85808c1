#include "framework/WinHeaders.h"
#include "widgets/Component.h"

void PrepareSubclassedWidget(CWnd* widget)
{
    // Neither style touches the frame: no frame recalculation (a round
    // trip to the window server for every widget of every page).
    widget->ModifyStyle(0, WS_CLIPSIBLINGS | BS_OWNERDRAW, 0);
}

void Component::PreSubclassWindow()
{
    m_owner = this;
    PrepareSubclassedWidget(this);
}

void Component::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

BOOL Component::OnEraseBkgnd(HDC) { return FALSE; }
