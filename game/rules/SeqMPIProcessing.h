// A queue of commands run one after another, each for as many rule-set steps
// as it needs. While it has work the processor runs in its registry, so the
// registry reports the presentation as running.
#pragma once

#include "Command.h"
#include "MPI.h"

#include <cstddef>
#include <deque>

// The record every sequence call receives: exactly one of a begin call, a
// step call (neither flag) or an end call.
struct SeqMPIContext
{
    float timeMs = 0.0f; // the step time in a step call, 0 otherwise
    bool done = false;   // set by the command in a step call when it has finished
    bool begin = false;
    bool end = false;
};

class SeqMPIProcessing : public MPIProcessing
{
public:
    // The global processor, made on first use, bound to the global registry.
    static SeqMPIProcessing* getInst();
    static SeqMPIProcessing* createNewSeqMPIProc();
    static void deleteSeqMPIProc();

    explicit SeqMPIProcessing(MPI* registry);
    // Releases the queued commands without calling them.
    ~SeqMPIProcessing() override;
    SeqMPIProcessing(const SeqMPIProcessing&) = delete;
    SeqMPIProcessing& operator=(const SeqMPIProcessing&) = delete;

    // Takes a reference and queues the command; starts nothing.
    void appendProcessUnit(Command* cmd);
    // Registers the processor and begins the front command, unless started.
    void startProcess();
    bool isStarted() const { return started; }
    std::size_t getQueuedCount() const { return queue.size(); }
    // The queued commands, the running one first.
    const std::deque<Command*>& getQueue() const { return queue; }

    void process(float ms) override;
    // Cuts the sequence short: every queued command gets one end call.
    void completed() override;

private:
    void callFront(float ms, bool begin, bool end, bool* done = nullptr);
    void beginFront();
    bool isFront(const Command* cmd) const;
    void popFront();

    std::deque<Command*> queue;
    bool started = false;
    MPI* registry;
    // Whether the front command has had its begin call.
    bool frontBegun = false;
};
