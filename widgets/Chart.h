// The scrolling line chart of the monitor page: a background picture, an
// icon below it, the range ends and the latest value printed, and one curve
// of the latest samples with the newest at the left edge.
#pragma once
#include "framework/WinHeaders.h"
#include "widgets/Component.h"
#include "widgets/Pictures.h"
#include <memory>
#include <string>
#include <vector>

class Chart : public Component {
public:
    Chart();
    // margins: left, top, right and bottom in x, y, width, height. Full
    // paths. The chart moves to (x, y) sized to the background and margins.
    void SetImages(const PictureRect& margins, const std::u16string& backgroundPath, const std::u16string& iconPath,
                   int x, int y);
    // The value clamped into the range becomes the newest sample; ignored
    // before the first paint. Returns the sample count.
    int PushValue(int value);

    int RangeMinimum = 0;
    int RangeMaximum = 0;

    // Fixed at the first paint; 0 before.
    int Capacity() const { return int(m_samples.size()); }
    int SampleCount() const { return m_count; }
    int LastValue() const { return m_lastValue; }
    const gfx::PointF& Sample(int index) const { return m_samples[index]; }
    const PictureRect& BackgroundRect() const { return m_backgroundRect; }
    const PictureRect& IconRect() const { return m_iconRect; }

protected:
    void OnDraw(CDC* working, gfx::Graphics* graphics) override;
    void OnDrawBackground(CDC* working, gfx::Graphics* graphics) override;

private:
    gfx::RectF LabelBox(gfx::Graphics* graphics, const gfx::Font* font, const std::u16string& text) const;
    void DrawLabel(CDC* working, gfx::Graphics* graphics, const gfx::Font* font, gfx::ARGB colour,
                   const std::u16string& text, const gfx::RectF& box);

    PictureHolder m_background;
    PictureHolder m_icon;
    PictureRect m_backgroundRect;
    PictureRect m_iconRect;
    std::unique_ptr<gfx::Font> m_valueFont;
    std::unique_ptr<gfx::Font> m_labelFont;
    gfx::StringFormat m_format;
    gfx::Pen m_curvePen;
    std::vector<gfx::PointF> m_samples;
    int m_count = 0;
    int m_lastValue = 0;
    int m_bottom = 0;
    int m_plotHeight = 0;
};

// "Mon_Chart.png" and the icon from the Resources folder, then the range.
void SetupChart(Chart* chart, const std::u16string& iconName, int minimum, int maximum, int x, int y,
                const PictureRect& margins);
