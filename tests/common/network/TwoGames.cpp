/*
 * Runs two game processes side by side and collects what each logged and drew. playTwoGames gives
 * each role a fresh save and data folder, starts both, then loops: it drains both outputs, notes
 * which game has ended and cuts one off when an interruption's line shows. Afterwards it stores
 * both logs and checks status and picture, except for the game cut off. ballSamples turns such a
 * log into ball positions that keep their place in the text.
 */
#include "TwoGames.h"

#include "KeptPicture.h"
#include "NetFixtures.h"
#include "PngFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/socket.h>

namespace fs = std::filesystem;

namespace nettest
{

std::vector<BallSample> ballSamples(const std::string& log)
{
    std::vector<BallSample> samples;
    std::size_t at = 0;
    const std::string mark = "Network ball: ";
    while ((at = log.find(mark, at)) != std::string::npos)
    {
        BallSample s;
        s.at = at;
        at += mark.size();
        char state[8] = {};
        // Only a line that yields all six fields counts. "1200 ms, rally 3, live, 1.5 0 2" gives
        // ms 1200, rally 3, live true and the ball at 1.5, 0, 2; a state word of more than four
        // letters fails at the comma.
        if (std::sscanf(log.c_str() + at, "%lld ms, rally %d, %4[a-z], %f %f %f", &s.ms, &s.rally,
                        state, &s.x, &s.y, &s.z) == 6)
        {
            s.live = std::string(state) == "live";
            samples.push_back(s);
        }
    }
    return samples;
}

void playTwoGames(const fs::path& runs, const std::string& stem, GameRun& host, GameRun& joiner,
                  double limitSeconds, const fs::path& hostProgram, const fs::path& joinerProgram,
                  const Interruption* interruption)
{
    // The same string goes into both environments, so the two games agree on one datagram and one
    // stream port.
    const std::string loopback = "TENNIS_WIFI_LOOPBACK=" + std::to_string(freePort(SOCK_DGRAM)) +
                                 "," + std::to_string(freePort(SOCK_STREAM));
    const fs::path bin = testsupport::binDir();
    struct Role
    {
        GameRun* run;
        fs::path program;
        const char* name;
        const char* profile;
        // Declared before the game, so the child process object is destroyed before the folder it
        // works in.
        std::unique_ptr<testsupport::TempDir> home;
        std::unique_ptr<ChildProcess> game;
        std::string png;
        bool done = false;
    };
    Role roles[] = {{&host, hostProgram, "host", "Ada", {}, {}, {}},
                    {&joiner, joinerProgram, "joiner", "Bea", {}, {}, {}}};
    for (Role& role : roles)
    {
        role.home = std::make_unique<testsupport::TempDir>();
        const std::string make = (bin / "tennis-data").string() + " save new " +
                                 role.home->file("tennis_iphone_record.sav") +
                                 " --language 0 --profile " + role.profile;
        ASSERT_EQ(testsupport::runCommand(make), 0) << make;
        role.png = testsupport::keptPicture(stem + "_" + role.name);
        const std::string script = (runs / (stem + "_" + role.name + ".txt")).string();
        // Paced by the clock, not a fixed frame time: the two games must
        // keep step with each other.
        role.game = std::make_unique<ChildProcess>(std::vector<std::string>{
            "env", "-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
            "LANG=en_US.UTF-8", "TENNIS_LOG=debug", loopback,
            // A device that mixes into nothing: each game logs what it plays.
            "ALSOFT_DRIVERS=null", "TENNIS_DATA_HOME=" + role.home->path().string(),
            (role.program.empty() ? bin / "tennis" : role.program).string(), "--headless",
            "--script", script, "--screenshot", role.png});
        ASSERT_TRUE(role.game->started());
    }
    // Both games' output is read while either runs: a game whose pipe
    // nobody empties stops at its next log line, and its peer loses it.
    Role* target = interruption != nullptr ? &roles[interruption->target] : nullptr;
    // The roles are 0 and 1, so 1 - target is the other one.
    Role* survivor = interruption != nullptr ? &roles[1 - interruption->target] : nullptr;
    // Where the survivor's log stood when the other game was cut off; npos
    // before.
    std::size_t cutAt = std::string::npos;
    bool askedToQuit = false;
    const double start = monotonicSeconds();
    while (!(roles[0].done && roles[1].done) && monotonicSeconds() - start < limitSeconds)
    {
        for (Role& role : roles)
        {
            // Reading goes on for a game that is done, so what it left in the pipe still reaches
            // its transcript.
            role.game->readLines();
            if (!role.done)
                role.done = role.game->finished(role.run->status);
        }
        // cutAt doubles as the flag that the cut has happened, so the signal is sent once.
        if (target != nullptr && cutAt == std::string::npos &&
            roles[interruption->watched].game->transcript().find(interruption->line) !=
                std::string::npos)
        {
            EXPECT_TRUE(target->game->signal(interruption->signal));
            cutAt = survivor->game->transcript().size();
            // A frozen game never ends by itself.
            target->done = true;
        }
        // The search starts where the survivor's log stood at the cut: if that was at 5000, the
        // same line at 3000 does not count.
        if (cutAt != std::string::npos && !askedToQuit && !interruption->endLine.empty() &&
            survivor->game->transcript().find(interruption->endLine, cutAt) != std::string::npos)
        {
            EXPECT_TRUE(survivor->game->signal(SIGTERM));
            askedToQuit = true;
        }
        napMs(20);
    }
    if (target != nullptr)
    {
        EXPECT_NE(cutAt, std::string::npos) << "never seen: " << interruption->line;
        // SIGKILL ends even a stopped process. The loop above no longer asks after the target once
        // it is cut off, so its status is collected here, with a time limit of its own.
        target->game->signal(SIGKILL);
        const double killedAt = monotonicSeconds();
        while (!target->game->finished(target->run->status) &&
               monotonicSeconds() - killedAt < limitSeconds)
            napMs(20);
    }
    for (Role& role : roles)
    {
        // Picks up what was written between the loop's last reading and the end of the game.
        role.game->readLines();
        role.run->log = role.game->transcript();
        // The whole log, for whoever looks into a failure: the test's message
        // holds only its start.
        std::ofstream(fs::path(role.png).replace_extension(".log"), std::ios::binary)
            << role.run->log;
        // A game cut off may have no normal exit status and no screenshot; its log was still
        // stored above.
        if (&role == target)
            continue;
        EXPECT_EQ(role.run->status, 0) << role.name << "\n" << role.run->log.substr(0, 4000);
        Picture& picture = role.run->picture;
        EXPECT_TRUE(testsupport::readRgbaPng(role.png, picture.rgba, picture.width, picture.height))
            << role.png;
    }
}

} // namespace nettest
