// The players' reactions between points: celebrating or regretting a point,
// relaxing before the match, looking back at a ball that passed, sitting on
// the bench after a lost match and standing up again, and the winner's kneel
// before a close-up camera.
#pragma once

#include "SeqCommand.h"

#include "match/PlayerClipIds.h"

#include "irrTypes.h"
#include "vector3d.h"

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

class AnimPlayer;
class Player;

namespace seqmpip
{

class Emotion : public SeqCommand
{
public:
    // won: the player's side won the point.
    Emotion(Player* player, bool won);

    Player* player;
    bool won;
    // The player was looking around when the emotion was made.
    bool lookBack;

protected:
    void begin() override;
};

class EmotionRelax : public SeqCommand
{
public:
    explicit EmotionRelax(Player* player) : player(player) {}

    Player* player;

protected:
    void begin() override;
};

class EmotionEndPolling : public SeqCommand
{
protected:
    bool step(float ms) override;
    void end() override;
};

class EndEmotionImmediately : public SeqCommand
{
protected:
    void begin() override;
};

class EmotionWin : public SeqCommand
{
public:
    explicit EmotionWin(Player* player) : player(player) {}

    Player* player;

protected:
    void begin() override;
    bool step(float ms) override;
};

class EmotionSit : public SeqCommand
{
public:
    explicit EmotionSit(Player* player) : player(player) {}

    Player* player;

protected:
    void begin() override;
};

class EmotionStandUp : public SeqCommand
{
public:
    explicit EmotionStandUp(Player* player) : player(player) {}

    Player* player;

protected:
    void begin() override;
    bool step(float ms) override;
    void end() override;
};

// Clip ids of the clip table that the reactions play.
namespace clip
{
inline constexpr irr::s32 STILL = animClipId("STILL");
inline constexpr irr::s32 LOOK_BACK_LEFT = animClipId("LOOK_BACK_LEFT");
inline constexpr irr::s32 LOOK_BACK_RIGHT = animClipId("LOOK_BACK_RIGHT");
inline constexpr irr::s32 EXP_WIN_KNEE = animClipId("EXP_WIN_KNEE");
inline constexpr irr::s32 EXP_LOSE_RACKET = animClipId("EXP_LOSE_RACKET");
inline constexpr irr::s32 EXP_LOSE_SWING = animClipId("EXP_LOSE_SWING");
inline constexpr irr::s32 EXP_LOSE_KICK = animClipId("EXP_LOSE_KICK");
inline constexpr irr::s32 EXP_JUMP = animClipId("EXP_JUMP");
inline constexpr irr::s32 EXP_SWEAT = animClipId("EXP_SWEAT");
inline constexpr irr::s32 EXP_SHOE = animClipId("EXP_SHOE");
inline constexpr irr::s32 EXP_BLEND_LEGS = animClipId("EXP_BLEND_LEGS");
inline constexpr irr::s32 EXP_BLEND_FEET = animClipId("EXP_BLEND_FEET");
inline constexpr irr::s32 EXP_READY_UPBODY = animClipId("EXP_READY_UPBODY");
inline constexpr irr::s32 EXP_READY_UNDERBODY = animClipId("EXP_READY_UNDERBODY");
inline constexpr irr::s32 EXP_WIN_SHAKE = animClipId("EXP_WIN_SHAKE");
inline constexpr irr::s32 EXP_WIN_FIST = animClipId("EXP_WIN_FIST");
inline constexpr irr::s32 EXP_LOSE_AKIMBO = animClipId("EXP_LOSE_AKIMBO");
inline constexpr irr::s32 EXP_WIN_FIST2 = animClipId("EXP_WIN_FIST2");
inline constexpr irr::s32 EXP_SIT_DRINK = animClipId("EXP_SIT_DRINK");
inline constexpr irr::s32 EXP_SIT_SWEAT = animClipId("EXP_SIT_SWEAT");
inline constexpr irr::s32 EXP_SIT_LOOP = animClipId("EXP_SIT_LOOP");
inline constexpr irr::s32 EXP_STAND_UP = animClipId("EXP_STAND_UP");
} // namespace clip
static_assert(clip::STILL == 4 && clip::LOOK_BACK_LEFT == 62 && clip::EXP_WIN_KNEE == 104 &&
              clip::EXP_STAND_UP == 123);

// Won-point clips at 0 to 3, lost-point clips at 4 to 7.
inline constexpr irr::s32 kEmotionClips[8] = {
    clip::EXP_WIN_FIST2,  clip::EXP_WIN_FIST,    clip::EXP_WIN_SHAKE,   clip::EXP_JUMP,
    clip::EXP_LOSE_SWING, clip::EXP_LOSE_AKIMBO, clip::EXP_LOSE_RACKET, clip::EXP_LOSE_KICK};
inline constexpr irr::s32 kRelaxClips[6] = {
    clip::EXP_READY_UNDERBODY, clip::EXP_READY_UPBODY, clip::EXP_JUMP, clip::EXP_SHOE,
    clip::EXP_BLEND_LEGS,      clip::EXP_BLEND_FEET};
inline constexpr irr::s32 kSitClips[2] = {clip::EXP_SIT_DRINK, clip::EXP_SIT_SWEAT};

// How often each clip was chosen in this run, shared by all players.
int (&emotionPlayCounts())[8];
int (&relaxPlayCounts())[6];

// The index in [first, first + count) with the smallest counter, the first
// on ties; its counter grows by one.
int pickLeastPlayed(int* counters, int first, int count);

// Shows or hides every other present player.
void showPlayersExcept(Player* player, bool show);
// Moves the player onto the bench and aims camera 1 at it; the offset moves
// the camera's target from the seat. False, with nothing staged, when the
// court has no seat.
bool makePlayerSit(Player* player, AnimPlayer* animPlayer, const irr::core::vector3df& offset);

// The court's heading in degrees, 0 to 360, from a node's absolute rotation.
irr::f32 nodeHeading(const irr::scene::ISceneNode* node);
// The number that follows "fov" in a camera node's name; false when the
// name has none.
bool readFieldOfView(const irr::scene::ISceneNode* node, irr::f32& degrees);

} // namespace seqmpip
