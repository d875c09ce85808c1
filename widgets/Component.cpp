#include "framework/WinHeaders.h"
#include "widgets/Component.h"

void PrepareSubclassedWidget(CWnd* widget)
{
    widget->ModifyStyle(0, WS_CLIPSIBLINGS | BS_OWNERDRAW, SWP_FRAMECHANGED);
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
