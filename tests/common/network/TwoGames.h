// Two games on one machine play a WiFi match against each other, each from
// its own script, in a data folder of its own, on loopback WiFi ports of the
// run's own: what each wrote (at debug level, with a line per frame on the
// ball and one per sound started) and its last frame.
#pragma once

#include "irrTypes.h"

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace nettest
{

struct Picture
{
    std::vector<irr::u8> rgba;
    irr::s32 width = 0;
    irr::s32 height = 0;
};

// The ball of one frame as one device saw it, on the machine's clock; `at`
// is where its line starts in the device's log.
struct BallSample
{
    long long ms = 0;
    int rally = 0;
    bool live = false;
    float x = 0, y = 0, z = 0;
    std::size_t at = 0;
};

struct GameRun
{
    std::string log;
    int status = -1;
    Picture picture;
};

// The ball's lines of a game's log, in order.
std::vector<BallSample> ballSamples(const std::string& log);

// One of the two games cut off mid-run, as a device whose game is killed or
// frozen: once `line` shows in the log of the game `watched` (0 the host, 1
// the joiner), the game `target` gets `signal` (a stopped game is killed at
// the end). Once `endLine` then shows in the other game's log, that game is
// asked to quit, its last frame being what it shows then; without one, it
// plays its script to the end. The cut-off game's status and picture are not
// checked.
struct Interruption
{
    int target = 1;
    int watched = 1;
    std::string line;
    int signal = SIGKILL;
    std::string endLine;
};

// Plays the scripts STEM_host.txt and STEM_joiner.txt of the folder `runs`
// at once, the host as the profile "Ada", the joiner as "Bea"; each game's
// last frame goes to the build's screenshots folder as STEM_ROLE.png. A game
// still running after `limitSeconds` is stopped (its status stays -1). Each
// runs the build's game unless a program of its own is given.
void playTwoGames(const std::filesystem::path& runs, const std::string& stem, GameRun& host,
                  GameRun& joiner, double limitSeconds,
                  const std::filesystem::path& hostProgram = {},
                  const std::filesystem::path& joinerProgram = {},
                  const Interruption* interruption = nullptr);

} // namespace nettest
