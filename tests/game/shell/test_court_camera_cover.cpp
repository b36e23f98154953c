// Every camera the match points between points (the intro pan, the replay,
// the featured and match-point close views, the bench and the winner's
// celebration) sees the court's world and nothing past it: drawn on the
// headless context over a clear colour the venue never uses, no pixel of
// that colour is left, on every court, before and after a change of ends.
#include "BundleDevice.h"

#include "base/ShellGlobals.h"
#include "match/Ball.h"
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "rules/CutSceneCommands.h"
#include "rules/EmotionCommands.h"
#include "rules/Replay.h"
#include "shell/BallLoadStep.h"
#include "shell/CharacterLoadSteps.h"
#include "shell/CourtLoadSteps.h"
#include "shell/SceneLoadSteps.h"

#include "platform/Screenshot.h"

#include "ISceneManager.h"
#include "ISceneNode.h"
#include "IVideoDriver.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace irr;
using core::vector3df;

namespace
{

// Pure magenta: no sky, stand, wall or court of any venue is drawn in it.
const video::SColor kVoid(255, 255, 0, 255);
// The widest view the replay slot can keep from the bench view before it.
constexpr f32 kWidestReplayFov = 45.0f * core::DEGTORAD;

// One picture to take: the camera slot, where it stands, what it looks at and its field of view in
// radians. The lists below fill it by position in braces, so the order of the members matters, and
// an entry that gives no player leaves followed null.
struct View
{
    std::string name;
    CameraManager::CAM_TYPE slot;
    vector3df eye, target;
    f32 fov;
    // The player the look-at camera aims above.
    Player* followed = nullptr;
};

// Runs once per court number with a scene of its own. The helpers fall into two kinds: courtViews
// and playerViews only work out where cameras stand, while voidPixels and mainVoidPixels put a
// camera there and leave the drawing and counting to countVoid.
class CourtCameras : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // A skip leaves SetUp at once, before anything is saved or loaded. TearDown still runs
        // after it, and then puts back the default value of SavedRotation.
        if (!Bundle.open(true))
            GTEST_SKIP() << "no EGL context";
        SavedRotation = SCREEN_ROT;
        SCREEN_ROT = 90.0f;
        Environment::Court = GetParam();
        // This step comes first because it builds the scene groups and drops whatever tree was
        // there; called later, it would throw away the nodes that the other steps have loaded.
        ASSERT_TRUE(initializeSceneManager(nullptr));
        ASSERT_TRUE(LoadShadow1(nullptr));
        // Load steps take a void pointer, and the court number travels as the pointer's own value,
        // not as the address of an int.
        ASSERT_TRUE(LoadCourt(reinterpret_cast<void*>(static_cast<std::intptr_t>(GetParam()))));
        ASSERT_TRUE(LoadAnimationClips(nullptr));
        ASSERT_TRUE(LoadBall(nullptr));
        // Both players are needed: playerViews and placePlayers reach for slots 0 and 1 without a
        // null check.
        ASSERT_TRUE(LoadCharacter(reinterpret_cast<void*>(std::uintptr_t{0})));
        ASSERT_TRUE(LoadCharacter(reinterpret_cast<void*>(std::uintptr_t{0x105})));
        ASSERT_TRUE(LoadCameras());
    }
    void TearDown() override
    {
        // The turn of the court and the screen rotation are globals that outlive the fixture. The
        // test ends with the court turned, so without this the next court would not begin from its
        // starting ends.
        seqmpip::resetCourtTurn();
        SCREEN_ROT = SavedRotation;
    }

    // Runs one scene update with no time passing, so that nodes moved just before are taken up
    // before their absolute positions are read or the scene is drawn.
    void settle() { Bundle.device->getSceneManager()->update(0.0f, false); }

    // The views from the court's own points: the replay beside the net, the
    // featured cameras and the bench.
    std::vector<View> courtViews()
    {
        std::vector<View> list;
        // The first four bounces mirror one point across both axes, so each quarter of the court
        // is tried. The others lie near the middle line, close to the net and far out towards a
        // corner.
        const vector3df bounces[] = {{3, 10, 0},       {-3, 10, 0}, {3, -10, 0}, {-3, -10, 0},
                                     {0.5f, 11.8f, 0}, {-4, -1, 0}, {4, 1, 0},   {5.4f, -11.8f, 0}};
        // The eye is worked out from the bounce by the replay's own function, so this follows any
        // change made there. The bounce itself is the target.
        for (const vector3df& bounce : bounces)
            list.push_back({"replay of a bounce at " + std::to_string(bounce.X) + ", " +
                                std::to_string(bounce.Y),
                            CameraManager::CAM_REPLAY, seqmpip::Replay::cameraEyeFor(bounce),
                            bounce, kWidestReplayFov});
        const vector3df standing[] = {{0, -12, 0}, {4, -12.5f, 0}, {-4, 12, 0}, {0, 12.5f, 0}};
        for (scene::ISceneNode* camera : Environment::featuredCameraNodes)
        {
            // The scene's cameras give their field of view in degrees, while View wants radians,
            // hence the conversion below. The expectation doesn't stop the loop: a camera without
            // a readable value is reported by name and its views are still listed, with an angle
            // of 0.
            f32 degrees = 0.0f;
            EXPECT_TRUE(seqmpip::readFieldOfView(camera, degrees)) << camera->getName();
            for (const vector3df& at : standing)
                list.push_back({std::string(camera->getName()) + " on a player at " +
                                    std::to_string(at.X) + ", " + std::to_string(at.Y),
                                CameraManager::CAM_REPLAY, camera->getAbsolutePosition(),
                                vector3df(at.X, at.Y, 1.5f), degrees * core::DEGTORAD});
        }
        // A court without a seat gets no bench views instead of a failure here. The camera is the
        // seat's parent node, which supplies both the eye and the field of view.
        if (scene::ISceneNode* seat = Environment::playerSeat)
        {
            f32 degrees = 0.0f;
            EXPECT_TRUE(seqmpip::readFieldOfView(seat->getParent(), degrees));
            vector3df target = seat->getAbsolutePosition();
            // The seat's own height is dropped so that the aim is always 1 above the ground, once
            // to each side. A seat at (7, 0, 0.5) gives the targets (6, 0, 1) and (8, 0, 1).
            target.Z = 0.0f;
            for (f32 side : {-1.0f, 1.0f})
                list.push_back({"bench", CameraManager::CAM_REPLAY,
                                seat->getParent()->getAbsolutePosition(),
                                target + vector3df(side, 0, 1.0f), degrees * core::DEGTORAD});
        }
        return list;
    }

    // The views from the players' own points, where the players stand now.
    std::vector<View> playerViews()
    {
        // Positions are read at the moment of the call, so the players must be placed and settled
        // first, as placePlayers does; otherwise the views belong to the places before.
        std::vector<View> list;
        for (int slot : {0, 1})
        {
            Player* player = Environment::getPlayer(slot);
            // The search starts from the player's own node, because both players carry points with
            // the same names and a search of the whole scene could not tell them apart.
            scene::ISceneNode* featured = player->getSceneNode()->getSceneNodeFromName("FEATURED");
            for (const char* point : {"F1", "F2", "F3"})
            {
                const vector3df eye = featured->getSceneNodeFromName(point)->getAbsolutePosition();
                const vector3df at = player->getPosition();
                // The match-point view has a fixed angle of 0.8 radians, about 46 degrees, and
                // aims 1.3 above the player's position.
                list.push_back({std::string("match point from ") + point + " of player " +
                                    std::to_string(slot),
                                CameraManager::CAM_ZOOM, eye, at + vector3df(0, 0, 1.3f), 0.8f});
                // The same eye serves a second camera. This one takes the base angle of the
                // look-at slot and names the player, so that voidPixels makes the camera follow
                // him.
                list.push_back(
                    {std::string("celebration from ") + point + " of player " +
                         std::to_string(slot),
                     CameraManager::CAM_LOOKAT, eye, at + vector3df(0, 0, 1.2f),
                     CameraManager::getInstance().getCamera(CameraManager::CAM_LOOKAT).baseFov,
                     player});
            }
        }
        return list;
    }

    // The pixels left in the clear colour when the view is drawn.
    int voidPixels(const View& view)
    {
        // The slot is made active before its eye and target are set, and the player to follow is
        // given last. The update then applies it all with no time passing, so the picture shows
        // the view asked for and not one on the way to it.
        CameraManager& cameras = CameraManager::getInstance();
        cameras.setActiveCamera(view.slot, -1.0f);
        cameras.setCurrentEyeAndTarget(view.slot, view.eye, view.target, view.fov);
        if (view.followed != nullptr)
            cameras.setFollowing(view.followed);
        cameras.update(0.0f);
        return countVoid();
    }

    // Draws the scene over the clear colour and counts the pixels that still have it. It uses
    // whichever camera is active, so callers set that up first.
    int countVoid()
    {
        settle();
        video::IVideoDriver* driver = Bundle.device->getVideoDriver();
        // The phone's screen is bound before the clear, so that clearing, drawing and reading back
        // work on the same framebuffer.
        Bundle.phone->screen().bind();
        driver->beginScene(true, true, kVoid);
        Bundle.device->getSceneManager()->drawAll();
        driver->endScene();
        std::vector<u8> rgba(320 * 480 * 4);
        glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int count = 0;
        // Four bytes make one pixel, in the order red, green, blue, alpha. The comparison is exact
        // and leaves alpha out, and each match adds 1. A single pixel of the clear colour is
        // enough to fail a view.
        for (std::size_t k = 0; k < rgba.size(); k += 4)
            count += rgba[k] == 255 && rgba[k + 1] == 0 && rgba[k + 2] == 255;
        // Pictures are written only when the variable names a folder and the view has failed.
        // Shots numbers them within one court, and the court's number in the name keeps the courts
        // from overwriting each other.
        if (const char* folder = std::getenv("TENNIS_MATCH_PICTURES"); folder && count > 0)
            platform::writeScreenshot(std::string(folder) + "/void_court" +
                                          std::to_string(GetParam()) + "_" +
                                          std::to_string(++Shots) + ".png",
                                      Bundle.phone->screen(), platform::ScreenRotation::Rotation90);
        return count;
    }

    // The main camera settled on the view it follows the near player to.
    int mainVoidPixels(CameraManager::FollowMethod method, const vector3df& at,
                       const vector3df& ball)
    {
        // Places the near player and the ball, then takes the main camera straight to the end of
        // its movement. The first update works out the pending eye and target for these positions;
        // they are then set as the current ones, and the second update applies them. With one
        // update alone the picture could show a view still on its way.
        CameraManager& cameras = CameraManager::getInstance();
        cameras.setActiveCamera(CameraManager::CAM_MAIN, -1.0f);
        cameras.setFollowMethod(method);
        cameras.setFollowing(Environment::getPlayer(0));
        Environment::getPlayer(0)->adjustPosition(at);
        Environment::getBall()->adjustPosition(ball);
        cameras.update(0.0f);
        const CameraManager::Camera& main = cameras.getCamera(CameraManager::CAM_MAIN);
        cameras.setCurrentEyeAndTarget(CameraManager::CAM_MAIN, main.pendingEye, main.pendingTarget,
                                       -1.0f);
        cameras.update(0.0f);
        const int count = countVoid();
        // The follow method stays set in the shared camera manager, so it goes back to free before
        // the next view is taken.
        cameras.setFollowMethod(CameraManager::FOLLOW_FREE);
        return count;
    }

    // Settles the scene after the move, because the points that playerViews reads hang below the
    // players' nodes.
    void placePlayers(const vector3df& near, const vector3df& far)
    {
        Environment::getPlayer(0)->adjustPosition(near);
        Environment::getPlayer(1)->adjustPosition(far);
        settle();
    }

    loadtest::BundleDevice Bundle;
    f32 SavedRotation = 90.0f;
    int Shots = 0;
};

TEST_P(CourtCameras, NoCameraBetweenPointsSeesPastTheWorld)
{
    // The order matters: the court is turned once, at the start of the second round, and is not
    // turned back within the test. The views are built anew in each round, so their points are
    // read after the turn.
    for (bool turned : {false, true})
    {
        SCOPED_TRACE(turned ? "after a change of ends" : "at the start");
        if (turned)
            seqmpip::turnCourt();
        // The match camera, which plays with the outer scene hidden.
        struct Follow
        {
            CameraManager::FollowMethod method;
            vector3df player, ball;
        };
        const Follow follows[] = {{CameraManager::FOLLOW_LOCKED, {1, -12.5f, 0}, {1, -12.3f, 1}},
                                  {CameraManager::FOLLOW_LOCKED, {4, -12.5f, 0}, {4, -12.3f, 1}},
                                  {CameraManager::FOLLOW_FREE, {4.5f, -12, 0}, {0, 8, 1}},
                                  {CameraManager::FOLLOW_FREE, {-6, -9, 0}, {0, 8, 1}},
                                  {CameraManager::FOLLOW_FREE, {0, -14, 0}, {0, -14, 1}},
                                  {CameraManager::FOLLOW_FREE, {3, -3, 0}, {0, 6, 1}}};
        for (const Follow& follow : follows)
            EXPECT_EQ(mainVoidPixels(follow.method, follow.player, follow.ball), 0)
                << "main camera on a player at " << follow.player.X << ", " << follow.player.Y;
        switchCameraToMain();
        CameraManager::getInstance().update(0.0f);
        EXPECT_EQ(countVoid(), 0) << "main camera back after a point";
        // The intro pan from its first aim to its last.
        CameraManager& cameras = CameraManager::getInstance();
        // The pan is started with 4 seconds, and the steps of 0, 2 and 2 draw it at its start,
        // halfway and at its end.
        cameras.setActiveCamera(CameraManager::CAM_INTRO, 4.0f);
        for (f32 dt : {0.0f, 2.0f, 2.0f})
        {
            cameras.update(dt);
            EXPECT_EQ(countVoid(), 0) << "intro pan after " << cameras.getBlendElapsed() << " s";
        }
        for (const View& view : courtViews())
            EXPECT_EQ(voidPixels(view), 0) << view.name;
        // Players wide of their serve, and the winner on his spot.
        const vector3df places[][2] = {{{4.5f, -12, 0}, {-4.5f, 12, 0}}, {{0, -6, 0}, {0, 6, 0}}};
        for (const auto& place : places)
        {
            placePlayers(place[0], place[1]);
            for (const View& view : playerViews())
                EXPECT_EQ(voidPixels(view), 0) << view.name;
        }
    }
}

// The range leaves out its upper end, so the courts are 0 to 6. The lambda names the runs court0
// to court6, which tells at once which court failed.
INSTANTIATE_TEST_SUITE_P(EveryCourt, CourtCameras, testing::Range(0, 7),
                         [](const testing::TestParamInfo<int>& info)
                         { return "court" + std::to_string(info.param); });

} // namespace
