// Painting modules, frames and animation steps as quads of the 2D batch,
// and the playback of animations.
#include "ASprite.h"

#include "base/FrameTime.h"

#include <utility>

// Frames that name frames are followed this deep and no deeper, so a frame
// that names itself cannot recurse without end.
static constexpr int kMaxFrameDepth = 8;
// Frames that name frames fan out at every level: a file whose frames name
// each other many times over would otherwise paint for minutes. One paint
// call follows at most this many nested entries.
static constexpr int kMaxNestedEntries = 4096;
// Nested entries the current paint may still follow; every level of the recursion draws on this
// one count.
static int nestedBudget = 0;
// Set while a whole frame is painted, so that PaintFModule leaves the budget as it is.
static bool inFramePaint = false;

namespace
{
// Gives a whole frame paint one budget of nested entries.
struct FramePaint
{
    FramePaint()
    {
        inFramePaint = true;
        nestedBudget = kMaxNestedEntries;
    }
    // Clearing it here lets a later PaintFModule call made outside a frame paint start with a full
    // budget.
    ~FramePaint() { inFramePaint = false; }
    FramePaint(const FramePaint&) = delete;
    FramePaint& operator=(const FramePaint&) = delete;
};
} // namespace
// Ticks beyond this in one paint (a clock gone wrong) are not played out.
static constexpr float kMaxPendingTicks = 1.0e6f;

// Alpha is the top byte: 0x00FFFFFF counts as transparent, 0x01FFFFFF does not. The unsigned cast
// keeps the shift from copying the sign bit.
static bool transparent(int colour)
{
    return (static_cast<irr::u32>(colour) >> 24) == 0;
}

// Builds the matrix that PaintModule passes on with its quad. Factors are multiplied on the right,
// so a vertex is scaled first, then rotated, moved, put through the local matrix and last through
// the base matrix. Changing the order would make the scale stretch the position as well.
void ASprite::composeWorld(bool withLocal, float x, float y, float rotation, float scaleX,
                           float scaleY)
{
    m_composed = worldMatix;
    if (withLocal && !m_localMatrix.isIdentity())
        m_composed *= m_localMatrix;
    if (x != 0.0f || y != 0.0f)
    {
        m_translation.makeIdentity();
        // Sprite y grows downwards and world y upwards, hence the sign here and in the vertices of
        // PaintModule.
        m_translation.setTranslation(irr::core::vector3df(x, -y, 0.0f));
        m_composed *= m_translation;
    }
    if (rotation != 0.0f)
    {
        m_rotation.makeIdentity();
        m_rotation.setRotationDegrees(irr::core::vector3df(0.0f, 0.0f, rotation));
        m_composed *= m_rotation;
    }
    if (scaleX != 1.0f || scaleY != 1.0f)
    {
        m_scale.makeIdentity();
        m_scale.setScale(irr::core::vector3df(scaleX, scaleY, 1.0f));
        m_composed *= m_scale;
    }
    Global_WorldMatrix = m_composed;
}

void ASprite::acceptLocalMatrix(float x, float y, float rotation, float scaleX, float scaleY)
{
    composeWorld(true, x, y, rotation, scaleX, scaleY);
}

// Ignores the rotation and scale arguments: they take effect only through Global_WorldMatrix,
// which must be set before the call.
void ASprite::PaintModule(int module, float x, float y, float, float, float, int colour, int flags)
{
    if (!isValid() || transparent(colour) || module < 0 || module >= m_moduleCount)
        return;
    // Has to come before the texture's size is read and m_texture is pushed.
    loadPendingTexture();
    const float w = m_moduleW[module];
    const float h = m_moduleH[module];
    if (w == 0.0f || h == 0.0f || m_textureWidth <= 0 || m_textureHeight <= 0)
        return;
    const float textureW = static_cast<float>(m_textureWidth);
    const float textureH = static_cast<float>(m_textureHeight);
    const float mx = m_moduleX[module];
    const float my = m_moduleY[module];
    // V runs from the bottom of the texture. In a 256 by 256 texture, a 32 by 32 module at (64,
    // 64) gets u 0.25 to 0.375 and v 0.75 down to 0.625.
    m_u0 = mx / textureW;
    m_u1 = (mx + w) / textureW;
    m_v0 = 1.0f - my / textureH;
    m_v1 = 1.0f - (my + h) / textureH;
    float u0 = m_u0, u1 = m_u1, v0 = m_v0, v1 = m_v1;
    // Mirroring exchanges texture coordinates and leaves the corners in place; the members keep
    // the unmirrored values.
    if (flags & 1)
        std::swap(u0, u1);
    if (flags & 2)
        std::swap(v0, v1);

    const irr::video::SColor vertexColour(static_cast<irr::u32>(colour));
    const irr::core::vector3df normal(0.0f, 0.0f, 1.0f);
    m_quad[0] = irr::video::S3DVertex({x, -y, 0.0f}, normal, vertexColour, {u0, v0});
    m_quad[1] = irr::video::S3DVertex({x + w, -y, 0.0f}, normal, vertexColour, {u1, v0});
    m_quad[2] = irr::video::S3DVertex({x + w, -(y + h), 0.0f}, normal, vertexColour, {u1, v1});
    m_quad[3] = irr::video::S3DVertex({x, -(y + h), 0.0f}, normal, vertexColour, {u0, v1});
    GlobalDrawMission.PushDraw(m_texture, colour, Global_WorldMatrix, Clip_Enable, Global_Clip,
                               true, m_quad, m_quadIndices);
}

// Called on its own, an entry gets a full budget; called from a frame paint, it shares what its
// siblings have left.
void ASprite::PaintFModule(int frame, int index, float x, float y, float rotation, float scaleX,
                           float scaleY, int colour, int flags)
{
    if (!inFramePaint)
        nestedBudget = kMaxNestedEntries;
    paintFModuleAt(frame, index, x, y, rotation, scaleX, scaleY, colour, flags, 0);
}

void ASprite::paintFModuleAt(int frame, int index, float x, float y, float rotation, float scaleX,
                             float scaleY, int colour, int flags, int depth)
{
    int target = 0, dx = 0, dy = 0, entryFlags = 0;
    if (!getFModule(frame, index, target, dx, dy, entryFlags))
        return;
    // Mirroring twice cancels out: bit 1 in both the caller's flags and the entry's gives 0. The
    // mask keeps the frame marker 0x10 from being passed down.
    const int drawnFlags = flags ^ (entryFlags & 15);
    const bool namesFrame = (entryFlags & 0x10) != 0;
    // A frame entry is placed by its origin, a module by the corner that
    // mirroring carries to the origin side.
    const float w = namesFrame ? 0.0f : static_cast<float>(getModuleWidth(target));
    const float h = namesFrame ? 0.0f : static_cast<float>(getModuleHeight(target));
    float px = x;
    float py = y;
    // Bit 4 exchanges the axes: dx now moves the entry vertically and dy horizontally, and bits 1
    // and 2 still reverse dx and dy respectively.
    if (flags & 4)
    {
        py = (flags & 1) ? y - (dx + w) : y + dx;
        px = (flags & 2) ? x - (dy + h) : x + dy;
    }
    else
    {
        // With x = 100, dx = 10 and w = 20, a plain module covers 110 to 130 and a mirrored one
        // starts at 100 - 30 = 70 and covers 70 to 90, its reflection about x.
        px = (flags & 1) ? x - (dx + w) : x + dx;
        py = (flags & 2) ? y - (dy + h) : y + dy;
    }
    if (!namesFrame)
    {
        PaintModule(target, px, py, rotation, scaleX, scaleY, colour, drawnFlags);
        return;
    }
    // Tested after the module case, so modules at the deepest level are still painted and only
    // further frames are dropped.
    if (depth >= kMaxFrameDepth)
        return;
    // The named frame is painted inside this frame's placement: it keeps the
    // world matrix of the outer frame and sits at the entry's offset.
    for (int i = 0; i < getFModules(target) && --nestedBudget >= 0; ++i)
        paintFModuleAt(target, i, px, py, rotation, scaleX, scaleY, colour, drawnFlags, depth + 1);
}

void ASprite::PaintFrame(int frame, float x, float y, float rotation, float scaleX, float scaleY,
                         int colour, int flags)
{
    if (!isValid() || frame < 0 || frame >= m_frameCount)
        return;
    // The whole placement goes into the matrix, so the entries are painted at the origin with
    // neutral values. A local matrix left from an earlier call is not applied.
    composeWorld(false, x, y, rotation, scaleX, scaleY);
    const FramePaint budget;
    for (int i = 0; i < getFModules(frame); ++i)
        PaintFModule(frame, i, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, colour, flags);
}

void ASprite::PaintFrame_ScreenSpace(int frame, float x, float y, int colour, int flags)
{
    if (!isValid() || frame < 0 || frame >= m_frameCount)
        return;
    // Only the base matrix is set; the position travels in the vertices instead.
    Global_WorldMatrix = worldMatix;
    const FramePaint budget;
    for (int i = 0; i < getFModules(frame); ++i)
        PaintFModule(frame, i, x, y, 0.0f, 1.0f, 1.0f, colour, flags);
}

void ASprite::PaintFrame_UseLocalMatix(irr::core::matrix4 local, int frame, float x, float y,
                                       float rotation, float scaleX, float scaleY, int colour,
                                       int flags)
{
    // Stored ahead of the checks, because composeWorld reads it from the member.
    m_localMatrix = local;
    if (!isValid() || frame < 0 || frame >= m_frameCount)
        return;
    acceptLocalMatrix(x, y, rotation, scaleX, scaleY);
    const FramePaint budget;
    // Rotation and scale are already in the matrix; passing them again does not apply them twice,
    // since PaintModule ignores them.
    for (int i = 0; i < getFModules(frame); ++i)
        PaintFModule(frame, i, 0.0f, 0.0f, rotation, scaleX, scaleY, colour, flags);
}

void ASprite::PaintAFrame(int animation, int step, float x, float y, float rotation, float scaleX,
                          float scaleY, int colour, int flags)
{
    int frame = 0, ticks = 0, dx = 0, dy = 0, stepFlags = 0;
    if (!getAFrame(animation, step, frame, ticks, dx, dy, stepFlags))
        return;
    // A frame is placed by its origin, so mirroring just negates the offset, with no width
    // involved. The offset joins the translation and is therefore not affected by the rotation and
    // scale arguments.
    const float px = (flags & 1) ? x - dx : x + dx;
    const float py = (flags & 2) ? y - dy : y + dy;
    PaintFrame(frame, px, py, rotation, scaleX, scaleY, colour, flags ^ (stepFlags & 15));
}

void ASprite::PaintAFrame_UseLocalMatix(irr::core::matrix4 local, int animation, int step, float x,
                                        float y, float rotation, float scaleX, float scaleY,
                                        int colour, int flags)
{
    int frame = 0, ticks = 0, dx = 0, dy = 0, stepFlags = 0;
    if (!getAFrame(animation, step, frame, ticks, dx, dy, stepFlags))
        return;
    const float px = (flags & 1) ? x - dx : x + dx;
    const float py = (flags & 2) ? y - dy : y + dy;
    PaintFrame_UseLocalMatix(local, frame, px, py, rotation, scaleX, scaleY, colour,
                             flags ^ (stepFlags & 15));
}

void ASprite::advance(strAnimFrame& record, int steps, bool loop)
{
    // A g_frame_dt of 50 adds 1.5 ticks: one is played now and 0.5 waits for the next call.
    record.accumulator += g_frame_dt * 30.0f / 1000.0f;
    // Written as negated comparisons so that NaN, which fails every comparison, is reset too.
    if (!(record.accumulator < kMaxPendingTicks) || !(record.accumulator > -kMaxPendingTicks))
        record.accumulator = 0.0f;
    while (record.accumulator >= 1.0f)
    {
        record.accumulator -= 1.0f;
        record.flag = loop ? 1 : 0;
        // From the last step, a tick goes back to step 0 when looping and otherwise stays there.
        if (record.step >= steps - 1)
        {
            record.step = loop ? 0 : steps - 1;
            continue;
        }
        const int entry = m_animFirst[record.animation] + record.step;
        const int ticks = entry < m_aframeCount ? m_afTicks[entry] : 0;
        // A step is left on the tick after its counter reaches its ticks: with ticks = 2 the
        // counter goes 1, 2 and the third tick moves on.
        if (ticks > record.counter)
        {
            ++record.counter;
        }
        else
        {
            ++record.step;
            record.counter = 0;
        }
    }
}

// Each call advances the playback before painting, so painting the same animation twice in one
// game frame plays it twice as fast. The record belongs to the sprite and is shared by everyone
// who paints that animation through it.
void ASprite::PaintLoopAFrame(int animation, int, float x, float y, float rotation, float scaleX,
                              float scaleY, int colour, bool loop, int flags)
{
    const int steps = getAFrameCount(animation);
    // An animation without steps has nothing to show and nothing to play.
    if (steps == 0 || animation >= static_cast<int>(m_anims.size()))
        return;
    strAnimFrame& record = m_anims[animation];
    advance(record, steps, loop);
    PaintAFrame(animation, record.step, x, y, rotation, scaleX, scaleY, colour, flags);
}

void ASprite::PaintLoopAFrame_UseLocalMatix(irr::core::matrix4 local, int animation, int, float x,
                                            float y, float rotation, float scaleX, float scaleY,
                                            int colour, bool loop, int flags)
{
    const int steps = getAFrameCount(animation);
    if (steps == 0 || animation >= static_cast<int>(m_anims.size()))
        return;
    // The same record PaintLoopAFrame uses, so mixing the two calls continues one playback.
    strAnimFrame& record = m_anims[animation];
    advance(record, steps, loop);
    PaintAFrame_UseLocalMatix(local, animation, record.step, x, y, rotation, scaleX, scaleY, colour,
                              flags);
}

// True as soon as the last step is reached, not when it has been shown; a looping animation turns
// false again after wrapping. An unknown animation counts as ended, so that waiting for it cannot
// last for ever. The call also sets the record's flag.
bool ASprite::isAFrameEnd(int animation)
{
    if (animation < 0 || animation >= static_cast<int>(m_anims.size()))
        return true;
    strAnimFrame& record = m_anims[animation];
    record.flag = 1;
    return record.step >= getAFrameCount(animation) - 1;
}

// Restarts at the first step but keeps the accumulator, so a fraction of a tick already gathered
// still counts.
void ASprite::resetAFrame(int animation)
{
    if (animation < 0 || animation >= static_cast<int>(m_anims.size()))
        return;
    m_anims[animation].step = 0;
    m_anims[animation].counter = 0;
}
