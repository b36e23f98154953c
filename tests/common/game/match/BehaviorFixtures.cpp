/*
 * Turns the text clip table into the game's binary form and reads that back into a library which
 * the players share, and looks up behaviours for tests. The library is built at the first request
 * and outlives each test; what a test's end removes is its installation and the virtual clips.
 */
#include "BehaviorFixtures.h"

#include "PlayerMotion.h"
#include "base/MyCLibraryAnimationClips.h"
#include "match/Behavior.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "match/VirtualTimeline.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string_view>

namespace behaviortest
{

MyCLibraryAnimationClips& bundleClips()
{
    // The lambda runs once, so a parse or read failure is reported in the first test that asks and
    // not in later ones. The library is never deleted.
    static MyCLibraryAnimationClips* library = []
    {
        std::ifstream in(testsupport::sourceDir() / "data" / "match" / "clips.txt");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<writers::player::ClipLine> lines;
        std::string error;
        EXPECT_TRUE(writers::player::parseClipTable(text.str(), lines, error)) << error;
        const std::vector<std::uint8_t> bytes = writers::player::encodeAnimClips(lines);
        auto* clips = new MyCLibraryAnimationClips();
        EXPECT_TRUE(clips->read(bytes.data(), bytes.size()));
        return clips;
    }();
    return *library;
}

void useBundleClips()
{
    Environment::setPlayerAnimClipLibrary(&bundleClips());
}

BundleClips::~BundleClips()
{
    Environment::setPlayerAnimClipLibrary(nullptr);
    VirtualTimeline::clearVirtualClips();
    // Static like the clip list above, so it would otherwise carry over into the next test.
    Player::VCLIPDATA = VClipData{};
}

Behavior* find(const Player& player, const std::string& name)
{
    for (Behavior* b : player.getBehaviors())
    {
        // Compares the characters, not the pointers; with two behaviours of one name the first is
        // returned.
        if (name == b->getName())
            return b;
    }
    return nullptr;
}

std::vector<std::string> successorNames(Behavior& behavior)
{
    std::vector<std::string> names;
    for (Behavior* b : behavior.getSuccessors())
        names.emplace_back(b->getName());
    return names;
}

} // namespace behaviortest
