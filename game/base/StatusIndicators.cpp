/*
 * Holds the one PlatformState that the shell shares, and derives the status bar's orientation and
 * the indicator's place from SCREEN_ROT.
 */
#include "PlatformServices.h"
#include "PlatformState.h"
#include "ShellGlobals.h"

static constexpr PlatformRect kIndicatorLandscapeLeft = {230, 50, 40, 40};
static constexpr PlatformRect kIndicatorLandscapeRight = {50, 390, 40, 40};

PlatformState& platformState()
{
    static PlatformState state;
    return state;
}

void showStatusBar(bool show)
{
    PlatformState& state = platformState();
    // Any other angle leaves the orientation as it was, whereas placeIndicator treats it like 270.
    if (SCREEN_ROT == 90.0f)
        state.statusBarOrientation = 3;
    else if (SCREEN_ROT == 270.0f)
        state.statusBarOrientation = 4;
    state.statusBarVisible = show;
}

static void placeIndicator()
{
    platformState().indicatorFrame =
        SCREEN_ROT != 90.0f ? kIndicatorLandscapeLeft : kIndicatorLandscapeRight;
}

void DisplayIndicator(bool show)
{
    PlatformState& state = platformState();
    state.showIndicator = show;
    state.indicatorOnScreen = show;
    if (show)
        placeIndicator();
}

// Follows a rotation made while the indicator is up, since DisplayIndicator places it only when
// called.
void updateIndicator()
{
    if (platformState().showIndicator)
        placeIndicator();
}
