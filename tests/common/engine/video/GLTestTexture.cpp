/*
 * Fills a GL texture with one colour and uploads it directly, with no image or loader between. The
 * driver is used to bind and unbind it, so unit 0 ends up empty.
 */
#include "GLTestTexture.h"

#include "../../../../engine/src/video/COGLESDriver.h"

GLTestTexture::GLTestTexture(irr::video::COpenGLESDriver* driver, const char* name,
                             std::uint32_t rgba, int width, int height, bool renderTarget)
    : COpenGLESTexture(name, driver)
{
    SourceSize = irr::core::dimension2d<irr::s32>(width, height);
    IsRenderTarget = renderTarget;
    std::vector<GLubyte> pixels;
    // Takes the highest byte first, so 0xFF800040 becomes FF, 80, 00, 40 on a host of any byte
    // order.
    for (int i = 0; i < width * height; ++i)
        for (int shift : {24, 16, 8, 0})
            pixels.push_back(static_cast<GLubyte>(rgba >> shift));
    glGenTextures(1, &TextureName);
    // Bound through the driver, so that its copy of the bindings stays true.
    driver->setTexture(0, this);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // GL's default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete and not sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    driver->setTexture(0, nullptr);
}
