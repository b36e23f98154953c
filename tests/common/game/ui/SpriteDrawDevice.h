// The sprite fixture's device with a driver that notes the 2D drawing that
// reaches it: images by name and place, and sprite quads by the left edge of
// the texture part they show.
#pragma once

#include "SpriteFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class DrawLogDriver : public irr::video::CNullDriver
{
public:
    explicit DrawLogDriver(irr::io::IFileSystem* fileSystem)
        : CNullDriver(fileSystem, irr::core::dimension2d<irr::s32>(320, 480))
    {
    }

    void draw2DImage(const irr::video::ITexture* texture,
                     const irr::core::position2d<irr::s32>& pos) override
    {
        log.push_back("image " + std::string(texture->getName().c_str()) + " " +
                      std::to_string(pos.X) + "," + std::to_string(pos.Y));
    }
    using CNullDriver::draw2DImage;
    void drawIndexedTriangleList(const irr::video::S3DVertex* vertices, irr::u32 vertexCount,
                                 const irr::u16* indices, irr::u32 triangleCount) override
    {
        for (irr::u32 quad = 0; quad + 3 < vertexCount; quad += 4)
        {
            float left = 1.0f;
            for (irr::u32 i = quad; i < quad + 4; ++i)
                left = std::min(left, vertices[i].TexCoord.X);
            char text[32];
            std::snprintf(text, sizeof text, "sprite u %.2f", left);
            log.push_back(text);
        }
        CNullDriver::drawIndexedTriangleList(vertices, vertexCount, indices, triangleCount);
    }
    using CNullDriver::drawIndexedTriangleList;
    irr::s32 getFPS() const override { return fps; }

    std::vector<std::string> log;
    irr::s32 fps = 0;
};

class SpriteDrawDevice : public SpriteTestDevice
{
public:
    SpriteDrawDevice()
        : SpriteTestDevice([](irr::io::IFileSystem* files) { return new DrawLogDriver(files); }),
          drawLog(static_cast<DrawLogDriver*>(drawing))
    {
    }

    // A sprite whose frame i shows module i, `width` pixels wide, side by side.
    void writeStrip(const char* name, int frames, int width, irr::u32 colour = 0xFFFFFFFF) const
    {
        writers::SpriteDescription sprite;
        sprite.frames.resize(frames);
        for (int i = 0; i < frames; ++i)
        {
            sprite.modules.push_back({static_cast<std::uint16_t>(i * width), 0,
                                      static_cast<std::uint16_t>(width), 8, 0});
            sprite.frames[i].pieces = {{static_cast<std::uint16_t>(i), 0, 0, 0}};
        }
        writeSprite(name, sprite, plainTexture(frames * width, 8, colour));
    }
    // A plain grey picture.
    void writePicture(const char* name, int width, int height) const
    {
        std::vector<std::uint8_t> bmp;
        std::string error;
        ASSERT_TRUE(
            writers::encodeSpriteTexture(plainTexture(width, height, 0xFF808080), bmp, error))
            << error;
        write(name, bmp);
    }
    // What one 2D pass of `draw` sent to the driver.
    template <class Draw> std::vector<std::string> pass(Draw draw)
    {
        drawLog->log.clear();
        ASprite::Begin2D();
        draw();
        ASprite::End2D();
        return drawLog->log;
    }

    DrawLogDriver* drawLog;
};
