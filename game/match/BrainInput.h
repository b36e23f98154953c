// The computer opponent's input. Placeholder until the opponent exists: the
// one call every strike makes.
#pragma once

class BrainInput
{
public:
    // A shot toward `side` lets the opponent pick its return direction anew.
    static void ResetReturnRight(int /*side*/) {}
};
