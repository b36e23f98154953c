// The game beside a bundle of its own whose online settings point at a
// reference server of the test's: the program linked into a temporary
// folder (the game finds its data beside its executable), every other file
// of the bundle linked beside it, and an "oconf.bar" of the server's ports
// with game and ping ports of its own.
#pragma once

#include "ServerProcess.h"
#include "TestSupport.h"
#include "TwoGames.h"

#include <filesystem>
#include <string>

namespace nettest
{

class OnlineGame
{
public:
    explicit OnlineGame(const testsupport::ServerProcess& server);
    std::filesystem::path program() const { return folder.path() / "tennis"; }

private:
    testsupport::TempDir folder;
};

// Plays the scripts STEM_host.txt and STEM_joiner.txt of `runs` as
// playTwoGames does: over WiFi for a stem that begins with "wifi", else
// online, each game signing up an account of its own on a reference server
// of the run's, whose transcript goes to `serverLog` when one is given.
void playTwoGamesOver(const std::filesystem::path& runs, const std::string& stem, GameRun& host,
                      GameRun& joiner, double limitSeconds, std::string* serverLog = nullptr,
                      const Interruption* interruption = nullptr);

} // namespace nettest
