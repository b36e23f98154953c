#include "MPI.h"

#include <algorithm>
#include <cstddef>

MPI::MPI(bool registerAsGlobal)
{
    if (registerAsGlobal)
        setInst(this);
}

MPI::~MPI()
{
    // A registration left behind would hand out a destroyed registry.
    if (instance == this)
        instance = nullptr;
}

MPI* MPI::setInst(MPI* registry)
{
    instance = registry;
    return registry;
}

bool MPI::appendProcessing(MPIProcessing* process)
{
    if (std::find(running.begin(), running.end(), process) != running.end())
        return false;
    running.push_back(process);
    return true;
}

bool MPI::removeProcessing(MPIProcessing* process)
{
    const auto found = std::find(running.begin(), running.end(), process);
    if (found == running.end())
        return false;
    running.erase(found);
    return true;
}

bool MPI::endProcessing(MPIProcessing* process)
{
    if (!removeProcessing(process))
        return false;
    // Copied: a process told of the ending may end itself or another.
    const std::vector<MPIProcessing*> stillRunning(running);
    for (MPIProcessing* other : stillRunning)
        other->completionStepped();
    completedList.push_back(process);
    return true;
}

void MPI::endAll()
{
    if (!running.empty())
    {
        completedList.insert(completedList.end(), running.begin(), running.end());
        running.clear();
    }
    notifyCompleted();
}

void MPI::notifyCompleted()
{
    // By index: a completed call may end processes and lengthen the list.
    for (std::size_t i = 0; i < completedList.size(); ++i)
        completedList[i]->completed();
}

void MPI::startNewSession()
{
    if (!running.empty())
        endAll();
    completedList.clear();
}

void MPI::process(float ms)
{
    const std::vector<MPIProcessing*> pass(running);
    for (MPIProcessing* process : pass)
        process->process(ms);
}
