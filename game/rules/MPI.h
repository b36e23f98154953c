// The registry of the processes that hold up the match for a while: the
// between-point command sequences, the players' animations, the camera
// cross-fade. The rule set steps every running process once per fixed step;
// an idle registry means the presentation between points has ended.
//
// Running processes are kept, stepped and told in the order they registered:
// ordered by address, the order of a sequence's end and the players'
// animation steps within one pass would follow where the allocator happened
// to put them, and one seed would not give one match.
#pragma once

#include <vector>

class MPIProcessing
{
public:
    virtual ~MPIProcessing() = default;
    // Called on every process still running each time another one ends.
    virtual void completionStepped() {}
    // Called at the end of a session, once per ending of this process in it.
    virtual void completed() {}
    // One step, the step time in milliseconds.
    virtual void process(float /*ms*/) {}
};

// Owns none of its processes.
class MPI
{
public:
    // With registration the registry becomes the global one.
    explicit MPI(bool registerAsGlobal);
    virtual ~MPI();
    MPI(const MPI&) = delete;
    MPI& operator=(const MPI&) = delete;

    static MPI* setInst(MPI* registry);
    // Null while no registered registry exists.
    static MPI* getInst() { return instance; }

    // False when the process already runs.
    bool appendProcessing(MPIProcessing* process);
    // Without any notification; false when it was not running.
    bool removeProcessing(MPIProcessing* process);
    // False, and nothing else, when it was not running.
    bool endProcessing(MPIProcessing* process);
    void endAll();
    void notifyCompleted();
    int getProcessingCount() const { return static_cast<int>(running.size()); }
    bool isAllCompleted() const { return running.empty(); }
    void startNewSession();
    // A process that registers during the pass is first stepped in the next
    // one; one that another ends meanwhile is still stepped in this one.
    void process(float ms);

private:
    static inline MPI* instance = nullptr;

    // Distinct, in registration order.
    std::vector<MPIProcessing*> running;
    std::vector<MPIProcessing*> completedList;
};
