/*
 * Plays the tutorial's four pages: the serve, running to marks, strokes aimed at areas, and the
 * slice followed by the lob. Each page is a small state machine whose processTutorial sets the
 * halt flags and the player's inputs afresh on a step, then moves on by taps, ball events or
 * positions. A page that leaves haltFlags at 0 is over, whether it was finished, skipped or left
 * by a page dot. Its endTutorial then hides what it showed and picks what follows, from doSkip_,
 * tutPage and curTutStep. The pages reach each other through the tutorials list, which the script
 * builder fills.
 */
#include "TutorialScript.h"

#include "ServeRule.h"

#include "match/Ball.h"
#include "match/Environment.h"
#include "match/Player.h"

#include "ISceneNode.h"
#include "os.h"
#include "quaternion.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace tut
{

namespace
{

constexpr int kWelcomeText = 445;
constexpr int kWellDoneText = 446;
constexpr int kGoOnText = 448;
constexpr int kLobDoneText = 468;
constexpr int kNoPicture = -1;

struct PanelEntry
{
    int anim;
    int text;
};

// The serve page's explanations, pad then tilt.
constexpr PanelEntry kServePanels[3] = {{0, 450}, {2, 451}, {8, 452}};
constexpr PanelEntry kServePanelsTilt[3] = {{9, 473}, {2, 474}, {15, 475}};
constexpr PanelEntry kMovementPanel = {0, 455};
constexpr PanelEntry kMovementPanelTilt = {9, 478};
constexpr PanelEntry kSlicePanelTilt = {14, 489};
constexpr PanelEntry kLobPanel = {5, 463};
constexpr PanelEntry kLobPanelTilt = {13, 486};

constexpr float kArrowOffset = 1.0f;
constexpr float kArrowHeight = 0.05f;
constexpr float kMarkHeight = 0.1f;
constexpr float kMarkReach = 1.0f;
// Limits on the distance from Y = 0 beyond which a try is given up: 18 on the stroke page, 15 on
// the slice and lob page.
constexpr float kStrokeOutY = 18.0f;
constexpr float kSpecialOutY = 15.0f;
constexpr float kNetZoneY = 2.0f;
constexpr float kAtRest = 0.001f;

void show(const PanelEntry& panel)
{
    ShowTutorial(panel.anim, panel.text, false);
}

void showRetry()
{
    ShowTutorial(kNoPicture, kRetryText, false);
}

void showWellDone()
{
    ShowTutorial(kNoPicture, kWellDoneText, false);
}

irr::scene::ISceneNode* dynamicNode(const char* name)
{
    irr::scene::ISceneNode* root = Environment::dynamic_scene_node;
    return root != nullptr ? root->getSceneNodeFromName(name) : nullptr;
}

void setVisible(irr::scene::ISceneNode* node, bool visible)
{
    if (node != nullptr)
        node->setVisible(visible);
}

bool ballBounced(const Ball& ball)
{
    return !ball.getBouncePoints().empty();
}

int rallyCount()
{
    const Ball* ball = Environment::getBall();
    return ball != nullptr ? ball->getHitCount() : 0;
}

} // namespace

// ---- The page flow every unit shares ----

bool PageUnit::finishForOtherPage()
{
    // -1 means the tap hit no dot, and the running page's own dot changes nothing. On page 1, dot
    // 3 sets the flags to 0 and queueChosenPage then goes to page 3, while dot 1 just continues.
    if (tutPage < 0 || tutPage == curTutStep)
        return false;
    haltFlags = 0;
    return true;
}

bool PageUnit::finishForSkip()
{
    if (!checkSkip())
        return false;
    haltFlags = 0;
    return true;
}

bool PageUnit::leaveWhenSkipped()
{
    if (!doSkip_)
        return false;
    // A skipped tutorial is also left through restartGame, so it is marked done like a finished
    // one.
    doSkip_ = false;
    restartGame();
    return true;
}

void PageUnit::queueChosenPage()
{
    // tutPage holds what the last accepted tap hit; -1 means no dot, so page 0 is followed by 1.
    // After the last unit the index equals the size and nothing is queued.
    curTutStep = tutPage >= 0 ? tutPage : curTutStep + 1;
    if (curTutStep >= 0 && curTutStep < static_cast<int>(tutorials.size()))
        setNextUnit(tutorials[static_cast<std::size_t>(curTutStep)]);
}

void PageUnit::setInputs(bool move, bool stroke)
{
    if (Player* local = Environment::getLocalPlayer())
    {
        local->moveEnabled = move;
        local->strokeEnabled = stroke;
    }
}

// ---- Page 0: the serve ----

void ServiceTipDpad::beginTutorial()
{
    phase = 0;
    subState = 0;
    ShowTutorial(kNoPicture, kWelcomeText, false);
    irr::scene::ISceneNode* tutTouchPoint = dynamicNode("tut_arrow");
    IRR_ASSERT(tutTouchPoint);
    arrow = tutTouchPoint;
    resetToServiceStateAndStandToTheCenter();
    if (const Player* local = Environment::getLocalPlayer())
    {
        const irr::core::vector3df at = local->getPosition();
        // One unit further out on the player's side: 0.5 becomes 1.5 and -0.5 becomes -1.5.
        const float x = at.X >= 0.0f ? at.X + kArrowOffset : at.X - kArrowOffset;
        arrow->setPosition({x, at.Y, kArrowHeight});
    }
    // A quarter turn about Z: z and w are the sine and cosine of 45 degrees, both the root of 0.5.
    const float half = std::sqrt(0.5f);
    arrow->setRotation(irr::core::quaternion(0.0f, 0.0f, half, half));
}

void ServiceTipDpad::processTutorial(float ms)
{
    if (finishForSkip())
        return;
    setInputs(false, false);
    haltFlags = kHaltComputer;
    const int stepMs = static_cast<int>(ms);
    if (phase == 0)
    {
        if (!isTouchNextStep(stepMs, tutPage))
            return;
        // Counts the panels opened so far: with pad control, taps one to three bring texts 450,
        // 451 and 452, and the fourth starts the practice.
        if (subState < 3)
        {
            if (finishForOtherPage())
                return;
            show(isTouchControl() ? kServePanelsTilt[subState] : kServePanels[subState]);
            ++subState;
            return;
        }
        HideTutorial();
        if (finishForOtherPage())
            return;
        setVisible(arrow, true);
        phase = 4;
        subState = 0;
        return;
    }

    // In practice subState 0 waits for the stroke, 1 for the ball, 2 for a tap on the verdict, and
    // -1 sets up another try.
    setInputs(true, true);
    Ball* ball = Environment::getBall();
    switch (subState)
    {
    case -1:
        resetToServiceState();
        subState = 0;
        break;
    case 0:
        if (isPlayerStroke())
            subState = 1;
        break;
    case 1:
        if (ball != nullptr && (ballBounced(*ball) || ball->isDead()))
        {
            // A dead ball is a failed serve even if it has bounced, so this test goes first.
            if (ball->isDead())
                showRetry();
            else
                showWellDone();
            subState = 2;
        }
        break;
    case 2:
        // The ball and the players stand still while the verdict is read.
        haltFlags = kHaltAllMotion;
        if (!isTouchNextStep(stepMs, tutPage))
            break;
        HideTutorial();
        if (finishForOtherPage())
            break;
        if (isRetry)
            subState = -1;
        else
            haltFlags = 0;
        break;
    default:
        break;
    }
}

void ServiceTipDpad::endTutorial()
{
    setVisible(arrow, false);
    if (leaveWhenSkipped())
        return;
    queueChosenPage();
}

// ---- Page 1: running to the marks ----

void Movement::beginTutorial()
{
    phase = 0;
    subState = 0;
    irr::scene::ISceneNode* tutArrow = dynamicNode("tut_arrow");
    IRR_ASSERT(tutArrow);
    arrow = tutArrow;
    resetToOppServiceState();
    movePoint = dynamicNode("tut_move_point");
}

void Movement::processTutorial(float ms)
{
    if (finishForSkip())
        return;
    setInputs(false, false);
    haltFlags = kHaltComputer | kHaltPhysics;
    const int stepMs = static_cast<int>(ms);
    switch (phase)
    {
    case 0:
        if (subState == 0)
        {
            Environment::MatchState = 1;
            ServeRule::getInstance().removeConstraintLines();
            show(isTouchControl() ? kMovementPanelTilt : kMovementPanel);
            subState = 1;
            break;
        }
        if (!isTouchNextStep(stepMs, tutPage))
            break;
        HideTutorial();
        if (finishForOtherPage())
            break;
        // Shuffles the three marks in place: k = 1 swaps entry 1 with entry 0 or itself, and k = 2
        // swaps entry 2 with one of the three, so the last index used is 2.
        for (int k = 1; k <= 2; ++k)
            std::swap(movePoints[k], movePoints[std::rand() % (k + 1)]);
        subState = 0;
        if (movePoint == nullptr)
        {
            // Without its marker the page has nothing to run to: it goes
            // straight to its well-done panel.
            irr::os::Printer::log("The running page has no move point: tut_move_point",
                                  irr::ELL_ERROR);
            phase = 5;
            break;
        }
        movePoint->setVisible(true);
        phase = 4;
        break;
    case 4:
        setInputs(true, false);
        if (subState < 3)
        {
            const irr::core::vector3df& mark = movePoints[subState];
            movePoint->setPosition(mark + irr::core::vector3df(0.0f, 0.0f, kMarkHeight));
            const Player* local = Environment::getLocalPlayer();
            if (local != nullptr && local->getPosition().getDistanceFrom(mark) < kMarkReach)
                ++subState;
        }
        // Tested after the increment, so the third mark ends the run in the same step.
        if (subState >= 3)
        {
            movePoint->setVisible(false);
            phase = 5;
            subState = 0;
        }
        break;
    case 5:
        if (subState == 0)
        {
            showWellDone();
            subState = 1;
            break;
        }
        if (!isTouchNextStep(stepMs, tutPage))
            break;
        HideTutorial();
        haltFlags = 0;
        break;
    default:
        break;
    }
}

void Movement::endTutorial()
{
    setVisible(movePoint, false);
    if (!leaveWhenSkipped())
        queueChosenPage();
    setVisible(arrow, false);
}

// ---- Page 2: strokes aimed at the areas ----

void StrokeAndLandingDpad::beginTutorial()
{
    panelIndex = 0;
    subState = 0;
    practising = 0;
    areaIndex = 2;
    resetToOppServiceState();
    const bool tilt = isTouchControl();
    panelTexts = tilt ? strokeAndLandingGroup2 : strokeAndLandingGroup1;
    panelAnims = tilt ? strokeAndLandingHelp2 : strokeAndLandingHelp1;
    // Stays true unless the question is answered with no, so a page left by a dot goes on to that
    // page.
    goOn = true;
}

void StrokeAndLandingDpad::processTutorial(float ms)
{
    if (finishForSkip())
        return;
    setInputs(true, true);
    haltFlags = kHaltRunning;
    if (practising == 0)
        explain(ms);
    else
        practise(ms);
}

void StrokeAndLandingDpad::explain(float ms)
{
    const int stepMs = static_cast<int>(ms);
    if (subState == 0)
    {
        haltFlags = kHaltComputer;
        setInputs(false, false);
        ShowTutorial(panelAnims[panelIndex], panelTexts[panelIndex], false);
        subState = 1;
    }
    if (subState == 1)
    {
        haltFlags = kHaltAllMotion;
        setInputs(false, false);
        if (!isTouchNextStep(stepMs, tutPage) || finishForOtherPage())
            return;
        ++panelIndex;
        // -1 closes a group of panels and is stepped over. Closed at index 2, say, panelIndex
        // becomes 3 and practice begins; closed at index 5 or later it passes 5 and the page's
        // closing panel comes.
        if (panelTexts[panelIndex] != -1)
        {
            ShowTutorial(panelAnims[panelIndex], panelTexts[panelIndex], false);
            return;
        }
        HideTutorial();
        ++panelIndex;
        if (panelIndex <= 5)
        {
            practising = 1;
            subState = 0;
            areaIndex = 2;
            return;
        }
        subState = 2;
        // Entered from the help menu, the page goes on to the next one unasked; otherwise the
        // answer decides between the next page and the match.
        if (Environment::EnterTutorialFromInfo)
            showWellDone();
        else
            ShowTutorial(kNoPicture, kGoOnText, true);
        return;
    }
    haltFlags = kHaltAllMotion;
    if (GetLastTutorial() == kWellDoneText)
    {
        if (!isTouchNextStep(stepMs, tutPage))
            return;
        HideTutorial();
        haltFlags = 0;
        return;
    }
    if (!checkConfirm(stepMs, goOn))
        return;
    // The answer is no page choice: a dot tapped earlier on this page
    // would otherwise send the player back to it after a yes.
    tutPage = -1;
    HideTutorial();
    haltFlags = 0;
}

int StrokeAndLandingDpad::judgeReturn() const
{
    // Gives 1 for a hit in the area, -1 for a failed try and 0 while undecided. A hit count of 2
    // means the serve and the player's return.
    const Ball* ball = Environment::getBall();
    if (ball == nullptr)
        return 0;
    if (ball->getHitCount() == 2 && ballBounced(*ball))
    {
        const irr::scene::ISceneNode* area = tutStrokeAreas[static_cast<irr::u32>(areaIndex)];
        if (area == nullptr)
            return -1;
        // The bounding box is in the area's own space, so its position is taken off: a drop at Y 8
        // in an area at Y 7 is tested as 1. Rotation and scale are not undone, so the areas must
        // have none. Height is zeroed and does not count.
        irr::core::vector3df drop = ball->getDropPosition() - area->getAbsolutePosition();
        drop.Z = 0.0f;
        return area->getBoundingBox().isPointInside(drop) ? 1 : -1;
    }
    if (ball->isDead() || std::fabs(ball->getPosition().Y) > kStrokeOutY)
        return -1;
    return 0;
}

// Runs one round per area: 0 resets the court, 1 shows the area, 2 watches the ball, 3 hides the
// area and moves on. A miss goes to -1, whose tap leads back to 0 with the same areaIndex.
void StrokeAndLandingDpad::practise(float ms)
{
    const int stepMs = static_cast<int>(ms);
    if (subState == -1)
    {
        if (!isTouchNextStep(stepMs, tutPage))
            return;
        HideTutorial();
        if (finishForOtherPage())
            return;
        subState = 0;
        return;
    }
    if (subState == 0)
    {
        resetToOppServiceState();
        subState = 1;
    }
    if (subState == 1)
    {
        // After the last area explain takes over again, with panelIndex already at the next group.
        if (areaIndex >= static_cast<int>(tutStrokeAreas.size()))
        {
            practising = 0;
            subState = 0;
            haltFlags = kHaltAllMotion;
            return;
        }
        setVisible(tutStrokeAreas[static_cast<irr::u32>(areaIndex)], true);
        subState = 2;
        return;
    }
    if (subState == 2)
    {
        // The computer is held only from its first hit on, because it has to serve first.
        if (rallyCount() < 1)
            return;
        // The opponent lets the return go.
        haltFlags = kHaltComputer;
        const int verdict = judgeReturn();
        if (verdict > 0)
            subState = 3;
        else if (verdict < 0)
        {
            showRetry();
            subState = -1;
        }
        return;
    }
    if (subState == 3)
    {
        setVisible(tutStrokeAreas[static_cast<irr::u32>(areaIndex)], false);
        subState = 0;
        ++areaIndex;
    }
}

void StrokeAndLandingDpad::endTutorial()
{
    // A skip or a dot can end the page with an area still shown; after a full round areaIndex lies
    // past the end, hence the range test.
    if (areaIndex >= 0 && areaIndex < static_cast<int>(tutStrokeAreas.size()))
        setVisible(tutStrokeAreas[static_cast<irr::u32>(areaIndex)], false);
    if (leaveWhenSkipped())
        return;
    if (goOn)
        queueChosenPage();
    else
        restartGame();
}

// ---- Page 3: slice and lob ----

void SliceAndLob::beginTutorial()
{
    phase = 2;
    resetToOppServiceState();
}

void SliceAndLob::miss()
{
    // expectedStroke is kept, so a failed lob asks for the lob again and not for the slice.
    showRetry();
    phase = 3;
    resetToOppServiceState();
}

void SliceAndLob::judgeStroke()
{
    const Ball* ball = Environment::getBall();
    if (ball == nullptr)
        return;
    if (ball->getHitCount() != 2)
    {
        if (ball->isDead() || std::fabs(ball->getPosition().Y) > kSpecialOutY)
            miss();
        return;
    }
    if (std::fabs(ball->getMotionFactor()) <= kAtRest)
    {
        miss();
        return;
    }
    // Judged only as the return nears the net, within 2 of Y = 0; until then each step leaves it
    // open.
    if (std::fabs(ball->getPosition().Y) >= kNetZoneY)
        return;
    if (ball->lastStrokeType != expectedStroke)
    {
        miss();
        return;
    }
    if (expectedStroke == kSliceStroke)
    {
        show(isTouchControl() ? kLobPanelTilt : kLobPanel);
        expectedStroke = kLobStroke;
        phase = 3;
        resetToOppServiceState();
        return;
    }
    ShowTutorial(kNoPicture, kLobDoneText, false);
    phase = 5;
}

void SliceAndLob::processTutorial(float ms)
{
    if (finishForSkip())
        return;
    setInputs(false, false);
    haltFlags = kHaltRunning;
    const int stepMs = static_cast<int>(ms);
    if (phase == 2)
    {
        haltFlags = kHaltComputer;
        if (isTouchControl())
            show(kSlicePanelTilt);
        else if (Environment::HandType == 0)
            ShowTutorial(kRightHandedPicture, kRightHandedText, false);
        else
            ShowTutorial(kLeftHandedPicture, kLeftHandedText, false);
        expectedStroke = kSliceStroke;
        phase = 3;
    }
    switch (phase)
    {
    case 3:
        haltFlags = kHaltComputer;
        if (!isTouchNextStep(stepMs, tutPage))
            break;
        HideTutorial();
        if (finishForOtherPage())
            break;
        phase = 4;
        break;
    case 4:
        setInputs(true, true);
        judgeStroke();
        break;
    case 5:
        haltFlags = kHaltAllMotion;
        if (!isTouchNextStep(stepMs, tutPage))
            break;
        HideTutorial();
        if (finishForOtherPage())
            break;
        phase = 6;
        break;
    case 6:
        haltFlags = kHaltAllMotion;
        // HideTutorial set the alpha to 1; the page ends only once the panel has faded out.
        if (getPanelAlpha() <= 0.0f)
            haltFlags = 0;
        break;
    default:
        break;
    }
}

void SliceAndLob::endTutorial()
{
    if (leaveWhenSkipped())
        return;
    // Without a dot this last page leads out of the tutorial; its own dot, 3, queues it once more.
    if (tutPage >= 0)
        queueChosenPage();
    else
        restartGame();
}

// ---- The script ----

Command* buildScriptForDpadControl(Tutorial* tutorial)
{
    clearTutorials();
    resetTutorialState();
    // The order is the page number, which the dots and curTutStep use as index.
    tutorials.push_back(new ServiceTipDpad(tutorial));
    tutorials.push_back(new Movement(tutorial));
    tutorials.push_back(new StrokeAndLandingDpad(tutorial));
    tutorials.push_back(new SliceAndLob(tutorial));
    curTutStep = 0;
    // Carries no extra reference; the list keeps the one from creation.
    return tutorials.front();
}

} // namespace tut
