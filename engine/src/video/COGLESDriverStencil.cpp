// The OpenGL ES driver's stencil shadows: volumes counted into the stencil
// buffer, then one screen-filling quad where the count is not zero. Every GL
// state they change is put back afterwards.
#include "COGLESDriver.h"

#include "IMaterialRenderer.h"

namespace irr::video
{

// The GL state the two passes change, read before and restored after.
struct SStencilPassState
{
    GLboolean Lighting, Fog, StencilTest, CullFace, Blend, PolygonOffsetFill;
    GLboolean DepthMask;
    GLboolean ColorMask[4];
    GLint DepthFunc, StencilFunc, StencilRef, StencilValueMask, StencilWriteMask;
    GLint StencilFail, StencilDepthFail, StencilDepthPass;
    GLint CullFaceMode, ShadeModel, FrontFace, BlendSource, BlendDestination;
    GLfloat PolygonOffsetFactor, PolygonOffsetUnits;

    // Reads the state at construction, so an object must be made before the first change it is
    // meant to undo.
    SStencilPassState()
    {
        Lighting = glIsEnabled(GL_LIGHTING);
        Fog = glIsEnabled(GL_FOG);
        StencilTest = glIsEnabled(GL_STENCIL_TEST);
        CullFace = glIsEnabled(GL_CULL_FACE);
        Blend = glIsEnabled(GL_BLEND);
        PolygonOffsetFill = glIsEnabled(GL_POLYGON_OFFSET_FILL);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &DepthMask);
        glGetBooleanv(GL_COLOR_WRITEMASK, ColorMask);
        glGetIntegerv(GL_DEPTH_FUNC, &DepthFunc);
        glGetIntegerv(GL_STENCIL_FUNC, &StencilFunc);
        glGetIntegerv(GL_STENCIL_REF, &StencilRef);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &StencilValueMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &StencilWriteMask);
        glGetIntegerv(GL_STENCIL_FAIL, &StencilFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &StencilDepthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &StencilDepthPass);
        glGetIntegerv(GL_CULL_FACE_MODE, &CullFaceMode);
        glGetIntegerv(GL_SHADE_MODEL, &ShadeModel);
        glGetIntegerv(GL_FRONT_FACE, &FrontFace);
        glGetIntegerv(GL_BLEND_SRC, &BlendSource);
        glGetIntegerv(GL_BLEND_DST, &BlendDestination);
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &PolygonOffsetFactor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &PolygonOffsetUnits);
    }

    // Runs when the owning function's scope ends and writes the saved values back. The queries
    // gave signed integers, so enums and masks are cast back to the types the setters take.
    ~SStencilPassState()
    {
        enable(GL_LIGHTING, Lighting);
        enable(GL_FOG, Fog);
        enable(GL_STENCIL_TEST, StencilTest);
        enable(GL_CULL_FACE, CullFace);
        enable(GL_BLEND, Blend);
        enable(GL_POLYGON_OFFSET_FILL, PolygonOffsetFill);
        glDepthMask(DepthMask);
        glColorMask(ColorMask[0], ColorMask[1], ColorMask[2], ColorMask[3]);
        glDepthFunc(static_cast<GLenum>(DepthFunc));
        glStencilFunc(static_cast<GLenum>(StencilFunc), StencilRef,
                      static_cast<GLuint>(StencilValueMask));
        glStencilMask(static_cast<GLuint>(StencilWriteMask));
        glStencilOp(static_cast<GLenum>(StencilFail), static_cast<GLenum>(StencilDepthFail),
                    static_cast<GLenum>(StencilDepthPass));
        glCullFace(static_cast<GLenum>(CullFaceMode));
        glShadeModel(static_cast<GLenum>(ShadeModel));
        glFrontFace(static_cast<GLenum>(FrontFace));
        glBlendFunc(static_cast<GLenum>(BlendSource), static_cast<GLenum>(BlendDestination));
        glPolygonOffset(PolygonOffsetFactor, PolygonOffsetUnits);
    }

    // A copy would restore the same state a second time, at whatever moment it was destroyed.
    SStencilPassState(const SStencilPassState&) = delete;
    SStencilPassState& operator=(const SStencilPassState&) = delete;

    static void enable(GLenum capability, GLboolean on)
    {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }
};

// Counts, per pixel, how many volumes enclose the visible surface, in two passes that differ in
// the faces they cull. The count argument is in vertices, not triangles: 6 draws two triangles.
// The depth buffer must already hold the scene, because the depth test decides which faces are
// counted.
void COpenGLESDriver::drawStencilShadowVolume(const core::vector3df* triangles, s32 count,
                                              bool zfail)
{
    if (!StencilBuffer || count <= 0 || !triangles)
        return;
    if (RenderMode == ERM_3D)
    {
        // The renderer unsets its material before the state is saved, so the state put back at the
        // end is the one after the unset. ResetStates then makes the next 3D draw set its material
        // in full.
        if (Material.Type < MaterialRenderers.size())
            MaterialRenderers[Material.Type].Renderer->OnUnsetMaterial();
        ResetStates = true;
    }
    const SStencilPassState saved;
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDepthFunc(GL_LEQUAL);
    // With depth and colour writes off the volumes leave a mark in the stencil buffer alone.
    // Written depth would spoil the comparison for the second pass and for later volumes.
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Moves the volume away from the eye by one smallest depth step, whatever its slope. A volume
    // face lying exactly on a scene surface then fails GL_LEQUAL consistently instead of
    // flickering between pass and fail.
    glPolygonOffset(0.0f, 1.0f);
    glVertexPointer(3, GL_FLOAT, sizeof(core::vector3df), triangles);
    glEnableClientState(GL_VERTEX_ARRAY);
    glStencilMask(~0u);
    // The stencil test lets everything through, so the depth result alone picks the stencil
    // operation.
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glEnable(GL_CULL_FACE);
    // Counts faces hidden behind the scene: back faces add one, then front faces take one off. A
    // surface inside the volume hides just the back face and ends at 1; one in front of the volume
    // hides both, 1 - 1 = 0; one behind it hides neither. The adding pass must come first, since
    // GL_DECR stops at 0 and a later GL_INCR would leave a false 1. The volume must be closed at
    // both ends.
    if (zfail)
    {
        glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
        glCullFace(GL_FRONT);
        glDrawArrays(GL_TRIANGLES, 0, count);
        glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
        glCullFace(GL_BACK);
        glDrawArrays(GL_TRIANGLES, 0, count);
    }
    else
    {
        // Counts faces in front of the scene: visible front faces add one, then visible back faces
        // take one off. A surface inside the volume ends at 1, one behind it at 1 - 1 = 0. This
        // needs the eye outside the volume, because from inside the front face is not seen and its
        // 1 is missing; zfail serves that case.
        glCullFace(GL_BACK);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glDrawArrays(GL_TRIANGLES, 0, count);
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        glDrawArrays(GL_TRIANGLES, 0, count);
    }
    ++DrawCalls;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

static void putColor(GLubyte* out, SColor color)
{
    out[0] = static_cast<GLubyte>(color.getRed());
    out[1] = static_cast<GLubyte>(color.getGreen());
    out[2] = static_cast<GLubyte>(color.getBlue());
    out[3] = static_cast<GLubyte>(color.getAlpha());
}

void COpenGLESDriver::drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge,
                                        SColor rightUpEdge, SColor leftDownEdge,
                                        SColor rightDownEdge)
{
    if (!StencilBuffer)
        return;
    // Textures are taken off every unit so that the quad shows its vertex colours alone.
    for (u32 unit = 0; unit < MaxTextureUnits; ++unit)
        setTexture(unit, nullptr);
    // Destroyed after the matrix is popped, at the end of the function. It does not cover the
    // textures removed above.
    const SStencilPassState saved;
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_STENCIL_TEST);
    // Passes wherever the count is not 0, so a pixel inside two volumes, with a count of 2, is
    // darkened once like one with a count of 1. GL_KEEP leaves the counts as they are while the
    // quad is drawn.
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    ++DrawCalls;

    static const GLfloat corners[12] = {-1.1f, 1.1f, 0.9f, -1.1f, -1.1f, 0.9f,
                                        1.1f,  1.1f, 0.9f, 1.1f,  -1.1f, 0.9f};
    // Four RGBA bytes per corner, in the strip order of the corners above: left up, left down,
    // right up, right down. The parameters come in another order, so the two right-hand offsets
    // are easy to swap.
    GLubyte colors[16];
    putColor(colors, leftUpEdge);
    putColor(colors + 4, leftDownEdge);
    putColor(colors + 8, rightUpEdge);
    putColor(colors + 12, rightDownEdge);
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The colour pointer leads into a local array, so the arrays must be off before the function
    // returns, or a later draw could read dead stack memory.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // The clear has to follow the quad, which reads the counts. GL limits it by the stencil write
    // mask and the scissor box in force.
    if (clearStencilBuffer)
        glClear(GL_STENCIL_BUFFER_BIT);
    // Pops the model-view stack, which works because the matrix mode has not changed since the
    // push.
    glPopMatrix();
}

} // namespace irr::video
