/*
 * Holds what the whole match shares: the ball, the players with their inputs, the clip library,
 * the court areas and the scene nodes. Ball, players and library are reference counted, while an
 * input is deleted only if its slot owns it. In a network match the guest's own player sits in
 * slot 1, and the local and network lookups follow from that. The areas must be built by
 * createBallAreasFrom before they are asked for, and destroy lets everything go before it empties
 * the scene.
 */
#include "Environment.h"

#include "Ball.h"
#include "CameraManager.h"
#include "Physics.h"
#include "Player.h"

#include "base/Device.h"
#include "base/JsonRecords.h"
#include "base/MyCLibraryAnimationClips.h"
#include "net/MPwrapper.h"
#include "rules/MatchRule.h"
#include "ui/VisualKeyboard.h"

#include "ISceneManager.h"
#include "ISceneNode.h"
#include "IrrlichtDevice.h"

#include <cstring>
#include <utility>

using Area = Environment::Area;

void Environment::inititalize()
{
    MatchState = 0;
    ExecutionTime = 0.0f;
}

void Environment::setBall(Ball* matchBall)
{
    // Grabbed before the old one is dropped, so setting the same ball again can't bring its count
    // to zero in between.
    if (matchBall != nullptr)
        matchBall->grab();
    if (ball != nullptr)
        ball->drop();
    ball = matchBall;
}

void Environment::setPlayer(irr::s32 slot, Player* player, Input* input, bool ownsInput)
{
    IRR_ASSERT(isSlot(slot) && player != nullptr);
    player->grab();
    if (players[slot] != nullptr)
        players[slot]->drop();
    players[slot] = player;
    // The same input given again must survive, since it goes straight back into the slot;
    // releasing it would delete an owned one.
    if (inputs[slot] != input)
        releaseInput(slot);
    inputs[slot] = input;
    ownedInputs[slot] = ownsInput && input != nullptr;
}

void Environment::releaseInput(irr::s32 slot)
{
    if (ownedInputs[slot])
    {
        // The network facade is told to forget the input before the deletion, so it isn't left
        // with a dangling pointer.
        if (MPwrapper* facade = MPwrapper::GetInstance())
            facade->forgetRemoteInput(inputs[slot]);
        delete inputs[slot];
    }
    ownedInputs[slot] = false;
    inputs[slot] = nullptr;
}

// Null gives -1 rather than matching the first empty slot.
irr::s32 Environment::getPlayerSlot(const Player* player)
{
    for (irr::s32 slot = 0; slot < kPlayerSlots; ++slot)
        if (player != nullptr && players[slot] == player)
            return slot;
    return -1;
}

// True only in game mode 1 with a facade that isn't the master; offline the local player is
// therefore slot 0.
static bool isNetworkGuest()
{
    const MPwrapper* facade = MPwrapper::GetInstance();
    return Environment::GameMode == 1 && facade != nullptr && !facade->mpIsMaster();
}

Player* Environment::getLocalPlayer()
{
    return getPlayer(isNetworkGuest() ? 1 : 0);
}

matchmodel::Side& Environment::getLocalSide()
{
    const irr::s32 slot = getPlayerSlot(getLocalPlayer());
    if (slot >= 0)
        return *matchmodel::sideMapping[slot];
    // Before the players exist the device's role still decides.
    return isNetworkGuest() ? matchmodel::Side::AWAY : matchmodel::Side::HOME;
}

Player* Environment::getNetworkPlayer()
{
    return getPlayer(isNetworkGuest() ? 0 : 1);
}

void Environment::setPlayerAnimClipLibrary(MyCLibraryAnimationClips* library)
{
    if (AnimationClips != nullptr)
        AnimationClips->drop();
    AnimationClips = library;
    if (library != nullptr)
        library->grab();
}

void Environment::rejectGoalOnPlayers(int goals)
{
    for (Player* player : players)
        if (player != nullptr)
            player->rejectGoal(goals);
}

void Environment::acceptAllGoalsOnPlayers()
{
    for (Player* player : players)
        if (player != nullptr)
            player->clearRejectedGoals();
}

int Environment::getBallSide()
{
    IRR_ASSERT(ball);
    // A ball exactly over the net line, y = 0, counts as side 0.
    return ball->getPosition().Y > 0.0f ? 1 : 0;
}

// A rectangle between two corners, smaller x and y first.
static Area normalised(irr::f32 x0, irr::f32 y0, irr::f32 x1, irr::f32 y1)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    return Area(x0, y0, x1, y1);
}

// The pointer must lead to a whole json::FIELD, as its bytes are copied straight out.
void Environment::createBallAreasFrom(const void* court)
{
    json::FIELD field{};
    std::memcpy(&field, court, sizeof(field));
    const irr::f32 s = field.serviceLineDistance;
    const irr::f32 w = field.singlesWidth / 2.0f;
    const irr::f32 l = field.courtLength / 2.0f;
    const irr::f32 d = field.doublesWidth / 2.0f;
    for (int side = 0; side < 2; ++side)
    {
        // Side 0 plays into the half y > 0, side 1 into y < 0.
        const irr::f32 sign = side == 0 ? 1.0f : -1.0f;
        // Zone 0 is the box with x < 0 for both sides. With a service line at 6.40 and a singles
        // width of 8.23, side 0 gets x -4.115 to 0 and y 0 to 6.40, side 1 the same x and y -6.40
        // to 0; the negative sign is why the corners need sorting.
        doublesServeBallArea[side][0] = normalised(-w, 0.0f, 0.0f, sign * s);
        doublesServeBallArea[side][1] = normalised(0.0f, 0.0f, w, sign * s);
        // The service boxes are the same in doubles; only the rally area below widens.
        singleServeBallArea[side][0] = doublesServeBallArea[side][0];
        singleServeBallArea[side][1] = doublesServeBallArea[side][1];
        doublesPlayBallArea[side] = normalised(-d, 0.0f, d, sign * l);
        singlePlayBallArea[side] = normalised(-w, 0.0f, w, sign * l);
    }
}

bool Environment::isDoubles()
{
    return matchmodel::workingMRInstance != nullptr &&
           matchmodel::workingMRInstance->isDoublePlay();
}

// Kind 2 is the minigame's list, 0 the serve, and any other kind the rally. The result points into
// shared storage, so a kind 2 pointer is good only while that list is unchanged.
const Area* Environment::getFirstBallAreaFor(int kind, int side, int zone)
{
    if (kind == 2)
        return minigameReturnBallAreas.empty() ? nullptr : &minigameReturnBallAreas.front();
    const int s = side & 1;
    if (kind == 0)
        return isDoubles() ? &doublesServeBallArea[s][zone & 1] : &singleServeBallArea[s][zone & 1];
    return isDoubles() ? &doublesPlayBallArea[s] : &singlePlayBallArea[s];
}

std::list<Area> Environment::getBallAreasFor(int kind, const matchmodel::Side& side, int zone)
{
    if (kind == 2)
        return minigameReturnBallAreas;
    std::list<Area> areas;
    // Sides are told apart by address, so the caller must pass the shared Side object; a copy of
    // HOME would count as side 1.
    const int id = &side == &matchmodel::Side::HOME ? 0 : 1;
    if (const Area* area = getFirstBallAreaFor(kind, id, zone))
        areas.push_back(*area);
    return areas;
}

irr::core::vector2df Environment::getOpponentFieldCenter(int side)
{
    // A side's play area is the half it hits into, hence the opponent's. With a court length of
    // 23.77 side 0 gets (0, 5.9425).
    const Area& area = isDoubles() ? doublesPlayBallArea[side & 1] : singlePlayBallArea[side & 1];
    const irr::core::position2d<irr::f32> centre = area.getCenter();
    return {centre.X, centre.Y};
}

void Environment::setStaticSceneNodeVisible(bool visible)
{
    if (static_scene_node != nullptr)
        static_scene_node->setVisible(visible);
}

void Environment::setDynamicSceneNodeVisible(bool visible)
{
    if (dynamic_scene_node != nullptr)
        dynamic_scene_node->setVisible(visible);
}

void Environment::destroy()
{
    for (irr::s32 slot = 0; slot < kPlayerSlots; ++slot)
    {
        // The slot's hold on the player ends before its input is released, so it doesn't keep a
        // player whose input is gone.
        if (players[slot] != nullptr)
            players[slot]->drop();
        players[slot] = nullptr;
        releaseInput(slot);
    }
    setPlayerAnimClipLibrary(nullptr);
    Player::deinitializeShadow();
    if (ball != nullptr)
        ball->drop();
    ball = nullptr;
    VisualKeyboard::getInstance().deinitialize();
    Physics::getInstance().deinitialize();
    // The scene manager deletes the camera nodes below; no slot may keep one.
    CameraManager::getInstance().deinitialize();
    // These pointers hold no reference of their own, so they are cleared before removeAll empties
    // the scene under them.
    innerGround = nullptr;
    outterGround = nullptr;
    static_scene_node = nullptr;
    dynamic_scene_node = nullptr;
    debug_scene_node = nullptr;
    featuredCameraNodes.set_used(0);
    playerSeat = nullptr;
    if (global_device != nullptr && global_device->getSceneManager() != nullptr)
        global_device->getSceneManager()->getRootSceneNode()->removeAll();
}
