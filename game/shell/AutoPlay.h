// Headless computer-against-computer runs and the point log of a run: a
// test aid of the desktop build, off unless the command line asks for it.
#pragma once

#include <string>

class State;

namespace autoplay
{

struct Options
{
    // The first screen is the match: every player a computer player.
    bool enabled = false;
    // The match settings: difficulty, games-per-set choice, sets choice,
    // first-server choice; the screens' defaults unless given.
    bool hasSettings = false;
    int settings[4] = {0, 2, 1, 0};
    int court = 0;
    bool doubles = false;
    // Applied after start-up's own seeding, so a run repeats.
    bool hasSeed = false;
    unsigned seed = 0;
    // The match runs without a picture: no 3D or 2D pass is drawn and no GL
    // call is made per frame; the match itself plays as when drawn.
    bool noRender = false;
    // After the match the run goes on until the umpire's last lines and the
    // result music have played, which take the clock's time however fast
    // the frames run (a minute at most).
    bool hearTheEnd = false;
    // The point log of every match of the run; "-" is standard output.
    std::string matchLog;
};

// Before the game starts. False, with a message on standard error, when the
// match log cannot be opened.
bool configure(const Options& options);
const Options& options();

// Start-up's hooks: the seed after the game's own, and the first screen
// (null when the run is not automatic).
void applySeed();
State* firstScreen();

// After every frame: notes when the match began to load and when it began,
// and says on standard error, once the match is finished, how long it took
// to load and how much match time it played in how much processor time.
// Then, when TENNIS_TEXTURE_LIST names a file, it lists there the textures
// the run holds, for the memory benchmark's bare program.
void frameEnded();

// The match screen's hook when its load fails: an automatic run ends then,
// with a message on standard error, instead of going back to the menu.
// False when the run is not automatic.
bool abandonMatch();
// Whether the automatic match could not be loaded: the run's status is 1.
bool matchFailed();

// True three seconds of match time after the automatic match ended (and,
// when the run hears the end, once its sounds have played), or as soon as
// the match could not be loaded.
bool finished();

// Flushes and closes the match log.
void shutdown();

} // namespace autoplay
