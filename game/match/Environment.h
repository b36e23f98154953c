// The match world's shared state. Placeholder until the match simulation
// exists: the members the application shell and the match rules read.
#pragma once

#include "Player.h"

#include "net/MPwrapper.h"

#include "irrTypes.h"
#include "vector2d.h"

class Ball;
class Input;

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

class Environment
{
public:
    static Ball* getBall() { return ball; }
    static void setBall(Ball* matchBall) { ball = matchBall; }

    static constexpr irr::s32 kPlayerSlots = 4;
    // The player of slot 0 to 3, or null.
    static Player* getPlayer(irr::s32 slot) { return isSlot(slot) ? players[slot] : nullptr; }
    static Input* getInput(irr::s32 slot) { return isSlot(slot) ? inputs[slot] : nullptr; }
    // Holds a reference on the player (not null); the input is not owned.
    static void setPlayer(irr::s32 slot, Player* player, Input* input)
    {
        IRR_ASSERT(isSlot(slot) && player != nullptr);
        player->grab();
        if (players[slot] != nullptr)
            players[slot]->drop();
        players[slot] = player;
        inputs[slot] = input;
    }
    // The player of this device: slot 0, but slot 1 on the device of a
    // network match that is not its master.
    static Player* getLocalPlayer()
    {
        const MPwrapper* facade = MPwrapper::GetInstance();
        const bool guest = GameMode == 1 && facade != nullptr && !facade->mpIsMaster();
        return getPlayer(guest ? 1 : 0);
    }
    // The middle of the half of the court that `side` plays into.
    static irr::core::vector2df getOpponentFieldCenter(int side)
    {
        return {0.0f, side == 0 ? kCourtLength / 4.0f : -kCourtLength / 4.0f};
    }

    // The empty node under the scene root that carries the players, the ball
    // and the marks; null while no match scene exists.
    static inline irr::scene::ISceneNode* dynamic_scene_node = nullptr;

    // The slot that holds the player, -1 when none does.
    static irr::s32 getPlayerSlot(const Player* player)
    {
        for (irr::s32 slot = 0; slot < kPlayerSlots; ++slot)
            if (player != nullptr && players[slot] == player)
                return slot;
        return -1;
    }
    // Clears the match world when the match screen closes; for now its
    // player slots.
    static void destroy()
    {
        for (irr::s32 slot = 0; slot < kPlayerSlots; ++slot)
        {
            if (players[slot] != nullptr)
                players[slot]->drop();
            players[slot] = nullptr;
            inputs[slot] = nullptr;
        }
    }

    // -1 at start-up, 0 in the menus, 1 while a match runs, 2 in its pause menu.
    static inline irr::s32 GameState = -1;
    // 1 in a network match.
    static inline irr::s32 GameMode = 0;
    // 0 while no point is in play, 1 from the serve until the next point.
    static inline irr::s32 MatchState = 0;
    // The local player's control scheme: 0 fixed pad, 1 floating pad, 2 tilt.
    static inline irr::s32 ControlType = 0;
    // The player's re-orientation option: automatic only when 0.
    static inline irr::s32 ReorientationType = 0;
    static inline bool m_bIsIgmOpenAfterInterrupt = false;
    static inline irr::s32 HandType = 0;
    // The current language: 0 English, 1 French, 2 German, 3 Spanish, 4 Italian, 5 Japanese.
    static inline irr::s32 languageID = 0;
    // The effects and music volume settings, 0 to 100; every effect start
    // uses the effects volume.
    static inline float SoundVolume = 100.0f;
    static inline float MusicVolume = 100.0f;

    // The next match as the set-up screens chose it: the roster slot of each
    // player, the court (0 to 6), and the texts of its introduction.
    static inline irr::s32 PlayerModule[kPlayerSlots] = {0, 1, 2, 3};
    static inline irr::s32 Court = 0;
    static inline irr::s32 MatchCityTextID = 0;
    static inline irr::s32 MatchCaptionTextID = 34;
    static inline irr::s32 MatchStyleTextID = 205;
    static inline irr::s32 PlayerNameTextID[kPlayerSlots] = {95, 96, 97, 98};

private:
    static constexpr float kCourtLength = 23.77f;

    static bool isSlot(irr::s32 slot) { return slot >= 0 && slot < kPlayerSlots; }

    static inline Ball* ball = nullptr;
    static inline Player* players[kPlayerSlots] = {};
    static inline Input* inputs[kPlayerSlots] = {};
};
