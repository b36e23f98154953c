/*
 * Gives each test an OpenGL ES driver on a headless context, compares the state the driver
 * remembers with what GL reports, and draws quads whose pixels can be read back. The checks query
 * GL directly, because asking the driver would compare the copy with itself. GL answers for the
 * selected texture unit, so they switch units and afterwards select the one the driver remembers.
 * Textures made here go through the driver and stay in its keeping, so tests don't drop them.
 */
#include "GLDriverTest.h"

#include "../../../../engine/src/video/CImage.h"
#include "IReadFile.h"

#include <GLES/glext.h>

#include <string>

using namespace irr;
using namespace irr::video;

void GLDriverTest::SetUp()
{
    // The context must exist before the driver is made. Without one the skip returns from here and
    // the test body doesn't run, but TearDown still does.
    gl = testsupport::HeadlessPhone::open();
    if (!gl)
        GTEST_SKIP() << "no headless OpenGL ES";
    // The cast isn't checked at run time. The 320 x 480 size is what the fixture's pixel helpers
    // count on: the centre at (160, 240) and the top row at 479.
    driver = static_cast<COpenGLESDriver*>(createOpenGLDriver({320, 480}, false, nullptr, nullptr));
}

void GLDriverTest::TearDown()
{
    // Null after a skipped set-up. The driver is dropped before the context is reset, so that its
    // clean-up still has a context for its GL calls.
    if (driver)
        driver->drop();
    driver = nullptr;
    gl.reset();
}

// Reads the unit that is active in GL, so the caller selects it first. `shadow` is the driver's
// remembered value, and the message gives the parameter in hex, such as 0x2200 for
// GL_TEXTURE_ENV_MODE.
static void expectEnv(GLenum name, GLint shadow, const std::string& where)
{
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    EXPECT_EQ(value, shadow) << where << " texture environment 0x" << std::hex << name;
}

void GLDriverTest::expectShadowStateMatchesGL(const char* when)
{
    const COpenGLESDriver::SShadowState& shadow = driver->ShadowState;
    GLint active = 0;
    // The two selected units are read before the loop below, which changes the active one.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(static_cast<GLenum>(active), shadow.ActiveTexture) << when;
    GLint clientActive = 0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientActive);
    EXPECT_EQ(static_cast<GLenum>(clientActive), shadow.ClientActiveTexture) << when;

    for (u32 unit = 0; unit < driver->MaxTextureUnits; ++unit)
    {
        const std::string where = std::string(when) + ", unit " + std::to_string(unit);
        // Called on GL and not through the driver, so the copy under test isn't altered by the
        // check.
        glActiveTexture(GL_TEXTURE0 + unit);
        const auto& env = shadow.TexEnv[unit];
        expectEnv(GL_TEXTURE_ENV_MODE, env.Mode, where);
        expectEnv(GL_COMBINE_RGB, env.CombineRGB, where);
        expectEnv(GL_COMBINE_ALPHA, env.CombineAlpha, where);
        expectEnv(GL_SRC0_RGB, env.Src0RGB, where);
        expectEnv(GL_SRC0_ALPHA, env.Src0Alpha, where);
        expectEnv(GL_OPERAND0_RGB, env.Operand0RGB, where);
        expectEnv(GL_OPERAND0_ALPHA, env.Operand0Alpha, where);
        expectEnv(GL_SRC1_RGB, env.Src1RGB, where);
        expectEnv(GL_SRC1_ALPHA, env.Src1Alpha, where);
        expectEnv(GL_OPERAND1_RGB, env.Operand1RGB, where);
        expectEnv(GL_OPERAND1_ALPHA, env.Operand1Alpha, where);
        expectEnv(GL_SRC2_RGB, env.Src2RGB, where);
        expectEnv(GL_SRC2_ALPHA, env.Src2Alpha, where);
        expectEnv(GL_OPERAND2_RGB, env.Operand2RGB, where);
        expectEnv(GL_OPERAND2_ALPHA, env.Operand2Alpha, where);
        // The scales are kept as floats, so they are read with the float query and not through
        // expectEnv.
        GLfloat scale = 0;
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scale);
        EXPECT_EQ(scale, env.RGBScale) << where;
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &scale);
        EXPECT_EQ(scale, env.AlphaScale) << where;

        const auto* bound = static_cast<const COpenGLESTexture*>(driver->getBoundTexture(unit));
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        // No texture in the driver must mean texturing is off on this unit. The binding's name
        // isn't compared then, as a leftover binding doesn't affect drawing while the unit is
        // disabled.
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, bound != nullptr) << where;
        if (!bound)
            continue;
        EXPECT_EQ(static_cast<GLuint>(name), bound->getOpenGLTextureName()) << where;
        // Filters and wrap modes belong to the bound texture object in GL, not to the unit, so
        // they are compared with that texture's own record.
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, bound->Sampler.MinFilter) << where;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, bound->Sampler.MagFilter) << where;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, bound->Sampler.WrapS) << where;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(value, bound->Sampler.WrapT) << where;
    }
    // Without this GL would stay on the last unit of the loop and the check itself would make the
    // copy wrong. It also means that an active-unit mismatch reported above is gone afterwards.
    glActiveTexture(shadow.ActiveTexture);
    expectDrawStateIsClean(when);
    EXPECT_FALSE(driver->testGLError()) << when;
}

void GLDriverTest::expectDrawStateIsClean(const char* when)
{
    // Between draws no client array is left pointing at memory that the
    // draw owned, and no buffer object stays bound.
    for (u32 unit = 0; unit < driver->MaxTextureUnits; ++unit)
    {
        // The texture coordinate array has a switch for each client unit, while the vertex, normal
        // and color arrays below have one each.
        glClientActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << when << ", client unit " << unit;
    }
    glClientActiveTexture(driver->ShadowState.ClientActiveTexture);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << when;
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY)) << when;
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY)) << when;
    // Starts at -1 so that a query that writes nothing fails the comparison instead of passing as
    // 0.
    GLint buffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    EXPECT_EQ(buffer, 0) << when;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
    EXPECT_EQ(buffer, 0) << when;
    // Lights are expected to fill the GL slots from 0: with two dynamic lights, slots 0 and 1 must
    // be on and the rest off.
    for (u32 light = 0; light < driver->MaxLights; ++light)
        EXPECT_EQ(glIsEnabled(GL_LIGHT0 + light) == GL_TRUE, light < driver->getDynamicLightCount())
            << when << ", light " << light;
}

void GLDriverTest::drawScreenQuad(u8 alpha)
{
    // Strip order: bottom left, bottom right, top left, top right. The corners fill the screen
    // when the matrices in force are identities.
    static const GLfloat positions[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    static const GLfloat texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Rebuilt on each call because alpha varies. GL reads the arrays at glDrawArrays, so they must
    // still exist there.
    const GLubyte colours[] = {255, 255, 255, alpha, 255, 255, 255, alpha,
                               255, 255, 255, alpha, 255, 255, 255, alpha};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    for (u32 unit = 0; unit < 2; ++unit)
    {
        // Switched through the driver, so that its remembered client unit stays true.
        driver->setClientActiveTexture(unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Counts down to 0 with an unsigned index: the test compares before it decrements, so the body
    // sees 1 and then 0. Client unit 0 is left selected.
    for (u32 unit = 2; unit-- > 0;)
    {
        driver->setClientActiveTexture(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

ITexture* GLDriverTest::makeImageTexture(const char* name, int width, int height,
                                         const std::function<SColor(int x, int y)>& color,
                                         ECOLOR_FORMAT format)
{
    CImage* image = new CImage(format, core::dimension2d<s32>(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(static_cast<u32>(x), static_cast<u32>(y), color(x, y));
    ITexture* texture = driver->addTexture(name, image);
    // Gives back the image's creation reference once the texture has been made; the returned
    // texture isn't dropped, as the driver's cache holds it.
    image->drop();
    return texture;
}

ITexture* GLDriverTest::loadTextureFile(const std::vector<std::uint8_t>& bytes, const char* name)
{
    // The last argument leaves the memory with `bytes`, so dropping the file doesn't free the
    // vector's data. The name is also the cache key, so different contents need different names.
    io::IReadFile* file =
        io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), name, false);
    ITexture* texture = driver->getTexture(file);
    file->drop();
    return texture;
}

// Texture rows are uploaded bottom first, so t = 1 is the image's top row.
void GLDriverTest::drawTextured(ITexture* texture, bool tiny)
{
    const f32 x = tiny ? 2.0f / 320.0f : 1.0f;
    const f32 y = tiny ? 2.0f / 480.0f : 1.0f;
    const S3DVertex vertices[4] = {
        S3DVertex(-x, -y, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 0),
        S3DVertex(x, -y, 0, 0, 0, 1, SColor(0xFFFFFFFF), 1, 0),
        S3DVertex(x, y, 0, 0, 0, 1, SColor(0xFFFFFFFF), 1, 1),
        S3DVertex(-x, y, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 1),
    };
    // The triangles share the diagonal from corner 0 to corner 2 and both run counter-clockwise,
    // so they face the same way.
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    SMaterial material;
    material.Lighting = false;
    // Irrlicht treats ECFN_NEVER as depth testing switched off, so the quad shows whatever the
    // depth buffer holds.
    material.ZBuffer = ECFN_NEVER;
    material.setTexture(0, texture);
    // With all three matrices at identity the vertex positions are clip coordinates. They remain
    // set afterwards, so a test that needs others sets them again.
    for (E_TRANSFORMATION_STATE state : {ETS_VIEW, ETS_WORLD, ETS_PROJECTION})
        driver->setTransform(state, core::IdentityMatrix);
    driver->setMaterial(material);
    driver->drawIndexedTriangleList(vertices, 4, indices, 2);
}
