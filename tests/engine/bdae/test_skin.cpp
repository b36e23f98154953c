/*
 * Builds a small skinned bar as a .bdae scene, draws it through a scene manager with a capturing
 * driver and compares the vertices that reach the driver with matrices worked out here. A test
 * changes the scene description if it needs to, passes it to build(), moves joints by uid and
 * calls frame(), after which the driver holds the last buffer's positions, normals and world
 * matrix. The tests cover blending, the cases where the source is drawn unskinned, and skins that
 * are refused at load.
 */
#include "../../../engine/src/bdae/CColladaSkinnedMesh.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeFixtures.h"
#include "DrawingDriver.h"
#include "IMeshBuffer.h"

#include <cmath>

using namespace irr;

namespace
{

using Matrix = std::array<float, 16>; // column-major, translation in 12 to 14

// Gives a * b, so b acts on a point first and a second. Each element sums a row of a against a
// column of b, which is why out has to start zeroed.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix out{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                out[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return out;
}

Matrix translation(float x, float y, float z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

Matrix fromEngine(const core::matrix4& m)
{
    Matrix out;
    for (int i = 0; i < 16; ++i)
        out[i] = m[i];
    return out;
}

// Treats p as a point with w = 1, so the translation counts, and does no divide by w.
core::vector3df apply(const Matrix& m, const core::vector3df& p)
{
    return core::vector3df(m[0] * p.X + m[4] * p.Y + m[8] * p.Z + m[12],
                           m[1] * p.X + m[5] * p.Y + m[9] * p.Z + m[13],
                           m[2] * p.X + m[6] * p.Y + m[10] * p.Z + m[14]);
}

// Keeps the positions a skinned buffer holds while it is drawn.
class CapturingDriver : public scenetest::DrawingDriver
{
public:
    // Copies the vertices during the call, stepping by each array's own stride. The lists are
    // cleared first, so after several draws they describe the last buffer only, and Normals stays
    // empty if that buffer has no normal array.
    void drawMeshBuffer(const scene::IMeshBuffer* buffer) override
    {
        DrawingDriver::drawMeshBuffer(buffer);
        const auto* arrays =
            static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices());
        Positions.clear();
        Normals.clear();
        for (u32 v = 0; v < buffer->getVertexCount(); ++v)
        {
            const u8* p =
                static_cast<const u8*>(arrays->Position.Data) + v * arrays->Position.Stride;
            Positions.push_back(*reinterpret_cast<const core::vector3df*>(p));
            if (arrays->Normal.Data)
            {
                const u8* n =
                    static_cast<const u8*>(arrays->Normal.Data) + v * arrays->Normal.Stride;
                Normals.push_back(*reinterpret_cast<const core::vector3df*>(n));
            }
        }
        World = getTransform(video::ETS_WORLD);
    }
    const core::matrix4& getTransform(video::E_TRANSFORMATION_STATE state) const override
    {
        return Transforms[state];
    }

    std::vector<core::vector3df> Positions;
    std::vector<core::vector3df> Normals;
    core::matrix4 World;
};

// A bar of three vertices along x over two joints: the first follows joint 0,
// the second joint 1, the third both at 0.25 each.
writers::BdaeScene barScene(std::size_t extraVertices = 0)
{
    writers::BdaeGeometry bar;
    bar.id = "bar";
    std::vector<float> positions = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    // Extra vertices sit at the origin and no index uses them; they only make the buffer larger.
    positions.resize(positions.size() + 3 * extraVertices, 0.0f);
    const std::size_t vertices = positions.size() / 3;
    std::vector<float> normals;
    for (std::size_t v = 0; v < vertices; ++v)
        normals.insert(normals.end(), {0, 0, 1});
    bar.sources = {writers::floatSource(positions), writers::floatSource(normals)};
    writers::BdaeMeshBuffer buffer;
    buffer.sources = {0, 1, -1, -1, -1};
    buffer.indices = {0, 1, 2};
    bar.buffers.push_back(buffer);

    writers::BdaeController controller;
    controller.kind = 0;
    controller.id = "skin";
    controller.skin.source = "#bar";
    controller.skin.joints = {"j0", "j1"};
    const Matrix identity = translation(0, 0, 0);
    // Joint 1 rests at x = 1, so its inverse bind moves by -1. In the rest pose the two cancel and
    // the bar keeps its shape.
    controller.skin.inverseBinds = {identity, translation(-1, 0, 0)};
    controller.skin.weights = {1.0f, 0.25f, 0.0f};
    // Extra vertices keep a count of 0 and so take nothing from the influence list.
    controller.skin.influenceCounts.assign(vertices, 0);
    controller.skin.influenceCounts[0] = 1;
    controller.skin.influenceCounts[1] = 2;
    controller.skin.influenceCounts[2] = 2;
    // Each pair is a joint index and an index into the weights, and the counts 1, 2, 2 cut the
    // flat list into vertices. Vertex 1 takes {1, 0} and {0, 2}: joint 1 at 1.0 and joint 0 at
    // 0.0. Vertex 2 takes {0, 1} and {1, 1}: 0.25 from each joint.
    controller.skin.influences = {{0, 0}, {1, 0}, {0, 2}, {0, 1}, {1, 1}};

    writers::BdaeNode joint1 = bdaetest::nodeOf("joint1");
    // The skin's joint list names this scope id, while the tests look the node up by its uid
    // "joint1".
    joint1.scopeId = "j1";
    joint1.position = {1, 0, 0};
    writers::BdaeNode joint0 = bdaetest::nodeOf("joint0", {}, {joint1});
    joint0.scopeId = "j0";
    writers::BdaeInstance instance =
        bdaetest::instanceOf(writers::BdaeInstanceKind::Controller, "#skin");
    instance.bindings.push_back({"", "#m", 0});
    writers::BdaeScene scene = bdaetest::sceneOf({joint0, bdaetest::nodeOf("skinned", {instance})});
    scene.geometries.push_back(bar);
    scene.controllers.push_back(controller);
    scene.effects.emplace_back().id = "fx";
    scene.materials.emplace_back().id = "m";
    return scene;
}

// Holds one built scene at a time. Root and Mesh are plain pointers into a tree that the drawing
// scene's root node keeps alive, so they are valid only until TearDown().
class Skins : public bdaetest::DeviceTest
{
protected:
    // Takes the tree out while its manager still exists, then deletes the manager and driver, then
    // lets the base clean up. The pointers are reset because a test may call this itself between
    // cases, and the later automatic call must find nothing left to release.
    void TearDown() override
    {
        if (Root)
            collada::sceneNodeOf(Root)->remove();
        Root = nullptr;
        delete Scene;
        Scene = nullptr;
        DeviceTest::TearDown();
    }

    // Writes and loads the scene, then hands it over: addChild() makes the manager's root an
    // owner, and the drop() after it gives up the reference from loading. Dropping first could
    // destroy the tree before it is attached.
    void build(const writers::BdaeScene& scene)
    {
        Root = collada::CColladaDatabase::constructScene(write(scene).c_str(), false);
        ASSERT_NE(Root, nullptr);
        Scene = new Drawing();
        Scene->Manager->getRootSceneNode()->addChild(collada::sceneNodeOf(Root));
        collada::sceneNodeOf(Root)->drop();
        ASSERT_EQ(collada::listsOf(Root)->SkinnedMeshes.getSize(), 1u);
        Mesh = static_cast<scene::CColladaSkinnedMesh*>(
            *collada::listsOf(Root)->SkinnedMeshes.begin());
    }

    // Clears the recorded buffers so that their count belongs to this frame, then animates before
    // drawing, so that joints moved by the test have their absolute matrices updated when the skin
    // is drawn.
    void frame(u32 time = 0)
    {
        Scene->Driver->MeshBuffers.clear();
        Scene->Manager->getRootSceneNode()->OnAnimate(time);
        Scene->Manager->drawAll();
    }

    scene::ISceneNode* node(const char* uid) { return Root->getSceneNodeFromUID(uid); }

    struct Drawing
    {
        Drawing()
            : Driver(new CapturingDriver()),
              Manager(new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr))
        {
        }
        // The manager goes first because it was built on the driver.
        ~Drawing()
        {
            Manager->drop();
            Driver->drop();
        }
        // Has to be declared before Manager: members are initialised in declaration order, and
        // Manager's initialiser uses Driver.
        CapturingDriver* Driver;
        scene::CSceneManager* Manager;
    };

    collada::CRootSceneNode* Root = nullptr;
    Drawing* Scene = nullptr;
    scene::CColladaSkinnedMesh* Mesh = nullptr;
};

TEST_F(Skins, ABarBendsWithItsSecondJoint)
{
    build(barScene());
    node("joint1")->setPosition(core::vector3df(1, 1, 0));
    // The quaternion is sin and cos of 22.5 degrees, a turn of 45 degrees about z.
    node("joint1")->setRotation(core::quaternion(0, 0, 0.3826834f, 0.9238795f));
    frame();
    ASSERT_EQ(Scene->Driver->MeshBuffers.size(), 1u);
    EXPECT_TRUE(Scene->Driver->World.isIdentity()) << "skinned vertices are in world space";

    // The palette, computed here apart: joint matrix times inverse bind.
    const Matrix joint1 = fromEngine(node("joint1")->getAbsoluteTransformation());
    const Matrix palette1 = multiply(joint1, translation(-1, 0, 0));
    const Matrix palette0 = fromEngine(node("joint0")->getAbsoluteTransformation());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(Mesh->getMatrixCache()[1].Matrix[i], palette1[i], 1e-5f) << i;

    const std::vector<core::vector3df>& p = Scene->Driver->Positions;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_TRUE(p[0].equals(apply(palette0, {0, 0, 0}), 1e-5f));
    EXPECT_TRUE(p[1].equals(apply(palette1, {1, 0, 0}), 1e-5f)) << p[1].X << " " << p[1].Y;
    // The inverse bind takes the vertex from (1, 0, 0) to the joint's origin, where the turn has
    // no effect, and the joint then puts it at (1, 1, 0). This checks the result without relying
    // on the matrix helpers.
    EXPECT_TRUE(p[1].equals(core::vector3df(1, 1, 0), 1e-5f));
    // The weights 0.25 and 0.25 add up to only 0.5, yet the expected point is the plain average,
    // so the skin has to scale the weights to a sum of 1.
    const core::vector3df average =
        (apply(palette0, {2, 0, 0}) + apply(palette1, {2, 0, 0})) * 0.5f;
    EXPECT_TRUE(p[2].equals(average, 1e-5f)) << p[2].X << " " << p[2].Y;
    // A turn about z leaves a normal along z as it was.
    EXPECT_TRUE(Scene->Driver->Normals[0].equals(core::vector3df(0, 0, 1), 1e-6f));
}

TEST_F(Skins, OnlyPositionsWhenTheSourceHasNoNormals)
{
    writers::BdaeScene scene = barScene();
    // Slot 1 of the buffer's sources is the normals, and -1 means there are none.
    scene.geometries[0].buffers[0].sources[1] = -1;
    build(scene);
    node("joint1")->setPosition(core::vector3df(1, 2, 3));
    frame();
    EXPECT_TRUE(Scene->Driver->Normals.empty());
    ASSERT_EQ(Scene->Driver->Positions.size(), 3u);
    EXPECT_TRUE(Scene->Driver->Positions[1].equals(core::vector3df(1, 2, 3), 1e-5f));
}

TEST_F(Skins, TooLargeForTheScratchHeapDrawsTheBindPose)
{
    // 3,000 vertices with normals need 72,000 bytes.
    build(barScene(2997));
    // The joint is moved so that a skinned result would differ: vertex 1 would land at y = 5.
    // Finding it at (1, 0, 0) in the mesh's own buffer shows that skinning was skipped. At 24
    // bytes a vertex, position and normal, the 3,000 vertices give the size above.
    node("joint1")->setPosition(core::vector3df(1, 5, 0));
    frame();
    ASSERT_EQ(Scene->Driver->MeshBuffers.size(), 1u);
    EXPECT_EQ(Scene->Driver->MeshBuffers[0], Mesh->getMeshBuffer(0)) << "the source buffer";
    EXPECT_TRUE(Scene->Driver->Positions[1].equals(core::vector3df(1, 0, 0)));
    EXPECT_TRUE(Scene->Driver->World.isIdentity());
}

TEST_F(Skins, SkinningTurnedOffDrawsTheSourceUnderTheBindShape)
{
    writers::BdaeScene scene = barScene();
    // Element 13 is the y translation. With skinning off the bind shape goes into the world matrix
    // instead of the vertices, so the node's (10, 0, 0) and this 4 give (10, 4, 0) while the
    // vertex stays unmoved.
    scene.controllers[0].skin.bindShape[13] = 4.0f;
    build(scene);
    Mesh->setIsSkinningEnabled(false);
    node("skinned")->setPosition(core::vector3df(10, 0, 0));
    frame();
    EXPECT_TRUE(Scene->Driver->Positions[1].equals(core::vector3df(1, 0, 0)));
    EXPECT_TRUE(Scene->Driver->World.getTranslation().equals(core::vector3df(10, 4, 0)));
}

TEST_F(Skins, BindShapeNearIdentityIsLeftOut)
{
    struct Case
    {
        float off;
        float expectedY;
    };
    // An offset of 1e-6 is taken as identity and dropped, leaving y at exactly 0, while 1e-5 is
    // applied and shows up in the vertex. The two cases bracket the tolerance.
    for (const Case& c : {Case{1e-6f, 0.0f}, Case{1e-5f, 1e-5f}})
    {
        writers::BdaeScene scene = barScene();
        scene.controllers[0].skin.bindShape[13] = c.off;
        build(scene);
        frame();
        EXPECT_FLOAT_EQ(Scene->Driver->Positions[0].Y, c.expectedY) << c.off;
        // Each case needs a fresh device and scene, so the fixture is cycled by hand. The last
        // SetUp() is matched by the TearDown() the test framework runs.
        TearDown();
        SetUp();
    }
}

TEST_F(Skins, AMissingJointCountsAsTheIdentity)
{
    writers::BdaeScene scene = barScene();
    scene.controllers[0].skin.joints[1] = "nobody";
    build(scene);
    EXPECT_TRUE(Log.contains("Skin joint not found"));
    frame();
    // With the identity in place of the joint matrix, only the translation by -1 is left, and it
    // takes (1, 0, 0) to the origin.
    EXPECT_TRUE(Scene->Driver->Positions[1].equals(core::vector3df(0, 0, 0)))
        << "the inverse bind alone";
}

TEST_F(Skins, DamagedSkinsAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(writers::BdaeScene&);
    };
    // Each case is just past a limit of barScene(): two joints make index 2 the first bad one,
    // three weights make 3 bad, and counts of 1 + 2 + 3 ask for six influences where the list has
    // five. The last two break the source link, once with an unknown id and once with the
    // controller's own.
    const Case cases[] = {
        {"joint outside",
         [](writers::BdaeScene& s) { s.controllers[0].skin.influences[0][0] = 2; }},
        {"weight outside",
         [](writers::BdaeScene& s) { s.controllers[0].skin.influences[0][1] = 3; }},
        {"counts beyond the list",
         [](writers::BdaeScene& s) { s.controllers[0].skin.influenceCounts[2] = 3; }},
        {"no source", [](writers::BdaeScene& s) { s.controllers[0].skin.source = "#nothing"; }},
        {"itself as source", [](writers::BdaeScene& s) { s.controllers[0].skin.source = "#skin"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        writers::BdaeScene scene = barScene();
        c.damage(scene);
        // Cleared for each case, so a message from an earlier one can't satisfy the check below.
        Log.clear();
        collada::CRootSceneNode* root =
            collada::CColladaDatabase::constructScene(write(scene).c_str(), false);
        // A refused skin doesn't fail the whole scene: the root is still built, and only the
        // instancing node is left without a child.
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->getSceneNodeFromUID("skinned")->getChildren().empty());
        EXPECT_TRUE(Log.contains("Skin refused"));
        // This root was never added to a manager, so the reference from loading is the one to
        // release.
        root->drop();
    }
}

TEST_F(Skins, ZeroWeightsKeepTheSourceVertex)
{
    writers::BdaeScene scene = barScene();
    // The first vertex's only influence now has weight 0.
    scene.controllers[0].skin.influences[0] = {1, 2};
    build(scene);
    // Joint 1 is the one named by the zero-weight influence. Moving it far away would show if it
    // still had a pull on the vertex.
    node("joint1")->setPosition(core::vector3df(5, 5, 5));
    frame();
    EXPECT_TRUE(Scene->Driver->Positions[0].equals(core::vector3df(0, 0, 0)));
    EXPECT_TRUE(Scene->Driver->Normals[0].equals(core::vector3df(0, 0, 1)));
}

} // namespace
