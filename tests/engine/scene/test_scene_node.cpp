/*
 * Checks what scene nodes promise to the engine: when matrices are rebuilt, who owns children and
 * animators, and how searches, materials, attributes and clones behave. Nodes and animators are
 * reference counted, so new gives the test one reference and addChild or addAnimator takes
 * another; tests drop their own and read the counts or a string log to see what a node still
 * holds. Setters show in the relative matrix at once, but their effect on the absolute matrix
 * waits for OnAnimate or updateAbsolutePosition.
 */
#include "../../../engine/src/scene/CDummyTransformationSceneNode.h"
#include "../../../engine/src/scene/CEmptySceneNode.h"
#include "../../../engine/src/scene/CSceneManager.h"
#include "SAttributeReadWriteOptions.h"
#include "SceneRecorders.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;
using scenetest::BoxNode;
using scenetest::RecordingAnimator;

namespace
{

std::vector<std::string> names(const core::array<ISceneNode*>& nodes)
{
    std::vector<std::string> result;
    for (ISceneNode* node : nodes)
        result.push_back(node->getName());
    return result;
}

std::vector<std::string> childNames(const ISceneNode* node)
{
    std::vector<std::string> result;
    for (ISceneNode* child : node->getChildren())
        result.push_back(child->getName());
    return result;
}

} // namespace

TEST(SceneNodeTransform, FreshNodeHasItsTranslationAndFlags576)
{
    BoxNode* node = new BoxNode("n", -1, core::vector3df(1, 2, 3));
    EXPECT_EQ(node->getStateFlags(), 576u);
    // No pass has run yet, so the constructor itself must have put the translation into the
    // absolute matrix.
    EXPECT_EQ(node->getAbsolutePosition(), core::vector3df(1, 2, 3));
    core::matrix4 translation;
    translation.setTranslation(core::vector3df(1, 2, 3));
    EXPECT_TRUE(node->getAbsoluteTransformation().equals(translation));
    node->drop();
}

TEST(SceneNodeTransform, PositionAloneRewritesOnlyTheTranslation)
{
    BoxNode* node = new BoxNode();
    node->setRotation(core::quaternion(0.0f, 0.0f, 0.5f));
    // A copy is needed, because a reference could follow the node's matrix when setPosition
    // changes it.
    core::matrix4 before = node->getRelativeTransformation();
    node->setPosition(core::vector3df(4, 5, 6));
    const core::matrix4& after = node->getRelativeTransformation();
    // Elements 0 to 11 hold rotation and scale, 12 to 14 the translation, so a move must leave the
    // first twelve exactly as they were.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(after.getTranslation(), core::vector3df(4, 5, 6));
    EXPECT_FALSE(after.getDefinitelyIdentityMatrix());
    node->drop();
}

TEST(SceneNodeTransform, ScaleWithinTheToleranceIsNotApplied)
{
    struct Case
    {
        f32 scale;
        f32 expectedElement0;
    };
    // The first scale is about 0.0000005 away from 1 and counts as 1, so element 0 stays exactly
    // 1. The second is 0.00001 away and is applied, which puts the tolerance between these two
    // distances.
    const Case cases[] = {{1.0000005f, 1.0f}, {1.00001f, 1.00001f}, {2.0f, 2.0f}};
    for (const Case& c : cases)
    {
        BoxNode* node = new BoxNode();
        node->setScale(core::vector3df(c.scale, 1, 1));
        EXPECT_EQ(node->getRelativeTransformation()[0], c.expectedElement0) << c.scale;
        node->drop();
    }
}

TEST(SceneNodeTransform, RelativeTransformationKeepsShearUntilRotationOrScaleChanges)
{
    BoxNode* node = new BoxNode();
    core::matrix4 sheared;
    // With ones on the diagonal, a lone 0.5 here is a shear, which rotation and scale cannot
    // express. A node that rebuilt its matrix from those parts would lose it.
    sheared[4] = 0.5f;
    sheared.setTranslation(core::vector3df(1, 2, 3));
    node->setRelativeTransformation(sheared);
    EXPECT_TRUE(node->getRelativeTransformation().equals(sheared, 0.0f));
    node->setPosition(core::vector3df(7, 8, 9));
    const core::matrix4& moved = node->getRelativeTransformation();
    EXPECT_EQ(moved[4], 0.5f);
    EXPECT_EQ(moved.getTranslation(), core::vector3df(7, 8, 9));
    node->drop();
}

TEST(SceneNodeTransform, MovingAParentRecomputesEveryDescendantInOnePass)
{
    BoxNode* root = new BoxNode("root");
    BoxNode* child = new BoxNode("child", -1, core::vector3df(0, 1, 0));
    BoxNode* grandChild = new BoxNode("grandChild", -1, core::vector3df(0, 0, 1));
    root->addChild(child);
    child->addChild(grandChild);
    child->drop();
    grandChild->drop();
    root->OnAnimate(0);

    // The animator keeps only the address, so step has to outlive the next OnAnimate call.
    const core::vector3df step(10, 0, 0);
    RecordingAnimator* mover = new RecordingAnimator();
    mover->Move = &step;
    root->addAnimator(mover);
    mover->drop();
    root->OnAnimate(16);
    // The animator moves root before the matrices are computed, and each level builds on its
    // finished parent: (10, 0, 0) + (0, 1, 0) + (0, 0, 1) gives (10, 1, 1) in the same pass.
    EXPECT_EQ(grandChild->getAbsolutePosition(), core::vector3df(10, 1, 1));
    EXPECT_EQ(root->getStateFlags() & ESNAF_ABSOLUTE_CHANGED, 0u);
    root->drop();
}

TEST(SceneNodeTransform, InvisibleNodeKeepsItsMatrixUntilVisibleAgain)
{
    BoxNode* node = new BoxNode();
    node->OnAnimate(0);
    std::vector<std::string> log;
    RecordingAnimator* animator = new RecordingAnimator(&log);
    node->addAnimator(animator);
    animator->drop();
    // Adding the animator logged a bind, which has to go so that an empty log means neither
    // OnAnimate nor OnUpdateTime reached it.
    log.clear();
    node->setVisible(false);
    node->setPosition(core::vector3df(5, 0, 0));
    node->OnAnimate(10);
    node->OnUpdateTime(10);
    EXPECT_TRUE(log.empty());
    // The new position is stored but not applied: the absolute matrix stays at the origin until a
    // pass finds the node visible.
    EXPECT_EQ(node->getAbsolutePosition(), core::vector3df(0, 0, 0));
    node->setVisible(true);
    node->OnAnimate(20);
    EXPECT_EQ(node->getAbsolutePosition(), core::vector3df(5, 0, 0));
    node->drop();
}

TEST(SceneNodeTransform, TransformedBoxIsCachedUntilTheNextRecomputation)
{
    CEmptySceneNode* node = new CEmptySceneNode(-1);
    node->setPosition(core::vector3df(10, 0, 0));
    node->setScale(core::vector3df(2, 2, 2));
    node->updateAbsolutePosition(false);
    // The local box runs from -1 to 1 on each axis. Scaled by 2 and moved by 10 along x, it spans
    // 8 to 12 there and -2 to 2 on y and z.
    EXPECT_EQ(node->getTransformedBoundingBox(), core::aabbox3df(8, -2, -2, 12, 2, 2));
    EXPECT_EQ(node->getAutomaticCulling(), EAC_BOX);
    node->drop();

    BoxNode* box = new BoxNode();
    // This call fills the cache. The larger Box set next must not show, because changing the box
    // alone recomputes nothing.
    box->getTransformedBoundingBox();
    box->Box = core::aabbox3df(-5, -5, -5, 5, 5, 5);
    EXPECT_EQ(box->getTransformedBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    box->drop();
}

TEST(SceneNodeTree, AddingMovesToTheEndAndIgnoresNullAndItself)
{
    BoxNode* parent = new BoxNode("p");
    BoxNode* a = new BoxNode("a");
    BoxNode* b = new BoxNode("b");
    parent->addChild(a);
    parent->addChild(b);
    parent->addChild(nullptr);
    parent->addChild(parent);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"a", "b"}));
    // Adding a present child again takes it out and appends it, so a goes behind b. Its count
    // stays at 2, one reference for the test and one for the parent.
    parent->addChild(a);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a->getReferenceCount(), 2);
    EXPECT_FALSE(parent->removeChild(parent));
    a->drop();
    b->drop();
    parent->drop();
}

TEST(SceneNodeTree, NewManagerReachesTheSubtreeDeepestFirst)
{
    scenetest::RecordingDriver* driver = new scenetest::RecordingDriver();
    ISceneManager* manager = createSceneManager(driver, nullptr, nullptr, nullptr);
    std::vector<std::string> log;
    BoxNode* top = new BoxNode("top");
    BoxNode* middle = new BoxNode("middle");
    BoxNode* leaf = new BoxNode("leaf");
    for (BoxNode* node : {top, middle, leaf})
        node->Log = &log;
    // Linking the nodes adds nothing to the log, since none of them has a manager to pass on yet.
    top->addChild(middle);
    middle->addChild(leaf);
    manager->getRootSceneNode()->addChild(top);
    // Attaching top sends the manager down the subtree, and each node serves its children before
    // its own turn to log.
    EXPECT_EQ(log, (std::vector<std::string>{"leaf", "middle", "top"}));
    EXPECT_EQ(leaf->getSceneManager(), manager);
    for (BoxNode* node : {top, middle, leaf})
        node->drop();
    manager->drop();
    driver->drop();
}

TEST(SceneNodeTree, RemovingTheOnlyHolderEndsTheSubtree)
{
    std::vector<std::string> log;
    BoxNode* parent = new BoxNode("p");
    BoxNode* child = new BoxNode("c");
    BoxNode* grandChild = new BoxNode("g");
    RecordingAnimator* animator = new RecordingAnimator(&log);
    grandChild->addAnimator(animator);
    animator->drop();
    child->addChild(grandChild);
    grandChild->drop();
    parent->addChild(child);
    child->drop();
    log.clear();
    // The parent holds the last reference to child, so removal deletes child and then grandChild,
    // whose end unbinds the animator. The pointer child must not be used after this line.
    EXPECT_TRUE(parent->removeChild(child));
    EXPECT_EQ(log, (std::vector<std::string>{"a:unbind:g"}));
    EXPECT_TRUE(parent->getChildren().empty());
    parent->drop();
}

namespace
{

// Gives the animated node's parent new children while the pass walks them.
class SiblingMaker : public scene::ISceneNodeAnimator
{
public:
    explicit SiblingMaker(u32 count) : Count(count) {}
    void animateNode(ISceneNode* node, u32) override
    {
        // Count falls to zero in the first call, so the walk can end and later passes add nothing.
        for (; Count > 0; --Count)
        {
            BoxNode* sibling = new BoxNode("new", -1, core::vector3df(0, 0, 1));
            node->getParent()->addChild(sibling);
            sibling->drop();
        }
    }
    scene::ISceneNodeAnimator* createClone() override { return nullptr; }

private:
    u32 Count;
};

} // namespace

// The children block moves when it grows; the walk must not read the old one.
TEST(SceneNodeTree, PassesReachChildrenAddedDuringTheWalk)
{
    BoxNode* parent = new BoxNode("p", -1, core::vector3df(5, 0, 0));
    BoxNode* first = new BoxNode("first");
    SiblingMaker* maker = new SiblingMaker(20);
    first->addAnimator(maker);
    maker->drop();
    parent->addChild(first);
    first->drop();
    parent->OnAnimate(16);
    ASSERT_EQ(parent->getChildren().size(), 21u);
    for (ISceneNode* child : parent->getChildren())
    {
        if (child == first)
            continue;
        // Reached in the same pass: the parent's move is in the new child's matrix.
        EXPECT_EQ(child->getAbsolutePosition(), core::vector3df(5, 0, 1));
    }
    parent->drop();
}

TEST(SceneNodeAnimators, TwiceAttachedAnimatorHasTwoEntries)
{
    std::vector<std::string> log;
    BoxNode* node = new BoxNode("n");
    RecordingAnimator* animator = new RecordingAnimator(&log);
    node->addAnimator(animator);
    node->addAnimator(animator);
    node->addAnimator(nullptr);
    // One reference belongs to the test and one to each of the two entries; the null animator
    // leaves no entry.
    EXPECT_EQ(animator->getReferenceCount(), 3);
    EXPECT_EQ(node->getAnimators().size(), 2u);
    // Only one entry goes per call, so the animator stays attached and still gets the time below.
    node->removeAnimator(animator);
    EXPECT_EQ(node->getAnimators().size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"a:bind:n", "a:bind:n", "a:unbind:n"}));
    node->OnUpdateTime(42);
    EXPECT_EQ(animator->LastTime, 42u);
    node->drop();
    EXPECT_EQ(animator->getReferenceCount(), 1);
    animator->drop();
}

TEST(SceneNodeAnimators, BoundAnimatorIsHeldOnceAndUnboundBeforeTheNodeGoes)
{
    std::vector<std::string> log;
    BoxNode* node = new BoxNode("target");
    RecordingAnimator* animator = new RecordingAnimator(&log, "b");
    node->addBindedAnimator(animator);
    node->addBindedAnimator(animator);
    // Unlike addAnimator, addBindedAnimator takes an animator once only: the second call adds no
    // reference, so the count is 1 + 1 = 2. No bind call is logged either.
    EXPECT_EQ(animator->getReferenceCount(), 2);
    EXPECT_TRUE(log.empty());
    node->drop();
    EXPECT_EQ(log, (std::vector<std::string>{"b:unbind:target"}));
    EXPECT_EQ(animator->getReferenceCount(), 1);
    animator->drop();
}

TEST(SceneNodeSearch, PreOrderIgnoringCase)
{
    BoxNode* root = new BoxNode("root");
    BoxNode* first = new BoxNode("first");
    BoxNode* deep = new BoxNode("ball");
    BoxNode* second = new BoxNode("Ball");
    root->addChild(first);
    first->addChild(deep);
    root->addChild(second);
    // Both ball and Ball match. The search finishes the branch under first before it looks at
    // second, so the deeper node wins although second is a direct child of root.
    EXPECT_EQ(root->getSceneNodeFromName("BALL"), deep);
    EXPECT_EQ(root->getSceneNodeFromName("none"), nullptr);
    EXPECT_EQ(root->getSceneNodeFromUID(""), root);
    core::array<ISceneNode*> found;
    root->getSceneNodesFromType(ESNT_ANY, found);
    EXPECT_EQ(names(found), (std::vector<std::string>{"root", "first", "ball", "Ball"}));
    // None of these nodes is of the empty type, and the array is not cleared before a search, so
    // the four earlier results remain.
    root->getSceneNodesFromType(ESNT_EMPTY, found);
    EXPECT_EQ(found.size(), 4u);
    for (BoxNode* node : {first, deep, second})
        node->drop();
    root->drop();
}

TEST(SceneNodeMaterials, HelpersChangeEveryMaterialAndIgnoreBadLayers)
{
    scenetest::PassNode* node = new scenetest::PassNode("m", ESNRP_SOLID, nullptr);
    node->HasMaterial = true;
    node->setMaterialFlag(video::EMF_TEXTURE_WRAP, true);
    for (const video::SMaterialLayer& layer : node->Material.Layers)
        EXPECT_EQ(static_cast<u32>(layer.TextureWrap), 1u);
    // Nothing may follow this pointer; it serves only for comparing. Layer 4 lies past the end and
    // must be ignored, and layer 1 is set back to null before the node is dropped.
    video::ITexture* texture = reinterpret_cast<video::ITexture*>(0x1000);
    node->setMaterialTexture(4, texture);
    for (const video::SMaterialLayer& layer : node->Material.Layers)
        EXPECT_EQ(layer.Texture, nullptr);
    node->setMaterialTexture(1, texture);
    EXPECT_EQ(node->Material.Layers[1].Texture, texture);
    node->Material.Layers[1].Texture = nullptr;
    node->setMaterialType(video::EMT_LIGHTMAP);
    EXPECT_EQ(node->Material.Type, video::EMT_LIGHTMAP);
    node->drop();

    BoxNode* bare = new BoxNode();
    bare->setMaterialFlag(video::EMF_LIGHTING, false);
    bare->drop();
}

TEST(SceneNodeAttributes, RoundTripAndEditorSettingsOnlyWithFlags2)
{
    BoxNode* node = new BoxNode("named", 7, core::vector3df(1, 2, 3));
    node->setCameraOffset(20.0f);
    node->setRenderingLayer(3);
    node->setAutomaticCulling(EAC_FRUSTUM_BOX);
    // Without options the editor values are left out, so a node that reads this set keeps its own
    // rendering layer.
    io::CAttributes plain;
    node->serializeAttributes(&plain);
    EXPECT_FALSE(plain.existsAttribute("Camera Offset"));
    EXPECT_FALSE(plain.existsAttribute("Rendering Layer"));

    io::SAttributeReadWriteOptions editor;
    editor.Flags = io::EARWF_FOR_EDITOR;
    io::CAttributes all;
    node->serializeAttributes(&all, &editor);
    EXPECT_TRUE(all.existsAttribute("Rendering Layer"));

    BoxNode* copy = new BoxNode();
    copy->deserializeAttributes(&plain);
    EXPECT_STREQ(copy->getName(), "named");
    EXPECT_EQ(copy->getID(), 7);
    // The copy has seen no pass, so deserializeAttributes must refresh the absolute matrix itself.
    EXPECT_EQ(copy->getAbsolutePosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(copy->getAutomaticCulling(), EAC_FRUSTUM_BOX);
    EXPECT_EQ(copy->getRenderingLayer(), 0);
    copy->deserializeAttributes(&all, &editor);
    EXPECT_EQ(copy->getRenderingLayer(), 3);
    EXPECT_EQ(copy->getCameraOffset(), 20.0f);
    copy->drop();
    node->drop();
}

TEST(SceneNodeAttributes, RotationInDegreesBecomesAQuaternion)
{
    io::CAttributes attributes;
    attributes.addVector3d("Rotation", core::vector3df(90, 0, 0));
    attributes.addVector3d("Scale", core::vector3df(1, 1, 1));
    // The value is far beyond the range of s32, where a plain cast is undefined, so the reader has
    // to clamp it to 2147483647.
    attributes.addFloat("Rendering Layer", 1e30f);
    BoxNode* node = new BoxNode();
    io::SAttributeReadWriteOptions editor;
    editor.Flags = io::EARWF_FOR_EDITOR;
    node->deserializeAttributes(&attributes, &editor);
    const core::quaternion& rotation = node->getRotation();
    // A quaternion holds the half angle: 90 degrees about x puts the sine and cosine of 45
    // degrees, both 0.7071068, in X and W.
    EXPECT_NEAR(rotation.X, 0.7071068f, 1e-6f);
    EXPECT_NEAR(rotation.Y, 0.0f, 1e-6f);
    EXPECT_NEAR(rotation.Z, 0.0f, 1e-6f);
    EXPECT_NEAR(rotation.W, 0.7071068f, 1e-6f);
    EXPECT_EQ(node->getRenderingLayer(), 2147483647);
    node->drop();
}

TEST(SceneNodeClone, ChildrenThatCannotBeClonedAreLeftOut)
{
    BoxNode* source = new BoxNode("source", 4, core::vector3df(1, 0, 0));
    BoxNode* kept = new BoxNode("kept");
    BoxNode* lost = new BoxNode("lost");
    lost->Cloneable = false;
    // lost is added first, so its failed clone must not end the loop before kept is copied.
    source->addChild(lost);
    source->addChild(kept);
    RecordingAnimator* animator = new RecordingAnimator();
    source->addAnimator(animator);
    animator->drop();
    // A non-null pointer is set so that null in the copy proves it was not carried over.
    source->setGameData(source);
    ISceneNode* copy = source->clone();
    EXPECT_EQ(childNames(copy), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(copy->getAnimators().size(), 1u);
    EXPECT_EQ(copy->getID(), 4);
    EXPECT_EQ(copy->getGameData(), nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    copy->drop();
    kept->drop();
    lost->drop();
    source->drop();
}

TEST(TransformationNodes, CullingDefaultsAndMatrixDecomposition)
{
    CEmptySceneNode* empty = new CEmptySceneNode(3);
    empty->setAutomaticCulling(EAC_FRUSTUM_BOX);
    ISceneNode* emptyCopy = empty->clone(nullptr, nullptr);
    // The copy's own constructor turns culling off; the copied members bring it back.
    EXPECT_EQ(emptyCopy->getAutomaticCulling(), EAC_FRUSTUM_BOX);
    EXPECT_EQ(emptyCopy->getType(), ESNT_EMPTY);
    emptyCopy->drop();
    empty->drop();

    CDummyTransformationSceneNode* dummy = new CDummyTransformationSceneNode(5);
    EXPECT_EQ(dummy->getAutomaticCulling(), EAC_OFF);
    core::matrix4 m;
    m.setScale(2.0f);
    m.setTranslation(core::vector3df(1, 2, 3));
    dummy->setRelativeTransformationMatrix(m);
    // Setting the matrix also splits it into position, scale and rotation; with no turn in it, the
    // quaternion is the identity and W is 1.
    EXPECT_EQ(dummy->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(dummy->getScale(), core::vector3df(2, 2, 2));
    EXPECT_NEAR(dummy->getRotation().W, 1.0f, 1e-6f);
    dummy->OnAnimate(0);
    EXPECT_TRUE(dummy->getAbsoluteTransformation().equals(m, 1e-6f));
    // Writing through the returned reference bypasses the splitting done by the setter: the
    // position's x stays 1 while element 12 is 50. The copy has 50 too, so clone takes over the
    // matrix and does not rebuild it from the position.
    dummy->getRelativeTransformationMatrix()[12] = 50.0f;
    EXPECT_EQ(dummy->getPosition(), core::vector3df(1, 2, 3));
    ISceneNode* copy = dummy->clone();
    EXPECT_EQ(copy->getType(), ESNT_DUMMY_TRANSFORMATION);
    EXPECT_EQ(
        static_cast<CDummyTransformationSceneNode*>(copy)->getRelativeTransformationMatrix()[12],
        50.0f);
    copy->drop();
    dummy->drop();
}

TEST(SceneNodeAnimatorBase, ControllerReferencesFollowTheAnimator)
{
    RecordingAnimator* animator = new RecordingAnimator();
    EXPECT_EQ(animator->getTimelineCtrl(), nullptr);
    EXPECT_EQ(animator->getLength(), 0);
    EXPECT_EQ(animator->getType(), ESNAT_UNKNOWN);
    EXPECT_FALSE(animator->isEventReceiverEnabled());
    animator->drop();
}
