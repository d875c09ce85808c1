// The round gauges of the main window: arcs whose length follows a value
// and moves toward its target in fixed steps, a marker at each arc's end,
// the range ends and the value printed; the fan gauge also shows two fan
// pictures whose click selects that fan.
#pragma once
#include "framework/WinHeaders.h"
#include "widgets/Component.h"
#include "widgets/Listeners.h"
#include "widgets/Pictures.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One arc of a gauge. Angles in degrees, 0 at 3 o'clock, clockwise.
struct ProgressInfo {
    gfx::PointF MinimumLabel;
    gfx::PointF MaximumLabel;
    gfx::PointF ValueLabel;
    float StartAngle = 0;
    float EndAngle = 0;
    int32_t X = 0, Y = 0;
    int32_t Width = 0, Height = 0;
    int32_t Minimum = 0;
    int32_t Maximum = 0;
    int32_t Target = 0;
    int32_t Shown = -1; // until the first animation step
    int32_t Step = 0;
};

class ArcProgressBar : public Component {
public:
    ArcProgressBar();

    // Places and shows the gauge at (x, y) with the background's size, cut
    // to a rounded rectangle; then the marker. Full paths.
    void SetBackground(int x, int y, const std::u16string& backgroundPath, const std::u16string& markerPath);
    ProgressInfo* AddArc(int size, gfx::PointF valueLabel, int maximum, gfx::PointF minimumLabel,
                         gfx::PointF maximumLabel, float startAngle, float endAngle, int x, int y, int step);
    // folder ends with a backslash.
    void LoadFanImages(const std::u16string& folder, OnSelectListener* listener);
    // Both values clamped into the first arc's range; that arc aims at the
    // value of fan (1 or 2), which becomes the selected fan.
    void SetValues(int value1, int value2, int fan);
    // One step of every arc toward its target; true when any arc had not
    // arrived before the step.
    bool StepAnimation();

    int ArcCount() const { return int(m_arcs.size()); }
    ProgressInfo* Arc(int index) { return index >= 0 && index < ArcCount() ? m_arcs[index].get() : nullptr; }
    // Degrees drawn for the arc's shown value; 0 for an empty range.
    static float Sweep(const ProgressInfo& arc);
    // Top-left of the marker on the arc's end for a marker markerWidth wide.
    static POINT MarkerPosition(const ProgressInfo& arc, int markerWidth);

    int CentreValue = 1;
    int TwoFans = 0;
    int SelectedFan = 1;
    int Fan1Value = 0, Fan2Value = 0;
    // A click selects a fan only when set.
    int PerFanControl = 0;

    static constexpr RECT kFan1Rect = {76, 93, 104, 121};
    static constexpr RECT kFan2Rect = {76, 122, 104, 150};
    static constexpr RECT kFanBackgroundRect = {70, 86, 110, 157};

protected:
    void OnDraw(CDC* working, gfx::Graphics* graphics) override;
    void OnDrawBackground(CDC* working, gfx::Graphics* graphics) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    void DrawArc(CDC* working, gfx::Graphics* graphics, const ProgressInfo& arc);
    void DrawNumber(CDC* working, gfx::Graphics* graphics, const gfx::Font* font, gfx::ARGB colour, int value,
                    gfx::PointF at, bool centre);
    void DrawPicture(gfx::Graphics* graphics, GdiPlusBitmapResource* picture, const RECT& where);

    gfx::Pen m_arcPen;
    gfx::SolidBrush m_arcBrush;
    PictureHolder m_background;
    PictureHolder m_marker;
    enum { kFan1, kFan1Hot, kFan2, kFan2Hot, kFanBackground, kFanPictures };
    PictureHolder m_fans[kFanPictures];
    std::unique_ptr<gfx::Font> m_valueFont;
    std::unique_ptr<gfx::Font> m_labelFont;
    PictureRect m_backgroundRect;
    PictureRect m_markerRect;
    gfx::StringFormat m_format;
    RECT m_windowRect = {};
    std::vector<std::unique_ptr<ProgressInfo>> m_arcs;
    OnSelectListener* m_fanListener = nullptr;
};
