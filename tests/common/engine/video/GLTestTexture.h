// A small texture of the OpenGL ES driver made straight from RGBA bytes,
// for tests that bind and sample textures.
#pragma once

#include "../../../../engine/src/video/COGLESTexture.h"

#include <cstdint>
#include <vector>

class GLTestTexture : public irr::video::COpenGLESTexture
{
public:
    // A width x height texture of one RGBA colour (0xRRGGBBAA).
    GLTestTexture(irr::video::COpenGLESDriver* driver, const char* name, std::uint32_t rgba,
                  int width = 2, int height = 2, bool renderTarget = false);
};
