/*
 * Runs queued commands in order, giving each a begin call, steps until it reports done, then an
 * end call. A command may change the queue while it runs, so process checks the front again after
 * a step or end call before going on. The queue holds one reference per command, taken on append
 * and released on removal or destruction.
 */
#include "SeqMPIProcessing.h"

#include "irrTypes.h"

static SeqMPIProcessing* globalProcessor = nullptr;

SeqMPIProcessing* SeqMPIProcessing::getInst()
{
    return globalProcessor != nullptr ? globalProcessor : createNewSeqMPIProc();
}

SeqMPIProcessing* SeqMPIProcessing::createNewSeqMPIProc()
{
    delete globalProcessor;
    globalProcessor = new SeqMPIProcessing(MPI::getInst());
    return globalProcessor;
}

void SeqMPIProcessing::deleteSeqMPIProc()
{
    delete globalProcessor;
    globalProcessor = nullptr;
}

SeqMPIProcessing::SeqMPIProcessing(MPI* owner) : registry(owner) {}

SeqMPIProcessing::~SeqMPIProcessing()
{
    for (Command* cmd : queue)
        cmd->drop();
}

void SeqMPIProcessing::appendProcessUnit(Command* cmd)
{
    IRR_ASSERT(cmd);
    cmd->grab();
    queue.push_back(cmd);
}

void SeqMPIProcessing::startProcess()
{
    if (!started)
    {
        if (registry != nullptr)
            registry->appendProcessing(this);
        started = true;
    }
    beginFront();
}

void SeqMPIProcessing::process(float ms)
{
    // The call that ends the last command leaves the processor registered; it signs off here, one
    // process call later, unless more work was appended meanwhile.
    if (queue.empty())
    {
        if (registry != nullptr)
            registry->endProcessing(this);
        started = false;
        return;
    }
    // A command appended just after the queue emptied would otherwise reach
    // its first step without a begin call.
    beginFront();
    Command* cmd = queue.front();
    bool done = false;
    callFront(ms, false, false, &done);
    // A command that ended the session has already been called off.
    if (!done || !isFront(cmd))
        return;
    callFront(0.0f, false, true);
    if (!isFront(cmd))
        return;
    popFront();
    beginFront();
}

void SeqMPIProcessing::completed()
{
    // Commands that never began get their end call too, so an end must cope without a begin.
    while (!queue.empty())
    {
        callFront(0.0f, false, true);
        popFront();
    }
    started = false;
}

void SeqMPIProcessing::callFront(float ms, bool begin, bool end, bool* done)
{
    SeqMPIContext context;
    context.timeMs = ms;
    context.begin = begin;
    context.end = end;
    queue.front()->call(&context);
    if (done != nullptr)
        *done = context.done;
}

void SeqMPIProcessing::beginFront()
{
    if (queue.empty() || frontBegun)
        return;
    // Set before the call, so a command that calls startProcess from its begin is not begun twice.
    frontBegun = true;
    callFront(0.0f, true, false);
}

bool SeqMPIProcessing::isFront(const Command* cmd) const
{
    return !queue.empty() && queue.front() == cmd;
}

void SeqMPIProcessing::popFront()
{
    Command* cmd = queue.front();
    queue.pop_front();
    frontBegun = false;
    cmd->drop();
}
