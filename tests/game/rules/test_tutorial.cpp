// The tutorial as the player meets it: its panels, taps, page dots, skip
// button and question, and its pages driven through the match rule set with
// served and returned balls.
#include "BetweenPointCommands.h"

#include "rules/MatchRule.h"
#include "rules/SeqMPIProcessing.h"
#include "rules/Tutorial.h"
#include "rules/TutorialScript.h"
#include "rules/XRuleSetForPlayer.h"
#include "rules/mrutil.h"

#include "base/TouchInput.h"
#include "match/Ball.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "screens/InGameHelpPainter.h"
#include "screens/ig_hud.h"
#include "ui/VisualKeyboard.h"

#include "ISceneManager.h"
#include "ISceneNode.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rulestest;

namespace
{

// Events go straight to the keyboard's handler, with the same point in both coordinate pairs, so
// no platform input is needed.
void touch(ETouchPhase phase, int x, int y)
{
    const UserEventData data{x, y, x, y, 0};
    VisualKeyboard::getInstance().OnEvent(makeTouchEvent(phase, data));
}

// Both phases arrive with no step between them. Tests that need the finger to be seen while held
// call touch() and step in between.
void tap(int x, int y)
{
    touch(TOUCH_BEGAN, x, y);
    touch(TOUCH_ENDED, x, y);
}

// A target area: a flat 2 m square box round its position.
class AreaNode : public irr::scene::ISceneNode
{
public:
    // The box is given relative to the node, one metre to either side in X and Y and without
    // height. The area in the world therefore moves with the node's absolute position.
    explicit AreaNode(const irr::core::vector3df& at)
        : ISceneNode(-1, at, irr::core::quaternion(), irr::core::vector3df(1.0f, 1.0f, 1.0f)),
          box(-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f)
    {
    }
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return box; }

private:
    irr::core::aabbox3df box;
};

// A unit that does nothing but hold the flags it was given.
class HoldingUnit : public tut::TutorialUnit
{
public:
    HoldingUnit(tut::Tutorial* owner, irr::s32 flags) : TutorialUnit(owner), flags(flags) {}
    // The flags are set here already, so the halt holds from the start of the unit and not from
    // its first step.
    void beginTutorial() override
    {
        ++begun;
        haltFlags = flags;
    }
    // Calls one and two see steps at 0 and 1 and keep the flags. The third sees 2 and clears them,
    // which is what ends the unit.
    void processTutorial(float) override { haltFlags = steps++ < 2 ? flags : 0; }
    void endTutorial() override { ++ended; }

    irr::s32 flags;
    int steps = 0;
    int begun = 0;
    int ended = 0;
};

// The hint panel of the HUD and the controls, no match around them.
class TutorialPanel : public HudFixture
{
protected:
    // The HUD must exist before a painter can be hung on it. The tutorial state is global, so it
    // is reset before and after each test.
    void SetUp() override
    {
        HudFixture::SetUp();
        ig_hud::getInstance()->helpPainter = new InGameHelpPainter();
        tut::resetTutorialState();
    }
    void TearDown() override
    {
        Environment::HandType = 0;
        tut::resetTutorialState();
        HudFixture::TearDown();
    }

    InGameHelpPainter& painter() const { return *ig_hud::getInstance()->helpPainter; }
};

TEST_F(TutorialPanel, AnEmptyTutorialHaltsNothingAndAUnitHandsOverInTheStepItEnds)
{
    tut::Tutorial tutorial;
    EXPECT_EQ(tutorial.haltGame(), 0);

    auto* first = new HoldingUnit(&tutorial, tut::kHaltComputer);
    auto* second = new HoldingUnit(&tutorial, tut::kHaltAllMotion);
    first->setNextUnit(second);
    // Only the first unit is queued. The second gets its turn through setNextUnit when the first
    // ends.
    tutorial.getSequences()->appendProcessUnit(first);
    tutorial.getSequences()->startProcess();
    EXPECT_EQ(first->begun, 1);
    EXPECT_EQ(tutorial.haltGame(), tut::kHaltComputer);
    tutorial.process(kStepMs);
    tutorial.process(kStepMs);
    EXPECT_EQ(tutorial.haltGame(), tut::kHaltComputer);
    // The third step ends the first unit and begins the second at once.
    tutorial.process(kStepMs);
    EXPECT_EQ(first->ended, 1);
    EXPECT_EQ(second->begun, 1);
    // The link is cleared on the handover, so a unit that is to be followed again must be linked
    // again.
    EXPECT_EQ(first->nextUnit, nullptr);
    EXPECT_EQ(tutorial.haltGame(), tut::kHaltAllMotion);
    // The second unit counts its own steps: two that hold the flags and a third that ends it.
    for (int i = 0; i < 3; ++i)
        tutorial.process(kStepMs);
    EXPECT_EQ(second->ended, 1);
    EXPECT_EQ(tutorial.haltGame(), 0);
    tutorial.process(kStepMs);
    EXPECT_TRUE(tutorial.isAllCompleted());
    // These release the references from new. They come last because the checks above still read
    // the units' counters.
    first->drop();
    second->drop();
}

TEST_F(TutorialPanel, APanelTakesATapOnlyAfterASecondFullyShown)
{
    tut::ShowTutorial(0, 450, false);
    EXPECT_EQ(painter().alpha, 0.0f);
    EXPECT_EQ(painter().fadeDir, 1);
    EXPECT_TRUE(VisualKeyboard::getInstance().isHidden());
    // Nothing paints here, so the fade does not run by itself and the test sets the alpha by hand.
    painter().alpha = 1.0f;
    // The 7 is no page the tests use, so the -1 checked below must have been written by the call
    // that took the tap.
    int page = 7;
    // 30 steps of 33 ms are 990 ms: every tap until then is thrown away.
    for (int step = 1; step <= 30; ++step)
    {
        tap(240, 160);
        EXPECT_FALSE(tut::isTouchNextStep(33, page)) << step;
    }
    // This call brings the time to 1023 ms, past the second. The point (240, 160) is on no dot,
    // hence page -1.
    tap(240, 160);
    EXPECT_TRUE(tut::isTouchNextStep(33, page));
    EXPECT_EQ(page, -1);

    // A tap while the panel still fades in is dropped, not kept for later.
    tut::ShowTutorial(0, 450, false);
    // Forty steps are 1320 ms without a tap. The waiting time is over by then, so what holds off
    // the next tap is the alpha of 0.9 alone.
    for (int step = 0; step < 40; ++step)
        EXPECT_FALSE(tut::isTouchNextStep(33, page));
    painter().alpha = 0.9f;
    tap(240, 160);
    EXPECT_FALSE(tut::isTouchNextStep(33, page));
    painter().alpha = 1.0f;
    // No new tap comes before this call, so a tap kept from the faded panel would show up here.
    EXPECT_FALSE(tut::isTouchNextStep(33, page));
    tap(282, 68);
    EXPECT_TRUE(tut::isTouchNextStep(33, page));
    EXPECT_EQ(page, 3);
}

TEST_F(TutorialPanel, PageDotsAreStrictBoxesAndTheFirstMatchWins)
{
    struct Case
    {
        int x, y, page;
    };
    // The 50 is the full side of a dot's box and its borders do not count: y 47 to 95 hit, while
    // 46 and 96 miss. At x 210 dots 0 and 1 both match and the lower page is returned; 221 is the
    // first x left to dot 1 alone.
    const Case cases[] = {
        {195, 70, 0},
        {280, 70, 3},
        {100, 70, -1},
        {223, 70, 1},
        {252, 70, 2},
        // Dots 0 and 1 overlap from x 202 to 220.
        {210, 70, 0},
        {221, 70, 1},
        {171, 70, -1},
        {172, 70, 0},
        {195, 46, -1},
        {195, 47, 0},
        {195, 95, 0},
        {195, 96, -1},
        {310, 70, -1},
        {0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tut::pageSwitch(c.x, c.y, 50), c.page) << c.x << ", " << c.y;
}

TEST_F(TutorialPanel, TheSkipButtonSkipsOnlyWhenTheFingerLeavesItOnTheButton)
{
    tut::ShowTutorial(-1, 445, false);
    // The point lies on the skip button, so it is the visible panel that stops both the press and
    // the lift from skipping.
    touch(TOUCH_BEGAN, 420, 70);
    EXPECT_FALSE(tut::checkSkip()) << "no skip while a panel is up";
    touch(TOUCH_ENDED, 420, 70);
    EXPECT_FALSE(tut::checkSkip());

    tut::HideTutorial();
    EXPECT_FALSE(VisualKeyboard::getInstance().isHidden());
    VisualKeyboard& keys = VisualKeyboard::getInstance();
    // Held on the button, then dragged off and lifted there: no skip.
    keys.resetActionFlag();
    touch(TOUCH_BEGAN, 420, 70);
    EXPECT_FALSE(tut::checkSkip());
    // The direction shows how the button reacts: it grows while the finger is on it and shrinks
    // once the finger has moved away, even though the touch goes on.
    EXPECT_EQ(painter().skipScaleDir, 1);
    touch(TOUCH_MOVED, 300, 200);
    EXPECT_FALSE(tut::checkSkip());
    EXPECT_EQ(painter().skipScaleDir, -1);
    touch(TOUCH_ENDED, 300, 200);
    keys.resetActionFlag();
    EXPECT_FALSE(tut::checkSkip());
    EXPECT_FALSE(tut::doSkip_);

    // Held and lifted on the button's edge: the lift skips.
    touch(TOUCH_BEGAN, 470, 95);
    EXPECT_FALSE(tut::checkSkip());
    touch(TOUCH_ENDED, 470, 95);
    EXPECT_TRUE(tut::checkSkip());
    EXPECT_TRUE(tut::doSkip_);
    // The successful check uses up the lift. Without that, one touch would skip again on the
    // following step.
    EXPECT_FALSE(tut::checkSkip()) << "one lift, one skip";
}

TEST_F(TutorialPanel, TheQuestionAnswersYesOrNoInsideItsButtonsAfterASecond)
{
    struct Case
    {
        int x, y;
        bool answered, yes;
    };
    // The yes cases span x 130 to 210 and the no cases x 260 to 360. The point at x 235 falls in
    // the gap between them and (400, 60) lies outside both, so neither gives an answer.
    const Case cases[] = {{130, 180, true, true},   {210, 230, true, true},
                          {260, 205, true, false},  {360, 230, true, false},
                          {235, 205, false, false}, {400, 60, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        tut::ShowTutorial(-1, 448, true);
        EXPECT_TRUE(painter().askChoice);
        // Starts as the opposite of the expected answer, so the check at the end fails if
        // checkConfirm does not write it.
        bool yes = !c.yes;
        // A finger held on a button grows it.
        touch(TOUCH_BEGAN, c.x, c.y);
        EXPECT_FALSE(tut::checkConfirm(500, yes));
        // The condition covers both parts before the ?, so a point on no button expects -1 for yes
        // and no alike.
        EXPECT_EQ(painter().yesScaleDir, c.answered && c.yes ? 1 : -1);
        EXPECT_EQ(painter().noScaleDir, c.answered && !c.yes ? 1 : -1);
        touch(TOUCH_ENDED, c.x, c.y);
        // 500 + 500 is exactly 1000 ms and the limit must be exceeded; the 33 ms of the next call
        // do that. The lift is kept meanwhile, as no new touch is sent before the answer.
        EXPECT_FALSE(tut::checkConfirm(500, yes)) << "1000 ms are not enough";
        EXPECT_EQ(tut::checkConfirm(33, yes), c.answered);
        if (c.answered)
        {
            EXPECT_EQ(yes, c.yes);
        }
    }
}

TEST_F(TutorialPanel, ARetryShowsTheObjectiveAgainForTheCurrentHand)
{
    // The page must be set before the panel is shown, since the frame is chosen from it: page 2
    // gives frame 11, page 3 gives 12.
    tut::curTutStep = 2;
    tut::ShowTutorial(1, 459, false);
    EXPECT_EQ(painter().frameAnim, 11);
    // Text 447 is not shown itself. It asks for a retry, and the panel repeats the last
    // objective's text 459 and picture 1, without a title.
    tut::ShowTutorial(-1, 447, false);
    EXPECT_TRUE(tut::isRetry);
    EXPECT_EQ(painter().textID, 459);
    EXPECT_EQ(painter().pictureAnim, 1);
    EXPECT_EQ(painter().titleTextID, -1);

    tut::curTutStep = 3;
    tut::ShowTutorial(6, 465, false);
    // The hand changes after the objective was shown, and the retry still follows it: 465 with
    // picture 6 becomes 466 with picture 7, and goes back when the hand does. The choice is thus
    // made at each showing.
    Environment::HandType = 1;
    tut::ShowTutorial(-1, 447, false);
    EXPECT_EQ(painter().textID, 466);
    EXPECT_EQ(painter().pictureAnim, 7);
    EXPECT_EQ(painter().frameAnim, 12);
    Environment::HandType = 0;
    tut::ShowTutorial(-1, 447, false);
    EXPECT_EQ(painter().textID, 465);
    EXPECT_EQ(painter().pictureAnim, 6);
    // An ordinary message ends the retry state, and with -1 as its picture it shows none, not the
    // objective's.
    tut::ShowTutorial(-1, 446, false);
    EXPECT_FALSE(tut::isRetry);
    EXPECT_EQ(painter().textID, 446);
    EXPECT_EQ(painter().pictureAnim, -1);
}

// ---- The script in a match ----

class TutorialMatch : public CommandWorld
{
protected:
    void SetUp() override
    {
        CommandWorld::SetUp();
        // The base fixture's registry is removed before the rule set is created further down. The
        // null keeps a later delete of the pointer harmless.
        delete registry;
        registry = nullptr;
        addPlayers(2);
        ball = new Ball();
        Environment::setBall(ball);
        ball->drop();
        Physics::getInstance().addActor(ball);
        dropCross = scene->addEmptySceneNode(nullptr);
        ball->setDropCross(dropCross);
        ig_hud::getInstance()->helpPainter = new InGameHelpPainter();

        dynamic = scene->addEmptySceneNode(nullptr);
        // The script is not handed the arrow or the move point. They are tied to it by their names
        // below this node, so the names must match those the tutorial looks for.
        Environment::dynamic_scene_node = dynamic;
        arrow = scene->addEmptySceneNode(dynamic);
        arrow->setName("tut_arrow");
        movePoint = scene->addEmptySceneNode(dynamic);
        movePoint->setName("tut_move_point");
        // Two service boxes, then the two deep corners the practice aims at.
        for (const irr::core::vector3df& at :
             {irr::core::vector3df(-2.0f, 3.0f, 0.0f), irr::core::vector3df(2.0f, 3.0f, 0.0f),
              irr::core::vector3df(-3.0f, 10.0f, 0.0f), irr::core::vector3df(3.0f, 10.0f, 0.0f)})
        {
            auto* area = new AreaNode(at);
            courtRoot->addChild(area);
            // The court root keeps the node alive after this drop, while tutStrokeAreas holds it
            // for the script. That list must be cleared before the scene goes.
            area->drop();
            // No frame is drawn that would bring the absolute position up to date, and the landing
            // is judged against the area's place in the world.
            area->updateAbsolutePosition(true);
            area->setVisible(false);
            tut::tutStrokeAreas.push_back(area);
        }

        ruleSet = new XRuleSetForPlayer();
        ruleSet->initialize();
        // The mode must be on before restart(), which sets the match up accordingly.
        Environment::TutorialMode = true;
        ruleSet->restart();
        // The first point's preparation hands the script to the tutorial.
        ruleSet->sequences->startNewSession();
        step();
    }
    void TearDown() override
    {
        // The rule set goes first, while the ball, the players and the scene nodes it works on
        // still exist. The base class clears up last.
        ruleSet->drop();
        tut::tutStrokeAreas.clear();
        Environment::dynamic_scene_node = nullptr;
        Physics::getInstance().deinitialize();
        Environment::TutorialMode = false;
        Environment::EnterTutorialFromInfo = false;
        Environment::ControlType = 0;
        Environment::HandType = 0;
        tut::resetTutorialState();
        CommandWorld::TearDown();
    }

    // Runs one fixed step. One and a half steps of time leave room for rounding below and above,
    // and the half left over is thrown away at the next call, so it never adds up to an extra
    // step.
    void step()
    {
        ruleSet->leftoverTime = 0.0f;
        ruleSet->applyWith(XRuleSetForPlayer::kStep * 1.5f);
    }
    // Waits until the panel would take a tap (fully shown for a second)
    // and taps there.
    void tapPanel(int x = 240, int y = 160)
    {
        // Sets the panel to fully shown, then waits 31 steps, one more than the thirty that are
        // too few in the panel test. The tap must come after the wait, as earlier taps are
        // dropped.
        painter().alpha = 1.0f;
        for (int i = 0; i < 31; ++i)
            step();
        tap(x, y);
        // The tap is only recorded until the rule set runs, so the tests see its effect after this
        // step.
        step();
    }
    InGameHelpPainter& painter() const { return *ig_hud::getInstance()->helpPainter; }
    // The unit at the head of the queue is the running one. Null means an empty queue or a head
    // that is no tutorial unit.
    tut::TutorialUnit* running() const
    {
        const auto& queue = ruleSet->tutorial->getSequences()->getQueue();
        return queue.empty() ? nullptr : dynamic_cast<tut::TutorialUnit*>(queue.front());
    }
    template <class Unit> Unit& unit(int page) const
    {
        // The cast is dereferenced unchecked, so the caller must name the class that really sits
        // on that page.
        return *dynamic_cast<Unit*>(tut::tutorials[static_cast<std::size_t>(page)]);
    }

    // The opponent's serve and the local player's return from a point near
    // the net, aimed as given.
    void serveAndReturn(int strokeType, const irr::core::vector3df& velocity)
    {
        // Both strikes happen without a step between them. The script therefore first sees the
        // ball as the local player's stroke, with the given type and velocity.
        ball->strike(player(1), 0, {0.0f, 11.0f, 2.5f}, {0.0f, -20.0f, 0.0f}, 0.0f);
        ball->strike(player(0), strokeType, {0.0f, -1.0f, 1.0f}, velocity, 0.0f);
    }
    // The returned ball lands where the landing cross says.
    void bounceAtTheDrop()
    {
        // A contact with an upward normal is made by hand, so no flight has to be simulated. The
        // ball must have been struck before, as the strike determines the drop position.
        CollisionEvent ground;
        ground.point = ball->getDropPosition();
        ground.normal = {0.0f, 0.0f, 1.0f};
        ball->onCollision(ground);
    }
    // From the first panel to the page of that dot.
    void jumpToPage(int page)
    {
        tapPanel(tut::tutPageSwitch[page].x, tut::tutPageSwitch[page].y);
        // These assertions leave only this helper, not the calling test. The tests go on to check
        // the page's own panels.
        ASSERT_EQ(tut::curTutStep, page);
        ASSERT_EQ(running(), tut::tutorials[static_cast<std::size_t>(page)]);
    }

    XRuleSetForPlayer* ruleSet = nullptr;
    Ball* ball = nullptr;
    irr::scene::ISceneNode* dropCross = nullptr;
    irr::scene::ISceneNode* dynamic = nullptr;
    irr::scene::ISceneNode* arrow = nullptr;
    irr::scene::ISceneNode* movePoint = nullptr;
};

TEST_F(TutorialMatch, TheServePageExplainsThenJudgesTheServe)
{
    ASSERT_NE(running(), nullptr);
    EXPECT_EQ(running(), tut::tutorials[0]);
    EXPECT_EQ(painter().textID, 445);
    EXPECT_EQ(painter().frameAnim, 9);
    step();
    // While the page explains, the computer is halted and the local player cannot move, but the
    // physics are not stopped.
    EXPECT_EQ(ruleSet->tutorial->haltGame(), tut::kHaltComputer);
    EXPECT_FALSE(player(0)->moveEnabled);
    for (const int text : {450, 451, 452})
    {
        tapPanel();
        EXPECT_EQ(painter().textID, text);
    }
    EXPECT_FALSE(arrow->isVisible());
    // The fourth tap closes the last explanation and starts the practice, phase 4. Movement is
    // given back one step later.
    tapPanel();
    EXPECT_TRUE(arrow->isVisible());
    auto& serve = unit<tut::ServiceTipDpad>(0);
    EXPECT_EQ(serve.phase, 4);
    step();
    EXPECT_TRUE(player(0)->moveEnabled);

    // A fault: the retry panel, the court stands still, a tap puts the
    // players back for a new serve.
    serve.subState = 1;
    ball->strike(player(0), 0, {0.5f, -12.0f, 2.5f}, {0.0f, 25.0f, 0.0f}, 0.0f);
    ball->setBallDeadType(EBDT_OUT);
    step();
    EXPECT_TRUE(tut::isRetry);
    // The retry repeats 452, the last of the explaining texts, as the objective of this page.
    EXPECT_EQ(painter().textID, 452);
    step();
    EXPECT_EQ(ruleSet->tutorial->haltGame(), tut::kHaltAllMotion);
    tapPanel();
    // The tap only marks the new try with -1. The step after it does the resetting, revives the
    // ball and brings the sub-state to 0.
    EXPECT_EQ(serve.subState, -1);
    step();
    EXPECT_EQ(serve.subState, 0);
    EXPECT_FALSE(ball->isDead());
    EXPECT_EQ(serve.phase, 4) << "a new try, not the explanation again";

    // A serve that bounces in: well done, and the running page follows.
    serve.subState = 1;
    ball->strike(player(0), 0, {0.5f, -12.0f, 2.5f}, {0.0f, 25.0f, 0.0f}, 0.0f);
    bounceAtTheDrop();
    // In the service box: the ball plays on.
    ball->setBallDeadType(EBDT_ALIVE);
    step();
    EXPECT_EQ(painter().textID, 446);
    tapPanel();
    EXPECT_EQ(tut::curTutStep, 1);
    EXPECT_EQ(running(), tut::tutorials[1]);
    EXPECT_FALSE(arrow->isVisible());
}

TEST_F(TutorialMatch, TheRunningPageCountsMarksReachedWithinAMetre)
{
    jumpToPage(1);
    step();
    EXPECT_EQ(painter().textID, 455);
    // This page needs no ball, so the physics are halted along with the computer.
    EXPECT_EQ(ruleSet->tutorial->haltGame(), tut::kHaltComputer | tut::kHaltPhysics);
    tapPanel();
    auto& run = unit<tut::Movement>(1);
    ASSERT_EQ(run.phase, 4);
    EXPECT_TRUE(movePoint->isVisible());
    for (int mark = 0; mark < 3; ++mark)
    {
        const irr::core::vector3df at = tut::movePoints[mark];
        // The player is placed just outside and then just inside the one metre limit. Only the
        // second step may count the mark, which the next pass confirms by finding the sub-state
        // one higher.
        player(0)->setPosition(at + irr::core::vector3df(1.05f, 0.0f, 0.0f));
        step();
        EXPECT_EQ(run.subState, mark) << "1.05 m away";
        EXPECT_FLOAT_EQ(movePoint->getPosition().Z, 0.1f);
        player(0)->setPosition(at + irr::core::vector3df(0.95f, 0.0f, 0.0f));
        step();
    }
    // One more step after the third mark closes the practice: phase 5, the marker hidden and the
    // praise shown.
    step();
    EXPECT_EQ(run.phase, 5);
    EXPECT_FALSE(movePoint->isVisible());
    EXPECT_EQ(painter().textID, 446);
    tapPanel();
    EXPECT_EQ(running(), tut::tutorials[2]);
}

TEST_F(TutorialMatch, TheStrokesPageJudgesTheLandingInsideTheShownArea)
{
    jumpToPage(2);
    step();
    EXPECT_EQ(painter().textID, 459);
    tapPanel();
    EXPECT_EQ(painter().textID, 462);
    tapPanel();
    auto& strokes = unit<tut::StrokeAndLandingDpad>(2);
    ASSERT_EQ(strokes.practising, 1);
    step();
    ASSERT_EQ(strokes.subState, 2);
    EXPECT_TRUE(tut::tutStrokeAreas[2]->isVisible());

    // Aimed at the left deep corner (x -3, y 10, a 2 m box), then wide of it.
    serveAndReturn(0, {-2.0f, 12.0f, 3.0f});
    // The landing point comes from the ball's own prediction. The area is moved around it instead
    // of aiming the ball at the area.
    const irr::core::vector3df landing = ball->getDropPosition();
    // Makes sure the stroke goes deep into the opponent's half before the checks build on it.
    ASSERT_GT(landing.Y, 5.0f);
    tut::tutStrokeAreas[2]->setPosition({landing.X + 0.9f, landing.Y - 0.9f, 0.0f});
    // Without this the area would still be judged at its old place, as setPosition changes the
    // relative position.
    tut::tutStrokeAreas[2]->updateAbsolutePosition(true);
    step();
    EXPECT_EQ(strokes.subState, 2) << "not landed yet";
    // The landing point already lies inside the area, 0.9 m off on both axes, yet nothing is
    // decided before the bounce.
    EXPECT_EQ(ruleSet->tutorial->haltGame(), tut::kHaltComputer);

    // Landed 1.5 m beside the area: a miss, the same area next.
    tut::tutStrokeAreas[2]->setPosition({landing.X + 1.5f, landing.Y, 0.0f});
    tut::tutStrokeAreas[2]->updateAbsolutePosition(true);
    bounceAtTheDrop();
    step();
    // The half side is 1 m, so 1.5 m beside the centre is outside. Sub-state -1 marks the miss, as
    // on the serve page.
    EXPECT_EQ(strokes.subState, -1);
    EXPECT_TRUE(tut::isRetry);
    EXPECT_EQ(painter().textID, 462);
    tapPanel();
    step();
    EXPECT_EQ(strokes.areaIndex, 2);
    ASSERT_EQ(strokes.subState, 2);

    // Near the box's corner: in, and the next area.
    serveAndReturn(0, {-2.0f, 12.0f, 3.0f});
    // The same strike lands at the same point, so the earlier landing is used again. With 0.98 m
    // on both axes the centre is about 1.39 m away, which a box accepts and a circle of 1 m would
    // not.
    tut::tutStrokeAreas[2]->setPosition({landing.X + 0.98f, landing.Y - 0.98f, 0.0f});
    tut::tutStrokeAreas[2]->updateAbsolutePosition(true);
    bounceAtTheDrop();
    step();
    // A hit is registered first. The change to area 3 and the hiding of area 2 follow in the next
    // step.
    EXPECT_EQ(strokes.subState, 3);
    step();
    EXPECT_EQ(strokes.areaIndex, 3);
    EXPECT_FALSE(tut::tutStrokeAreas[2]->isVisible());

    // A ball flying beyond 18 m misses too.
    step();
    ASSERT_EQ(strokes.subState, 2);
    serveAndReturn(0, {0.0f, 40.0f, 5.0f});
    // The ball is put past the limit without a bounce, so the distance alone decides this miss.
    ball->setPosition({0.0f, 18.5f, 2.0f});
    step();
    EXPECT_EQ(strokes.subState, -1);
}

TEST_F(TutorialMatch, WithoutAreasThePracticeEndsAtOnceAndTheQuestionEndsTheTutorial)
{
    // The list is emptied before the page is entered, so the practice finds no area to start with.
    tut::tutStrokeAreas.clear();
    jumpToPage(2);
    step();
    tapPanel();
    tapPanel();
    auto& strokes = unit<tut::StrokeAndLandingDpad>(2);
    step();
    EXPECT_EQ(strokes.practising, 0);
    step();
    EXPECT_EQ(painter().textID, 460);
    tapPanel();
    EXPECT_EQ(painter().textID, 461);
    tapPanel();
    EXPECT_EQ(painter().textID, 448);
    EXPECT_TRUE(painter().askChoice);

    // No: the tutorial is left for a normal match.
    painter().alpha = 1.0f;
    for (int i = 0; i < 31; ++i)
        step();
    const int restarts = ruleSet->restartCount;
    // This point lies in the no button, between x 260 and 360 of the question's test cases.
    tap(300, 205);
    step();
    EXPECT_FALSE(Environment::TutorialMode);
    EXPECT_EQ(ruleSet->restartCount, restarts + 1);
    EXPECT_EQ(running(), nullptr);
    // The halt and the locks on the player are checked one step after the tutorial was left, as
    // the match runs on by itself from there.
    step();
    EXPECT_EQ(ruleSet->tutorial->haltGame(), 0);
    EXPECT_TRUE(player(0)->moveEnabled);
    EXPECT_TRUE(player(0)->strokeEnabled);
}

TEST_F(TutorialMatch, TheSpecialStrokesPageWantsTheSliceThenTheLob)
{
    jumpToPage(3);
    step();
    auto& special = unit<tut::SliceAndLob>(3);
    EXPECT_EQ(painter().textID, 465);
    EXPECT_EQ(special.expectedStroke, tut::kSliceStroke);
    tapPanel();
    ASSERT_EQ(special.phase, 4);

    // A lob where the slice is asked for is a miss.
    serveAndReturn(tut::kLobStroke, {0.0f, 10.0f, 8.0f});
    step();
    EXPECT_EQ(special.phase, 3);
    EXPECT_TRUE(tut::isRetry);
    EXPECT_EQ(painter().textID, 465);
    tapPanel();
    ASSERT_EQ(special.phase, 4);

    // The slice: the lob's panel, then the lob.
    serveAndReturn(tut::kSliceStroke, {0.0f, 20.0f, 2.0f});
    step();
    EXPECT_EQ(painter().textID, 463);
    // The expected stroke changes together with the panel, before the tap, so the following try is
    // already judged as a lob.
    EXPECT_EQ(special.expectedStroke, tut::kLobStroke);
    tapPanel();
    // A slice was right a moment ago. Sending it again shows that the page has really moved on to
    // the lob.
    serveAndReturn(tut::kSliceStroke, {0.0f, 20.0f, 2.0f});
    step();
    EXPECT_EQ(painter().textID, 463) << "the slice again is a miss";
    EXPECT_TRUE(tut::isRetry);
    tapPanel();
    serveAndReturn(tut::kLobStroke, {0.0f, 10.0f, 8.0f});
    step();
    EXPECT_EQ(special.phase, 5);
    EXPECT_EQ(painter().textID, 468);

    // The last tap ends the tutorial once the panel has faded out.
    tapPanel();
    EXPECT_EQ(special.phase, 6);
    EXPECT_TRUE(Environment::TutorialMode);
    // The fade is set to its end by hand, since phase 6 waits for an alpha of 0 before it leaves
    // the tutorial.
    painter().alpha = 0.0f;
    step();
    EXPECT_FALSE(Environment::TutorialMode);
    EXPECT_EQ(running(), nullptr);
}

TEST_F(TutorialMatch, AStillBallOrOneFarOutIsAMissOnTheSpecialStrokesPage)
{
    jumpToPage(3);
    step();
    tapPanel();
    auto& special = unit<tut::SliceAndLob>(3);
    // The slice is the stroke asked for, but the ball is stopped before the script sees it. The
    // right type alone does not pass.
    serveAndReturn(tut::kSliceStroke, {0.0f, 20.0f, 2.0f});
    ball->setPosition({0.0f, -5.0f, 1.0f});
    ball->setMotionFactor(0.0f);
    step();
    EXPECT_EQ(special.phase, 3);
    tapPanel();
    // Only the opponent strikes here. The ball is then put at y -15.5, far behind the local
    // player's side, with no return made.
    ball->strike(player(1), 0, {0.0f, 11.0f, 2.5f}, {0.0f, -20.0f, 0.0f}, 0.0f);
    ball->setPosition({0.0f, -15.5f, 1.0f});
    step();
    EXPECT_EQ(special.phase, 3) << "the serve flew past the player";
}

TEST_F(TutorialMatch, PageDotsJumpAndUnitsAreReusedWhenAPageIsEnteredAgain)
{
    // The pointer is kept to show later that the page was entered again with the same object and
    // not with a new one.
    tut::TutorialUnit* const first = running();
    jumpToPage(2);
    step();
    // From page 2 back to page 0: the same unit begins again.
    tapPanel(tut::tutPageSwitch[0].x, tut::tutPageSwitch[0].y);
    EXPECT_EQ(running(), first);
    EXPECT_EQ(tut::curTutStep, 0);
    // Text 445 shows that the reused unit starts again from its first panel.
    EXPECT_EQ(painter().textID, 445);
    // The current page's dot acts as a plain tap within the page.
    tapPanel(tut::tutPageSwitch[0].x, tut::tutPageSwitch[0].y);
    // Had the dot counted as a jump, the page would have begun again with 445. The tap leads on to
    // 450 instead.
    EXPECT_EQ(painter().textID, 450);
    EXPECT_EQ(running(), first);
}

TEST_F(TutorialMatch, TheSkipButtonLeavesForANormalMatchAndARestartMakesANewTutorial)
{
    // Four taps lead through the serve page's panels to the practice, where no panel is up and the
    // skip button works.
    tapPanel();
    tapPanel();
    tapPanel();
    tapPanel();
    ASSERT_EQ(unit<tut::ServiceTipDpad>(0).phase, 4);
    // The restart from the pause menu: a new tutorial and script.
    const tut::Tutorial* before = ruleSet->tutorial.get();
    ruleSet->restart();
    EXPECT_NE(ruleSet->tutorial.get(), before);
    EXPECT_FALSE(arrow->isVisible());
    // As in SetUp, the restart alone does not start the script. The new session and one step do.
    ruleSet->sequences->startNewSession();
    step();
    ASSERT_NE(running(), nullptr);
    EXPECT_EQ(painter().textID, 445);
    for (int i = 0; i < 4; ++i)
        tapPanel();

    const tut::Tutorial* current = ruleSet->tutorial.get();
    touch(TOUCH_BEGAN, 420, 70);
    // The press needs a step of its own, so that the button is seen held before the finger is
    // lifted from it.
    step();
    touch(TOUCH_ENDED, 420, 70);
    VisualKeyboard::getInstance()._m_interpret(0.0f);
    step();
    EXPECT_FALSE(Environment::TutorialMode);
    // Unlike the restart from the pause menu above, leaving by the button keeps the tutorial
    // object and only empties its script.
    EXPECT_EQ(ruleSet->tutorial.get(), current) << "leaving makes no new tutorial";
    EXPECT_FALSE(arrow->isVisible());
    step();
    EXPECT_EQ(ruleSet->tutorial->haltGame(), 0);
}

} // namespace
