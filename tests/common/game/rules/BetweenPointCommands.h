// Runs the between-point commands by hand, the way the sequence processor
// calls them, and gives the HUD the widgets and clips they write.
#pragma once

#include "rules/Command.h"

#include <gtest/gtest.h>

class CAnimation2D;
class MPI;
class MyCLibraryAnimationClips;
class Player;

namespace irr::scene
{
class ISceneManager;
class ISceneNode;
} // namespace irr::scene

namespace rulestest
{

void beginCommand(Command& command);
// One step call; true when the command reported done.
bool stepCommand(Command& command, float ms);
void endCommand(Command& command);
// Begins the command and steps it until it is done; the number of the step
// call that finished it, or 0 when it had not after maxSteps.
int stepsUntilDone(Command& command, float ms, int maxSteps);

inline constexpr float kStepMs = 33.3f;

// The HUD's centre texts and clips, made for the test and released after it.
class HudFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A clip of that many ticks, rewound.
    static CAnimation2D* makeClip(float ticks);
};

// A court for the staged views: the court root, a bench seat below a camera
// node named with its field of view, featured cameras, and players in slots
// 0 and 1 (and 2 and 3 for doubles) with their "FEATURED" cameras "F1" to
// "F3"; a clip library in which every clip lasts its id times 10 ms plus
// 100 ms, and a global registry.
class CommandWorld : public HudFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    void addPlayers(int count);
    Player* player(int slot) const;
    // Milliseconds of a clip of the library.
    static float clipLength(int clip) { return static_cast<float>(clip * 10 + 100); }
    // Both sitting clips last ms from now on.
    void setSitLength(int ms);
    // The player has reached the goal it was given (a bare graph is made for
    // a player without one).
    static void reachGoal(Player* player);
    // A graph of one still behaviour, which also stands for the waiting and
    // serving behaviours.
    static void giveBareGraph(Player* player);

    irr::scene::ISceneManager* scene = nullptr;
    irr::scene::ISceneNode* courtRoot = nullptr;
    irr::scene::ISceneNode* seat = nullptr;
    MyCLibraryAnimationClips* library = nullptr;
    MPI* registry = nullptr;

private:
    void makeLibrary(int sitMs);
};

} // namespace rulestest
