// The node-tree walks: visiting order, material settings by code, culling.
#include "shell/nodeTreeUtils.h"

#include "ISceneNode.h"
#include "LogCapture.h"
#include "SMaterial.h"
#include "os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;

namespace
{

// A node with one material that records when its material flags change.
class MaterialNode : public scene::ISceneNode
{
public:
    // A count of 0 makes a node that sits in the tree but reports no material, and a null log
    // turns recording off.
    MaterialNode(const char* name, std::vector<std::string>* log, u32 materials = 1)
        : ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
          Log(log), Materials(materials)
    {
        setName(name);
    }

    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getMaterialCount() const override { return Materials; }
    // Every fetch is logged, whether the caller then reads or writes, so the log shows the order
    // in which a walk visits nodes and would show a second fetch as a repeated name. The index is
    // ignored because a single material stands for them all.
    video::SMaterial& getMaterial(u32) override
    {
        if (Log)
            Log->push_back(getName());
        return Material;
    }

    // Public so that a test can read the result directly; going through getMaterial() would add an
    // entry to the log.
    video::SMaterial Material;

private:
    // Not owned: the vector must outlive the node, which is why the tests declare their log before
    // their tree.
    std::vector<std::string>* Log;
    u32 Materials;
    core::aabbox3df Box;
};

// root -> (a -> (a1), b), every node dropped by the test's end.
struct Tree
{
    // The node b gets no material, so a walk that needs one must pass over it.
    explicit Tree(std::vector<std::string>* log = nullptr)
        : root(new MaterialNode("root", log)), a(new MaterialNode("a", log)),
          a1(new MaterialNode("a1", log)), b(new MaterialNode("b", log, 0))
    {
        root->addChild(a);
        a->addChild(a1);
        root->addChild(b);
    }
    // Gives up the reference that each new returned. Irrlicht's addChild() takes one of its own,
    // so a child stays alive until its parent lets it go, and the root comes last.
    ~Tree()
    {
        for (MaterialNode* node : {a1, b, a, root})
            node->drop();
    }
    MaterialNode *root, *a, *a1, *b;
};

TEST(NodeTreeUtils, MaterialFlagChangesTheDeepestNodesFirstAndTheGivenNodeLast)
{
    std::vector<std::string> log;
    Tree tree(&log);
    fnSetMaterialFlag(tree.root, video::EMF_LIGHTING, false);
    // Children come before their parent, and b is absent because it has no material to fetch.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a", "root"}));
    EXPECT_FALSE(tree.a1->Material.Lighting);
    EXPECT_FALSE(tree.root->Material.Lighting);
}

TEST(NodeTreeUtils, CullingReachesEveryNode)
{
    Tree tree;
    fnSetEACFlag(tree.root, scene::EAC_FRUSTUM_BOX);
    // Culling belongs to the node and not to a material, so b must be reached here too.
    for (scene::ISceneNode* node : {tree.root, tree.a, tree.a1, tree.b})
        EXPECT_EQ(node->getAutomaticCulling(), scene::EAC_FRUSTUM_BOX) << node->getName();
}

// The code decides what the value pointer is read as: a u32 colour for 0, 1, 3 and 5, an s32 for 2
// and 8, an f32 for 4 and a u8 for 9. Codes 6 and 7 take a texture and have their own test.
TEST(NodeTreeUtils, SetMaterialCodes)
{
    const u32 colour = 0xFF336699;
    const s32 type = 14;
    const f32 shininess = 20.0f;
    const u8 on = 1;
    struct Case
    {
        int what;
        const void* value;
        bool (*changed)(const video::SMaterial&);
    };
    // Codes 2 and 8 both end in Type, while 10 stands for an unknown code and must leave the
    // material equal to a default one.
    const Case cases[] = {
        {0, &colour, [](const video::SMaterial& m) { return m.Emissive.color == 0xFF336699; }},
        {1, &colour, [](const video::SMaterial& m) { return m.Diffuse.color == 0xFF336699; }},
        {2, &type, [](const video::SMaterial& m) { return m.Type == 14; }},
        {3, &colour, [](const video::SMaterial& m) { return m.Specular.color == 0xFF336699; }},
        {4, &shininess, [](const video::SMaterial& m) { return m.Shininess == 20.0f; }},
        {5, &colour, [](const video::SMaterial& m) { return m.Ambient.color == 0xFF336699; }},
        {8, &type, [](const video::SMaterial& m) { return m.Type == 14; }},
        {9, &on, [](const video::SMaterial& m) { return m.Wireframe; }},
        {10, &colour, [](const video::SMaterial& m) { return m == video::SMaterial(); }},
    };
    for (const Case& c : cases)
    {
        // A fresh tree per code keeps an earlier change from passing for a later one, as 2 and 8
        // would otherwise do. Checking a1, two levels down, also proves that the last argument
        // carries the change to the children.
        Tree tree;
        fnSetMaterial(tree.root, c.what, const_cast<void*>(c.value), 0, true);
        EXPECT_TRUE(c.changed(tree.a1->Material)) << "code " << c.what;
    }
}

TEST(NodeTreeUtils, SetMaterialVisitsTheNodeBeforeItsChildrenAndSkipsMissingIndices)
{
    std::vector<std::string> log;
    Tree tree(&log);
    s32 type = 14;
    fnSetMaterial(tree.root, 2, &type, 0, true);
    // b has no material: unchanged, but the walk goes on.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "a", "a1"}));
    log.clear();
    // Index 1 is past the single material of each node, so nothing may even be fetched.
    fnSetMaterial(tree.root, 2, &type, 1, true);
    EXPECT_TRUE(log.empty());
    // Without recursion the walk ends at the given node.
    fnSetMaterial(tree.root, 2, &type, 0, false);
    EXPECT_EQ(log, (std::vector<std::string>{"root"}));
}

TEST(NodeTreeUtils, SetMaterialStoresTexturesWithoutAReference)
{
    Tree tree;
    // A made-up address that is only stored and compared. Taking or dropping a reference would
    // have to follow it, so the test depends on the setter leaving the count alone.
    auto* texture = reinterpret_cast<video::ITexture*>(0x1000);
    // Here the pointer is the texture itself, not the address of a value; code 6 fills layer 0 and
    // code 7 layer 1.
    fnSetMaterial(tree.root, 6, texture, 0, false);
    fnSetMaterial(tree.root, 7, texture, 0, false);
    EXPECT_EQ(tree.root->Material.Layers[0].Texture, texture);
    EXPECT_EQ(tree.root->Material.Layers[1].Texture, texture);
    // Cleared before the tree goes, so that no clean-up of the material can follow the made-up
    // address.
    tree.root->Material.Layers[0].Texture = nullptr;
    tree.root->Material.Layers[1].Texture = nullptr;
}

// Bare spaces on standard output ran into the next log line; the tree is
// debug lines that begin with their own words.
TEST(NodeTreeUtils, DisplayLogsTheTreeAtTheDebugLevelOnly)
{
    Tree tree;
    LogCapture log;
    for (const ELOG_LEVEL level : {ELL_INFORMATION, ELL_DEBUG})
    {
        log.clear();
        os::Printer::setLogLevel(level);
        testing::internal::CaptureStdout();
        fnDisplaySceneStructure(tree.root, 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        if (level != ELL_DEBUG)
        {
            EXPECT_TRUE(log.lines.empty());
            continue;
        }
        std::vector<std::string> lines;
        for (const LogCapture::Line& line : log.lines)
            lines.push_back(line.text);
        // One space follows the colon and one more is added per level, so a1 at depth 2 has three.
        EXPECT_EQ(lines, (std::vector<std::string>{"Scene tree: root", "Scene tree:  a",
                                                   "Scene tree:   a1", "Scene tree:  b"}));
    }
}

} // namespace
