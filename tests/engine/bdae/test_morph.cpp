/*
 * Builds small morph controllers, loads them through the engine's scene database and checks the
 * blended vertices. A geometry holds one constant in its positions and the negated constant in its
 * normals, so a single vertex read back shows the weighted sum. The fixture writes a base and one
 * target per weight, constructs the controller and holds the mesh until the next build or the
 * teardown. The tests then set weights, trigger a blend and read the mesh buffers.
 */
#include "../../../engine/src/bdae/CColladaMorphingMesh.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeFixtures.h"
#include "IMeshBuffer.h"

using namespace irr;

namespace
{

// A geometry of two vertices whose positions and normals are all `value`,
// with the given number of buffers.
writers::BdaeGeometry flatGeometry(const std::string& id, float value, bool normals,
                                   int buffers = 1)
{
    writers::BdaeGeometry geometry;
    geometry.id = id;
    geometry.sources.push_back(writers::floatSource(std::vector<float>(6, value)));
    geometry.sources.push_back(writers::floatSource(std::vector<float>(6, -value)));
    for (int b = 0; b < buffers; ++b)
    {
        writers::BdaeMeshBuffer buffer;
        // Slot 0 takes the positions and slot 1 the normals; -1 leaves a slot empty. The normals
        // source is written either way, so this index alone decides whether the buffer has
        // normals.
        buffer.sources = {0, static_cast<std::int8_t>(normals ? 1 : -1), -1, -1, -1};
        // Buffers 0, 1 and 2 get 3, 6 and 9 indices, so a mix-up between them shows in the count.
        buffer.indices.assign(static_cast<std::size_t>(3 * (b + 1)), 1);
        geometry.buffers.push_back(buffer);
    }
    return geometry;
}

class Morphs : public bdaetest::DeviceTest
{
protected:
    void TearDown() override
    {
        // The mesh goes first, then the database it came from, then the device in the base class.
        if (Mesh)
            Mesh->drop();
        Mesh = nullptr;
        Database = collada::CColladaDatabase();
        DeviceTest::TearDown();
    }

    // The base geometry (2 vertices at 2), targets at 10, 20, 30...
    collada::CColladaMorphingMesh* build(std::int32_t method, std::vector<float> weights,
                                         bool normals = true, int buffers = 1)
    {
        // A test may call build() repeatedly. The fixture gives up its reference here, so a
        // pointer from an earlier call must not be used afterwards.
        if (Mesh)
            Mesh->drop();
        Mesh = nullptr;
        Database = collada::CColladaDatabase();
        writers::BdaeScene scene = bdaetest::sceneOf({});
        scene.geometries.push_back(flatGeometry("base", 2, normals, buffers));
        writers::BdaeController& controller = scene.controllers.emplace_back();
        controller.kind = 1;
        controller.id = "morph";
        controller.morph.base = "#base";
        controller.morph.method = method;
        controller.morph.weights = weights;
        for (std::size_t i = 0; i < weights.size(); ++i)
        {
            // The base is geometry 0, so target i is geometry i + 1 with the value 10 * (i + 1):
            // two weights give geometries 1 and 2 at 10 and 20.
            scene.geometries.push_back(
                flatGeometry("t" + std::to_string(i), 10.0f * float(i + 1), normals));
            controller.morph.targets.push_back(static_cast<std::int32_t>(i + 1));
        }
        Database = collada::CColladaDatabase(write(scene).c_str());
        Mesh = Database.constructController("morph", nullptr);
        EXPECT_NE(Mesh, nullptr);
        return static_cast<collada::CColladaMorphingMesh*>(Mesh);
    }

    static f32 x(const scene::IMesh* mesh, u32 buffer = 0)
    {
        return mesh->getMeshBuffer(buffer)->getPosition(1).X;
    }
    static f32 normalX(const scene::IMesh* mesh) { return mesh->getMeshBuffer(0)->getNormal(1).X; }

    collada::CColladaDatabase Database;
    scene::IColladaMesh* Mesh = nullptr;
};

TEST_F(Morphs, BlendMethods)
{
    struct Case
    {
        const char* name;
        std::int32_t method;
        std::vector<float> weights;
        float expected;
    };
    // Method 0 gives the base what the weights leave over: 1 - 0.5 = 0.5 in the first case, so 1 +
    // 2.5 + 5 = 8.5. Method 1 keeps the base whole and adds to it: 2 + 5 = 7.
    const Case cases[] = {
        {"normalised halves", 0, {0.25f, 0.25f}, 0.5f * 2 + 0.25f * 10 + 0.25f * 20},
        {"normalised whole target", 0, {1.0f}, 10},
        {"relative", 1, {0.5f}, 2 + 0.5f * 10},
        {"first weight zero", 0, {0.0f, 0.5f}, 0.5f * 2 + 0.5f * 20},
        {"no weights", 0, {0.0f}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        collada::CColladaMorphingMesh* mesh = build(c.method, c.weights);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getType(), scene::IColladaMesh::EK_MORPHING);
        mesh->onPrepareBuffersForRendering(scene::IColladaMesh::EPBS_REGISTERED);
        EXPECT_FLOAT_EQ(x(mesh), c.expected);
        // The expected normal is the plain weighted sum, -8.5 in the first case, so the blend must
        // not bring normals back to unit length.
        EXPECT_FLOAT_EQ(normalX(mesh), -c.expected) << "normals blend alike";
    }
}

TEST_F(Morphs, AWeightChangeShowsAtTheNextRegistration)
{
    collada::CColladaMorphingMesh* mesh = build(1, {0.0f});
    mesh->morph();
    EXPECT_FLOAT_EQ(x(mesh), 2);
    *mesh->getTargetWeight(0) = 1.0f;
    mesh->onPrepareBuffersForRendering(scene::IColladaMesh::EPBS_RENDER);
    EXPECT_FLOAT_EQ(x(mesh), 2) << "drawing does not blend";
    mesh->onPrepareBuffersForRendering(scene::IColladaMesh::EPBS_REGISTERED);
    EXPECT_FLOAT_EQ(x(mesh), 12);
}

TEST_F(Morphs, ProxiesShareTheBlendAndKeepTheirIndices)
{
    collada::CColladaMorphingMesh* mesh = build(0, {0.5f}, false, 3);
    ASSERT_EQ(mesh->getMeshBufferCount(), 3u);
    mesh->morph();
    for (u32 b = 0; b < 3; ++b)
    {
        EXPECT_EQ(mesh->getMeshBuffer(b)->getIndexCount(), 3 * (b + 1));
        // 0.5 * 2 + 0.5 * 10 = 6 must show through all three buffers, although the target has a
        // single one.
        EXPECT_FLOAT_EQ(x(mesh, b), 6);
    }
    const auto* arrays =
        static_cast<const video::S3DVertexComponentArrays*>(mesh->getMeshBuffer(0)->getVertices());
    EXPECT_EQ(arrays->Normal.Data, nullptr) << "a base without normals blends none";
}

TEST_F(Morphs, MorphsThatDoNotFitAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(writers::BdaeScene&);
    };
    const Case cases[] = {
        {"no base", [](writers::BdaeScene& s) { s.controllers[0].morph.base = "#none"; }},
        {"short target", [](writers::BdaeScene& s)
         { s.geometries[1].sources[0] = writers::floatSource(std::vector<float>(3, 0)); }},
        {"target without normals",
         [](writers::BdaeScene& s) { s.geometries[1].buffers[0].sources[1] = -1; }},
        {"itself as base", [](writers::BdaeScene& s) { s.controllers[0].morph.base = "#morph"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        writers::BdaeScene scene = bdaetest::sceneOf({});
        scene.geometries.push_back(flatGeometry("base", 2, true));
        scene.geometries.push_back(flatGeometry("t", 10, true));
        writers::BdaeController& controller = scene.controllers.emplace_back();
        controller.kind = 1;
        controller.id = "morph";
        controller.morph = {"#base", 0, {1}, {0.5f}};
        c.damage(scene);
        Database = collada::CColladaDatabase();
        Database = collada::CColladaDatabase(write(scene).c_str());
        // Clearing after the load means the refusal must be logged by constructController()
        // itself.
        Log.clear();
        EXPECT_EQ(Database.constructController("morph", nullptr), nullptr);
        EXPECT_TRUE(Log.contains("Morph refused"));
    }
}

} // namespace
