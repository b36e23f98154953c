/*
 * Picks one of four loading hints from parallel tables and swaps the move pad hint for its
 * mirrored one when the hand type is not 0.
 */
#include "hint.h"

#include "match/Environment.h"

#include <cstdlib>

namespace
{

constexpr int loadingHint[4] = {460, 461, 463, 465};
constexpr int loadingHintTitle[4] = {457, 457, 457, 457};
constexpr int loadingHintFrameID[4] = {84, 83, 82, 80};

// The controls hint for the mirrored hand layout.
constexpr int kMovePadHint = 465;
constexpr int kMirroredMovePadHint = 466;
constexpr int kMirroredMovePadFrame = 81;

} // namespace

namespace hint
{

int getLoadingHint(int& text, int& title, int& frame)
{
    // The mask keeps the index in 0 to 3, within all three tables.
    const int index = std::rand() & 3;
    text = loadingHint[index];
    title = loadingHintTitle[index];
    frame = loadingHintFrameID[index];
    if (text == kMovePadHint && Environment::HandType != 0)
    {
        text = kMirroredMovePadHint;
        frame = kMirroredMovePadFrame;
    }
    return index;
}

} // namespace hint
