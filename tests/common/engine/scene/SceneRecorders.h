// Shared by the scene tests: a driver that records what the scene graph asks
// of it, a node that records its passes, and an animator that records calls.
#pragma once

#include "../../../../engine/src/io/CAttributes.h"
#include "../../../../engine/src/video/CNullDriver.h"
#include "IMaterialRenderer.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "SMaterial.h"

#include <string>
#include <vector>

namespace scenetest
{

using namespace irr;

class RecordingRenderer : public video::IMaterialRenderer
{
public:
    explicit RecordingRenderer(bool transparent) : Transparent(transparent) {}
    bool isTransparent() const override { return Transparent; }

private:
    bool Transparent;
};

// Material types at or above TransparentTypes answer as transparent.
class RecordingDriver : public video::CNullDriver
{
public:
    // Types 0 to 9 get the solid renderer and 10 upwards the transparent one, so a test picks a
    // kind through the material type's number alone.
    static constexpr u32 TransparentTypes = 10;

    explicit RecordingDriver(core::dimension2d<s32> size = core::dimension2d<s32>(320, 480))
        : CNullDriver(nullptr, size), Solid(false), Transparent(true), TargetSize(size)
    {
    }

    void setTransform(video::E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override
    {
        // A state other than view or projection is logged as "world". Transforms still tells them
        // apart, but holds just the last matrix set for each state.
        Calls.push_back(state == video::ETS_VIEW         ? "view"
                        : state == video::ETS_PROJECTION ? "projection"
                                                         : "world");
        Transforms[state] = matrix;
    }
    // Leaves a mark in the log and nothing more: lights that a derived recorder has stored stay in
    // its list.
    void deleteAllDynamicLights() override { Calls.push_back("deleteLights"); }
    void setAmbientLight(const video::SColorf& color) override
    {
        Calls.push_back("ambient");
        Ambient = color;
    }
    u32 getMaximalDynamicLightAmount() const override { return MaxLights; }
    void drawStencilShadow(bool clear, video::SColor a, video::SColor, video::SColor,
                           video::SColor) override
    {
        // The clear flag survives in the logged word. Of the four colors the first is kept and the
        // others are ignored.
        Calls.push_back(clear ? "stencilShadow" : "stencilShadowKeep");
        ShadowColor = a;
    }
    // Not logged in Calls, so a test can see the last flag but not when it was set.
    void setAllowZWriteOnTransparent(bool flag) override { AllowZWrite = flag; }
    const core::dimension2d<s32>& getCurrentRenderTargetSize() const override { return TargetSize; }
    video::IMaterialRenderer* getMaterialRenderer(u32 index) override
    {
        // No index is refused and the result is never null. The renderers are members of the
        // driver, so the pointers last as long as it does.
        return index >= TransparentTypes ? &Transparent : &Solid;
    }

    std::vector<std::string> Calls;
    core::matrix4 Transforms[video::ETS_COUNT];
    video::SColorf Ambient;
    video::SColor ShadowColor;
    u32 MaxLights = 8;
    bool AllowZWrite = false;

private:
    RecordingRenderer Solid;
    RecordingRenderer Transparent;
    core::dimension2d<s32> TargetSize;
};

// Registers itself for a pass and writes its name into a shared log when it renders.
class PassNode : public scene::ISceneNode
{
public:
    // The log is borrowed and may be null, in which case rendering is noted in RenderedInPass
    // alone.
    PassNode(const c8* name, scene::E_SCENE_NODE_RENDER_PASS pass, std::vector<std::string>* log,
             const core::vector3df& position = core::vector3df(0, 0, 0))
        : ISceneNode(-1, position, core::quaternion(), core::vector3df(1, 1, 1)), Pass(pass),
          Log(log)
    {
        setName(name);
        Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
    }

    void OnRegisterSceneNode() override
    {
        // A hidden node skips registration, and Registered then keeps its earlier value, 0 if
        // there was none. A visible node needs a scene manager here.
        if (isVisible())
            Registered = SceneManager->registerNodeForRendering(this, Pass);
        // The base call passes the registration on to the children; without it they would never
        // reach a pass.
        ISceneNode::OnRegisterSceneNode();
    }
    void render() override
    {
        if (Log)
            Log->push_back(getName());
        // The manager's pass at this moment, which can differ from the requested Pass if the
        // manager sorts the node itself. It stays ESNRP_NONE until the first render.
        RenderedInPass = SceneManager->getSceneNodeRenderPass();
    }
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getMaterialCount() const override { return HasMaterial ? 1 : 0; }
    // The index is ignored: the one material comes back even while getMaterialCount answers 0.
    video::SMaterial& getMaterial(u32) override { return Material; }

    scene::E_SCENE_NODE_RENDER_PASS Pass;
    std::vector<std::string>* Log;
    core::aabbox3df Box;
    video::SMaterial Material;
    bool HasMaterial = false;
    u32 Registered = 0;
    scene::E_SCENE_NODE_RENDER_PASS RenderedInPass = scene::ESNRP_NONE;
};

// Records every call with the node it concerns.
class RecordingAnimator : public scene::ISceneNodeAnimator
{
public:
    // Both pointers are kept as given, so the log and the name's characters must outlive the
    // animator and its clones.
    explicit RecordingAnimator(std::vector<std::string>* log = nullptr, const c8* name = "a")
        : Log(log), Name(name)
    {
    }

    void animateNode(scene::ISceneNode* node, u32 timeMs) override
    {
        record("animate", node);
        LastTime = timeMs;
        // The step is added once a call, whatever the time: with Move at (1, 0, 0), three calls
        // shift the node by 3 along x. The call is logged before the node moves.
        if (Move)
            node->setPosition(node->getPosition() + *Move);
    }
    void updateTime(u32 timeMs) override
    {
        record("time", nullptr);
        LastTime = timeMs;
    }
    scene::ISceneNodeAnimator* createClone() override
    {
        // The clone shares the log and the name but starts with no Move and LastTime 0, so it
        // records without moving its node. The caller gets its one reference. Null stands for an
        // animator that can't be cloned.
        return Cloneable ? new RecordingAnimator(Log, Name) : nullptr;
    }
    void onBind(scene::ISceneNode* node) override { record("bind", node); }
    void onUnbind(scene::ISceneNode* node) override { record("unbind", node); }

    std::vector<std::string>* Log;
    const c8* Name;
    u32 LastTime = 0;
    const core::vector3df* Move = nullptr;
    bool Cloneable = true;

private:
    // Joins the parts with colons: "a:bind:lamp" for a node named lamp, and "a:time" when there is
    // no node.
    void record(const c8* what, scene::ISceneNode* node)
    {
        if (Log)
            Log->push_back(std::string(Name) + ":" + what +
                           (node ? std::string(":") + node->getName() : ""));
    }
};

// A plain node with a box and no materials.
class BoxNode : public scene::ISceneNode
{
public:
    explicit BoxNode(const c8* name = "", s32 id = -1,
                     const core::vector3df& position = core::vector3df(0, 0, 0))
        : ISceneNode(id, position, core::quaternion(), core::vector3df(1, 1, 1))
    {
        setName(name);
    }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    ISceneNode* clone() override
    {
        if (!Cloneable)
            return nullptr;
        // Made with default arguments, then filled by the base's cloneMembers. Box, Cloneable and
        // Log are not carried over, so the copy has the default box and logs nothing until a test
        // gives it a log.
        BoxNode* copy = new BoxNode();
        copy->cloneMembers(this);
        return copy;
    }
    void onChangedSceneManager() override
    {
        // With a log set, each entry shows that the node was told of a change of manager; the
        // entry holds the node's name, not the manager.
        if (Log)
            Log->push_back(getName());
    }

    core::aabbox3df Box{-1, -1, -1, 1, 1, 1};
    bool Cloneable = true;
    std::vector<std::string>* Log = nullptr;
};

} // namespace scenetest
