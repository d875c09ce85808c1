// The interfaces through which widgets report to the window that owns them.
// Widgets hold plain pointers; the owner sets them and outlives the widget.
#pragma once
#include "framework/WinHeaders.h"

class CWnd;
class CDataExchange;

class OnClickListener {
public:
    virtual ~OnClickListener() = default;
    virtual void OnClick(CWnd* source) = 0;
};

class OnValueChangedListener {
public:
    virtual ~OnValueChangedListener() = default;
    // While the slider moves, or on a notifying set.
    virtual void OnValueChanged(int controlId, int value) = 0;
    // The mouse button went up on the slider.
    virtual void OnValueReleased(int controlId, int value) = 0;
};

// Colour components 0-255.
class ColorSelectedListener {
public:
    virtual ~ColorSelectedListener() = default;
    virtual void OnColorSelected(int red, int green, int blue) = 0;
    virtual void OnColorChanging(int red, int green, int blue) = 0;
};

class ViewHolder {
public:
    virtual ~ViewHolder() = default;
    virtual void BindControls(CDataExchange* exchange) = 0;
};

// A button group reports the index that became selected; the fan gauge the
// fan (1 or 2) that was clicked.
class OnSelectListener {
public:
    virtual ~OnSelectListener() = default;
    virtual void OnSelect(int index) = 0;
};

class ColorApplyListener {
public:
    virtual ~ColorApplyListener() = default;
    virtual void OnColorApply(int red, int green, int blue, int extra1, int extra2) = 0;
};
