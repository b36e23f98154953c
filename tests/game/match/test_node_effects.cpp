// The court marker's pulse and flip-book, the crowd flashes, and the shake
// and blink animators, driven by engine times as the scene graph drives them.
#include "match/BlinkAnimator.h"
#include "match/FlashLight.h"
#include "match/MovePoint.h"
#include "match/ShakeAnimator.h"

#include "CMeshBuffer.h"
#include "IMeshSceneNode.h"
#include "ISceneManager.h"
#include "SMesh.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace irr;
using core::vector3df;

namespace
{

// A node that draws nothing, for the animators and flashes.
class PlainNode : public scene::ISceneNode
{
public:
    PlainNode() : ISceneNode(-1, vector3df(0, 0, 0), core::quaternion(), vector3df(1, 1, 1)) {}
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return box; }

private:
    core::aabbox3df box;
};

TEST(MovePoint, PulseFadesOver600MsOneFrameBehindAndRestartsOpaque)
{
    MovePoint marker(nullptr, 1.5f, 1);
    marker.OnAnimate(100000); // a long hidden spell: the time base catches up
    marker.setVisible(true);
    std::vector<s32> alphas, vertexAlphas;
    u32 time = 100000;
    for (int frame = 0; frame < 40; ++frame)
    {
        time += 16;
        marker.OnAnimate(time);
        alphas.push_back(marker.getAlpha());
        vertexAlphas.push_back(static_cast<s32>(marker.getVertex(0).Color.getAlpha()));
    }
    // The countdown 584, 568, ... scaled by 255 / 600; 600 itself is shown first.
    EXPECT_EQ(alphas[0], 248);
    EXPECT_EQ(alphas[1], 241);
    EXPECT_EQ(vertexAlphas[0], 255);
    EXPECT_EQ(vertexAlphas[1], 248);
    EXPECT_EQ(vertexAlphas[2], 241);
    // 600 - 37 * 16 = 8; one more frame passes below 0 and starts again.
    EXPECT_EQ(alphas[36], 8 * 255 / 600);
    EXPECT_EQ(alphas[37], 255);
    EXPECT_EQ(marker.getBoundingBox().MinEdge, vector3df(-1, -1, -1));
    EXPECT_EQ(marker.getBoundingBox().MaxEdge, vector3df(1, 1, 1));
    EXPECT_FLOAT_EQ(marker.getVertex(2).Position.X, 0.75f);
}

TEST(MovePoint, FlipBookStepsThroughTheQuartersAndHidesAtTheFourthStep)
{
    MovePoint marker(nullptr, 1.0f, 0);
    marker.setVisible(true);
    EXPECT_FLOAT_EQ(marker.getVertex(1).TexCoord.Y, 0.5f);
    EXPECT_FLOAT_EQ(marker.getVertex(2).TexCoord.X, 0.5f);
    struct Quarter
    {
        f32 u0, v0; // vertex 1's coordinates: the quarter's corner
    };
    // u 0 to 0.5 on v 0.5 to 1, then u 0.5 to 1, then the same with v 1 to 1.5.
    const Quarter quarters[] = {{0.5f, 0.5f}, {0.0f, 1.0f}, {0.5f, 1.0f}};
    std::vector<int> stepFrames;
    u32 time = 0;
    int steps = 0;
    for (int frame = 1; frame <= 30 && marker.isVisible(); ++frame)
    {
        time += 33;
        marker.OnAnimate(time);
        if (marker.getFrameCount() != steps)
        {
            steps = marker.getFrameCount();
            stepFrames.push_back(frame);
            if (steps <= 3)
            {
                EXPECT_FLOAT_EQ(marker.getVertex(1).TexCoord.X, quarters[steps - 1].u0) << steps;
                EXPECT_FLOAT_EQ(marker.getVertex(1).TexCoord.Y, quarters[steps - 1].v0) << steps;
            }
        }
    }
    EXPECT_EQ(stepFrames, (std::vector<int>{5, 9, 13, 17}));
    EXPECT_FALSE(marker.isVisible());
    // Shown again it starts over.
    marker.setVisible(true);
    EXPECT_EQ(marker.getFrameCount(), 0);
    EXPECT_FLOAT_EQ(marker.getVertex(1).TexCoord.X, 0.0f);
}

TEST(MovePoint, MaterialDrawsTransparentWithoutDepthWrites)
{
    MovePoint marker(nullptr, 1.0f, 1);
    const video::SMaterial& material = marker.getMaterial(3);
    EXPECT_EQ(material.Type, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    EXPECT_FALSE(material.ZWriteEnable);
    EXPECT_FALSE(material.Lighting);
    EXPECT_TRUE(material.BackfaceCulling);
    EXPECT_TRUE(material.Layers[0].BilinearFilter);
    EXPECT_EQ(marker.getMaterialCount(), 1u);
}

// Lights registered with the flash code; forgotten again afterwards.
class FlashLights : public testing::Test
{
protected:
    void make(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* node = new PlainNode();
            node->setVisible(false);
            flashlight::addFlashLight(node);
            nodes.push_back(node);
        }
    }
    void TearDown() override
    {
        flashlight::clearFlashLights();
        for (PlainNode* node : nodes)
            node->drop();
    }
    // One fixed step: the lights drawn, then the scene animated.
    void step(u32 time)
    {
        flashlight::updateFlashLights();
        for (PlainNode* node : nodes)
            node->OnAnimate(time);
    }
    std::vector<PlainNode*> nodes;
};

TEST_F(FlashLights, OnlyTheFirst32EverFlashAndEachLitLightShowsFor50Ms)
{
    make(40);
    EXPECT_EQ(nodes[0]->getRenderingLayer(), -100);
    std::srand(7);
    flashlight::showFlashLights(true);
    std::vector<int> litSteps(nodes.size(), 0);
    u32 time = 0;
    for (int s = 0; s < 200; ++s)
    {
        time += 33;
        step(time);
        const u32 mask = flashlight::getLightMask();
        EXPECT_EQ(mask & 0x80000000u, 0u);
        for (std::size_t k = 0; k < nodes.size(); ++k)
        {
            const bool lit = k < 32 && (mask & (1u << k)) != 0;
            if (lit)
                ++litSteps[k];
            // A light not lit in this step was lit 33 ms ago at the latest
            // (still showing) or earlier (put out by its animator).
            if (lit)
            {
                EXPECT_TRUE(nodes[k]->isVisible()) << k;
            }
        }
    }
    for (std::size_t k = 0; k < 31; ++k)
        EXPECT_GT(litSteps[k], 50) << k;
    for (std::size_t k = 32; k < nodes.size(); ++k)
    {
        EXPECT_EQ(litSteps[k], 0) << k;
        EXPECT_FALSE(nodes[k]->isVisible()) << k;
    }
}

TEST_F(FlashLights, ALightNotRelitGoesOutAndHidingPutsAllOutAtOnce)
{
    make(3);
    flashlight::showFlashLights(true);
    u32 time = 1000;
    for (PlainNode* node : nodes)
        node->OnAnimate(time); // the time base
    // Light all three by hand through a mask with every bit set.
    do
        flashlight::updateFlashLights();
    while ((flashlight::getLightMask() & 7u) != 7u);
    for (PlainNode* node : nodes)
        EXPECT_TRUE(node->isVisible());
    flashlight::showFlashLights(false);
    for (PlainNode* node : nodes)
    {
        EXPECT_FALSE(node->isVisible());
        node->OnAnimate(time + 10);
        EXPECT_FALSE(node->isVisible()) << "its animator is put out too";
    }
    // Not allowed: no update lights anything.
    flashlight::updateFlashLights();
    for (PlainNode* node : nodes)
        EXPECT_FALSE(node->isVisible());

    flashlight::showFlashLights(true);
    do
        flashlight::updateFlashLights();
    while ((flashlight::getLightMask() & 1u) == 0);
    // Dark for a while, it still shows for its 50 ms from the next frame.
    time += 5000;
    nodes[0]->OnAnimate(time);
    EXPECT_TRUE(nodes[0]->isVisible());
    nodes[0]->OnAnimate(time + 49);
    EXPECT_TRUE(nodes[0]->isVisible());
    nodes[0]->OnAnimate(time + 50);
    EXPECT_FALSE(nodes[0]->isVisible()) << "50 ms after it was lit";
}

TEST(ShakeAnimator, FlipsOnTheThirteenth16MsFrame)
{
    PlainNode node;
    auto* shake = new ShakeAnimator(vector3df(0, 0.25f, 0), 200);
    node.addAnimator(shake);
    shake->drop();
    node.OnAnimate(0);
    EXPECT_EQ(node.getPosition(), vector3df(0, 0.25f, 0));
    for (int frame = 1; frame <= 12; ++frame)
    {
        node.OnAnimate(static_cast<u32>(frame * 16));
        EXPECT_EQ(node.getPosition(), vector3df(0, 0.25f, 0)) << frame;
    }
    node.OnAnimate(13 * 16);
    EXPECT_EQ(node.getPosition(), vector3df(0, -0.25f, 0));
    node.removeAnimators(); // a node on the stack is never dropped
}

// A mesh node of one buffer of four white vertices.
class QuadMeshNode : public scene::IMeshSceneNode
{
public:
    QuadMeshNode() : IMeshSceneNode(-1, vector3df(0, 0, 0), core::quaternion(), vector3df(1, 1, 1))
    {
        auto* buffer = new scene::SMeshBuffer();
        for (int i = 0; i < 4; ++i)
            buffer->Vertices.push_back(
                video::S3DVertex(f32(i & 1), f32(i >> 1), 0, 0, 0, 1, 0xFFFFFFFF, 0, 0));
        mesh = new scene::SMesh();
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }
    ~QuadMeshNode() override { mesh->drop(); }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return box; }
    void setMesh(scene::IMesh*) override {}
    scene::IMesh* getMesh() override { return mesh; }
    void setReadOnlyMaterials(bool) override {}
    bool isReadOnlyMaterials() const override { return false; }
    video::SMaterial& getMaterial(u32) override { return material; }
    u32 getMaterialCount() const override { return 1; }
    u32 alpha() const
    {
        return static_cast<const video::S3DVertex*>(mesh->getMeshBuffer(0)->getVertices())[3]
            .Color.getAlpha();
    }

private:
    scene::SMesh* mesh;
    core::aabbox3df box;
    video::SMaterial material;
};

TEST(BlinkAnimator, HoldsThenRampsDownAndUpOneFrameBehind)
{
    QuadMeshNode area, other;
    auto* blink = new BlinkAnimator(250);
    area.addAnimator(blink);
    other.addAnimator(blink);
    EXPECT_EQ(area.getMaterial(0).Type, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    EXPECT_FALSE(area.getMaterial(0).ZWriteEnable);
    std::vector<s32> alphas;
    for (int call = 1; call <= 30; ++call)
    {
        blink->animateNode(&area, static_cast<u32>(call * 25));
        alphas.push_back(blink->getAlpha());
    }
    for (int call = 0; call < 10; ++call)
        EXPECT_EQ(alphas[static_cast<std::size_t>(call)], 255) << call + 1;
    // The eleventh call passes 250 ms: the ramp down of 25.5 per call.
    EXPECT_EQ(alphas[10], 229);
    EXPECT_EQ(alphas[11], 203);
    EXPECT_EQ(area.alpha(), static_cast<u32>(alphas[28])) << "written one call behind";
    EXPECT_EQ(alphas[19], 0) << "clamped at the bottom";
    EXPECT_EQ(alphas[20], 0);
    // The twenty-second call passes the next 250 ms and turns the ramp up.
    EXPECT_EQ(alphas[21], 25);
    // The shared animator writes the same alpha into every node it serves.
    blink->animateNode(&other, 31 * 25);
    EXPECT_EQ(other.alpha(), static_cast<u32>(alphas[29]));
    area.removeAnimators(); // nodes on the stack are never dropped
    other.removeAnimators();
    blink->drop();
}

TEST(BlinkAnimator, FirstCallSeesTheWholeEngineTime)
{
    QuadMeshNode area;
    BlinkAnimator blink(250);
    blink.animateNode(&area, 100000);
    EXPECT_EQ(blink.getAlpha(), 0);
}

} // namespace
