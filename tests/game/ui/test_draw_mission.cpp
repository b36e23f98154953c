// The quad batch of the 2D pass over a driver that records what reaches it:
// when it flushes, what a flush sets, and the clip's scissor box.
#include "FakeTexture.h"

#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "shell/DebugInfo.h"
#include "shell/EAGLView.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/DrawMission.h"

#include "../../../engine/src/video/CNullDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Rect = irr::core::rect<irr::s32>;

// Tests of the 2D pass's quad batch run against a driver that draws nothing and writes the calls
// it overrides as short strings into one ordered log. The fixture installs this driver in the
// sprite statics, pushes quads or runs a pass, and compares the log, filtered by prefix, with the
// exact sequence expected. Where a "draw" entry falls among the others shows what made the batch
// flush and what was set for it. The batch, clip, rotation and game state are process-wide, so
// they are put into a known state before a test and restored after it. The last two tests need no
// driver and check the clip and the matrices as plain values.
class BatchDriver : public irr::video::CNullDriver
{
public:
    // The driver has the portrait size of the screen, while the clips pushed by the tests are in
    // the 480 x 320 landscape.
    BatchDriver() : CNullDriver(nullptr, irr::core::dimension2d<irr::s32>(320, 480)) {}

    void setMaterial(const irr::video::SMaterial& material) override
    {
        // A material may come without a texture, logged as "-"; that is how the material set by
        // Begin2D is told from one set for a batch of quads.
        const irr::video::ITexture* texture = material.getTexture(0);
        calls.push_back(std::string("material ") + (texture ? texture->getName().c_str() : "-"));
        materials.push_back(material);
    }
    bool setCurrentMaterialTexture(irr::u32 unit, const irr::video::ITexture* texture) override
    {
        calls.push_back("bind " + std::to_string(unit) + " " + texture->getName().c_str());
        return true;
    }
    void setTransform(irr::video::E_TRANSFORMATION_STATE state,
                      const irr::core::matrix4& matrix) override
    {
        // Projection and view changes pass through unlogged, so the expected sequences hold world
        // changes alone.
        if (state == irr::video::ETS_WORLD)
            calls.push_back("world");
        CNullDriver::setTransform(state, matrix);
    }
    void drawIndexedTriangleList(const irr::video::S3DVertex*, irr::u32 vertexCount,
                                 const irr::u16* indices, irr::u32 triangleCount) override
    {
        // Logged in quads, at four vertices each: 400 vertices read "draw 100". The check after it
        // holds the batch to two triangles for each quad.
        calls.push_back("draw " + std::to_string(vertexCount / 4));
        EXPECT_EQ(triangleCount * 2, vertexCount);
        // Copied, since the pointer is only good for the duration of the call. A later draw
        // replaces the copy, so a test sees the indices of the last flush.
        lastIndices.assign(indices, indices + triangleCount * 3);
    }
    using CNullDriver::drawIndexedTriangleList;
    void setScissorTest(bool enabled) override
    {
        calls.push_back(enabled ? "scissor on" : "scissor off");
    }
    void setScissorBox(irr::s32 x, irr::s32 y, irr::s32 w, irr::s32 h) override
    {
        calls.push_back("box " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(w) + " " + std::to_string(h));
    }
    void draw2DRectangle(irr::video::SColor color, const Rect&, const Rect*) override
    {
        calls.push_back("rectangle " + std::to_string(color.color));
    }
    void setDepthMask(bool on) override
    {
        calls.push_back(on ? "depth mask on" : "depth mask off");
    }
    void setDepthTest(bool on) override
    {
        calls.push_back(on ? "depth test on" : "depth test off");
    }
    void setAlphaTest(bool on) override
    {
        calls.push_back(on ? "alpha test on" : "alpha test off");
    }
    void setAlphaFunc(irr::f32 reference) override
    {
        // The reference is cut to a whole number to keep the text exact, so a fraction such as 0.5
        // would also read as 0.
        calls.push_back("alpha > " + std::to_string(static_cast<int>(reference)));
    }

    std::vector<std::string> calls;
    std::vector<irr::video::SMaterial> materials;
    std::vector<irr::u16> lastIndices;
};

// All bits set gives alpha 255, so the quad is kept; a colour with zero alpha would be dropped by
// the batch.
constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);
// Two triangles, 0-2-1 and 2-0-3, share the diagonal from corner 0 to corner 2. The values are
// relative to one quad, and the batch adds four for each quad before it.
const irr::u16 kQuadIndices[6] = {0, 2, 1, 2, 0, 3};

class Batch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = new BatchDriver();
        previousRotation = SCREEN_ROT;
        previousDevice = global_device;
        previousState = Environment::GameState;
        // The pass draws with the global device's driver when there is one.
        global_device = nullptr;
        SCREEN_ROT = 0.0f;
        // One of the states in which Begin2D also draws a reset rectangle; tests that do not care
        // about it leave "rectangle" out of their prefixes.
        Environment::GameState = -1;
        DebugInfo::getInstance().m_enabled = false;
        ASprite::initStatic(driver);
        // These statics outlive a test, so a pass left unbalanced or a quad left pending by an
        // earlier one would otherwise change the log of this one.
        ASprite::Push2DModeCount = 0;
        ASprite::HaveSetMaterial = true;
        ASprite::GlobalDrawMission.Reset();
    }
    void TearDown() override
    {
        // Pending quads go first and the statics are handed a null driver before the drop below,
        // which releases the reference taken by new in SetUp.
        ASprite::GlobalDrawMission.Reset();
        ASprite::initStatic(nullptr);
        SCREEN_ROT = previousRotation;
        global_device = previousDevice;
        Environment::GameState = previousState;
        DebugInfo::getInstance().m_enabled = false;
        driver->drop();
    }

    // The defaults describe a plain opaque, unclipped quad with an identity world, so a test names
    // just the property whose change it studies. The vertex contents do not matter, as the
    // recording driver ignores them.
    void push(FakeTexture& texture, int colour = kWhite, bool clip = false,
              Rect clipRect = Rect(0, 0, 480, 320),
              const irr::core::matrix4& world = irr::core::matrix4())
    {
        ASprite::GlobalDrawMission.PushDraw(&texture, colour, world, clip, clipRect, true, vertices,
                                            kQuadIndices);
    }
    // Calls from the first draw on, leaving out the pass's own set-up.
    std::vector<std::string> callsOf(std::initializer_list<const char*> prefixes) const
    {
        // The order of the log is kept. A call is added once for each prefix it starts with, so
        // the prefixes given together must not overlap.
        std::vector<std::string> kept;
        for (const std::string& call : driver->calls)
            for (const char* prefix : prefixes)
                if (call.rfind(prefix, 0) == 0)
                    kept.push_back(call);
        return kept;
    }

    BatchDriver* driver = nullptr;
    float previousRotation = 0.0f;
    irr::IrrlichtDevice* previousDevice = nullptr;
    int previousState = 0;
    irr::video::S3DVertex vertices[4];
    FakeTexture a{"a.bmp", {64, 64}};
    FakeTexture b{"b.bmp", {64, 64}};
};

TEST_F(Batch, HundredAndOneQuadsOfOneKindDrawAsHundredAndOne)
{
    // A batch holds 100 quads, so 101 alike are split in two, and the last one must not be lost
    // when the batch fills up.
    for (int i = 0; i < 101; ++i)
        push(a);
    ASprite::GlobalDrawMission.FlushDraw();
    EXPECT_EQ(callsOf({"draw"}), (std::vector<std::string>{"draw 100", "draw 1"}));
    // Every quad's indices are offset to its own four vertices.
    ASSERT_EQ(driver->lastIndices.size(), 6u);
    driver->calls.clear();
    for (int i = 0; i < 3; ++i)
        push(a);
    ASprite::GlobalDrawMission.FlushDraw();
    // The third quad starts at vertex 8, so its 0, 2, 1, 2, 0, 3 becomes 8, 10, 9, 10, 8, 11.
    EXPECT_EQ(driver->lastIndices,
              (std::vector<irr::u16>{0, 2, 1, 2, 0, 3, 4, 6, 5, 6, 4, 7, 8, 10, 9, 10, 8, 11}));
}

TEST_F(Batch, FirstFlushOfAPassSetsTheMaterialLaterOnesBindOnlyTheTexture)
{
    ASprite::Begin2D();
    push(a);
    push(b);
    push(a);
    // The pass's last flush, in End2D, sets the whole material again.
    ASprite::End2D();
    // Pushing b draws the first quad with a full material and the world; pushing a again draws b
    // with a bare bind. The world appears once because all three quads share the identity matrix.
    EXPECT_EQ(callsOf({"material", "bind", "draw", "world"}),
              (std::vector<std::string>{"material -", "material a.bmp", "world", "draw 1",
                                        "bind 0 b.bmp", "draw 1", "material a.bmp", "draw 1"}));
    const irr::video::SMaterial& quads = driver->materials.back();
    EXPECT_EQ(quads.Type, irr::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    EXPECT_FALSE(quads.ZWriteEnable);
    EXPECT_FALSE(quads.Lighting);
    EXPECT_EQ(quads.ZBuffer, irr::video::ECFN_NEVER);
}

TEST_F(Batch, WhileTheOverlayIsOnEveryTextureChangeSetsTheWholeMaterial)
{
    DebugInfo::getInstance().m_enabled = true;
    ASprite::Begin2D();
    push(a);
    push(b);
    ASprite::End2D();
    // Same pushes as a normal pass would take, but b gets "material b.bmp" where it would
    // otherwise get "bind 0 b.bmp".
    EXPECT_EQ(callsOf({"material", "bind", "draw"}),
              (std::vector<std::string>{"material -", "material a.bmp", "draw 1", "material b.bmp",
                                        "draw 1"}));
}

TEST_F(Batch, AQuadWithoutAlphaIsDroppedAndDoesNotFlush)
{
    push(a);
    // Zero alpha is tested before the texture is compared. Were it the other way round, b would
    // force out the first quad and the result would be two draws of one instead of one draw of
    // two.
    push(b, 0x00FFFFFF);
    EXPECT_TRUE(callsOf({"draw"}).empty());
    EXPECT_EQ(ASprite::GlobalDrawMission.quadCount(), 1);
    push(a);
    ASprite::GlobalDrawMission.FlushDraw();
    EXPECT_EQ(callsOf({"draw"}), (std::vector<std::string>{"draw 2"}));
}

TEST_F(Batch, AnUnchangedWorldMatrixIsNotSetAgain)
{
    irr::core::matrix4 moved;
    moved.setTranslation(irr::core::vector3df(5.0f, 0.0f, 0.0f));
    // A separate object with equal values, to show that matrices are compared by content and not
    // by address.
    irr::core::matrix4 sameValues = moved;
    push(a, kWhite, false, Rect(0, 0, 480, 320), moved);
    push(a, kWhite, false, Rect(0, 0, 480, 320), sameValues);
    push(a, kWhite, false, Rect(0, 0, 480, 320), irr::core::matrix4());
    ASprite::GlobalDrawMission.FlushDraw();
    EXPECT_EQ(callsOf({"draw", "world"}),
              (std::vector<std::string>{"world", "draw 2", "world", "draw 1"}));
}

TEST_F(Batch, PassSetsDepthAndAlphaStateThroughTheDriver)
{
    Environment::GameState = 1;
    ASprite::Begin2D();
    ASprite::Push2DMode();
    ASprite::Pop2DMode();
    ASprite::End2D();
    const std::vector<std::string> off = {"depth mask off", "depth test off", "alpha test off",
                                          "alpha > 0"};
    const std::vector<std::string> on = {"depth mask on", "depth test on", "alpha test on",
                                         "alpha > 0"};
    // Four blocks of four calls, two off and then two on. The nested push and pop repeat the whole
    // block instead of skipping states that already hold.
    std::vector<std::string> expected;
    for (const auto* block : {&off, &off, &on, &on})
        expected.insert(expected.end(), block->begin(), block->end());
    EXPECT_EQ(callsOf({"depth", "alpha"}), expected);
    EXPECT_EQ(ASprite::Push2DModeCount, 0);
}

TEST_F(Batch, MenuStatesResetTheDriversTwoDStateAtTheStartOfThePass)
{
    struct Case
    {
        int state;
        bool resets;
    };
    for (const Case& c :
         {Case{-1, true}, Case{0, true}, Case{3, true}, Case{1, false}, Case{2, false}})
    {
        driver->calls.clear();
        // A marker entry put in before each pass: if the list is empty afterwards, the pass has
        // taken the reset path.
        ASprite::NeedRefreshTextureList = {7};
        Environment::GameState = c.state;
        ASprite::Begin2D();
        ASprite::End2D();
        EXPECT_EQ(callsOf({"rectangle"}).size(), c.resets ? 1u : 0u) << "state " << c.state;
        EXPECT_EQ(ASprite::NeedRefreshTextureList.empty(), c.resets) << "state " << c.state;
    }
    Environment::GameState = -1;
}

TEST_F(Batch, ClipRectangleGivesTheScissorBoxOfTheRotation)
{
    struct Case
    {
        float rotation;
        Rect clip;
        const char* box;
    };
    // The box is measured from the lower left of the portrait screen. At 90 degrees x is 320 -
    // bottom and y is 480 - right, with width and height swapped: 320 - 150 = 170 and 480 - 200 =
    // 280. At 270 degrees x is top and y is left. The last case is first clamped to (0, 0, 100,
    // 40), giving 320 - 40 = 280, 480 - 100 = 380 and a 40 x 100 box.
    const Case cases[] = {
        {90.0f, Rect(100, 50, 200, 150), "box 170 280 100 100"},
        {270.0f, Rect(100, 50, 200, 150), "box 50 100 100 100"},
        {0.0f, Rect(100, 50, 200, 150), "box 100 170 100 100"},
        {90.0f, Rect(-20, -30, 100, 40), "box 280 380 40 100"},
    };
    for (const Case& c : cases)
    {
        driver->calls.clear();
        SCREEN_ROT = c.rotation;
        push(a, kWhite, true, c.clip);
        ASprite::GlobalDrawMission.FlushDraw();
        EXPECT_EQ(callsOf({"scissor", "box", "draw"}),
                  (std::vector<std::string>{"scissor on", c.box, "draw 1", "scissor off"}))
            << "rotation " << c.rotation;
    }
}

TEST_F(Batch, AClipCoveringTheScreenIsNoClip)
{
    // Once clamped, this clip equals the full screen, so it counts as no clip and the unclipped
    // quad after it joins the same batch.
    push(a, kWhite, true, Rect(-10, -10, 500, 400));
    push(a);
    ASprite::GlobalDrawMission.FlushDraw();
    EXPECT_EQ(callsOf({"scissor", "draw"}), (std::vector<std::string>{"draw 2"}));
}

TEST_F(Batch, ChangingTheClipFlushes)
{
    push(a, kWhite, true, Rect(0, 0, 100, 100));
    push(a, kWhite, true, Rect(0, 0, 100, 100));
    push(a, kWhite, true, Rect(0, 0, 50, 100));
    push(a);
    ASprite::GlobalDrawMission.FlushDraw();
    // The two equal clips share a draw; the narrower clip and then the lack of one each start a
    // new batch.
    EXPECT_EQ(callsOf({"draw"}), (std::vector<std::string>{"draw 2", "draw 1", "draw 1"}));
}

TEST(SetClip, ClampsToTheScreenAndKeepsCornersInOrder)
{
    struct Case
    {
        Rect in;
        bool on;
        Rect out;
    };
    // A clip wholly off the right edge collapses to zero width at 480. With top 200 below bottom
    // 100, the top is pulled up to 100, leaving an empty clip rather than swapped corners. When
    // switched off, the input is ignored and the full screen is stored.
    const Case cases[] = {
        {Rect(600, 10, 700, 20), true, Rect(480, 10, 480, 20)},
        {Rect(-10, -10, 500, 400), true, Rect(0, 0, 480, 320)},
        {Rect(50, 200, 100, 100), true, Rect(50, 100, 100, 100)},
        {Rect(10, 10, 20, 20), false, Rect(0, 0, 480, 320)},
    };
    for (const Case& c : cases)
    {
        ASprite::SetClip(c.in, c.on);
        EXPECT_EQ(ASprite::Clip_Enable, c.on);
        EXPECT_EQ(ASprite::Global_Clip, c.out);
    }
    // The clip is static, so it is switched off again for whatever runs next.
    ASprite::SetClip(Rect(0, 0, 480, 320), false);
}

TEST(PassMatrices, HoldTheOrthographicBoxesAndTheBaseMatrixOfEachRotation)
{
    ASprite::initStatic(nullptr);
    const float* p = ASprite::projMx.pointer();
    const float* p90 = ASprite::proj90Mx.pointer();
    const float* v = ASprite::viewMx.pointer();
    for (int i = 0; i < 16; ++i)
    {
        // The scales are 2 / 480 and 2 / 320, mapping the landscape to -1..1; the rotated
        // projection swaps them. For depth, the view turns z = 0 into 1000, and 1000 * 0.0005 +
        // 0.5 gives 1.
        const float expectedP = i == 0    ? 1.0f / 240
                                : i == 5  ? 1.0f / 160
                                : i == 10 ? 0.0005f
                                : i == 14 ? 0.5f
                                : i == 15 ? 1.0f
                                          : 0.0f;
        const float expectedP90 = i == 0 ? 1.0f / 160 : i == 5 ? 1.0f / 240 : expectedP;
        const float expectedV = i == 10 ? -1.0f : i == 14 ? 1000.0f : (i % 5 == 0 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(p[i], expectedP) << i;
        EXPECT_FLOAT_EQ(p90[i], expectedP90) << i;
        EXPECT_FLOAT_EQ(v[i], expectedV) << i;
    }
    // The game's corners land where the rotated screen has them.
    struct Case
    {
        float rotation;
        irr::core::vector3df topLeft, bottomRight;
    };
    const float previous = SCREEN_ROT;
    // Game y runs downward as negative values. At 90 degrees (x, y) goes to (160 + y, 240 - x), so
    // (480, -320) lands on (-160, -240); at 270 degrees both signs turn round.
    for (const Case& c :
         {Case{0.0f, {-240, 160, 0}, {240, -160, 0}}, Case{90.0f, {160, 240, 0}, {-160, -240, 0}},
          Case{270.0f, {-160, -240, 0}, {160, 240, 0}}})
    {
        SCREEN_ROT = c.rotation;
        ASpriteManager::getInstance().SetWorldMatrix();
        irr::core::vector3df topLeft(0, 0, 0);
        irr::core::vector3df bottomRight(480, -320, 0);
        ASprite::worldMatix.transformVect(topLeft);
        ASprite::worldMatix.transformVect(bottomRight);
        EXPECT_NEAR(topLeft.X, c.topLeft.X, 1e-3f) << c.rotation;
        EXPECT_NEAR(topLeft.Y, c.topLeft.Y, 1e-3f) << c.rotation;
        EXPECT_NEAR(bottomRight.X, c.bottomRight.X, 1e-3f) << c.rotation;
        EXPECT_NEAR(bottomRight.Y, c.bottomRight.Y, 1e-3f) << c.rotation;
    }
    // Setting the rotation does not rebuild the world matrix, so both are restored, in this order.
    SCREEN_ROT = previous;
    ASpriteManager::getInstance().SetWorldMatrix();
}

} // namespace
