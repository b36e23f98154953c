/*
 * Plays the short scenes between points: a close view of a player, the view before a match point,
 * and the change of ends. In each, begin() sets the scene up, step() returns true once it is over,
 * and end(), where there is one, undoes what begin() started. begin() notes whether its setup
 * worked, and a scene that could not be set up finishes at its first step. The court's turn is
 * kept in the shared g_rot, which turnCourt flips and resetCourtTurn restores.
 */
#include "CutSceneCommands.h"

#include "CrossFade.h"
#include "EmotionCommands.h"
#include "TimingCommands.h"
#include "XRuleSetForPlayer.h"

#include "match/AnimPlayer.h"
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "screens/ig_hud.h"
#include "ui/CAnimation2D.h"
#include "ui/Text.h"

#include "ISceneNode.h"
#include "irrMath.h"
#include "os.h"

#include <cmath>
#include <cstdlib>

using irr::core::vector3df;

namespace seqmpip
{

void turnCourt()
{
    // Swaps Z and W between 0 and 1: (0, 1) becomes (1, 0), a half turn about Z, and the next call
    // brings back (0, 1). This works only while g_rot holds one of these two rotations.
    g_rot = irr::core::quaternion(0.0f, 0.0f, std::fabs(g_rot.Z - 1.0f), std::fabs(g_rot.W - 1.0f));
    if (Environment::static_scene_node != nullptr)
        Environment::static_scene_node->setRotation(g_rot);
}

void resetCourtTurn()
{
    g_rot = irr::core::quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    if (Environment::static_scene_node != nullptr)
        Environment::static_scene_node->setRotation(g_rot);
}

irr::scene::ISceneNode* pickupCameraRandomly(irr::f32& fovDegrees)
{
    auto& nodes = Environment::featuredCameraNodes;
    // Also keeps the modulo below from dividing by zero. fovDegrees is left untouched here.
    if (nodes.empty())
    {
        irr::os::Printer::log("The court has no featured cameras; the close view is skipped",
                              irr::ELL_WARNING);
        return nullptr;
    }
    irr::scene::ISceneNode* node = nodes[static_cast<irr::u32>(std::rand()) % nodes.size()];
    if (!readFieldOfView(node, fovDegrees))
    {
        irr::os::Printer::log("A featured camera's name gives no field of view; keeping the "
                              "camera's",
                              irr::ELL_WARNING);
        fovDegrees = -1.0f;
    }
    return node;
}

// Picks one of the two named nodes under the player's FEATURED node. Null when the player has no
// scene node or either name is not found, so callers must test the result.
irr::scene::ISceneNode* pickupFeaturedCameraNodeRandomly(Player* player)
{
    static constexpr const char* kNames[2] = {"F2", "F3"};
    irr::scene::ISceneNode* node = player->getSceneNode();
    irr::scene::ISceneNode* featured =
        node != nullptr ? node->getSceneNodeFromName("FEATURED") : nullptr;
    const char* name = kNames[std::rand() & 1];
    return featured != nullptr ? featured->getSceneNodeFromName(name) : nullptr;
}

static irr::f32 toRadians(irr::f32 degrees)
{
    // Any negative angle stays the marker -1 instead of being scaled; 45 degrees become about
    // 0.785.
    return degrees < 0.0f ? -1.0f : degrees * irr::core::DEGTORAD;
}

void FeaturedCutScene::begin()
{
    irr::f32 degrees = -1.0f;
    irr::scene::ISceneNode* node = pickupCameraRandomly(degrees);
    framed = node != nullptr;
    if (!framed)
        return;
    // Started before the camera changes, because the fade captures the view that is current at
    // this moment.
    CrossFade::getInst()->startAsync();
    const vector3df position = player->getPosition();
    CameraManager& cameras = CameraManager::getInstance();
    cameras.setActiveCamera(CameraManager::CAM_REPLAY, -1.0f);
    // The camera aims at a fixed height of 1.5 above the player's ground position, whatever the
    // player's own Z.
    cameras.setCurrentEyeAndTarget(CameraManager::CAM_REPLAY, node->getAbsolutePosition(),
                                   {position.X, position.Y, 1.5f}, toRadians(degrees));
    cameras.setFollowing(player);
    AnimPlayer* animation = player->getAnimPlayer();
    animation->stop();
    // The index runs from 0 to 4, so kFeaturedClips must keep at least five entries.
    animation->push({kFeaturedClips[std::rand() % 5], false, true});
    animation->play(true);
}

bool FeaturedCutScene::step(float ms)
{
    if (!framed)
        return true;
    AnimPlayer* animation = player->getAnimPlayer();
    animation->update(ms);
    // A tap ends the scene early; it is asked for only while the clip still runs.
    return animation->isEnded() || takeTap(true);
}

void FeaturedCutScene::end()
{
    if (framed)
        player->getAnimPlayer()->stop();
}

void MatchPointCutScene::begin()
{
    CrossFade::getInst()->startAsync();
    playersGetReady();
    // 0 is the state AllTraversalRule treats as outside a point. It is set before the camera is
    // looked for, so it holds even when the scene is skipped.
    Environment::MatchState = 0;
    irr::scene::ISceneNode* eyeNode = pickupFeaturedCameraNodeRandomly(player);
    framed = eyeNode != nullptr;
    if (!framed)
        return;
    vector3df target = player->getPosition();
    target.Z += 1.3f;
    CameraManager& cameras = CameraManager::getInstance();
    // The camera gets the same duration that step() waits for, so the two end together unless a
    // tap comes first.
    cameras.setActiveCamera(CameraManager::CAM_ZOOM, duration);
    cameras.setCurrentEyeAndTarget(CameraManager::CAM_ZOOM, eyeNode->getAbsolutePosition(), target,
                                   0.8f);
}

bool MatchPointCutScene::step(float ms)
{
    if (!framed)
        return true;
    elapsed += ms;
    return elapsed > duration || takeTap(true);
}

void ExchangeCourt::begin()
{
    AnimPlayer* animation = player->getAnimPlayer();
    seated = makePlayerSit(player, animation, {0.0f, 0.0f, 0.0f});
    if (seated)
        animation->play(true);
    showBigTitle(Text::getInstance()->getText("STR_Menu_FULL", kChangeEndsText));
}

bool ExchangeCourt::step(float ms)
{
    if (!seated)
        return true;
    elapsed += ms;
    player->rejectGoal(-1);
    AnimPlayer* animation = player->getAnimPlayer();
    animation->update(ms);
    // Both conditions must hold: a short clip waits for minDuration, and a long one plays to its
    // end.
    return elapsed > minDuration && animation->isEnded();
}

void ExchangeCourt::end()
{
    player->writeTimelineStick(clip::STILL, 0.0f, 0.0f, true);
    player->getAnimPlayer()->stop();
    player->setBaseRotation(irr::core::quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    showPlayersExcept(player, true);
    // The ends change here, after the sitting scene, once for each call of end().
    turnCourt();
    if (CAnimation2D* caption = ig_hud::getInstance()->centerInfoBigClip)
        caption->ForceEnd();
    player->clearRejectedGoals();
}

void ExchangeCourtMP::begin()
{
    showBigTitle(Text::getInstance()->getText("STR_Menu_FULL", kChangeEndsText));
}

bool ExchangeCourtMP::step(float)
{
    // Waits for the delay to run out; this method only reads it. The court turns in the same step
    // that reports the end, so one more call would turn it back.
    if (delayAfterBallDead > 0.0f)
        return false;
    turnCourt();
    return true;
}

} // namespace seqmpip
