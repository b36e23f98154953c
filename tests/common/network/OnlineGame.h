// The game beside a bundle of its own whose online settings point at a
// reference server of the test's: the program linked into a temporary
// folder (the game finds its data beside its executable), every other file
// of the bundle linked beside it, and an "oconf.bar" of the server's ports
// with game and ping ports of its own.
#pragma once

#include "ServerProcess.h"
#include "TestSupport.h"

#include <filesystem>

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

} // namespace nettest
