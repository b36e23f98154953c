// The match cameras: the main camera's aim from the player's and the ball's
// positions, free and locked following, the glide, the intro pan, the zoom,
// the outer ground, and the projection turned for the landscape screen.
#include "match/CameraManager.h"

#include "MatchWorld.h"

#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "rules/MatchRule.h"
#include "shell/EAGLView.h"

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IrrlichtDevice.h"
#include "SIrrCreationParameters.h"

#include "platform/ScreenRotation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace irr;
using core::vector3df;

namespace
{

// The picture positions expected in TheMainCameraFramesTheCourtWhereItsNumbersPutIt were worked
// out from these values, so a change here means working them out again.
const vector3df kTraceEye(0.02f, -27.54f, 8.98f), kTraceTarget(0.02f, -3.5f, 0.0f);
const vector3df kMainEye(0.02f, -22.732f, 7.184f);
constexpr f32 kTraceFov = 0.42f;

// A match world on a null-driver device, the cameras loaded as the match's
// load step does, following the local player.
class Cameras : public testing::Test
{
protected:
    // The device comes first, because the cameras become nodes in its scene manager. SCREEN_ROT is
    // saved and set to 0, so projections are not turned unless a test asks for it.
    void SetUp() override
    {
        SIrrlichtCreationParameters parameters;
        // The null driver draws nothing and needs no graphics hardware; cameras and matrices are
        // still computed.
        parameters.DriverType = video::EDT_NULL;
        parameters.WindowWidth = 320;
        parameters.WindowHeight = 480;
        Device = createDeviceEx(parameters);
        ASSERT_NE(Device, nullptr);
        global_device = Device;
        SavedRotation = SCREEN_ROT;
        SCREEN_ROT = 0.0f;
        World = std::make_unique<matchtest::MatchWorld>();
        for (Player* player : World->players)
            player->setCameraTraceRelativePos(kTraceEye, kTraceTarget, kTraceFov, kMainEye);
        Player* local = World->players[0];
        using C = CameraManager;
        // These six are added without being made active. Together with the main camera added after
        // them they fill every slot, which the first test relies on.
        for (C::CAM_TYPE type : {C::CAM_SPARE5, C::CAM_INTRO, C::CAM_REPLAY, C::CAM_SPARE6,
                                 C::CAM_ZOOM, C::CAM_LOOKAT})
            manager().addCamera(type, local->getCameraTraceEye(), local->getCameraTraceTarget(),
                                false, local->getCameraTraceFov());
        manager().addCamera(C::CAM_MAIN, local->getCameraTraceEye(), local->getCameraTraceTarget(),
                            true, local->getCameraTraceFov());
        // The aim of the main camera is worked out from the followed player, so one is set before
        // the first update.
        manager().setFollowing(local);
    }
    // The manager is a singleton and carries its state into the next test, so its slots and its
    // follow method are put back. It has to let go of its nodes before the device that owns them
    // is dropped.
    void TearDown() override
    {
        manager().deinitialize();
        manager().setFollowMethod(CameraManager::FOLLOW_FREE);
        World.reset();
        Environment::outterGround = nullptr;
        SCREEN_ROT = SavedRotation;
        global_device = nullptr;
        // SetUp stops early when no device could be created, and TearDown runs even then.
        if (Device)
            Device->drop();
    }

    static CameraManager& manager() { return CameraManager::getInstance(); }
    CameraManager::Camera& main() { return manager().getCamera(CameraManager::CAM_MAIN); }
    Player* local() { return World->players[0]; }

    IrrlichtDevice* Device = nullptr;
    std::unique_ptr<matchtest::MatchWorld> World;
    f32 SavedRotation = 0.0f;
};

// The up vector is the z axis, as heights are measured along z; the court lies in x and y.
TEST_F(Cameras, AddedSlotsStartAtTheirBaseViewAndOnlyTheMainOneIsActive)
{
    EXPECT_EQ(manager().getActiveType(), CameraManager::CAM_MAIN);
    EXPECT_EQ(Device->getSceneManager()->getActiveCamera(), main().node);
    for (int type = 0; type < CameraManager::CAM_COUNT; ++type)
    {
        const CameraManager::Camera& camera =
            manager().getCamera(static_cast<CameraManager::CAM_TYPE>(type));
        ASSERT_NE(camera.node, nullptr) << type;
        EXPECT_EQ(camera.eye, local()->getCameraTraceEye()) << type;
        EXPECT_EQ(camera.node->getUpVector(), vector3df(0, 0, 1)) << type;
        EXPECT_FLOAT_EQ(camera.node->getNearValue(), 5.0f) << type;
    }
}

// One situation on the court and the anchor expected from it. With ball set to false the ball is
// parked on the far side at y 5, and ballY is not used.
struct AimCase
{
    const char* name;
    vector3df player;
    bool ball;
    f32 ballY;
    bool doubles;
    f32 anchorX, anchorY;
};

class MainCameraAim : public Cameras, public testing::WithParamInterface<AimCase>
{
};

// The anchor is the court point that the view is built around; one update is enough to compute it.
// The eye's rise is its sideways shift squared over 49, so a shift of 3 lifts the eye by about
// 0.18 m and the widest one here, 7, by exactly 1 m.
TEST_P(MainCameraAim, AnchorsOnTheCourtFromPlayerAndBall)
{
    const AimCase& c = GetParam();
    matchmodel::workingMRInstance->setDoublePlay(c.doubles);
    local()->adjustPosition(c.player);
    World->ball->adjustPosition(vector3df(0, c.ball ? c.ballY : 5.0f, 1.0f));
    manager().update(0.0166667f);
    EXPECT_FLOAT_EQ(main().anchor.X, c.anchorX);
    EXPECT_FLOAT_EQ(main().anchor.Y, c.anchorY);
    // The eye rises with the square of the lateral shift.
    EXPECT_NEAR(main().pendingEye.Z, main().baseEye.Z + c.anchorX * c.anchorX / 49.0f, 1e-5f);
    // Eye and target share the same x, so the camera looks straight along the court and shifts
    // sideways without turning.
    EXPECT_FLOAT_EQ(main().pendingTarget.X, main().pendingEye.X);
}

// The net is at y 0. A player at -9 gives an anchor of -10, one metre behind him, while -20 is
// held at -15. Close to the net the anchor keeps its distance: a player at -2 gives -8 in singles
// and -12 in doubles. Sideways, 10 is cut to 7. The last case shows the same rule with the signs
// turned for a far player.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainCameraAim,
    testing::Values(
        AimCase{"deepBehindTheBaselineCappedAt15", {3, -20, 0}, false, 0, false, 3, -15},
        AimCase{"wideNearTheNetInSingles", {10, -2, 0}, false, 0, false, 7, -8},
        AimCase{"nearTheNetInDoubles", {-1, -2, 0}, false, 0, true, -1, -12},
        AimCase{"ballDeepOnTheNearSide", {0, -9, 0}, true, -14, false, -0.0f, -13},
        AimCase{"ballFarBehindIsCappedAt13", {0, -9, 0}, true, -20, false, 0, -13},
        AimCase{"ballOnTheFarSideIgnored", {0, -9, 0}, true, 10, false, 0, -10},
        AimCase{"farPlayerMirrors", {-3, 11, 0}, false, 0, false, -3, 12}),
    [](const testing::TestParamInfo<AimCase>& info) { return std::string(info.param.name); });

// The pending view jumps at once to where the camera should be; the current view follows it over
// many frames. A frame may cover at most about 0.146 m by the bound used here.
TEST_F(Cameras, FreeFollowingGlidesAndStopsNearThePendingView)
{
    local()->adjustPosition(vector3df(3, -20, 0));
    manager().update(0.0166667f);
    ASSERT_TRUE(main().moving);
    const vector3df first = main().eye;
    EXPECT_NE(first, main().baseEye);
    // Never faster than the cap of 5 m/s.
    EXPECT_LE(first.getDistanceFrom(main().baseEye), 5.0f * 0.0166667f * 1.75f);
    // The limit of 2000 frames, about 33 seconds of play, only keeps the test from running on if
    // the glide does not settle.
    for (int frame = 0; frame < 2000 && main().moving; ++frame)
        manager().update(0.0166667f);
    EXPECT_FALSE(main().moving);
    // The distance is squared, so 0.1 means that the camera may rest up to about 0.32 m short of
    // the pending view.
    EXPECT_LE(main().eye.getDistanceFromSQ(main().pendingEye), 0.1f);
    EXPECT_LE(main().target.getDistanceFromSQ(main().pendingTarget), 0.1f);
    EXPECT_EQ(main().node->getPosition(), main().eye);
}

// The locked camera does not track the player's exact place. It keeps the trace view and shifts
// eye and target together by 2 m once he is wide enough: at x 3 it shifts, at 2.4 it does not. His
// depth on the court leaves the eye's y unchanged.
TEST_F(Cameras, LockedFollowingShiftsTwoMetresTowardTheWideSide)
{
    manager().setFollowMethod(CameraManager::FOLLOW_LOCKED);
    for (const auto& [x, shift] : {std::pair{3.0f, 2.0f}, {2.4f, 0.0f}, {-3.0f, -2.0f}})
    {
        local()->adjustPosition(vector3df(x, -12, 0));
        manager().update(0.0166667f);
        EXPECT_FLOAT_EQ(main().pendingEye.X, local()->getCameraTraceEye().X + shift) << x;
        EXPECT_FLOAT_EQ(main().pendingTarget.X, local()->getCameraTraceTarget().X + shift) << x;
        EXPECT_FLOAT_EQ(main().pendingEye.Y, local()->getCameraTraceEye().Y) << x;
    }
}

// A distance of 10 at rate 2 asks for 20 m/s, is capped at 5 and moves 0.5 m in 0.1 s. A distance
// of 4 asks for 8, below its cap of 100, and moves 0.8 m. With 5 mm left and a step of a whole
// second the point moves 1 cm and so ends beyond the goal, in either direction; 0.4 mm is left
// alone.
TEST(TransitionInterp, StepsTowardTheGoalAndSnapsTheLastCentimetre)
{
    struct Case
    {
        vector3df final;
        f32 maxSpeed, dt;
        vector3df expected;
    };
    // From the origin toward the goal: capped at the maximum speed, else the
    // distance times the rate 2; a step at least as long as the distance
    // left moves 1 cm instead, one below 1 mm not at all.
    const Case cases[] = {{{10, 0, 0}, 5.0f, 0.1f, {0.5f, 0, 0}},
                          {{0, 4, 0}, 100.0f, 0.1f, {0, 0.8f, 0}},
                          {{0, 0, 0.005f}, 5.0f, 1.0f, {0, 0, 0.01f}},
                          {{0, -0.005f, 0}, 5.0f, 1.0f, {0, -0.01f, 0}},
                          {{0.0004f, 0, 0}, 5.0f, 1.0f, {0, 0, 0}}};
    for (const Case& c : cases)
    {
        // A new object for each case, so no start or goal is carried over from the one before.
        TransitionInterp glide;
        glide.setMaxSpeed(c.maxSpeed);
        glide.setStart(vector3df(0, 0, 0));
        glide.setFinal(c.final);
        vector3df point(0, 0, 0);
        glide.interpParabola(point, 2.0f, c.dt);
        EXPECT_NEAR(point.X, c.expected.X, 1e-6f) << c.final.X << " " << c.final.Y;
        EXPECT_NEAR(point.Y, c.expected.Y, 1e-6f) << c.final.X << " " << c.final.Y;
        EXPECT_NEAR(point.Z, c.expected.Z, 1e-6f) << c.final.X << " " << c.final.Y;
    }
}

// Gives the camera's turn about z in degrees, measured from the unturned line between the intro
// eye at (8.776, -19.016) and the target at (-10.97, 23.77). Height is ignored. That line points
// to about 115 degrees, so turns of the size tested here do not cross the jump of atan2 at 180 and
// the plain difference is right.
f32 aimDegrees(const CameraManager::Camera& camera)
{
    const vector3df d = camera.target - camera.eye;
    const vector3df unturned(-10.97f - 8.776f, 23.77f + 19.016f, 0);
    return (std::atan2(d.Y, d.X) - std::atan2(unturned.Y, unturned.X)) * core::RADTODEG;
}

// The pan covers 20 degrees in 4 seconds, which is 5 a second: 17.5 at the start, 7.5 after 2
// seconds and -2.5 at the end. The 3 seconds after that change nothing, and the elapsed time stays
// at 4 instead of growing to 7.
TEST_F(Cameras, IntroPanTurnsFromPlus17p5ToMinus2p5OverTheBlendTime)
{
    manager().setActiveCamera(CameraManager::CAM_INTRO, 4.0f);
    const CameraManager::Camera& intro = manager().getCamera(CameraManager::CAM_INTRO);
    // A step of zero sets the first view without using up any of the pan.
    manager().update(0.0f);
    EXPECT_NEAR(aimDegrees(intro), 17.5f, 1e-3f);
    manager().update(2.0f);
    EXPECT_NEAR(aimDegrees(intro), 7.5f, 1e-3f);
    EXPECT_NEAR(intro.node->getFOV(), 0.44879895f, 1e-6f);
    EXPECT_FLOAT_EQ(intro.node->getNearValue(), 0.1f);
    manager().update(2.0f);
    EXPECT_NEAR(aimDegrees(intro), -2.5f, 1e-3f);
    manager().update(3.0f);
    EXPECT_NEAR(aimDegrees(intro), -2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(manager().getBlendElapsed(), 4.0f);
    EXPECT_EQ(intro.eye, vector3df(8.776f, -19.016f, 0.5f));
}

// The fov falls from 0.8 to 0.195 in 121 frames, on average 0.005 a frame. The limit is tested
// against the value already reached, so the last step ends a little below 0.2; after that the fov
// must stay exactly the same.
TEST_F(Cameras, ZoomNarrowsUntilTheFirstFovNotAbove0p2)
{
    manager().setCurrentEyeAndTarget(CameraManager::CAM_ZOOM, vector3df(1, -5, 2),
                                     vector3df(1, 5, 1), 0.8f);
    manager().setActiveCamera(CameraManager::CAM_ZOOM, -1.0f);
    const CameraManager::Camera& zoom = manager().getCamera(CameraManager::CAM_ZOOM);
    for (int frame = 0; frame < 120; ++frame)
        manager().update(0.0166667f);
    EXPECT_GT(zoom.fov, 0.2f);
    manager().update(0.0166667f);
    EXPECT_NEAR(zoom.fov, 0.195f, 1e-4f);
    const f32 stopped = zoom.fov;
    for (int frame = 0; frame < 50; ++frame)
        manager().update(0.0166667f);
    EXPECT_EQ(zoom.fov, stopped);
    // The zoom works through the fov alone, and the eye stays where it was put.
    EXPECT_EQ(zoom.node->getPosition(), vector3df(1, -5, 2));
}

// switchCameraToReplay takes an eye and a target but no fov, so the 0.7 set before has to survive
// while the position is replaced.
TEST_F(Cameras, CurrentViewKeepsTheFovGivenAsMinusOne)
{
    manager().setCurrentEyeAndTarget(CameraManager::CAM_REPLAY, vector3df(1, 2, 3),
                                     vector3df(4, 5, 6), 0.7f);
    switchCameraToReplay(vector3df(0, -10, 3), vector3df(0, 0, 1));
    manager().update(0.0166667f);
    const CameraManager::Camera& replay = manager().getCamera(CameraManager::CAM_REPLAY);
    EXPECT_EQ(Device->getSceneManager()->getActiveCamera(), replay.node);
    EXPECT_EQ(replay.node->getPosition(), vector3df(0, -10, 3));
    EXPECT_FLOAT_EQ(replay.node->getFOV(), 0.7f);
}

// The player set in SetUp no longer counts after the switch, so setFollowing has to come after
// setActiveCamera. The camera then aims 1.2 m above his position.
TEST_F(Cameras, LookAtAimsAboveTheFollowedPlayer)
{
    manager().setActiveCamera(CameraManager::CAM_LOOKAT, -1.0f);
    manager().update(0.0166667f); // nothing followed: nothing changes
    const CameraManager::Camera& look = manager().getCamera(CameraManager::CAM_LOOKAT);
    EXPECT_EQ(look.target, look.baseTarget);
    manager().setFollowing(World->players[1]);
    manager().update(0.0166667f);
    EXPECT_EQ(look.node->getTarget(), World->players[1]->getRealPosition() + vector3df(0, 0, 1.2f));
}

// Each switch is followed by an update before the check, because it is the update that brings the
// ground's visibility in line with the active camera.
TEST_F(Cameras, OuterGroundIsHiddenExactlyWhileTheMainCameraIsActive)
{
    // An empty node is enough, since only its visible flag is read. TearDown clears the static
    // pointer to it before the device goes.
    scene::ISceneNode* ground = Device->getSceneManager()->addEmptySceneNode();
    Environment::outterGround = ground;
    manager().update(0.0166667f);
    EXPECT_FALSE(ground->isVisible());
    switchCameraToReplay(vector3df(0, -10, 3), vector3df(0, 0, 1));
    manager().update(0.0166667f);
    EXPECT_TRUE(ground->isVisible());
    switchCameraToMain();
    manager().update(0.0166667f);
    EXPECT_FALSE(ground->isVisible());
    EXPECT_EQ(main().eye.Z > 0.0f, true);
}

// The projection a node shows: its own perspective, turned once about z.
core::matrix4 expectedProjection(const scene::ICameraSceneNode* node, f32 degrees)
{
    // Rebuilt from the node's own fov, aspect ratio and planes, so a wrong turn is the only
    // difference the comparison can show, not a wrong fov. In this matrix product the right-hand
    // factor acts first: the view is turned and then projected.
    core::matrix4 projection;
    projection.buildProjectionMatrixPerspectiveFovLH(node->getFOV(), node->getAspectRatio(),
                                                     node->getNearValue(), node->getFarValue());
    core::matrix4 rotation;
    rotation.setRotationDegrees(vector3df(0, 0, degrees));
    return degrees == 0.0f ? projection : projection * rotation;
}

// A screen turned by 90 needs a turn of -90, and 270 one of 90. Three frames are run on purpose:
// if the turns added up, three of -90 would come out as 90 and no longer match.
TEST_F(Cameras, ProjectionIsTurnedOnceForTheLandscapeScreen)
{
    for (const auto& [screen, degrees] : {std::pair{90.0f, -90.0f}, {270.0f, 90.0f}, {0.0f, 0.0f}})
    {
        SCREEN_ROT = screen;
        // Every frame rebuilds the projection: the turn must not pile up.
        for (int frame = 0; frame < 3; ++frame)
            manager().update(0.0166667f);
        const core::matrix4 expected = expectedProjection(main().node, degrees);
        const core::matrix4& shown = main().node->getProjectionMatrix();
        for (u32 i = 0; i < 16; ++i)
            EXPECT_NEAR(shown[i], expected[i], 1e-5f) << "screen " << screen << " entry " << i;
        EXPECT_FALSE(main().node->isOrthogonal());
    }
}

// Where a court point shows on the 480 x 320 picture (origin top left) of a
// screen turned by SCREEN_ROT 90, through the node's projection and view.
std::array<f32, 2> pictureAt(scene::ICameraSceneNode* node, const vector3df& point)
{
    // Projection times view, so that a point goes through the view first. The point has to lie in
    // front of the eye, where the fourth value, used as the divisor below, is positive.
    core::matrix4 m = node->getProjectionMatrix();
    m *= node->getViewMatrix();
    f32 clip[4];
    m.transformVect(clip, point);
    // The portrait view point, origin top left, that the point lands on.
    const f32 column = (clip[0] / clip[3] * 0.5f + 0.5f) * 320.0f;
    // Rows count downward while the projected y points up, hence the subtraction.
    const f32 row = (0.5f - clip[1] / clip[3] * 0.5f) * 480.0f;
    // The portrait row becomes the picture's x, and the column, counted from the other side, its
    // y. The centre, column 160 and row 240, lands on (240, 160); column 240 and row 120 land on
    // (120, 80).
    const std::array<f32, 2> picture{row, 320.0f - column};
    // The platform's turn of the view shows that view point there.
    const platform::ViewPoint shown =
        platform::viewFromLandscape(platform::ScreenRotation::Rotation90, picture[0], picture[1]);
    EXPECT_NEAR(shown.x, column, 1e-3f);
    EXPECT_NEAR(shown.y, row, 1e-3f);
    return picture;
}

TEST_F(Cameras, TheMainCameraFramesTheCourtWhereItsNumbersPutIt)
{
    // The view the main camera settles on, projected by its node: 320 x 480
    // render target (aspect 2/3), the projection turned -90 degrees first, so
    // that the fov of 0.42 spans the picture's width and the height sees
    // 2/3 of its tangent. The figures are the load step's camera trace
    // worked through by hand; at the serve and in a baseline rally the near
    // player's feet lie below the picture and the far player above it.
    SCREEN_ROT = 90.0f;
    // x and y are places on the 480 x 320 picture. Values outside it are meant: a y of 362.4 lies
    // below the lower edge and -44.5 above the upper one.
    struct Point
    {
        const char* what;
        vector3df at;
        f32 x, y;
    };
    struct Case
    {
        const char* moment;
        CameraManager::FollowMethod method;
        vector3df player, ball;
        Point points[5];
    };
    // The far corners of the doubles court, half of 10.97 m to each side and half of 23.77 m from
    // the net.
    const vector3df farLeft(-5.485f, 11.885f, 0), farRight(5.485f, 11.885f, 0);
    const Case cases[] = {
        {"serve",
         CameraManager::FOLLOW_LOCKED,
         {0.8f, -12.4f, 0},
         {0.8f, -12.2f, 1.0f},
         {{"near feet", {0.8f, -12.4f, 0}, 290.7f, 362.4f},
          {"near head", {0.8f, -12.4f, 1.8f}, 292.6f, 256.3f},
          {"far baseline left", farLeft, 85.3f, 8.7f},
          {"far baseline right", farRight, 393.6f, 8.7f},
          {"far head", {-2.5f, 12.4f, 1.8f}, 168.9f, -44.5f}}},
        {"baseline rally",
         CameraManager::FOLLOW_FREE,
         {3.0f, -12.5f, 0},
         {0, 8.0f, 1.0f},
         {{"near feet", {3.0f, -12.5f, 0}, 236.8f, 331.1f},
          {"near head", {3.0f, -12.5f, 1.8f}, 236.7f, 232.5f},
          {"far baseline left", farLeft, 9.6f, 11.1f},
          {"far baseline right", farRight, 305.6f, 11.1f},
          {"far head", {-2.0f, 12.0f, 1.8f}, 102.0f, -38.0f}}},
        {"at the net",
         CameraManager::FOLLOW_FREE,
         {1.0f, -3.0f, 0},
         {0, 6.0f, 1.0f},
         {{"near feet", {1.0f, -3.0f, 0}, 239.0f, 234.0f},
          {"near head", {1.0f, -3.0f, 1.8f}, 238.9f, 148.7f},
          {"far baseline left", farLeft, 39.0f, 49.6f},
          {"far baseline right", farRight, 377.9f, 49.6f},
          {"far head", {0.5f, 11.0f, 1.8f}, 223.3f, 0.2f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.moment);
        manager().setFollowMethod(c.method);
        local()->adjustPosition(c.player);
        World->ball->adjustPosition(c.ball);
        // The first update works out the pending view for this situation. Copying it into the
        // current view skips the glide, and the second update then finds nothing left to move and
        // passes the view to the node.
        manager().update(0.0166667f);
        // Settled: the current view is the pending one.
        manager().setCurrentEyeAndTarget(CameraManager::CAM_MAIN, main().pendingEye,
                                         main().pendingTarget, -1.0f);
        manager().update(0.0166667f);
        // During a glide the positions would belong to a view between two places, so the case ends
        // here if the camera still moves.
        ASSERT_FALSE(main().moving);
        // No scene is drawn, so the steps that drawing would take are made by hand: first the
        // absolute position is refreshed from the eye, then the node rebuilds its view matrix from
        // it.
        main().node->updateAbsolutePosition();
        main().node->OnRegisterSceneNode();
        EXPECT_NEAR(main().node->getAspectRatio(), 320.0f / 480.0f, 1e-6f);
        for (const Point& p : c.points)
        {
            const std::array<f32, 2> shown = pictureAt(main().node, p.at);
            // The expected figures are rounded and worked out by hand, so a pixel and a half of
            // difference is allowed.
            EXPECT_NEAR(shown[0], p.x, 1.5f) << p.what;
            EXPECT_NEAR(shown[1], p.y, 1.5f) << p.what;
        }
    }
}

// After this no type is active and the slots hold no nodes, so an update must return without
// touching them. TearDown calls deinitialize once more, which therefore has to work on slots that
// are already empty.
TEST_F(Cameras, DeinitializeForgetsEverySlot)
{
    manager().deinitialize();
    EXPECT_EQ(manager().getActiveType(), -1);
    EXPECT_EQ(main().node, nullptr);
    manager().update(0.0166667f); // no active type: nothing happens
}

} // namespace
