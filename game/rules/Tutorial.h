// The in-match tutorial's framework: a script of units run one after another
// by the tutorial's own sequence processor, the halt flags each unit hands
// the rule set, and the functions every unit talks to the player with (the
// hint panel, the skip button, the page dots, the yes / no question, the
// resets of the court and the way out of the tutorial).
#pragma once

#include "Command.h"
#include "MPI.h"

#include "irrArray.h"
#include "irrTypes.h"

#include <memory>
#include <vector>

class SeqMPIProcessing;

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

namespace tut
{

// Halt flags of a unit, as the rule set reads them.
inline constexpr irr::s32 kHaltStopLocal = 1;
inline constexpr irr::s32 kHaltRunning = 2;
inline constexpr irr::s32 kHaltAllMotion = 0x10;
inline constexpr irr::s32 kHaltComputer = 0x80;
inline constexpr irr::s32 kHaltPhysics = 0x100;

// The tutorial's own registry (never the global one) with the sequence
// processor that runs its script.
class Tutorial : public MPI
{
public:
    Tutorial();
    // Deletes the processor (releasing every queued unit) before the
    // registry's containers go.
    ~Tutorial() override;

    SeqMPIProcessing* getSequences() const { return sequence.get(); }

    // What the running unit holds back in the match step: 1 stops the local
    // player, the bits 0x10, 0x80 and 0x100 skip parts of the step; 0 once
    // no unit runs.
    irr::s32 haltGame() const;

private:
    std::unique_ptr<SeqMPIProcessing> sequence;
};

// One page of the script, a command of the tutorial's processor.
class TutorialUnit : public Command
{
public:
    explicit TutorialUnit(Tutorial* owner) : owner(owner) {}
    ~TutorialUnit() override;

    void call(void* context) override;
    // Queues the next unit behind this one and drops it.
    void postChain(MPI* registry);

    virtual void beginTutorial() = 0;
    virtual void processTutorial(float ms) = 0;
    virtual void endTutorial() = 0;

    // Replaces any earlier choice; the unit keeps a reference.
    void setNextUnit(Command* unit);

    // 0 means the unit has finished.
    irr::s32 haltFlags = 0;
    Command* nextUnit = nullptr;
    Tutorial* owner = nullptr;
};

// The units of the script in page order, one reference each.
inline std::vector<TutorialUnit*> tutorials;
void clearTutorials();

// The tutorial's stroke areas, filled by the match loader.
inline irr::core::array<irr::scene::ISceneNode*> tutStrokeAreas;

// ---- Module state of the panel and touch functions ----

inline int curTutStep = 0;
inline int tutPage = 0;
inline int showTime_ = 0;
inline bool skipShown_ = false;
inline bool skipPressed = false;
inline bool doSkip_ = false;
inline int objective = -1;
inline int objectiveAnim = -1;
inline bool isRetry = false;

struct Box
{
    int left, top, right, bottom;
    // Edges included.
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct Dot
{
    int x, y;
};

inline constexpr int stepPrompt[4] = {9, 10, 11, 12};
// The page dots of the panel; (0, 0) ends the table.
inline constexpr Dot tutPageSwitch[5] = {{193, 68}, {223, 68}, {252, 68}, {282, 68}, {0, 0}};
inline constexpr Box skipBox = {370, 45, 470, 95};
inline constexpr Box yesBox = {130, 180, 210, 230};
inline constexpr Box noBox = {260, 180, 360, 230};

// Texts of the panels that the framework itself tells apart.
inline constexpr int kRetryText = 447;
inline constexpr int kRightHandedText = 465;
inline constexpr int kLeftHandedText = 466;
inline constexpr int kRightHandedPicture = 6;
inline constexpr int kLeftHandedPicture = 7;

// Back to the start values: a new script starts on page 0 with no panel.
void resetTutorialState();

// ---- Panel and touch functions ----

void ShowTutorial(int anim, int text, bool ask);
void HideTutorial();
int GetLastTutorial();
// How far the panel has faded in, 0 to 1.
float getPanelAlpha();
// A panel is up, waiting for a tap to go on (or for its answer).
bool panelShown();
// The panel up asks its yes / no question.
bool panelAsks();
// True once the panel has been up more than a second, is fully shown and a
// tap was released; page is then the dot it hit, or -1. Taps before that
// are thrown away.
bool isTouchNextStep(int ms, int& page);
int pageSwitch(int x, int y, int size);
// True when the player answered the panel's question; yes holds the answer.
bool checkConfirm(int ms, bool& yes);
// True when the player lifted the finger on the skip button.
bool checkSkip();
void hideKeyboard();
void showKeyboard();
bool isPlayerStroke();
bool isTouchControl();
void resetToServiceState();
void resetToOppServiceState();
void resetToServiceStateAndStandToTheCenter();
// Leaves the tutorial: marks it done for the control scheme, then goes back
// to the help menu or on to a normal match.
void restartGame();

} // namespace tut
