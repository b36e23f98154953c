// One stroke a player can play: entered only when the ball can be met in
// time and in the right place; it warps its clock so the racket meets the
// ball at the predicted moment, slides the player to where he must stand,
// and at its key frame computes the shot and strikes the ball.
#pragma once

#include "BlendedAnim.h"
#include "KeyedBehavior.h"

#include "vector3d.h"

class RadialBlur;

class StrokeBehavior : public KeyedBehavior
{
public:
    // Stroke kinds; 5 is only the strike type of a normal stroke turned into a lob.
    enum Kind
    {
        KIND_NORMAL = 0,
        KIND_SMASH = 1,
        KIND_DIFFICULT = 2,
        KIND_DIVING = 3,
        KIND_SLICE = 4,
        KIND_LOB = 5
    };
    using RatioFunc = float (*)(float);

    // Takes the selector.
    StrokeBehavior(Player* owner, const char* name, BHV_CATEGORY category,
                   StrokeAnimSelector* selector, float powerScale, float flightHeight,
                   bool checkSide, bool checkDepth);
    ~StrokeBehavior() override;

    using KeyedBehavior::acceptTransition;
    void configTimeRange(int clip, float speed) override;
    // Only toward the stroke goal, when the prediction says the ball can be met
    // on the trigger's side, within reach, at an accepted depth and height, in
    // time for the key frame, and the selector has a clip for it.
    bool acceptTransition(Behavior* from) override;
    // Wait while the stand point lies farther than the slide distance.
    bool acceptWait(Behavior* from) override;
    bool acceptSelf() override { return false; }
    // Entered: the ball's stroke pending, the player's goals all rejected, the
    // clip chosen, the slide set up, the blur started where it may show.
    void preCondition(Behavior* from) override;
    void postCondition() override;
    void config(Player* player, float step) override;
    void setAcceptionTime(float t) override;
    void keyFrameAction(float step) override;
    // Whether the stroke may show the slow-motion blur: the local player's only.
    virtual bool qualificateFSPP();
    // The blur's step, growing toward the key frame.
    virtual void bulletTimeFSPP();

    // Keeps the selector's sync mark at least the gap (seconds) before the key frame.
    void ensureSyncMark();
    void setSyncMarkGap(float gap) { syncMarkGap = gap; }
    // Metres, scaled by the player's model scale.
    void setSlideDist(float d);
    float getSlideDist() const;

    // The ball has not bounced since it was struck.
    bool isVolley() const;
    // The local player's big stroke or smash, entered with more than twice
    // its key time to spare.
    bool isBigStroke() const;
    // A normal stroke more than 5 m from the net; a lob when one is wanted.
    bool isPossibleToLobOrDrop() override;
    bool isLob() override;
    // A normal stroke more than 5 m from the net with a drop shot asked for.
    bool isDrop();
    bool isSmash() const { return strokeKind == KIND_SMASH; }
    bool isDifficutly() const { return strokeKind == KIND_DIFFICULT; }
    bool isDiving() const { return strokeKind == KIND_DIVING; }
    bool isSlice() const { return strokeKind == KIND_SLICE; }

    // The slide from here to the predicted stand point; setupStrokeBhvParams
    // also picks the clip and notes the time to the ball (ms); then
    // configStrokeParams works out the shot's power, aim, net height and spin.
    void setupSlideParams();
    void setupStrokeBhvParams();
    void configStrokeParams();
    // Moves the player toward the stand point by r of the way (0 to 1, never
    // back), eased and kept inside the player's ground.
    void doSliding(float r);
    // The stroke's swing sound, with the model's grunt on a big shot.
    void playStrokeSoundFX();

    StrokeAnimSelector* getSelector() const { return selector; }
    const BlendedAnim& getAnim() const { return anim; }

    static float RatioFuncX(float x) { return x; }
    static float RatioFuncXX(float x) { return x * x; }
    static float _defaultRatioFunc(float x) { return x * x; }

    // The shared blur of the local player's big shots; made by the first stroke.
    static inline RadialBlur* courtRBlur = nullptr;
    // The computer's planned misses for a draw r of 0 to 99: a difficult or
    // diving stroke by its kind, and the return of a fast serve by where the
    // serve bounced.
    static bool computerMissesStroke(int level, int kind, int r);
    static bool computerMissesReturn(int level, float bounceX, bool doubles, int r);
    // The grunt of a character model, or -1.
    static int gruntSound(int modelId);

    StrokeAnimSelector* selector;
    BlendedAnim anim;
    float entryTimeToBall = 0.0f;
    float powerScale;
    float flightHeight;
    bool bulletTimeAllowed = false;
    bool bulletTimeOn = false;
    irr::core::vector3df slideDelta;
    irr::core::vector3df slideStart;
    float slideRatio = 0.0f;
    bool keyReached = false;
    bool hitCancelled = false;
    bool checkDepth;
    bool bigStroke = false;
    float depthMin = 1.5f;
    float depthMax = 0.1f;
    bool checkSide;
    bool checkHeight = false;
    bool reachCheck = true;
    float heightMin = -100.0f;
    float heightMax = 100.0f;
    bool standingOnly = false;
    bool savingStroke = false;
    bool needsSlice = false;
    int changeCondition = 0;
    StrokeBehavior* sliceAlternative = nullptr;
    int strokeKind = KIND_NORMAL;
    int strikeType = KIND_NORMAL;
    RatioFunc ratioFunc = _defaultRatioFunc;
    float syncMarkGap = 100.0f;
    float spin = 0.0f;
    float power = 0.0f;
    irr::core::vector3df meetingPoint;
    irr::core::vector3df strokeParam;
    bool started = false;
    float netDelay = 0.0f;

private:
    void writeStrokeAction();
};

// Network latency compensation of the strokes, in seconds.
inline float delayTime = 0.0f;
