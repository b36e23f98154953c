// The entry points of the in-match tutorial. The tutorial itself is not
// part of the game yet: it is never due, its registry stays empty and its
// script is empty, so every match is a normal one.
#pragma once

#include "MPI.h"

#include "irrArray.h"
#include "irrTypes.h"

#include <memory>

class Command;
class SeqMPIProcessing;

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

namespace tut
{

// The tutorial's own registry (never the global one) with the sequence
// processor that runs its script.
class Tutorial : public MPI
{
public:
    Tutorial();
    ~Tutorial() override;

    SeqMPIProcessing* getSequences() const { return sequences.get(); }

    // What the running tutorial step holds back in the match step: 1 stops
    // the local player, other values are the skip flags 0x10, 0x80, 0x100.
    static irr::s32 haltGame() { return halt; }
    static inline irr::s32 halt = 0;

private:
    std::unique_ptr<SeqMPIProcessing> sequences;
};

// Whether the tutorial exists in this build at all.
inline constexpr bool kTutorialAvailable = false;

void clearTutorials();
// The first unit of the script for the pad controls; none while the
// tutorial does not exist.
Command* buildScriptForDpadControl(Tutorial* tutorial);

// The scene nodes of the tutorial's stroke areas.
inline irr::core::array<irr::scene::ISceneNode*> tutStrokeAreas;

} // namespace tut
