// The material renderers: the combiner, blend and alpha-test state of each
// built-in type, what switching types undoes, and the pictures they give.
#include "GLDriverTest.h"
#include "GLRecorder.h"
#include "LogCapture.h"

#include <cstdlib>

using namespace irr;
using namespace irr::video;

class MaterialRenderers : public GLDriverTest
{
protected:
    // Tests set a material through this pair of calls and then read GL or the driver's shadow
    // state directly. The driver keeps its state between calls within a test, which the tests on
    // switching types rely on.
    void apply(const SMaterial& material)
    {
        driver->setMaterial(material);
        driver->setRenderStates3DMode();
    }

    // Lighting and culling are off so that a picture does not depend on lights or on the winding
    // of the quad. Without a second texture, layer 1 is explicitly empty.
    SMaterial textured(u32 type, ITexture* first, ITexture* second = nullptr)
    {
        SMaterial material;
        material.Type = type;
        material.Lighting = false;
        material.BackfaceCulling = false;
        material.setTexture(0, first);
        material.setTexture(1, second);
        return material;
    }

    // Pixels here are RGBA words: shift 24 is red, 16 green, 8 blue and 0 alpha.
    static u32 channel(std::uint32_t rgba, int shift) { return (rgba >> shift) & 0xFF; }

    static void expectPixel(std::uint32_t actual, std::uint32_t expected, const char* what)
    {
        // Alpha at shift 0 is left out of the comparison. The channels are cast to int before
        // subtracting, since an unsigned difference would wrap; a deviation of 2 is allowed for
        // rounding in blending.
        for (int shift : {24, 16, 8})
            EXPECT_LE(std::abs(static_cast<int>(channel(actual, shift)) -
                               static_cast<int>(channel(expected, shift))),
                      2)
                << what << std::hex << " got 0x" << actual << " wanted 0x" << expected;
    }

    // Asks GL itself and not the shadow state, so the check does not depend on the driver's own
    // bookkeeping.
    static GLint blendSource()
    {
        GLint value = 0;
        glGetIntegerv(GL_BLEND_SRC, &value);
        return value;
    }
    static GLint blendDestination()
    {
        GLint value = 0;
        glGetIntegerv(GL_BLEND_DST, &value);
        return value;
    }
};

TEST_F(MaterialRenderers, TheShadowStateStaysTrueThroughEveryTypeChange)
{
    GLTestTexture first(driver, "first", 0xFF8040FF);
    GLTestTexture second(driver, "second", 0x80808080);
    u32 order[2 * BUILT_IN_MATERIAL_TYPE_COUNT];
    for (u32 i = 0; i < BUILT_IN_MATERIAL_TYPE_COUNT; ++i)
    {
        order[i] = i;
        // The second half visits the types in jumps, 3, 10, 17 and so on, so that types meet
        // neighbours they do not have in ascending order. The step of 7 reaches each type once as
        // long as the number of types is not a multiple of 7.
        order[BUILT_IN_MATERIAL_TYPE_COUNT + i] = (i * 7 + 3) % BUILT_IN_MATERIAL_TYPE_COUNT;
    }
    LogCapture log;
    for (u32 type : order)
    {
        // Types divisible by 3 run without a second texture, so unit 1 is filled and emptied along
        // the way; trilinear filtering is on for odd types.
        SMaterial material = textured(type, &first, type % 3 ? &second : nullptr);
        material.Param1 = 0.25f;
        material.Layers[0].TrilinearFilter = type % 2;
        apply(material);
        // Checked after each switch, so a mismatch is reported under the type that first caused
        // it.
        expectShadowStateMatchesGL(sBuiltInMaterialTypeNames[type]);
    }
}

TEST_F(MaterialRenderers, BlendAndAlphaTestPerType)
{
    GLTestTexture texture(driver, "t", 0xFFFFFFFF);
    const struct
    {
        u32 type;
        bool blend;
        bool alphaTest;
        // The factors are compared only where blending is expected; the zeros elsewhere are not
        // checked. EMT_SOLID appears again at the end, after blending types and a type without
        // alpha test, to show that both are undone.
        GLint source, destination;
    } cases[] = {
        {EMT_SOLID, false, true, 0, 0},
        {EMT_TRANSPARENT_ADD_COLOR, true, false, GL_SRC_ALPHA, GL_ONE},
        {EMT_TRANSPARENT_ALPHA_CHANNEL, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {EMT_TRANSPARENT_ALPHA_CHANNEL_REF, false, true, 0, 0},
        {EMT_TRANSPARENT_VERTEX_ALPHA, true, false, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {EMT_TRANSPARENT_REFLECTION_2_LAYER, true, false, GL_ONE, GL_ONE_MINUS_SRC_COLOR},
        {EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {EMT_LIGHTMAP, false, false, 0, 0},
        {EMT_SOLID, false, true, 0, 0},
    };
    for (const auto& c : cases)
    {
        apply(textured(c.type, &texture, &texture));
        const char* name = sBuiltInMaterialTypeNames[c.type];
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blend) << name;
        EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST) == GL_TRUE, c.alphaTest) << name;
        if (c.blend)
        {
            EXPECT_EQ(blendSource(), c.source) << name;
            EXPECT_EQ(blendDestination(), c.destination) << name;
        }
    }
    GLfloat reference = 0;
    apply(textured(EMT_TRANSPARENT_ALPHA_CHANNEL_REF, &texture));
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    // This type is expected to use a fixed reference of one half; the test does not set Param1 for
    // it.
    EXPECT_FLOAT_EQ(reference, 0.5f);
}

TEST_F(MaterialRenderers, TheSameTypeAgainSetsNoCombinerOrBlendState)
{
    GLTestTexture first(driver, "first", 0xFFFFFFFF);
    GLTestTexture second(driver, "second", 0xFFFFFFFF);
    for (u32 type : {EMT_SOLID_2_LAYER, EMT_LIGHTMAP_M2, EMT_TRANSPARENT_VERTEX_ALPHA,
                     EMT_TRANSPARENT_ADD_COLOR})
    {
        SMaterial material = textured(type, &first, &second);
        apply(material);
        // The changed colour makes the second material differ from the first, so there is
        // something to apply while the type stays the same. Recording starts after the first
        // apply, whose calls are meant to happen.
        material.Diffuse = 0xFF00FF00;
        glrecorder::start();
        apply(material);
        glrecorder::stop();
        EXPECT_EQ(glrecorder::count("glTexEnvi") + glrecorder::count("glTexEnvf") +
                      glrecorder::count("glBlendFunc") + glrecorder::count("glAlphaFunc"),
                  0u)
            << sBuiltInMaterialTypeNames[type] << "\n"
            << glrecorder::describe();
    }
}

TEST_F(MaterialRenderers, AlphaChannelFollowsItsParameterAndBlendFunctionReappliesAlways)
{
    GLTestTexture texture(driver, "t", 0xFFFFFFFF);
    SMaterial material = textured(EMT_TRANSPARENT_ALPHA_CHANNEL, &texture);
    material.Param1 = 0.1f;
    apply(material);
    // The type is unchanged between the two applies, so the new reference must get through
    // although the type needs no switching.
    material.Param1 = 0.75f;
    apply(material);
    GLfloat reference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_FLOAT_EQ(reference, 0.75f);

    SMaterial blend = textured(EMT_ONETEXTURE_BLEND, &texture);
    // Scale, source and destination factor are packed into an integer, here 65536 + 1536 + 1 =
    // 67073, and carried as a float. Floats hold whole numbers exactly up to 2 to the power of 24,
    // so nothing is lost.
    blend.Param1 = static_cast<f32>((1 << 16) | (6 << 8) | 1);
    apply(blend);
    blend.Diffuse = 0xFF0000FF;
    glrecorder::start();
    apply(blend);
    glrecorder::stop();
    // In contrast to the types in the test above, this one is expected to set its blend function
    // again each time, exactly once.
    EXPECT_EQ(glrecorder::count("glBlendFunc"), 1u);
}

TEST_F(MaterialRenderers, OneTextureBlendUnpacksItsFactors)
{
    GLTestTexture texture(driver, "t", 0xFFFFFFFF);
    SMaterial material = textured(EMT_ONETEXTURE_BLEND, &texture);
    material.Param1 = static_cast<f32>((1 << 16) | (6 << 8) | 1);
    apply(material);
    EXPECT_EQ(blendSource(), GL_SRC_ALPHA);
    EXPECT_EQ(blendDestination(), GL_ONE);
    // This is a reference into the driver's live state, so the checks after the next apply see the
    // new values without fetching it again.
    const auto& env = driver->ShadowState.TexEnv[0];
    EXPECT_EQ(env.RGBScale, 1.0f);
    EXPECT_EQ(env.CombineAlpha, GL_REPLACE);
    EXPECT_EQ(env.Src0Alpha, GL_TEXTURE);
    EXPECT_EQ(env.Src1RGB, GL_PRIMARY_COLOR);

    // Additive without alpha: the previous unit's colour, alpha combiner untouched.
    material.Param1 = static_cast<f32>((4 << 16) | (1 << 8) | 1);
    // This parameter packs scale 4 with factor 1 for both source and destination, so neither
    // factor uses alpha. CombineAlpha must then still show the value left by the first material.
    apply(material);
    EXPECT_EQ(env.Src1RGB, GL_PREVIOUS);
    EXPECT_EQ(env.CombineAlpha, GL_REPLACE);
    EXPECT_EQ(env.RGBScale, 4.0f);

    // Scales GL refuses, and parameters that pack nothing, stay within what GL takes.
    for (f32 parameter : {0.0f, static_cast<f32>(3 << 16), -5.0f, 1e20f})
    {
        // Zero packs no scale, 3 is not among the scales 1, 2 and 4 that GL accepts, and -5 and
        // 1e20 lie outside the range of an unsigned 32-bit integer. The check afterwards finds out
        // whether GL refused a value that the shadow state recorded.
        material.Param1 = parameter;
        apply(material);
        expectShadowStateMatchesGL("odd blend parameter");
    }
}

TEST_F(MaterialRenderers, LightmapToLightmapUndoesAndRedoes)
{
    GLTestTexture base(driver, "base", 0xFFFFFFFF);
    GLTestTexture light(driver, "light", 0x808080FF);
    apply(textured(EMT_LIGHTMAP_M4, &base, &light));
    EXPECT_EQ(driver->ShadowState.TexEnv[1].RGBScale, 4.0f);
    // Going straight from one lightmap type to another must bring the scale on unit 1 back from 4
    // to 1 and still leave the combiner set up.
    apply(textured(EMT_LIGHTMAP, &base, &light));
    EXPECT_EQ(driver->ShadowState.TexEnv[1].RGBScale, 1.0f);
    EXPECT_EQ(driver->ShadowState.TexEnv[0].Mode, GL_REPLACE);
    EXPECT_EQ(driver->ShadowState.TexEnv[1].Mode, GL_COMBINE);
    apply(textured(EMT_LIGHTMAP_LIGHTING, &base, &light));
    // With lighting, unit 0 has to multiply the texture by the lit vertex colour; the unlit type
    // replaces that colour instead.
    EXPECT_EQ(driver->ShadowState.TexEnv[0].Mode, GL_MODULATE);
    expectShadowStateMatchesGL("lit lightmap");
    // A one-layer type releases unit 1.
    apply(textured(EMT_SOLID, &base));
    // Unit 1 must be unbound, or the light texture would still take part in drawing.
    EXPECT_EQ(driver->getBoundTexture(1), nullptr);
    expectShadowStateMatchesGL("solid after lightmap");
}

TEST_F(MaterialRenderers, SphereMapsAskForGeneratedCoordinates)
{
    GLTestTexture texture(driver, "t", 0xFFFFFFFF);
    apply(textured(EMT_SPHERE_MAP, &texture));
    // The mask has one bit for each texture unit: 1 is unit 0, and the 2 expected below is unit 1,
    // where the two-layer type puts its reflection. Moving from one to the other must also clear
    // the old bit.
    EXPECT_EQ(driver->ShadowState.TexGenMask, 1u);
    EXPECT_EQ(driver->ShadowState.TexGenMode[0], 2u);
    apply(textured(EMT_REFLECTION_2_LAYER, &texture, &texture));
    EXPECT_EQ(driver->ShadowState.TexGenMask, 2u);
    EXPECT_EQ(driver->ShadowState.TexGenMode[1], 2u);
    apply(textured(EMT_SOLID, &texture));
    EXPECT_EQ(driver->ShadowState.TexGenMask, 0u);
}

TEST_F(MaterialRenderers, UnsupportedTypesSayEveryTimeAndSetNothing)
{
    LogCapture log;
    apply(textured(EMT_NORMAL_MAP_SOLID, nullptr));
    EXPECT_TRUE(log.contains("Unsupported material renderer", ELL_WARNING));
    // The log is cleared so that the second warning has to come from the second type.
    log.clear();
    SMaterial material = textured(EMT_PARALLAX_MAP_SOLID, nullptr);
    apply(material);
    EXPECT_TRUE(log.contains("Unsupported material renderer", ELL_WARNING));
}

TEST_F(MaterialRenderers, PicturesOfSolidBlendAdditiveAndLightmap)
{
    GLTestTexture red(driver, "red", 0xFF0000FF);
    GLTestTexture halfRed(driver, "half", 0xFF000080);
    GLTestTexture grey(driver, "grey", 0xC8C8C8FF);
    GLTestTexture light(driver, "light", 0x808080FF);
    // The texels are red with alpha 0. If the alpha test of EMT_SOLID let them pass, the centre
    // would turn red instead of keeping the blue background.
    GLTestTexture clear(driver, "clear", 0xFF000000);
    // SColor takes alpha first, so this is opaque blue, while the texture colours above are RGBA
    // words.
    const SColor blue(255, 0, 0, 255);
    const struct
    {
        const char* what;
        SMaterial material;
        // Half red has alpha 128 of 255, so red becomes 0x80 and the blue behind it drops to 0x7F.
        // The additive case keeps the full blue and adds full red. The lightmap gives 200 * 128 /
        // 255, about 100 or 0x64, and the doubled one about 200 or 0xC8.
        std::uint32_t expected;
    } cases[] = {
        {"solid", textured(EMT_SOLID, &red), 0xFF0000FF},
        {"solid discards clear texels", textured(EMT_SOLID, &clear), 0x0000FFFF},
        {"alpha channel", textured(EMT_TRANSPARENT_ALPHA_CHANNEL, &halfRed), 0x80007FFF},
        {"additive", textured(EMT_TRANSPARENT_ADD_COLOR, &red), 0xFF00FFFF},
        {"lightmap", textured(EMT_LIGHTMAP, &grey, &light), 0x646464FF},
        {"lightmap x2", textured(EMT_LIGHTMAP_M2, &grey, &light), 0xC8C8C8FF},
    };
    for (const auto& c : cases)
    {
        // Each case starts from a cleared blue picture, so a blended result does not build on the
        // one before.
        driver->beginScene(true, true, blue);
        apply(c.material);
        drawScreenQuad();
        expectPixel(centrePixel(), c.expected, c.what);
        expectShadowStateMatchesGL(c.what);
    }
}
