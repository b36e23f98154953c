// What the platform services show, kept as state that the view and tests read.
#pragma once

#include "irrTypes.h"

#include <string>

struct PlatformRect
{
    irr::s32 x = 0;
    irr::s32 y = 0;
    irr::s32 width = 0;
    irr::s32 height = 0;

    bool operator==(const PlatformRect&) const = default;
};

struct PlatformAlert
{
    bool shown = false;
    std::string title;
    std::string message;
    std::string button;
};

// Status-bar orientations: 1 portrait, 3 landscape right, 4 landscape left.
struct PlatformState
{
    bool statusBarVisible = true;
    irr::s32 statusBarOrientation = 1;
    // showIndicator: the indicator was put up by DisplayIndicator and follows
    // the screen's rotation.
    bool showIndicator = false;
    bool indicatorOnScreen = false;
    PlatformRect indicatorFrame;
    // indicatorOnScreen: drawn at indicatorFrame (portrait view points) over
    // the game's view.
    // windowInteraction: false while the window takes no touch and no key
    // (the social link waiting for its reply and for the browser, the
    // promotion module busy); an alert still takes its own.
    bool windowInteraction = true;
    PlatformAlert alert;
};

PlatformState& platformState();
