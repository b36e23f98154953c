/*
 * Sets up fixed-function GL state for each material type: texture environment, blending, alpha
 * test and texture coordinate generation. Each OnSetMaterial except the unsupported one first
 * calls prepare, which binds textures and basic states and tells whether the type's own state must
 * be set again. Unit 0 handles the first layer and unit 1 combines the second with its result,
 * passed on as GL_PREVIOUS. The state is shared by all renderers, so what one switches on its
 * OnUnsetMaterial has to switch off, or the next type inherits it.
 */
#include "COGLESMaterialRenderer.h"

#include "COGLESDriver.h"
#include "os.h"

namespace irr::video
{

using SShadowState = COpenGLESDriver::SShadowState;

bool COpenGLESMaterialRenderer::prepare(const SMaterial& material, const SMaterial& lastMaterial,
                                        bool reset, u32 layersUsed)
{
    // With one layer used and four units, units 1 to 3 are emptied, so a second layer left by the
    // last material cannot show through.
    for (u32 unit = layersUsed; unit < Driver->MaxTextureUnits; ++unit)
        Driver->setTexture(unit, nullptr);
    if (layersUsed > 1)
        Driver->setTexture(1, material.getTexture(1));
    // Layer 0 comes last because several renderers go on to set the texture environment of unit 0
    // without selecting that unit first.
    Driver->setTexture(0, material.getTexture(0));
    Driver->setBasicRenderStates(material, lastMaterial, reset);
    return reset || material.Type != lastMaterial.Type;
}

// Only records the request in the driver's shadow state and makes no GL call itself. The mode and
// the mask bit change together: unit 1 sets or clears the value 2 in TexGenMask.
static void requestTexGen(COpenGLESDriver* driver, u32 unit, bool on)
{
    COpenGLESDriver::SShadowState& state = driver->ShadowState;
    state.TexGenMode[unit] = on ? SShadowState::ETGM_SIMPLE_SPHERE_MAP : SShadowState::ETGM_NONE;
    if (on)
        state.TexGenMask |= 1u << unit;
    else
        state.TexGenMask &= ~(1u << unit);
}

void COpenGLESMaterialRenderer_SOLID::OnSetMaterial(const SMaterial& material,
                                                    const SMaterial& lastMaterial, bool reset,
                                                    IMaterialRendererServices*)
{
    if (!prepare(material, lastMaterial, reset, 1))
        return;
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    // Pixels whose alpha is exactly zero are dropped, also from the depth buffer. The alpha tested
    // is the texture's times the vertex's, because the unit modulates.
    glAlphaFunc(GL_GREATER, 0.0f);
}

void COpenGLESMaterialRenderer_SOLID::OnUnsetMaterial()
{
    glDisable(GL_ALPHA_TEST);
}

// Unit 1 interpolates between two colours by a third's alpha.
static void setInterpolation(COpenGLESDriver* driver, GLint source0, GLint source1, GLint source2)
{
    driver->setActiveTexture(1);
    driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    driver->setTexEnv(GL_COMBINE_ALPHA, GL_REPLACE);
    driver->setTexEnv(GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
    driver->setTexEnv(GL_COMBINE_RGB, GL_INTERPOLATE);
    driver->setTexEnv(GL_SRC0_RGB, source0);
    driver->setTexEnv(GL_SRC1_RGB, source1);
    driver->setTexEnv(GL_SRC2_RGB, source2);
    driver->setTexEnv(GL_OPERAND2_RGB, GL_SRC_ALPHA);
}

// GL ignores the combiner sources once the mode is GL_MODULATE, so they can stay as they are. Unit
// 0 is made active again for the next material.
static void unsetInterpolation(COpenGLESDriver* driver)
{
    driver->setActiveTexture(1);
    driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    driver->setTexEnv(GL_OPERAND2_RGB, GL_SRC_COLOR);
    driver->setActiveTexture(0);
}

void COpenGLESMaterialRenderer_SOLID_2_LAYER::OnSetMaterial(const SMaterial& material,
                                                            const SMaterial& lastMaterial,
                                                            bool reset, IMaterialRendererServices*)
{
    // The vertex alpha mixes the layers: 1 shows only the result of unit 0, 0 only the second
    // texture.
    if (prepare(material, lastMaterial, reset, 2))
        setInterpolation(Driver, GL_PREVIOUS, GL_TEXTURE, GL_PRIMARY_COLOR);
}

void COpenGLESMaterialRenderer_SOLID_2_LAYER::OnUnsetMaterial()
{
    unsetInterpolation(Driver);
}

void COpenGLESMaterialRenderer_SOLID_2_LAYER_DECAL::OnSetMaterial(const SMaterial& material,
                                                                  const SMaterial& lastMaterial,
                                                                  bool reset,
                                                                  IMaterialRendererServices*)
{
    // The second texture's own alpha decides here: where it is 1 the second layer covers the
    // first, where it is 0 the first shows unchanged.
    if (prepare(material, lastMaterial, reset, 2))
        setInterpolation(Driver, GL_TEXTURE, GL_PREVIOUS, GL_TEXTURE);
}

void COpenGLESMaterialRenderer_SOLID_2_LAYER_DECAL::OnUnsetMaterial()
{
    unsetInterpolation(Driver);
}

// Serves several lightmap types, told apart by material.Type: it decides whether vertex lighting
// takes part, whether the lightmap is added or multiplied, and by how much the result is scaled.
void COpenGLESMaterialRenderer_LIGHTMAP::OnSetMaterial(const SMaterial& material,
                                                       const SMaterial& lastMaterial, bool reset,
                                                       IMaterialRendererServices*)
{
    if (!prepare(material, lastMaterial, reset, 2))
        return;
    const u32 type = material.Type;
    const bool lit = type == EMT_LIGHTMAP_LIGHTING || type == EMT_LIGHTMAP_LIGHTING_M2 ||
                     type == EMT_LIGHTMAP_LIGHTING_M4;
    // GL_MODULATE multiplies the base texture by the lit vertex colour, while GL_REPLACE ignores
    // that colour and leaves the lightmap as the only light.
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, lit ? GL_MODULATE : GL_REPLACE);
    Driver->setActiveTexture(1);
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // GL_ADD_SIGNED computes a + b - 0.5, so a lightmap value of 0.7 on a base of 0.6 gives 0.8,
    // and 0.5 changes nothing.
    Driver->setTexEnv(GL_COMBINE_RGB, type == EMT_LIGHTMAP_ADD ? GL_ADD_SIGNED : GL_MODULATE);
    Driver->setTexEnv(GL_SRC0_RGB, GL_PREVIOUS);
    Driver->setTexEnv(GL_SRC1_RGB, GL_TEXTURE);
    Driver->setTexEnv(GL_COMBINE_ALPHA, GL_MODULATE);
    Driver->setTexEnv(GL_SRC0_ALPHA, GL_PREVIOUS);
    Driver->setTexEnv(GL_SRC1_ALPHA, GL_PREVIOUS);
    // GL multiplies the combined colour by the scale and then clamps it to 1. In an M2 type a base
    // of 0.5 under a lightmap of 0.8 gives 0.4, doubled to 0.8.
    GLfloat scale = 1.0f;
    if (type == EMT_LIGHTMAP_M2 || type == EMT_LIGHTMAP_LIGHTING_M2)
        scale = 2.0f;
    else if (type == EMT_LIGHTMAP_M4 || type == EMT_LIGHTMAP_LIGHTING_M4)
        scale = 4.0f;
    Driver->setTexEnvScale(GL_RGB_SCALE, scale);
}

void COpenGLESMaterialRenderer_LIGHTMAP::OnUnsetMaterial()
{
    Driver->setActiveTexture(1);
    // The other renderers that combine on unit 1 set no scale of their own, so a 2 or 4 left here
    // would brighten them.
    Driver->setTexEnvScale(GL_RGB_SCALE, 1.0f);
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Driver->setActiveTexture(0);
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void COpenGLESMaterialRenderer_DETAIL_MAP::OnSetMaterial(const SMaterial& material,
                                                         const SMaterial& lastMaterial, bool reset,
                                                         IMaterialRendererServices*)
{
    if (!prepare(material, lastMaterial, reset, 2))
        return;
    Driver->setActiveTexture(1);
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // The signed add lets a detail texture lighten and darken: a texel of 0.5 leaves the base as
    // it is, 0.7 raises it by 0.2 and 0.3 lowers it by 0.2.
    Driver->setTexEnv(GL_COMBINE_RGB, GL_ADD_SIGNED);
    Driver->setTexEnv(GL_SRC0_RGB, GL_PREVIOUS);
    Driver->setTexEnv(GL_SRC1_RGB, GL_TEXTURE);
    Driver->setActiveTexture(0);
}

void COpenGLESMaterialRenderer_SPHERE_MAP::OnSetMaterial(const SMaterial& material,
                                                         const SMaterial& lastMaterial, bool reset,
                                                         IMaterialRendererServices*)
{
    // The texture is looked up by generated sphere-map coordinates instead of those of the mesh,
    // so the request has to be withdrawn when the material is unset.
    if (prepare(material, lastMaterial, reset, 1))
        requestTexGen(Driver, 0, true);
}

void COpenGLESMaterialRenderer_SPHERE_MAP::OnUnsetMaterial()
{
    requestTexGen(Driver, 0, false);
}

// Unit 1 adds its (generated sphere-map) texture to the previous result.
static void setReflection(COpenGLESDriver* driver)
{
    driver->setActiveTexture(1);
    driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    driver->setTexEnv(GL_COMBINE_RGB, GL_ADD);
    driver->setTexEnv(GL_SRC0_RGB, GL_PREVIOUS);
    driver->setTexEnv(GL_SRC1_RGB, GL_TEXTURE);
    requestTexGen(driver, 1, true);
}

static void unsetReflection(COpenGLESDriver* driver)
{
    driver->setActiveTexture(1);
    driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Without this, the next material to use unit 1 would get sphere-map coordinates for its
    // second layer.
    requestTexGen(driver, 1, false);
    driver->setActiveTexture(0);
}

void COpenGLESMaterialRenderer_REFLECTION_2_LAYER::OnSetMaterial(const SMaterial& material,
                                                                 const SMaterial& lastMaterial,
                                                                 bool reset,
                                                                 IMaterialRendererServices*)
{
    if (prepare(material, lastMaterial, reset, 2))
        setReflection(Driver);
}

void COpenGLESMaterialRenderer_REFLECTION_2_LAYER::OnUnsetMaterial()
{
    unsetReflection(Driver);
}

void COpenGLESMaterialRenderer_TRANSPARENT_ADD_COLOR::OnSetMaterial(const SMaterial& material,
                                                                    const SMaterial& lastMaterial,
                                                                    bool reset,
                                                                    IMaterialRendererServices*)
{
    if (!prepare(material, lastMaterial, reset, 1))
        return;
    // The source is weighted by its alpha and added to what is there: 0.8 at alpha 0.5 over 0.3
    // gives 0.7. It can only brighten, and an alpha of 0 changes nothing.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
}

void COpenGLESMaterialRenderer_TRANSPARENT_ADD_COLOR::OnUnsetMaterial()
{
    glDisable(GL_BLEND);
}

// Colour = texture x previous, alpha = the texture's.
static void setTextureAlphaCombiner(COpenGLESDriver* driver)
{
    driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    driver->setTexEnv(GL_COMBINE_RGB, GL_MODULATE);
    driver->setTexEnv(GL_SRC0_RGB, GL_TEXTURE);
    driver->setTexEnv(GL_SRC1_RGB, GL_PREVIOUS);
    driver->setTexEnv(GL_COMBINE_ALPHA, GL_REPLACE);
    driver->setTexEnv(GL_SRC0_ALPHA, GL_TEXTURE);
}

void COpenGLESMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::OnSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices*)
{
    const bool typeState = prepare(material, lastMaterial, reset, 1);
    // Param1 is the alpha test's reference, so two materials of the same type may still differ
    // here. Going from 0.1 to 0.5 has to set the state again although prepare returned false.
    if (!typeState && material.Param1 == lastMaterial.Param1)
        return;
    setTextureAlphaCombiner(Driver);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, material.Param1);
}

void COpenGLESMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::OnUnsetMaterial()
{
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
}

void COpenGLESMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::OnSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices*)
{
    if (!prepare(material, lastMaterial, reset, 1))
        return;
    setTextureAlphaCombiner(Driver);
    glEnable(GL_ALPHA_TEST);
    // The threshold is fixed and nothing is blended, so a pixel is written whole or not at all. Of
    // 8-bit alpha values, 127 (0.498) is dropped and 128 (0.502) is kept.
    glAlphaFunc(GL_GREATER, 0.5f);
}

void COpenGLESMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::OnUnsetMaterial()
{
    glDisable(GL_ALPHA_TEST);
}

void COpenGLESMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::OnSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices*)
{
    if (!prepare(material, lastMaterial, reset, 1))
        return;
    // The transparency comes from the vertices alone, and the texture's alpha is ignored.
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    Driver->setTexEnv(GL_COMBINE_ALPHA, GL_REPLACE);
    Driver->setTexEnv(GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
    Driver->setTexEnv(GL_COMBINE_RGB, GL_MODULATE);
    Driver->setTexEnv(GL_SRC0_RGB, GL_PRIMARY_COLOR);
    Driver->setTexEnv(GL_SRC1_RGB, GL_TEXTURE);
    // The source colour is not weighted by its alpha: 0.4 at alpha 0.5 over 0.6 gives 0.4 + 0.3 =
    // 0.7.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}

void COpenGLESMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::OnUnsetMaterial()
{
    // The combiner left behind multiplies texture by previous for colour and alpha alike, which
    // amounts to plain modulation.
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    Driver->setTexEnv(GL_COMBINE_ALPHA, GL_MODULATE);
    Driver->setTexEnv(GL_SRC0_ALPHA, GL_TEXTURE);
    Driver->setTexEnv(GL_SRC1_ALPHA, GL_PREVIOUS);
    Driver->setTexEnv(GL_COMBINE_RGB, GL_MODULATE);
    Driver->setTexEnv(GL_SRC0_RGB, GL_TEXTURE);
    Driver->setTexEnv(GL_SRC1_RGB, GL_PREVIOUS);
    glDisable(GL_BLEND);
}

void COpenGLESMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::OnSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices*)
{
    if (!prepare(material, lastMaterial, reset, 2))
        return;
    setReflection(Driver);
    // Adds the source but dims what is behind by the source colour, so the sum stays within 1: 0.5
    // over 0.4 gives 0.5 + 0.2 = 0.7. Black leaves the background unchanged.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_BLEND);
}

void COpenGLESMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::OnUnsetMaterial()
{
    unsetReflection(Driver);
    glDisable(GL_BLEND);
}

// Neither calls prepare nor changes GL state, so a draw after the warning uses whatever the
// previous material left.
void COpenGLESMaterialRenderer_UNSUPPORTED::OnSetMaterial(const SMaterial&, const SMaterial&, bool,
                                                          IMaterialRendererServices*)
{
    os::Printer::log("Unsupported material renderer", ELL_WARNING);
}

// Blend factor codes packed into the onetexture_blend parameter.
static constexpr GLenum BlendFactors[] = {GL_ZERO,
                                          GL_ONE,
                                          GL_DST_COLOR,
                                          GL_ONE_MINUS_DST_COLOR,
                                          GL_SRC_COLOR,
                                          GL_ONE_MINUS_SRC_COLOR,
                                          GL_SRC_ALPHA,
                                          GL_ONE_MINUS_SRC_ALPHA,
                                          GL_DST_ALPHA,
                                          GL_ONE_MINUS_DST_ALPHA,
                                          GL_SRC_ALPHA_SATURATE};

// The code is the position in the table, 0 to 10. A larger one gives GL_ZERO instead of reading
// past the end.
static GLenum blendFactor(u32 code)
{
    return code < sizeof(BlendFactors) / sizeof(BlendFactors[0]) ? BlendFactors[code] : GL_ZERO;
}

// Codes 6 to 10 are the factors from GL_SRC_ALPHA to GL_SRC_ALPHA_SATURATE, so this range has to
// follow any reordering of BlendFactors.
static bool readsAlpha(u32 code)
{
    return code >= 6 && code <= 10;
}

static u32 packedBlendValue(f32 parameter)
{
    // Converting a negative, huge or NaN float to an integer is undefined.
    if (!(parameter >= 0.0f))
        return 0;
    // 4294967040 is 0xFFFFFF00, the largest 32-bit float below 2 to the power of 32. Anything from
    // there up is held at that value.
    if (parameter >= 4294967040.0f)
        return 0xFFFFFF00u;
    return static_cast<u32>(parameter);
}

// GL ES takes only the scales 1, 2 and 4; a packed factor in between would
// be refused and leave the previous scale in force.
static GLfloat acceptedScale(u32 modulation)
{
    if (modulation >= 4)
        return 4.0f;
    return modulation >= 2 ? 2.0f : 1.0f;
}

void COpenGLESMaterialRenderer_ONETEXTURE_BLEND::OnSetMaterial(const SMaterial& material,
                                                               const SMaterial& lastMaterial,
                                                               bool reset,
                                                               IMaterialRendererServices*)
{
    // The result is ignored on purpose: the blend factors sit in Param1, which can change while
    // the type stays the same.
    prepare(material, lastMaterial, reset, 1);
    const u32 packed = packedBlendValue(material.Param1);
    // One byte per field. A Param1 of 132615 is 0x020607: modulation 2, source code 6
    // (GL_SRC_ALPHA) and destination code 7 (GL_ONE_MINUS_SRC_ALPHA). Three bytes fit a float
    // exactly.
    const u32 modulation = (packed >> 16) & 0xFF;
    const u32 source = (packed >> 8) & 0xFF;
    const u32 destination = packed & 0xFF;

    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    Driver->setTexEnv(GL_COMBINE_RGB, GL_MODULATE);
    Driver->setTexEnv(GL_SRC0_RGB, GL_TEXTURE);
    Driver->setTexEnvScale(GL_RGB_SCALE, acceptedScale(modulation));

    glBlendFunc(blendFactor(source), blendFactor(destination));
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_BLEND);

    // When either factor depends on alpha, that alpha is taken from the texture alone, without the
    // vertex colour's share.
    if (readsAlpha(source) || readsAlpha(destination))
    {
        Driver->setTexEnv(GL_COMBINE_ALPHA, GL_REPLACE);
        Driver->setTexEnv(GL_SRC0_ALPHA, GL_TEXTURE);
        Driver->setTexEnv(GL_SRC1_RGB, GL_PRIMARY_COLOR);
    }
    else
    {
        Driver->setTexEnv(GL_SRC1_RGB, GL_PREVIOUS);
    }
}

void COpenGLESMaterialRenderer_ONETEXTURE_BLEND::OnUnsetMaterial()
{
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The other renderers that combine on unit 0 set no scale, so a leftover 2 or 4 would brighten
    // them.
    Driver->setTexEnvScale(GL_RGB_SCALE, 1.0f);
    Driver->setTexEnv(GL_SRC1_RGB, GL_PREVIOUS);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

void COpenGLESMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA::OnSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices*)
{
    if (!prepare(material, lastMaterial, reset, 1))
        return;
    // Modulation multiplies alpha as well as colour, so a texel alpha of 0.5 on a vertex alpha of
    // 0.5 blends at 0.25.
    Driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
}

void COpenGLESMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA::OnUnsetMaterial()
{
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

} // namespace irr::video
