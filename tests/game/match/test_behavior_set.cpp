/*
 * Checks how initializeBehavior equips a player: the class, category, clip and timing of the
 * behaviours, the order of their successors, and the blends, fallbacks and graph that join them.
 * The fixture builds a match world and initializes its players; the tests then look behaviours up
 * by name and compare the local player with a computer player. Expected lengths and key times are
 * worked out from the clips and not written as numbers, so they follow the clip data. No graph is
 * solved here: the tests read the wiring and leave the running of it alone.
 */
#include "BehaviorFixtures.h"
#include "MatchWorld.h"

#include "base/MyCLibraryAnimationClips.h"
#include "match/BehaviorGraph.h"
#include "match/DisappointedChasingBehavior.h"
#include "match/Player.h"
#include "match/PlayerClipIds.h"
#include "match/ReadyServeBehavior.h"
#include "match/RunBehavior.h"
#include "match/ServeBehavior.h"
#include "match/ServeWalkBehavior.h"
#include "match/SlowDownBehavior.h"
#include "match/StartupBehavior.h"
#include "match/StillBehavior.h"
#include "match/StrokeBehavior.h"
#include "match/VirtualTimeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using behaviortest::find;
using behaviortest::successorNames;
using Names = std::vector<std::string>;

namespace
{

// The length is the distance from the clip's start to its end, so a clip from 100 to 160 is 60
// long. Negative ids stand for virtual clips, which the bundle does not hold and VirtualTimeline
// answers for.
float clipLength(int clip)
{
    if (clip < 0)
        return VirtualTimeline::getLength(clip);
    const auto& c = behaviortest::bundleClips().getClip(clip);
    return static_cast<float>(c.end - c.start);
}

// The key is counted from the clip's own start: a key at 130 in a clip that starts at 100 gives
// 30. That is the scale of a behaviour's clock, which begins at 0.
float clipKey(int clip)
{
    if (clip < 0)
        return VirtualTimeline::getKeytime(clip);
    const auto& c = behaviortest::bundleClips().getClip(clip);
    return static_cast<float>(c.key - c.start);
}

class BehaviorSet : public ::testing::Test
{
protected:
    // The behaviours are built here, after both members exist, so a test starts with fully wired
    // players.
    void SetUp() override
    {
        for (Player* p : world.players)
            p->initializeBehavior();
    }

    Player& human() { return *world.players[0]; }
    Player& computer() { return *world.players[1]; }
    // The name must belong to one of the player's strokes, as the result is dereferenced. An
    // ASSERT cannot be used in a function that returns a value, so a wrong name is reported
    // through EXPECT, with the name in the message.
    StrokeBehavior& stroke(Player& p, const char* name)
    {
        auto* s = dynamic_cast<StrokeBehavior*>(find(p, name));
        EXPECT_NE(s, nullptr) << name;
        return *s;
    }

    // Members are built in the order of their declaration and destroyed in reverse, so the clips
    // are there before the world and remain until it is gone.
    behaviortest::BundleClips clips;
    matchtest::MatchWorld world;
};

// Also true for classes derived from T. Being a plain function template, it can be stored as a
// function pointer in the table of the next test.
template <class T> bool is(Behavior* b)
{
    return dynamic_cast<T*>(b) != nullptr;
}

// Compares each behaviour with a row of the table, then looks at those that need more than a row
// can hold.
TEST_F(BehaviorSet, MovementAndServeBehavioursHaveTheirClassesCategoriesAndClips)
{
    struct Row
    {
        const char* name;
        bool (*isClass)(Behavior*);
        BHV_CATEGORY category;
        int clip;
        bool interruptable;
    };
    const Row rows[] = {
        {"SlowDown", is<SlowDownBehavior>, BHV_TRANSITION, clipid::STOP_FORWARD, false},
        {"Startup", is<StartupBehavior>, BHV_TRANSITION, clipid::START_LEFT, true},
        {"Turning", is<SlowDownBehavior>, BHV_TRANSITION, clipid::STOP_FORWARD, false},
        {"Still", is<StillBehavior>, BHV_STILL, clipid::STILL, true},
        {"Run", is<RunBehavior>, BHV_MOVE, clipid::RUN_FORWARD, true},
        {"SERVE", is<ServeBehavior>, BHV_STROKE, clipid::SERVE, false},
        {"ReadyServe", is<ReadyServeBehavior>, BHV_STILL, clipid::PREPARE_FOR_SERVING, true},
        {"Disappointed behavior", is<DisappointedChasingBehavior>, BHV_STROKE, -1, false},
    };
    for (const Row& r : rows)
    {
        Behavior* b = find(human(), r.name);
        ASSERT_NE(b, nullptr) << r.name;
        EXPECT_TRUE(r.isClass(b)) << r.name;
        EXPECT_EQ(b->getCategory(), r.category) << r.name;
        EXPECT_EQ(b->isInterruptable(), r.interruptable) << r.name;
        // A clip of -1 marks a row whose length is not compared with a clip.
        if (r.clip >= 0)
        {
            EXPECT_FLOAT_EQ(b->getMaxTime(), clipLength(r.clip)) << r.name;
        }
    }
    // ServeWalk stands outside the table because its length is a fixed 1 and not that of a clip.
    Behavior* walk = find(human(), "ServeWalk");
    EXPECT_TRUE(is<ServeWalkBehavior>(walk));
    EXPECT_EQ(walk->getCategory(), BHV_MOVE);
    EXPECT_FLOAT_EQ(walk->getMaxTime(), 1.0f);

    // SlowDown and Turning share a class and take their length from the same clip; the flags, the
    // least speed and the forward clip set them apart. Run keeps a pointer to Turning, not to
    // SlowDown.
    auto* slow = dynamic_cast<SlowDownBehavior*>(find(human(), "SlowDown"));
    auto* turn = dynamic_cast<SlowDownBehavior*>(find(human(), "Turning"));
    EXPECT_EQ(slow->rightClip, clipid::STOP_RIGHT);
    EXPECT_TRUE(slow->endOnStrokeGoal);
    EXPECT_FALSE(slow->stopAtKey);
    EXPECT_FLOAT_EQ(slow->minSpeed, 0.0f);
    EXPECT_EQ(turn->forwardClip, clipid::HARD_STOP_F);
    EXPECT_FALSE(turn->endOnStrokeGoal);
    EXPECT_TRUE(turn->stopAtKey && turn->holdOwner);
    EXPECT_FLOAT_EQ(turn->minSpeed, -3.0f);
    EXPECT_FLOAT_EQ(turn->forwardKey, clipKey(clipid::HARD_STOP_F));
    EXPECT_EQ(dynamic_cast<RunBehavior*>(find(human(), "Run"))->slowDown, turn);
}

// The timings hang on the first clip in a stroke's list of heights: its key is the stroke's
// keytime, and acceptionTime and keytimeMax are multiples of it. With a key of 400, ForeDiving
// would have an acception time of 200 for the human and 400 for the computer player.
TEST_F(BehaviorSet, StrokesCarryTheirClipsKindsAndTimings)
{
    // The virtual clip ids are filled in while behaviours are initialized, so the table can be
    // built only after SetUp has run.
    const VClipData& v = Player::VCLIPDATA;
    struct Row
    {
        const char* name;
        int firstClip;
        float firstHeight;
        int kind;
        // Ratio of acceptionTime to keytime for the human and the others.
        float humanRatio, otherRatio;
        // Either the latest keytime equals the keytime itself, or it is 3.5 times as long: a key
        // of 400 gives 1400.
        bool keytimeMaxIsKeytime;
    };
    const Row rows[] = {
        {"Smash", v.smash, 2.5f, 1, 0.4f, 0.4f, false},
        {"Forehand", v.forehandLow, 0.0f, 0, 1.0f, 1.0f, false},
        {"ForehandSlice", v.forehandSliceLow, 0.0f, 4, 0.2f, 0.2f, false},
        {"Forehand Step Volley", clipid::FOREHAND_STEP_VOLLEY, 0.8f, 0, 1.0f, 1.0f, false},
        {"ForehandVolleyMid", clipid::VOLLEY_MIDCOURT_FORHAND, 0.0f, 0, 0.35f, 0.35f, false},
        {"Backhand Quick Counter", clipid::QUICK_BACKHAND_LOW, 0.0f, 2, 0.5f, 0.5f, false},
        {"ForeDiving", clipid::FOREHAND_RETURN_IN_DIFFICULTY, 0.0f, 2, 0.5f, 1.0f, true},
        {"BackFish", clipid::BACKHAND_DIVING, 0.0f, 3, 0.5f, 0.8f, true},
        {"FrontSaving", clipid::FRONT_RETURN_IN_DIFFICULTY, 0.0f, 2, 0.35f, 0.35f, true},
        {"BackSavingR", clipid::BACK_RETURN_IN_DIFFICULTY_R, 0.0f, 2, 0.35f, 0.35f, true},
    };
    for (const Row& r : rows)
    {
        for (Player* p : {&human(), &computer()})
        {
            StrokeBehavior& s = stroke(*p, r.name);
            // Taken from the clip that the row names, so a stroke that starts with the wrong clip
            // also shows up in its timings, unless the two clips have equal keys.
            const float key = clipKey(r.firstClip);
            EXPECT_EQ(s.getSelector()->StrokeHeightAnims.front().second, r.firstClip) << r.name;
            EXPECT_FLOAT_EQ(s.getSelector()->StrokeHeightAnims.front().first, r.firstHeight);
            EXPECT_EQ(s.strokeKind, r.kind) << r.name;
            EXPECT_FLOAT_EQ(s.getKeytime(), key) << r.name;
            const float ratio = p == &human() ? r.humanRatio : r.otherRatio;
            // The ratio is multiplied here in floats, which may round differently from the product
            // under test, hence the small tolerance.
            EXPECT_NEAR(s.getAcceptionTime(), ratio * key, 1e-3f) << r.name;
            EXPECT_FLOAT_EQ(s.getKeytimeMax(), r.keytimeMaxIsKeytime ? key : 3.5f * key) << r.name;
        }
    }
}

// A stroke with its key at 400 would have its mark at 300. The three strokes after the loop keep
// fixed marks, which do not depend on their key.
TEST_F(BehaviorSet, SyncMarksAboveTheKeytimeMoveToAHundredBeforeIt)
{
    for (const char* name : {"Forehand", "BackhandSlice", "ForeDiving", "ForeFish", "FrontSaving",
                             "Backhand Step Volley"})
    {
        StrokeBehavior& s = stroke(human(), name);
        EXPECT_FLOAT_EQ(s.getSelector()->syncMark, s.getKeytime() - 100.0f) << name;
    }
    EXPECT_FLOAT_EQ(stroke(human(), "Smash").getSelector()->syncMark, 200.0f);
    EXPECT_FLOAT_EQ(stroke(human(), "Forehand Volley").getSelector()->syncMark, 100.0f);
    EXPECT_FLOAT_EQ(stroke(human(), "Hit between legs").getSelector()->syncMark, 0.0f);
}

TEST_F(BehaviorSet, PlayerDependentSettingsDifferForTheLocalPlayer)
{
    StrokeBehavior& fh = stroke(human(), "Forehand");
    EXPECT_EQ(fh.sliceAlternative, &stroke(human(), "ForehandSlice"));
    EXPECT_EQ(fh.changeCondition, 4);
    EXPECT_EQ(stroke(computer(), "Backhand").sliceAlternative, nullptr);
    EXPECT_FLOAT_EQ(stroke(human(), "ForehandClose").getSlideDist(), 1.5f);
    EXPECT_FLOAT_EQ(stroke(computer(), "ForehandClose").getSlideDist(), 1.0f);
    EXPECT_FLOAT_EQ(stroke(human(), "Backhand Quick Counter 2").getSlideDist(), 0.66f);
    EXPECT_FLOAT_EQ(stroke(computer(), "Backhand Quick Counter 2").getSlideDist(), 0.44f);
    // Offsets turn with the player's court side.
    EXPECT_FLOAT_EQ(fh.getActionTrigger()->x, 1.085f);
    EXPECT_FLOAT_EQ(stroke(computer(), "Forehand").getActionTrigger()->x, -1.085f);
    EXPECT_FLOAT_EQ(stroke(human(), "FrontSaving").getActionTrigger()->y, 2.0f);
    EXPECT_TRUE(stroke(human(), "Smash").bulletTimeAllowed);
    EXPECT_TRUE(stroke(human(), "BackSavingL").savingStroke);
    EXPECT_TRUE(stroke(human(), "Forehand").checkDepth);
    EXPECT_FALSE(stroke(human(), "Forehand").checkSide);
    EXPECT_FALSE(stroke(human(), "ForehandSlice").checkDepth);
    EXPECT_TRUE(stroke(human(), "Forehand Quick Counter 2").checkSide);
    // These compare pointers to member functions, so they check which function is chosen and not
    // what it computes.
    EXPECT_EQ(stroke(human(), "ForeFish").ratioFunc, &StrokeBehavior::RatioFuncX);
    EXPECT_EQ(stroke(human(), "ForehandClose").ratioFunc, &StrokeBehavior::RatioFuncXX);
}

// The names of the player's own stroke behaviours, in the order he holds them.
Names strokeNames(const Player& player)
{
    Names names;
    for (Behavior* b : player.getBehaviors())
        if (is<StrokeBehavior>(b))
            names.push_back(b->getName());
    return names;
}

// The stroke successors of a behaviour, in the order they are tried.
Names strokeSuccessors(Behavior& behavior)
{
    Names names;
    for (Behavior* b : behavior.getSuccessors())
        if (is<StrokeBehavior>(b))
            names.push_back(b->getName());
    return names;
}

// The lists are taken by value because sorting changes them. Once both are sorted and equal,
// looking for equal neighbours in one of them is enough to rule out duplicates in both: {A, A, B}
// fails even against itself.
bool sameSet(Names a, Names b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b && std::adjacent_find(a.begin(), a.end()) == a.end();
}

// Successors are tried in list order, so a position in the list is a priority. The order is
// checked at the places that matter, the first and last entries and a dive against a quick
// counter, while the rest is compared as a set.
TEST_F(BehaviorSet, SuccessorsFollowThePlayerTypeInOrder)
{
    // The human's names serve for both players below, so the computer player must hold the same
    // strokes.
    const Names strokes = strokeNames(human());
    ASSERT_EQ(strokes.size(), 29u);

    // The local player may strike from standing: Still tries every stroke
    // once, Smash first, and only then runs.
    Behavior& humanStill = *find(human(), "Still");
    const Names stillTries = successorNames(humanStill);
    const Names stillStrokes = strokeSuccessors(humanStill);
    EXPECT_TRUE(sameSet(stillStrokes, strokes));
    // With 29 strokes the list has 30 entries, the extra one being Run.
    EXPECT_EQ(stillTries.size(), strokes.size() + 1);
    EXPECT_EQ(stillTries.front(), "Smash");
    EXPECT_EQ(stillTries.back(), "Run");
    // A computer player reaches every stroke by running.
    EXPECT_EQ(successorNames(*find(computer(), "Still")), Names{"Run"});

    for (Player* p : {&human(), &computer()})
    {
        Behavior& run = *find(*p, "Run");
        const Names runTries = successorNames(run);
        EXPECT_TRUE(sameSet(strokeSuccessors(run), strokes));
        // Two more than the strokes, 31 in all: the disappointed chase and Still. The size is
        // asserted because the next checks index from the end of the list.
        ASSERT_EQ(runTries.size(), strokes.size() + 2);
        EXPECT_EQ(runTries.front(), "Smash");
        // The chase is given up only when no stroke fits, and standing last.
        EXPECT_EQ(runTries[runTries.size() - 2], "Disappointed behavior");
        EXPECT_EQ(runTries.back(), "Still");
        // Running, a dive or a fish comes before a quick counter; standing,
        // after it.
        auto at = [](const Names& names, const char* name)
        { return std::find(names.begin(), names.end(), name) - names.begin(); };
        EXPECT_LT(at(runTries, "ForeDiving"), at(runTries, "Forehand Quick Counter"));
        // The standing list is the human's in both passes, since the computer player's Still leads
        // only to Run.
        EXPECT_GT(at(stillTries, "ForeDiving"), at(stillTries, "Forehand Quick Counter"));

        EXPECT_EQ(successorNames(*find(*p, "ReadyServe")), (Names{"ServeWalk", "SERVE"}));
        EXPECT_EQ(successorNames(*find(*p, "ServeWalk")), (Names{"SERVE", "ReadyServe"}));
        // Strokes are reached from Still and Run alone. SERVE does not count here because it is
        // not a StrokeBehavior, so ReadyServe and ServeWalk pass although they lead to it. Names
        // are compared as std::string to compare their text and not their pointers.
        for (Behavior* b : p->getBehaviors())
            if (b->getName() != std::string("Still") && b->getName() != std::string("Run"))
            {
                EXPECT_TRUE(strokeSuccessors(*b).empty()) << b->getName();
            }
        for (const char* none :
             {"SlowDown", "Startup", "Turning", "SERVE", "Forehand", "Disappointed behavior"})
            EXPECT_TRUE(find(*p, none)->getSuccessors().empty()) << none;
    }
    // Only the local player's standing strokes need him to stand: all but
    // the smashes.
    for (const std::string& name : strokes)
    {
        // The smashes are recognised by their name, so a new smash has to carry that word to be
        // expected without the standing condition.
        const bool smash = name.find("Smash") != std::string::npos;
        EXPECT_EQ(stroke(human(), name.c_str()).standingOnly, !smash) << name;
        EXPECT_FALSE(stroke(computer(), name.c_str()).standingOnly) << name;
    }
}

// getBlend is asked on the behaviour being entered and given the one being left: Startup plays
// from Still into Run, SlowDown on the way back.
TEST_F(BehaviorSet, BlendsDefaultsAndTheGraphTieTheSetTogether)
{
    for (Player* p : {&human(), &computer()})
    {
        auto* still = dynamic_cast<BlendableBehavior*>(find(*p, "Still"));
        auto* run = dynamic_cast<BlendableBehavior*>(find(*p, "Run"));
        EXPECT_EQ(run->getBlend(still), find(*p, "Startup"));
        EXPECT_EQ(still->getBlend(run), find(*p, "SlowDown"));
        for (const char* name : {"SERVE", "Smash", "BackSavingR", "Disappointed behavior"})
            EXPECT_EQ(find(*p, name)->getDefBehavior(), still) << name;
        // Run has no fallback of its own, so where it may not restart at the goal the graph's
        // default takes over.
        EXPECT_EQ(find(*p, "Run")->getDefBehavior(), nullptr);

        BehaviorGraph* graph = p->getGraph();
        ASSERT_NE(graph, nullptr);
        EXPECT_STREQ(graph->getName(), "ActionSetBehaviorGraph");
        // The graph is itself a behaviour of the player and is added after the others.
        EXPECT_EQ(p->getBehaviors().back(), graph);
        EXPECT_EQ(graph->getDefaultBehavior(), still);
        EXPECT_EQ(graph->getCurrent(), still);
        // A computer player's graph stays with a waiting successor and asks it again; the local
        // player's passes on to the next in the list.
        EXPECT_EQ(graph->getStopAtWaitingSuccessor(), p->getType() != Player::PT_LOCAL);
        EXPECT_EQ(p->waitForServeBehavior, still);
        EXPECT_EQ(p->waitBehavior, still);
        EXPECT_EQ(p->readyServeBehavior, find(*p, "ReadyServe"));
        EXPECT_NE(p->getNetworkBehavior(), nullptr);
        // 8 movement and serve behaviours, 29 strokes, the chase and the graph.
        EXPECT_EQ(p->getBehaviors().size(), 39u);
    }
}

// The virtual clips are shared by all players. SetUp has already built them, so a third player
// must find them ready and use the same ids; building again would raise the count and could move
// the ids.
TEST_F(BehaviorSet, TheVirtualClipsAreBuiltOncePerRun)
{
    ASSERT_TRUE(Player::VCLIPDATA.built);
    // Both values are read before the third player exists, or the comparison below would prove
    // nothing.
    const int clips = VirtualTimeline::getVirtualClipCount();
    const int smash = Player::VCLIPDATA.smash;
    Player third(2, {0, -5, 0}, {0, 1, 0}, Player::PT_COMPUTER);
    third.initializeBehavior();
    EXPECT_EQ(VirtualTimeline::getVirtualClipCount(), clips);
    EXPECT_EQ(Player::VCLIPDATA.smash, smash);
}

} // namespace
