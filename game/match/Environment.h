// The match world: the ball, the four player slots with their inputs, the
// court's ball areas, the scene roots of the match, the state values of the
// game and the match, and the settings the menus make for the next match.
// Static members only; it is never instantiated.
#pragma once

#include "irrArray.h"
#include "irrTypes.h"
#include "rect.h"
#include "vector2d.h"
#include "vector3d.h"

#include <list>

class Ball;
class Input;
class MyCLibraryAnimationClips;
class Player;

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

namespace matchmodel
{
struct Side;
} // namespace matchmodel

class Environment
{
public:
    using Area = irr::core::rect<irr::f32>;
    static constexpr irr::s32 kPlayerSlots = 4;

    // MatchState and ExecutionTime back to 0.
    static void inititalize();
    // Adds dt seconds to the match time.
    static void update(irr::f32 dt) { ExecutionTime += dt; }

    static Ball* getBall() { return ball; }
    // Holds a reference on the ball and drops the one held before; null only
    // releases it.
    static void setBall(Ball* matchBall);

    // The player of slot 0 to 3, or null.
    static Player* getPlayer(irr::s32 slot) { return isSlot(slot) ? players[slot] : nullptr; }
    static Input* getInput(irr::s32 slot) { return isSlot(slot) ? inputs[slot] : nullptr; }
    // Holds a reference on the player (not null); the input is deleted with
    // the slot when `ownsInput` (the network player's input).
    static void setPlayer(irr::s32 slot, Player* player, Input* input, bool ownsInput = false);
    // The slot that holds the player, -1 when none does.
    static irr::s32 getPlayerSlot(const Player* player);
    // The player of this device: slot 0, but slot 1 on the device of a
    // network match that is not its master.
    static Player* getLocalPlayer();
    // The other one of the two.
    static Player* getNetworkPlayer();
    // The side the local player plays for: AWAY on the network device that
    // is not the master, else HOME. The score box, the point banners and the
    // match's verdict all say "YOU" for this side.
    static matchmodel::Side& getLocalSide();
    static void setPlayerAnimClipLibrary(MyCLibraryAnimationClips* library);
    static MyCLibraryAnimationClips* getPlayerAnimClipLibrary() { return AnimationClips; }

    static void rejectGoalOnPlayers(int goals);
    static void acceptAllGoalsOnPlayers();

    // 1 while the ball is in the half y > 0, else 0.
    static int getBallSide();

    // Builds every ball area from a 32-byte court record.
    static void createBallAreasFrom(const void* court);
    // kind 0: the service box [side][zone]; 2: the first mini-game area (none
    // while there is none); any other kind: the play area [side]. Doubles
    // areas while the working match rule plays doubles.
    static const Area* getFirstBallAreaFor(int kind, int side, int zone);
    static std::list<Area> getBallAreasFor(int kind, const matchmodel::Side& side, int zone);
    // The middle of the half of the court that `side` plays into.
    static irr::core::vector2df getOpponentFieldCenter(int side);

    static void setStaticSceneNodeVisible(bool visible);
    static void setDynamicSceneNodeVisible(bool visible);

    // Clears the world when a match ends; the ball areas and settings stay.
    static void destroy();

    // Scene roots and court scenes of the match; null while none exists.
    static inline irr::scene::ISceneNode* static_scene_node = nullptr;
    static inline irr::scene::ISceneNode* dynamic_scene_node = nullptr;
    static inline irr::scene::ISceneNode* debug_scene_node = nullptr;
    static inline irr::scene::ISceneNode* innerGround = nullptr;
    static inline irr::scene::ISceneNode* outterGround = nullptr;
    static inline irr::scene::ISceneNode* playerSeat = nullptr;
    static inline irr::core::array<irr::scene::ISceneNode*> featuredCameraNodes;
    // The light the ball's shadow follows.
    static inline irr::core::vector3df LightPosition{-1.0f, 0.0f, 9.0f};

    // Indexed by side id, then zone (0 the box with x < 0).
    static inline Area singlePlayBallArea[2] = {};
    static inline Area doublesPlayBallArea[2] = {};
    static inline Area singleServeBallArea[2][2] = {};
    static inline Area doublesServeBallArea[2][2] = {};
    static inline std::list<Area> minigameReturnBallAreas;

    // -1 before the front end, 0 in the menus, 1 while a match runs, 2 while
    // a screen lies over it, 3 while the promotion module is open.
    static inline irr::s32 GameState = -1;
    // 0 while no point is in play, 1 from the serve until the next point.
    static inline irr::s32 MatchState = 0;
    // 1 in a network match.
    static inline irr::s32 GameMode = 0;
    // The local player's control scheme: 0 fixed pad, 1 floating pad, 2 tilt.
    static inline irr::s32 ControlType = 0;
    static inline bool TutorialMode = false;
    // False while nobody at this device plays (an automatic match): a profile
    // that has not done the tutorial then still plays a normal match.
    static inline bool TutorialOffered = true;
    // Seconds of match time.
    static inline irr::f32 ExecutionTime = 0.0f;

    static inline irr::s32 PlayerModule[4] = {};
    static inline irr::s32 PlayerNameTextID[4] = {};
    static inline irr::s32 Court = 0;
    // The current language: 0 English, 1 French, 2 German, 3 Spanish, 4 Italian, 5 Japanese.
    static inline irr::s32 languageID = 0;
    // The effects and music volumes, 0 to 100; every effect start uses the
    // effects volume. Full until the options copy their setting here.
    static inline irr::f32 SoundVolume = 100.0f;
    static inline irr::f32 MusicVolume = 100.0f;
    // 0 lets the accelerometer turn the screen.
    static inline irr::s32 ReorientationType = 1;
    static inline irr::s32 HandType = 0;
    static inline irr::s32 ServUnitType = 0;
    static inline irr::s32 GameHardEsayType = 0;
    static inline irr::s32 ServSide = 0;
    static inline irr::s32 LastMultiSettingChoice[4] = {0, 2, 1, 0};
    static inline irr::s32 LastInstantSettingChoice[4] = {0, 2, 1, 0};
    static inline irr::s32 incAttributes[10] = {};
    static inline irr::s32 TournamentChoosePlayerID = 0;
    static inline irr::s32 TournamentNeedSelectPlayer = 0;
    static inline irr::s32 MatchCountryTextID = -1;
    static inline irr::s32 MatchCityTextID = -1;
    static inline irr::s32 MatchStyleTextID = -1;
    static inline irr::s32 MatchCaptionTextID = -1;
    static inline bool EnterTutorialFromInfo = false;
    static inline bool IsFirstEnterGame = true;
    static inline bool m_bIsIgmOpenAfterInterrupt = false;

private:
    static bool isSlot(irr::s32 slot) { return slot >= 0 && slot < kPlayerSlots; }
    static bool isDoubles();

    static inline Ball* ball = nullptr;
    static inline Player* players[kPlayerSlots] = {};
    static inline Input* inputs[kPlayerSlots] = {};
    static inline bool ownedInputs[kPlayerSlots] = {};
    static void releaseInput(irr::s32 slot);
    static inline MyCLibraryAnimationClips* AnimationClips = nullptr;
};
