// The in-match marks: which power bar frames a meter shows, where a court
// point lands on the turned screen, and the ball's marks on the court after
// its bounces.
#include "MatchWorld.h"
#include "SpriteFixture.h"
#include "VpadSprite.h"

#include "base/DataFileList.h"
#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/RuleDrawer.h"
#include "rules/MatchRule.h"
#include "rules/ServeRule.h"
#include "rules/StrikeRule.h"
#include "rules/mrutil.h"
#include "ui/Text.h"

#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ui/SheetIds.h"

#include <gtest/gtest.h>

using irr::core::vector3df;

namespace
{

// The filled frame is 51 plus the whole part of power x 15: 0.5 gives 7.5, so 58, and 0.95 gives
// 14.25, so 65. The animation replaces the bar only when the power is both frozen and high enough.
TEST(PowerBar, TheMeterShowsItsFramesUntilAFrozenPowerAboveNinetyPercent)
{
    struct Case
    {
        float power;
        bool frozen;
        bool maxAnimation;
        int filledFrame;
    };
    const Case cases[] = {
        {0.0f, false, false, 51},   {0.5f, false, false, 58}, {1.0f, false, false, 66},
        {0.95f, false, false, 65},                           // still moving: the bar
        {0.95f, true, true, 0},     {0.9f, true, false, 64}, // 0.9 is not above 0.9
        {0.9005f, true, false, 64}, {0.902f, true, true, 0},  {0.5f, true, false, 58},
    };
    for (const Case& c : cases)
    {
        const RuleDrawer::PowerBarLook look = RuleDrawer::powerBarLook(c.power, c.frozen);
        EXPECT_EQ(look.maxAnimation, c.maxAnimation) << c.power << " " << c.frozen;
        // The frames are compared only when the bar is shown; the 0 in the animation cases is a
        // filler.
        if (!c.maxAnimation)
        {
            EXPECT_EQ(look.emptyFrame, 51);
            EXPECT_EQ(look.filledFrame, c.filledFrame) << c.power;
        }
    }
}

// With the point (100, 200), a turn of 90 gives (y, 320 - x) = (200, 220), and 270 gives (480 - y,
// x) = (280, 100). Without rotation the point stays as it is.
TEST(MarkPlacement, AProjectedPointIsTurnedForTheLandscapeScreen)
{
    struct Case
    {
        float rotation;
        float x, y;
    };
    const Case cases[] = {
        {90.0f, 200.0f, 220.0f}, {270.0f, 280.0f, 100.0f}, {0.0f, 100.0f, 200.0f}};
    for (const Case& c : cases)
    {
        const irr::core::position2d<float> at = RuleDrawer::turnForScreen({100, 200}, c.rotation);
        EXPECT_EQ(at.X, c.x) << c.rotation;
        EXPECT_EQ(at.Y, c.y) << c.rotation;
    }
}

// Gives the ball one empty scene node per mark, so a test can read back the visibility and
// position that drawBallMark sets without drawing anything.
class CourtMarks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The physics singleton is given this fixture's scene before any ball is struck or
        // collides.
        physics.initialize(scene.manager());
        for (irr::s32 i = 0; i < Ball::BallMarkCount; ++i)
        {
            marks[i] = scene.manager()->addEmptySceneNode();
            world.ball->setMark(i, marks[i]);
        }
    }
    // The court is global state and the tests change it, so it goes back to 0 for the next one.
    void TearDown() override { Environment::Court = 0; }

    // A shot of player 0 that bounces in at the first point and again at the second.
    void bounceAt(const vector3df& first, const vector3df& second)
    {
        vector3df v;
        StrikeRule::getInstance().getStrokeParam({1, -12, 2.5f}, {-2, 4, 0}, 0, 1.5f, v);
        world.ball->strike(world.players[0], 0, {1, -12, 2.5f}, v, 0.0f);
        // The bounces are reported by hand with an upward normal, so their positions are exact and
        // don't depend on the flight.
        world.ball->onCollision({first, {0, 0, 1}});
        world.ball->onCollision({second, {0, 0, 1}});
    }

    matchtest::CollisionScene scene;
    matchtest::MatchWorld world;
    Physics& physics = Physics::getInstance();
    irr::scene::ISceneNode* marks[Ball::BallMarkCount] = {};
};

TEST_F(CourtMarks, TheLastBouncesShowTheFirstMarksNewestFirst)
{
    bounceAt({-1, 3, 0}, {-1, 6, 0});
    bounceAt({1, 4, 0}, {1, 9, 0});
    // Two shots of two bounces each: the history goes on across a new strike.
    ASSERT_EQ(world.ball->getBounceHistory().size(), 4u);
    // Every mark starts visible, so the unused ones end up hidden only if drawBallMark hides them.
    for (irr::scene::ISceneNode* mark : marks)
        mark->setVisible(true);

    RuleDrawer drawer;
    drawer.drawBallMark(nullptr);
    // The marks lie 0.1 above the bounce points, the latest bounce first.
    const vector3df expected[] = {{1, 9, 0.1f}, {1, 4, 0.1f}, {-1, 6, 0.1f}, {-1, 3, 0.1f}};
    for (int i = 0; i < Ball::BallMarkCount; ++i)
    {
        EXPECT_EQ(marks[i]->isVisible(), i < 4) << i;
        if (i < 4)
        {
            EXPECT_EQ(marks[i]->getPosition(), expected[i]) << i;
        }
    }
}

TEST_F(CourtMarks, OnlyTheTwoCourtsOfOneSurfaceKeepTheBounceEffect)
{
    RuleDrawer drawer;
    for (const auto& [court, keeps] : {std::pair{0, false}, {2, false}, {3, true}, {4, true}})
    {
        Environment::Court = court;
        // A new shot in each round sets the bounced flag again, since drawing on courts 0 and 2
        // clears it.
        bounceAt({-1, 3, 0}, {-1, 6, 0});
        ASSERT_TRUE(world.ball->bounced);
        drawer.drawBallMark(nullptr); // no sprite: the effect waits to be drawn
        EXPECT_EQ(world.ball->bounced, keeps) << court;
        EXPECT_TRUE(marks[0]->isVisible()) << "the marks follow the history on every court";
    }
}

// The pad sprite of the controls' tests tells every frame by its width.
class ServeMeter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rotation is global; it is set to 0 so that the quads' X extent is the frame's width,
        // and the world matrix is rebuilt after each change of it.
        savedRotation = SCREEN_ROT;
        SCREEN_ROT = 0.0f;
        ASpriteManager::getInstance().SetWorldMatrix();
        // Frames up to the player tags, told apart the same way.
        writers::SpriteDescription pad = controlstest::vpadSprite();
        // The last frame needed is 126, the computer's tag in Japanese (96 + 30), so filling up to
        // 132 covers it.
        for (int f = static_cast<int>(pad.frames.size()); f < 132; ++f)
        {
            pad.modules.push_back({0, 0, static_cast<std::uint16_t>(f + 1), 2, 0});
            writers::SpriteFrame frame;
            // Frame f uses module f, which relies on the pad sprite having as many modules as
            // frames when the loop starts.
            frame.pieces.push_back({static_cast<std::uint16_t>(f), 0, 0, 0});
            pad.frames.push_back(frame);
        }
        // The sprite file must be written before the manager is asked to load it.
        device.writeSprite(DATA_H_FILE_LIST[sheet::kVpad], pad, plainTexture(4096, 2, 0xFFFFFFFF));
        ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kVpad), nullptr);
        sprite = ASpriteManager::getInstance()[sheet::kVpad];
    }
    void TearDown() override
    {
        // The serve rule is a singleton, so a power left on its meter would show up in the next
        // test.
        ServeRule::getInstance().resetMeter();
        SCREEN_ROT = savedRotation;
        ASpriteManager::getInstance().SetWorldMatrix();
    }

    // Widths of the quads the meter drew: frame f is f + 1 wide.
    std::vector<int> drawnFrames()
    {
        // Earlier draws are dropped so that the result holds this render alone.
        device.recorder()->draws.clear();
        drawer.render(device.drawing);
        // The sprite quads are queued, and reach the recorder only when flushed.
        ASprite::GlobalDrawMission.FlushDraw();
        std::vector<int> frames;
        for (const QuadRecorder::Draw& draw : device.recorder()->draws)
            for (std::size_t q = 0; q + 3 < draw.vertices.size(); q += 4)
            {
                // Each quad is four vertices. Its width is the span of their X after the world
                // transform, and one less is the frame: a quad 52 wide is frame 51. Rounding
                // absorbs float error.
                float low = 1e9f, high = -1e9f;
                for (std::size_t v = q; v < q + 4; ++v)
                {
                    irr::core::vector3df p = draw.vertices[v].Position;
                    draw.world.transformVect(p);
                    low = std::min(low, p.X);
                    high = std::max(high, p.X);
                }
                frames.push_back(static_cast<int>(std::lround(high - low)) - 1);
            }
        return frames;
    }

    SpriteTestDevice device;
    matchtest::MatchWorld world;
    ASprite* sprite = nullptr;
    RuleDrawer drawer;
    float savedRotation = 0.0f;
};

TEST_F(ServeMeter, OnlyALocalServerSeesTheBarOrTheMaximumPowerAnimation)
{
    Environment::MatchState = 1; // a point in play: no player markers
    ServeRule& serve = ServeRule::getInstance();
    ASSERT_EQ(matchmodel::mrutil::getServer(), world.players[0]);
    EXPECT_TRUE(drawnFrames().empty()) << "no serve being prepared";

    serve.startToServeBy(*world.players[0]);
    serve.setPowerPrecent(0.5f, 2.0f);
    // The empty bar is drawn first, then the filled part over it: 51 + 7 = 58.
    EXPECT_EQ(drawnFrames(), (std::vector<int>{51, 58}));
    serve.setPowerPrecent(0.95f, 2.0f);
    // Freezing the power at 0.95 is what switches from the bar to the animation; a moving 0.95
    // would still give frame 65.
    serve.fixPowerPrecent();
    // The looping animation of the language: animation 1 in English, which
    // this sprite shows as frame 41.
    EXPECT_EQ(drawnFrames(), (std::vector<int>{41}));

    // Restarting the match with the other player as first server hands the serve to the computer.
    matchmodel::MatchRule& rule = *matchmodel::workingMRInstance;
    rule.setMatchInitServerID(matchmodel::PLAYER_1);
    rule.startNewMatch(true);
    ASSERT_EQ(matchmodel::mrutil::getServer(), world.players[1]);
    serve.startToServeBy(*world.players[1]);
    serve.setServing(true);
    EXPECT_TRUE(drawnFrames().empty()) << "a computer server";
}

TEST_F(ServeMeter, BetweenPointsEachPlayerWearsTheTagOfItsSlotOrOfTheComputer)
{
    matchmodel::MatchRule& rule = *matchmodel::workingMRInstance;
    Environment::MatchState = 0;
    EXPECT_TRUE(drawnFrames().empty()) << "not while the serve is on";
    // Two rally counts take the rule out of its serving state, which the tags wait for while
    // MatchState is 0.
    rule.addRallyCount();
    rule.addRallyCount();
    ASSERT_FALSE(rule.isServing());
    EXPECT_EQ(drawnFrames(), (std::vector<int>{94, 96}));
    // The Japanese tags sit 30 frames after the English ones. The language is shared, so it is set
    // back right after the check.
    Text::getInstance()->language = Text::JAPANESE;
    EXPECT_EQ(drawnFrames(), (std::vector<int>{94 + 30, 96 + 30}));
    Text::getInstance()->language = Text::ENGLISH;
    Environment::MatchState = 1;
    EXPECT_TRUE(drawnFrames().empty()) << "not while a point is played";
}

} // namespace
