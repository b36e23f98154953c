// The OpenGL ES driver's state cache: what reaches GL when materials,
// textures and transforms change, and that its copies stay true to GL.
#include "FakeTexture.h"
#include "GLDriverTest.h"
#include "GLRecorder.h"
#include "IMaterialRenderer.h"
#include "LogCapture.h"

#include <GLES/glext.h>

#include <cstring>

using namespace irr;
using namespace irr::video;

// Gives the tests below their own suite name. The fixture object is new for each test, so cached
// state does not carry over between them.
class GLDriver : public GLDriverTest
{
};

TEST_F(GLDriver, StartsInThreeDimensionsWithTheVersionAsName)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(core::stringw(version), core::stringw(driver->getName()));
    EXPECT_EQ(driver->getDriverType(), EDT_OGLES1);
    EXPECT_EQ(driver->getMaterialRendererCount(), 26u);
    EXPECT_EQ(driver->getMaximalPrimitiveCount(), 65535u);
    EXPECT_EQ(driver->getColorFormat(), ECF_R8G8B8);
    EXPECT_EQ(driver->getVendorInfo(),
              core::stringc(reinterpret_cast<const char*>(glGetString(GL_VENDOR))));
    EXPECT_TRUE(driver->getMaterialRenderer(EMT_TRANSPARENT_ALPHA_CHANNEL)->isTransparent());
    // The REF variant discards pixels by an alpha test instead of blending them, so it counts as
    // solid and, as DepthWritesFollowTransparency shows, keeps writing depth.
    EXPECT_FALSE(driver->getMaterialRenderer(EMT_TRANSPARENT_ALPHA_CHANNEL_REF)->isTransparent());
    EXPECT_EQ(driver->getMaterialRenderer(EMT_PARALLAX_MAP_SOLID)->getRenderCapability(), 1);
    expectShadowStateMatchesGL("after construction");
}

// setMaterial takes the material and setRenderStates3DMode brings GL in line with it. The second
// round must not make a single GL call, which proves that the comparison with the last material
// works.
TEST_F(GLDriver, EqualMaterialsAreAppliedOnceAndTexturesBoundOnce)
{
    GLTestTexture texture(driver, "t", 0xFF0000FF);
    SMaterial material;
    material.setTexture(0, &texture);
    // Called before recording starts so that its clear is not among the counted calls.
    driver->beginScene(false, false);
    glrecorder::start();
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    const std::size_t firstCalls = glrecorder::calls().size();
    EXPECT_EQ(glrecorder::count("glBindTexture"), 1u) << glrecorder::describe();

    // A copy at another address, so the driver can only recognise it by comparing values.
    SMaterial same = material;
    glrecorder::start();
    driver->setMaterial(same);
    driver->setRenderStates3DMode();
    glrecorder::stop();
    EXPECT_GT(firstCalls, 0u);
    EXPECT_TRUE(glrecorder::calls().empty()) << glrecorder::describe();
    driver->endScene();
    EXPECT_EQ(driver->getTextureBindingCount(), 1u);
    expectShadowStateMatchesGL("after equal materials");
}

TEST_F(GLDriver, SettingTheSameTextureTwiceBindsOnce)
{
    GLTestTexture texture(driver, "t", 0xFFFFFFFF);
    driver->beginScene(false, false);
    glrecorder::start();
    EXPECT_TRUE(driver->setTexture(1, &texture));
    EXPECT_TRUE(driver->setTexture(1, &texture));
    glrecorder::stop();
    EXPECT_EQ(glrecorder::count("glBindTexture"), 1u);
    EXPECT_EQ(glrecorder::count("glEnable", GL_TEXTURE_2D), 1u);
    // Units count from 0, so MaxTextureUnits itself is the first index out of range.
    EXPECT_FALSE(driver->setTexture(driver->MaxTextureUnits, &texture));
    driver->endScene();
    EXPECT_EQ(driver->getTextureBindingCount(), 1u);
    expectShadowStateMatchesGL("after binding twice");
}

// A texture that this driver did not make has no GL name to bind. It has to be refused, both
// directly and through a material, and the unit must end up empty in the cache as well as in GL.
TEST_F(GLDriver, ForeignAndDestroyedTexturesLeaveTheUnitUnbound)
{
    FakeTexture foreign("foreign", {1, 1});
    LogCapture log;
    EXPECT_FALSE(driver->setTexture(0, &foreign));
    EXPECT_TRUE(
        log.contains("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR));
    EXPECT_EQ(driver->getBoundTexture(0), nullptr);

    SMaterial material;
    material.setTexture(0, &foreign);
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    expectShadowStateMatchesGL("with a foreign texture");

    {
        // Deleting a bound texture makes GL bind 0 in its place. The cache must forget the pointer
        // too; otherwise a new texture allocated at the same address would pass for already bound.
        GLTestTexture texture(driver, "gone", 0xFFFFFFFF);
        driver->setTexture(0, &texture);
    }
    EXPECT_EQ(driver->getBoundTexture(0), nullptr);
    expectShadowStateMatchesGL("after the bound texture was destroyed");
}

// Blended surfaces normally leave the depth buffer alone so that they do not hide what is drawn
// behind them later. The fifth case lifts that rule with the driver's flag; the last needs no flag
// because its type does not count as transparent.
TEST_F(GLDriver, DepthWritesFollowTransparency)
{
    const struct
    {
        u32 type;
        bool allowOnTransparent;
        GLboolean expected;
    } cases[] = {
        {EMT_SOLID, false, GL_TRUE},
        {EMT_TRANSPARENT_ALPHA_CHANNEL, false, GL_FALSE},
        {EMT_TRANSPARENT_ADD_COLOR, false, GL_FALSE},
        {EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, false, GL_FALSE},
        {EMT_TRANSPARENT_ALPHA_CHANNEL, true, GL_TRUE},
        {EMT_TRANSPARENT_ALPHA_CHANNEL_REF, false, GL_TRUE},
    };
    for (const auto& c : cases)
    {
        // The flag stays set on the driver, so each case sets it again before its material is
        // applied.
        driver->setAllowZWriteOnTransparent(c.allowOnTransparent);
        SMaterial material;
        material.Type = c.type;
        driver->setMaterial(material);
        driver->setRenderStates3DMode();
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_EQ(mask, c.expected) << c.type;
    }
}

TEST_F(GLDriver, DepthTestModes)
{
    SMaterial material;
    material.ZBuffer = ECFN_EQUAL;
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    GLint function = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &function);
    EXPECT_EQ(function, GL_EQUAL);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    // With the value 3 the depth function must still read GL_EQUAL, as in the step before.
    material.ZBuffer = 3;
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    glGetIntegerv(GL_DEPTH_FUNC, &function);
    EXPECT_EQ(function, GL_EQUAL);

    // ECFN_NEVER switches the depth test off. It does not become GL_NEVER, which would reject all
    // fragments.
    material.ZBuffer = ECFN_NEVER;
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

// Highlights depend on shininess, so with a shininess of 0 the driver saves the specular calls and
// sends only the other three colours.
TEST_F(GLDriver, SpecularOnlyWithShininess)
{
    SMaterial material;
    // Differs from the default material, so the driver cannot take this one as already applied.
    material.Diffuse = 0xFF112233;
    glrecorder::start();
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    glrecorder::stop();
    EXPECT_EQ(glrecorder::count("glMaterialfv", GL_AMBIENT), 1u);
    EXPECT_EQ(glrecorder::count("glMaterialfv", GL_DIFFUSE), 1u);
    EXPECT_EQ(glrecorder::count("glMaterialfv", GL_EMISSION), 1u);
    EXPECT_EQ(glrecorder::count("glMaterialfv", GL_SPECULAR), 0u);
    EXPECT_EQ(glrecorder::count("glMaterialf", GL_SHININESS), 0u);

    material.Shininess = 20.0f;
    glrecorder::start();
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    glrecorder::stop();
    EXPECT_EQ(glrecorder::count("glMaterialfv", GL_SPECULAR), 1u);
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 20.0f);
}

// GL keeps wrap and filter modes in the texture object, not in the unit. The driver's copy
// therefore lives in the texture's Sampler, and a call is made only where that copy differs.
TEST_F(GLDriver, WrapAndFilterReachTheTextureOnlyWhenTheyChange)
{
    GLTestTexture texture(driver, "t", 0xFFFFFFFF);
    SMaterial material;
    material.setTexture(0, &texture);
    material.Layers[0].TextureWrap = ETC_MIRROR;
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    EXPECT_EQ(texture.Sampler.WrapS, GL_MIRRORED_REPEAT_OES);
    EXPECT_EQ(texture.Sampler.MagFilter, GL_LINEAR);
    expectShadowStateMatchesGL("mirrored");

    material.Layers[0].TextureWrap = ETC_CLAMP_TO_BORDER;
    material.Layers[0].BilinearFilter = false;
    glrecorder::start();
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    glrecorder::stop();
    // Two wrap directions and two filters, each changed once. Clamping to the border arrives as
    // GL_CLAMP_TO_EDGE, since ES 1.1 has no border mode.
    EXPECT_EQ(glrecorder::count("glTexParameteri"), 4u) << glrecorder::describe();
    EXPECT_EQ(texture.Sampler.WrapT, GL_CLAMP_TO_EDGE);
    expectShadowStateMatchesGL("clamped");

    // Changing something unrelated makes the material unequal, so the states are worked through
    // again and only the sampler's own comparison can hold the calls back.
    material.Lighting = false;
    glrecorder::start();
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    glrecorder::stop();
    EXPECT_EQ(glrecorder::count("glTexParameteri"), 0u);
}

TEST_F(GLDriver, ClearsWhatIsAskedAndNothingElse)
{
    glrecorder::start();
    driver->beginScene(false, false);
    glrecorder::stop();
    ASSERT_EQ(glrecorder::count("glClear"), 1u);
    // glClear is still called, but with an empty mask. Reading the last call works only while the
    // clear is the final call beginScene makes.
    EXPECT_EQ(glrecorder::calls().back().args[0], 0.0);

    // Depth writes are switched off directly in GL. Clearing depth needs them on, so clearZBuffer
    // has to put the mask back afterwards.
    glDepthMask(GL_FALSE);
    driver->clearZBuffer();
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);

    driver->beginScene(true, true, SColor(255, 0, 0, 255));
    EXPECT_EQ(gl->pixel(10, 10), 0x0000FFFFu);
    EXPECT_FALSE(driver->testGLError());
}

// No render states are set here: setMaterial alone has to load the texture matrices.
TEST_F(GLDriver, TextureMatricesGoToTheirOwnUnits)
{
    SMaterial material;
    material.Layers[1].getTextureMatrix().setTextureTranslate(0.25f, 0.5f);
    driver->setMaterial(material);
    GLfloat m[16];
    // GL_TEXTURE_MATRIX returns the matrix of the active unit, so the unit is chosen before each
    // read. Elements 12 and 13 hold the translation.
    driver->setActiveTexture(1);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[12], 0.25f);
    EXPECT_EQ(m[13], 0.5f);
    driver->setActiveTexture(0);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[13], 0.0f);
    expectShadowStateMatchesGL("after texture matrices");

    // Unit 1 is reset once its layer has no matrix any more.
    driver->setMaterial(SMaterial());
    driver->setActiveTexture(1);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[12], 0.0f);
}

// Loading the matrix of unit 1 means making that unit active for a moment. Code that follows
// counts on unit 0, so the driver must switch back, also when an equal material takes the short
// path.
TEST_F(GLDriver, TextureMatricesLeaveUnitZeroActive)
{
    GLTestTexture base(driver, "base", 0xFFFFFFFF);
    GLTestTexture detail(driver, "detail", 0xFFFFFFFF);
    SMaterial material;
    material.Type = EMT_SOLID_2_LAYER;
    material.setTexture(0, &base);
    material.setTexture(1, &detail);
    material.Layers[1].getTextureMatrix().setTextureTranslate(0.25f, 0.5f);
    driver->setMaterial(material);
    driver->setRenderStates3DMode();
    const SMaterial same = material;
    driver->setMaterial(same);
    driver->setRenderStates3DMode();

    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    expectShadowStateMatchesGL("after an equal two-layer material");
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[12], 0.0f) << "unit 0 keeps the identity";
    // Goes round the driver to look at unit 1, then restores unit 0 so that the driver's record of
    // the active unit stays true.
    glActiveTexture(GL_TEXTURE1);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(m[12], 0.25f);
    EXPECT_EQ(m[13], 0.5f);

    // A texture environment set now lands on unit 0, as its caller expects.
    driver->setTexEnv(GL_TEXTURE_ENV_MODE, GL_REPLACE);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_REPLACE);
    expectShadowStateMatchesGL("after a texture environment on unit 0");

    core::matrix4 scroll;
    scroll.setTextureTranslate(0.5f, 0.0f);
    // A single transform set from outside a material must restore unit 0 in the same way.
    driver->setTransform(ETS_TEXTURE_1, scroll);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    expectShadowStateMatchesGL("after a unit-1 texture transform");
}

TEST_F(GLDriver, TextureStatesOfMissingUnitsChangeNothing)
{
    // Leaves only units 0 and 1, so the transform set below belongs to a unit that does not exist.
    driver->MaxTextureUnits = 2;
    const core::matrix4 before = driver->getTransform(ETS_TEXTURE_3);
    core::matrix4 scroll;
    scroll.setTextureTranslate(0.5f, 0.5f);
    LogCapture log;
    glrecorder::start();
    driver->setTransform(ETS_TEXTURE_3, scroll);
    glrecorder::stop();
    EXPECT_TRUE(glrecorder::calls().empty()) << glrecorder::describe();
    EXPECT_EQ(driver->ShadowState.ActiveTexture, static_cast<GLenum>(GL_TEXTURE0));
    // The stored matrix must not change either, or getTransform would report a transform GL never
    // received.
    EXPECT_EQ(driver->getTransform(ETS_TEXTURE_3), before);
    EXPECT_TRUE(log.contains(
        "Texture transform ignored for a texture unit the driver does not have", ELL_INFORMATION));
    expectShadowStateMatchesGL("after a transform of a missing unit");
}

// GL stores a rendered image with its bottom row first. The matrix scales v by -1 and adds 1, so v
// = 0.25 samples at 0.75 and v = 0 at 1.
TEST_F(GLDriver, RenderTargetsAreSampledUpsideDown)
{
    GLTestTexture target(driver, "rt", 0xFFFFFFFF, 2, 2, true);
    SMaterial material;
    material.setTexture(0, &target);
    driver->setMaterial(material);
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[5], -1.0f);
    EXPECT_EQ(m[13], 1.0f);
}

TEST_F(GLDriver, ProjectionIsLoadedWithItsTranslationXNegated)
{
    core::matrix4 projection;
    projection[12] = 0.5f;
    driver->setTransform(ETS_PROJECTION, projection);
    // Only the matrix sent to GL has the sign changed; callers read back exactly what they set.
    EXPECT_EQ(driver->getTransform(ETS_PROJECTION)[12], 0.5f);
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_EQ(m[12], -0.5f);

    core::matrix4 view;
    view.setTranslation(core::vector3df(1, 0, 0));
    core::matrix4 world;
    world.setTranslation(core::vector3df(0, 2, 0));
    driver->setTransform(ETS_VIEW, view);
    driver->setTransform(ETS_WORLD, world);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The model-view matrix combines view and world, so it carries 1 in x from the view and 2 in y
    // from the world.
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
}

// GL accepts only 1, 2 and 4 as texture environment scales. Refusing other values before they are
// stored keeps the copy equal to GL: after 0.5 is turned down, both still hold 2.
TEST_F(GLDriver, TexEnvScalesGlRefusesAreRefusedHere)
{
    driver->setActiveTexture(1);
    EXPECT_TRUE(driver->setTexEnvScale(GL_ALPHA_SCALE, 2.0f));
    EXPECT_FALSE(driver->setTexEnvScale(GL_ALPHA_SCALE, 0.5f));
    EXPECT_FALSE(driver->setTexEnvScale(GL_RGB_SCALE, 3.0f));
    EXPECT_EQ(driver->ShadowState.TexEnv[1].AlphaScale, 2.0f);
    expectShadowStateMatchesGL("after scales");
    EXPECT_TRUE(driver->setTexEnvScale(GL_ALPHA_SCALE, 1.0f));
}

// Constants set by name belong to a material renderer's services, so the driver refuses the call
// and logs where to turn instead.
TEST_F(GLDriver, NamedShaderConstantsAreRefused)
{
    LogCapture log;
    const f32 value = 1.0f;
    EXPECT_FALSE(driver->setVertexShaderConstant("x", &value, 1));
    EXPECT_TRUE(log.contains("Error: Please call services->setPixelShaderConstant(), not "
                             "VideoDriver->setPixelShaderConstant()."));
    EXPECT_EQ(driver->getVideoDriver(), driver);
}
