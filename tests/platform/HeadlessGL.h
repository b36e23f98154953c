// One headless OpenGL ES context for the whole test binary, with the screen
// framebuffer created in it first.
#pragma once

#include "platform/HeadlessContext.h"
#include "platform/ScreenFramebuffer.h"

#include <irrTypes.h>

#include <memory>

namespace testsupport
{

struct HeadlessGL
{
    std::unique_ptr<platform::HeadlessContext> context;
    platform::ScreenFramebuffer screen;
    bool screenCreated = false;
};

// Null when there is no headless OpenGL ES; current otherwise.
HeadlessGL* headlessGL();

// Fills one screen framebuffer pixel (GL's origin, bottom left) with a colour.
void fillFramebufferPixel(irr::s32 x, irr::s32 y, const irr::u8 rgba[4]);

struct Marker
{
    irr::s32 x, y;   // screen framebuffer pixel
    irr::u8 rgba[4]; // its colour
};

// Clears the bound framebuffer to black and paints the markers.
void paintMarkers(const Marker* markers, std::size_t count);

} // namespace testsupport
