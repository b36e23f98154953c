#include "SeqCommand.h"

#include "SeqMPIProcessing.h"

#include "ui/VisualKeyboard.h"

namespace seqmpip
{

void SeqCommand::call(void* context)
{
    auto* record = static_cast<SeqMPIContext*>(context);
    // A command can end the session that holds it (a restart does), which
    // releases it while it still runs.
    grab();
    if (record->begin)
        begin();
    else if (record->end)
        end();
    else
        record->done = step(record->timeMs);
    drop();
}

bool takeTap(bool consume)
{
    VisualKeyboard& controls = VisualKeyboard::getInstance();
    if (controls.m_flags == 0)
        return false;
    if (consume)
        controls.resetActionFlag();
    return true;
}

} // namespace seqmpip
