// A match player: its slot, type and abilities, the wishes its input gave,
// the goal and behaviours that animate it, its run target, its pending
// stroke requests, the action record a network peer's copy replays, and the
// links to its scene node, skeleton root, racket trail and animation player.
#pragma once

#include "ActionInfo.h"
#include "Actor.h"
#include "Behavior.h"
#include "VirtualTimeline.h"

#include "vector2d.h"

#include <vector>

class AnimPlayer;
class BehaviorGraph;
class BladeNode;
class BlendedAnim;
class CCharacterAnimator;
class Input;
class NetworkBehavior;
class StrokeBehavior;

namespace irr::io
{
class IFileSystem;
} // namespace irr::io

class Player : public Actor
{
public:
    // Player types.
    static constexpr int PT_LOCAL = 0;
    static constexpr int PT_COMPUTER = 1;
    static constexpr int PT_NETWORK = 2;

    // Wanted-action flags.
    static constexpr irr::u32 WANT_PAUSE = 0x1;
    static constexpr irr::u32 WANT_MOVE = 0x10;
    static constexpr irr::u32 WANT_STROKE = 0x20;
    static constexpr irr::u32 WANT_LOB = 0x40;
    static constexpr irr::u32 WANT_SLICE = 0x80;
    static constexpr irr::u32 WANT_DROP = 0x100;
    static constexpr irr::u32 WANT_START = 0x200;
    // Any of the four stroke wants.
    static constexpr irr::u32 WANT_ANY_STROKE = WANT_STROKE | WANT_LOB | WANT_SLICE | WANT_DROP;

    // Never a clip id: the next clip always counts as a change.
    static constexpr int NO_CLIP = 0x0FFFFFFF;
    // The shadow frame table's entry in the data file list.
    static constexpr int ShadowTableAsset = 87;

    // Makes and frees each player's animation player; installed by the
    // animation player's module before the players are made. Without a
    // maker a player has no animation player.
    using AnimPlayerMaker = AnimPlayer* (*)(Player* owner);
    using AnimPlayerFreer = void (*)(AnimPlayer* animPlayer);
    static void setAnimPlayerFactory(AnimPlayerMaker make, AnimPlayerFreer free);

    // The aim point of a computer player's stroke during a point, chosen by
    // the computer opponent; installed by the opponent's module. Without it
    // the aim point stays as it was.
    using StrikeTargetSource = irr::core::vector3df (*)(Player& player);
    static inline StrikeTargetSource strikeTargetSource = nullptr;

    explicit Player(int index = 0, const irr::core::vector3df& start = {},
                    const irr::core::vector3df& orient = {0.0f, 1.0f, 0.0f}, int type = PT_LOCAL);
    // Deletes the behaviours, the network behaviour and the animation player.
    ~Player() override;

    irr::core::vector3df getRealPosition() const override { return realPosition; }
    irr::core::vector3df getPrevRealPosition() const override { return prevRealPosition; }
    // The real position then follows the skeleton root at height 0.
    void setPosition(const irr::core::vector3df& p) override;
    // A jump without motion; the real positions follow at height 0.
    void adjustPosition(const irr::core::vector3df& p) override;
    // Keeps the node, turns it to the player's facing and finds its
    // skeleton root "Bip01".
    void initializeWithObject(irr::scene::ISceneNode* node) override;

    // ---- Set-up
    // Reads "ShadowIFL.bin" once per run (an empty table when it cannot be
    // read); the device's file system when none is given.
    static void initializeShadow(irr::io::IFileSystem* fileSystem = nullptr);
    // Empties the table; the next initializeShadow reads the file again.
    static void deinitializeShadow();
    // The table's entries (null while empty) and their count.
    static inline irr::u16* shadowIFL = nullptr;
    static inline irr::u16 shadowIFLSize = 0;

    // The stroke virtual clips, built by the first player's behaviour set-up.
    static inline VClipData VCLIPDATA;

    // Builds the player's behaviours and graph (beside the behaviours).
    void initializeBehavior();
    StrokeBehavior* buildSimpleStrokeBhv(const char* name, int low, int middle, int high,
                                         irr::f32 powerScale, irr::f32 flightHeight, bool checkSide,
                                         bool checkDepth);
    StrokeBehavior* buildSingleStrokeBhv(const char* name, int clip, irr::f32 syncMark,
                                         irr::f32 powerScale, irr::f32 flightHeight, bool checkSide,
                                         bool checkDepth);

    // ---- Identity
    int getIndex() const { return index; }
    // One of the PT_ values.
    int getType() const { return type; }
    // The court half: 0 home, 1 away; partners share one.
    int getSide() const { return side; }
    void setSide(int courtSide) { side = courtSide; }
    int getModelId() const { return modelId; }
    void setModelId(int id) { modelId = id; }
    // The farthest run to a meeting point that a stroke accepts.
    void setReachDistance(irr::f32 distance) { reachDistance = distance; }
    irr::f32 getReachDistance() const { return reachDistance; }
    irr::f32 getReachDistanceSq() const { return reachDistance * reachDistance; }

    // ---- Abilities, in the loader's order of calls
    // The level 0 to 9 of an ability value.
    static int getPlayerMapsLevel(int value);
    // Raises the character's abilities by its stored experience points.
    void initIncreaseAttribute();
    // Each copies its real ability (strike 0, speed 1, serve 2, precision 4);
    // the argument is ignored.
    void setServePowerByIndex(int unused);
    void setStrikePowerByIndex(int unused);
    void setStrikePrecisionByIndex(int unused);
    void setBaseSpeedByIndex(int unused);
    // Run speed and base run speed from the speed's level: 3.3 to 6 m/s.
    void setRuningSpeedByAbility();
    // i 0 to 4, in the roster's order; 0 to 95 after initIncreaseAttribute.
    int getRealAbility(int i) const { return realAbility[i]; }
    int getServePower() const { return servePower; }
    int getStrikePower() const { return strikePower; }
    int getStrikePrecision() const { return strikePrecision; }
    int getBaseSpeed() const { return baseSpeed; }
    void setServePower(int v) { servePower = v; }
    void setStrikePower(int v) { strikePower = v; }
    void setStrikePrecision(int v) { strikePrecision = v; }
    void setBaseSpeed(int v) { baseSpeed = v; }

    // ---- Goals and behaviours
    // Ignored without a graph, and for a rejected category unless forced.
    void setGoal(BHV_CATEGORY category, bool force = false);
    // Goal categories the player may not choose; -1 rejects them all.
    void rejectGoal(int goals);
    // Both the graph's rejected goals and those kept while there is none.
    void clearRejectedGoals();
    int getRejectedGoals() const;
    // BHV_NONE, and not reached, without a graph.
    BHV_CATEGORY getGoal() const;
    bool isGoalReached() const;
    // Solves the graph for dt ms; the player must have a graph.
    void updateBehavior(irr::f32 dt);
    // The old behaviour's postCondition, the new one's preCondition, then
    // the new one processed for 0 ms.
    void setCurBehavior(Behavior* behavior);
    // Null without a graph.
    Behavior* getCurBehavior() const;
    // The waiting, serve-waiting and serve-ready behaviours. The two serve
    // forms also place the player at its start, clear its rejected goals, aim
    // at standing still and lock the camera; in a network match the local
    // player's turn ends with the first and begins with the second.
    void wait();
    void waitForServing();
    void prepareServing();
    // Whether the current behaviour is a slice (by its name), a lob stroke, or
    // a stroke that may still become a lob or drop.
    bool isInSlice() const;
    bool isInLob() const;
    bool isPossibleToLobOrDrop() const;
    // (0, y, 0): the shortest strike reach along y over the player's strokes.
    irr::core::vector3df getFarthestHitPos();

    BehaviorGraph* getGraph() const { return graph; }
    // The graph is one of the player's behaviours: add it with addBehavior too.
    void setGraph(BehaviorGraph* behaviorGraph);
    // Owned from now on, kept in creation order.
    void addBehavior(Behavior* behavior) { behaviors.push_back(behavior); }
    const std::vector<Behavior*>& getBehaviors() const { return behaviors; }
    Behavior* waitForServeBehavior = nullptr;
    Behavior* waitBehavior = nullptr;
    Behavior* readyServeBehavior = nullptr;

    // ---- Wants and strokes
    // Turns the input record into wants, move wish and stroke direction;
    // dt in seconds. A null record changes nothing.
    void reactToInput(const Input* input, irr::f32 dt);
    // Also the move wish.
    void clearWants();
    bool hasWant(irr::u32 want) const { return (wants & want) != 0; }
    // The move wish as a unit direction in the court frame.
    irr::core::vector3df wantsToMove() const;
    // Queues a stroke request and notes slice, lob or drop wanted (in a network
    // match a drop counts as a slice); during a point nothing when the ball is
    // dead or this player struck it last.
    void produceStrokeAction();
    // Turns the requests into the stroke goal; during a point only while the
    // ball comes at the player, alive and within 10 m.
    void consumeStrokeAction();
    void clearStrokeAction() { strokeRequests = 0; }
    int getStrokeRequests() const { return strokeRequests; }
    const irr::core::vector3df& getStrokePosition() const { return strokePosition; }
    void setStrokePosition(const irr::core::vector3df& p) { strokePosition = p; }
    // Where the on-screen aim marker stands.
    irr::core::vector3df getServePosition() const;

    // The aim point of the coming stroke (stored in strokePosition); sets
    // the planned miss.
    void calcStrokePositionByDirection(irr::f32 strength, int kind, irr::f32 lateral);
    // A random sideways scatter for a stroke of strength scale.
    irr::f32 getTheOffsetOfStrokeTargetPosition(irr::f32 scale);
    // The net pass height of a stroke; capped is set when the strength was limited.
    irr::f32 getStrokeBallHeight(irr::f32 height, irr::f32 strength, int kind, bool& capped);
    // The net pass height of a serve of power 0 to 1.
    irr::f32 getServeBallHeight(irr::f32 power);

    // ---- Movement
    // With extend (never for a network player) the target lies 1 m further on.
    void runTo(const irr::core::vector3df& point, bool extend);
    // The move target becomes the current position.
    void stopAutoRun();
    // Within about 0.32 m; a network player's run speed falls back to its base
    // on arrival.
    bool hasReachedMoveTarget();
    irr::core::vector3df getRunningDirection() const { return moveTarget - runStart; }
    const irr::core::vector3df& getMoveTarget() const { return moveTarget; }
    bool isAutoRun() const { return autoRun; }
    // One step of dt seconds at speed toward the point; arrived once reached.
    void moveTowardsPoint2d(const irr::core::vector3df& point, irr::f32 dt, irr::f32 speed);
    // Pulls the player back onto its ground, at most 0.2 m per call.
    void confine();
    // The position follows the skeleton root after a clip change.
    void syncPositionNode();
    irr::f32 getRunSpeed() const { return runSpeed; }
    void setRunSpeed(irr::f32 speed) { runSpeed = speed; }
    irr::f32 getBaseRunSpeed() const { return baseRunSpeed; }
    // Where the serve-waiting operations place the player.
    const irr::core::vector3df& getStartPosition() const { return startPosition; }
    void setStartPosition(const irr::core::vector3df& p) { startPosition = p; }

    // ---- Animation
    // The player's character animator (its node's first animator), or null.
    CCharacterAnimator* getCharacterAnimator() const;
    irr::scene::ISceneNode* getRootNode() const { return rootNode; }
    // Records the requested clip; on a change, with sync, the player's
    // position moves onto the skeleton root.
    void setCurrentClip(int clip, bool sync);
    void clipChanged(bool sync);
    void resetClip() { setCurrentClip(NO_CLIP, true); }
    int getCurrentClip() const { return currentClip; }
    int getRequestedClip() const { return requestedClip; }
    // The clip (a virtual clip when negative) at time now of a behaviour
    // that began it at begin; the stick form holds the last frame, the loop
    // form wraps around.
    void writeTimelineStick(int clip, irr::f32 now, irr::f32 begin, bool sync);
    void writeTimelineLoop(int clip, irr::f32 now, irr::f32 begin, bool sync);
    void writeTimelineStick(const BlendedAnim& anim, irr::f32 now, irr::f32 begin, bool sync);
    void writeTimelineLoop(const BlendedAnim& anim, irr::f32 now, irr::f32 begin, bool sync);
    AnimPlayer* getAnimPlayer() const { return animPlayer; }

    // ---- Network
    // A record received from the peer (network players only).
    void setAction(const ActionInfo& action);
    // A record of what this player does now; a strike record stays until
    // the next frame.
    void writeAction(const ActionInfo& action);
    const ActionInfo& getAction() const { return action; }
    // In a network match: whether this device may act now; always true otherwise.
    void setTurn(bool turn) { myTurn = turn; }
    bool isMyTurn() const;
    // Made once by the behaviour set-up; owned.
    NetworkBehavior* createNetworkBehavior();
    NetworkBehavior* getNetworkBehavior() const { return networkBehavior; }
    void resetNetworkBehavior();
    // Replays the peer's records for dt ms.
    void updateNetworkBehavior(irr::f32 dt);
    // False for the server and the receiver, true for their partners.
    bool isVollayPlayer() const;

    // ---- Racket trail (not owned)
    void setBladeNode(BladeNode* blade) { bladeNode = blade; }
    BladeNode* getBladeNode() const { return bladeNode; }
    void setUseBlade(bool on);
    void setBladeNodeColor(const irr::core::vector3di& bottom, const irr::core::vector3di& top);
    void setBladeNodeColor();

    // ---- Match statistics
    int getErrorCount() const { return errorCount; }
    void setErrorCount(int count) { errorCount = count; }
    void addErrorCount() { ++errorCount; }
    int getSmashCount() const { return smashCount; }
    void setSmashCount(int count) { smashCount = count; }
    void addSmashCount() { ++smashCount; }
    int getAceCount() const { return aceCount; }
    void setAceCount(int count) { aceCount = count; }
    void addAceCount() { ++aceCount; }
    int getServeCount() const { return serveCount; }
    void setServeCount(int count) { serveCount = count; }
    void addServeCount() { ++serveCount; }

    // ---- State the behaviours, rules and commands share
    // confine does nothing while set.
    bool doNotConfine = false;
    // The turning slow-down holds the player (the marks draw its braking).
    bool turning = false;
    // moveTowardsPoint2d reached its point in this step.
    bool arrived = false;
    bool sliceWanted = false;
    bool lobWanted = false;
    int sliceCount = 0;
    int lobCount = 0;
    bool dropWanted = false;
    // The computer opponent's level 0 to 2.
    int aiLevel = 0;
    irr::f32 walkSpeed = 3.0f;
    irr::f32 baseRunSpeed = 8.0f;
    bool walkMode = false;
    // Metres run since the last start or reversal.
    irr::f32 runDistance = 0.0f;
    // Read by the computer opponent's receive positioning.
    irr::f32 receiveParams[2] = {1.8f, 2.8f};
    irr::u32 wants = 0;
    irr::core::vector2df moveWish;
    irr::s32 strokeDirection = 4;
    // Degrees from the tilt angle to the centre of its direction.
    irr::f32 tiltOffset = 0.0f;
    // The animation player drives the player; the traversal rule leaves it alone.
    bool animDriven = false;
    bool runBackRight = false;
    bool lookAround = false;
    bool lookAroundSuppressed = true;
    bool moveEnabled = true;
    bool strokeEnabled = true;
    // No point was in play when the traversal rule last chose a goal.
    bool beforePoint = false;

private:
    // The real position from the skeleton root at height 0, or from the
    // player's own position when the node has no root.
    irr::core::vector3df rootGroundPosition() const;

    int index = 0;
    int currentClip = 0;
    int requestedClip = 0;
    BehaviorGraph* graph = nullptr;
    AnimPlayer* animPlayer = nullptr;
    AnimPlayerFreer freeAnimPlayer = nullptr;
    NetworkBehavior* networkBehavior = nullptr;
    irr::core::vector3df runStart;
    irr::core::vector3df moveTarget;
    bool autoRun = false;
    irr::f32 runSpeed = 8.0f;
    irr::core::vector3df farthestHitPos;
    bool farthestHitKnown = false;
    std::vector<Behavior*> behaviors;
    bool myTurn = false;
    ActionInfo action;
    irr::core::vector3df prevRealPosition;
    irr::core::vector3df realPosition;
    irr::core::vector3df startPosition;
    irr::core::vector3df strokePosition;
    int side = 0;
    irr::scene::ISceneNode* rootNode = nullptr;
    int modelId = 95;
    int strokeRequests = 0;
    int type = PT_LOCAL;
    int servePower = 0;
    int strikePower = 0;
    int strikePrecision = 0;
    int baseSpeed = 0;
    int realAbility[5] = {};
    irr::f32 reachDistance = 5.0f;
    BladeNode* bladeNode = nullptr;
    int smashCount = 0;
    int aceCount = 0;
    int serveCount = 0;
    int errorCount = 0;
    // Goals rejected while the player has no graph yet.
    int ownRejectedGoals = 0;
    bool complainedNoRoot = false;

    static inline std::vector<irr::u16> shadowTable;
    static inline bool shadowLoaded = false;
    static inline AnimPlayerMaker makeAnimPlayer = nullptr;
    static inline AnimPlayerFreer animPlayerFreer = nullptr;
};

// The actor names of the four slots.
inline constexpr const char* PLAYER_ID[4] = {"PLAYER_1P", "PLAYER_2P", "PLAYER_3P", "PLAYER_4P"};
