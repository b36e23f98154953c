// A game device over a fresh data folder whose driver loads the folder's
// textures and notes the 2D drawing that reaches it: images by name and
// place, and sprite quads by the left edge of the texture part they show.
#pragma once

#include "../shell/test_game_device.h"
#include "SpriteWriter.h"
#include "TestSupport.h"

#include "shell/EAGLView.h"
#include "ui/ASprite.h"

#include "../../../engine/src/video/CNullDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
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
        // Takes the vertices four at a time and ignores the indices; fewer than four left over are
        // not logged.
        for (irr::u32 quad = 0; quad + 3 < vertexCount; quad += 4)
        {
            // The smallest u of the four corners, so their order and a mirrored quad make no
            // difference. In a strip of four 8-pixel frames, frame 1 starts at 8 / 32 and logs
            // "sprite u 0.25".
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
    // Set by a test to choose the frame rate the driver reports.
    irr::s32 fps = 0;
};

class SpriteDrawDevice : public gametest::FakeDevice
{
public:
    // The base class is built first, so its file system is there for the driver to use.
    SpriteDrawDevice() : drawLog(new DrawLogDriver(fileSystem)), previous(global_device)
    {
        fileSystem->addFolderFileArchive((folder.path().string() + "/").c_str());
        global_device = this;
        ASprite::initStatic(drawLog);
    }
    // ASprite and the global pointer let go of this device before the driver's reference is
    // dropped, so neither is left pointing at a freed object.
    ~SpriteDrawDevice() override
    {
        ASprite::initStatic(nullptr);
        global_device = previous;
        drawLog->drop();
    }
    irr::video::IVideoDriver* getVideoDriver() override { return drawLog; }

    // A sprite file with its texture: one module of `width` pixels per
    // frame side by side, frame i showing module i.
    void writeStrip(const char* name, int frames, int width, irr::u32 colour = 0xFFFFFFFF) const
    {
        writers::SpriteDescription sprite;
        sprite.frames.resize(frames);
        for (int i = 0; i < frames; ++i)
        {
            // Three frames of 16 pixels give modules at x 0, 16 and 32 in a texture 48 wide and 8
            // high.
            sprite.modules.push_back({static_cast<std::uint16_t>(i * width), 0,
                                      static_cast<std::uint16_t>(width), 8, 0});
            sprite.frames[i].pieces = {{static_cast<std::uint16_t>(i), 0, 0, 0}};
        }
        std::string error;
        const int textureWidth = frames * width;
        // A failed ASSERT leaves this function only; the calling test runs on, marked as failed.
        ASSERT_TRUE(writers::writeSpriteFiles(
            sprite, {textureWidth, 8, std::vector<std::uint32_t>(textureWidth * 8, colour)},
            folder.file(name), error))
            << error;
    }
    void writeSprite(const char* name, const writers::SpriteDescription& sprite,
                     const writers::SpriteTexture& texture) const
    {
        std::string error;
        ASSERT_TRUE(writers::writeSpriteFiles(sprite, texture, folder.file(name), error)) << error;
    }
    // A plain grey picture.
    void writePicture(const char* name, int width, int height) const
    {
        std::vector<std::uint8_t> bmp;
        std::string error;
        ASSERT_TRUE(writers::encodeSpriteTexture(
            {width, height, std::vector<std::uint32_t>(width * height, 0xFF808080)}, bmp, error))
            << error;
        std::ofstream(folder.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()),
                   static_cast<std::streamsize>(bmp.size()));
    }
    // What one 2D pass of `draw` sent to the driver.
    template <class Draw> std::vector<std::string> pass(Draw draw)
    {
        // Emptied first, so drawing from an earlier pass or from setup is not counted.
        drawLog->log.clear();
        ASprite::Begin2D();
        draw();
        ASprite::End2D();
        // Read after End2D(), so whatever the end of the pass sends is included. The result is a
        // copy, which the next pass cannot clear.
        return drawLog->log;
    }

    testsupport::TempDir folder;
    // Holds the reference made in the constructor; the destructor drops it.
    DrawLogDriver* drawLog;

private:
    irr::IrrlichtDevice* previous;
};
