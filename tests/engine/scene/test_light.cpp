/*
 * Checks light scene nodes by comparing the light record they keep, and what a recording driver
 * receives, with worked values. Tests create a light through the scene manager, alter its record
 * or transform, and then register or render it by hand or through drawAll. A change to the light
 * type shows in the box, culling and direction after OnRegisterSceneNode, so the order of these
 * calls matters. The driver's lists grow over a test, which lets later checks tell one render from
 * the next.
 */
#include "../../../engine/src/scene/CLightSceneNode.h"
#include "DrawingDriver.h"
#include "EDebugSceneTypes.h"
#include "ICameraSceneNode.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

// EXPECT_FLOAT_EQ allows a few units of rounding per channel. A failure is reported at the line in
// this helper, not at the caller's, so the channel is clear but the call must be found from the
// test name.
void expectColor(const video::SColorf& actual, const video::SColorf& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

class LightTest : public ::testing::Test
{
protected:
    // The cast relies on the manager creating exactly this class for a light. The result is
    // borrowed: its single reference is not the caller's, so tests do not drop it.
    CLightSceneNode* addLight(const core::vector3df& position, video::SColorf color, f32 radius)
    {
        return static_cast<CLightSceneNode*>(
            Scene.Manager->addLightSceneNode(nullptr, position, color, radius));
    }

    // GoogleTest builds a new fixture for each test, so no light or recorded call passes from one
    // test to another.
    scenetest::DrawingScene Scene;
};

TEST_F(LightTest, NewLightIsAPointLightAtItsPosition)
{
    CLightSceneNode* light = addLight({0, 5, 0}, video::SColorf(1, 0.5f, 0, 1), 10);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getType(), ESNT_LIGHT);
    EXPECT_EQ(light->getReferenceCount(), 1);
    const video::SLight& data = light->getLightData();
    expectColor(data.AmbientColor, video::SColorf(0, 0, 0, 1));
    expectColor(data.DiffuseColor, video::SColorf(1, 0.5f, 0, 1));
    // The values fit 0.7 of the given colour plus 0.3 of white: green is 0.7 * 0.5 + 0.3 = 0.65,
    // blue 0.7 * 0 + 0.3 = 0.3.
    expectColor(data.SpecularColor, video::SColorf(1, 0.65f, 0.3f, 1));
    EXPECT_EQ(data.Attenuation, core::vector3df(1, 0, 0));
    EXPECT_EQ(data.Radius, 10.0f);
    EXPECT_EQ(data.OuterCone, 45.0f);
    EXPECT_EQ(data.InnerCone, 0.0f);
    EXPECT_EQ(data.Falloff, 2.0f);
    EXPECT_EQ(data.Direction, core::vector3df(0, 0, 1));
    EXPECT_EQ(data.LightType, video::ELT_POINT);
    EXPECT_TRUE(data.CastShadows);
    EXPECT_EQ(data.Position, core::vector3df(0, 5, 0));
    EXPECT_EQ(light->getAutomaticCulling(), EAC_BOX);
}

TEST_F(LightTest, BoxHalfSizeIsTheSquaredRadiusHalved)
{
    struct Case
    {
        f32 radius;
        f32 half;
    };
    // Below a radius of 2 the box is smaller than the radius, above it larger.
    const Case cases[] = {{10, 50}, {2, 2}, {1, 0.5f}, {0.5f, 0.125f}, {0, 0}};
    for (const Case& c : cases)
    {
        CLightSceneNode* light = addLight({0, 5, 0}, video::SColorf(1, 1, 1), c.radius);
        light->OnRegisterSceneNode();
        EXPECT_EQ(light->getBoundingBox(),
                  core::aabbox3df(-c.half, -c.half, -c.half, c.half, c.half, c.half))
            << "radius " << c.radius;
        const core::aabbox3df& world = light->getTransformedBoundingBox();
        // The node stands at y = 5, so for radius 10 the local box of -50 to 50 becomes -45 to 55
        // on that axis.
        EXPECT_EQ(world.MinEdge, core::vector3df(-c.half, 5 - c.half, -c.half))
            << "radius " << c.radius;
        EXPECT_EQ(world.MaxEdge, core::vector3df(c.half, 5 + c.half, c.half))
            << "radius " << c.radius;
    }
}

TEST_F(LightTest, DirectionalLightFollowsTheRotation)
{
    CLightSceneNode* light = addLight({3, 4, 5}, video::SColorf(1, 1, 1), 10);
    light->getLightData().LightType = video::ELT_DIRECTIONAL;
    // The components are x, y, z, w, and sin 45° = cos 45° = 0.7071068, so this is a quarter turn
    // about y. It has to take the default direction +z to -x. The absolute matrix must be updated
    // before registering, which would otherwise see the old rotation.
    light->setRotation(core::quaternion(0, 0.7071068f, 0, 0.7071068f));
    light->updateAbsolutePosition();
    light->OnRegisterSceneNode();
    const video::SLight& data = light->getLightData();
    EXPECT_TRUE(data.Direction.equals(core::vector3df(-1, 0, 0), 1e-6f))
        << data.Direction.X << " " << data.Direction.Y << " " << data.Direction.Z;
    EXPECT_EQ(light->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
    // A new light has EAC_BOX. With a box of zero size that test would judge the light by a single
    // point, although a directional light has no place.
    EXPECT_EQ(light->getAutomaticCulling(), EAC_OFF);
    EXPECT_EQ(data.Transformation, light->getAbsoluteTransformation());
}

TEST_F(LightTest, AmbientLightKeepsBoxPositionAndDirection)
{
    CLightSceneNode* light = addLight({0, 5, 0}, video::SColorf(1, 1, 1), 10);
    // Registering once as a point light gives the box and position known values. The second call,
    // now as ambient, must leave them, so the position stays (0, 5, 0) despite the move to (7, 7,
    // 7).
    light->OnRegisterSceneNode();
    light->getLightData().LightType = video::ELT_AMBIENT;
    light->setPosition({7, 7, 7});
    light->updateAbsolutePosition();
    light->setDebugDataVisible(EDS_BBOX);
    light->OnRegisterSceneNode();
    EXPECT_EQ(light->getLightData().Position, core::vector3df(0, 5, 0));
    EXPECT_EQ(light->getLightData().Direction, core::vector3df(0, 0, 1));
    EXPECT_EQ(light->getBoundingBox(), core::aabbox3df(-50, -50, -50, 50, 50, 50))
        << "the point light's box, left as it was";

    // Box debugging is on, yet an ambient light draws neither the point light's box nor the
    // directional light's line. It still reaches the driver.
    light->render();
    EXPECT_TRUE(Scene.Driver->Boxes.empty());
    EXPECT_TRUE(Scene.Driver->LineEnds.empty());
    ASSERT_EQ(Scene.Driver->Lights.size(), 1u);
    EXPECT_EQ(Scene.Driver->Lights[0].LightType, video::ELT_AMBIENT);
}

TEST_F(LightTest, DebugDrawingUsesTheTruncatedDiffuseColour)
{
    CLightSceneNode* light = addLight({1, 2, 3}, video::SColorf(1, 0.5f, 0.25f, 1), 4);
    light->setDebugDataVisible(EDS_BBOX);
    // Creating the light may have recorded calls, and the list below is to hold those of render
    // alone.
    Scene.Driver->Calls.clear();
    light->render();
    const std::vector<std::string> expected = {"world", "material", "box", "light"};
    EXPECT_EQ(Scene.Driver->Calls, expected);
    EXPECT_FALSE(Scene.Driver->Materials[0].Lighting);
    // The order is alpha, red, green, blue. Green is 0.5 * 255 = 127.5, cut to 127, and blue 0.25
    // * 255 = 63.75, cut to 63.
    EXPECT_EQ(Scene.Driver->Colors[0], video::SColor(255, 255, 127, 63));
    EXPECT_EQ(Scene.Driver->Boxes[0], core::aabbox3df(-8, -8, -8, 8, 8, 8)) << "4 x 4 / 2";
    EXPECT_EQ(Scene.Driver->Transforms[video::ETS_WORLD], light->getAbsoluteTransformation());
    EXPECT_EQ(Scene.Driver->Lights[0].Position, core::vector3df(1, 2, 3));

    light->getLightData().LightType = video::ELT_DIRECTIONAL;
    light->getLightData().DiffuseColor = video::SColorf(2.0f, -1.0f, 1e30f, 1);
    light->OnRegisterSceneNode();
    light->render();
    ASSERT_EQ(Scene.Driver->LineEnds.size(), 2u);
    EXPECT_EQ(Scene.Driver->LineEnds[0], core::vector3df(0, 0, 0));
    // The line runs from the node's own origin along the direction (0, 0, 1) for the radius of 4.
    // The position (1, 2, 3) is not part of its ends.
    EXPECT_EQ(Scene.Driver->LineEnds[1], core::vector3df(0, 0, 4));
    // Channels are not clamped but keep their low 8 bits: 2 * 255 = 510 gives 254, and -255 gives
    // 1. The huge blue value is expected as 0. Index 1 is the second render, since only Calls was
    // cleared.
    EXPECT_EQ(Scene.Driver->Colors[1], video::SColor(255, 254, 1, 0));
}

TEST_F(LightTest, InvisibleLightAddsNoLightButFollowsItsNode)
{
    CLightSceneNode* light = addLight({0, 0, 0}, video::SColorf(1, 1, 1), 10);
    Scene.Manager->addCameraSceneNode(nullptr, {0, 0, -20}, {0, 0, 0});
    Scene.Manager->drawAll();
    EXPECT_EQ(Scene.Driver->Lights.size(), 1u);

    light->setVisible(false);
    light->setPosition({0, 3, 0});
    // The animation pass leaves invisible nodes alone.
    light->updateAbsolutePosition();
    Scene.Manager->drawAll();
    // The list spans both frames, so an unchanged size means that the second frame added no light.
    EXPECT_EQ(Scene.Driver->Lights.size(), 1u);
    EXPECT_EQ(light->getLightData().Position, core::vector3df(0, 3, 0));
}

// There is no expectation to meet: the test passes when render and drawAll return without a driver
// to call.
TEST(LightWithoutDriver, RendersNothing)
{
    ISceneManager* manager = createSceneManager(nullptr, nullptr, nullptr, nullptr);
    ILightSceneNode* light = manager->addLightSceneNode();
    light->setDebugDataVisible(EDS_BBOX);
    light->render();
    manager->drawAll();
    manager->drop();
}

TEST_F(LightTest, AttributesRoundTripAndOptionalOnesStay)
{
    CLightSceneNode* light = addLight({0, 0, 0}, video::SColorf(0.2f, 0.4f, 0.6f, 1), 7);
    video::SLight& data = light->getLightData();
    data.LightType = video::ELT_SPOT;
    data.OuterCone = 30;
    data.CastShadows = false;
    io::CAttributes* attributes = new io::CAttributes(nullptr);
    light->serializeAttributes(attributes);
    EXPECT_STREQ(attributes->getAttributeAsEnumeration("LightType"), "Spot");

    CLightSceneNode* copy = addLight({0, 0, 0}, video::SColorf(1, 1, 1), 1);
    copy->deserializeAttributes(attributes);
    EXPECT_EQ(copy->getLightData().LightType, video::ELT_SPOT);
    EXPECT_EQ(copy->getLightData().OuterCone, 30.0f);
    EXPECT_EQ(copy->getLightData().Radius, 7.0f);
    EXPECT_FALSE(copy->getLightData().CastShadows);
    expectColor(copy->getLightData().DiffuseColor, video::SColorf(0.2f, 0.4f, 0.6f, 1));

    io::CAttributes* partial = new io::CAttributes(nullptr);
    partial->addFloat("Radius", 3);
    partial->addEnum("LightType", "Directional", video::LightTypeNames);
    // Neither the partial set nor the default of 2 holds this value, so it survives only if a
    // missing attribute leaves the field alone.
    copy->getLightData().Falloff = 9;
    copy->deserializeAttributes(partial);
    EXPECT_EQ(copy->getLightData().Falloff, 9.0f);
    EXPECT_EQ(copy->getLightData().OuterCone, 30.0f);
    EXPECT_EQ(copy->getLightData().Radius, 3.0f);
    EXPECT_EQ(copy->getLightData().LightType, video::ELT_DIRECTIONAL);
    partial->drop();
    attributes->drop();
}

TEST_F(LightTest, CloneCopiesTheRecordUnattached)
{
    CLightSceneNode* light = addLight({1, 2, 3}, video::SColorf(0.5f, 0.5f, 0.5f), 6);
    // Set after creation, so a clone rebuilt from colour and radius alone would show the default 2
    // instead.
    light->getLightData().Falloff = 5;
    // Without a parent the clone's one reference belongs to the caller, who must drop it.
    ISceneNode* copy = light->clone(nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getReferenceCount(), 1);
    const video::SLight& data = static_cast<CLightSceneNode*>(copy)->getLightData();
    EXPECT_EQ(data.Falloff, 5.0f);
    EXPECT_EQ(data.Radius, 6.0f);
    EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
    copy->drop();
}

} // namespace
