/*
 * Drives the tutorial's pages and gives them the panel, skip button and court resets they use. The
 * processor calls the front unit: a begin call sets the page up, timed calls run it, and the call
 * that leaves haltFlags at 0 ends it and queues its successor. The panel functions share module
 * state: ShowTutorial restarts showTime_ and clears skipShown_, isTouchNextStep and checkConfirm
 * wait on that time, and HideTutorial sets skipShown_, from which point checkSkip listens. Leaving
 * runs through restartGame, which stores the result and gives the player his inputs back.
 */
#include "Tutorial.h"

#include "CrossFade.h"
#include "MatchRule.h"
#include "SeqMPIProcessing.h"
#include "XRuleSetForPlayer.h"
#include "ui/SheetIds.h"

#include "match/Environment.h"
#include "match/Player.h"
#include "save/record.h"
#include "screens/InGameHelpPainter.h"
#include "screens/ig_hud.h"
#include "screens/main_game.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/VisualKeyboard.h"

#include "os.h"

#include <cstdio>

namespace tut
{

namespace
{

constexpr int kShownMs = 1000;
constexpr int kDotSize = 50;
constexpr irr::s32 kTiltControl = 2;
constexpr irr::u8 kPadTutorialDone = 0x1;
constexpr irr::u8 kTiltTutorialDone = 0x2;

InGameHelpPainter* panel()
{
    return ig_hud::getInstance()->helpPainter;
}

VisualKeyboard& controls()
{
    return VisualKeyboard::getInstance();
}

// On the step that lifts the finger the released bit is set, so this is already false while
// tapReleased is true.
bool fingerHeld()
{
    const VisualKeyboard& keys = controls();
    return (keys.getPressedKeys() & VisualKeyboard::KEY_ANY) != 0 &&
           (keys.getReleasedKeys() & VisualKeyboard::KEY_ANY) == 0;
}

bool tapReleased()
{
    return (controls().getReleasedKeys() & VisualKeyboard::KEY_ANY) != 0;
}

matchmodel::MatchRule* workingRule()
{
    return matchmodel::workingMRInstance;
}

void stopAutoRun(Player* player)
{
    if (player != nullptr)
        player->stopAutoRun();
}

void resetServe(bool opponentServes)
{
    stopAutoRun(Environment::getLocalPlayer());
    if (CrossFade* fade = CrossFade::getInst())
        fade->startAsync();
    if (matchmodel::MatchRule* rule = workingRule())
    {
        // The server is set before the new game starts, so that the game begins with it.
        rule->overloadServe(opponentServes);
        rule->startNewGame(true);
    }
    makeAllGetReady();
}

} // namespace

// ---- Tutorial ----

Tutorial::Tutorial() : MPI(false), sequence(std::make_unique<SeqMPIProcessing>(this)) {}

Tutorial::~Tutorial()
{
    sequence.reset();
}

irr::s32 Tutorial::haltGame() const
{
    if (sequence->getQueue().empty())
        return 0;
    // A command at the front that is no TutorialUnit gives a null cast and holds nothing back.
    const auto* unit = dynamic_cast<const TutorialUnit*>(sequence->getQueue().front());
    return unit != nullptr ? unit->haltFlags : 0;
}

// ---- TutorialUnit ----

TutorialUnit::~TutorialUnit()
{
    if (nextUnit != nullptr)
        nextUnit->drop();
}

void TutorialUnit::call(void* context)
{
    auto* seq = static_cast<SeqMPIContext*>(context);
    if (seq->begin)
    {
        beginTutorial();
        return;
    }
    // The page has already cleaned up in the step that set done.
    if (seq->end)
        return;
    processTutorial(seq->timeMs);
    seq->done = haltFlags == 0;
    if (seq->done)
    {
        // Has to come before postChain, since a page picks its nextUnit in endTutorial.
        endTutorial();
        postChain(owner);
    }
}

void TutorialUnit::postChain(MPI*)
{
    if (nextUnit == nullptr || owner == nullptr)
        return;
    owner->getSequences()->appendProcessUnit(nextUnit);
    owner->getSequences()->startProcess();
    nextUnit->drop();
    // Cleared so that the destructor does not drop it a second time.
    nextUnit = nullptr;
}

void TutorialUnit::setNextUnit(Command* unit)
{
    // Grabbed before the old one is dropped, so setting the same unit again cannot delete it; null
    // just clears the choice.
    if (unit != nullptr)
        unit->grab();
    if (nextUnit != nullptr)
        nextUnit->drop();
    nextUnit = unit;
}

void clearTutorials()
{
    for (TutorialUnit* unit : tutorials)
        unit->drop();
    tutorials.clear();
}

void resetTutorialState()
{
    curTutStep = 0;
    tutPage = 0;
    showTime_ = 0;
    skipShown_ = false;
    skipPressed = false;
    doSkip_ = false;
    objective = -1;
    objectiveAnim = -1;
    isRetry = false;
}

// ---- Panel and touch functions ----

void ShowTutorial(int anim, int text, bool ask)
{
    skipShown_ = false;
    showTime_ = 0;
    // A retry repeats the last task and not its own text: after picture 8 with text 452, a call
    // with 447 shows 8 and 452 again. ServiceTipDpad reads isRetry to tell a failed serve from a
    // good one.
    isRetry = text == kRetryText;
    if (!isRetry)
    {
        objectiveAnim = anim;
        objective = text;
    }
    else if (objective == kRightHandedText || objective == kLeftHandedText)
    {
        // The hand may have been changed in the options since.
        const bool right = Environment::HandType == 0;
        objectiveAnim = right ? kRightHandedPicture : kLeftHandedPicture;
        objective = right ? kRightHandedText : kLeftHandedText;
    }
    if (InGameHelpPainter* painter = panel())
    {
        const int step = curTutStep >= 0 && curTutStep < 4 ? curTutStep : 0;
        painter->frameAnim = stepPrompt[step];
        painter->pictureAnim = objectiveAnim;
        painter->textID = objective;
        painter->fadeDir = 1;
        // isTouchNextStep takes no tap until the painter has brought this to exactly 1.
        painter->alpha = 0.0f;
        painter->askChoice = ask;
        painter->titleTextID = -1;
    }
    if (objectiveAnim >= 0)
    {
        if (ASprite* pictures = ASpriteManager::getInstance()[sheet::kHelp])
            pictures->resetAFrame(objectiveAnim);
    }
    controls().hideKeyboard();
    controls().resetActionFlag();
}

void HideTutorial()
{
    skipShown_ = true;
    if (InGameHelpPainter* painter = panel())
    {
        painter->alpha = 1.0f;
        painter->fadeDir = -1;
    }
    controls().showKeyboard();
}

int GetLastTutorial()
{
    const InGameHelpPainter* painter = panel();
    return painter != nullptr ? painter->textID : -1;
}

float getPanelAlpha()
{
    const InGameHelpPainter* painter = panel();
    return painter != nullptr ? painter->alpha : 0.0f;
}

bool panelShown()
{
    return Environment::TutorialMode && !skipShown_ && panel() != nullptr;
}

bool panelAsks()
{
    return panelShown() && panel()->askChoice;
}

// The page is written only when this returns true; until then it keeps the caller's earlier value.
bool isTouchNextStep(int ms, int& page)
{
    showTime_ += ms;
    const InGameHelpPainter* painter = panel();
    if (showTime_ > kShownMs && painter != nullptr && painter->alpha == 1.0f && tapReleased())
    {
        const irr::core::vector2di& at = controls().getLastTouch();
        page = pageSwitch(at.X, at.Y, kDotSize);
        controls().resetActionFlag();
        return true;
    }
    controls().resetActionFlag();
    return false;
}

// Each dot owns a square shifted by 3 in x and y, borders excluded: with size 50 the dot at (193,
// 68) takes x 172 to 220 and y 47 to 95. Neighbouring squares overlap and the first match wins, so
// x 210 gives dot 0, not dot 1.
int pageSwitch(int x, int y, int size)
{
    const int h = size / 2;
    for (int i = 0; tutPageSwitch[i].x != 0 || tutPageSwitch[i].y != 0; ++i)
    {
        const Dot& dot = tutPageSwitch[i];
        if (dot.x - h + 3 < x && x < dot.x + h + 3 && dot.y - h + 3 < y && y < dot.y + h + 3)
            return i;
    }
    return -1;
}

bool checkConfirm(int ms, bool& yes)
{
    showTime_ += ms;
    InGameHelpPainter* painter = panel();
    if (fingerHeld() && painter != nullptr)
    {
        const irr::core::vector2di& at = controls().getLastTouch();
        painter->yesScaleDir = painter->noScaleDir = -1;
        if (yesBox.contains(at.X, at.Y))
            painter->yesScaleDir = 1;
        else if (noBox.contains(at.X, at.Y))
            painter->noScaleDir = 1;
    }
    if (showTime_ <= kShownMs || !tapReleased())
        return false;
    const irr::core::vector2di at = controls().getLastTouch();
    controls().resetActionFlag();
    // A tap beside both boxes is used up, and the question stays open.
    if (yesBox.contains(at.X, at.Y))
        yes = true;
    else if (noBox.contains(at.X, at.Y))
        yes = false;
    else
        return false;
    return true;
}

// Fires on release: while the finger is down, skipPressed follows whether it is inside the box, so
// sliding off before lifting cancels. Then doSkip_ stays set until PageUnit::leaveWhenSkipped
// takes it.
bool checkSkip()
{
    if (!skipShown_)
        return false;
    if (fingerHeld())
    {
        const irr::core::vector2di& at = controls().getLastTouch();
        skipPressed = skipBox.contains(at.X, at.Y);
        if (InGameHelpPainter* painter = panel())
            painter->skipScaleDir = skipPressed ? 1 : -1;
        return false;
    }
    if (!skipPressed)
        return false;
    skipPressed = false;
    doSkip_ = true;
    return true;
}

void hideKeyboard()
{
    controls().hideKeyboard();
}

void showKeyboard()
{
    controls().showKeyboard();
}

bool isPlayerStroke()
{
    return controls().isPressStrike();
}

// Tests for the tilt scheme, whatever the name suggests; pages use it to choose their tilt panels.
bool isTouchControl()
{
    return Environment::ControlType == kTiltControl;
}

void resetToServiceState()
{
    resetServe(false);
}

void resetToOppServiceState()
{
    resetServe(true);
    stopAutoRun(Environment::getPlayer(1));
}

void resetToServiceStateAndStandToTheCenter()
{
    resetToServiceState();
    if (Player* local = Environment::getLocalPlayer())
    {
        const irr::core::vector3df at = local->getPosition();
        // Half a unit from the middle on the side he already stands on; an X of exactly 0 goes to
        // -0.5.
        local->setPosition({at.X > 0.0f ? 0.5f : -0.5f, at.Y, 0.0f});
    }
}

void restartGame()
{
    std::puts("======== record 0 ============");
    record& save = record::getInstance();
    record::gameSetting header;
    save.load(header);
    std::puts("======== record 1 ============");
    record::userSetting profile;
    if (save.load(-1, profile))
    {
        // Or-ed in, so the mark of the other scheme survives: 0x1 finished again with tilt becomes
        // 0x3.
        profile.tutorialFlags |= isTouchControl() ? kTiltTutorialDone : kPadTutorialDone;
        std::puts("======== record 2 ============");
        if (!save.save(profile))
            irr::os::Printer::log("Cannot save that the tutorial is done", irr::ELL_ERROR);
    }
    std::puts("======== record 3 ============");
    std::fflush(stdout);

    if (matchmodel::MatchRule* rule = workingRule())
        rule->overloadServe(false);
    showKeyboard();
    const bool fromHelp = Environment::EnterTutorialFromInfo;
    Environment::EnterTutorialFromInfo = false;
    Environment::TutorialMode = false;
    if (fromHelp && g_mainGameInst != nullptr)
        g_mainGameInst->need_quit_to_help();
    else if (XRuleSetForPlayer* ruleSet = XRuleSetForPlayer::getInstance())
        ruleSet->restart();
    if (Player* local = Environment::getLocalPlayer())
    {
        // Pages switch these off while a panel is up, so the match needs them back.
        local->moveEnabled = true;
        local->strokeEnabled = true;
    }
}

} // namespace tut
