// The match's rule set: it cuts the frame time into fixed steps and, in
// every step, runs the tutorial, the computer players, the ball's flight,
// the strokes and the players' movement, then the between-point sequences,
// and turns a dead ball into exactly one point or serve fault. When the
// sequences after a point have ended (and, in a network match, the peer is
// ready) it runs the start function the presentation hook chose.
#pragma once

#include "RuleSet.h"

#include "irrTypes.h"

#include <memory>

class Command;
class IGGlobalMRHook;
class MPI;

namespace tut
{
class Tutorial;
} // namespace tut

class XRuleSetForPlayer : public RuleSet
{
public:
    // The step is 0.0333 s, not 1/30 s.
    static constexpr irr::f32 kStep = 0.0333f;
    // What a network match waits after a dead ball.
    static constexpr irr::f32 kDeadBallDelay = 3.0f;

    XRuleSetForPlayer();
    ~XRuleSetForPlayer() override;
    XRuleSetForPlayer(const XRuleSetForPlayer&) = delete;
    XRuleSetForPlayer& operator=(const XRuleSetForPlayer&) = delete;

    // Null while no rule set exists.
    static XRuleSetForPlayer* getInstance() { return s_inst; }
    // Run once by the next restart before its match starts.
    static void setStartupFunc(void (*startup)()) { startupFunc = startup; }

    // Reads "Field.json", makes the working match rule, the sequences and the
    // hooks, and takes the default match settings.
    void initialize() override;
    // Starts the match again: the tutorial when it is due (never in a network
    // match), the startup function's restored score when one was set.
    void restart();
    // Runs as many fixed steps as dt seconds (plus the leftover) hold.
    void applyWith(irr::f32 dt) override;
    // Queues the tutorial's script once, when the tutorial is due.
    void startTutorial();
    // Registers the presentation hook; the rule set keeps a reference.
    void initMRHook();

    void (*pendingStart)() = nullptr;
    irr::f32 leftoverTime = 0.0f;
    IGGlobalMRHook* hook = nullptr;
    std::unique_ptr<MPI> sequences;
    bool tutorialStarted = false;
    std::unique_ptr<tut::Tutorial> tutorial;
    Command* tutorialScript = nullptr;
    irr::s32 restartCount = 0;

    static inline XRuleSetForPlayer* s_inst = nullptr;
    static inline void (*startupFunc)() = nullptr;

private:
    void step(irr::f32 dt);
    // The tutorial's halt flags for this step.
    irr::s32 stepTutorial(irr::f32 ms);
    // False while a network match waits for the peer.
    bool scoreDeadBall();
    void goOn(irr::f32 dt);
};

// The players may choose their own goals: all sequences have ended.
inline bool isEnableKeyboard = true;
// The dead ball of the current point is still to be scored.
inline bool scoring = false;
// Seconds still to wait after a dead ball before a network match goes on.
inline irr::f32 delayAfterBallDead = 0.0f;

// Whether the current profile still has to play the tutorial of the current
// control scheme.
bool isTutorialDue();

// Prepare the next point, or start the next game or set first.
void makeAllGetReady();
void playersGetReady();
// Lets every player leave (true) or keeps him in (false) his player ground.
void doNotConfine(bool unconfined);
void startNextGame();
void startNextSet();
