// The behaviour set every player moves through, built once per player when
// the match loads: the movement and serve behaviours, the twenty-nine
// strokes with their settings, the successor lists, blends and defaults,
// and the graph that chains them.
#include "Player.h"

#include "Ball.h"
#include "BehaviorGraph.h"
#include "BlendedAnim.h"
#include "DisappointedChasingBehavior.h"
#include "Environment.h"
#include "PlayerClipIds.h"
#include "ReadyServeBehavior.h"
#include "RunBehavior.h"
#include "ServeBehavior.h"
#include "ServeWalkBehavior.h"
#include "SlowDownBehavior.h"
#include "StartupBehavior.h"
#include "StillBehavior.h"
#include "StrokeBehavior.h"

#include "base/MyCLibraryAnimationClips.h"

#include "os.h"

#include <string_view>

namespace
{

// A clip of the stroke table: a library clip, or a virtual clip of the
// players' shared set.
struct ClipRef
{
    // A default entry resolves to -1. The unused slots of a row's clips array stay like that,
    // which is fine because only slots below pairCount are resolved.
    int library = -1;
    // Names the field instead of its value, because the stroke table is a compile-time constant
    // while the clip ids in VCLIPDATA are filled in at run time.
    int VClipData::*virtualClip = nullptr;

    // Reads VCLIPDATA at the moment of the call, so a virtual entry gives a usable id only after
    // the virtual clips have been built. A non-null member pointer wins over the library number.
    int resolve() const
    {
        return virtualClip != nullptr ? Player::VCLIPDATA.*virtualClip : library;
    }
};

// The null member pointer is what makes resolve return the number itself.
constexpr ClipRef lib(int clip)
{
    return ClipRef{clip, nullptr};
}
// The -1 is a filler that resolve does not look at while a member is given.
constexpr ClipRef vc(int VClipData::*member)
{
    return ClipRef{-1, member};
}

// Chooses which selector a row gets and which construction path it takes; the switch in
// initializeBehavior has one case for each value.
enum class Builder
{
    // A single-clip selector built in place, bypassing buildSingleStrokeBhv and so its preset
    // acceptance ratio of 0.35.
    Direct,
    // A low, middle and high clip through buildSimpleStrokeBhv, which takes no sync mark.
    Simple,
    // One clip and a sync mark through buildSingleStrokeBhv. A row may still end up with several
    // clips when refill is set.
    Single
};

// Keep the constructor's value.
constexpr int kKeep = -1;

// How a stroke is constructed.
struct StrokeBuild
{
    // Also the lookup key: the successor lists find a stroke by this exact text, spaces and
    // capitals included, so renaming one here means renaming it there too.
    const char* name;
    Builder builder;
    // Up to three (height, clip) pairs; the first clip gives the key time.
    int pairCount;
    // Read only when refill is set, in rising order within a row. Rows without refill keep the
    // pairs their selector was constructed with.
    float heights[3];
    ClipRef clips[3];
    // The pairs replace the builder's.
    bool refill;
    // Passed on for Direct and Single rows only.
    float syncMark;
    float powerScale;
    float flightHeight;
    bool checkSide;
    // Overrides the constructor's checkSide afterwards: kKeep leaves it, 0 clears it, anything
    // else sets it. Forehand is constructed with true and then gets 0, so it ends up not checking
    // the side.
    int checkSideAfter;
    bool checkDepth;
    // Works like checkSideAfter, for the depth check. Forehand is constructed with false and then
    // gets 1, so it ends up checking depth.
    int checkDepthAfter;
};

// Bits that a settings row joins with |. All are applied by configureStroke except
// SLICE_ALTERNATIVE, which has to wait until every stroke exists.
enum StrokeFlag : unsigned
{
    BULLET_TIME = 1u << 0,
    BIG_STROKE = 1u << 1,
    // The local player's forehand and backhand hand over to their slice.
    SLICE_ALTERNATIVE = 1u << 2,
    NEEDS_SLICE = 1u << 3,
    RATIO_X = 1u << 4,
    // Tested after RATIO_X, so it would win if a row carried both; no row does.
    RATIO_XX = 1u << 5,
    KEYTIME_MAX_IS_KEYTIME = 1u << 6,
    SYNC_GAP_10 = 1u << 7,
    SAVING = 1u << 8,
};

// The settings applied right after construction; 0 keeps a ratio, a
// negative slide keeps the distance.
struct StrokeSettings
{
    float ratioHuman;
    float ratioOther;
    float offset[3];
    float slideHuman;
    float slideOther;
    bool depth;
    float depthMin;
    float depthMax;
    bool height;
    float heightMin;
    float heightMax;
    int kind;
    unsigned flags;
};

// A limit so wide that a row can switch the height check on without its range shutting out any
// ordinary ball height.
constexpr float kAll = 100.0f;

using V = VClipData;
// clang-format off
constexpr StrokeBuild kStrokeBuilds[] = {
    {"Smash", Builder::Direct, 2, {2.5f, 3.0f}, {vc(&V::smash), vc(&V::smash)}, true, 200, 2.0f, 1.4f, false, kKeep, false, kKeep},
    {"SmashHigh", Builder::Direct, 2, {3.0f, 4.0f}, {vc(&V::smashHigh), vc(&V::smashHigh)}, true, 200, 2.0f, 1.4f, false, kKeep, false, kKeep},
    {"Forehand", Builder::Simple, 3, {0.0f, 1.2f, 2.4f}, {vc(&V::forehandLow), vc(&V::forehandMiddle), vc(&V::forehandHigh)}, false, 100000, 1.2f, 1.4f, true, 0, false, 1},
    {"ForehandSlice", Builder::Simple, 3, {0.0f, 0.8f, 1.8f}, {vc(&V::forehandSliceLow), vc(&V::forehandSliceMiddle), vc(&V::forehandSliceHigh)}, true, 100000, 1.2f, 1.0f, true, 0, false, kKeep},
    {"Backhand", Builder::Simple, 3, {0.0f, 1.2f, 2.4f}, {vc(&V::backhandLow), vc(&V::backhandMiddle), vc(&V::backhandHigh)}, false, 100000, 1.0f, 1.4f, true, 0, false, 1},
    {"BackhandSlice", Builder::Simple, 3, {0.0f, 0.8f, 1.8f}, {vc(&V::backhandSliceLow), vc(&V::backhandSliceMiddle), vc(&V::backhandSliceHigh)}, true, 100000, 1.0f, 1.0f, true, 0, false, kKeep},
    {"ForehandClose", Builder::Single, 1, {}, {lib(clipid::FOREHAND_STROKE_CLOSE)}, false, 100, 0.8f, 1.9f, true, kKeep, false, 1},
    {"BackhandClose", Builder::Single, 1, {}, {lib(clipid::BACKHAND_STROKE_CLOSE)}, false, 100, 0.6f, 1.9f, true, kKeep, false, 1},
    {"Volley Smash", Builder::Single, 1, {}, {lib(clipid::SMASH_VOLLEY)}, false, 100, 0.68f, 1.1f, false, kKeep, true, kKeep},
    {"Forehand Volley", Builder::Single, 1, {}, {lib(clipid::FOREHAND_VOLLEY)}, false, 100, 0.68f, 1.1f, false, kKeep, true, kKeep},
    {"Backhand Volley", Builder::Single, 1, {}, {lib(clipid::BACKHAND_VOLLEY)}, false, 100, 0.68f, 1.1f, false, kKeep, true, kKeep},
    {"Forehand Volley High", Builder::Single, 1, {}, {lib(clipid::FOREHAND_VOLLEY_HIGH)}, false, 100, 0.68f, 1.1f, false, kKeep, true, kKeep},
    {"Backhand Volley High", Builder::Single, 1, {}, {lib(clipid::BACKHAND_VOLLEY_HIGH)}, false, 100, 0.68f, 1.1f, false, kKeep, true, kKeep},
    {"Forehand Step Volley", Builder::Simple, 2, {0.8f, 2.5f}, {lib(clipid::FOREHAND_STEP_VOLLEY), lib(clipid::FOREHAND_STEP_VOLLEY_HIGH)}, true, 100000, 1.2f, 1.4f, false, kKeep, true, kKeep},
    {"Backhand Step Volley", Builder::Simple, 2, {0.8f, 2.5f}, {lib(clipid::BACKHAND_STEP_VOLLEY), lib(clipid::BACKHAND_STEP_VOLLEY_HIGH)}, true, 100000, 1.2f, 1.4f, false, kKeep, true, kKeep},
    {"ForehandVolleyMid", Builder::Single, 1, {}, {lib(clipid::VOLLEY_MIDCOURT_FORHAND)}, false, 100, 0.68f, 1.5f, false, kKeep, true, kKeep},
    {"BackhandVolleyMid", Builder::Single, 1, {}, {lib(clipid::VOLLEY_MIDCOURT_BACKHAND)}, false, 100, 0.68f, 1.5f, false, kKeep, true, kKeep},
    {"Forehand Quick Counter", Builder::Single, 3, {0.0f, 0.9f, 1.6f}, {lib(clipid::QUICK_FOREHAND_LOW), lib(clipid::QUICK_FOREHAND_MIDDLE), lib(clipid::QUICK_FOREHAND_HIGH)}, true, 200, 0.68f, 1.7f, true, 0, false, 1},
    {"Forehand Quick Counter 2", Builder::Single, 3, {0.0f, 0.9f, 1.6f}, {lib(clipid::QUICK2_FOREHAND_LOW), lib(clipid::QUICK2_FOREHAND_MIDDLE), lib(clipid::QUICK2_FOREHAND_HIGH)}, true, 200, 0.68f, 1.7f, true, kKeep, false, 1},
    {"Backhand Quick Counter", Builder::Single, 3, {0.0f, 0.95f, 1.6f}, {lib(clipid::QUICK_BACKHAND_LOW), lib(clipid::QUICK_BACKHAND_MIDDLE), lib(clipid::QUICK_BACKHAND_HIGH)}, true, 200, 0.68f, 1.7f, true, 0, false, 1},
    {"Backhand Quick Counter 2", Builder::Single, 3, {0.0f, 0.95f, 1.6f}, {lib(clipid::QUICK2_BACKHAND_LOW), lib(clipid::QUICK2_BACKHAND_MIDDLE), lib(clipid::QUICK2_BACKHAND_HIGH)}, true, 200, 0.68f, 1.7f, true, kKeep, false, 1},
    {"ForeDiving", Builder::Single, 1, {}, {lib(clipid::FOREHAND_RETURN_IN_DIFFICULTY)}, false, 100000, 1.5f, 2.5f, true, kKeep, false, 1},
    {"BackDiving", Builder::Single, 1, {}, {lib(clipid::BACKHAND_RETURN_IN_DIFFICULTY)}, false, 100000, 1.5f, 2.5f, true, kKeep, false, 1},
    {"ForeFish", Builder::Single, 1, {}, {lib(clipid::FOREHAND_DIVING)}, false, 100000, 2.0f, 5.0f, true, kKeep, false, kKeep},
    {"BackFish", Builder::Single, 1, {}, {lib(clipid::BACKHAND_DIVING)}, false, 100000, 2.0f, 5.0f, true, kKeep, false, kKeep},
    {"Hit between legs", Builder::Single, 1, {}, {lib(clipid::HIT_BETWEEN_LEGS)}, false, 0, 2.0f, 3.7f, true, 0, false, 1},
    {"FrontSaving", Builder::Single, 1, {}, {lib(clipid::FRONT_RETURN_IN_DIFFICULTY)}, false, 10000, 0.6f, 3.0f, false, kKeep, false, 1},
    {"BackSavingL", Builder::Single, 1, {}, {lib(clipid::BACK_RETURN_IN_DIFFICULTY_L)}, false, 10000, 0.6f, 3.0f, false, kKeep, false, 1},
    {"BackSavingR", Builder::Single, 1, {}, {lib(clipid::BACK_RETURN_IN_DIFFICULTY_R)}, false, 10000, 0.6f, 3.0f, false, kKeep, false, 1},
};

// Row i belongs to row i of kStrokeBuilds; nothing but the position links them. The assertion
// below compares only the lengths, so a stroke that is moved, added or removed must change at the
// same place in both tables.
constexpr StrokeSettings kStrokeSettings[] = {
    {0.4f, 0.4f, {-0.502f, -0.2f, 0.0f}, 1.5f, 1.5f, false, 0, 0, true, -kAll, kAll, 1, BULLET_TIME},
    {0.4f, 0.4f, {-0.543f, -0.2f, 0.0f}, 1.5f, 1.5f, false, 0, 0, true, -kAll, kAll, 1, BULLET_TIME},
    {1.0f, 1.0f, {1.085f, 0.0f, 0.0f}, 2.085f, 2.085f, true, 5, 20, false, 0, 0, 0, BIG_STROKE | SLICE_ALTERNATIVE},
    {0.2f, 0.2f, {0.97f, 0.0f, 0.0f}, 3.0f, 3.0f, false, 0, 0, true, -kAll, kAll, 4, NEEDS_SLICE},
    {1.0f, 1.0f, {-1.281f, 0.0f, 0.0f}, 2.281f, 2.281f, true, 5, 20, false, 0, 0, 0, BIG_STROKE | SLICE_ALTERNATIVE},
    {0.2f, 0.2f, {-0.838f, 0.0f, 0.0f}, 3.0f, 3.0f, false, 0, 0, true, -kAll, kAll, 4, NEEDS_SLICE},
    {0.4f, 0.4f, {0.01f, 0.0f, 0.0f}, 1.5f, 1.0f, true, 5, 20, true, 0.3f, 3.0f, 0, RATIO_XX},
    {0.4f, 0.4f, {0.0f, 0.0f, 0.0f}, 1.5f, 1.0f, true, 5, 20, true, 0.3f, 3.0f, 0, RATIO_XX},
    {0.2f, 0.2f, {0.431f, 0.0f, -1.0f}, 3.0f, 3.0f, true, 0.1f, 5.0f, true, 2.0f, 3.0f, 1, 0},
    {0.2f, 0.2f, {0.649f, 0.0f, 0.0f}, 3.0f, 3.0f, true, 0.1f, 5.0f, true, 0.8f, 1.8f, 0, 0},
    {0.2f, 0.2f, {-0.8f, 0.0f, 0.0f}, 3.0f, 3.0f, true, 0.1f, 5.0f, true, 0.8f, 1.8f, 0, 0},
    {0.2f, 0.2f, {0.277f, 0.0f, 0.0f}, -1, -1, true, 0.1f, 5.0f, true, 1.8f, 2.5f, 0, 0},
    {0.2f, 0.2f, {-0.572f, 0.0f, 0.0f}, -1, -1, true, 0.1f, 5.0f, true, 1.8f, 2.5f, 0, 0},
    {0, 0, {1.831f, 0.0f, 0.0f}, 3.0f, 3.0f, true, 0.1f, 5.0f, true, -kAll, kAll, 0, 0},
    {0, 0, {-1.667f, 0.0f, 0.0f}, 3.0f, 3.0f, true, 0.1f, 5.0f, true, -kAll, kAll, 0, 0},
    {0.35f, 0.35f, {1.095f, 0.0f, 0.0f}, 3.0f, 3.0f, true, 0.1f, 5.0f, true, 0, 0.8f, 0, 0},
    {0.35f, 0.35f, {-1.1f, 0.0f, 0.0f}, 3.0f, 3.0f, true, 0.1f, 5.0f, true, 0, 0.8f, 0, 0},
    {0.5f, 0.5f, {1.457f, 0.0f, 0.0f}, 0.9525f, 0.635f, true, 5, 20, true, -kAll, kAll, 2, RATIO_XX},
    {0.65f, 0.65f, {1.823f, 0.0f, 0.0f}, 0.4035f, 0.269f, true, 5, 20, true, -kAll, kAll, 0, RATIO_XX},
    {0.5f, 0.5f, {-1.566f, 0.0f, 0.0f}, 0.9585f, 0.639f, true, 5, 20, true, -kAll, kAll, 2, RATIO_XX},
    {0.65f, 0.65f, {-1.765f, 0.0f, 0.0f}, 0.66f, 0.44f, true, 5, 20, true, -kAll, kAll, 0, RATIO_XX},
    {0.5f, 1.0f, {2.092f, -0.3f, 0.0f}, 1.092f, 0.728f, true, 5, 20, true, 0, 1.6f, 2, KEYTIME_MAX_IS_KEYTIME | SYNC_GAP_10 | RATIO_X},
    {0.5f, 1.0f, {-2.205f, -0.3f, 0.0f}, 1.2855f, 0.857f, true, 5, 20, true, 0, 1.6f, 2, KEYTIME_MAX_IS_KEYTIME | SYNC_GAP_10 | RATIO_X},
    {0.5f, 0.8f, {2.82f, 0.0f, 0.0f}, 2.0f, 1.0f, false, 0, 0, true, 0, 1.5f, 3, KEYTIME_MAX_IS_KEYTIME | RATIO_X},
    {0.5f, 0.8f, {-3.062f, 0.0f, 0.0f}, 2.0f, 1.0f, false, 0, 0, true, 0, 1.5f, 3, KEYTIME_MAX_IS_KEYTIME | RATIO_X},
    {0.4f, 0.4f, {0.0f, 0.0f, 0.0f}, 1.5f, 1.5f, true, 8, 20, true, 0, 0.3f, 2, 0},
    {0.35f, 0.35f, {0.135f, 2.0f, 0.0f}, 1.0f, 1.0f, true, 5, 20, false, 0, 0, 2, SAVING | KEYTIME_MAX_IS_KEYTIME | SYNC_GAP_10},
    {0.35f, 0.35f, {-0.926f, -2.0f, 0.0f}, 0.926f, 0.926f, true, 5, 20, false, 0, 0, 2, SAVING | KEYTIME_MAX_IS_KEYTIME},
    {0.35f, 0.35f, {1.215f, -2.0f, 0.0f}, 1.215f, 1.215f, true, 5, 20, false, 0, 0, 2, SAVING | KEYTIME_MAX_IS_KEYTIME},
};

// clang-format on

static_assert(std::size(kStrokeBuilds) == 29 && std::size(kStrokeSettings) == 29);

// The stroke successors of Still for the local player, and of Run, in the
// order they are asked.
constexpr const char* kStillStrokes[] = {"Smash",
                                         "SmashHigh",
                                         "Volley Smash",
                                         "Forehand Volley",
                                         "Backhand Volley",
                                         "Forehand Volley High",
                                         "Backhand Volley High",
                                         "Forehand Step Volley",
                                         "Backhand Step Volley",
                                         "ForehandVolleyMid",
                                         "BackhandVolleyMid",
                                         "ForehandSlice",
                                         "BackhandSlice",
                                         "Forehand",
                                         "Backhand",
                                         "Forehand Quick Counter 2",
                                         "Backhand Quick Counter 2",
                                         "Forehand Quick Counter",
                                         "Backhand Quick Counter",
                                         "ForehandClose",
                                         "BackhandClose",
                                         "Hit between legs",
                                         "ForeDiving",
                                         "BackDiving",
                                         "ForeFish",
                                         "BackFish",
                                         "FrontSaving",
                                         "BackSavingL",
                                         "BackSavingR"};
// The same twenty-nine names as Still's list, in another order: here the diving and fish strokes
// are asked before the quick counters, the close strokes and the hit between the legs.
constexpr const char* kRunStrokes[] = {"Smash",
                                       "SmashHigh",
                                       "Volley Smash",
                                       "Forehand Volley",
                                       "Backhand Volley",
                                       "Forehand Volley High",
                                       "Backhand Volley High",
                                       "Forehand Step Volley",
                                       "Backhand Step Volley",
                                       "ForehandVolleyMid",
                                       "BackhandVolleyMid",
                                       "ForehandSlice",
                                       "BackhandSlice",
                                       "Forehand",
                                       "Backhand",
                                       "ForeDiving",
                                       "BackDiving",
                                       "ForeFish",
                                       "BackFish",
                                       "Forehand Quick Counter 2",
                                       "Backhand Quick Counter 2",
                                       "Forehand Quick Counter",
                                       "Backhand Quick Counter",
                                       "ForehandClose",
                                       "BackhandClose",
                                       "Hit between legs",
                                       "FrontSaving",
                                       "BackSavingL",
                                       "BackSavingR"};
// Still's strokes that the local player may also play without standing still.
constexpr const char* kMovingStrokes[] = {"Smash", "SmashHigh", "Volley Smash"};

// Dereferences each slot until a name matches, so it may be called only once the array is
// completely filled. Callers use the result without testing it, which is why each name in the
// lists must exist in kStrokeBuilds.
StrokeBehavior* findStroke(StrokeBehavior* const (&strokes)[29], std::string_view name)
{
    for (StrokeBehavior* s : strokes)
    {
        if (name == s->getName())
            return s;
    }
    return nullptr;
}

// Runs after construction, the refill and the check overrides, so what it sets replaces the
// earlier values, such as the 0.35 ratio from buildSingleStrokeBhv.
void configureStroke(StrokeBehavior& s, const StrokeSettings& set, bool human)
{
    // Computer and network players share the second column, since human means PT_LOCAL only.
    // ForeFish, for example, gets 0.5 for the local player and 0.8 for the others.
    const float ratio = human ? set.ratioHuman : set.ratioOther;
    // The two step volleys carry 0 here. They come from the Simple builder, which sets no ratio
    // either, so they stay at the constructor's value.
    if (ratio > 0.0f)
        s.setAcceptionTimeByRatio(ratio);
    // Starts from a copy of the default trigger, so whatever else it holds besides the offset
    // keeps its default.
    ActionTrigger trigger = ActionTrigger::DEF;
    trigger.x = set.offset[0];
    trigger.y = set.offset[1];
    trigger.z = set.offset[2];
    s.setActionTrigger(trigger);
    const float slide = human ? set.slideHuman : set.slideOther;
    // Unlike the ratio, 0 is a real value here and only a negative one means keep. The two high
    // volleys use -1 and so retain the constructor's slide distance.
    if (slide >= 0.0f)
        s.setSlideDist(slide);
    // Sets only the limits. Whether depth is checked at all is decided by the build row's
    // checkDepth and checkDepthAfter.
    if (set.depth)
    {
        s.depthMin = set.depthMin;
        s.depthMax = set.depthMax;
    }
    // Unlike the depth block, this also switches the check on. A row with height false leaves
    // checkHeight as the constructor made it.
    if (set.height)
    {
        s.checkHeight = true;
        s.heightMin = set.heightMin;
        s.heightMax = set.heightMax;
    }
    s.strokeKind = set.kind;
    // These four flags are assigned either way, so a missing bit clears the flag. The bits tested
    // further down act only when present and otherwise leave the stroke's own setting alone.
    s.bulletTimeAllowed = (set.flags & BULLET_TIME) != 0;
    s.bigStroke = (set.flags & BIG_STROKE) != 0;
    s.needsSlice = (set.flags & NEEDS_SLICE) != 0;
    s.savingStroke = (set.flags & SAVING) != 0;
    // Takes the key time as it stands now, after any refill of the selector's clips.
    if ((set.flags & KEYTIME_MAX_IS_KEYTIME) != 0)
        s.setKeytimeMax(s.getKeytime());
    if ((set.flags & SYNC_GAP_10) != 0)
        s.setSyncMarkGap(10.0f);
    if ((set.flags & RATIO_X) != 0)
        s.ratioFunc = StrokeBehavior::RatioFuncX;
    if ((set.flags & RATIO_XX) != 0)
        s.ratioFunc = StrokeBehavior::RatioFuncXX;
}

// Hands the behaviour to the player, whose destructor deletes it, and returns the same pointer
// with its concrete type so that the caller can go on configuring it. The caller must not delete
// it.
template <class T> T* adopt(Player& player, T* behavior)
{
    player.addBehavior(behavior);
    return behavior;
}

} // namespace

// Leaves the acceptance ratio untouched, unlike the single-clip form. The stroke already belongs
// to the player when it is returned.
StrokeBehavior* Player::buildSimpleStrokeBhv(const char* bhvName, int low, int middle, int high,
                                             irr::f32 powerScale, irr::f32 flightHeight,
                                             bool checkSide, bool checkDepth)
{
    auto* selector = new SimpleStrokeAnimSelector(low, middle, high);
    return adopt(*this, new StrokeBehavior(this, bhvName, BHV_STROKE, selector, powerScale,
                                           flightHeight, checkSide, checkDepth));
}

// Presets an acceptance ratio of 0.35 before handing the stroke over. Every Single row of the
// table has a positive ratio of its own, so for those strokes configureStroke replaces the preset.
StrokeBehavior* Player::buildSingleStrokeBhv(const char* bhvName, int clip, irr::f32 syncMark,
                                             irr::f32 powerScale, irr::f32 flightHeight,
                                             bool checkSide, bool checkDepth)
{
    auto* selector = new SingleClipStrokeAnimSelector(clip, syncMark);
    auto* stroke = new StrokeBehavior(this, bhvName, BHV_STROKE, selector, powerScale, flightHeight,
                                      checkSide, checkDepth);
    stroke->setAcceptionTimeByRatio(0.35f);
    return adopt(*this, stroke);
}

// Works in stages that depend on each other: virtual clips, movement and serve behaviours,
// strokes, links between them, and finally the graph. Call it once per player, because a second
// call would add another full set beside the first.
void Player::initializeBehavior()
{
    // The set is shared by all players and must be ready before the stroke loop below resolves its
    // clips. As long as built is false, the next player's set-up tries again.
    if (!VCLIPDATA.built)
    {
        // Without a library the set-up only logs a warning and goes on, so the strokes are still
        // created and linked.
        if (const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary())
            VCLIPDATA.buildAll(*library);
        else
            irr::os::Printer::log("No clip library: the strokes have no virtual clips",
                                  irr::ELL_WARNING);
    }
    // Called for every player type, not just for network players.
    createNetworkBehavior();
    // Decides more than the settings column: only the local player gets slice alternatives,
    // strokes as successors of Still, and the changed waiting-successor setting on the graph.
    const bool human = getType() == PT_LOCAL;

    // The gentle stop, used as the blend between Run and Still. It ends on a stroke goal and does
    // not hold the owner, so a stroke can cut it short.
    auto* slowDown = adopt(*this, new SlowDownBehavior(this, "SlowDown", BHV_TRANSITION, 0.1f));
    slowDown->configTimeRange(clipid::STOP_FORWARD, 1.0f);
    slowDown->setInterruptable(false);
    slowDown->setAdjustPosition(false);
    slowDown->setClips(clipid::STOP_RIGHT, clipid::STOP_LEFT, clipid::STOP_FORWARD,
                       clipid::STOP_BACKWARD_L);
    slowDown->initialSpeed = 4.7f;
    slowDown->minSpeed = 0.0f;
    slowDown->endOnStrokeGoal = true;
    slowDown->stopAtKey = false;
    slowDown->holdOwner = false;
    slowDown->configStopKeyframe();

    auto* startup = adopt(*this, new StartupBehavior(this, "Startup", BHV_TRANSITION, 0.1f));
    startup->configTimeRange(clipid::START_LEFT, 1.0f);
    startup->setInterruptable(true);
    startup->setAdjustPosition(true);
    startup->setClips(clipid::START_LEFT, clipid::START_RIGHT, clipid::START_FORWARD,
                      clipid::START_BACKWARD_L);
    startup->maxStartTime = 0.2f;

    // The same class as SlowDown with the opposite choices: it does not end on a stroke goal, it
    // stops at the key and it holds the owner. Run receives it through setSlowDown, so it must be
    // made before Run.
    auto* turning = adopt(*this, new SlowDownBehavior(this, "Turning", BHV_TRANSITION, 0.1f));
    turning->configTimeRange(clipid::STOP_FORWARD, 1.0f);
    turning->setInterruptable(false);
    turning->setAdjustPosition(false);
    turning->setClips(clipid::HARD_STOP_R, clipid::HARD_STOP_L, clipid::HARD_STOP_F,
                      clipid::STOP_BACKWARD_L);
    turning->initialSpeed = 4.7f;
    turning->minSpeed = -3.0f;
    turning->endOnStrokeGoal = false;
    turning->stopAtKey = true;
    turning->holdOwner = true;
    turning->configStopKeyframe();

    auto* still = adopt(*this, new StillBehavior(this, "Still", BHV_STILL, 5.0f));
    still->configTimeRange(clipid::STILL, 1.0f);
    still->setInterruptable(true);
    still->setAdjustPosition(false);

    auto* run = adopt(*this, new RunBehavior(this, "Run", BHV_MOVE, 1.0f));
    run->configTimeRange(clipid::RUN_FORWARD, 1.0f);
    run->setInterruptable(true);
    run->setAdjustPosition(false);
    run->setClips(clipid::RUN_FORWARD, clipid::RUN_BACKWARD_L, clipid::RUN_LEFT, clipid::RUN_RIGHT);
    run->setSlowDown(turning);

    // Needs Still to exist already, as Still is its default behaviour.
    auto* serve = adopt(*this, new ServeBehavior(this));
    serve->setDefBehavior(still);

    auto* serveWalk = adopt(*this, new ServeWalkBehavior(this, "ServeWalk", BHV_MOVE, 1.0f, false));
    serveWalk->setInterruptable(true);
    serveWalk->setAdjustPosition(false);

    auto* readyServe = adopt(*this, new ReadyServeBehavior(this, "ReadyServe", BHV_STILL, 1.0f));
    readyServe->configTimeRange(clipid::PREPARE_FOR_SERVING, 1.0f);
    readyServe->setInterruptable(true);
    readyServe->setAdjustPosition(false);

    // Filled in table order, so index i means the same stroke here as in both tables. The slots
    // are null until the loop reaches them.
    StrokeBehavior* strokes[29] = {};
    for (std::size_t i = 0; i < std::size(kStrokeBuilds); ++i)
    {
        const StrokeBuild& b = kStrokeBuilds[i];
        // The lowest clip of the row. Quick counters are first constructed with this one alone and
        // get their other heights from the refill.
        const int first = b.clips[0].resolve();
        StrokeBehavior* s = nullptr;
        switch (b.builder)
        {
        case Builder::Direct:
        {
            auto* selector = new SingleClipStrokeAnimSelector(first, b.syncMark);
            s = adopt(*this, new StrokeBehavior(this, b.name, BHV_STROKE, selector, b.powerScale,
                                                b.flightHeight, b.checkSide, b.checkDepth));
            break;
        }
        case Builder::Simple:
            // Three pairs give clips 0, 1 and 2. With two pairs, as in the step volleys, the
            // indices come out as 0, 1 and 1, so the high clip also serves as the middle one.
            s = buildSimpleStrokeBhv(b.name, first, b.clips[b.pairCount > 1 ? 1 : 0].resolve(),
                                     b.clips[b.pairCount - 1].resolve(), b.powerScale,
                                     b.flightHeight, b.checkSide, b.checkDepth);
            break;
        case Builder::Single:
            s = buildSingleStrokeBhv(b.name, first, b.syncMark, b.powerScale, b.flightHeight,
                                     b.checkSide, b.checkDepth);
            break;
        }
        // Clearing first matters, because otherwise the new pairs would be added behind the
        // selector's own. Forehand Quick Counter ends with three entries, at 0, 0.9 and 1.6.
        if (b.refill)
        {
            s->getSelector()->StrokeHeightAnims.clear();
            for (int p = 0; p < b.pairCount; ++p)
                s->getSelector()->StrokeHeightAnims.emplace_back(b.heights[p],
                                                                 b.clips[p].resolve());
        }
        if (b.checkSideAfter != kKeep)
            s->checkSide = b.checkSideAfter != 0;
        if (b.checkDepthAfter != kKeep)
            s->checkDepth = b.checkDepthAfter != 0;
        // Comes last in the round because it reads the key time of the finished stroke and has the
        // final say on the acceptance ratio.
        configureStroke(*s, kStrokeSettings[i], human);
        strokes[i] = s;
    }
    // Needs its own loop: Forehand and Backhand stand just before their slices in the table, so
    // the slice's slot would still be null while they are being built.
    if (human)
    {
        for (std::size_t i = 0; i < std::size(kStrokeSettings); ++i)
        {
            if ((kStrokeSettings[i].flags & SLICE_ALTERNATIVE) == 0)
                continue;
            // Only Forehand and Backhand carry the flag, so one comparison is enough. Any further
            // flagged stroke would be given BackhandSlice.
            const std::string_view name = strokes[i]->getName();
            strokes[i]->sliceAlternative =
                findStroke(strokes, name == "Forehand" ? "ForehandSlice" : "BackhandSlice");
            strokes[i]->changeCondition = 4;
        }
    }

    // Filed under the stroke category but kept out of the strokes array, so the tables, the name
    // lookup and the loop over default behaviours do not reach it.
    auto* disappointed = adopt(
        *this, new DisappointedChasingBehavior(this, "Disappointed behavior", BHV_STROKE, 1.0f));

    // For computer and network players this is skipped, leaving Run as Still's only successor and
    // standingOnly at its constructed value.
    if (human)
    {
        for (const char* name : kStillStrokes)
        {
            StrokeBehavior* s = findStroke(strokes, name);
            still->addSuccessor(s);
            bool moving = false;
            for (const char* m : kMovingStrokes)
                moving = moving || std::string_view(m) == name;
            // Smash is in kMovingStrokes and gets false; Forehand is not and gets true. The flag
            // sits on the stroke object, which Run's list shares, so it is the same whichever
            // behaviour asks.
            s->standingOnly = !moving;
        }
    }
    // Added after the strokes, so the local player's Still asks for a stroke before it considers
    // running.
    still->addSuccessor(run);
    for (const char* name : kRunStrokes)
        run->addSuccessor(findStroke(strokes, name));
    // Placed behind all the strokes, so that it is asked only after each of them; Still follows as
    // the last choice.
    run->addSuccessor(disappointed);
    run->addSuccessor(still);
    // The serve behaviours form a separate group: ReadyServe and ServeWalk lead to each other and
    // to Serve, but not to Run or Still. The way back is through Serve's default, Still.
    readyServe->addSuccessor(serveWalk);
    readyServe->addSuccessor(serve);
    serveWalk->addSuccessor(serve);
    serveWalk->addSuccessor(readyServe);

    // Each call is made on the behaviour being entered and names the one being left: Startup plays
    // from Still into Run, SlowDown from Run into Still.
    run->setBlend(still, startup);
    still->setBlend(run, slowDown);

    for (StrokeBehavior* s : strokes)
        s->setDefBehavior(still);
    disappointed->setDefBehavior(still);

    auto* graph = new BehaviorGraph(this, "ActionSetBehaviorGraph", BHV_NONE, 0.0f, still);
    // The ball is fetched once, at this point, so it has to be in the Environment before the
    // players' behaviours are set up.
    graph->getPrediction().ball = Environment::getBall();
    graph->getPrediction().player = this;
    if (human)
        graph->setStopAtWaitingSuccessor(false);
    setGraph(graph);
    // Setting the graph alone would not get it deleted with the player; adding it does. It goes to
    // the end of the list, behind the behaviours it chains.
    addBehavior(graph);

    // Still fills both waiting roles. These three pointers only refer to behaviours already owned
    // through the player's list.
    waitForServeBehavior = still;
    waitBehavior = still;
    readyServeBehavior = readyServe;
}
