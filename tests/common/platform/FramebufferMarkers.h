// Marker pixels painted into the shared headless phone's framebuffer, for
// the tests that read the screen back through the platform.
#pragma once

#include "HeadlessPhone.h"

#include <irrTypes.h>

#include <cstddef>

namespace testsupport
{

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
