// Aiming: the crosshair's area and first place, its tilt steering before the
// serve and in a rally, and the crosshair marker's node, textures and frames.
#include "ControlsFixture.h"
#include "DataFolderDevice.h"
#include "PngWriter.h"

#include "FakeGameLink.h"
#include "base/ShellGlobals.h"
#include "match/CourtRecord.h"
#include "match/Environment.h"
#include "net/MPwrapper.h"
#include "shell/AccelerationManager.h"
#include "ui/CrosshairNode.h"

#include "ISceneManager.h"
#include "ITexture.h"

#include <cmath>
#include <numbers>

namespace
{

using controlstest::Controls;

// Tilt from a neutral posture lying flat: `sideways` is getX, `forward` getY.
void tilt(float sideways, float forward)
{
    // The flat reading is fixed as the base posture before the tilted one is set, so the tilt is
    // measured from flat. A later call starts over with reset and does not add to the earlier
    // tilt.
    AccelerationManager& manager = AccelerationManager::getInstance();
    manager.reset();
    irr::core::vector3df flat(0.0f, 0.0f, -1.0f);
    manager.setCurrentAcceleration(flat);
    manager.fixBasePosture();
    // `forward` is a fraction of a right angle: 0.25 gives 22.5 degrees, so X is about 0.38 and Z
    // about -0.92. `sideways` goes into Y as it is.
    const double angle = forward * 90.0 * std::numbers::pi / 180.0;
    irr::core::vector3df reading(static_cast<float>(std::sin(angle)), sideways,
                                 static_cast<float>(-std::cos(angle)));
    manager.setCurrentAcceleration(reading);
}

// Writes a 4 by 4 opaque picture of one colour. A failed ASSERT here leaves only this helper, so
// the calling test runs on without the file.
void writePng(const DataFolderDevice& device, const std::string& name, std::uint8_t red)
{
    writers::PngImage image;
    image.width = image.height = 4;
    for (int i = 0; i < 16; ++i)
        image.pixels.insert(image.pixels.end(), {red, 0, 0, 255});
    std::string error;
    ASSERT_TRUE(writers::writePngFile(image, device.folder.file(name), error)) << error;
}

// The fixture runs the keyboard's crosshair on a device whose data folder holds just the two
// marker textures, with the globals that turn the tilt axes fixed to known values.
class Aiming : public Controls
{
protected:
    void SetUp() override
    {
        // Both globals are read before they are overwritten, because TearDown restores them from
        // these copies.
        previousRotation = SCREEN_ROT;
        previousReorientation = Environment::ReorientationType;
        SCREEN_ROT = 0.0f;
        Environment::ReorientationType = 1;
        // The rally aim starts from the middle of the half the player plays into.
        const json::FIELD field = court::standardField();
        Environment::createBallAreasFrom(&field);
        device = std::make_unique<DataFolderDevice>();
        // The pictures must be in the folder before Controls::SetUp, since the tests expect both
        // textures to be loaded once it has run.
        writePng(*device, "Crosshair.png", 200);
        writePng(*device, "crosshair_2.png", 100);
        // The quad is shared by every crosshair node, so a frame left over from an earlier test
        // would otherwise show up here.
        CrosshairNode::resetQuad();
        Controls::SetUp();
        // A level tilt comes last, so the crosshair stands still until a test tilts the device
        // itself.
        tilt(0.0f, 0.0f);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the controls first, then the device whose
        // scene and folder they were set up with.
        Controls::TearDown();
        device.reset();
        AccelerationManager::getInstance().reset();
        SCREEN_ROT = previousRotation;
        Environment::ReorientationType = previousReorientation;
        Environment::GameMode = 0;
        // The mirroring test points this at an object on its own stack, so the pointer must not
        // outlive that test.
        MPwrapper::g_MPwrapper = nullptr;
    }
    irr::core::vector3df position() { return kb.getCrosshair().getPosition(); }
    void steer(int frames, float dt)
    {
        for (int i = 0; i < frames; ++i)
            frame(dt);
    }

    std::unique_ptr<DataFolderDevice> device;
    float previousRotation = 0.0f;
    irr::s32 previousReorientation = 0;
};

void expectNear(const irr::core::vector3df& a, const irr::core::vector3df& b)
{
    EXPECT_NEAR(a.X, b.X, 1e-4f);
    EXPECT_NEAR(a.Y, b.Y, 1e-4f);
    EXPECT_NEAR(a.Z, b.Z, 1e-4f);
}

TEST_F(Aiming, InitializePutsTheCrosshairAwayAndHidden)
{
    expectNear(position(), VisualKeyboard::AwayCenterPoint);
    EXPECT_FALSE(kb.getCrosshair().isEnable());
    ASSERT_NE(kb.getCrosshair().getNode(), nullptr);
    const irr::video::SMaterial& material = kb.getCrosshair().getNode()->getMaterial(0);
    // The serve look is already in place before anything has enabled the crosshair.
    EXPECT_EQ(material.getTexture(0), kb.getCrosshair().getTexture(Crosshair::SERVE));
    EXPECT_NE(material.getTexture(0), nullptr);
    EXPECT_FALSE(material.Lighting);
    EXPECT_FALSE(material.ZWriteEnable);
    EXPECT_TRUE(material.Layers[0].BilinearFilter);
    EXPECT_EQ(material.Type, static_cast<irr::u32>(irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL));
}

// The box is put in order, made 1 m wider on both sides and moved 1 m away from the net. The
// crosshair goes to the middle of the result: for y from 1 to 7.4 that is 4.2, where the box's own
// middle is 3.2.
TEST_F(Aiming, ServeAreaIsOrderedWidenedAndTheCrosshairGoesBeyondItsCentre)
{
    struct Case
    {
        irr::core::rectf box;
        irr::core::rectf widened;
        irr::core::vector3df crosshair;
    };
    const Case cases[] = {
        // Right service box of the far court, and the same given reversed.
        {{0.0f, 0.0f, 4.115f, 6.4f}, {-1.0f, 1.0f, 5.115f, 7.4f}, {2.0575f, 4.2f, 0.05f}},
        {{4.115f, 6.4f, 0.0f, 0.0f}, {-1.0f, 1.0f, 5.115f, 7.4f}, {2.0575f, 4.2f, 0.05f}},
        // Left box of the near court.
        {{-4.115f, -6.4f, 0.0f, 0.0f}, {-5.115f, -7.4f, 1.0f, -1.0f}, {-2.0575f, -4.2f, 0.05f}},
    };
    for (const Case& c : cases)
    {
        kb.setAimTargetArea(c.box);
        const irr::core::rectf& area = kb.getAimArea();
        EXPECT_NEAR(area.UpperLeftCorner.X, c.widened.UpperLeftCorner.X, 1e-5f);
        EXPECT_NEAR(area.UpperLeftCorner.Y, c.widened.UpperLeftCorner.Y, 1e-5f);
        EXPECT_NEAR(area.LowerRightCorner.X, c.widened.LowerRightCorner.X, 1e-5f);
        EXPECT_NEAR(area.LowerRightCorner.Y, c.widened.LowerRightCorner.Y, 1e-5f);
        expectNear(position(), c.crosshair);
    }
}

// Speed is 30 m/s for a full unit of tilt, and a step that would leave the area is refused on its
// own axis, not cut short at the edge.
TEST_F(Aiming, ServeSteeringGlidesAndStopsPerAxisAtTheEdges)
{
    kb.setAimTargetArea({0.0f, 0.0f, 4.0f, 6.0f}); // widened to x -1..5, y 1..7
    kb.setAimTargetEnable(true);
    // The start is the middle of the widened area, (2, 4). Ten frames without tilt must not move
    // it.
    const irr::core::vector3df start = position();
    steer(10, 0.1f);
    expectNear(position(), start);

    // 0.15 of sideways tilt: 4.5 m/s; 0.25 forward: 7.5 m/s toward the net.
    tilt(0.15f, 0.25f);
    frame(0.1f);
    expectNear(position(), {start.X + 0.45f, start.Y - 0.75f, start.Z});
    // After four moving frames y has gone from 4 by 4 times 0.75 to exactly 1, the edge, which
    // still counts as inside.
    steer(3, 0.1f);
    expectNear(position(), {start.X + 1.8f, 1.0f, start.Z});
    // y would leave the area now; x still moves.
    frame(0.1f);
    expectNear(position(), {start.X + 2.25f, 1.0f, start.Z});
    // From 4.25 one more step of 0.45 reaches 4.7. The next would be 5.15, past the edge at 5, so
    // x stays at 4.7.
    steer(20, 0.1f);
    EXPECT_LE(position().X, 5.0f);
    EXPECT_GT(position().X, 4.5f);
    const irr::core::vector3df atEdge = position();
    steer(5, 0.1f);
    expectNear(position(), atEdge);
}

// A tilt of 0.2 is 6 m/s, or 0.6 m in a frame of 0.1 s, and the device that is not master moves
// that far the other way.
TEST_F(Aiming, TheDeviceThatIsNotMasterSteersMirrored)
{
    testsupport::FakeLinkState link;
    link.master = false;
    MPwrapper facade(MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(link));
    MPwrapper::g_MPwrapper = &facade;
    Environment::GameMode = 1;
    kb.setAimTargetArea({-4.0f, 0.0f, 0.0f, -6.0f});
    kb.setAimTargetEnable(true);
    const irr::core::vector3df start = position();
    tilt(0.2f, 0.0f);
    frame(0.1f);
    EXPECT_NEAR(position().X, start.X - 0.6f, 1e-4f);
    // The fake link reads this state anew, so the change takes effect in the next frame, and the
    // equal step to the other side ends at the start.
    link.master = true;
    frame(0.1f);
    EXPECT_NEAR(position().X, start.X, 1e-4f);
}

// In a rally the tilt chooses a place, not a speed: the half's centre plus tilt times the area's
// size. Here x is 0.25 * 8 = 2 and y is 5.9425 - 0.25 * 10 = 3.4425.
TEST_F(Aiming, RallyAimConvergesOnTheTiltsTarget)
{
    Environment::MatchState = 1;
    tilt(0.25f, 0.25f);
    // Area 8 wide and 10 long; the far half's centre is (0, 23.77 / 4).
    const irr::core::rectf area(-4.0f, 1.0f, 4.0f, 11.0f);
    const irr::core::vector2df target(2.0f, 23.77f / 4.0f - 2.5f);
    kb.setAimTargetArea(area);
    // Setting the area puts the crosshair on the target at once, and unlike in the serve the area
    // is kept as given.
    expectNear(position(), {target.X, target.Y, 0.05f});
    EXPECT_EQ(kb.getAimArea(), area);

    kb.setAimTargetEnable(true);
    // A full tilt times the width of 8 would ask for x = -8, but the aim ends at the area's left
    // edge, -4.
    tilt(-1.0f, 0.0f);
    const irr::core::vector2df next(-4.0f, 23.77f / 4.0f);
    // The aim covers the share dt * 4 of the remaining way: 0.125 s gives one half, and 0.25 s the
    // whole of it.
    frame(0.125f);
    EXPECT_NEAR(crosshairPrevX, (target.X + next.X) / 2.0f, 1e-4f);
    EXPECT_NEAR(crosshairPrevY, (target.Y + next.Y) / 2.0f, 1e-4f);
    frame(0.25f);
    expectNear(position(), {next.X, next.Y, 0.1f});
    EXPECT_EQ(f_interpolate(1.0f, 3.0f, 0.125f, 4.0f), 2.0f);
}

// The look is chosen from the match state when the crosshair is enabled. Disabling it leaves
// texture and scale alone.
TEST_F(Aiming, CrosshairLookFollowsTheMatchState)
{
    Crosshair& crosshair = kb.getCrosshair();
    irr::video::ITexture* serve = crosshair.getTexture(Crosshair::SERVE);
    irr::video::ITexture* rally = crosshair.getTexture(Crosshair::RALLY);
    ASSERT_NE(serve, nullptr);
    ASSERT_NE(rally, nullptr);
    EXPECT_NE(serve, rally);
    CrosshairNode* node = crosshair.getNode();
    Environment::MatchState = 1;
    crosshair.setEnable(true);
    EXPECT_TRUE(crosshair.isEnable());
    EXPECT_EQ(node->getMaterial(0).getTexture(0), rally);
    EXPECT_EQ(node->getScale(), irr::core::vector3df(1.5f, 1.5f, 1.0f));
    crosshair.setEnable(false);
    EXPECT_FALSE(crosshair.isEnable());
    EXPECT_EQ(node->getMaterial(0).getTexture(0), rally);
    Environment::MatchState = 0;
    crosshair.setEnable(true);
    EXPECT_EQ(node->getMaterial(0).getTexture(0), serve);
    EXPECT_EQ(node->getScale(), irr::core::vector3df(1.0f, 1.0f, 1.0f));
}

// Only the rally texture is added, so the serve type has none, while 7 and -1 are no types at all.
// Each request must leave the shown texture as it is.
TEST_F(Aiming, ChangingToATypeNeverAddedChangesNothing)
{
    Crosshair crosshair;
    crosshair.initialize(device->getSceneManager());
    crosshair.addCrosshair(Crosshair::RALLY, "crosshair_2.png");
    irr::video::ITexture* rally = crosshair.getTexture(Crosshair::RALLY);
    ASSERT_NE(rally, nullptr);
    crosshair.changeCrosshair(Crosshair::SERVE);
    crosshair.changeCrosshair(7);
    crosshair.changeCrosshair(-1);
    EXPECT_EQ(crosshair.getNode()->getMaterial(0).getTexture(0), rally);
    // This crosshair is not the keyboard's, so the test takes its parent node, and with it the
    // marker, out of the scene itself.
    crosshair.getNode()->getParent()->remove();
}

TEST_F(Aiming, FramesCycleInReadingOrderSharedByEveryNode)
{
    CrosshairNode::resetQuad();
    auto* first = new CrosshairNode(nullptr, device->getSceneManager(), -1);
    auto* second = new CrosshairNode(nullptr, device->getSceneManager(), -1);
    const irr::video::S3DVertex* quad = CrosshairNode::getQuad();
    // Top-left corner's texture coordinates of each frame, in order.
    const irr::core::vector2df corners[] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}};
    irr::u32 time = 0;
    // Both nodes are animated at time 0 first, so the waiting time is counted from there.
    first->OnAnimate(time);
    second->OnAnimate(time);
    for (int change = 1; change <= 4; ++change)
    {
        // The first two changes come from one node, the last two from the other.
        CrosshairNode* node = change <= 2 ? first : second;
        // The call at 151 ms still shows the old frame and the one at 152 the next. The following
        // pairs fall at 303 and 304, 455 and 456, 607 and 608, and the fourth change wraps round
        // to the first frame.
        time += 151;
        node->OnAnimate(time);
        EXPECT_EQ(quad[0].TexCoord, corners[change - 1]) << change;
        // The call after more than 150 ms changes the frame.
        time += 1;
        node->OnAnimate(time);
        EXPECT_EQ(quad[0].TexCoord, corners[change]) << change;
        // Each frame covers a quarter of the texture, so the opposite corner lies half a texture
        // further on both axes.
        EXPECT_EQ(quad[3].TexCoord, corners[change] + irr::core::vector2df(0.5f, 0.5f)) << change;
    }
    EXPECT_EQ(quad[1].TexCoord, irr::core::vector2df(0, 0.5f));
    EXPECT_EQ(quad[2].TexCoord, irr::core::vector2df(0.5f, 0));
    EXPECT_EQ(first->getMaterialCount(), 1u);
    // There is a single material, and an index past the end gives that one too.
    EXPECT_EQ(&first->getMaterial(3), &first->getMaterial(0));
    // Made without a parent, the nodes are held only by the references of their creation, which
    // are given back here.
    first->drop();
    second->drop();
}

} // namespace
