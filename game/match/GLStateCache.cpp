#include "GLStateCache.h"

#include "../../engine/src/video/COGLESDriver.h"

namespace glstate
{

static irr::video::COpenGLESDriver* glDriver(irr::video::IVideoDriver* driver)
{
    return dynamic_cast<irr::video::COpenGLESDriver*>(driver);
}

void applyMaterial(irr::video::IVideoDriver* driver)
{
    if (irr::video::COpenGLESDriver* gl = glDriver(driver))
        gl->setRenderStates3DMode();
}

void combineTextureByVertexAlpha(irr::video::IVideoDriver* driver)
{
    irr::video::COpenGLESDriver* gl = glDriver(driver);
    if (gl == nullptr)
        return;
    gl->setActiveTexture(0);
    gl->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    gl->setTexEnv(GL_COMBINE_RGB, GL_MODULATE);
    gl->setTexEnv(GL_SRC0_RGB, GL_TEXTURE);
    gl->setTexEnv(GL_OPERAND0_RGB, GL_SRC_COLOR);
    gl->setTexEnv(GL_SRC1_RGB, GL_PRIMARY_COLOR);
    gl->setTexEnv(GL_OPERAND1_RGB, GL_SRC_ALPHA);
}

void replaceColorVertexAlpha(irr::video::IVideoDriver* driver)
{
    irr::video::COpenGLESDriver* gl = glDriver(driver);
    if (gl == nullptr)
        return;
    gl->setActiveTexture(0);
    gl->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    gl->setTexEnv(GL_COMBINE_RGB, GL_REPLACE);
    gl->setTexEnv(GL_SRC0_RGB, GL_TEXTURE);
    gl->setTexEnv(GL_OPERAND0_RGB, GL_SRC_COLOR);
    gl->setTexEnv(GL_COMBINE_ALPHA, GL_REPLACE);
    gl->setTexEnv(GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
}

void restoreCombine(irr::video::IVideoDriver* driver)
{
    irr::video::COpenGLESDriver* gl = glDriver(driver);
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
    gl->setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The current material's state is set anew at the next draw.
    gl->setAlphaTest(false);
}

void setBlending(irr::video::IVideoDriver* driver, bool enabled)
{
    irr::video::COpenGLESDriver* gl = glDriver(driver);
    if (gl == nullptr)
        return;
    if (enabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // Marks the material state for setting anew at the next draw.
    gl->setAlphaTest(false);
}

AlphaCombine alphaByVertex(irr::video::IVideoDriver* driver)
{
    AlphaCombine saved;
    irr::video::COpenGLESDriver* gl = glDriver(driver);
    if (gl == nullptr)
        return saved;
    gl->setRenderStates3DMode();
    gl->setActiveTexture(0);
    const irr::video::COpenGLESDriver::SShadowState::STexEnv& env = gl->getActiveTexEnv();
    saved = {env.CombineAlpha, env.Src1Alpha, env.Operand1Alpha, true};
    gl->setTexEnv(GL_COMBINE_ALPHA, GL_MODULATE);
    gl->setTexEnv(GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
    gl->setTexEnv(GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    return saved;
}

void restoreAlpha(irr::video::IVideoDriver* driver, const AlphaCombine& saved)
{
    irr::video::COpenGLESDriver* gl = glDriver(driver);
    if (gl == nullptr || !saved.changed)
        return;
    gl->setTexEnv(GL_COMBINE_ALPHA, saved.combine);
    gl->setTexEnv(GL_SRC1_ALPHA, saved.source);
    gl->setTexEnv(GL_OPERAND1_ALPHA, saved.operand);
}

} // namespace glstate
