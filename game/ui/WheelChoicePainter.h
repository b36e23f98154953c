// Draws a wheel choice's ring: each item projected from its place on the
// ring, back to front, the far ones faded and shrunk, the front one pulsing.
#pragma once

#include "ISelfPainter.h"

#include "matrix4.h"

#include <vector>

namespace ui
{
class WheelChoice;
} // namespace ui

// One item of the ring for one draw.
struct ZSortImageInfo
{
    int index;
    float x;
    float y;
    float z;
};

// The farther item (larger z) first.
struct ZSortImagePred
{
    bool operator()(const ZSortImageInfo& a, const ZSortImageInfo& b) const { return a.z > b.z; }
};

class WheelChoicePainter : public ISelfPainter
{
public:
    // Where and how one item is drawn, relative to the wheel's point.
    struct Placement
    {
        int index;
        float x;
        float y;
        float scale;
        // The alpha byte of the item's colour.
        int alpha;
    };

    explicit WheelChoicePainter(ui::WheelChoice* wheel) : m_wheel(wheel) {}

    void Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX, float scaleY,
              int colour, int flags, irr::core::rect<int> clip) override;

    // The ring's items at the wheel's angle, in drawing order.
    std::vector<ZSortImageInfo> ring() const;
    std::vector<Placement> layout() const;
    // The front item's overlay scale factor now.
    float pulse() const;
    void advancePulse();

    int m_iconSprite = -1;
    int m_font = -1;
    int m_frameSprite = -1;
    std::vector<int> m_frames;
    std::vector<int> m_currentFrames;
    std::vector<int> m_overlayFrames;
    std::vector<int> m_currentOverlayFrames;
    std::vector<int> m_icons;
    std::vector<int> m_labels;
    float m_labelOffset[2] = {0.0f, 0.0f};
    float m_iconOffset[2] = {0.0f, 0.0f};
    ui::WheelChoice* m_wheel;
    float m_pulseTime = 0.0f;
    float m_pulsePeriod = 12.0f;
};
