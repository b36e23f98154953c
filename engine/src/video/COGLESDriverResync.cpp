// GL state set behind the driver's back (the promotion module and the view
// toolkit draw with GL of their own): the driver's copies of GL state are
// made true again, so that its next draws neither skip a change GL needs nor
// draw with another's texture, environment, matrices or arrays.
#include "COGLESDriver.h"
#include "COGLESTexture.h"

#include <algorithm>

namespace irr::video
{

static constexpr GLenum texEnvNames[] = {
    GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB,    GL_COMBINE_ALPHA, GL_SRC0_RGB,     GL_SRC0_ALPHA,
    GL_OPERAND0_RGB,     GL_OPERAND0_ALPHA, GL_SRC1_RGB,      GL_SRC1_ALPHA,   GL_OPERAND1_RGB,
    GL_OPERAND1_ALPHA,   GL_SRC2_RGB,       GL_SRC2_ALPHA,    GL_OPERAND2_RGB, GL_OPERAND2_ALPHA};

static GLint texEnvValue(const COpenGLESDriver::SShadowState::STexEnv& env, GLenum name)
{
    switch (name)
    {
    case GL_TEXTURE_ENV_MODE:
        return env.Mode;
    case GL_COMBINE_RGB:
        return env.CombineRGB;
    case GL_COMBINE_ALPHA:
        return env.CombineAlpha;
    case GL_SRC0_RGB:
        return env.Src0RGB;
    case GL_SRC0_ALPHA:
        return env.Src0Alpha;
    case GL_OPERAND0_RGB:
        return env.Operand0RGB;
    case GL_OPERAND0_ALPHA:
        return env.Operand0Alpha;
    case GL_SRC1_RGB:
        return env.Src1RGB;
    case GL_SRC1_ALPHA:
        return env.Src1Alpha;
    case GL_OPERAND1_RGB:
        return env.Operand1RGB;
    case GL_OPERAND1_ALPHA:
        return env.Operand1Alpha;
    case GL_SRC2_RGB:
        return env.Src2RGB;
    case GL_SRC2_ALPHA:
        return env.Src2Alpha;
    case GL_OPERAND2_RGB:
        return env.Operand2RGB;
    default:
        return env.Operand2Alpha;
    }
}

void COpenGLESDriver::resyncGLState()
{
    // Quads queued before the other drawing would come out under its state.
    QuadBufferCursor = QuadBuffer;
    BatchTexture = nullptr;
    for (u32 unit = std::min<u32>(MaxTextureUnits, MATERIAL_MAX_TEXTURES); unit-- > 0;)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glClientActiveTexture(GL_TEXTURE0 + unit);
        if (const ITexture* bound = BoundTextures[unit])
        {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<const COpenGLESTexture*>(bound)->getOpenGLTextureName());
        }
        else
        {
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        const SShadowState::STexEnv& env = ShadowState.TexEnv[unit];
        for (GLenum name : texEnvNames)
            glTexEnvi(GL_TEXTURE_ENV, name, texEnvValue(env, name));
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, env.RGBScale);
        glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, env.AlphaScale);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    ShadowState.ActiveTexture = GL_TEXTURE0;
    ShadowState.ClientActiveTexture = GL_TEXTURE0;
    IdentityTextureMatrices = 0xFFFFFFFF;
    // Between draws the driver leaves every client array off.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    setViewPort(core::rect<s32>(ViewPort));
    // As on entering 3D drawing: the matrices and the blend the 3D states
    // take for granted; the next draw then sets every material state anew.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    loadProjection();
    loadModelView();
    RenderMode = ERM_3D;
    ResetStates = true;
    TransformChanged = true;
    LastLightIndex = -1;
}

} // namespace irr::video
