/*
 * Builds animation records for the writer, and takes a scene through a file into a loaded database
 * that the fixture keeps for sampling.
 */
#include "AnimationTest.h"

namespace bdaetest
{

writers::BdaeAnimation animationOf(const std::string& target, std::int32_t type,
                                   std::vector<std::int32_t> times, std::vector<float> values,
                                   std::int32_t interpolation)
{
    writers::BdaeAnimation animation;
    animation.targetId = target;
    animation.type = type;
    animation.times = std::move(times);
    animation.values = std::move(values);
    animation.interpolation = interpolation;
    return animation;
}

const collada::CColladaDatabase& AnimationTest::load(writers::BdaeScene scene)
{
    if (scene.visualScenes.empty())
    {
        writers::BdaeScene nodes = sceneOf({nodeOf("a"), nodeOf("b")});
        scene.visualScenes = nodes.visualScenes;
        scene.sceneInstances = nodes.sceneInstances;
    }
    // The counter gives successive loads in one process different names, anim0.bdae then
    // anim1.bdae, so a later load does not ask for a name used before.
    static int count = 0;
    const std::string path = write(scene, "anim" + std::to_string(count++) + ".bdae");
    Database = collada::CColladaDatabase(path.c_str());
    EXPECT_NE(Database.getResFile(), nullptr);
    return Database;
}

} // namespace bdaetest
