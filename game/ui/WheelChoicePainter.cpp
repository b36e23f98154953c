/*
 * Turns a wheel's angle and step into a ring of items and paints them as sprite frames, icons and
 * text. Draw advances the pulse time and asks layout for placements; layout takes the depth-sorted
 * items from ring and projects them to a position, scale and alpha. Ring and placements are
 * rebuilt for a draw, so the pulse time is what one draw hands on to the next. The tables are
 * looked up by item index, and -1 leaves that layer out.
 */
#include "WheelChoicePainter.h"

#include "ASprite.h"
#include "ASpriteFont.h"
#include "ASpriteFontManager.h"
#include "ASpriteManager.h"
#include "Painters.h"
#include "Text.h"
#include "WheelChoice.h"

#include "base/FrameTime.h"

#include "irrMath.h"

#include <algorithm>
#include <cmath>

namespace
{

// The ring: 300 across, 150 deep.
constexpr double kRingRadiusX = 300.0;
constexpr double kRingRadiusZ = 150.0;
// The x and y rows of the projection (aspect 1.5, near 127.5, far 600) of a
// view from (0, 60, -277.5) with the x axis reversed, used without the
// perspective division.
constexpr float kProjectX = -0.53125f;
// Depth alone sets the height: the front of the ring (z -150) lands at y 15.26, the back (z 150)
// at -35.26.
constexpr float kProjectZ = -0.168406f;
constexpr float kProjectShiftY = -10.0f;
constexpr float kNear = 127.5f;
constexpr float kEyeDistance = 277.5f;
constexpr float kPulseAmplitude = 0.025f;
constexpr int kLabelFlags = 10;

// The item's entry of a per-item table; -1 (nothing) when it has none.
int entry(const std::vector<int>& table, int index)
{
    // A table may be shorter than the ring: with 4 entries, item 5 gets -1 and its layer is
    // skipped.
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[index] : -1;
}

// Replaces the colour's own alpha instead of multiplying it: 0x80FF0000 with alpha 165 gives
// 0xA5FF0000.
int withAlpha(int colour, int alpha)
{
    const auto rgb = static_cast<irr::u32>(colour) & 0x00FFFFFFu;
    // Shifted as unsigned, since an alpha of 128 or more reaches the sign bit of an int.
    return static_cast<int>(rgb | (static_cast<irr::u32>(alpha) << 24));
}

} // namespace

std::vector<ZSortImageInfo> WheelChoicePainter::ring() const
{
    std::vector<ZSortImageInfo> items;
    const double step = m_wheel->m_step;
    // A ring without a positive step has no items (and would never end).
    if (!(step > 0.0) || !std::isfinite(step))
        return items;
    const double value = m_wheel->GetValue();
    // Stopping half a step short of 360 keeps rounding from adding a second item on top of item 0:
    // a step of 60 has the limit 330 and yields 0 to 5.
    for (int i = 0; i * step < 360.0 - step / 2.0; ++i)
    {
        // The 180 puts the item whose angle equals the value at z -150, the near side. An item 90
        // degrees higher gets x -300, which the reversed axis projects to 159.4.
        const double theta = (i * step - value + 180.0) * irr::core::DEGTORAD64;
        items.push_back({i, static_cast<float>(kRingRadiusX * std::sin(theta)), 0.0f,
                         static_cast<float>(kRingRadiusZ * std::cos(theta))});
    }
    // Stable, so items of equal depth stay in index order and do not swap between draws.
    std::stable_sort(items.begin(), items.end(), ZSortImagePred());
    return items;
}

std::vector<WheelChoicePainter::Placement> WheelChoicePainter::layout() const
{
    const std::vector<ZSortImageInfo> items = ring();
    std::vector<Placement> placements;
    placements.reserve(items.size());
    // Within a tenth of a step of the front the item is fully opaque.
    const float frontDepth = -static_cast<float>(
        kRingRadiusZ * std::cos(36.0 / static_cast<double>(items.size()) * irr::core::DEGTORAD64));
    for (const ZSortImageInfo& item : items)
    {
        // At z -150 this is 127.5 / 127.5 = 1; at z 150 it is 127.5 / 427.5 = 0.298, which makes
        // the alpha below 0.649, or 165 of 255.
        const float scale = std::min(kNear / (item.z + kEyeDistance), 1.0f);
        const float alpha = item.z <= frontDepth ? 1.0f : std::max(0.5f + 0.5f * scale, 0.5f);
        placements.push_back({item.index, kProjectX * item.x, kProjectZ * item.z + kProjectShiftY,
                              scale, static_cast<int>(alpha * 255.0f)});
    }
    return placements;
}

float WheelChoicePainter::pulse() const
{
    if (m_wheel->m_state != 0 || m_pulsePeriod == 0.0f)
        return 1.0f;
    // With a period of 12 the factor peaks at 1.025 at time 3 and bottoms out at 0.975 at time 9.
    return 1.0f + kPulseAmplitude * std::sin(2.0f * irr::core::PI * m_pulseTime / m_pulsePeriod);
}

void WheelChoicePainter::advancePulse()
{
    m_pulseTime += g_frame_dt * 30.0f / 1000.0f;
    // Taking off whole periods keeps the time small, so the sine stays precise: 13 becomes 1 for a
    // period of 12. A zero period would divide by zero.
    if (m_pulsePeriod != 0.0f && std::isfinite(m_pulseTime))
        m_pulseTime -= m_pulsePeriod * std::trunc(m_pulseTime / m_pulsePeriod);
    else
        m_pulseTime = 0.0f;
}

void WheelChoicePainter::Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX,
                              float scaleY, int colour, int, irr::core::rect<int>)
{
    if (m_wheel == nullptr)
        return;
    const irr::core::matrix4 placed = placementMatrix(m, x, y, rotation, scaleX, scaleY);
    advancePulse();
    ASpriteFont* font = m_font >= 0 ? ASpriteFontManager::getInstance()[m_font] : nullptr;
    ASprite* fontSprite = font != nullptr ? font->getSprite() : nullptr;
    if (fontSprite == nullptr)
        font = nullptr;
    // DrawString is given no matrix, unlike the frame calls; this object ties the placement to the
    // font's sprite and lives until the draw ends.
    const LocalPlacement placement(fontSprite, placed);
    ASpriteManager& sprites = ASpriteManager::getInstance();
    ASprite* frameSprite = m_frameSprite >= 0 ? sprites[m_frameSprite] : nullptr;
    ASprite* iconSprite = m_iconSprite >= 0 ? sprites[m_iconSprite] : nullptr;
    const int current = m_wheel->GetCurChoice();
    for (const Placement& item : layout())
    {
        const int tinted = withAlpha(colour, item.alpha);
        // The front item is chosen by angle, not by opacity. With step 60 and value 50, item 1
        // uses the current tables while, 10 degrees off, its alpha is still 252.
        const bool front = item.index == current;
        float overlayScale = item.scale;
        if (front)
        {
            // The pulse rests while the finger is on the wheel.
            if (m_wheel->m_state != 0)
                m_pulseTime = 0.0f;
            overlayScale *= pulse();
        }
        // An item missing from the current tables draws nothing there; the ordinary tables are no
        // fallback.
        const int under = entry(front ? m_currentFrames : m_frames, item.index);
        const int over = entry(front ? m_currentOverlayFrames : m_overlayFrames, item.index);
        const int icon = entry(m_icons, item.index);
        const int label = entry(m_labels, item.index);
        if (frameSprite != nullptr && under != -1)
            frameSprite->PaintFrame_UseLocalMatix(placed, under, item.x, item.y, 0.0f, item.scale,
                                                  item.scale, tinted, 0);
        // The offset shrinks with the item, so the icon keeps its place on the frame: 20 at scale
        // 0.5 becomes 10.
        if (iconSprite != nullptr && icon != -1)
            iconSprite->PaintFrame_UseLocalMatix(
                placed, icon, item.x + item.scale * m_iconOffset[0],
                item.y + item.scale * m_iconOffset[1], 0.0f, item.scale, item.scale, tinted, 0);
        if (font != nullptr && label != -1)
        {
            const UTF16String& text = Text::getInstance()->getText("STR_Menu_FULL", label);
            font->DrawString(text, static_cast<unsigned>(text.size()),
                             item.x + item.scale * m_labelOffset[0],
                             item.y + item.scale * m_labelOffset[1], 0.0f, item.scale, item.scale,
                             tinted, kLabelFlags);
        }
        // Painted last, over icon and label, and alone in using the pulsing scale.
        if (frameSprite != nullptr && over != -1)
            frameSprite->PaintFrame_UseLocalMatix(placed, over, item.x, item.y, 0.0f, overlayScale,
                                                  overlayScale, tinted, 0);
    }
}
