/*
 * Places a billboard node in a scene whose driver records what it is asked to draw, then compares
 * the recorded calls, vertices and indices with values worked out by hand. The drawing tests add a
 * node, usually a camera too, and call render() directly, without a scene manager frame. Absolute
 * positions must therefore be brought up to date before drawing, which the fixture's two helpers
 * do. The remaining tests check size, colours, attributes and cloning on the node itself, without
 * drawing.
 */
#include "../../../engine/src/scene/CBillboardSceneNode.h"
#include "DrawingDriver.h"
#include "EDebugSceneTypes.h"
#include "ICameraSceneNode.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

// GoogleTest builds a new fixture for each test, so the recorded calls and the camera of one test
// never reach the next.
class BillboardTest : public ::testing::Test
{
protected:
    CBillboardSceneNode* addBillboard(const core::vector3df& position,
                                      const core::dimension2d<f32>& size = {2, 2},
                                      video::SColor top = 0xFFFFFFFF,
                                      video::SColor bottom = 0xFFFFFFFF)
    {
        // The ID 4 given here is what the clone test expects to find on the copy.
        auto* node = static_cast<CBillboardSceneNode*>(
            Scene.Manager->addBillboardSceneNode(nullptr, size, position, 4, top, bottom));
        node->updateAbsolutePosition();
        return node;
    }

    // The camera stands at the origin, so the target (0, 0, 1) makes it look along +Z, straight at
    // a node placed at (0, 0, 10).
    ICameraSceneNode* addCamera(const core::vector3df& target, const core::vector3df& up)
    {
        ICameraSceneNode* camera = Scene.Manager->addCameraSceneNode(nullptr, {0, 0, 0}, target);
        camera->setUpVector(up);
        camera->updateAbsolutePosition();
        return camera;
    }

    scenetest::DrawingScene Scene;
};

TEST_F(BillboardTest, SizeReplacesZeroAndSetsTheBox)
{
    struct Case
    {
        core::dimension2d<f32> size;
        core::dimension2d<f32> stored;
        f32 half;
    };
    // The box's half extent is (width + height) / 6, taken from the size as passed in, before a
    // zero side becomes 1: {0, 4} gives 4/6 and not 5/6, and {0, 0} gives an empty box although
    // {1, 1} is stored.
    const Case cases[] = {{{0, 4}, {1, 4}, 4.0f / 6.0f},
                          {{2, 2}, {2, 2}, 4.0f / 6.0f},
                          {{0, 0}, {1, 1}, 0.0f},
                          {{3, 6}, {3, 6}, 1.5f}};
    for (const Case& c : cases)
    {
        CBillboardSceneNode* node = addBillboard({0, 0, 0});
        node->setSize(c.size);
        EXPECT_EQ(node->getSize(), c.stored);
        EXPECT_EQ(node->getBoundingBox(),
                  core::aabbox3df(-c.half, -c.half, -c.half, c.half, c.half, c.half));
    }
}

TEST_F(BillboardTest, QuadFacesTheCamera)
{
    CBillboardSceneNode* node = addBillboard({0, 0, 10});
    addCamera({0, 0, 1}, {0, 1, 0});
    EXPECT_EQ(node->getType(), ESNT_BILLBOARD);
    EXPECT_EQ(node->getType(), static_cast<ESCENE_NODE_TYPE>(0x6C6C6962));
    // Drops whatever the setup recorded, so that the list below holds the calls of render() alone.
    Scene.Driver->Calls.clear();
    node->render();
    const std::vector<std::string> expected = {"world", "material", "triangles"};
    EXPECT_EQ(Scene.Driver->Calls, expected);
    // The vertices are already in world space, with the node's Z of 10 in them, so the world
    // transform has to be identity or the position would count twice.
    EXPECT_TRUE(Scene.Driver->Transforms[video::ETS_WORLD].isIdentity());
    // A 2 x 2 quad reaches 1 to each side of the node's position. The normal (0, 0, -1) points
    // back at the camera.
    const core::vector3df corners[4] = {{-1, -1, 10}, {-1, 1, 10}, {1, 1, 10}, {1, -1, 10}};
    const core::vector2df coords[4] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    ASSERT_EQ(Scene.Driver->QuadVertices.size(), 4u);
    for (u32 i = 0; i < 4; ++i)
    {
        const video::S3DVertex& vertex = Scene.Driver->QuadVertices[i];
        EXPECT_TRUE(vertex.Position.equals(corners[i])) << i;
        EXPECT_EQ(vertex.Normal, core::vector3df(0, 0, -1)) << i;
        EXPECT_EQ(vertex.TexCoord, coords[i]) << i;
    }
    // Two triangles share the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(Scene.Driver->QuadIndices, std::vector<u16>({0, 1, 2, 0, 2, 3}));
}

TEST_F(BillboardTest, UpAlongTheViewTakesTheFallbackAxis)
{
    CBillboardSceneNode* node = addBillboard({0, 0, 10});
    addCamera({0, 0, 1}, {0, 0, 1});
    node->render();
    // h falls back to (up.Y, up.X, up.Z) = (0, 0, 1), then w = view x h = 0.
    for (const video::S3DVertex& vertex : Scene.Driver->QuadVertices)
    {
        EXPECT_EQ(vertex.Position.X, 0.0f);
        EXPECT_EQ(vertex.Position.Y, 0.0f);
    }
    // The quad shrinks to a line along Z. Vertex 0 lies at the position plus h plus w, which is 10
    // + 1 = 11, and vertex 2 at the position minus both, which is 9.
    EXPECT_TRUE(Scene.Driver->QuadVertices[0].Position.equals({0, 0, 11}));
    EXPECT_TRUE(Scene.Driver->QuadVertices[2].Position.equals({0, 0, 9}));
}

TEST_F(BillboardTest, OwnRotationTurnsTheQuadByItsConjugate)
{
    CBillboardSceneNode* node = addBillboard({0, 0, 10});
    addCamera({0, 0, 1}, {0, 1, 0});
    // A quarter turn about the view axis.
    node->setRotation(core::quaternion(0, 0, 0.7071068f, 0.7071068f));
    // The helper updated the absolute transform before the rotation was set, so it has to be done
    // again for the turn to take effect.
    node->updateAbsolutePosition();
    node->render();
    const video::S3DVertex& first = Scene.Driver->QuadVertices[0];
    // Without the turn this offset would be (-1, -1, 0). Turning about the view axis keeps its
    // length of sqrt(2) and leaves Z at 0, but moves the corner.
    const core::vector3df offset = first.Position - core::vector3df(0, 0, 10);
    EXPECT_NEAR(offset.getLength(), std::sqrt(2.0f), 1e-5f);
    EXPECT_FALSE(offset.equals({-1, -1, 0}, 1e-3f));
    EXPECT_NEAR(offset.Z, 0.0f, 1e-6f);
}

TEST_F(BillboardTest, WithoutCameraNothingIsDrawnAndVerticesStay)
{
    CBillboardSceneNode* node = addBillboard({0, 0, 10});
    node->render();
    EXPECT_TRUE(Scene.Driver->QuadVertices.empty());
    // The node stands at Z = 10, so corners still at the origin show that render() left before
    // working them out.
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(node->getVertices()[i].Position, core::vector3df(0, 0, 0));
}

TEST_F(BillboardTest, DebugBoxInTheNodeTransform)
{
    CBillboardSceneNode* node = addBillboard({0, 0, 10});
    addCamera({0, 0, 1}, {0, 1, 0});
    node->setDebugDataVisible(EDS_BBOX);
    Scene.Driver->Calls.clear();
    node->render();
    // The debug box comes first, with a world transform and material of its own; the quad then
    // sets both again. Entry 0 of the recorded colours, materials and boxes below therefore
    // belongs to the box.
    const std::vector<std::string> expected = {"world", "material", "box",
                                               "world", "material", "triangles"};
    EXPECT_EQ(Scene.Driver->Calls, expected);
    EXPECT_EQ(Scene.Driver->Colors[0], video::SColor(0x00D0C398));
    EXPECT_FALSE(Scene.Driver->Materials[0].Lighting);
    EXPECT_EQ(Scene.Driver->Boxes[0], node->getBoundingBox());
}

TEST_F(BillboardTest, ColoursByCorner)
{
    CBillboardSceneNode* node = addBillboard({0, 0, 0}, {2, 2}, 0xFF112233, 0xFF445566);
    video::SColor top;
    video::SColor bottom;
    node->getColor(top, bottom);
    EXPECT_EQ(top, video::SColor(0xFF112233));
    EXPECT_EQ(bottom, video::SColor(0xFF445566));
    // Vertex 2 is an upper corner of the quad and vertex 3 a lower one, so they carry the top and
    // the bottom colour.
    EXPECT_EQ(node->getVertices()[2].Color, video::SColor(0xFF112233));
    EXPECT_EQ(node->getVertices()[3].Color, video::SColor(0xFF445566));
    // The overload with one colour paints all four corners alike.
    node->setColor(0x80FFFFFF);
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(node->getVertices()[i].Color, video::SColor(0x80FFFFFF));
}

TEST_F(BillboardTest, AttributesCarrySizeAndShades)
{
    CBillboardSceneNode* node = addBillboard({0, 0, 0}, {3, 5}, 0xFF0000FF, 0xFF00FF00);
    io::CAttributes* attributes = new io::CAttributes(nullptr);
    node->serializeAttributes(attributes);
    EXPECT_EQ(attributes->getAttributeAsFloat("Width"), 3.0f);
    EXPECT_EQ(attributes->getAttributeAsColor("Shade_Top"), video::SColor(0xFF0000FF));

    // Size and both colours differ from those of the first node, so values that match afterwards
    // must have come from the attributes.
    CBillboardSceneNode* other = addBillboard({0, 0, 0}, {1, 1}, 0xFFFFFFFF, 0xFF000000);
    other->deserializeAttributes(attributes);
    video::SColor top;
    video::SColor bottom;
    other->getColor(top, bottom);
    EXPECT_EQ(top, video::SColor(0xFF0000FF));
    EXPECT_EQ(bottom, video::SColor(0xFF00FF00));
    EXPECT_EQ(other->getVertices()[2].Color, video::SColor(0xFFFFFFFF)) << "vertex 2 keeps its own";
    EXPECT_EQ(other->getSize(), core::dimension2d<f32>(3, 5));
    attributes->drop();
}

TEST_F(BillboardTest, CloneIsWhiteWithTheWholeMaterial)
{
    CBillboardSceneNode* node = addBillboard({1, 2, 3}, {4, 4}, 0xFF112233, 0xFF445566);
    // Moves the material away from its defaults, so that the comparison with the copy fails if the
    // type or the texture matrix is not carried over.
    node->getMaterial(0).Type = 14;
    node->getMaterial(0).Layers[0].getTextureMatrix().setTranslation({1, 1, 0});
    auto* copy = static_cast<CBillboardSceneNode*>(node->clone());
    ASSERT_NE(copy, nullptr);
    // The copy has no parent and a reference count of 1. That reference belongs to the caller,
    // hence the drop() at the end.
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_EQ(copy->getID(), 4);
    EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(copy->getSize(), core::dimension2d<f32>(4, 4));
    video::SColor top;
    video::SColor bottom;
    // The colours are not cloned: the source has two shades, while the copy is white at top and
    // bottom.
    copy->getColor(top, bottom);
    EXPECT_EQ(top, video::SColor(0xFFFFFFFF));
    EXPECT_EQ(bottom, video::SColor(0xFFFFFFFF));
    EXPECT_EQ(copy->getMaterial(0), node->getMaterial(0));
    // Equal materials must still hold separate texture matrices, or changing the copy's matrix
    // would change the source's too.
    EXPECT_NE(&copy->getMaterial(0).Layers[0].getTextureMatrix(),
              &node->getMaterial(0).Layers[0].getTextureMatrix());
    copy->drop();
}

} // namespace
