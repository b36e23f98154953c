/*
 * Sets up a temporary game folder tied to one server and plays two such games against each other.
 * The constructor links the bundle into the folder and writes its settings; playTwoGamesOver
 * starts a server, builds one folder per game from its ports and hands both programs to
 * playTwoGames, or skips all that for a WiFi stem.
 */
#include "OnlineGame.h"

#include "NetFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/socket.h>

namespace fs = std::filesystem;

namespace nettest
{

OnlineGame::OnlineGame(const testsupport::ServerProcess& server)
{
    const fs::path bin = testsupport::binDir();
    for (const fs::directory_entry& entry : fs::directory_iterator(bin))
    {
        const std::string name = entry.path().filename().string();
        if (name != "tennis" && name != "oconf.bar")
            fs::create_symlink(entry.path(), folder.path() / name);
    }
    // A symbolic link could lead the game back to the real bundle when it looks beside its
    // executable, so the program is a hard link. Where that fails, as across file systems, it is
    // copied.
    std::error_code linked;
    fs::create_hard_link(bin / "tennis", program(), linked);
    if (linked)
        fs::copy_file(bin / "tennis", program());
    std::ofstream(folder.file("oconf.bar"))
        << "QDX: 1701\nVarlinkURL: http://127.0.0.1:" << server.port()
        << "/tennis/web\nVarlinkDWURL: http://127.0.0.1:" << server.port()
        << "/tennis/download\nVarlinkMPURL: tcp://127.0.0.1:" << server.matchmakingPort()
        << "\nVLPHPVerNo: 1\nUPNPPort: " << freePort(SOCK_STREAM)
        << "\nPINGPort: " << freePort(SOCK_DGRAM) << "\n\n";
}

void playTwoGamesOver(const fs::path& runs, const std::string& stem, GameRun& host, GameRun& joiner,
                      double limitSeconds, std::string* serverLog, const Interruption* interruption)
{
    if (stem.starts_with("wifi"))
    {
        playTwoGames(runs, stem, host, joiner, limitSeconds, {}, {}, interruption);
        return;
    }
    // Declared before the server, so the folder is removed only after the server object is gone.
    testsupport::TempDir store;
    testsupport::ServerProcess server(store.path().string());
    ASSERT_NE(server.port(), 0) << server.transcript();
    ASSERT_NE(server.matchmakingPort(), 0) << server.transcript();
    const OnlineGame hostGame(server);
    const OnlineGame joinerGame(server);
    playTwoGames(runs, stem, host, joiner, limitSeconds, hostGame.program(), joinerGame.program(),
                 interruption);
    if (serverLog != nullptr)
        *serverLog = server.transcript();
}

} // namespace nettest
