// The staged views of the match: a featured player after a set, the player
// who can win it at a match point, and the change of ends, which turns the
// court about instead of moving the players.
#pragma once

#include "EmotionCommands.h"
#include "SeqCommand.h"

#include "ui/TextIds.h"

#include "irrTypes.h"
#include "quaternion.h"

class Player;

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

namespace seqmpip
{

class FeaturedCutScene : public SeqCommand
{
public:
    explicit FeaturedCutScene(Player* player) : player(player) {}

    Player* player;

protected:
    void begin() override;
    bool step(float ms) override;
    void end() override;

private:
    // A court without featured cameras has no close view: the scene ends at once.
    bool framed = false;
};

class MatchPointCutScene : public SeqCommand
{
public:
    explicit MatchPointCutScene(Player* player) : player(player) {}

    Player* player;
    float elapsed = 0.0f;
    float duration = 5000.0f;

protected:
    void begin() override;
    bool step(float ms) override;

private:
    bool framed = false;
};

class ExchangeCourt : public SeqCommand
{
public:
    explicit ExchangeCourt(Player* player) : player(player) {}

    float elapsed = 0.0f;
    float minDuration = 2000.0f;
    Player* player;

protected:
    void begin() override;
    bool step(float ms) override;
    void end() override;

private:
    bool seated = false;
};

class ExchangeCourtMP : public SeqCommand
{
protected:
    void begin() override;
    bool step(float ms) override;
};

// The routine clips of the featured player.
inline constexpr irr::s32 kFeaturedClips[5] = {clip::EXP_JUMP, clip::EXP_SWEAT, clip::EXP_SHOE,
                                               clip::EXP_BLEND_LEGS, clip::EXP_BLEND_FEET};
// The caption of a change of ends, in "STR_Menu_FULL".
inline constexpr int kChangeEndsText = textids::menu::kChangeOfEnds;

// The court root's turn: the identity or a half turn about the vertical.
inline irr::core::quaternion g_rot{0.0f, 0.0f, 0.0f, 1.0f};
// Alternates g_rot and applies it to the court's root node.
void turnCourt();
// Back to the initial orientation.
void resetCourtTurn();

// A featured camera node of the court with the field of view in its name;
// null, with a log line, when the court has none.
irr::scene::ISceneNode* pickupCameraRandomly(irr::f32& fovDegrees);
// "F2" or "F3" below the player's "FEATURED" node.
irr::scene::ISceneNode* pickupFeaturedCameraNodeRandomly(Player* player);

} // namespace seqmpip
