// An OpenGL ES 1.1 context the game draws with: a headless one, or one bound
// to a window that shows the screen framebuffer.
#pragma once

#include "platform/ScreenRotation.h"

namespace platform
{

class ScreenFramebuffer;

class GLContext
{
public:
    virtual ~GLContext() = default;

    virtual bool makeCurrent() = 0;
    virtual bool hasWindow() const = 0;

    // Shows the screen framebuffer's picture, turned to landscape, and swaps.
    // The game's context keeps every piece of GL state it had: the picture is
    // drawn in a context of the presenter's own. Nothing happens headless.
    virtual void present(const ScreenFramebuffer& screen, ScreenRotation rotation) = 0;
};

} // namespace platform
