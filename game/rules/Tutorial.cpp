#include "Tutorial.h"

#include "SeqMPIProcessing.h"

namespace tut
{

Tutorial::Tutorial() : MPI(false), sequences(std::make_unique<SeqMPIProcessing>(this)) {}

Tutorial::~Tutorial() = default;

void clearTutorials() {}

Command* buildScriptForDpadControl(Tutorial*)
{
    return nullptr;
}

} // namespace tut
