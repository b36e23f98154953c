// The players' reactions between points: celebrating or regretting a point,
// relaxing before the match, looking back at a ball that passed, sitting on
// the bench after a lost match and standing up again, and the winner's kneel
// before a close-up camera.
#pragma once

#include "SeqCommand.h"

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
inline constexpr irr::s32 STILL = 4;
inline constexpr irr::s32 LOOK_BACK_LEFT = 62;
inline constexpr irr::s32 LOOK_BACK_RIGHT = 63;
inline constexpr irr::s32 EXP_WIN_KNEE = 104;
inline constexpr irr::s32 EXP_LOSE_RACKET = 105;
inline constexpr irr::s32 EXP_LOSE_SWING = 106;
inline constexpr irr::s32 EXP_LOSE_KICK = 107;
inline constexpr irr::s32 EXP_JUMP = 108;
inline constexpr irr::s32 EXP_SWEAT = 109;
inline constexpr irr::s32 EXP_SHOE = 110;
inline constexpr irr::s32 EXP_BLEND_LEGS = 112;
inline constexpr irr::s32 EXP_BLEND_FEET = 113;
inline constexpr irr::s32 EXP_READY_UPBODY = 114;
inline constexpr irr::s32 EXP_READY_UNDERBODY = 115;
inline constexpr irr::s32 EXP_WIN_SHAKE = 116;
inline constexpr irr::s32 EXP_WIN_FIST = 117;
inline constexpr irr::s32 EXP_LOSE_AKIMBO = 118;
inline constexpr irr::s32 EXP_WIN_FIST2 = 119;
inline constexpr irr::s32 EXP_SIT_DRINK = 120;
inline constexpr irr::s32 EXP_SIT_SWEAT = 121;
inline constexpr irr::s32 EXP_SIT_LOOP = 122;
inline constexpr irr::s32 EXP_STAND_UP = 123;
} // namespace clip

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
