// A singles match loaded by its steps on the headless context and drawn
// from the match camera: the court's surface where the camera looks, and
// the near player where he stands.
#include "BundleDevice.h"

#include "TestSupport.h"

#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "shell/BallLoadStep.h"
#include "shell/CharacterLoadSteps.h"
#include "shell/CourtLoadSteps.h"
#include "shell/SceneLoadSteps.h"

#include "platform/Screenshot.h"

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace irr;

namespace
{

// SetUp loads the whole match, draw() returns a frame's pixels and project() says on which pixel a
// court point falls. Both work on 320 by 480 pixels with row 0 at the bottom, so a projected point
// can be looked up in a frame without flipping it.
class MatchPicture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without a graphics context the test is skipped rather than failed, and its body does not
        // run.
        if (!Bundle.open(true))
            GTEST_SKIP() << "no EGL context";
        ASSERT_TRUE(initializeSceneManager(nullptr));
        ASSERT_TRUE(LoadShadow1(nullptr));
        ASSERT_TRUE(LoadCourt(nullptr));
        ASSERT_TRUE(LoadAnimationClips(nullptr));
        ASSERT_TRUE(LoadBall(nullptr));
        // The step takes a void pointer, but what travels in it is a plain number, not an address.
        ASSERT_TRUE(LoadCharacter(reinterpret_cast<void*>(std::uintptr_t{0})));
        ASSERT_TRUE(LoadCharacter(reinterpret_cast<void*>(std::uintptr_t{0x105})));
        ASSERT_TRUE(LoadCameras());
        CameraManager::getInstance().update(0.0f);
    }

    // One frame; the framebuffer's pixels, bottom row first. With
    // TENNIS_MATCH_PICTURES set the frames are kept there to look at.
    std::vector<u8> draw()
    {
        video::IVideoDriver* driver = Bundle.device->getVideoDriver();
        // A step of zero keeps the scene at the same moment, so two frames differ by what the test
        // changed and not by animation.
        Bundle.device->getSceneManager()->update(0.0f, false);
        // The screen is bound first because both the drawing and glReadPixels work on the
        // framebuffer that is bound.
        Bundle.phone->screen().bind();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        Bundle.device->getSceneManager()->drawAll();
        driver->endScene();
        // The saved picture is turned by 270 degrees; the pixels returned below are not. The
        // counter is raised before use, so names start at match1.png.
        if (const char* folder = std::getenv("TENNIS_MATCH_PICTURES"))
            platform::writeScreenshot(
                std::string(folder) + "/match" + std::to_string(++Shots) + ".png",
                Bundle.phone->screen(), platform::ScreenRotation::Rotation270);
        std::vector<u8> rgba(320 * 480 * 4);
        glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // The framebuffer pixel a court point projects to through the match camera.
    std::array<s32, 2> project(const core::vector3df& p) const
    {
        const scene::ICameraSceneNode* camera =
            CameraManager::getInstance().getCamera(CameraManager::CAM_MAIN).node;
        // Projection times view, so a point goes through the view first.
        core::matrix4 m = camera->getProjectionMatrix();
        m *= camera->getViewMatrix();
        f32 h[4];
        m.transformVect(h, p);
        // Dividing by h[3] gives -1 to 1 across the view, which is then scaled to pixels: 0
        // becomes 0.5 * 320 = 160, the middle column. This holds only for points in front of the
        // camera.
        return {static_cast<s32>(std::floor((h[0] / h[3] * 0.5f + 0.5f) * 320)),
                static_cast<s32>(std::floor((h[1] / h[3] * 0.5f + 0.5f) * 480))};
    }

    static std::array<int, 3> at(const std::vector<u8>& rgba, std::array<s32, 2> p)
    {
        // Four bytes per pixel, row by row: pixel (10, 2) starts at (2 * 320 + 10) * 4 = 2600. The
        // position is not checked here, so callers must pass one inside the frame.
        const std::size_t k = (static_cast<std::size_t>(p[1]) * 320 + p[0]) * 4;
        return {rgba[k], rgba[k + 1], rgba[k + 2]};
    }

    loadtest::BundleDevice Bundle;
    int Shots = 0;
};

TEST_F(MatchPicture, CourtAtTheCentreAndThePlayerWhereHeStands)
{
    const scene::ICameraSceneNode* camera =
        CameraManager::getInstance().getCamera(CameraManager::CAM_MAIN).node;
    ASSERT_NE(camera, nullptr);
    // The scene is drawn through the active camera while project() uses CAM_MAIN; unless they are
    // the same, the projected pixels would mean nothing.
    ASSERT_EQ(Bundle.device->getSceneManager()->getActiveCamera(), camera);
    const std::vector<u8> match = draw();

    // Grass on both sides of the centre service line of the near half.
    for (const core::vector3df& p :
         {core::vector3df(-1.0f, -3.5f, 0), core::vector3df(1.0f, -3.5f, 0)})
    {
        const std::array<s32, 2> pixel = project(p);
        ASSERT_TRUE(pixel[0] >= 0 && pixel[0] < 320 && pixel[1] >= 0 && pixel[1] < 480)
            << pixel[0] << ", " << pixel[1] << " eye " << camera->getAbsolutePosition().X << " "
            << camera->getAbsolutePosition().Y << " " << camera->getAbsolutePosition().Z;
        const std::array<int, 3> c = at(match, pixel);
        // Green must lead red and blue by more than 20. A white line at 250, 250, 250 fails this,
        // while a green such as 60, 120, 50 passes.
        EXPECT_GT(c[1], c[0] + 20) << c[0] << " " << c[1] << " " << c[2];
        EXPECT_GT(c[1], c[2] + 20) << c[0] << " " << c[1] << " " << c[2];
    }

    // The same frame without the players and the ball: what changes lies
    // around the near player's body.
    Environment::dynamic_scene_node->setVisible(false);
    const std::vector<u8> empty = draw();
    // Raised by 1 along z, the court points above having z 0, so the window is centred above the
    // position itself.
    const core::vector3df body =
        Environment::getPlayer(0)->getPosition() + core::vector3df(0, 0, 1.0f);
    const std::array<s32, 2> centre = project(body);
    int near = 0;
    int far = 0;
    for (s32 y = 0; y < 480; ++y)
        for (s32 x = 0; x < 320; ++x)
        {
            const std::array<int, 3> a = at(match, {x, y});
            const std::array<int, 3> b = at(empty, {x, y});
            // Sums the differences of the three channels: 10 in each makes 30 and is ignored as
            // too small, while 20, 10 and 10 make 40 and count.
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 40)
                continue;
            // Both limits are strict, so the window reaches 39 pixels to either side, 79 by 79 in
            // all.
            const bool close = std::abs(x - centre[0]) < 40 && std::abs(y - centre[1]) < 40;
            (close ? near : far) += 1;
        }
    EXPECT_GT(near, 60) << "the near player's pixels";
    EXPECT_GT(near, far / 4) << "most of what the players add is the near one";
}

} // namespace
