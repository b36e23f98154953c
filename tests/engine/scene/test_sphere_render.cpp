/*
 * Draws one ball with the real OpenGL ES driver and reads pixels back, which covers the path from
 * the scene manager to the framebuffer. Where no context or framebuffer can be had, the test is
 * skipped.
 */
#include "../../../engine/src/scene/CSceneManager.h"
#include "../../../engine/src/video/COGLESDriver.h"
#include "HeadlessPhone.h"
#include "ICameraSceneNode.h"
#include "IMeshManipulator.h"
#include "IMeshSceneNode.h"
#include "ISceneManager.h"

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <memory>

using namespace irr;

namespace
{

// The ball drawn by the real driver into the headless screen framebuffer.
class SphereRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Phone = testsupport::HeadlessPhone::open();
        if (!Phone)
            GTEST_SKIP() << "no headless OpenGL ES";
        if (!Phone->complete())
            GTEST_SKIP() << "no screen framebuffer";
        Driver = video::createOpenGLDriver(
            {testsupport::HeadlessPhone::Width, testsupport::HeadlessPhone::Height}, false, nullptr,
            nullptr);
        ASSERT_NE(Driver, nullptr);
        Manager = scene::createSceneManager(Driver, nullptr, nullptr, nullptr);
    }

    // Runs after a skip too, hence the null checks. The manager goes first because it uses the
    // driver, and the driver goes before the phone that it draws on.
    void TearDown() override
    {
        if (Manager)
            Manager->drop();
        if (Driver)
            Driver->drop();
        Phone.reset();
    }

    // Red, green, blue and alpha of one pixel, rows counted from the bottom.
    static u32 pixel(s32 x, s32 y) { return testsupport::HeadlessPhone::pixel(x, y); }

    std::unique_ptr<testsupport::HeadlessPhone> Phone;
    video::IVideoDriver* Driver = nullptr;
    scene::ISceneManager* Manager = nullptr;
};

TEST_F(SphereRenderTest, BallColourFillsTheCentrePixel)
{
    scene::ICameraSceneNode* camera = Manager->addCameraSceneNode(
        nullptr, core::vector3df(0, 0, -2.0f), core::vector3df(0, 0, 0));
    // 320 to 480 is the shape of the screen, whose centre is pixel (160, 240).
    camera->setAspectRatio(320.0f / 480.0f);
    auto* ball = static_cast<scene::IMeshSceneNode*>(Manager->addSphereSceneNode(0.08f, 8));
    ASSERT_NE(ball, nullptr);
    Manager->getMeshManipulator()->setVertexColors(ball->getMesh(), 0xFFE8FF27);
    // With lighting off the vertex colour reaches the screen unchanged: 0xFFE8FF27 has alpha
    // first, while pixel puts it last, giving 0xE8FF27FF.
    ball->setMaterialFlag(video::EMF_LIGHTING, false);

    Driver->beginScene(true, true, video::SColor(255, 0, 0, 255));
    Manager->drawAll();
    Driver->endScene();

    EXPECT_EQ(pixel(160, 240), 0xE8FF27FFu) << std::hex << pixel(160, 240);
    EXPECT_EQ(pixel(5, 5), 0x0000FFFFu) << "the clear colour around the ball";
}

} // namespace
