/*
 * Builds the ball and the flat markers that go with it, as one loading step. The ball gets a scene
 * node, its marks and a drop cross, and is then handed to the physics; the move points, the
 * tutorial arrow and the stroke areas are added hidden. Objects made with new are handed over
 * first and dropped afterwards, so that the new holder's reference keeps them alive. The dynamic
 * and static group nodes in Environment must exist before the step runs.
 */
#include "BallLoadStep.h"

#include "EAGLView.h"
#include "base/TextureLoad.h"
#include "nodeTreeUtils.h"

#include "match/Ball.h"
#include "match/BlinkAnimator.h"
#include "match/Environment.h"
#include "match/MovePoint.h"
#include "match/Physics.h"
#include "match/ShadowNode.h"
#include "match/ShakeAnimator.h"
#include "rules/Tutorial.h"

#include "CColladaDatabase.h"
#include "IDummyTransformationSceneNode.h"
#include "IMeshManipulator.h"
#include "IMeshSceneNode.h"
#include "ISceneManager.h"
#include "IrrlichtDevice.h"
#include "os.h"
#include "sceneRootNode.h"

using irr::core::vector3df;
using irr::scene::ISceneNode;

using tut::tutStrokeAreas;

namespace
{

constexpr irr::f32 kBallRadius = 0.08f;
constexpr irr::s32 kBallSegments = 8;
constexpr irr::u32 kBallColour = 0xFFE8FF27;
constexpr irr::u32 kArrowPeriodMs = 200;
constexpr irr::u32 kAreaBlinkMs = 250;
constexpr auto kMeshNode = static_cast<irr::scene::ESCENE_NODE_TYPE>(
    irr::scene::makeSceneNodeTypeCode('d', 'a', 'e', 'm'));

// A flat marker under the dynamic group; its reference goes to the group.
ShadowNode* addMarker(ISceneNode* parent, irr::f32 size, const char* texture, bool visible)
{
    auto* marker = new ShadowNode(nullptr, size, loadTextureFromFile(texture), nullptr, 0, nullptr);
    parent->addChild(marker);
    // The parent took its own reference in addChild, so the returned pointer is good only as long
    // as the marker stays in the scene.
    marker->drop();
    marker->setVisible(visible);
    return marker;
}

void addMovePoint(ISceneNode* parent, const char* texture, irr::f32 size, irr::s32 option,
                  const char* name)
{
    auto* point = new MovePoint(loadTextureFromFile(texture), size, option);
    point->setName(name);
    parent->addChild(point);
    point->drop();
    point->setVisible(false);
}

void addTutorialArrow(irr::scene::ISceneManager* scene, ISceneNode* parent)
{
    ISceneNode* holder = scene->addEmptySceneNode(parent, -1);
    holder->setName("tut_arrow");
    // Hiding the holder hides its child as well, so the arrow itself can stay visible and only the
    // holder has to be switched.
    holder->setVisible(false);
    ShadowNode* arrow = addMarker(holder, 0.5f, "tut_move.tga", true);
    auto* shake = new ShakeAnimator(vector3df(0.0f, 0.25f, 0.0f), kArrowPeriodMs);
    arrow->addAnimator(shake);
    shake->drop();
}

void addTutorialStrokeAreas(irr::scene::ISceneManager* scene)
{
    // The array is shared and the search below appends to it, so nodes from an earlier load must
    // be cleared out first.
    tutStrokeAreas.set_used(0);
    ISceneNode* root = irr::collada::asSceneNode(
        irr::collada::CColladaDatabase::constructScene("area.bdae", false));
    if (root == nullptr)
    {
        // Without its file the tutorial has no areas to show: it ends its
        // practice at once instead of reading a missing node.
        irr::os::Printer::log("Cannot build the tutorial's stroke areas", "area.bdae",
                              irr::ELL_ERROR);
        root = scene->addEmptySceneNode(nullptr, -1);
        // The empty node's only reference belongs to its parent. This extra one matches the
        // reference the loaded root comes with, so the drop at the end is right for both.
        root->grab();
    }
    root->setName("tutStrokeAreaRoot");
    Environment::static_scene_node->addChild(root);
    // The fallback root has no mesh nodes beneath it, so the array then stays empty and the loop
    // below does nothing.
    scene->getSceneNodesFromType(kMeshNode, tutStrokeAreas, root);
    // One animator serves all the areas. Each node takes a reference to it, and the drop after the
    // loop gives up the one from new, which frees the animator if there were no areas.
    auto* blink = new BlinkAnimator(kAreaBlinkMs);
    for (irr::u32 k = 0; k < tutStrokeAreas.size(); ++k)
    {
        tutStrokeAreas[k]->addAnimator(blink);
        tutStrokeAreas[k]->setVisible(false);
    }
    blink->drop();
    root->drop();
}

} // namespace

bool LoadBall(void*)
{
    irr::scene::ISceneManager* scene = global_device->getSceneManager();
    ISceneNode* dynamic = Environment::dynamic_scene_node;
    auto* ball = new Ball();
    Environment::setBall(ball);

    // This node carries the ball's place and the sphere hangs beneath it, so the sphere's offset
    // moves along: with the node at height 0, the sphere's centre is at 0.08 and its lowest point
    // touches 0.
    ISceneNode* ballNode = scene->addDummyTransformationSceneNode(nullptr, -1);
    auto* sphere = static_cast<irr::scene::IMeshSceneNode*>(
        scene->addSphereSceneNode(kBallRadius, kBallSegments, ballNode, -1, vector3df(0, 0, 0),
                                  vector3df(0, 0, 0), vector3df(1, 1, 1)));
    // The ball node's origin is the ball's lowest point.
    sphere->setPosition(vector3df(0.0f, 0.0f, kBallRadius));
    scene->getMeshManipulator()->setVertexColors(sphere->getMesh(),
                                                 irr::video::SColor(kBallColour));
    ballNode->setPosition(ball->getPosition());

    addMarker(dynamic, 0.1f, "BallShadow.png", true)->setName("BallShadow");
    // The marks are made once, hidden, and handed to the ball by index, while the dynamic group
    // holds them as children.
    for (irr::s32 k = 0; k < Ball::BallMarkCount; ++k)
        ball->setMark(k, addMarker(dynamic, 0.1f, "BallMark.png", false));
    ball->setDropCross(addMarker(dynamic, 0.25f, "DropCross.png", false));
    addMovePoint(dynamic, "move_point_2.tga", 1.0f, 0, "move_point");
    addMovePoint(dynamic, "move_point.tga", 1.5f, 1, "tut_move_point");
    addTutorialArrow(scene, dynamic);
    addTutorialStrokeAreas(scene);

    // With lighting off, the sphere shows the vertex colour set above without shading from the
    // scene's lights.
    fnSetMaterialFlag(ballNode, irr::video::EMF_LIGHTING, false);
    ball->initializeWithObject(ballNode);
    ball->reset();
    Physics::getInstance().addActor(ball);
    // This gives up the reference held since new, so it has to stay after the ball has been handed
    // over and last used here.
    ball->drop();
    return true;
}
