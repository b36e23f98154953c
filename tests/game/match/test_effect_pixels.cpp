// The match's post effects and trail drawn on the headless context through
// the OpenGL ES driver: the cross-fade over a cut, the radial blurs, a
// missing render target, the ball trail; and the driver's copy of the
// texture environment checked against GL after each effect.
#include "match/Ball.h"
#include "match/BallTail.h"
#include "match/Environment.h"
#include "match/FlashLight.h"
#include "match/MovePoint.h"
#include "match/PostProc.h"
#include "rules/CrossFade.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"

#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "../../../engine/src/video/COGLESDriver.h"
#include "CColladaDatabase.h"
#include "IBillboardSceneNode.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "ISceneManager.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "SIrrCreationParameters.h"
#include "TestSupport.h"
#include "base/DataFileList.h"

#include "HeadlessPhone.h"
#include "platform/Screenshot.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace irr;
using core::vector3df;

namespace
{

using RGB = std::array<int, 3>;

// A flat rectangle in the z = 0 plane, filled with one colour.
class FlatQuad : public scene::ISceneNode
{
public:
    FlatQuad(f32 x0, f32 y0, f32 x1, f32 y1, video::SColor colour)
        : ISceneNode(-1, vector3df(0, 0, 0), core::quaternion(), vector3df(1, 1, 1)),
          box(x0, y0, 0, x1, y1, 0)
    {
        corners[0] = video::S3DVertex(x0, y0, 0, 0, 0, -1, colour, 0, 0);
        corners[1] = video::S3DVertex(x1, y0, 0, 0, 0, -1, colour, 1, 0);
        corners[2] = video::S3DVertex(x1, y1, 0, 0, 0, -1, colour, 1, 1);
        corners[3] = video::S3DVertex(x0, y1, 0, 0, 0, -1, colour, 0, 1);
        // Without lighting the vertex colour reaches the screen unchanged, so tests can compare
        // pixels with it. Culling is off because callers may give the corners in either order,
        // which turns the winding round.
        material.Lighting = false;
        material.BackfaceCulling = false;
    }
    void setColour(video::SColor colour)
    {
        // The corners are passed to the driver at each render, so the new colour shows from the
        // next frame on.
        for (video::S3DVertex& v : corners)
            v.Color = colour;
    }
    void OnRegisterSceneNode() override
    {
        if (isVisible())
            SceneManager->registerNodeForRendering(this, scene::ESNRP_SOLID);
        // The base call goes on to the children; without it nodes attached below a quad would not
        // be drawn.
        ISceneNode::OnRegisterSceneNode();
    }
    void render() override
    {
        video::IVideoDriver* driver = SceneManager->getVideoDriver();
        driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
        driver->setMaterial(material);
        // Two triangles share the diagonal from corner 0 to corner 2. In the draw call, 4 counts
        // vertices and 2 counts triangles.
        const u16 indices[6] = {0, 1, 2, 0, 2, 3};
        driver->drawIndexedTriangleList(corners, 4, indices, 2);
    }
    const core::aabbox3df& getBoundingBox() const override { return box; }
    u32 getMaterialCount() const override { return 1; }
    video::SMaterial& getMaterial(u32) override { return material; }

private:
    video::S3DVertex corners[4];
    core::aabbox3df box;
    video::SMaterial material;
};

// An effect of any size, drawing its picture once.
class PlainEffect : public PostProc
{
public:
    // A size of 0 by 0 yields an effect for which no render target gets made, which is how a test
    // reaches the path without one.
    PlainEffect(int width, int height) : PostProc("Plain", width, height) {}
    void render(video::IVideoDriver* driver) override { renderPrim(driver); }
};

// Each test runs a whole device on the headless phone. The effects also use state that outlives a
// test, namely the shared render target, the game's current effect, the cross-fade instance and
// the environment's nodes, so SetUp and TearDown both reset what could point into another test's
// device.
class EffectPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        Phone = testsupport::HeadlessPhone::open();
        if (!Phone)
            GTEST_SKIP() << "no EGL context";
        ASSERT_TRUE(Phone->complete());
        Device = createDeviceEx(testsupport::HeadlessPhone::deviceParameters(video::EDT_OGLES1));
        ASSERT_NE(Device, nullptr);
        global_device = Device;
        // The target is shared by all effects and kept statically. Forgetting it makes the first
        // effect of this test create one with this test's driver instead of using a texture of a
        // device already gone.
        PostProc::forgetTarget();
        Manager = Device->getSceneManager();
        Driver = Device->getVideoDriver();
        // Looking down the z axis at the z = 0 plane: 8 m across, 12 m high.
        Camera = Manager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
        Camera->setAspectRatio(320.0f / 480.0f);
        // At a distance of 10 a half angle of atan(0.6) sees 10 * 0.6 = 6 up and down, hence 12
        // high; the aspect of 2/3 makes that 8 across. One unit in the plane z = 0 is therefore 40
        // pixels.
        Camera->setFOV(2.0f * std::atan(0.6f));
        Manager->setActiveCamera(Camera);
    }
    void TearDown() override
    {
        // Everything that refers to the device is released or cleared before the device is
        // dropped, and the context goes last. Effects declared inside a test body are already
        // destroyed by now, so the game's pointer to one is cleared without being used.
        CrossFade::deleteCrossFadeInst();
        Game::getInstance().setPostProc(nullptr);
        PostProc::forgetTarget();
        Environment::static_scene_node = nullptr;
        Environment::dynamic_scene_node = nullptr;
        global_device = nullptr;
        if (Device)
            Device->drop();
        Phone.reset();
    }

    // The tree owns the quad after the drop. The returned pointer is borrowed and is good for as
    // long as the quad stays in the scene.
    FlatQuad* addQuad(f32 x0, f32 y0, f32 x1, f32 y1, video::SColor colour,
                      scene::ISceneNode* parent = nullptr)
    {
        auto* quad = new FlatQuad(x0, y0, x1, y1, colour);
        (parent ? parent : Manager->getRootSceneNode())->addChild(quad);
        quad->drop();
        return quad;
    }

    // One frame as the game's frame loop draws it: through the current
    // effect when there is one, else the scene directly.
    void frame(bool withTail = false)
    {
        // Pixel reads and saved pictures come from the phone's screen, so it is bound before
        // anything is drawn.
        Phone->screen().bind();
        Manager->getRootSceneNode()->OnAnimate(0);
        Driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        PostProc* effect = Game::getInstance().getPostProc();
        if (effect != nullptr)
        {
            // The five calls follow a fixed order around the draw. The effect decides what becomes
            // of the scene, so drawAll is not called here as well.
            effect->preRender(Driver, Manager);
            effect->beginPost(Driver);
            effect->render(Driver);
            effect->endPost(Driver);
            effect->postRender(Driver, Manager);
        }
        else
        {
            Manager->drawAll();
        }
        // The trail is drawn after the effect and straight to the screen, so no blur or fade
        // touches it.
        if (withTail)
            Tail.render(*Driver);
        Driver->endScene();
        // Pictures are saved when the variable names a folder. Frames counts from 0 in each test,
        // and the test's name in front keeps the files of different tests apart.
        if (const char* folder = std::getenv("TENNIS_EFFECT_PICTURES"))
            platform::writeScreenshot(
                std::string(folder) + "/" +
                    testing::UnitTest::GetInstance()->current_test_info()->name() +
                    std::to_string(Frames++) + ".png",
                Phone->screen(), platform::ScreenRotation::Rotation90);
    }

    // The framebuffer pixel that a point of the plane z = 0 lands on.
    std::array<s32, 2> project(const vector3df& p) const
    {
        // Projection times view takes the point to clip space, and dividing by h[3] gives -1 to 1,
        // which is scaled to 320 by 480 pixels. With the default camera y = 3 gives 3 / 6 = 0.5,
        // then 0.75, so about row 360. Rows count from the bottom, as glReadPixels expects.
        core::matrix4 m = Camera->getProjectionMatrix();
        m *= Camera->getViewMatrix();
        f32 h[4];
        m.transformVect(h, p);
        return {static_cast<s32>(std::floor((h[0] / h[3] * 0.5f + 0.5f) * 320)),
                static_cast<s32>(std::floor((h[1] / h[3] * 0.5f + 0.5f) * 480))};
    }

    static RGB pixel(s32 x, s32 y)
    {
        // The zeroes make a read that fails come back as black instead of leftover memory.
        GLubyte rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    RGB at(const vector3df& p) const
    {
        // The point's depth matters too: something nearer the camera has to be looked up with its
        // own z, or perspective puts the read beside it.
        const std::array<s32, 2> xy = project(p);
        return pixel(xy[0], xy[1]);
    }

    // The driver's copy of unit 0's texture environment equals GL's.
    void expectTexEnvCacheTrue(const char* after)
    {
        auto* gl = dynamic_cast<video::COpenGLESDriver*>(Driver);
        // A failed assertion returns from this helper alone; the calling test carries on.
        ASSERT_NE(gl, nullptr);
        // GL answers environment queries for the active unit, so unit 0 is chosen to match entry 0
        // of the driver's copy.
        glActiveTexture(GL_TEXTURE0);
        const video::COpenGLESDriver::SShadowState::STexEnv& env = gl->ShadowState.TexEnv[0];
        const std::pair<GLenum, GLint> fields[] = {
            {GL_TEXTURE_ENV_MODE, env.Mode},        {GL_COMBINE_RGB, env.CombineRGB},
            {GL_COMBINE_ALPHA, env.CombineAlpha},   {GL_SRC0_RGB, env.Src0RGB},
            {GL_SRC0_ALPHA, env.Src0Alpha},         {GL_OPERAND0_RGB, env.Operand0RGB},
            {GL_OPERAND0_ALPHA, env.Operand0Alpha}, {GL_SRC1_RGB, env.Src1RGB},
            {GL_SRC1_ALPHA, env.Src1Alpha},         {GL_OPERAND1_RGB, env.Operand1RGB},
            {GL_OPERAND1_ALPHA, env.Operand1Alpha}, {GL_SRC2_RGB, env.Src2RGB}};
        for (const auto& [name, cached] : fields)
        {
            GLint actual = 0;
            glGetTexEnviv(GL_TEXTURE_ENV, name, &actual);
            EXPECT_EQ(actual, cached) << "after " << after << ", field 0x" << std::hex << name;
        }
        GLfloat scale = 0;
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &scale);
        EXPECT_EQ(scale, env.AlphaScale) << after;
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scale);
        EXPECT_EQ(scale, env.RGBScale) << after;
    }

    static void expectNear(const RGB& seen, const RGB& wanted, int tolerance,
                           const std::string& what)
    {
        // Each channel is checked on its own, and the whole pixel is printed, since one channel
        // alone seldom tells what was drawn instead.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(seen[k], wanted[k], tolerance)
                << what << ": " << seen[0] << " " << seen[1] << " " << seen[2];
    }

    std::unique_ptr<testsupport::HeadlessPhone> Phone;
    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* Manager = nullptr;
    video::IVideoDriver* Driver = nullptr;
    scene::ICameraSceneNode* Camera = nullptr;
    BallTail Tail;
    int Frames = 0;
};

// One colour is strong in red, the other in blue, so swapped halves or a half-finished blend show
// up clearly in either channel.
const video::SColor kRed(255, 230, 30, 20), kBlue(255, 20, 40, 220);

TEST_F(EffectPixels, CrossFadeShowsTheOldViewFirstAndOnlyTheNewOneAfterTheFade)
{
    FlatQuad* left = addQuad(-6, -8, 0, 8, kRed);
    FlatQuad* right = addQuad(0, -8, 6, 8, kBlue);
    const vector3df l(-2, 1, 0), r(2, -1, 0);
    frame();
    const RGB oldLeft = at(l), oldRight = at(r);
    ASSERT_GT(oldLeft[0], 200);
    ASSERT_GT(oldRight[2], 200);

    CrossFade* fade = CrossFade::createNewCrossFadeInst();
    EXPECT_TRUE(fade->isEnd());
    // Starting the fade takes the picture of the old view, so it has to come before the quads
    // change colour. It also makes the fade the game's current effect.
    fade->startAsync();
    EXPECT_FALSE(fade->isEnd());
    EXPECT_EQ(Game::getInstance().getPostProc(), fade);
    // The cut: the new view shows the colours the other way round.
    left->setColour(kBlue);
    right->setColour(kRed);
    // No time has been processed yet, so the old picture covers the new scene completely. The
    // tolerance of 6 allows for the way through a texture of another size and through blending.
    frame();
    expectNear(at(l), oldLeft, 6, "first frame, left");
    expectNear(at(r), oldRight, 6, "first frame, right");
    expectTexEnvCacheTrue("the cross-fade");

    // Fifteen steps of 33.3 make 499.5, and a progress of 0.999 means a length of 500. The fade is
    // then almost invisible but not over; the sixteenth step reaches 532.8 and ends it.
    for (int step = 0; step < 15; ++step)
        fade->processAsync(33.3f);
    EXPECT_NEAR(fade->getProgress(), 0.999f, 1e-4f);
    EXPECT_FALSE(fade->isEnd());
    frame();
    expectNear(at(l), oldRight, 6, "fifteenth step, left");

    fade->processAsync(33.3f);
    EXPECT_TRUE(fade->isEnd());
    // At its end the fade takes itself out of the game, so the next frame draws the scene directly
    // and the tolerance can shrink to 1.
    EXPECT_EQ(Game::getInstance().getPostProc(), nullptr);
    frame();
    expectNear(at(l), oldRight, 1, "after the fade, left");
    expectNear(at(r), oldLeft, 1, "after the fade, right");
}

TEST_F(EffectPixels, DeletingTheCurrentCrossFadeLeavesTheFrameWithoutAnEffect)
{
    addQuad(-6, -8, 6, 8, kRed);
    CrossFade::getInst()->startAsync();
    ASSERT_NE(Game::getInstance().getPostProc(), nullptr);
    // The fade is still the current effect at this point. If deleting it left the game's pointer
    // in place, the following frame would call into a destroyed object.
    CrossFade::deleteCrossFadeInst();
    EXPECT_EQ(Game::getInstance().getPostProc(), nullptr);
    frame();
    expectNear(at(vector3df(0, 0, 0)), {230, 30, 20}, 1, "scene drawn directly");
}

TEST_F(EffectPixels, EffectsShareTheFirstEffectsTarget)
{
    // SetUp has forgotten any earlier target, so this blur is the first effect and creates the
    // target under its own name. The cross-fade made afterwards takes over the same texture, still
    // under the blur's name.
    RadialBlur blur("GroundStrokeBlur");
    ASSERT_TRUE(PostProc::hasTarget());
    video::ITexture* shared = PostProc::getTarget();
    CrossFade* fade = CrossFade::getInst();
    EXPECT_EQ(PostProc::getTarget(), shared);
    EXPECT_EQ(fade->getMaterial().getTexture(0), shared);
    EXPECT_EQ(shared->getSize().Width, 256);
    EXPECT_EQ(shared->getSize().Height, 256);
    // The engine keeps texture names in lower case.
    EXPECT_STREQ(shared->getName().c_str(), "groundstrokeblur");
}

// Red in the middle, white squares in the corners, black between.
class BlurPixels : public EffectPixels
{
protected:
    void pattern(scene::ISceneNode* parent = nullptr)
    {
        // The camera looks from z -10, so 0.1 puts the black ground behind the squares at z 0 and
        // the depth test keeps them in front.
        addQuad(-6, -8, 6, 8, video::SColor(255, 0, 0, 0), parent)
            ->setPosition(vector3df(0, 0, 0.1f));
        addQuad(-1, -1, 1, 1, kRed, parent);
        for (f32 sx : {-1.0f, 1.0f})
            for (f32 sy : {-1.0f, 1.0f})
                addQuad(sx * 4, sy * 6, sx * 2.5f, sy * 4.5f, video::SColor(255, 255, 255, 255),
                        parent);
    }
    // Between the middle and a corner square, black in the picture.
    const vector3df between{1.7f, 2.6f, 0};
};

TEST_F(BlurPixels, RadialBlurKeepsTheCentreAndSmearsTheCornersInward)
{
    pattern();
    frame();
    // These two checks make sure that the plain picture is dark between and red in the middle.
    // Otherwise the brightness found after the blur would prove nothing.
    ASSERT_LT(at(between)[0], 5);
    ASSERT_GT(at(vector3df(0.1f, 0.1f, 0))[0], 200);
    RadialBlur blur("GroundStrokeBlur");
    // The capture draws the scene into the blur's target; after that the blur is made the current
    // effect so that the next frame shows it.
    Game::getInstance().captureToPP(&blur);
    Game::getInstance().setPostProc(&blur);
    frame();
    expectNear(at(vector3df(0.1f, 0.1f, 0)), {230, 30, 20}, 8, "centre");
    // Green is the channel to check: the red square has just 30 of it, so more than 40 here has to
    // come from the white corners.
    EXPECT_GT(at(between)[1], 40) << "the corners' white smeared toward the middle";
    expectTexEnvCacheTrue("the radial blur");

    // With no passes there are no scaled copies, so nothing spreads outward or inward. The centre
    // need not reach the full 230 then, which is why it is merely asked to be above 100.
    blur.setPasses(0);
    frame();
    const RGB centre = at(vector3df(0.1f, 0.1f, 0));
    EXPECT_GT(centre[0], 100);
    EXPECT_LT(centre[1], 30);
    EXPECT_LT(at(between)[1], 5) << "no passes: the unscaled picture alone";
    expectTexEnvCacheTrue("the radial blur without passes");
}

TEST_F(BlurPixels, StaticBlurDrawsTheDynamicNodesSharpOverTheBlurredScenery)
{
    // The static blur works with the environment's two nodes: the scenery hangs under one and gets
    // blurred, the player hangs under the other and is drawn sharp on top.
    scene::ISceneNode* statics = Manager->addEmptySceneNode();
    scene::ISceneNode* dynamics = Manager->addEmptySceneNode();
    Environment::static_scene_node = statics;
    Environment::dynamic_scene_node = dynamics;
    pattern(statics);
    // A green player beside a white corner square, nearer the camera.
    FlatQuad* player = addQuad(2.0f, 4.6f, 2.4f, 5.4f, video::SColor(255, 40, 220, 40), dynamics);
    player->setPosition(vector3df(0, 0, -0.5f));
    StaticRadialBlur blur("GroundStrokeBlur");
    Manager->getRootSceneNode()->OnAnimate(0); // as every frame does before the capture
    Game::getInstance().captureToPP(&blur);
    // The capture leaves the player out, yet the dynamic node has to be visible again afterwards.
    // The check on the static node after the frame does the same for the drawing step.
    EXPECT_TRUE(dynamics->isVisible());
    Game::getInstance().setPostProc(&blur);
    frame();
    EXPECT_TRUE(statics->isVisible());
    expectNear(at(vector3df(2.2f, 5.0f, -0.5f)), {40, 220, 40}, 2, "the player, sharp");
    EXPECT_GT(at(between)[1], 40) << "the scenery blurred";
    // The capture held no player: nothing green is smeared inward.
    const RGB inward = at(vector3df(1.85f, 4.2f, 0));
    EXPECT_LT(inward[1] - inward[0], 20);
    expectTexEnvCacheTrue("the static radial blur");
}

TEST_F(EffectPixels, WithoutARenderTargetTheSceneIsDrawnDirectly)
{
    addQuad(-6, -8, 0, 8, kRed);
    addQuad(0, -8, 6, 8, kBlue);
    PlainEffect effect(0, 0);
    EXPECT_FALSE(PostProc::hasTarget());
    // Both the capture and the frame have to cope without a target. The tolerance of 1 below shows
    // that the scene arrives unscaled, not by way of a texture.
    Game::getInstance().captureToPP(&effect);
    Game::getInstance().setPostProc(&effect);
    frame();
    expectNear(at(vector3df(-2, 0, 0)), {230, 30, 20}, 1, "left");
    expectNear(at(vector3df(2, 0, 0)), {20, 40, 220}, 1, "right");
    // The next effect made tries again.
    RadialBlur blur("GroundStrokeBlur");
    EXPECT_TRUE(PostProc::hasTarget());
}

TEST_F(EffectPixels, BallTrailIsBrighterAndMoreOpaqueAtTheBall)
{
    Ball* ball = new Ball();
    Environment::setBall(ball);
    // The ball is used after this drop, so the test relies on the environment holding its own
    // reference.
    ball->drop();
    ball->setVelocity(vector3df(0, 0, 20));
    // Eleven recorded points rising up the screen, newest (the ball) lowest.
    std::deque<vector3df> positions;
    for (int k = 0; k < 11; ++k)
        positions.push_back(vector3df(0, -4.0f + 0.8f * static_cast<f32>(k), 1.0f));
    // The ribbon lies across x in the plane of its points; seen from -z.
    Tail.update(positions, positions.front());
    EXPECT_FLOAT_EQ(Tail.getVertices()[0].Position.Y, -4.0f);
    EXPECT_GT(Tail.getVertices()[8].Position.Y, 3.9f) << "scale 1 reaches the oldest point";
    frame(true);
    const auto brightest = [&](f32 y)
    {
        const std::array<s32, 2> xy = project(vector3df(0, y, 1.0f));
        RGB best{0, 0, 0};
        // The ribbon may be narrow and need not cover the projected pixel itself, so nine pixels
        // across it are searched for the strongest red. Black comes back if none is lit.
        for (s32 x = xy[0] - 4; x <= xy[0] + 4; ++x)
        {
            const RGB c = pixel(x, xy[1]);
            if (c[0] > best[0])
                best = c;
        }
        return best;
    };
    // The first row is just inside the ball's end at -4; the second is 4.5 of 8 units along, a
    // little past halfway.
    const RGB head = brightest(-3.9f), tail = brightest(0.5f);
    // Flat shading: the ball's end shows the second slice's alpha, 193.
    EXPECT_GT(head[0], 180);
    EXPECT_GT(head[1], 180);
    // High red and green with hardly any blue is yellow, the trail's colour over black.
    EXPECT_LT(head[2], 30);
    EXPECT_GT(head[0], tail[0] + 80);
    EXPECT_GT(tail[0], 10) << "the tail still shows, faintly";

    // Without a camera nothing is drawn and no transform changes.
    Manager->setActiveCamera(nullptr);
    const core::matrix4 view = Driver->getTransform(video::ETS_VIEW);
    Phone->screen().bind();
    Driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    Tail.render(*Driver);
    Driver->endScene();
    EXPECT_EQ(Driver->getTransform(video::ETS_VIEW), view);
    Manager->setActiveCamera(Camera);
    EXPECT_LT(brightest(-3.9f)[0], 5);
    // TearDown does not clear the environment's ball, so the test has to do it or the ball would
    // outlast the device.
    Environment::setBall(nullptr);
}

// The grass court from the match camera with the ball's trail, the
// tutorial's marker and the crowd's flashes; with TENNIS_EFFECT_PICTURES set
// the picture is kept to look at.
TEST_F(EffectPixels, CourtShowsTheTrailTheMarkerAndTheFlashes)
{
    // The two true arguments make the archives ignore case and folders, so files are found by
    // their bare names.
    for (const char* archive : {"texture.pak", "playfield.pak"})
        ASSERT_TRUE(Device->getFileSystem()->addZipFileArchive(
            (testsupport::binDir() / archive).c_str(), true, true))
            << archive;
    collada::CRootSceneNode* inner = nullptr;
    for (int file : {79, 80})
    {
        collada::CRootSceneNode* root =
            collada::CColladaDatabase::constructScene(DATA_H_FILE_LIST[file], false);
        ASSERT_NE(root, nullptr);
        Manager->getRootSceneNode()->addChild(root);
        // The root of file 79 is kept because the node for the flashes is looked for there first,
        // and in the whole scene if it isn't found.
        if (file == 79)
            inner = root;
        root->drop();
    }
    core::array<scene::ISceneNode*> meshes;
    Manager->getSceneNodesFromType(
        static_cast<scene::ESCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'm')),
        meshes);
    for (scene::ISceneNode* mesh : meshes)
        mesh->setMaterialFlag(video::EMF_LIGHTING, false);

    // The flashes as the court's load step makes them.
    flashlight::clearFlashLights();
    scene::ISceneNode* flash = Manager->getSceneNodeFromName("flash", inner);
    if (flash == nullptr)
        flash = Manager->getSceneNodeFromName("flash");
    ASSERT_NE(flash, nullptr);
    video::ITexture* flashTexture = Driver->getTexture("Flash.tga");
    ASSERT_NE(flashTexture, nullptr);
    for (scene::ISceneNode* point : flash->getChildren())
    {
        scene::IBillboardSceneNode* board =
            Manager->addBillboardSceneNode(point, core::dimension2d<f32>(2, 2), vector3df(0, 0, 0));
        board->setMaterialTexture(0, flashTexture);
        // Additive blending lets the black parts of the texture add nothing, so the square outline
        // of the billboard doesn't show.
        board->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
        board->setMaterialFlag(video::EMF_LIGHTING, false);
        flashlight::addFlashLight(board);
    }
    // The fixed seed makes the random choice of lit flashes repeat between runs with the same C
    // library. At least one has to be lit, or the comparison at the end would have nothing to
    // measure.
    std::srand(3);
    flashlight::showFlashLights(true);
    flashlight::updateFlashLights();
    int lit = 0;
    for (scene::ISceneNode* board : flashlight::getFlashLights())
        lit += board->isVisible() ? 1 : 0;
    EXPECT_GT(lit, 0);

    auto* marker = new MovePoint(Driver->getTexture("move_point.tga"), 1.5f, 1);
    Manager->getRootSceneNode()->addChild(marker);
    marker->drop();
    // A height of 0.02 lifts the marker just off the ground, so the two surfaces don't compete in
    // the depth test.
    marker->setPosition(vector3df(2.0f, -8.0f, 0.02f));
    marker->setVisible(true);

    // A ball struck from the near baseline toward the far court.
    Ball* ball = new Ball();
    Environment::setBall(ball);
    ball->drop();
    ball->setVelocity(vector3df(-1.5f, 25.0f, 3.0f));
    std::deque<vector3df> positions;
    for (int k = 0; k < 11; ++k)
    {
        const f32 t = 0.0333f * static_cast<f32>(k);
        // The points go back in time from the ball, one every 33.3 ms, so x and y step against the
        // velocity: after ten steps t is 0.333, x about -0.5 and y about -12.3.
        positions.push_back(vector3df(-1.0f + 1.5f * t, -4.0f - 25.0f * t, 1.3f - 0.6f * t));
    }
    Tail.update(positions, positions.front());

    const vector3df eye(0.02f, -27.54f, 8.98f), target(0.02f, -3.5f, 0.0f);
    Camera->setPosition(eye);
    Camera->setTarget(target);
    const vector3df forward = (target - eye).normalize();
    // The view runs along y and slightly down, so the cross product with the z axis gives an up
    // vector of (-1, 0, 0). The court therefore lies on its side in the upright framebuffer, as
    // for a phone held sideways.
    Camera->setUpVector(vector3df(0, 0, 1).crossProduct(forward).normalize());
    // The angle of 0.42 belongs to the short side of 320 pixels, while the camera's angle covers
    // the 480 rows. Scaling the tangent by 1.5 gives tan(0.21) * 1.5, about 0.32, and an angle of
    // about 0.62.
    Camera->setFOV(2 * std::atan(std::tan(0.42f / 2) * 480.0f / 320.0f));
    Camera->setFarValue(300.0f);
    frame(true);
    // Drawn again after a shown frame: the marker's pulse has begun.
    Manager->getRootSceneNode()->OnAnimate(16);
    frame(true);

    const auto project3 = [&](const vector3df& p)
    {
        core::matrix4 m = Camera->getProjectionMatrix();
        m *= Camera->getViewMatrix();
        f32 h[4];
        m.transformVect(h, p);
        return std::array<s32, 2>{static_cast<s32>(std::floor((h[0] / h[3] * 0.5f + 0.5f) * 320)),
                                  static_cast<s32>(std::floor((h[1] / h[3] * 0.5f + 0.5f) * 480))};
    };
    const std::array<s32, 2> head = project3(positions.front());
    RGB brightest{0, 0, 0};
    for (s32 dx = -3; dx <= 3; ++dx)
        for (s32 dy = -3; dy <= 3; ++dy)
        {
            const RGB c = pixel(head[0] + dx, head[1] + dy);
            // Red plus green minus blue measures yellow: pure yellow scores 510 and white just
            // 255, so a pale line of the court near the ball is not mistaken for the trail.
            if (c[0] + c[1] - c[2] > brightest[0] + brightest[1] - brightest[2])
                brightest = c;
        }
    EXPECT_GT(brightest[0], 150) << "the trail's yellow at the ball";
    EXPECT_GT(brightest[1], 150);
    EXPECT_LT(brightest[2], brightest[0] - 60);
    const std::array<s32, 2> spot = project3(vector3df(2.0f, -8.0f, 0.0f));
    // Two units further along the court from the marker's centre, to compare the marker with bare
    // ground.
    const std::array<s32, 2> grass = project3(vector3df(2.0f, -6.0f, 0.0f));
    const RGB onMarker = pixel(spot[0], spot[1]), onGrass = pixel(grass[0], grass[1]);
    EXPECT_NE(onMarker, onGrass) << "the marker shows on the grass";

    // Putting the flashes out changes the stands' pixels, and only those.
    const auto wholeFrame = []
    {
        std::vector<GLubyte> rgba(320 * 480 * 4);
        glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    // Read before the flashes go out. The next frame draws the same scene with the same trail, so
    // the flashes are the difference under test.
    const std::vector<GLubyte> withFlashes = wholeFrame();
    flashlight::showFlashLights(false);
    frame(true);
    const std::vector<GLubyte> without = wholeFrame();
    int changed = 0;
    // Steps of four bytes visit each pixel once, and a change in red or green counts it. With ten
    // flashes lit, more than 40 pixels would have to differ.
    for (std::size_t i = 0; i < without.size(); i += 4)
        changed += withFlashes[i] != without[i] || withFlashes[i + 1] != without[i + 1] ? 1 : 0;
    EXPECT_GT(changed, 4 * lit) << "every lit flash covers a few pixels";
    // The shared list is emptied while the device still exists, so no later test finds billboards
    // from this scene in it.
    flashlight::clearFlashLights();
    Environment::setBall(nullptr);
}

} // namespace
