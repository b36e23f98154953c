/*
 * Plays the players' reaction clips as sequence commands and stages the close views for the
 * winner's kneel and the bench. A reaction's begin pushes clips on the player's AnimPlayer, starts
 * it and, except when standing up, registers it with the MPI instance; a later polling or ending
 * command puts the players back to STILL. Play counters shared by all players decide most of the
 * clips. Sitting down hides the other players and turns the player's base rotation, and
 * EmotionStandUp undoes both in its end, so it has to run after EmotionSit.
 */
#include "EmotionCommands.h"

#include "CrossFade.h"

#include "match/AnimPlayer.h"
#include "match/Ball.h"
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Player.h"

#include "ISceneNode.h"
#include "irrMath.h"
#include "os.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using irr::core::vector3df;

namespace seqmpip
{

int (&emotionPlayCounts())[8]
{
    static int counts[8] = {};
    return counts;
}

int (&relaxPlayCounts())[6]
{
    static int counts[6] = {};
    return counts;
}

// A linear search with a strict comparison. With counters 2, 1, 1, 3 over four entries it picks
// index 1 and raises that counter to 2; from all zeros it goes round in index order. The count
// must be at least 1, because counters[first] is raised even when the loop has nothing to compare.
int pickLeastPlayed(int* counters, int first, int count)
{
    int chosen = first;
    for (int i = first + 1; i < first + count; ++i)
    {
        if (counters[i] < counters[chosen])
            chosen = i;
    }
    ++counters[chosen];
    return chosen;
}

static void startCrossFade()
{
    CrossFade::getInst()->startAsync();
}

// Without an MPI instance the animation is still started by the caller but not registered.
static void registerAnimation(AnimPlayer* animation)
{
    if (MPI* registry = MPI::getInst())
        registry->appendProcessing(animation);
}

static void standStill(Player* player)
{
    player->getAnimPlayer()->stop();
    player->writeTimelineStick(clip::STILL, 0.0f, 0.0f, true);
}

template <typename Visit> static void forEachPlayer(Visit visit)
{
    for (irr::s32 slot = 0; slot < Environment::kPlayerSlots; ++slot)
    {
        if (Player* player = Environment::getPlayer(slot))
            visit(player);
    }
}

// lookAround is copied here because begin runs later from the queue, when the player's flag may
// have changed.
Emotion::Emotion(Player* player, bool won) : player(player), won(won), lookBack(player->lookAround)
{
}

void Emotion::begin()
{
    irr::s32 chosen = 0;
    Ball* ball = Environment::getBall();
    // Without a ball there is no side to look to, so a look back then falls through to an ordinary
    // emotion.
    if (lookBack && ball != nullptr)
    {
        const vector3df local = player->transToLocalPosition(ball->getPosition());
        // The ball's place in the player's own frame decides the side: a local X of 0.5 looks
        // right, while 0 or -0.5 looks left.
        chosen = local.X > 0.0f ? clip::LOOK_BACK_RIGHT : clip::LOOK_BACK_LEFT;
    }
    else
    {
        // The offset keeps the two halves of the clip table apart. With all counters at zero, the
        // first lost point takes index 4, EXP_LOSE_SWING, and the next takes index 5,
        // EXP_LOSE_AKIMBO.
        chosen = kEmotionClips[pickLeastPlayed(emotionPlayCounts(), won ? 0 : 4, 4)];
    }
    AnimPlayer* animation = player->getAnimPlayer();
    animation->push({chosen, false, true});
    animation->push({clip::STILL, false, true});
    animation->play(true);
    registerAnimation(animation);
}

void EmotionRelax::begin()
{
    const irr::s32 chosen = kRelaxClips[pickLeastPlayed(relaxPlayCounts(), 0, 6)];
    AnimPlayer* animation = player->getAnimPlayer();
    animation->push({chosen, false, true});
    animation->push({clip::STILL, true, true});
    animation->play(true);
    registerAnimation(animation);
}

// One present player whose animation has ended is enough; the others are cut short by end. The tap
// is looked at when nobody has ended yet, and on a court with no players it is the one way out.
bool EmotionEndPolling::step(float)
{
    for (irr::s32 slot = 0; slot < Environment::kPlayerSlots; ++slot)
    {
        const Player* player = Environment::getPlayer(slot);
        if (player != nullptr && player->getAnimPlayer()->isEnded())
            return true;
    }
    return takeTap(true);
}

void EmotionEndPolling::end()
{
    forEachPlayer(standStill);
}

void EndEmotionImmediately::begin()
{
    forEachPlayer(standStill);
}

static constexpr const char* kFeaturedCameras[3] = {"F1", "F2", "F3"};
static const vector3df kWinSpot{0.0f, -6.0f, 0.0f};

void EmotionWin::begin()
{
    startCrossFade();
    player->adjustPosition(kWinSpot);
    // The close-up cameras are nodes below the player's own node. If the player has no node, or
    // FEATURED or the drawn camera is missing, the look-at camera still becomes active but its eye
    // and target are left alone.
    irr::scene::ISceneNode* node = player->getSceneNode();
    irr::scene::ISceneNode* featured =
        node != nullptr ? node->getSceneNodeFromName("FEATURED") : nullptr;
    irr::scene::ISceneNode* eyeNode =
        featured != nullptr ? featured->getSceneNodeFromName(kFeaturedCameras[std::rand() % 3])
                            : nullptr;
    CameraManager& cameras = CameraManager::getInstance();
    cameras.setActiveCamera(CameraManager::CAM_LOOKAT, -1.0f);
    if (eyeNode != nullptr)
        cameras.setCurrentEyeAndTarget(CameraManager::CAM_LOOKAT, eyeNode->getAbsolutePosition(),
                                       kWinSpot, -1.0f);
    cameras.setFollowing(player);
    showPlayersExcept(player, false);

    AnimPlayer* animation = player->getAnimPlayer();
    animation->push({clip::EXP_WIN_KNEE, false, true});
    animation->setSpeed(0.8f);
    animation->playAndStayAtLastFrame(false, false);
    registerAnimation(animation);
}

// Unlike EmotionEndPolling this watches the winner alone, and a tap does not cut the clip short.
bool EmotionWin::step(float)
{
    return player->getAnimPlayer()->isCurrentAnimEnd();
}

// A null node gives 0, which isInitialHeading takes for a court that has not been turned.
irr::f32 nodeHeading(const irr::scene::ISceneNode* node)
{
    if (node == nullptr)
        return 0.0f;
    return node->getAbsoluteTransformation().getRotationDegrees().Z;
}

// 0 and 360 are the same direction, so both ends of the range count: 359.9995 passes, 180 does
// not.
static bool isInitialHeading(irr::f32 heading)
{
    return std::fabs(heading) < 0.001f || std::fabs(heading - 360.0f) < 0.001f;
}

void EmotionSit::begin()
{
    const bool initial = isInitialHeading(nodeHeading(Environment::static_scene_node));
    // The camera target lies to the other side of the seat once the court has been turned, so the
    // X offset changes sign with the heading while the height stays 1.
    const vector3df offset = initial ? vector3df(-1.0f, 0.0f, 1.0f) : vector3df(1.0f, 0.0f, 1.0f);
    AnimPlayer* animation = player->getAnimPlayer();
    if (!makePlayerSit(player, animation, offset))
        return;
    // makePlayerSit has already pushed a drink or sweat clip; it is cleared so that the sitting
    // loop plays from the start.
    animation->clear();
    animation->push({clip::EXP_SIT_LOOP, true, false});
    animation->play(false);
    registerAnimation(animation);
}

void EmotionStandUp::begin()
{
    AnimPlayer* animation = player->getAnimPlayer();
    animation->stop();
    animation->push({clip::EXP_STAND_UP, false, false});
    animation->play(false);
}

bool EmotionStandUp::step(float ms)
{
    AnimPlayer* animation = player->getAnimPlayer();
    // begin does not register this animation as the other reactions do, so the clip is advanced
    // here by the frame's time.
    animation->update(ms);
    return animation->isEnded();
}

void EmotionStandUp::end()
{
    // The identity rotation takes back the turn that makePlayerSit gave the player to match the
    // seat.
    player->setBaseRotation(irr::core::quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    showPlayersExcept(player, true);
}

void showPlayersExcept(Player* player, bool show)
{
    IRR_ASSERT(player);
    forEachPlayer(
        [&](Player* other)
        {
            if (other != player && other->getSceneNode() != nullptr)
                other->getSceneNode()->setVisible(show);
        });
}

// The number after "fov" in a camera node's name; false when there is none.
bool readFieldOfView(const irr::scene::ISceneNode* node, irr::f32& degrees)
{
    const char* name = node != nullptr ? node->getName() : nullptr;
    const char* fov = name != nullptr ? std::strstr(name, "fov") : nullptr;
    // The pointer skips the three letters of the first "fov", so a name ending in "fov45" gives
    // 45. With no number after them sscanf does not return 1 and the result is false.
    return fov != nullptr && std::sscanf(fov + 3, "%f", &degrees) == 1;
}

bool makePlayerSit(Player* player, AnimPlayer* animPlayer, const vector3df& offset)
{
    // The seat is checked before anything is changed, so that a false return leaves players,
    // camera and fade as they were.
    irr::scene::ISceneNode* seat = Environment::playerSeat;
    if (seat == nullptr)
    {
        // The bench is court data: without it the sitting view is skipped
        // rather than the match stopped.
        irr::os::Printer::log("The court has no player seat; the bench view is skipped",
                              irr::ELL_WARNING);
        return false;
    }
    startCrossFade();
    showPlayersExcept(player, false);

    vector3df seatPosition = seat->getAbsolutePosition();
    // The player is placed at ground level whatever the seat's height. The camera target starts
    // from the same point: a seat at (5, 2, 0.4) puts the player at (5, 2, 0), and an offset of
    // (-1, 0, 1) aims at (4, 2, 1).
    seatPosition.Z = 0.0f;
    player->adjustPosition(seatPosition);
    irr::f32 heading = nodeHeading(seat);
    // A player oriented along negative Y needs half a turn less to face the seat's way: a heading
    // of 90 becomes -90.
    if (std::fabs(player->getOrient().Y + 1.0f) < 0.001f)
        heading -= 180.0f;
    // A quaternion about the Z axis takes the sine and cosine of half the angle, so a heading of
    // 90 degrees gives about (0, 0, 0.707, 0.707).
    const irr::f32 half = heading * irr::core::DEGTORAD / 2.0f;
    player->setBaseRotation(irr::core::quaternion(0.0f, 0.0f, std::sin(half), std::cos(half)));

    // The clip is pushed but not played; starting the animation is left to the caller.
    animPlayer->push({kSitClips[std::rand() & 1], false, false});

    // The seat hangs below its camera node, so the parent gives both the eye position and the
    // field of view in its name. Without a parent the eye falls back to the seat position and fov
    // stays at -1.
    irr::scene::ISceneNode* eyeNode = seat->getParent();
    const vector3df eye = eyeNode != nullptr ? eyeNode->getAbsolutePosition() : seatPosition;
    irr::f32 degrees = 0.0f;
    irr::f32 fov = -1.0f;
    if (readFieldOfView(eyeNode, degrees))
        fov = degrees * irr::core::DEGTORAD;
    else
        irr::os::Printer::log("The bench camera's name gives no field of view; keeping the "
                              "camera's",
                              irr::ELL_WARNING);
    CameraManager& cameras = CameraManager::getInstance();
    cameras.setActiveCamera(CameraManager::CAM_REPLAY, -1.0f);
    cameras.setCurrentEyeAndTarget(CameraManager::CAM_REPLAY, eye, seatPosition + offset, fov);
    cameras.setFollowing(player);
    return true;
}

} // namespace seqmpip
