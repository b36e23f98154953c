// The frame's quick paths give exactly what the engine's reference
// operations give: absolute matrices as CMatrix4::mult34, world boxes as
// CMatrix4::transformBoxEx, and the solid pass in the order of the engine
// array's heap sort, ties included.
#include "../../../engine/src/scene/CSceneManager.h"
#include "SceneRecorders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace irr;
using namespace irr::scene;
using scenetest::BoxNode;
using scenetest::PassNode;
using scenetest::RecordingDriver;

namespace
{

// Comparing bytes tells 0 from -0 and accepts equal NaN patterns, which == would reject; infinity
// times 0 produces such values. The identity flag is compared too, as it is kept beside the 16
// numbers.
bool sameBits(const core::matrix4& a, const core::matrix4& b)
{
    return std::memcmp(a.pointer(), b.pointer(), 16 * sizeof(f32)) == 0 &&
           a.getDefinitelyIdentityMatrix() == b.getDefinitelyIdentityMatrix();
}

// The edges are copied into plain arrays so that the bytes compared are the six floats and nothing
// else.
bool sameBits(const core::aabbox3df& a, const core::aabbox3df& b)
{
    const f32 left[6] = {a.MinEdge.X, a.MinEdge.Y, a.MinEdge.Z,
                         a.MaxEdge.X, a.MaxEdge.Y, a.MaxEdge.Z};
    const f32 right[6] = {b.MinEdge.X, b.MinEdge.Y, b.MinEdge.Z,
                          b.MaxEdge.X, b.MaxEdge.Y, b.MaxEdge.Z};
    return std::memcmp(left, right, sizeof left) == 0;
}

class FrameResultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Driver = new RecordingDriver();
        Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The manager goes first, while the driver it was given is still alive. The driver's
        // reference from SetUp is the test's own.
        Manager->drop();
        Driver->drop();
    }

    RecordingDriver* Driver = nullptr;
    CSceneManager* Manager = nullptr;
    // With a fixed seed and a new fixture per test, a failing round or case comes up again under
    // the same number when run with the same standard library.
    std::mt19937 Random{20240611};
};

f32 pick(std::mt19937& random, const std::vector<f32>& values)
{
    // Both bounds are inclusive, hence the - 1. The list must not be empty, because size() - 1
    // would wrap to the largest size_t.
    return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
}

// Values that make products and boxes interesting: signed zeros, units,
// large and tiny magnitudes, an infinity.
const std::vector<f32> Coordinates = {0.0f,   -0.0f,  1.0f,   -1.0f,
                                      2.5f,   -3.75f, 1e-30f, 1e30f,
                                      -7e12f, 0.125f, 100.0f, std::numeric_limits<f32>::infinity()};

void randomizeTransform(ISceneNode* node, std::mt19937& random)
{
    std::uniform_real_distribution<f32> angle(-3.2f, 3.2f);
    // Six equally likely values: 0, 1 and 2 have their own case, and 3 to 5 fall to the default,
    // so half of the nodes get a position and rotation.
    std::uniform_int_distribution<int> kind(0, 5);
    switch (kind(random))
    {
    case 0: // untouched: relative matrix flagged identity
        break;
    case 1:
        node->setPosition(core::vector3df(pick(random, Coordinates), pick(random, Coordinates),
                                          pick(random, Coordinates)));
        break;
    case 2:
    {
        core::matrix4 shear;
        // Elements 3, 7 and 11 are skipped and 15 is never reached, so they keep the identity's 0,
        // 0, 0, 1. mult34 treats matrices as having that last column.
        for (u32 i = 0; i < 15; ++i)
            if (i % 4 != 3)
                shear[i] = pick(random, Coordinates);
        node->setRelativeTransformation(shear);
        break;
    }
    default:
        node->setPosition(core::vector3df(angle(random), angle(random), angle(random)));
        node->setRotation(core::quaternion(angle(random), angle(random), angle(random)));
        // A second draw lets half of these nodes be scaled too. The x factor may be negative,
        // which mirrors the node.
        if (kind(random) < 3)
            node->setScale(core::vector3df(angle(random), 1.0f, pick(random, Coordinates)));
        break;
    }
}

// A random tree of four levels under the root, in creation order.
std::vector<BoxNode*> buildRandomTree(ISceneNode* root, std::mt19937& random)
{
    std::vector<BoxNode*> nodes;
    std::vector<ISceneNode*> parents = {root};
    for (int level = 0; level < 4; ++level)
    {
        std::vector<ISceneNode*> next;
        for (ISceneNode* parent : parents)
        {
            const int children = std::uniform_int_distribution<int>(1, 4)(random);
            for (int i = 0; i < children; ++i)
            {
                BoxNode* node = new BoxNode();
                // The picks can put the smaller edge above the larger one, which repair puts right
                // by swapping them. On y the edges are -0 and 0, so the sign of zero is tested as
                // well.
                node->Box = core::aabbox3df(-pick(random, Coordinates), -0.0f, -1.0f,
                                            pick(random, Coordinates), 0.0f, 2.0f);
                node->Box.repair();
                randomizeTransform(node, random);
                parent->addChild(node);
                // From here on the parent holds the only reference. The collected pointers stay
                // good until removeAll.
                node->drop();
                nodes.push_back(node);
                next.push_back(node);
            }
        }
        parents = next;
    }
    return nodes;
}

TEST_F(FrameResultsTest, AbsoluteMatricesAndWorldBoxesMatchTheEngineMath)
{
    for (int round = 0; round < 20; ++round)
    {
        // Frees the nodes of the round before, whose pointers are dead from here on. The list is
        // built anew for that reason.
        Manager->removeAll();
        const std::vector<BoxNode*> nodes = buildRandomTree(Manager, Random);
        // Two frames: the second recomputes from matrices of the first.
        for (int frame = 0; frame < 2; ++frame)
        {
            (*Manager->getChildren().begin())->setRotation(core::quaternion(0, 0.3f * frame, 0));
            // The first child is turned by 0 in frame 0 and by 0.3 about y in frame 1, so its
            // whole subtree has to follow in the second update.
            Manager->update(16.0f, false);
            for (size_t i = 0; i < nodes.size(); ++i)
            {
                const BoxNode* node = nodes[i];
                core::matrix4 expected;
                // Parents come before their children in the list, so the parent's matrix has
                // already passed its own check. The first failure therefore names the node where
                // the results part.
                node->getParent()->getAbsoluteTransformation().mult34(
                    node->getRelativeTransformation(), expected);
                ASSERT_TRUE(sameBits(node->getAbsoluteTransformation(), expected))
                    << "round " << round << ", frame " << frame << ", node " << i;

                // transformBoxEx changes its argument, so it works on a copy and the node's box
                // stays as it is.
                core::aabbox3df box = node->getBoundingBox();
                node->getAbsoluteTransformation().transformBoxEx(box);
                ASSERT_TRUE(sameBits(node->getTransformedBoundingBox(), box))
                    << "round " << round << ", frame " << frame << ", node " << i;
            }
        }
    }
}

// One solid entry: no material, or a material of a type and a texture.
struct SSolidEntry
{
    // When false, the node is still given the type and texture, but its reference entry carries a
    // null material.
    bool HasMaterial;
    u32 Type;
    int Texture; // index into the fake textures, -1 for none
};

class SolidOrderTest : public FrameResultsTest
{
protected:
    // Draws the entries as one frame and returns the names in drawing order,
    // and the order the engine array's sort gives the same entries.
    void drawAndSort(const std::vector<SSolidEntry>& entries, std::vector<std::string>& drawn,
                     std::vector<std::string>& sorted)
    {
        // One manager serves all cases of a test, so the nodes of the last case must go, and the
        // log must hold this frame only.
        Manager->removeAll();
        Log.clear();
        core::array<CSceneManager::DefaultNodeEntry> reference;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            // The node's name is its place in the input, which makes entries with equal materials
            // distinguishable after sorting.
            PassNode* node = new PassNode(std::to_string(i).c_str(), ESNRP_SOLID, &Log);
            node->HasMaterial = entries[i].HasMaterial;
            node->Material.Type = entries[i].Type;
            node->Material.setTexture(0, entries[i].Texture < 0 ? nullptr
                                                                : fakeTexture(entries[i].Texture));
            Manager->addChild(node);
            node->drop();
            // Heap sort does not keep equal entries in order; where they end up depends on the
            // input order. The reference must therefore be filled in the same order as the
            // children are added.
            reference.push_back({node, node->HasMaterial ? &node->Material : nullptr});
        }
        Manager->drawAll();
        drawn = Log;
        reference.sort();
        sorted.clear();
        for (const CSceneManager::DefaultNodeEntry& entry : reference)
            sorted.push_back(entry.Node->getName());
    }

    // Distinct addresses in ascending order; never used as textures.
    video::ITexture* fakeTexture(int index)
    {
        // Only the address matters, for comparing; it must not be dereferenced. The index has to
        // stay below 8, and the cases go up to 3.
        return reinterpret_cast<video::ITexture*>(&TextureAddresses[index]);
    }

    // The nodes are given its address. TearDown drops the manager before members are destroyed, so
    // the log outlives the nodes.
    std::vector<std::string> Log;
    char TextureAddresses[8] = {};
};

std::vector<SSolidEntry> repeated(size_t count, SSolidEntry entry)
{
    return std::vector<SSolidEntry>(count, entry);
}

TEST_F(SolidOrderTest, TiesAndOrderedEntriesComeOutAsTheHeapSortLeavesThem)
{
    // Covers no entry, one entry, runs of equal ones, and short mixes in rising, falling and
    // jumbled order, some with an entry that has no material.
    std::vector<std::vector<SSolidEntry>> cases = {
        {},
        repeated(1, {false, 0, -1}),
        repeated(2, {false, 0, -1}),
        repeated(3, {false, 0, -1}),
        repeated(1000, {false, 0, -1}),
        repeated(17, {true, 4, 2}),
        {{true, 1, 0}, {true, 1, 3}, {true, 1, 1}, {false, 0, -1}, {true, 1, 2}},
        {{true, 3, 1}, {true, 0, 1}, {true, 2, 1}, {true, 1, 1}},
        {{true, 3, 3}, {true, 0, 0}, {true, 2, 2}, {true, 1, 1}, {false, 0, -1}},
        {{true, 0, 3}, {true, 1, 2}, {true, 2, 1}, {true, 3, 0}},
        {{true, 0, 1}, {true, 1, 0}, {true, 0, 0}, {true, 1, 1}, {true, 2, -1}},
    };
    for (int i = 0; i < 300; ++i)
    {
        // Up to 40 entries share at most 3 types times 5 texture choices, plus those without
        // material, so ties are frequent.
        std::vector<SSolidEntry> entries(std::uniform_int_distribution<size_t>(0, 40)(Random));
        const int types = std::uniform_int_distribution<int>(1, 3)(Random);
        const int textures = std::uniform_int_distribution<int>(1, 4)(Random);
        // Three of four entries get a material on average, and -1 as the lowest texture index
        // stands for none.
        for (SSolidEntry& entry : entries)
            entry = {std::uniform_int_distribution<int>(0, 3)(Random) != 0,
                     static_cast<u32>(std::uniform_int_distribution<int>(0, types - 1)(Random)),
                     std::uniform_int_distribution<int>(-1, textures - 1)(Random)};
        cases.push_back(entries);
    }

    for (size_t i = 0; i < cases.size(); ++i)
    {
        std::vector<std::string> drawn;
        std::vector<std::string> sorted;
        drawAndSort(cases[i], drawn, sorted);
        ASSERT_EQ(drawn, sorted) << "case " << i;
        // The count must equal the number of entries, so that a node missing from the pass is
        // noticed here as well.
        EXPECT_EQ(Manager->getParameters()->getAttributeAsInt("drawn"),
                  static_cast<s32>(cases[i].size()));
    }
}

} // namespace
