// The OpenGL ES driver's dynamic lights and user clip planes.
#include "COGLESDriver.h"

namespace irr::video
{

static void setLightColor(GLenum light, GLenum name, const SColorf& color)
{
    const GLfloat values[4] = {color.r, color.g, color.b, color.a};
    glLightfv(light, name, values);
}

// The fourth value decides how GL reads a GL_POSITION: 1 makes it a point in space, 0 a direction
// with no place. For GL_SPOT_DIRECTION GL reads just the first three values, so w does not matter
// there.
static void setLightVector(GLenum light, GLenum name, const core::vector3df& v, GLfloat w)
{
    const GLfloat values[4] = {v.X, v.Y, v.Z, w};
    glLightfv(light, name, values);
}

void COpenGLESDriver::addDynamicLight(const SLight& light)
{
    // LastLightIndex is -1 while no light is set. With MaxLights at 8, the eighth light raises it
    // to 7 and a ninth is dropped here without a word, before the base class hears of it.
    if (LastLightIndex >= static_cast<s32>(MaxLights) - 1)
        return;
    // Lights are placed by the view matrix alone.
    setTransform(ETS_WORLD, core::IdentityMatrix);
    ++LastLightIndex;
    CNullDriver::addDynamicLight(light);

    const GLenum id = GL_LIGHT0 + static_cast<GLenum>(LastLightIndex);
    switch (light.LightType)
    {
    case ELT_SPOT:
        setLightVector(id, GL_SPOT_DIRECTION, light.Direction, 0.0f);
        setLightVector(id, GL_POSITION, light.Position, 1.0f);
        glLightf(id, GL_SPOT_EXPONENT, light.Falloff);
        glLightf(id, GL_SPOT_CUTOFF, light.OuterCone);
        break;
    // A cutoff of 180 is GL's special value for light in all directions. It is set each time
    // because the same GL light may have been a spot before and would keep its old cone.
    case ELT_POINT:
        setLightVector(id, GL_POSITION, light.Position, 1.0f);
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        break;
    case ELT_DIRECTIONAL:
        setLightVector(id, GL_POSITION, light.Direction, 0.0f);
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        break;
    default:
        break;
    }
    setLightColor(id, GL_DIFFUSE, light.DiffuseColor);
    setLightColor(id, GL_SPECULAR, light.SpecularColor);
    setLightColor(id, GL_AMBIENT, light.AmbientColor);
    glLightf(id, GL_CONSTANT_ATTENUATION, light.Attenuation.X);
    glLightf(id, GL_LINEAR_ATTENUATION, light.Attenuation.Y);
    glLightf(id, GL_QUADRATIC_ATTENUATION, light.Attenuation.Z);
    glEnable(id);
}

void COpenGLESDriver::deleteAllDynamicLights()
{
    // LastLightIndex is itself a light in use, hence the <=. At -1 the loop does nothing.
    for (s32 i = 0; i <= LastLightIndex; ++i)
        glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    LastLightIndex = -1;
    CNullDriver::deleteAllDynamicLights();
}

void COpenGLESDriver::uploadClipPlane(u32 index)
{
    // Planes are given in world space: GL takes them through the model-view
    // matrix current at upload, so that is the view matrix alone here.
    const core::plane3df& plane = ClipPlanes[index];
    const GLfloat equation[4] = {plane.Normal.X, plane.Normal.Y, plane.Normal.Z, plane.D};
    // The push and pop keep the model-view matrix as it was, but the matrix mode stays
    // GL_MODELVIEW afterwards.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(Matrices[ETS_VIEW].pointer());
    glClipPlanef(GL_CLIP_PLANE0 + index, equation);
    glPopMatrix();
}

bool COpenGLESDriver::setClipPlane(u32 index, const core::plane3df& plane, bool enable)
{
    if (index >= ClipPlanes.size())
        return false;
    ClipPlanes[index] = plane;
    // The upload comes before the enabling, so a plane that is already on takes its new equation
    // even though enableClipPlane then returns early.
    uploadClipPlane(index);
    enableClipPlane(index, enable);
    return true;
}

void COpenGLESDriver::enableClipPlane(u32 index, bool enable)
{
    if (index >= ClipPlanes.size())
        return;
    // Just the repeated enable is skipped; a disable goes to GL even when the plane is already
    // marked as off.
    if (enable && ClipPlaneEnabled[index])
        return;
    if (enable)
        glEnable(GL_CLIP_PLANE0 + index);
    else
        glDisable(GL_CLIP_PLANE0 + index);
    ClipPlaneEnabled[index] = enable;
}

} // namespace irr::video
