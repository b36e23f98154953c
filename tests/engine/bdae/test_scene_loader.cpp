/*
 * Loads a .bdae scene through the scene manager's ordinary mesh call and checks that it arrives as
 * scene nodes instead of a mesh. The fixture starts a device, and its helper picks the loaded
 * trees out of the root's children by type code, so a test can count them. The file cache's count
 * then shows that several trees share one file and that it goes when they are removed. A second
 * test asks the loader directly which names it accepts.
 */
#include "../../../engine/src/scene/CColladaBinaryFileLoader.h"
#include "BdaeFixtures.h"
#include "IMeshCache.h"
#include "ISceneManager.h"
#include "ISceneNode.h"

#include <memory>

using namespace irr;
using bdaetest::instanceOf;
using bdaetest::nodeOf;

namespace
{

constexpr u32 RootType = scene::makeSceneNodeTypeCode('d', 'a', 'e', 'r');

// The scene manager of a device on the headless OpenGL ES view.
class SceneLoader : public bdaetest::DeviceTest
{
protected:
    void SetUp() override { startGLDevice(); }

    // Returns a separate list, so a caller can remove the nodes while walking it without
    // disturbing the child list it was built from.
    std::vector<scene::ISceneNode*> sceneRoots()
    {
        std::vector<scene::ISceneNode*> roots;
        for (scene::ISceneNode* child :
             Device->getSceneManager()->getRootSceneNode()->getChildren())
            if (child->getType() == RootType)
                roots.push_back(child);
        return roots;
    }
};

TEST_F(SceneLoader, BinarySceneHangsUnderTheManagersRoot)
{
    writers::BdaeScene scene = bdaetest::sceneOf(
        {nodeOf("court", {instanceOf(writers::BdaeInstanceKind::Camera, "#view")})});
    // The id has to match the "#view" that the node's camera instance refers to.
    scene.cameras.push_back({"view", false, 60, 1.5f, ""});
    const std::string path = write(scene, "court.bdae");
    scene::ISceneManager* manager = Device->getSceneManager();

    EXPECT_EQ(manager->getMesh(path.c_str()), nullptr) << "a scene yields no mesh";
    ASSERT_EQ(sceneRoots().size(), 1u);
    EXPECT_NE(manager->getSceneNodeFromUID("court"), nullptr);
    EXPECT_TRUE(sceneRoots()[0]->getAnimators().empty()) << "nothing to animate";

    // A second load adds a second tree over the one cached file.
    manager->getMeshCache()->clear();
    manager->getMesh(path.c_str());
    ASSERT_EQ(sceneRoots().size(), 2u);
    EXPECT_EQ(cache()->getFileCount(), 1u);

    // One frame draws both without trouble.
    manager->drawAll();

    // The scene's nodes keep the file: removing both trees unloads it.
    for (scene::ISceneNode* root : sceneRoots())
        root->remove();
    EXPECT_EQ(cache()->getFileCount(), 0u);
}

TEST_F(SceneLoader, NamesHoldingTheExtensionAnywhere)
{
    scene::CColladaBinaryFileLoader loader(Device->getSceneManager(), Device->getFileSystem());
    struct Case
    {
        const char* name;
        bool accepted;
    };
    // The match is case-sensitive and not tied to the end of the name: "court.bdae.bak" passes,
    // "COURT.BDAE" does not.
    const Case cases[] = {{"court.bdae", true},
                          {"court.bdae.bak", true},
                          {"COURT.BDAE", false},
                          {"court.dae", false}};
    for (const Case& c : cases)
        EXPECT_EQ(loader.isALoadableFileExtension(c.name), c.accepted) << c.name;
}

} // namespace
