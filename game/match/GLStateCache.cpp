/*
 * Changes the texture combining of unit 0 and the blending for effects drawn with fixed-function
 * OpenGL ES. Each function first asks for the driver's state cache and returns early without one.
 * An effect applies its material, sets its combine values, draws, and then calls the matching
 * restore: restoreCombine writes fixed values, while restoreAlpha writes back what alphaByVertex
 * read.
 */
#include "GLStateCache.h"

#include "IGLStateCache.h"
#include "IVideoDriver.h"

#include <GLES/gl.h>

namespace glstate
{

using irr::video::IGLStateCache;

void applyMaterial(irr::video::IVideoDriver* driver)
{
    if (IGLStateCache* gl = irr::video::getGLStateCache(driver))
        gl->setRenderStates3DMode();
}

void combineTextureByVertexAlpha(irr::video::IVideoDriver* driver)
{
    IGLStateCache* gl = irr::video::getGLStateCache(driver);
    if (gl == nullptr)
        return;
    gl->setActiveTexture(0);
    // GL heeds the source and operand values below only in GL_COMBINE mode.
    gl->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    gl->setTexEnv(GL_COMBINE_RGB, GL_MODULATE);
    gl->setTexEnv(GL_SRC0_RGB, GL_TEXTURE);
    gl->setTexEnv(GL_OPERAND0_RGB, GL_SRC_COLOR);
    gl->setTexEnv(GL_SRC1_RGB, GL_PRIMARY_COLOR);
    // As an operand, GL_SRC_ALPHA feeds the alpha to all three channels: a texture red of 0.8 at
    // vertex alpha 0.5 gives 0.4. The vertex's own colour plays no part.
    gl->setTexEnv(GL_OPERAND1_RGB, GL_SRC_ALPHA);
}

void replaceColorVertexAlpha(irr::video::IVideoDriver* driver)
{
    IGLStateCache* gl = irr::video::getGLStateCache(driver);
    if (gl == nullptr)
        return;
    gl->setActiveTexture(0);
    gl->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    gl->setTexEnv(GL_COMBINE_RGB, GL_REPLACE);
    gl->setTexEnv(GL_SRC0_RGB, GL_TEXTURE);
    gl->setTexEnv(GL_OPERAND0_RGB, GL_SRC_COLOR);
    // The texture's alpha is dropped: a texel alpha of 0 under a vertex alpha of 1 gives 1.
    gl->setTexEnv(GL_COMBINE_ALPHA, GL_REPLACE);
    gl->setTexEnv(GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
}

void restoreCombine(irr::video::IVideoDriver* driver)
{
    IGLStateCache* gl = irr::video::getGLStateCache(driver);
    if (gl == nullptr)
        return;
    gl->setActiveTexture(0);
    gl->setTexEnv(GL_COMBINE_RGB, GL_MODULATE);
    gl->setTexEnv(GL_SRC0_RGB, GL_TEXTURE);
    gl->setTexEnv(GL_OPERAND0_RGB, GL_SRC_COLOR);
    gl->setTexEnv(GL_SRC1_RGB, GL_PREVIOUS);
    gl->setTexEnv(GL_OPERAND1_RGB, GL_SRC_COLOR);
    gl->setTexEnv(GL_COMBINE_ALPHA, GL_MODULATE);
    gl->setTexEnv(GL_SRC0_ALPHA, GL_TEXTURE);
    gl->setTexEnv(GL_SRC1_ALPHA, GL_PREVIOUS);
    // In this mode the combine values above lie idle until a later material chooses GL_COMBINE.
    gl->setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The current material's state is set anew at the next draw.
    driver->setAlphaTest(false);
}

void setBlending(irr::video::IVideoDriver* driver, bool enabled)
{
    IGLStateCache* gl = irr::video::getGLStateCache(driver);
    if (gl == nullptr)
        return;
    // Blending is switched in GL directly; the cache pointer only tells that the OpenGL ES driver
    // is running.
    if (enabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // Marks the material state for setting anew at the next draw.
    driver->setAlphaTest(false);
}

AlphaCombine alphaByVertex(irr::video::IVideoDriver* driver)
{
    AlphaCombine saved;
    IGLStateCache* gl = irr::video::getGLStateCache(driver);
    if (gl == nullptr)
        return saved;
    // The material goes first, so that the values saved below are the ones it leaves and it can't
    // overwrite the new ones.
    gl->setRenderStates3DMode();
    gl->setActiveTexture(0);
    saved = {gl->getTexEnv(GL_COMBINE_ALPHA), gl->getTexEnv(GL_SRC1_ALPHA),
             gl->getTexEnv(GL_OPERAND1_ALPHA), true};
    gl->setTexEnv(GL_COMBINE_ALPHA, GL_MODULATE);
    gl->setTexEnv(GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
    gl->setTexEnv(GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    return saved;
}

void restoreAlpha(irr::video::IVideoDriver* driver, const AlphaCombine& saved)
{
    IGLStateCache* gl = irr::video::getGLStateCache(driver);
    if (gl == nullptr || !saved.changed)
        return;
    // These go to the active texture unit, so unit 0, chosen in alphaByVertex, must still be
    // active.
    gl->setTexEnv(GL_COMBINE_ALPHA, saved.combine);
    gl->setTexEnv(GL_SRC1_ALPHA, saved.source);
    gl->setTexEnv(GL_OPERAND1_ALPHA, saved.operand);
}

} // namespace glstate
