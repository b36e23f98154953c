// Two games on one machine play a WiFi match against each other, each from
// its own script: the host makes the session, the joiner joins it, both
// play points. Each device's last frame and its log (at debug level, with a
// line per frame on the ball and one per sound started) show what each
// player saw and heard of the same match.
#include "KeptPicture.h"
#include "PngFile.h"
#include "TestSupport.h"

#include "NetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Both scripts end by themselves; this only stops a hung game.
constexpr double kRunLimitSeconds = 240.0;

struct Picture
{
    std::vector<irr::u8> rgba;
    irr::s32 width = 0;
    irr::s32 height = 0;
};

// The ball of one frame as one device saw it, on the machine's clock.
struct BallSample
{
    long long ms = 0;
    int rally = 0;
    bool live = false;
    float x = 0, y = 0, z = 0;
};

struct Device
{
    std::string log;
    std::vector<int> sounds;
    Picture picture;
    std::vector<BallSample> ball;
};

// The sounds the game started, in order, from its debug log.
std::vector<int> soundsPlayed(const std::string& log)
{
    std::vector<int> sounds;
    const std::string mark = "Sound played: ";
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at))
    {
        at += mark.size();
        sounds.push_back(std::atoi(log.c_str() + at));
    }
    return sounds;
}

std::vector<BallSample> ballSamples(const std::string& log)
{
    std::vector<BallSample> samples;
    std::size_t at = 0;
    const std::string mark = "Network ball: ";
    while ((at = log.find(mark, at)) != std::string::npos)
    {
        at += mark.size();
        BallSample s;
        char state[8] = {};
        if (std::sscanf(log.c_str() + at, "%lld ms, rally %d, %4[a-z], %f %f %f", &s.ms, &s.rally,
                        state, &s.x, &s.y, &s.z) == 6)
        {
            s.live = std::string(state) == "live";
            samples.push_back(s);
        }
    }
    return samples;
}

// Plays the two scripts STEM_host.txt and STEM_joiner.txt at once, each game
// in a data folder of its own, on loopback WiFi ports of the run's own.
void playMatch(const std::string& stem, Device* host, Device* joiner)
{
    const std::string loopback =
        "TENNIS_WIFI_LOOPBACK=" + std::to_string(nettest::freePort(SOCK_DGRAM)) + "," +
        std::to_string(nettest::freePort(SOCK_STREAM));
    const fs::path bin = testsupport::binDir();
    const fs::path runs = testsupport::sourceDir() / "tests" / "game" / "mpmenu" / "runs";
    struct Role
    {
        Device* device;
        const char* name;
        const char* profile;
        std::unique_ptr<testsupport::TempDir> home;
        std::unique_ptr<nettest::ChildProcess> game;
        std::string png;
    };
    Role roles[] = {{host, "host", "Ada", {}, {}, {}}, {joiner, "joiner", "Bea", {}, {}, {}}};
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
        role.game = std::make_unique<nettest::ChildProcess>(std::vector<std::string>{
            "env", "-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
            "LANG=en_US.UTF-8", "TENNIS_LOG=debug", loopback,
            // A device that mixes into nothing: each game logs what it plays.
            "ALSOFT_DRIVERS=null", "TENNIS_DATA_HOME=" + role.home->path().string(),
            (bin / "tennis").string(), "--headless", "--script", script, "--screenshot", role.png});
        ASSERT_TRUE(role.game->started());
    }
    // Both games' output is read while either runs: a game whose pipe
    // nobody empties stops at its next log line, and its peer loses it.
    const double start = nettest::monotonicSeconds();
    int status[2] = {-1, -1};
    bool done[2] = {false, false};
    while (!(done[0] && done[1]) && nettest::monotonicSeconds() - start < kRunLimitSeconds)
    {
        for (int r = 0; r < 2; ++r)
        {
            roles[r].game->readLines();
            if (!done[r])
                done[r] = roles[r].game->finished(status[r]);
        }
        nettest::napMs(20);
    }
    for (int r = 0; r < 2; ++r)
    {
        Role& role = roles[r];
        role.game->readLines();
        role.device->log = role.game->transcript();
        EXPECT_EQ(status[r], 0) << role.name << "\n" << role.device->log.substr(0, 4000);
        role.device->ball = ballSamples(role.device->log);
        role.device->sounds = soundsPlayed(role.device->log);
        EXPECT_TRUE(testsupport::readRgbaPng(role.png, role.device->picture.rgba,
                                             role.device->picture.width,
                                             role.device->picture.height))
            << role.png;
    }
}

class WifiMatch : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        host = new Device;
        joiner = new Device;
        playMatch("wifi_match", host, joiner);
    }

    static void TearDownTestSuite()
    {
        delete host;
        delete joiner;
        host = joiner = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(host->picture.rgba.size(), 480u * 320u * 4u);
        ASSERT_EQ(joiner->picture.rgba.size(), 480u * 320u * 4u);
        ASSERT_FALSE(host->ball.empty()) << "the host never played";
        ASSERT_FALSE(joiner->ball.empty()) << "the joiner never played";
    }

    static Device* host;
    static Device* joiner;
};

Device* WifiMatch::host = nullptr;
Device* WifiMatch::joiner = nullptr;

// The score box at the upper left: the AWAY row above the HOME row, each a
// side's label ("YOU" or the opponent's) on the dark pad, then the games and
// the points in dark green on white.
struct Box
{
    int x0, x1;
};
constexpr Box kLabel = {26, 58};
constexpr Box kPoints = {76, 114};
constexpr int kAwayRowTop = 12;
constexpr int kHomeRowTop = 26;
constexpr int kRowHeight = 10;

// Which pixels of a row's box are its text: light ones for the label, dark
// ones for the points.
std::vector<bool> textMask(const Picture& picture, Box box, int rowTop, bool lightText)
{
    std::vector<bool> mask;
    for (int y = rowTop; y < rowTop + kRowHeight; ++y)
        for (int x = box.x0; x < box.x1; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * 480u + x) * 4u;
            const int r = picture.rgba[i], g = picture.rgba[i + 1], b = picture.rgba[i + 2];
            mask.push_back(lightText ? (r > 170 && g > 170 && b > 170) : (g < 150 && r < 120));
        }
    return mask;
}

int count(const std::vector<bool>& mask)
{
    return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

int differing(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

} // namespace

// Each device's score box says "YOU" for its own player.
static void checkScoreBoxes(const Device* host, const Device* joiner)
{
    // Points were played: the ball went into play and died on both.
    for (const Device* device : {host, joiner})
    {
        const bool played =
            std::any_of(device->ball.begin(), device->ball.end(),
                        [](const BallSample& s) { return s.rally >= 2 && !s.live; }) ||
            device->log.find("MSG_BALL_DEAD") != std::string::npos;
        EXPECT_TRUE(played);
    }
    const auto label = [](const Device* device, int row)
    { return textMask(device->picture, kLabel, row, true); };
    const auto points = [](const Device* device, int row)
    { return textMask(device->picture, kPoints, row, false); };
    // Each label is there: text on the pad.
    for (const Device* device : {host, joiner})
        for (int row : {kAwayRowTop, kHomeRowTop})
        {
            EXPECT_GT(count(label(device, row)), 25) << "no label at row " << row;
            EXPECT_GT(count(points(device, row)), 10) << "no points at row " << row;
        }
    // The host plays HOME, the joiner AWAY: the host's HOME label is the
    // joiner's AWAY label ("YOU" on both), and the other way round.
    const int homeYou = differing(label(host, kHomeRowTop), label(joiner, kAwayRowTop));
    const int awayThem = differing(label(host, kAwayRowTop), label(joiner, kHomeRowTop));
    const int hostsTwo = differing(label(host, kHomeRowTop), label(host, kAwayRowTop));
    EXPECT_LE(homeYou, 6) << "the joiner's own row does not say what the host's own row says";
    EXPECT_LE(awayThem, 6);
    EXPECT_GT(hostsTwo, 30) << "both rows carry the same label";
    // One score on both devices: each side's points agree.
    for (int row : {kAwayRowTop, kHomeRowTop})
        EXPECT_LE(differing(points(host, row), points(joiner, row)), 6) << "row " << row;
}

// Where the two devices put the ball at the same instant, over the frames in
// which both have it in play at the same count of strokes.
static void checkRallyGap(const Device* host, const Device* joiner)
{
    std::vector<float> gaps;
    std::map<int, std::vector<float>> byStroke;
    std::size_t j = 0;
    for (const BallSample& h : host->ball)
    {
        while (j + 1 < joiner->ball.size() && joiner->ball[j + 1].ms <= h.ms)
            ++j;
        const BallSample& o = joiner->ball[j];
        if (!h.live || !o.live || h.rally < 1 || h.rally != o.rally || h.ms - o.ms > 17)
            continue;
        const float gap = std::hypot(h.x - o.x, h.y - o.y, h.z - o.z);
        gaps.push_back(gap);
        byStroke[h.rally].push_back(gap);
    }
    // A loaded machine runs fewer frames a second; a few rallies are enough.
    ASSERT_GT(gaps.size(), 50u) << "too little play on both devices at once";
    const auto quantile = [](std::vector<float> v, double q)
    {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
    };
    const float p50 = quantile(gaps, 0.5);
    const float p90 = quantile(gaps, 0.9);
    testing::Test::RecordProperty("ball_gap_p50_m", std::to_string(p50));
    testing::Test::RecordProperty("ball_gap_p90_m", std::to_string(p90));
    std::printf("ball gap over %zu frames: p50 %.2f m, p90 %.2f m\n", gaps.size(), p50, p90);
    for (const auto& [stroke, values] : byStroke)
        std::printf("  after stroke %d: %zu frames, p90 %.2f m\n", stroke, values.size(),
                    quantile(values, 0.9));
    // A return of serve sent only at its contact made the peer begin the
    // swing then: that ball flew some 12 m behind (a median of 12 m, against
    // under 1 m once the return goes out as early as any other stroke).
    ASSERT_GE(byStroke[2].size(), 10u) << "no return of serve on both devices";
    EXPECT_LT(quantile(byStroke[2], 0.5), 3.0f) << "the return of serve is replayed late";
}

// The crowd after each point, as each device heard it: true for a cheer
// (the device's own point), false for a groan.
static std::vector<bool> crowdAfterPoints(const Device* device)
{
    std::vector<bool> cheers;
    for (int id : device->sounds)
        if (id == 31 || id == 32 || id == 36 || id == 37)
            cheers.push_back(id == 31 || id == 32);
    return cheers;
}

// Each device hears its own match: the crowd cheers its own points and
// groans at its opponent's, so the two devices hear the opposite of each
// other at every point. The joiner once heard the host's match.
static void checkPointSounds(const Device* host, const Device* joiner)
{
    const std::vector<bool> hostHeard = crowdAfterPoints(host);
    const std::vector<bool> joinerHeard = crowdAfterPoints(joiner);
    ASSERT_FALSE(hostHeard.empty()) << "no point was heard on the host";
    // The last point may fall after one game's script has ended.
    const std::size_t points = std::min(hostHeard.size(), joinerHeard.size());
    EXPECT_GE(points + 1, std::max(hostHeard.size(), joinerHeard.size()));
    for (std::size_t i = 0; i < points; ++i)
        EXPECT_NE(hostHeard[i], joinerHeard[i]) << "point " << i + 1;
}

// One match for all checks: each run of two games takes two minutes and
// two games' worth of the machine.
TEST_F(WifiMatch, EachDeviceSaysYouForItsOwnPlayerAndBothShowTheSameRally)
{
    checkScoreBoxes(host, joiner);
    checkRallyGap(host, joiner);
    checkPointSounds(host, joiner);
}
