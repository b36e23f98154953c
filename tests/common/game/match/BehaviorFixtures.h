// Shared set-up of the behaviour tests: the bundle's clip table read the way
// the game reads "animclip.bin", and the player's behaviours looked up by name.
#pragma once

#include <string>
#include <vector>

class Behavior;
class MyCLibraryAnimationClips;
class Player;

namespace behaviortest
{

// The clip library of the bundle's clip table, made with the data tool's
// writer and read by the game's reader; built once, shared by the tests.
MyCLibraryAnimationClips& bundleClips();
// Installs the library as the players' shared one.
void useBundleClips();

// Installs the bundle's clips for a test and, at its end, forgets them and
// the virtual clips the players built from them.
class BundleClips
{
public:
    BundleClips() { useBundleClips(); }
    ~BundleClips();
    BundleClips(const BundleClips&) = delete;
    BundleClips& operator=(const BundleClips&) = delete;
};

// The player's behaviour of that name, or null.
Behavior* find(const Player& player, const std::string& name);
// The names of a behaviour's successors, in order.
std::vector<std::string> successorNames(Behavior& behavior);

} // namespace behaviortest
