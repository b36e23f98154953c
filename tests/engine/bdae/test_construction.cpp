/*
 * Writes small scene files from record structs, loads them through CColladaDatabase and compares
 * the nodes, cameras, lights, particle systems, animation lookups and default values that come out
 * with what went in. Tests of a whole scene go through build(), which keeps the constructed tree
 * in Root. The others open a database on the written file and ask it, or DefaultFactory, for
 * single objects, which they drop themselves. Root stands for one reference, so a test that builds
 * more than once has to drop and clear it before the next build. Where one rule has several
 * variants, a local table holds inputs and expected results side by side.
 */
#include "../../../engine/src/bdae/CCameraSceneNode.h"
#include "../../../engine/src/bdae/CLightSceneNode.h"
#include "../../../engine/src/bdae/CParticleSystemSceneNode.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "../../../engine/src/io/CAttributes.h"
#include "AnimationTest.h"
#include "BdaeFixtures.h"
#include "CColladaFactory.h"

#include <cmath>

using namespace irr;
using bdaetest::instanceOf;
using bdaetest::nodeOf;
using collada::CColladaDatabase;
using collada::CRootSceneNode;
using writers::BdaeInstanceKind;

namespace
{

// Packs four letters into the u32 that getType() returns, so that a test can write a node type as
// "daec". The parameter is a reference to five chars, the letters and the terminating zero, so a
// literal of any other length does not compile.
constexpr u32 code(const char (&text)[5])
{
    return scene::makeSceneNodeTypeCode(text[0], text[1], text[2], text[3]);
}

// Copies the child list into a vector, which can be indexed and compared as a whole. No reference
// is taken, so the pointers are good only as long as the tree lives.
std::vector<scene::ISceneNode*> children(const scene::ISceneNode* node)
{
    std::vector<scene::ISceneNode*> out;
    for (scene::ISceneNode* child : node->getChildren())
        out.push_back(child);
    return out;
}

// Owns the scene of the running test through Root. Tests that only need a database leave Root null
// and clean up on their own.
class Construction : public bdaetest::DeviceTest
{
protected:
    void TearDown() override
    {
        // The scene has to go before DeviceTest::TearDown(), while the fixture underneath is still
        // up. A test that dropped the root itself has set it to null, which prevents a second drop
        // here.
        if (Root)
            Root->drop();
        Root = nullptr;
        DeviceTest::TearDown();
    }

    // Builds the scene of the written file; the visual scene's group node.
    scene::ISceneNode* build(const writers::BdaeScene& scene)
    {
        const std::string path = write(scene);
        Root = CColladaDatabase::constructScene(path.c_str(), true);
        // A non-fatal check, because the fatal ASSERT macros need a function that returns void.
        // The null returned below lets the caller stop with its own ASSERT_NE.
        EXPECT_NE(Root, nullptr);
        if (!Root || Root->getChildren().getSize() == 0)
            return nullptr;
        return *Root->getChildren().begin();
    }

    // The reference handed out by constructScene(). It is null until build() runs and again after
    // a test has released the scene early.
    CRootSceneNode* Root = nullptr;
};

TEST_F(Construction, RootAndGroupNodesCarryTheFilesIdentity)
{
    writers::BdaeNode node = nodeOf("a");
    node.position = {1, 2, 3};
    // Unit length: 0.7071068 squared is 0.5, and two such components add up to 1.
    node.rotation = {0, 0, 0.7071068f, 0.7071068f};
    node.scale = {2, 3, 4};
    node.userProperty = "prop";
    scene::ISceneNode* group = build(bdaetest::sceneOf({node}));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Root->getType(), code("daer"));
    EXPECT_STREQ(Root->getUID(), absolute("scene.bdae").c_str());
    EXPECT_EQ(Root->getAutomaticCulling(), scene::EAC_FRUSTUM_BOX);
    // The source path is also written out as an attribute, so this checks serializeAttributes()
    // apart from getUID().
    io::CAttributes attributes;
    Root->serializeAttributes(&attributes);
    EXPECT_STREQ(attributes.getAttributeAsString("Source").c_str(), absolute("scene.bdae").c_str());

    EXPECT_EQ(group->getType(), code("daen"));
    EXPECT_STREQ(group->getName(), "Visual");
    EXPECT_STREQ(group->getUID(), "");
    EXPECT_STREQ(group->getScopeID(), "");
    // A missing user property is reported as null by both accessors, while a missing UID or scope
    // id above is an empty string. Callers must test the property before using it as text.
    EXPECT_EQ(group->getUserProperty(), nullptr);
    EXPECT_EQ(group->getUserPropertyStr(), nullptr);

    ASSERT_EQ(group->getChildren().getSize(), 1u);
    scene::ISceneNode* a = children(group)[0];
    EXPECT_STREQ(a->getUID(), "a");
    EXPECT_STREQ(a->getName(), "a name");
    EXPECT_STREQ(a->getScopeID(), "a scope");
    EXPECT_STREQ(a->getUserPropertyStr(), "prop");
    EXPECT_EQ(a->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_FLOAT_EQ(a->getRotation().Z, 0.7071068f);
    EXPECT_EQ(a->getScale(), core::vector3df(2, 3, 4));
    EXPECT_EQ(Root->getSceneNodeFromUID("A"), a) << "UIDs ignore case";
    // The absolute positions are brought up to date after construction.
    EXPECT_EQ(a->getAbsolutePosition(), core::vector3df(1, 2, 3));
}

// With folding on, a node of one instance becomes that instance's object.
TEST_F(Construction, FoldingOffAndOn)
{
    // Node "a" carries one camera and a child node. Node "empty" carries only an instance of a
    // geometry that the file does not contain, so nothing can be made from it.
    writers::BdaeScene scene = bdaetest::sceneOf(
        {nodeOf("a", {instanceOf(BdaeInstanceKind::Camera, "#cam")}, {nodeOf("b")}),
         nodeOf("empty", {instanceOf(BdaeInstanceKind::Geometry, "#missing")})});
    scene.cameras.push_back({"cam", false, 60, 1.5f, ""});
    struct Case
    {
        bool fold;
        u32 aType;
        std::vector<u32> aChildren;
        u32 groupChildren;
    };
    // Unfolded, "a" stays a "daen" node with the camera and "b" below it, and "empty" still
    // counts, which gives the group 2 children. Folded, the camera takes the place and the name of
    // "a", "b" hangs directly below the camera, and "empty" vanishes, which leaves 1.
    const Case cases[] = {
        {false, code("daen"), {code("daec"), code("daen")}, 2},
        {true, code("daec"), {code("daen")}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fold);
        // The switch is static and so applies to every database. It must be set before build(),
        // because folding happens while the scene is constructed.
        CColladaDatabase::OptimizeSceneNodes = c.fold;
        scene::ISceneNode* group = build(scene);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->getChildren().getSize(), c.groupChildren);
        scene::ISceneNode* a = children(group)[0];
        EXPECT_EQ(a->getType(), c.aType);
        EXPECT_STREQ(a->getName(), "a name");
        std::vector<u32> types;
        for (scene::ISceneNode* child : children(a))
            types.push_back(child->getType());
        EXPECT_EQ(types, c.aChildren);
        // build() overwrites Root without dropping it, so this case's scene is released before the
        // next one is made.
        Root->drop();
        Root = nullptr;
    }
}

TEST_F(Construction, CamerasInInstanceOrderAndSkippedInstances)
{
    // Usable and unusable references are mixed on one node. The order of the instances decides,
    // not the order of the records: "second" is instanced first and leads Root->Cameras, although
    // "first" is stored before it. Of the three references to "first", the one of kind 7 and the
    // one without a hash add no camera, so its name appears once.
    writers::BdaeScene scene = bdaetest::sceneOf({nodeOf(
        "n",
        {instanceOf(BdaeInstanceKind::Camera, "#second"),
         instanceOf(static_cast<BdaeInstanceKind>(7), "#first"),
         instanceOf(BdaeInstanceKind::Camera, "#first"),
         instanceOf(BdaeInstanceKind::Camera, "first"), // no hash: looks for "irst"
         instanceOf(BdaeInstanceKind::Geometry, "#geometry"),
         instanceOf(BdaeInstanceKind::Controller, "#controller"),
         instanceOf(BdaeInstanceKind::Force, "#odd"), instanceOf(BdaeInstanceKind::Force, "#g"),
         instanceOf(BdaeInstanceKind::Force, "#w"), instanceOf(BdaeInstanceKind::Force, "#d")})});
    scene.cameras.push_back({"first", false, 60, 1.5f, ""});
    scene.cameras.push_back({"second", false, 60, 1.5f, ""});
    scene.geometries.emplace_back().id = "geometry";
    writers::BdaeController& controller = scene.controllers.emplace_back();
    controller.id = "controller";
    // Four forces are instanced but only three "daef" nodes are expected below; the id marks kind
    // 3 as the one that yields none.
    scene.forces = {{"odd", 3}, {"g", 0}, {"w", 1}, {"d", 2}};
    // A scene instance of another kind adds nothing.
    scene.sceneInstances.push_back({5, "#vs"});
    scene::ISceneNode* group = build(scene);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Root->getChildren().getSize(), 1u);
    std::vector<std::string> cameras;
    for (collada::CCameraSceneNode* camera : Root->Cameras)
        cameras.push_back(camera->getUID());
    EXPECT_EQ(cameras, (std::vector<std::string>{"second", "first"}));
    // The types are compared in child order, which again follows the instances: two cameras, the
    // mesh, then the forces.
    std::vector<u32> types;
    for (scene::ISceneNode* child : children(children(group)[0]))
        types.push_back(child->getType());
    // The empty geometry makes a mesh node; the controller without skin data none.
    EXPECT_EQ(types, (std::vector<u32>{code("daec"), code("daec"), code("daem"), code("daef"),
                                       code("daef"), code("daef")}));
}

TEST_F(Construction, CameraProjections)
{
    struct Case
    {
        bool orthographic;
        float value;
        float aspect;
        float fov;
        float aspectAfter; // 0: the camera keeps its own
    };
    // The perspective value is a horizontal angle in degrees and becomes a vertical one in
    // radians: 2 * atan(tan(45°) / 1.5) = 2 * 0.5880026 = 1.176005. The orthographic value of 10
    // ends up as 10 / 2 = 5 in the same field, and this camera also takes over the aspect ratio of
    // its record.
    const Case cases[] = {
        {false, 90.0f, 1.5f, 1.176005f, 0},
        {true, 10.0f, 2.0f, 5.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orthographic);
        writers::BdaeScene scene;
        scene.cameras.push_back({"cam", c.orthographic, c.value, c.aspect, ""});
        const std::string path = write(scene, c.orthographic ? "ortho.bdae" : "persp.bdae");
        CColladaDatabase database(path.c_str());
        // The factory is called directly, with no scene around the camera, so the test holds the
        // reference and has to drop it at the end of each case.
        collada::CCameraSceneNode* camera = CColladaDatabase::DefaultFactory.createCameraNode(
            database, database.getRoot().get<collada::SCamera>(0));
        EXPECT_NEAR(camera->getFOV(), c.fov, 1e-6);
        EXPECT_EQ(camera->isOrthogonal(), c.orthographic);
        // The perspective camera stays at 4:3 because the 1.5 of the record has only gone into the
        // conversion of the angle.
        if (c.aspectAfter != 0)
            EXPECT_FLOAT_EQ(camera->getAspectRatio(), c.aspectAfter);
        else
            EXPECT_FLOAT_EQ(camera->getAspectRatio(), 4.0f / 3.0f);
        EXPECT_EQ(camera->getType(), code("daec"));
        camera->drop();
    }
}

TEST_F(Construction, CameraLooksAheadOrAtItsTarget)
{
    writers::BdaeNode target = nodeOf("target");
    target.position = {10, 0, 0};
    writers::BdaeScene scene =
        bdaetest::sceneOf({nodeOf("free", {instanceOf(BdaeInstanceKind::Camera, "#free")}),
                           nodeOf("tracking", {instanceOf(BdaeInstanceKind::Camera, "#tracking")}),
                           target, nodeOf("", {})});
    scene.cameras.push_back({"free", false, 60, 1.5f, ""});
    scene.cameras.push_back({"tracking", false, 60, 1.5f, "#target"});
    ASSERT_NE(build(scene), nullptr);
    ASSERT_EQ(Root->Cameras.getSize(), 2u);
    collada::CCameraSceneNode* free = *Root->Cameras.begin();
    // Cameras are listed in the order in which they were built, so the second entry belongs to the
    // node "tracking".
    collada::CCameraSceneNode* tracking = *++Root->Cameras.begin();
    EXPECT_EQ(free->getTargetNode(), nullptr) << "an empty target names no node";
    ASSERT_NE(tracking->getTargetNode(), nullptr);
    EXPECT_STREQ(tracking->getTargetNode()->getUID(), "target");

    // The target is worked out when the camera registers itself, so this call has to come before
    // getTarget(). Without a target node the camera looks at a point 100 units down the negative Z
    // axis.
    free->OnRegisterSceneNode();
    EXPECT_EQ(free->getTarget(), core::vector3df(0, 0, -100));

    tracking->OnRegisterSceneNode();
    EXPECT_EQ(tracking->getTarget(), core::vector3df(10, 0, 0));
    // The node turns its forward axis towards the target.
    core::matrix4 rotation;
    // The target lies on the positive X axis as seen from the camera, so turning (0, 0, 1) by the
    // node's rotation has to give (1, 0, 0).
    tracking->getRotation().getMatrix(rotation);
    core::vector3df forward(0, 0, 1);
    rotation.rotateVect(forward);
    EXPECT_NEAR(forward.X, 1.0f, 1e-5);
    EXPECT_NEAR(forward.Z, 0.0f, 1e-5);
    // It follows a target that moves.
    tracking->getTargetNode()->setPosition(core::vector3df(0, 0, 7));
    // setPosition() changes only the relative position. The camera reads the absolute one, so that
    // has to be refreshed before the camera registers again.
    tracking->getTargetNode()->updateAbsolutePosition();
    tracking->OnRegisterSceneNode();
    EXPECT_EQ(tracking->getTarget(), core::vector3df(0, 0, 7));
}

// A camera aimed at the node it hangs under must not keep its own tree (and
// so the file) alive.
TEST_F(Construction, CameraAimedAtItsOwnParentLetsTheSceneGo)
{
    writers::BdaeScene scene =
        bdaetest::sceneOf({nodeOf("holder", {instanceOf(BdaeInstanceKind::Camera, "#cam")})});
    scene.cameras.push_back({"cam", false, 60, 1.5f, "#holder"});
    ASSERT_NE(build(scene), nullptr);
    ASSERT_EQ(Root->Cameras.getSize(), 1u);
    collada::CCameraSceneNode* camera = *Root->Cameras.begin();
    ASSERT_NE(camera->getTargetNode(), nullptr);
    // This is the dangerous shape: the parent holds the camera as a child, so if the camera also
    // held a reference to its target, the two would keep each other alive after the root is
    // dropped.
    EXPECT_EQ(camera->getTargetNode(), camera->getParent());
    Root->drop();
    Root = nullptr;
    // A count of zero shows that the last user of the file went away with the tree.
    EXPECT_EQ(cache()->getFileCount(), 0u);
}

TEST_F(Construction, LightRecordsBecomeEngineLights)
{
    struct Case
    {
        std::int32_t kind;
        std::array<u8, 4> color;
        float intensity;
        std::vector<float> parameters;
        s32 type;
        video::SColorf ambient, diffuse, specular;
        core::vector3df attenuation;
        float outerCone, falloff;
    };
    // These differ in alpha too: "black" has 0 and "none" has 1. The comparison below includes
    // alpha, so one cannot stand in for the other.
    const video::SColorf black(0, 0, 0, 0), white(1, 1, 1, 1), none(0, 0, 0, 1);
    // Colour is byte / 255 * intensity, alpha included: 128 / 255 * 0.5 = 0.25098. Kind 0 puts it
    // in the ambient colour, the others in diffuse and specular. The first three parameters are
    // the attenuation, the next two the outer cone and the falloff; without them the light has (1,
    // 0, 0), 45 and 2. The unknown kind 7 becomes a point light.
    const Case cases[] = {
        {0,
         {255, 128, 0, 255},
         0.5f,
         {},
         video::ELT_AMBIENT,
         video::SColorf(0.5f, 0.25098f, 0, 0.5f),
         black,
         black,
         {1, 0, 0},
         45,
         2},
        {1,
         {255, 255, 255, 255},
         1,
         {0.5f, 0.25f, 0.125f},
         video::ELT_POINT,
         none,
         white,
         white,
         {0.5f, 0.25f, 0.125f},
         45,
         2},
        {2,
         {255, 0, 0, 255},
         1,
         {1, 0, 0, 30, 4},
         video::ELT_SPOT,
         none,
         video::SColorf(1, 0, 0, 1),
         video::SColorf(1, 0, 0, 1),
         {1, 0, 0},
         30,
         4},
        {3,
         {0, 255, 0, 255},
         1,
         {},
         video::ELT_DIRECTIONAL,
         none,
         video::SColorf(0, 1, 0, 1),
         video::SColorf(0, 1, 0, 1),
         {1, 0, 0},
         45,
         2},
        {7, {255, 255, 255, 255}, 1, {}, video::ELT_POINT, none, white, white, {1, 0, 0}, 45, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        writers::BdaeScene scene;
        scene.lights.push_back({"light", c.kind, c.color, c.intensity, c.parameters});
        const std::string path = write(scene, "light" + std::to_string(c.kind) + ".bdae");
        CColladaDatabase database(path.c_str());
        collada::CLightSceneNode* node = CColladaDatabase::DefaultFactory.createLight(
            database, database.getRoot().get<collada::SLight>(0));
        const video::SLight& light = node->getLightData();
        EXPECT_EQ(light.LightType, c.type);
        // Compares with a tolerance, since the expected 0.25098 is a rounded value and 128 / 255 /
        // 2 is 0.2509804.
        auto near = [](const video::SColorf& a, const video::SColorf& b)
        {
            return std::fabs(a.r - b.r) < 1e-5 && std::fabs(a.g - b.g) < 1e-5 &&
                   std::fabs(a.b - b.b) < 1e-5 && std::fabs(a.a - b.a) < 1e-5;
        };
        EXPECT_TRUE(near(light.AmbientColor, c.ambient));
        EXPECT_TRUE(near(light.DiffuseColor, c.diffuse));
        EXPECT_TRUE(near(light.SpecularColor, c.specular));
        EXPECT_EQ(light.Attenuation, c.attenuation);
        EXPECT_FLOAT_EQ(light.OuterCone, c.outerCone);
        EXPECT_FLOAT_EQ(light.Falloff, c.falloff);
        // The record has no radius, and every kind ends up with 100.
        EXPECT_FLOAT_EQ(light.Radius, 100.0f);
        EXPECT_STREQ(node->getUID(), "light");
        node->drop();
    }
}

TEST_F(Construction, EmittersAndForces)
{
    writers::BdaeInstance emitter = instanceOf(BdaeInstanceKind::Emitter, "#smoke");
    // The first name refers to a node that holds a force, not to the force itself. The second
    // matches nothing in the scene, and construction has to succeed all the same.
    emitter.forces = {"#wind holder", "#nobody"};
    emitter.renderingLayer = 3;
    writers::BdaeScene scene =
        bdaetest::sceneOf({nodeOf("e", {emitter}, {nodeOf("child")}),
                           nodeOf("wind holder", {instanceOf(BdaeInstanceKind::Force, "#wind")})});
    scene.emitters.push_back({"smoke"});
    scene.forces.push_back({"wind", 1});
    ASSERT_NE(build(scene), nullptr);
    ASSERT_EQ(Root->ParticleSystems.getSize(), 1u);
    collada::CParticleSystemSceneNode* node = *Root->ParticleSystems.begin();
    EXPECT_EQ(node->getType(), code("ptcl"));
    EXPECT_STREQ(node->getUID(), "smoke");
    // The layer comes from the instance, not from the emitter record, so two instances of one
    // emitter can differ in it.
    EXPECT_EQ(node->getRenderingLayer(), 3);
    EXPECT_EQ(node->getMaterialCount(), 0u);
    // Particle systems cannot be cloned; a caller that copies a tree has to expect null here.
    EXPECT_EQ(node->clone(), nullptr);
    EXPECT_EQ(&node->getBoundingBox(), &(*Root->ParticleSystems.begin())->getBoundingBox());
    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    scene::ISceneNode* wind = Root->getSceneNodeFromUID("wind holder");
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(children(wind)[0]->getType(), code("daef"));
}

TEST_F(Construction, AnimationQueriesByTypeFamily)
{
    // Every record has a key: records without keys are refused at load.
    writers::BdaeScene scene;
    // Their positions in this list, 0 to 2, are the indices that the "found" column below refers
    // to.
    scene.animation.animations = {bdaetest::animationOf("node", 1, {0}, {0, 0, 0}),
                                  bdaetest::animationOf("node", 5, {0}, {0, 0, 0, 1}),
                                  bdaetest::animationOf("morph", 17, {0}, {0.5f})};
    scene.animation.animations[2].targetIndex = 2;
    const std::string path = write(scene, "animations.bdae");
    CColladaDatabase database(path.c_str());
    ASSERT_NE(database.getResFile(), nullptr);
    struct Case
    {
        const char* target;
        s32 type;
        u8 index;
        s32 found; // animation index, -1 none
    };
    // A query matches a family of types: 3 finds the record of type 1, and 9 finds the one of type
    // 5. The index is ignored for these, as the query with 9 shows, but type 17 needs the record's
    // target index, so 2 matches and 1 does not. Target names are case-sensitive here, unlike the
    // UIDs of scene nodes.
    const Case cases[] = {
        {"node", 3, 0, 0},   {"node", 1, 9, 0},    {"node", 9, 0, 1},   {"node", 5, 0, 1},
        {"morph", 17, 2, 2}, {"morph", 17, 1, -1}, {"node", 17, 2, -1}, {"Node", 1, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.type));
        const collada::SAnimation found = database.getAnimation(c.target, c.type, c.index);
        if (c.found < 0)
            EXPECT_FALSE(found);
        else
            EXPECT_EQ(found, database.getAnimation(c.found));
    }
    // An empty channel finds nothing, while the channel of an existing animation leads back to
    // that animation.
    EXPECT_FALSE(database.getBlendableAnimation(collada::SChannel()));
    EXPECT_EQ(database.getBlendableAnimation(database.getAnimation(2).getChannel()),
              database.getAnimation(2));
}

TEST_F(Construction, DefaultValuesByTable)
{
    writers::BdaeNode node = nodeOf("n");
    node.position = {1, 2, 3};
    node.scale = {4, 5, 6};
    // The node sits one level down, so the lookup has to search below the top nodes.
    writers::BdaeScene scene = bdaetest::sceneOf({nodeOf("top", {}, {node})});
    scene.lights.push_back({"l", 1, {10, 20, 30, 40}, 1, {}});
    const std::string path = write(scene);
    CColladaDatabase database(path.c_str());
    // Starts at an address that no lookup can return. This way an untouched pointer can be told
    // from one that was set to null.
    const void* out = &path;
    // Type 12 yields one component, the Y of the scale (4, 5, 6), whereas type 3 further down
    // yields a pointer to all three floats of the position.
    ASSERT_TRUE(database.getDefaultValue("n", 12, &out, 0));
    EXPECT_FLOAT_EQ(*static_cast<const float*>(out), 5.0f);
    ASSERT_TRUE(database.getDefaultValue("n", 3, &out, 0));
    EXPECT_FLOAT_EQ(static_cast<const float*>(out)[0], 1.0f) << "the whole position";
    EXPECT_FLOAT_EQ(static_cast<const float*>(out)[2], 3.0f);
    // The light's colour comes back as bytes in record order, so index 1 is the 20 of {10, 20, 30,
    // 40}.
    ASSERT_TRUE(database.getDefaultValue("l", 19, &out, 0));
    EXPECT_EQ(static_cast<const u8*>(out)[1], 20);
    // Type 15 has a default of 0 that does not depend on the target: no node named "x" exists in
    // the file.
    ASSERT_TRUE(database.getDefaultValue("x", 15, &out, 0));
    EXPECT_EQ(*static_cast<const float*>(out), 0.0f);

    // The two failures differ. An unknown target leaves the pointer alone, while a known target
    // with an unsupported type, here 0 and 20, sets it to null. Callers must therefore go by the
    // returned bool and not by the pointer.
    out = &path;
    EXPECT_FALSE(database.getDefaultValue("missing", 1, &out, 0));
    EXPECT_EQ(out, &path) << "left as it was";
    EXPECT_FALSE(database.getDefaultValue("n", 0, &out, 0));
    EXPECT_EQ(out, nullptr);
    out = &path;
    EXPECT_FALSE(database.getDefaultValue("n", 20, &out, 0));
    EXPECT_EQ(out, nullptr);
}

TEST_F(Construction, FactoryProductsAndMissingClasses)
{
    const std::string path = write(bdaetest::sceneOf({nodeOf("n")}));
    CColladaDatabase database(path.c_str());
    collada::CColladaFactory& factory = CColladaDatabase::DefaultFactory;
    EXPECT_EQ(factory.createAnimation(), nullptr);
    // A node made from an empty record is still a usable object, with the id -1 and a single
    // reference that belongs to the caller.
    collada::CSceneNode* node = factory.createNode(database, collada::SNode());
    EXPECT_EQ(node->getReferenceCount(), 1);
    EXPECT_EQ(node->getID(), -1);
    node->drop();
    EXPECT_EQ(database.constructAnimator(), nullptr) << "no animations, images or events";
    EXPECT_EQ(database.constructImage("none", nullptr), nullptr);
    // A database without a file constructs no scene and returns null.
    EXPECT_EQ(CColladaDatabase().constructScene(), nullptr);
    // Another file's geometry: missing file, then a missing geometry.
    Log.clear();
    // "other.bdae" does not exist yet, so this call fails at opening the file. Once it has been
    // written below, with no geometry in it, the same call gets past that step and fails at the
    // lookup instead. The order of the two halves matters.
    EXPECT_EQ(database.constructGeometry("other.bdae", "g", nullptr), nullptr);
    EXPECT_TRUE(Log.contains("File not found", ELL_ERROR));
    write(bdaetest::sceneOf({}), "other.bdae");
    EXPECT_EQ(database.constructGeometry("other.bdae", "g", nullptr), nullptr);
    EXPECT_TRUE(Log.contains("Geometry not found", ELL_ERROR));
}

} // namespace
