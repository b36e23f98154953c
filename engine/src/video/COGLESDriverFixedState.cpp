// Fixed-function state that callers set outside any material. GL changes
// behind the material's back, so the next draw sets the material's state
// anew instead of trusting the copy of the last material; quads waiting in
// the 2D batch are drawn first, under the state they were queued with.
#include "COGLESDriver.h"

namespace irr::video
{

static void setCapability(GLenum capability, bool enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

void COpenGLESDriver::setDepthMask(bool enabled)
{
    flushQuadBuffer();
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    ResetStates = true;
}

void COpenGLESDriver::setDepthTest(bool enabled)
{
    flushQuadBuffer();
    setCapability(GL_DEPTH_TEST, enabled);
    ResetStates = true;
}

void COpenGLESDriver::setAlphaTest(bool enabled)
{
    flushQuadBuffer();
    setCapability(GL_ALPHA_TEST, enabled);
    ResetStates = true;
}

void COpenGLESDriver::setAlphaFunc(f32 greaterThan)
{
    flushQuadBuffer();
    glAlphaFunc(GL_GREATER, greaterThan);
    ResetStates = true;
}

void COpenGLESDriver::setScissorTest(bool enabled)
{
    flushQuadBuffer();
    setCapability(GL_SCISSOR_TEST, enabled);
}

void COpenGLESDriver::setScissorBox(s32 x, s32 y, s32 width, s32 height)
{
    flushQuadBuffer();
    glScissor(x, y, width, height);
}

bool COpenGLESDriver::setCurrentMaterialTexture(u32 unit, const ITexture* texture)
{
    if (unit >= MaxTextureUnits || unit >= MATERIAL_MAX_TEXTURES)
        return false;
    flushQuadBuffer();
    // Both copies take the texture, so a later reset of the render states
    // binds this texture again instead of the one the material was set with.
    Material.Layers[unit].Texture = const_cast<ITexture*>(texture);
    LastMaterial.Layers[unit].Texture = const_cast<ITexture*>(texture);
    if (!setTexture(unit, texture))
        return false;
    if (COpenGLESTexture* bound = boundLayerTexture(unit, Material))
    {
        setTextureFilters(unit, Material.Layers[unit], bound);
        setTextureWrap(unit, Material.Layers[unit], bound);
    }
    setActiveTexture(0);
    return true;
}

} // namespace irr::video
