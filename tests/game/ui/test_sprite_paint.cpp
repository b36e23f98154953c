// Painting sprites into the 2D batch: module quads, mirroring about the frame
// origin, the axis exchange, texture coordinates with v upwards, composed
// matrices; and the playback of animations against the frame time.
#include "SpriteFixture.h"

#include "base/ShellGlobals.h"
#include "shell/Game.h"

#include <cmath>

namespace
{

using writers::SpriteDescription;
using writers::SpriteFrame;

constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);

struct Box
{
    float x0, y0, x1, y1; // game coordinates (y downwards)
};

// The game rectangle a quad covers (its vertices carry y negated).
Box boxOf(const irr::video::S3DVertex* quad)
{
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < 4; ++i)
    {
        box.x0 = std::min(box.x0, quad[i].Position.X);
        box.x1 = std::max(box.x1, quad[i].Position.X);
        box.y0 = std::min(box.y0, -quad[i].Position.Y);
        box.y1 = std::max(box.y1, -quad[i].Position.Y);
    }
    return box;
}

class Paint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousRotation = SCREEN_ROT;
        previousDt = g_frame_dt;
        SCREEN_ROT = 0.0f;
        ASpriteManager::getInstance().SetWorldMatrix();
        device = std::make_unique<SpriteTestDevice>();
    }
    void TearDown() override
    {
        device.reset();
        SCREEN_ROT = previousRotation;
        g_frame_dt = previousDt;
        ASpriteManager::getInstance().SetWorldMatrix();
    }

    // A sprite over a 64 x 64 texture from the description.
    std::unique_ptr<ASprite> load(const SpriteDescription& description)
    {
        device->writeSprite("paint.bsprite", description, plainTexture(64, 64, 0xFFFFFFFF));
        auto sprite = std::make_unique<ASprite>(device.get(), device->fileSystem, "paint.bsprite");
        sprite->Initialize();
        EXPECT_TRUE(sprite->isValid());
        return sprite;
    }
    std::vector<irr::video::S3DVertex> drawn()
    {
        ASprite::GlobalDrawMission.FlushDraw();
        return device->recorder()->quads();
    }

    std::unique_ptr<SpriteTestDevice> device;
    float previousRotation = 0.0f;
    float previousDt = 0.0f;
};

SpriteDescription twoModuleFrame()
{
    SpriteDescription sprite;
    sprite.modules = {{0, 0, 10, 20, 0}, {16, 8, 4, 6, 0}, {0, 0, 0, 5, 0}, {0, 0, 300, 4, 0}};
    SpriteFrame frame;
    frame.pieces = {{0, 2, 3, 0}, {1, 12, 0, 0}};
    SpriteFrame wide;
    wide.pieces = {{3, 10, 0, 0}};
    SpriteFrame empty;
    empty.pieces = {{2, 0, 0, 0}};
    sprite.frames = {frame, wide, empty};
    return sprite;
}

TEST_F(Paint, FrameModulesMirrorAboutTheFrameOriginAndExchangeAxes)
{
    auto sprite = load(twoModuleFrame());
    struct Case
    {
        int frame;
        int flags;
        Box first;
    };
    const Case cases[] = {
        {0, 0, {2, 3, 12, 23}},
        {0, 1, {-12, 3, -2, 23}},
        {0, 2, {2, -23, 12, -3}},
        {0, 3, {-12, -23, -2, -3}},
        // Axes exchanged: dx moves along y, dy along x; the image is not turned.
        {0, 4, {3, 2, 13, 22}},
        {0, 5, {3, -12, 13, 8}},
        {1, 1, {-310, 0, -10, 4}},
    };
    for (const Case& c : cases)
    {
        device->recorder()->draws.clear();
        sprite->PaintFrame(c.frame, 0, 0, 0, 1, 1, kWhite, c.flags);
        const std::vector<irr::video::S3DVertex> quads = drawn();
        ASSERT_GE(quads.size(), 4u);
        const Box box = boxOf(quads.data());
        EXPECT_FLOAT_EQ(box.x0, c.first.x0) << c.frame << " flags " << c.flags;
        EXPECT_FLOAT_EQ(box.y0, c.first.y0) << c.frame << " flags " << c.flags;
        EXPECT_FLOAT_EQ(box.x1, c.first.x1) << c.frame << " flags " << c.flags;
        EXPECT_FLOAT_EQ(box.y1, c.first.y1) << c.frame << " flags " << c.flags;
    }
}

TEST_F(Paint, TextureCoordinatesRunUpwardsAndSwapWhenMirrored)
{
    auto sprite = load(twoModuleFrame());
    struct Case
    {
        int flags;
        float u0, v0, u1, v1; // of vertex 0 and vertex 2
    };
    // Module 1: x 16, y 8, 4 x 6 pixels of the 64 x 64 texture.
    const float left = 16.0f / 64, right = 20.0f / 64, top = 1 - 8.0f / 64, bottom = 1 - 14.0f / 64;
    for (const Case& c : {Case{0, left, top, right, bottom}, Case{1, right, top, left, bottom},
                          Case{2, left, bottom, right, top}, Case{3, right, bottom, left, top}})
    {
        device->recorder()->draws.clear();
        sprite->PaintModule(1, 5, 7, 0, 1, 1, kWhite, c.flags);
        const std::vector<irr::video::S3DVertex> quad = drawn();
        ASSERT_EQ(quad.size(), 4u);
        EXPECT_FLOAT_EQ(quad[0].TexCoord.X, c.u0) << c.flags;
        EXPECT_FLOAT_EQ(quad[0].TexCoord.Y, c.v0) << c.flags;
        EXPECT_FLOAT_EQ(quad[2].TexCoord.X, c.u1) << c.flags;
        EXPECT_FLOAT_EQ(quad[2].TexCoord.Y, c.v1) << c.flags;
        EXPECT_FLOAT_EQ(quad[0].Position.X, 5);
        EXPECT_FLOAT_EQ(quad[0].Position.Y, -7);
        EXPECT_FLOAT_EQ(quad[2].Position.X, 9);
        EXPECT_FLOAT_EQ(quad[2].Position.Y, -13);
        EXPECT_EQ(quad[1].Color.color, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(quad[3].Normal.Z, 1);
    }
}

TEST_F(Paint, NothingIsDrawnWithoutWidthAlphaOrAnEntryInTheTables)
{
    SpriteDescription description = twoModuleFrame();
    SpriteFrame dangling;
    dangling.pieces = {{40, 0, 0, 0}, {9, 0, 0, 0x10}, {0, 0, 0, 0}};
    description.frames.push_back(dangling);
    auto sprite = load(description);
    sprite->PaintFrame(2, 0, 0, 0, 1, 1, kWhite, 0);     // module of width 0
    sprite->PaintFrame(0, 0, 0, 0, 1, 1, 0x00FFFFFF, 0); // colour without alpha
    sprite->PaintFrame(17, 0, 0, 0, 1, 1, kWhite, 0);    // no such frame
    sprite->PaintModule(4, 0, 0, 0, 1, 1, kWhite, 0);    // no such module
    sprite->PaintAFrame(0, 0, 0, 0, 0, 1, 1, kWhite, 0); // no animations
    EXPECT_TRUE(drawn().empty());
    // Entries naming nothing are skipped; the rest of the frame is drawn.
    sprite->PaintFrame(3, 0, 0, 0, 1, 1, kWhite, 0);
    EXPECT_EQ(drawn().size(), 4u);
}

TEST_F(Paint, AFrameThatContainsItselfStopsAtABoundedDepth)
{
    SpriteDescription description;
    description.modules = {{0, 0, 2, 2, 0}};
    SpriteFrame loop;
    loop.pieces = {{0, 0, 0, 0}, {0, 1, 1, 0x10}};
    description.frames = {loop};
    auto sprite = load(description);
    sprite->PaintFrame(0, 0, 0, 0, 1, 1, kWhite, 0);
    const std::vector<irr::video::S3DVertex> quads = drawn();
    EXPECT_GT(quads.size(), 4u);
    EXPECT_LE(quads.size(), 4u * 16);
}

TEST_F(Paint, AFrameThatNamesItselfManyTimesPaintsABoundedNumberOfModules)
{
    // Eight entries naming the frame itself: eight levels deep that would be
    // 8^8 (16.7 million) modules.
    SpriteDescription description;
    description.modules = {{0, 0, 2, 2, 0}};
    SpriteFrame fan;
    fan.pieces = {{0, 0, 0, 0}};
    for (int i = 0; i < 8; ++i)
        fan.pieces.push_back({0, 1, 1, 0x10});
    description.frames = {fan};
    auto sprite = load(description);
    sprite->PaintFrame(0, 0, 0, 0, 1, 1, kWhite, 0);
    const std::size_t quads = drawn().size() / 4;
    EXPECT_GT(quads, 8u);
    EXPECT_LE(quads, 4096u + 1);
}

TEST_F(Paint, NestedFramesFollowTheOuterFramesPlacementAndMirroring)
{
    SpriteDescription description;
    description.modules = {{0, 0, 4, 2, 0}};
    SpriteFrame inner;
    inner.pieces = {{0, 1, 0, 0}};
    SpriteFrame outer;
    outer.pieces = {{0, 10, 5, 0x10}};
    description.frames = {inner, outer};
    auto sprite = load(description);
    sprite->PaintFrame(1, 0, 0, 0, 1, 1, kWhite, 1);
    const std::vector<irr::video::S3DVertex> quads = drawn();
    ASSERT_EQ(quads.size(), 4u);
    // Mirrored: the inner frame's origin goes to -10, its module to -10 - (1 + 4).
    const Box box = boxOf(quads.data());
    EXPECT_FLOAT_EQ(box.x0, -15);
    EXPECT_FLOAT_EQ(box.x1, -11);
    EXPECT_FLOAT_EQ(box.y0, 5);
}

TEST_F(Paint, PlacementComposesOnlyFactorsThatAreNotIdentity)
{
    auto sprite = load(twoModuleFrame());
    // Nothing to add: the base matrix itself, still flagged as it was.
    sprite->acceptLocalMatrix(0, 0, 0, 1, 1);
    EXPECT_EQ(ASprite::Global_WorldMatrix, ASprite::worldMatix);

    irr::core::matrix4 almost;
    almost.pointer()[1] = 5e-7f;
    almost.setDefinitelyIdentityMatrix(false);
    sprite->setLocalMatrix(almost);
    sprite->acceptLocalMatrix(0, 0, 0, 1, 1);
    EXPECT_EQ(ASprite::Global_WorldMatrix, ASprite::worldMatix);
    EXPECT_TRUE(sprite->getLocalMatrix().getDefinitelyIdentityMatrix());

    // Scale, then rotation, then translation, then the base matrix.
    sprite->setLocalMatrix(irr::core::matrix4());
    sprite->acceptLocalMatrix(100, 50, 90, 2, 3);
    irr::core::vector3df point(1, 0, 0);
    ASprite::Global_WorldMatrix.transformVect(point);
    irr::core::vector3df expected(100, -50, 0);
    expected.Y += 2; // (2, 0) turned by 90 degrees
    ASprite::worldMatix.transformVect(expected);
    EXPECT_NEAR(point.X, expected.X, 1e-3f);
    EXPECT_NEAR(point.Y, expected.Y, 1e-3f);

    // The local matrix comes between the base matrix and the placement.
    irr::core::matrix4 local;
    local.setTranslation(irr::core::vector3df(7, 0, 0));
    sprite->PaintFrame_UseLocalMatix(local, 0, 0, 0, 0, 1, 1, kWhite, 0);
    ASprite::GlobalDrawMission.FlushDraw();
    irr::core::matrix4 withLocal = ASprite::worldMatix;
    withLocal *= local;
    EXPECT_EQ(device->recorder()->draws.back().world, withLocal);
    // PaintFrame leaves the local matrix out.
    sprite->PaintFrame(0, 0, 0, 0, 1, 1, kWhite, 0);
    EXPECT_EQ(ASprite::Global_WorldMatrix, ASprite::worldMatix);
}

SpriteDescription animated()
{
    SpriteDescription sprite;
    sprite.modules = {{0, 0, 4, 4, 0}};
    SpriteFrame frame;
    frame.pieces = {{0, 0, 0, 0}};
    sprite.frames = {frame, frame, frame};
    writers::SpriteAnimation animation;
    animation.steps = {{0, 0, 0, 0, 0}, {1, 2, 5, 0, 0}, {2, 5, 0, 0, 0}};
    sprite.animations = {animation, writers::SpriteAnimation{}};
    return sprite;
}

TEST_F(Paint, PlaybackCountsThirtyTicksASecondOfFrameTime)
{
    auto sprite = load(animated());
    struct Case
    {
        float frameMs;
        bool loop;
        std::vector<int> steps; // shown by each paint, in order
    };
    // A step other than the last shows for its ticks + 1; with loop the last
    // shows for one tick, without it stays. Frame times are a hair above
    // whole ticks so that float sums do not fall short.
    const Case cases[] = {
        {33.34f, true, {1, 1, 1, 2, 0, 1, 1, 1, 2, 0}},
        {33.34f, false, {1, 1, 1, 2, 2, 2, 2, 2}},
        {16.67f, true, {0, 1, 1, 1, 1, 1, 1, 2, 2, 0, 0, 1}},
        {16.67f, false, {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2}},
    };
    for (const Case& c : cases)
    {
        sprite = load(animated());
        g_frame_dt = c.frameMs;
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            sprite->PaintLoopAFrame(0, 0, 0, 0, 0, 1, 1, kWhite, c.loop, 0);
            shown.push_back(sprite->getAFrameStep(0));
        }
        EXPECT_EQ(shown, c.steps) << c.frameMs << (c.loop ? " loop" : " once");
        EXPECT_EQ(sprite->isAFrameEnd(0), shown.back() == 2);
    }
}

TEST_F(Paint, AnimationStandsStillUnlessPaintedAndStepsCanBeSetAndRewound)
{
    auto sprite = load(animated());
    g_frame_dt = 1000.0f; // thirty ticks per paint
    EXPECT_EQ(sprite->getAFrameStep(0), 0);
    EXPECT_EQ(sprite->getAFrameCount(0), 3);
    sprite->setAFrameStep(0, 7);
    EXPECT_EQ(sprite->getAFrameStep(0), 2);
    sprite->setAFrameStep(0, -3);
    EXPECT_EQ(sprite->getAFrameStep(0), 0);
    sprite->setAFrameStep(0, 1);
    EXPECT_EQ(sprite->getAFrameStep(0), 1);
    sprite->resetAFrame(0);
    EXPECT_EQ(sprite->getAFrameStep(0), 0);

    // An animation without steps neither draws nor moves.
    sprite->PaintLoopAFrame(1, 0, 0, 0, 0, 1, 1, kWhite, true, 0);
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(sprite->getAFrameStep(1), 0);

    // A frame time that is not a number, or absurdly long, plays nothing.
    for (float bad : {std::nanf(""), 1e30f, -1e30f})
    {
        g_frame_dt = bad;
        sprite->PaintLoopAFrame(0, 0, 0, 0, 0, 1, 1, kWhite, true, 0);
        EXPECT_EQ(sprite->getAFrameStep(0), 0);
    }
}

TEST_F(Paint, AnimationStepsArePlacedByTheirOffsetsMirroredWithTheFlags)
{
    auto sprite = load(animated());
    sprite->PaintAFrame(0, 1, 100, 0, 0, 1, 1, kWhite, 0);
    sprite->PaintAFrame(0, 1, 100, 0, 0, 1, 1, kWhite, 1);
    ASprite::GlobalDrawMission.FlushDraw();
    const auto& draws = device->recorder()->draws;
    ASSERT_EQ(draws.size(), 2u);
    irr::core::vector3df origin(0, 0, 0);
    irr::core::vector3df mirrored(0, 0, 0);
    draws[0].world.transformVect(origin);
    draws[1].world.transformVect(mirrored);
    EXPECT_NEAR(origin.X - mirrored.X, 10.0f, 1e-3f); // 105 against 95
}

} // namespace
