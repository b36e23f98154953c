// The one batch of textured quads of the 2D pass: up to 100 quads that share
// a texture, a world matrix and a clip rectangle, drawn as one indexed
// triangle list.
#pragma once

#include "S3DVertex.h"
#include "irrTypes.h"
#include "matrix4.h"
#include "rect.h"

namespace irr::video
{
class ITexture;
} // namespace irr::video

class DrawMission
{
public:
    static constexpr int MaxQuads = 100;

    // Adds one quad: four vertices and six indices relative to the quad. A
    // quad whose colour has alpha 0 is dropped.
    void PushDraw(irr::video::ITexture* texture, int colour, const irr::core::matrix4& world,
                  bool clip, const irr::core::rect<irr::s32>& clipRect, bool blend,
                  const irr::video::S3DVertex* vertices, const irr::u16* indices);
    // Draws and empties the batch.
    void FlushDraw();
    // Empties the batch and marks texture and matrix to be set again, as at
    // the start of a pass.
    void Reset();
    // Both state changes pending again, as at the end of a pass.
    void MarkPending();

    // The rectangle clamped to the 480 by 320 screen, corners kept in order.
    static irr::core::rect<irr::s32> ClampToScreen(const irr::core::rect<irr::s32>& r);
    // The scissor box (x, y, width, height in device pixels) of a clip
    // rectangle at a screen rotation; false for a rotation without one.
    static bool ScissorBox(const irr::core::rect<irr::s32>& clip, float rotation, irr::s32 box[4]);

    int quadCount() const { return m_count; }
    irr::video::ITexture* texture() const { return m_texture; }

private:
    irr::video::ITexture* m_texture = nullptr;
    int m_colour = 0;
    irr::core::matrix4 m_world;
    bool m_clip = false;
    irr::core::rect<irr::s32> m_clipRect{0, 0, 480, 320};
    bool m_blend = false;
    irr::video::S3DVertex m_vertices[MaxQuads * 4];
    irr::u16 m_indices[MaxQuads * 6] = {};
    int m_count = 0;
    bool m_textureDirty = true;
    bool m_matrixDirty = true;
    bool m_clipDirty = true;
};
