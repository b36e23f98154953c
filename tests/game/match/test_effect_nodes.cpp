// The racket trail and the player shadow: their geometry after animation
// passes, and their pixels drawn by the real driver on the headless screen.
#include "match/BladeNode.h"
#include "match/ShadowNode.h"
#include "match/TrivialTimelineCtrl.h"

#include "../../../engine/src/scene/CSceneManager.h"
#include "../../../engine/src/video/COGLESDriver.h"
#include "HeadlessPhone.h"
#include "ICameraSceneNode.h"
#include "IImage.h"
#include "ISceneManager.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <algorithm>
#include <memory>

using namespace irr;

namespace
{

// Both sizes come from the headless phone, so the driver's screen size, the camera's aspect ratio
// and the pixel reads below agree with the framebuffer actually drawn to.
constexpr s32 Width = testsupport::HeadlessPhone::Width;
constexpr s32 Height = testsupport::HeadlessPhone::Height;

// Each test gets its own GL context, driver, scene manager and log. Where no context or no
// complete framebuffer exists the test is skipped rather than failed, so the suite still runs on a
// machine without OpenGL ES.
class EffectNodes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context has to exist before the driver is created, since the driver issues GL calls.
        // A skip here leaves Driver and Manager null, and TearDown still runs.
        Phone = testsupport::HeadlessPhone::open();
        if (!Phone)
            GTEST_SKIP() << "no headless OpenGL ES";
        if (!Phone->complete())
            GTEST_SKIP() << "no screen framebuffer";
        Driver = video::createOpenGLDriver({Width, Height}, false, nullptr, nullptr);
        ASSERT_NE(Driver, nullptr);
        Manager = scene::createSceneManager(Driver, nullptr, nullptr, nullptr);
        // Looking straight down on the court at the origin, x to the right.
        scene::ICameraSceneNode* camera = Manager->addCameraSceneNode(
            nullptr, core::vector3df(0, 0, 6), core::vector3df(0, 0, 0));
        camera->setUpVector(core::vector3df(0, 1, 0));
        camera->setAspectRatio(static_cast<f32>(Width) / static_cast<f32>(Height));
    }
    void TearDown() override
    {
        // Teardown reverses SetUp: the scene goes first, then the driver, and the context last, so
        // that GL objects are deleted while their context still exists. The null checks cover a
        // SetUp that stopped early.
        if (Manager)
            Manager->drop();
        if (Driver)
            Driver->drop();
        Phone.reset();
    }
    void draw()
    {
        // The animation pass comes first because nodes refresh their geometry and positions in it.
        // The trail tests don't use this helper: each pass of the blade records another marker
        // pair and would change the strip under test.
        Manager->getRootSceneNode()->OnAnimate(0);
        Driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        Manager->drawAll();
        Driver->endScene();
    }
    static void rgba(s32 x, s32 y, GLubyte out[4])
    {
        // GL counts rows from the bottom, so y = Height - 5 is near the top edge. The read comes
        // from the framebuffer bound at the time.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
    }
    video::COpenGLESDriver* gles() const { return static_cast<video::COpenGLESDriver*>(Driver); }

    std::unique_ptr<testsupport::HeadlessPhone> Phone;
    video::IVideoDriver* Driver = nullptr;
    scene::ISceneManager* Manager = nullptr;
    LogCapture Log;
};

// A racket: "racket_center" with the head and throat markers beside it.
struct Racket
{
    // The blade is handed just the centre node; the markers are its siblings under one root and
    // carry their names before the blade is built. Dropping the blade after addChild leaves the
    // tree as its owner, so the raw pointer stays valid as long as the scene does.
    explicit Racket(scene::ISceneManager* manager)
    {
        root = manager->addEmptySceneNode();
        center = manager->addEmptySceneNode(root);
        center->setName("racket_center");
        top = manager->addEmptySceneNode(root);
        top->setName("racket_top");
        bottom = manager->addEmptySceneNode(root);
        bottom->setName("racket_bottom");
        blade = new BladeNode(center);
        center->addChild(blade);
        blade->drop();
    }
    // Moves the markers and updates their world positions.
    void place(f32 x)
    {
        // The tests animate the blade alone, not the whole tree, so nothing else would refresh the
        // markers' world positions. Without the two update calls the blade would see the previous
        // placement.
        top->setPosition({x, 0.8f, 0});
        bottom->setPosition({x, -0.8f, 0});
        top->updateAbsolutePosition();
        bottom->updateAbsolutePosition();
    }
    scene::ISceneNode *root, *center, *top, *bottom;
    BladeNode* blade;
};

TEST_F(EffectNodes, TrailKeepsFivePairsWithFallingAlpha)
{
    // Eight passes place the markers at x -1.0, -0.5 and so on up to 2.5. Five pairs are kept, so
    // those at 2.5, 2.0, 1.5, 1.0 and 0.5 remain, and vertex 8, the first of the oldest pair, is
    // at 0.5.
    Racket racket(Manager);
    racket.place(-1.0f);
    racket.blade->OnAnimate(0);
    ASSERT_EQ(racket.blade->getVertices().size(), 2u);
    EXPECT_EQ(racket.blade->getVertices()[0].Color.getAlpha(), 102u) << "one pair: a = 128";
    EXPECT_EQ(racket.blade->getVertices()[1].Color.getAlpha(), 64u);
    // Taken while there is a single pair. The same address after the strip has grown from 2 to 10
    // vertices shows that the array was not reallocated on the way.
    const void* storage = racket.blade->getVertices().const_pointer();
    for (int pass = 1; pass < 8; ++pass)
    {
        racket.place(-1.0f + 0.5f * static_cast<f32>(pass));
        racket.blade->OnAnimate(0);
    }
    const auto& vertices = racket.blade->getVertices();
    ASSERT_EQ(vertices.size(), 10u);
    EXPECT_EQ(vertices.const_pointer(), storage) << "refilled in place";
    // The values fit a = 128, 103, 78, 53, 28 from the newest pair to the oldest, with the bottom
    // vertex at 0.8a and the top at 0.5a, fractions dropped. For the second pair 0.8 * 103 = 82.4
    // gives 82, and 0.5 * 103 = 51.5 gives 51.
    const u32 alphas[10] = {102, 64, 82, 51, 62, 39, 42, 26, 22, 14};
    for (u32 i = 0; i < 10; ++i)
        EXPECT_EQ(vertices[i].Color.getAlpha(), alphas[i]) << i;
    // Newest first: the last placement at x 2.5, bottom then top.
    EXPECT_FLOAT_EQ(vertices[0].Position.X, 2.5f);
    EXPECT_FLOAT_EQ(vertices[0].Position.Y, -0.8f);
    EXPECT_FLOAT_EQ(vertices[1].Position.Y, 0.8f);
    EXPECT_FLOAT_EQ(vertices[8].Position.X, 0.5f);
    EXPECT_EQ(vertices[0].Color.getRed(), 255u);
    EXPECT_EQ(vertices[1].Color.getRed(), 176u);
    // One index per vertex fits a single strip; separate triangles for the four quads between five
    // pairs would need 24.
    EXPECT_EQ(racket.blade->getIndices().size(), 10u);
}

TEST_F(EffectNodes, TrailIsDrawnFadingOverBlack)
{
    Racket racket(Manager);
    // With both colours white, each channel read back over black is simply the strip's alpha at
    // that pixel, so brightness can stand for opacity.
    racket.blade->setColors({255, 255, 255}, {255, 255, 255});
    // Five pairs from x -2 (oldest) to x 2 (newest).
    for (int pass = 0; pass < 5; ++pass)
    {
        racket.place(-2.0f + static_cast<f32>(pass));
        racket.blade->OnAnimate(0);
    }
    Driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    Manager->drawAll();
    Driver->endScene();
    // Along the strip's middle row, brightness rises toward the newest pair.
    GLubyte old[4], middle[4], young[4], outside[4];
    // The middle row lies halfway between the bottom's 0.8a and the top's 0.5a, so a pair shows at
    // about 0.65a: some 50 for the middle pair (a = 78) and 18 for the oldest (a = 28). The
    // margins of 10 leave room for interpolation.
    rgba(Width / 2 - 80, Height / 2, old);
    rgba(Width / 2, Height / 2, middle);
    rgba(Width / 2 + 80, Height / 2, young);
    rgba(Width / 2, Height - 5, outside);
    EXPECT_GT(middle[0], old[0] + 10);
    EXPECT_GT(young[0], middle[0] + 10);
    // The newest pair is drawn at about (102 + 64) / 2 of 255.
    EXPECT_LT(young[0], 100);
    EXPECT_EQ(outside[0], 0) << "nothing beyond the strip";

    // The strip keeps its vertices while hidden; the blade is not animated again here. The fresh
    // clear in beginScene makes sure that a bright pixel could only come from this draw.
    racket.blade->setVisible(false);
    Driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    Manager->drawAll();
    Driver->endScene();
    rgba(Width / 2 + 80, Height / 2, young);
    EXPECT_EQ(young[0], 0) << "a hidden trail is not drawn";
}

TEST_F(EffectNodes, TrailAwayFromTheOriginIsNotCulled)
{
    Racket racket(Manager);
    // Looking along +x from x 20: the world origin lies behind the camera.
    scene::ICameraSceneNode* camera = Manager->getActiveCamera();
    camera->setPosition({20, 0, 6});
    camera->setTarget({30, 0, 6});
    camera->setUpVector({0, 0, 1});
    // Since the whole tree is not animated in this test, the camera needs its own pass to take up
    // the new position before the scene is drawn.
    camera->OnAnimate(0);
    for (int pass = 0; pass < 3; ++pass)
    {
        const f32 y = -1.0f + static_cast<f32>(pass);
        // The strip stands upright 5 units ahead of the camera, centred on its height of z 6, so
        // the middle of the screen falls on the second pair. A bounding box left at the origin
        // would have it culled as behind the camera, and the centre would stay black.
        racket.top->setPosition({25, y, 6.8f});
        racket.bottom->setPosition({25, y, 5.2f});
        racket.top->updateAbsolutePosition();
        racket.bottom->updateAbsolutePosition();
        racket.blade->OnAnimate(0);
    }
    Driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    Manager->drawAll();
    Driver->endScene();
    GLubyte centre[4];
    rgba(Width / 2, Height / 2, centre);
    EXPECT_GT(centre[0], 20);
}

// Six atlases of 256 pixels (8-pixel cells), every cell its own colour:
// red from the atlas, green and blue from the cell's column and row; alpha 200.
class ShadowAtlases : public EffectNodes
{
protected:
    void SetUp() override
    {
        EffectNodes::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before Driver is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Smaller mip levels would average neighbouring cells, and the colour read back would no
        // longer belong to one cell.
        Driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        for (u32 atlas = 0; atlas < 6; ++atlas)
        {
            // The sixth atlas is cut into 16 by 16 cells of 16 pixels, the others into 32 by 32
            // cells of 8.
            const u32 grid = atlas == 5 ? 16 : 32;
            const u32 cellSize = 256 / grid;
            video::IImage* image = Driver->createImage(video::ECF_A8R8G8B8, {256, 256});
            for (u32 y = 0; y < 256; ++y)
                for (u32 x = 0; x < 256; ++x)
                    image->setPixel(x, y, cellColour(atlas, x / cellSize, y / cellSize));
            Atlases[atlas] = Driver->addTexture(("atlas" + std::to_string(atlas)).c_str(), image);
            image->drop();
            ASSERT_NE(Atlases[atlas], nullptr);
        }
    }
    static video::SColor cellColour(u32 atlas, u32 column, u32 row)
    {
        // The largest values still fit a byte: red reaches 240 for atlas 5, green and blue 248 for
        // column or row 31. Red starts at 40, so even the first cell of atlas 0 can be told from
        // the black background.
        return video::SColor(200, 40 + 40 * atlas, 8 * column, 8 * row);
    }
    ShadowNode* addShadow(const u16* frames, s32 count, scene::ITimelineController* clock)
    {
        // The node follows nothing and has no texture of its own. The order of the addTexture
        // calls gives each atlas the number that table entries refer to. The caller keeps its own
        // reference to the clock and drops it at the end of the test.
        auto* shadow = new ShadowNode(nullptr, 1.5f, nullptr, frames, count, clock);
        for (video::ITexture* atlas : Atlases)
            shadow->addTexture(atlas);
        Manager->getRootSceneNode()->addChild(shadow);
        shadow->drop();
        return shadow;
    }

    video::ITexture* Atlases[6] = {};
};

TEST_F(ShadowAtlases, FrameEntryPicksItsCellAndTheIntensityScalesAlpha)
{
    // An entry holds the atlas from bit 10 upwards and the cell in the low ten bits: 0x0401 is
    // atlas 1, cell 1. Both neighbours are 0, so a frame picked one too early or too late would
    // show atlas 0.
    const u16 frames[3] = {0x0000, 0x0401, 0x0000};
    auto* clock = new TrivialTimelineCtrl();
    clock->jumpTo(40); // frame 1
    ShadowNode* shadow = addShadow(frames, 3, clock);
    shadow->setShadowIntensity(0.2f);
    draw();
    // u from 1/32 to 2/32, v from 1 to 31/32: atlas 1, column 1, row 0.
    EXPECT_FLOAT_EQ(shadow->getVertices()[0].TexCoord.X, 1.0f / 32);
    EXPECT_FLOAT_EQ(shadow->getVertices()[1].TexCoord.Y, 31.0f / 32);
    EXPECT_FLOAT_EQ(shadow->getVertices()[3].TexCoord.X, 2.0f / 32);

    // Over black with source-alpha blending: the texel's colour times its
    // alpha (200) times the intensity.
    const video::SColor texel = cellColour(1, 1, 0);
    // 200 / 255 * 0.2 is about 0.157, so the texel's red of 80 should arrive as about 12.5.
    const f32 alpha = 200.0f / 255.0f * 0.2f;
    GLubyte drawn[4];
    rgba(Width / 2, Height / 2, drawn);
    EXPECT_NEAR(drawn[0], texel.getRed() * alpha, 2.0);
    EXPECT_NEAR(drawn[1], texel.getGreen() * alpha, 2.0);
    EXPECT_NEAR(drawn[2], texel.getBlue() * alpha, 2.0);

    // The copy of the texture environment matches what GL reports.
    const video::COpenGLESDriver::SShadowState::STexEnv& env = gles()->getActiveTexEnv();
    struct Value
    {
        GLenum name;
        GLint cached;
    };
    for (const Value& v :
         {Value{GL_TEXTURE_ENV_MODE, env.Mode}, Value{GL_COMBINE_RGB, env.CombineRGB},
          Value{GL_COMBINE_ALPHA, env.CombineAlpha}, Value{GL_SRC0_ALPHA, env.Src0Alpha},
          Value{GL_SRC1_ALPHA, env.Src1Alpha}, Value{GL_OPERAND1_ALPHA, env.Operand1Alpha},
          Value{GL_SRC1_RGB, env.Src1RGB}})
    {
        GLint actual = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, v.name, &actual);
        EXPECT_EQ(actual, v.cached) << std::hex << v.name;
    }
    GLfloat scale = 0.0f;
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &scale);
    EXPECT_EQ(scale, env.AlphaScale);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scale);
    EXPECT_EQ(scale, env.RGBScale);

    // Full intensity draws the texel at its own alpha.
    shadow->setShadowIntensity(1.0f);
    draw();
    rgba(Width / 2, Height / 2, drawn);
    EXPECT_NEAR(drawn[0], texel.getRed() * 200.0f / 255.0f, 2.0);
    clock->drop();
}

TEST_F(ShadowAtlases, LastAtlasHasSixteenCellsAndTheTableEndHolds)
{
    // Atlas 5, cell 17: column 1, row 1 of a 16-cell grid.
    const u16 frames[2] = {0x0000, (5 << 10) | 17};
    auto* clock = new TrivialTimelineCtrl();
    // The time is far past a table of two entries. The last entry has to stay; going back to the
    // first would show atlas 0.
    clock->jumpTo(100000);
    ShadowNode* shadow = addShadow(frames, 2, clock);
    shadow->OnAnimate(0);
    EXPECT_FLOAT_EQ(shadow->getVertices()[0].TexCoord.X, 1.0f / 16);
    EXPECT_FLOAT_EQ(shadow->getVertices()[0].TexCoord.Y, 1.0f - 1.0f / 16);
    EXPECT_EQ(shadow->getMaterial(0).getTexture(0), Atlases[5]);
    clock->drop();
}

TEST_F(ShadowAtlases, MissingTableOrAtlasShowsTheFirstCellAndLogsOnce)
{
    auto* clock = new TrivialTimelineCtrl();
    // Atlas 9 does not exist among the six added. The cases below pair this entry with time 0 and
    // with a negative time, and also try having no table at all.
    const u16 beyond[1] = {9 << 10};
    struct Case
    {
        const u16* frames;
        s32 count;
        s32 time;
    };
    for (const Case& c : {Case{nullptr, 0, 500}, Case{beyond, 1, 0}, Case{beyond, 1, -700}})
    {
        clock->jumpTo(c.time);
        ShadowNode* shadow = addShadow(c.frames, c.count, clock);
        Log.clear();
        // Two passes over the same fault have to leave one log line, or a shadow with a bad table
        // would fill the log at every frame.
        shadow->OnAnimate(0);
        shadow->OnAnimate(0);
        EXPECT_EQ(shadow->getMaterial(0).getTexture(0), Atlases[0]);
        EXPECT_FLOAT_EQ(shadow->getVertices()[0].TexCoord.X, 0.0f);
        EXPECT_FLOAT_EQ(shadow->getVertices()[3].TexCoord.X, 1.0f / 32);
        EXPECT_EQ(std::count_if(Log.lines.begin(), Log.lines.end(),
                                [](const LogCapture::Line& line) {
                                    return line.text.find("showing the first cell") !=
                                           std::string::npos;
                                }),
                  1);
        // Taken out of the scene so that the next case starts with a single, new shadow that has
        // not logged yet.
        shadow->remove();
    }
    clock->drop();
}

TEST_F(ShadowAtlases, FollowsItsNodeAndHidesWithIt)
{
    scene::ISceneNode* body = Manager->addEmptySceneNode();
    body->setPosition({0.5f, -0.25f, 1.7f});
    // Without a table or clock the shadow uses the texture given to it. It copies the body's x and
    // y but stays at z 0.05, just above the ground, whatever the body's height. From there it
    // still covers the origin, where the pixel is read.
    auto* shadow = new ShadowNode(body, 1.5f, Atlases[2], nullptr, 0, nullptr);
    Manager->getRootSceneNode()->addChild(shadow);
    shadow->drop();
    draw();
    EXPECT_EQ(shadow->getPosition(), core::vector3df(0.5f, -0.25f, 0.05f));
    GLubyte drawn[4];
    rgba(Width / 2, Height / 2, drawn);
    EXPECT_GT(drawn[0], 0) << "drawn with its own texture";
    body->setVisible(false);
    draw();
    rgba(Width / 2, Height / 2, drawn);
    EXPECT_EQ(drawn[0], 0);
}

TEST(ShadowFrameTable, EntriesAreReadAndOversizeTablesRefused)
{
    LogCapture log;
    std::vector<u16> entries;
    // Entries are stored low byte first, so 01 04 reads as 0x0401. The odd fifth byte makes no
    // entry and is ignored.
    const u8 bytes[5] = {0x01, 0x04, 0xFF, 0xFF, 0x07};
    ASSERT_TRUE(readShadowFrameTable(bytes, sizeof bytes, entries));
    EXPECT_EQ(entries, (std::vector<u16>{0x0401, 0xFFFF}));
    // These 131072 bytes make 65536 entries, one more than allowed; two bytes fewer make exactly
    // 65535 and pass. The vector still holds the earlier entries at the refusal, so finding it
    // empty shows that a refusal clears it.
    std::vector<u8> large(2 * 65536);
    EXPECT_FALSE(readShadowFrameTable(large.data(), large.size(), entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(log.contains("65535", ELL_ERROR));
    EXPECT_TRUE(readShadowFrameTable(large.data(), large.size() - 2, entries));
    EXPECT_EQ(entries.size(), 65535u);
    // Neither size holds a whole entry, so each counts as a failure with its own log line, not as
    // a valid empty table.
    for (std::size_t size : {0u, 1u})
    {
        log.clear();
        EXPECT_FALSE(readShadowFrameTable(bytes, size, entries)) << size;
        EXPECT_TRUE(entries.empty());
        EXPECT_TRUE(log.contains("ShadowIFL.bin", ELL_ERROR)) << size;
    }
}

} // namespace
