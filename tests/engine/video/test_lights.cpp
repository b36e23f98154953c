// Lights, fog, viewport, scissor, clip planes, screenshots and stencil
// shadows of the OpenGL ES driver.
#include "GLDriverTest.h"
#include "GLRecorder.h"
#include "IImage.h"
#include "SLight.h"

using namespace irr;
using namespace irr::video;

namespace
{

class GLLights : public GLDriverTest
{
protected:
    // A triangle over the screen's centre facing +z, lit, white.
    void drawLitTriangle()
    {
        // Each vertex holds a position, a normal of (0, 0, 1), a white colour and texture
        // coordinates.
        const S3DVertex vertices[3] = {S3DVertex(-1, -1, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 0),
                                       S3DVertex(1, -1, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 0),
                                       S3DVertex(0, 1, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 0)};
        const u16 indices[3] = {0, 1, 2};
        // With all three matrices set to identity, the positions are already clip coordinates, so
        // the triangle spans the whole view and covers the pixel that centrePixel reads.
        for (E_TRANSFORMATION_STATE state : {ETS_VIEW, ETS_WORLD, ETS_PROJECTION})
            driver->setTransform(state, core::IdentityMatrix);
        SMaterial material;
        // ECFN_NEVER switches the depth test off here and does not reject every pixel; the light
        // test depends on the triangle showing up. Culling is off too, so the winding order of the
        // corners does not matter.
        material.ZBuffer = ECFN_NEVER;
        material.BackfaceCulling = false;
        driver->setMaterial(material);
        driver->drawIndexedTriangleList(vertices, 3, indices, 1);
    }
};

TEST_F(GLLights, ADirectionalLightLightsTheTriangle)
{
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    drawLitTriangle();
    // The first frame is drawn before any light is added and gives the reference value. The same
    // triangle must be black in it and red once the light exists, which ties the colour to the
    // light alone.
    const std::uint32_t dark = centrePixel();
    SLight light;
    light.LightType = ELT_DIRECTIONAL;
    light.Direction = core::vector3df(0, 0, 1);
    light.DiffuseColor = SColorf(1.0f, 0.0f, 0.0f, 1.0f);
    driver->addDynamicLight(light);
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    drawLitTriangle();
    // The shift drops the lowest byte of the pixel and leaves three colour channels, so pure red
    // compares as 0xFF0000.
    EXPECT_EQ(dark >> 8, 0u);
    EXPECT_EQ(centrePixel() >> 8, 0xFF0000u);
    expectShadowStateMatchesGL("with a light");
}

TEST_F(GLLights, LightsBeyondTheGLMaximumAreIgnored)
{
    SLight light;
    // The loop runs to MaxLights inclusive, one light more than fits: with a maximum of 8 it would
    // add 9. The count must stop at the maximum.
    for (u32 i = 0; i <= driver->MaxLights; ++i)
        driver->addDynamicLight(light);
    EXPECT_EQ(driver->getDynamicLightCount(), driver->MaxLights);
    expectDrawStateIsClean("with every light");
    // Recording starts only after the lights are added, so the counted glDisable calls come from
    // the deletion. GL numbers its lights consecutively from GL_LIGHT0, and each one must be
    // disabled exactly once.
    glrecorder::start();
    driver->deleteAllDynamicLights();
    glrecorder::stop();
    for (u32 i = 0; i < driver->MaxLights; ++i)
        EXPECT_EQ(glrecorder::count("glDisable", GL_LIGHT0 + i), 1u) << i;
    EXPECT_EQ(driver->getDynamicLightCount(), 0u);
    expectDrawStateIsClean("after deleting the lights");
}

TEST_F(GLLights, FogReachesGL)
{
    driver->setFog(SColor(255, 255, 0, 0), true, 10.0f, 20.0f, 0.5f, true, false);
    GLfloat value = 0;
    glGetFloatv(GL_FOG_START, &value);
    EXPECT_EQ(value, 10.0f);
    glGetFloatv(GL_FOG_END, &value);
    EXPECT_EQ(value, 20.0f);
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_LINEAR);
    // Start, end and density are passed in both calls, but the sixth argument picks the mode: true
    // gives GL_LINEAR, false gives GL_EXP. The density is therefore checked after the second call,
    // where the mode uses it.
    driver->setFog(SColor(255, 255, 0, 0), false, 10.0f, 20.0f, 0.5f, false, false);
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_EXP);
    glGetFloatv(GL_FOG_DENSITY, &value);
    EXPECT_EQ(value, 0.5f);
}

TEST_F(GLLights, ViewportIsClippedToTheTarget)
{
    // The target is 320 by 480. GL counts y from the bottom, so an area ending at row 220 starts
    // at 480 - 220 = 260. The last area lies right of the target: both x values are clamped to
    // 320, the width becomes zero and no GL call is made, although the clipped rectangle is still
    // stored. Its glRect is not read.
    const struct
    {
        core::rect<s32> area;
        bool issued;
        core::rect<s32> stored;
        GLint glRect[4];
    } cases[] = {
        {{10, 20, 110, 220}, true, {10, 20, 110, 220}, {10, 260, 100, 200}},
        {{-10, -10, 400, 500}, true, {0, 0, 320, 480}, {0, 0, 320, 480}},
        {{400, 10, 500, 20}, false, {320, 10, 320, 20}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        glrecorder::start();
        driver->setViewPort(c.area);
        glrecorder::stop();
        EXPECT_EQ(driver->getViewPort(), c.stored);
        // This has to be an ASSERT, because the call record is read with back() below and must not
        // be empty.
        ASSERT_EQ(glrecorder::count("glViewport"), c.issued ? 1u : 0u);
        if (!c.issued)
            continue;
        const glrecorder::Call& call = glrecorder::calls().back();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(call.args[i], c.glRect[i]) << i;
    }
}

TEST_F(GLLights, ScissorFollowsTheThreeDimensionalOrientation)
{
    const core::rect<s32> area(10, 20, 40, 60); // x 10, y 20, w 30, h 40
    // The boxes follow from the 320 by 480 screen. Unrotated, y is 480 - 60 = 420. At minus 90
    // degrees x and y swap, as do width and height. At 180 degrees x is 320 - 40 = 280 and y stays
    // 20. At plus 90 degrees the corner is 320 - 60 = 260 and 480 - 40 = 440, with the sides
    // swapped.
    const struct
    {
        E_ORTHO_ORIENTATION orientation;
        GLint box[4];
    } cases[] = {
        {EOO_NONE, {10, 420, 30, 40}},
        {EOO_MINUS_90, {20, 10, 40, 30}},
        {EOO_180, {280, 20, 30, 40}},
        {EOO_PLUS_90, {260, 440, 40, 30}},
    };
    for (const auto& c : cases)
    {
        driver->setOrientation3D(c.orientation);
        driver->setScissor(area);
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(box[i], c.box[i]) << "orientation " << c.orientation << ", " << i;
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    }
    driver->resetScissor();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GLLights, ClipPlanesAreUploadedAndCounted)
{
    const core::plane3df plane(0.0f, 0.0f, 1.0f, -2.0f);
    EXPECT_TRUE(driver->setClipPlane(0, plane, true));
    GLfloat equation[4];
    glGetClipPlanef(GL_CLIP_PLANE0, equation);
    EXPECT_EQ(equation[2], 1.0f);
    EXPECT_EQ(equation[3], -2.0f);
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
    driver->enableClipPlane(0, false);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
    // Valid indices end at MaxUserClipPlanes - 1. Setting the plane one past that must return
    // false, and enabling it must leave no GL error behind.
    EXPECT_FALSE(driver->setClipPlane(driver->MaxUserClipPlanes, plane, true));
    driver->enableClipPlane(driver->MaxUserClipPlanes, true);
    EXPECT_FALSE(driver->testGLError());
}

TEST_F(GLLights, ScreenshotIsTopRowFirst)
{
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    // Only the top ten rows are red. GL reads pixels from the bottom row up, so a screenshot that
    // kept that order would be black at row 5 and red at row 475.
    driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<s32>(0, 0, 320, 10));
    IImage* shot = driver->createScreenShot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getDimension(), core::dimension2d<s32>(320, 480));
    EXPECT_EQ(shot->getPixel(5, 5).color, 0xFFFF0000u);
    EXPECT_EQ(shot->getPixel(5, 475).color, 0xFF000000u);
    shot->drop();
}

TEST_F(GLLights, StencilShadowPassesPutEveryStateBack)
{
    // The fixture's driver is released and its member set to a new one, so helpers such as
    // drawLitTriangle work on the replacement from here on.
    driver->drop();
    driver = static_cast<COpenGLESDriver*>(createOpenGLDriver({320, 480}, true, nullptr, nullptr));
    drawLitTriangle();
    // Fog and the stencil mask are moved away from GL's defaults, so shadow code that merely reset
    // them to defaults would fail the comparison.
    glEnable(GL_FOG);
    glStencilMask(0x0F);
    glBlendFunc(GL_ONE, GL_ZERO);
    const auto snapshot = []
    {
        std::vector<GLint> state;
        for (GLenum capability :
             {GL_LIGHTING, GL_FOG, GL_STENCIL_TEST, GL_CULL_FACE, GL_BLEND, GL_POLYGON_OFFSET_FILL})
            state.push_back(glIsEnabled(capability));
        for (GLenum name : {GL_DEPTH_FUNC, GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK,
                            GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL,
                            GL_STENCIL_PASS_DEPTH_PASS, GL_CULL_FACE_MODE, GL_SHADE_MODEL,
                            GL_BLEND_SRC, GL_BLEND_DST, GL_DEPTH_WRITEMASK, GL_COLOR_WRITEMASK})
        {
            // Most of these queries write one value, but GL_COLOR_WRITEMASK writes four. Zeroing
            // the array first gives the unwritten places a fixed value, so two snapshots can be
            // compared whole.
            GLint value[4] = {0, 0, 0, 0};
            glGetIntegerv(name, value);
            state.insert(state.end(), value, value + 4);
        }
        return state;
    };
    const std::vector<GLint> before = snapshot();
    // The same triangle twice with opposite winding, so the volume has both a front and a back
    // face.
    const core::vector3df volume[6] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0},
                                       {-1, -1, 0}, {0, 1, 0},  {1, -1, 0}};
    glrecorder::start();
    driver->drawStencilShadowVolume(volume, 6, true);
    driver->drawStencilShadowVolume(volume, 6, false);
    driver->drawStencilShadow(true);
    glrecorder::stop();
    EXPECT_EQ(glrecorder::count("glDrawArrays"), 5u);
    EXPECT_EQ(snapshot(), before);
    expectShadowStateMatchesGL("after stencil shadows");
}

} // namespace
