// Animation fixtures: records written with the project's writer, loaded
// through the cache, and sampled through the tracks.
#pragma once

#include "BdaeFixtures.h"

#include <string>
#include <vector>

namespace bdaetest
{

writers::BdaeAnimation animationOf(const std::string& target, std::int32_t type,
                                   std::vector<std::int32_t> times, std::vector<float> values,
                                   std::int32_t interpolation = 1);

class AnimationTest : public DeviceTest
{
protected:
    // Loads the scene (nodes "a" and "b" when it has none) and keeps a handle.
    const collada::CColladaDatabase& load(writers::BdaeScene scene);
    collada::SAnimation animation(u32 i) const
    {
        return Database.getAnimation(static_cast<s32>(i));
    }

    collada::CColladaDatabase Database;
};

} // namespace bdaetest
