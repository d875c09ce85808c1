// The horizontal picture slider: track, a fill growing up to the value and
// a thumb at the fill's end, over an integer range.
#pragma once
#include "framework/WinHeaders.h"
#include "widgets/Component.h"
#include "widgets/Listeners.h"
#include "widgets/Pictures.h"
#include <string>

class SliderBar : public Component {
public:
    // Full paths. The slider moves to (x, y), sized to the track with half
    // a thumb on every side; the track and the fill start half a thumb in.
    void SetImages(const std::u16string& trackPath, const std::u16string& fillPath,
                   const std::u16string& thumbPath, int x, int y);
    // Clamped to the range; notify: the listener hears the value.
    void SetValue(int value, int notify);
    int GetValue() const { return m_value; }
    // The value is clamped into the new range.
    void SetRange(int minimum, int maximum);
    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }
    void SetListener(OnValueChangedListener* listener) { m_listener = listener; }
    bool IsDragging() const { return m_dragging != 0; }
    const PictureRect& FillRect() const { return m_fillRect; }
    const PictureRect& ThumbRect() const { return m_thumbRect; }
    // The span of the range in pixels, fixed at the first paint.
    int BarWidth() const { return m_barWidth; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnDraw(CDC* working, gfx::Graphics* graphics) override;
    void OnDrawBackground(CDC* working, gfx::Graphics* graphics) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    void Step(CPoint point, bool hitTest);
    int Clamp(int value) const;

    PictureHolder m_track, m_fill, m_thumb;
    PictureRect m_trackRect, m_fillRect, m_thumbRect;
    int m_barWidth = 0;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_dragging = 0;
    OnValueChangedListener* m_listener = nullptr;
};
