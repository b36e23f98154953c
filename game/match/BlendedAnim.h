// A weighted choice of clips for the character animator's layers, and the
// selectors that make one from the height at which a ball will be struck.
#pragma once

#include "irrTypes.h"

#include <utility>
#include <vector>

class Ball;
class CCharacterAnimator;
class Player;

class BlendedAnim
{
public:
    // 1 names the primary group, any other value the secondary group.
    enum GROUP
    {
        SECONDARY = 0,
        PRIMARY = 1
    };
    // The character animator's layers.
    static constexpr int MAX_ANIMS = 2;
    static constexpr int MAX_GROUP_ANIMS = 4;

    struct animSt
    {
        // A library clip index, or a virtual clip id when negative.
        int clip = 0;
        irr::f32 weight = 0.0f;
        irr::f32 ownTime = 0.0f;
        bool useOwnTime = false;
    };

    // Appends an entry and scales the weights already in the group by
    // (1 - weight), so a group whose first entry has weight 1 sums to 1.
    void addAnimator(GROUP group, int clip, irr::f32 weight, irr::f32 ownTime, bool useOwnTime);
    // Jumps each layer to its entry's time and weight, silences the layers
    // left over and puts the animator's own timeline at the main clip's
    // time. segment and adjust may be null.
    void setupBlender(CCharacterAnimator* animator, irr::f32 now, irr::f32 begin, int* segment,
                      bool* adjust) const;

    const std::vector<animSt>& getGroup(GROUP group) const
    {
        return group == PRIMARY ? primary : secondary;
    }

    irr::f32 secondaryWeight = 0.0f;
    irr::f32 primaryWeight = 1.0f;
    int mainClip = 0;

private:
    std::vector<animSt> primary;
    std::vector<animSt> secondary;
};

class AnimSelector
{
public:
    virtual ~AnimSelector() = default;
    virtual int getDefault() { return 0; }
    virtual BlendedAnim doSelect(Player* player, Ball* ball, void* param) = 0;
};

// Two neighbouring clips of a table of (height, clip) pairs in rising
// height order, weighted by where the strike height lies between them.
class StrokeAnimSelector : public AnimSelector
{
public:
    // Whether h lies between the first and the last height, both included.
    bool heightCheck(irr::f32 h) const;
    int getDefault() override;
    // param: the address of the strike height (float, metres).
    BlendedAnim doSelect(Player* player, Ball* ball, void* param) override;

    std::vector<std::pair<irr::f32, int>> StrokeHeightAnims;
    // Compared with the stroke's key time.
    irr::f32 syncMark = 0.0f;
};

// Low, middle and high clips at 0, 1.2 and 2.4 m.
class SimpleStrokeAnimSelector : public StrokeAnimSelector
{
public:
    SimpleStrokeAnimSelector(int low, int middle, int high);
};

// One clip from 0 to 3.0 m.
class SingleClipStrokeAnimSelector : public StrokeAnimSelector
{
public:
    SingleClipStrokeAnimSelector(int clip, irr::f32 sync);
};
