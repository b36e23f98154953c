/*
 * Collects quads and sends them to the driver in batches. PushDraw adds to the batch while
 * texture, matrix and clip stay the same, and calls FlushDraw first when one differs or the batch
 * is full. The dirty flags carry a pending texture or matrix change to the next flush that really
 * draws, so unchanged state is not sent again. Reset and MarkPending raise them by hand.
 */
#include "DrawMission.h"

#include "ASprite.h"
#include "IVideoDriver.h"
#include "base/ShellGlobals.h"
#include "shell/DebugInfo.h"

#include <algorithm>
#include <cstring>

static constexpr irr::s32 kScreenWidth = 480;
static constexpr irr::s32 kScreenHeight = 320;

static bool hasAlpha(int colour)
{
    return (static_cast<irr::u32>(colour) >> 24) != 0;
}

static bool sameMatrix(const irr::core::matrix4& a, const irr::core::matrix4& b)
{
    if (a.getDefinitelyIdentityMatrix() && b.getDefinitelyIdentityMatrix())
        return true;
    // Compared byte by byte: 0.0 and -0.0 count as different, which costs an extra flush but does
    // not change the picture.
    return std::memcmp(a.pointer(), b.pointer(), 16 * sizeof(irr::f32)) == 0;
}

irr::core::rect<irr::s32> DrawMission::ClampToScreen(const irr::core::rect<irr::s32>& r)
{
    irr::core::rect<irr::s32> out = r;
    out.LowerRightCorner.X = std::min(out.LowerRightCorner.X, kScreenWidth);
    out.LowerRightCorner.Y = std::min(out.LowerRightCorner.Y, kScreenHeight);
    out.UpperLeftCorner.X = std::max(out.UpperLeftCorner.X, 0);
    out.UpperLeftCorner.Y = std::max(out.UpperLeftCorner.Y, 0);
    out.UpperLeftCorner.Y = std::min(out.UpperLeftCorner.Y, out.LowerRightCorner.Y);
    // A rectangle off the screen collapses instead of turning inside out: left 500 and right 600
    // become 480 and 480.
    out.UpperLeftCorner.X = std::min(out.UpperLeftCorner.X, out.LowerRightCorner.X);
    return out;
}

bool DrawMission::ScissorBox(const irr::core::rect<irr::s32>& clip, float rotation, irr::s32 box[4])
{
    const irr::s32 x0 = clip.UpperLeftCorner.X;
    const irr::s32 y0 = clip.UpperLeftCorner.Y;
    const irr::s32 x1 = clip.LowerRightCorner.X;
    const irr::s32 y1 = clip.LowerRightCorner.Y;
    // A clip from (10, 20) to (110, 70) gives 250, 370, 50, 100 at 90 degrees, 20, 10, 50, 100 at
    // 270, and 10, 250, 100, 50 at 0. The comparisons are exact, and for another angle FlushDraw
    // draws without a scissor.
    if (rotation == 90.0f)
    {
        box[0] = kScreenHeight - y1;
        box[1] = kScreenWidth - x1;
        box[2] = y1 - y0;
        box[3] = x1 - x0;
        return true;
    }
    if (rotation == 270.0f)
    {
        box[0] = y0;
        box[1] = x0;
        box[2] = y1 - y0;
        box[3] = x1 - x0;
        return true;
    }
    if (rotation == 0.0f)
    {
        box[0] = x0;
        box[1] = kScreenHeight - y1;
        box[2] = x1 - x0;
        box[3] = y1 - y0;
        return true;
    }
    return false;
}

void DrawMission::PushDraw(irr::video::ITexture* texture, int colour,
                           const irr::core::matrix4& world, bool clip,
                           const irr::core::rect<irr::s32>& clipRect, bool blend,
                           const irr::video::S3DVertex* vertices, const irr::u16* indices)
{
    if (!hasAlpha(colour))
        return;
    const irr::core::rect<irr::s32> clamped = ClampToScreen(clipRect);
    if (clamped == irr::core::rect<irr::s32>(0, 0, kScreenWidth, kScreenHeight))
        clip = false;

    const bool textureChanged = texture != m_texture;
    const bool matrixChanged = !sameMatrix(world, m_world);
    // Between two quads without a clip the rectangles may differ freely; they matter only when
    // either quad is clipped.
    const bool clipChanged = (m_clip || clip) && (clamped != m_clipRect || clip != m_clip);
    if (textureChanged || matrixChanged || clipChanged || m_count > MaxQuads - 1)
    {
        // The waiting quads must go out with the old texture, matrix and clip, so the flush comes
        // before the members change; the flags are raised after it because a flush that draws
        // clears texture and matrix.
        FlushDraw();
        if (textureChanged)
            m_textureDirty = true;
        if (matrixChanged)
            m_matrixDirty = true;
        if (clipChanged)
            m_clipDirty = true;
    }

    m_texture = texture;
    m_colour = colour;
    m_clip = clip;
    m_clipRect = clamped;
    m_blend = blend;
    m_world = world;
    const int first = m_count * 4;
    std::copy(vertices, vertices + 4, m_vertices + first);
    irr::u16* out = m_indices + m_count * 6;
    // The caller numbers the corners from 0 in each quad; for the second quad first is 4, so 0 to
    // 3 become 4 to 7.
    for (int i = 0; i < 6; ++i)
        out[i] = static_cast<irr::u16>(indices[i] + first);
    ++m_count;
}

void DrawMission::FlushDraw()
{
    if (!hasAlpha(m_colour))
    {
        m_count = 0;
        return;
    }
    if (m_count == 0)
        return;
    irr::video::IVideoDriver* driver = ASprite::passDriver();
    if (driver == nullptr)
    {
        m_count = 0;
        return;
    }

    irr::s32 box[4];
    const bool scissor = m_clip && ScissorBox(m_clipRect, SCREEN_ROT, box);
    if (scissor)
    {
        driver->setScissorTest(true);
        driver->setScissorBox(box[0], box[1], box[2], box[3]);
    }
    if (m_textureDirty)
    {
        // With debug off, the full material is set once and later changes swap only its texture.
        // HaveSetMaterial is looked at only under a dirty texture, so code that clears it must
        // also call MarkPending.
        if (!ASprite::HaveSetMaterial || DebugInfo::getInstance().m_enabled)
        {
            ASprite::mat2d = ASprite::CreateMaterial(m_texture, m_colour, true);
            driver->setMaterial(ASprite::mat2d);
            ASprite::HaveSetMaterial = true;
        }
        else
        {
            driver->setCurrentMaterialTexture(0, m_texture);
        }
        m_textureDirty = false;
    }
    if (m_matrixDirty)
    {
        driver->setTransform(irr::video::ETS_WORLD, m_world);
        m_matrixDirty = false;
    }
    driver->drawIndexedTriangleList(m_vertices, static_cast<irr::u32>(m_count * 4), m_indices,
                                    static_cast<irr::u32>(m_count * 2));
    // Left on, the scissor would cut later draws that have no clip.
    if (scissor)
        driver->setScissorTest(false);
    m_count = 0;
}

void DrawMission::Reset()
{
    m_textureDirty = true;
    m_matrixDirty = true;
    m_clipDirty = true;
    m_colour = static_cast<int>(0xFFFFFFFFu);
    m_clip = false;
    m_clipRect = irr::core::rect<irr::s32>(0, 0, kScreenWidth, kScreenHeight);
    m_texture = nullptr;
    // Waiting quads are thrown away here, not drawn.
    m_count = 0;
}

void DrawMission::MarkPending()
{
    m_textureDirty = true;
    m_matrixDirty = true;
}
