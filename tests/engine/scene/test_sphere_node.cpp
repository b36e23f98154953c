/*
 * Checks the sphere node as the scene manager creates it: it builds its own mesh, lets material
 * changes act directly on that mesh's buffer, and makes a new mesh only when the shape changes. A
 * recording driver keeps the calls, materials and buffers that drawing sends, so tests can compare
 * their order and content. Nodes added here belong to the scene and need no drop, unlike a clone
 * without a parent.
 */
#include "../../../engine/src/scene/CSphereSceneNode.h"
#include "CMeshBuffer.h"
#include "DrawingDriver.h"
#include "EDebugSceneTypes.h"
#include "IMesh.h"
#include "SMesh.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

class SphereNodeTest : public ::testing::Test
{
protected:
    CSphereSceneNode* addSphere(f32 radius = 0.08f, s32 polyCount = 8,
                                const core::vector3df& rotation = core::vector3df(0, 0, 0))
    {
        return static_cast<CSphereSceneNode*>(Scene.Manager->addSphereSceneNode(
            radius, polyCount, nullptr, -1, core::vector3df(0, 0, 0.08f), rotation));
    }

    scenetest::DrawingScene Scene;
};

TEST_F(SphereNodeTest, BallNodeOwnsItsSphere)
{
    CSphereSceneNode* ball = addSphere();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getType(), ESNT_SPHERE);
    EXPECT_EQ(ball->getReferenceCount(), 1);
    IMesh* mesh = ball->getMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getReferenceCount(), 1);
    // (8 + 1) * 8 + 2 = 74: each of the 8 rings repeats its first vertex to close the texture
    // seam, and the 2 poles are added.
    EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), 74u);
    EXPECT_EQ(&ball->getBoundingBox(), &mesh->getBoundingBox());
    EXPECT_EQ(ball->getPosition(), core::vector3df(0, 0, 0.08f));
    EXPECT_EQ(ball->getMaterialCount(), 1u);
    EXPECT_FALSE(ball->isReadOnlyMaterials());

    SMesh other;
    // The call is ignored. A node that accepted this mesh would keep a pointer to an object on the
    // test's stack.
    ball->setMesh(&other);
    EXPECT_EQ(ball->getMesh(), mesh);
}

TEST_F(SphereNodeTest, RotationIsTakenInRadians)
{
    EXPECT_TRUE(addSphere()->getRotation().isIdentity());
    // A quarter turn about x gives the sine and cosine of 45 degrees in X and W; read as degrees,
    // 1.57 would hardly turn the ball.
    const core::quaternion turned = addSphere(1, 4, {core::HALF_PI, 0, 0})->getRotation();
    EXPECT_NEAR(turned.X, 0.7071068f, 1e-6f);
    EXPECT_NEAR(turned.Y, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.Z, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.W, 0.7071068f, 1e-6f);
}

TEST_F(SphereNodeTest, MaterialFlagsReachTheBufferThatIsDrawn)
{
    CSphereSceneNode* ball = addSphere();
    ball->setMaterialFlag(video::EMF_LIGHTING, false);
    IMeshBuffer* buffer = ball->getMesh()->getMeshBuffer(0);
    EXPECT_FALSE(buffer->getMaterial().Lighting);
    EXPECT_EQ(&ball->getMaterial(0), &buffer->getMaterial());

    ball->updateAbsolutePosition();
    Scene.Driver->Calls.clear();
    ball->render();
    const std::vector<std::string> expected = {"material", "world", "meshBuffer"};
    EXPECT_EQ(Scene.Driver->Calls, expected);
    EXPECT_FALSE(Scene.Driver->Materials[0].Lighting);
    EXPECT_EQ(Scene.Driver->MeshBuffers[0], buffer);
    EXPECT_EQ(Scene.Driver->Transforms[video::ETS_WORLD], ball->getAbsoluteTransformation());
}

TEST_F(SphereNodeTest, DebugBoxIsDrawnWhiteAfterTheSphere)
{
    CSphereSceneNode* ball = addSphere();
    ball->setDebugDataVisible(EDS_BBOX);
    Scene.Driver->Calls.clear();
    ball->render();
    const std::vector<std::string> expected = {"material", "world", "meshBuffer", "material",
                                               "box"};
    EXPECT_EQ(Scene.Driver->Calls, expected);
    // The box gets a second material with lighting off, so its white is not shaded.
    EXPECT_FALSE(Scene.Driver->Materials[1].Lighting);
    EXPECT_EQ(Scene.Driver->Colors[0], video::SColor(0xFFFFFFFF));
    EXPECT_EQ(Scene.Driver->Boxes[0], ball->getMesh()->getMeshBuffer(0)->getBoundingBox());
}

TEST_F(SphereNodeTest, RegistersInTheAutomaticPass)
{
    CSphereSceneNode* ball = addSphere(1, 8);
    Scene.Manager->addCameraSceneNode(nullptr, {0, 0, -10}, {0, 0, 0});
    Scene.Manager->drawAll();
    EXPECT_EQ(Scene.Driver->MeshBuffers.size(), 1u);
    ball->setVisible(false);
    Scene.Manager->drawAll();
    // The recorded list is not cleared between the frames, so a size still at 1 shows that the
    // hidden ball was not drawn.
    EXPECT_EQ(Scene.Driver->MeshBuffers.size(), 1u);
}

TEST_F(SphereNodeTest, AttributesRebuildTheMeshOnlyWhenTheShapeChanges)
{
    struct Case
    {
        f32 radius;
        s32 x;
        s32 y;
        // Used for both directions when x and y are 0.
        s32 polyCount;
        f32 expectedRadius;
        u32 expectedX;
        u32 expectedY;
        bool rebuilt;
    };
    // The starting sphere has radius 0.08 and counts of 8 by 8. A radius 0.0000005 away is stored
    // but too close to rebuild the mesh; 0 and -5 are raised to 0.0001; and zero counts fall back
    // to polyCount, here 12.
    const Case cases[] = {
        {0.08f, 8, 8, 0, 0.08f, 8, 8, false}, {0.0800005f, 8, 8, 0, 0.0800005f, 8, 8, false},
        {0.0f, 8, 8, 0, 0.0001f, 8, 8, true}, {0.08f, 0, 0, 12, 0.08f, 12, 12, true},
        {0.08f, 8, 6, 0, 0.08f, 8, 6, true},  {-5.0f, 8, 8, 0, 0.0001f, 8, 8, true},
    };
    for (const Case& c : cases)
    {
        CSphereSceneNode* ball = addSphere();
        IMesh* before = ball->getMesh();
        // The extra reference keeps the old mesh alive, so a new mesh cannot get the same address
        // and pass for the old one.
        before->grab();
        io::CAttributes* attributes = new io::CAttributes(nullptr);
        attributes->addFloat("Radius", c.radius);
        attributes->addInt("PolyCountX", c.x);
        attributes->addInt("PolyCountY", c.y);
        attributes->addInt("PolyCount", c.polyCount);
        ball->deserializeAttributes(attributes);
        EXPECT_FLOAT_EQ(ball->getRadius(), c.expectedRadius) << c.radius;
        EXPECT_EQ(ball->getPolyCountX(), c.expectedX) << c.radius;
        EXPECT_EQ(ball->getPolyCountY(), c.expectedY) << c.radius;
        EXPECT_EQ(ball->getMesh() != before, c.rebuilt) << c.radius << " " << c.x;
        before->drop();
        attributes->drop();
    }
}

TEST_F(SphereNodeTest, SerializedAttributesRebuildAnEqualSphere)
{
    CSphereSceneNode* ball = addSphere(2.0f, 5);
    io::CAttributes* attributes = new io::CAttributes(nullptr);
    ball->serializeAttributes(attributes);
    EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("Radius"), 2.0f);
    EXPECT_EQ(attributes->getAttributeAsInt("PolyCountX"), 5);
    // This sphere starts with 74 vertices and the first has (5 + 1) * 5 + 2 = 32, so equal counts
    // need a rebuild.
    CSphereSceneNode* other = addSphere();
    other->deserializeAttributes(attributes);
    EXPECT_EQ(other->getMesh()->getMeshBuffer(0)->getVertexCount(),
              ball->getMesh()->getMeshBuffer(0)->getVertexCount());
    attributes->drop();
}

TEST_F(SphereNodeTest, CloneKeepsShapeTransformAndMaterial)
{
    CSphereSceneNode* ball = addSphere(0.5f, 6, {0, core::HALF_PI, 0});
    ball->setScale({2, 2, 2});
    ball->setMaterialFlag(video::EMF_WIREFRAME, true);
    auto* copy = static_cast<CSphereSceneNode*>(ball->clone(nullptr, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getRadius(), 0.5f);
    EXPECT_EQ(copy->getPolyCountX(), 6u);
    // Each node needs its own mesh, since materials live in its buffer; a shared one would carry a
    // flag change from one node to the other.
    EXPECT_NE(copy->getMesh(), ball->getMesh());
    EXPECT_EQ(copy->getRotation(), ball->getRotation());
    EXPECT_EQ(copy->getScale(), core::vector3df(2, 2, 2));
    EXPECT_TRUE(copy->getMaterial(0).Wireframe);
    copy->drop();
}

TEST(SphereNodeWithoutDriver, StillRegistersAndDrawsNothing)
{
    // The driver is null, so render and drawAll, even with the debug box on, only have to return.
    ISceneManager* manager = createSceneManager(nullptr, nullptr, nullptr, nullptr);
    ISceneNode* ball = manager->addSphereSceneNode(1, 4);
    ball->setDebugDataVisible(EDS_BBOX);
    ball->render();
    manager->drawAll();
    manager->drop();
}

} // namespace
