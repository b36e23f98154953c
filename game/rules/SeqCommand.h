// The between-point commands' common shape: a begin, steps until done, an
// end. A command that finishes at once reports done in its first step.
#pragma once

#include "Command.h"

namespace seqmpip
{

class SeqCommand : public Command
{
public:
    void call(void* context) final;

protected:
    virtual void begin() {}
    // The step time in milliseconds; true when the command has finished.
    virtual bool step(float /*ms*/) { return true; }
    virtual void end() {}
};

// A tap on the on-screen controls since they were last reset; with consume
// the tap is used up.
bool takeTap(bool consume);

} // namespace seqmpip
