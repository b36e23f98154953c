// A game device whose null driver loads textures from a fresh temporary
// folder, installed as the global device and as the 2D pass's driver while
// it lives; and the writing of sprite files into that folder.
#pragma once

#include "RecordingGameDevice.h"

#include "SpriteWriter.h"
#include "TestSupport.h"

#include "shell/EAGLView.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"

#include "../../../../engine/src/video/CNullDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A null driver that loads textures and keeps every quad batch it is given.
class QuadRecorder : public irr::video::CNullDriver
{
public:
    struct Draw
    {
        std::vector<irr::video::S3DVertex> vertices;
        irr::core::matrix4 world;
    };

    explicit QuadRecorder(irr::io::IFileSystem* fileSystem)
        : CNullDriver(fileSystem, irr::core::dimension2d<irr::s32>(320, 480))
    {
    }
    void drawIndexedTriangleList(const irr::video::S3DVertex* vertices, irr::u32 vertexCount,
                                 const irr::u16* indices, irr::u32 triangleCount) override
    {
        draws.push_back(
            {std::vector<irr::video::S3DVertex>(vertices, vertices + vertexCount), world});
        CNullDriver::drawIndexedTriangleList(vertices, vertexCount, indices, triangleCount);
    }
    using CNullDriver::drawIndexedTriangleList;
    // Counts every texture decoded from a file, by name.
    irr::video::ITexture* createDeviceDependentTexture(irr::video::IImage* image,
                                                       const irr::c8* name) override
    {
        ++textureLoads[name != nullptr ? name : ""];
        return CNullDriver::createDeviceDependentTexture(image, name);
    }
    void setTransform(irr::video::E_TRANSFORMATION_STATE state,
                      const irr::core::matrix4& matrix) override
    {
        if (state == irr::video::ETS_WORLD)
            world = matrix;
    }

    // Every quad drawn so far, four vertices each.
    std::vector<irr::video::S3DVertex> quads() const
    {
        std::vector<irr::video::S3DVertex> all;
        for (const Draw& draw : draws)
            all.insert(all.end(), draw.vertices.begin(), draw.vertices.end());
        return all;
    }

    std::vector<Draw> draws;
    irr::core::matrix4 world;
    std::map<std::string, int> textureLoads;
};

class SpriteTestDevice : public gametest::FakeDevice
{
public:
    using DriverMaker = std::function<irr::video::IVideoDriver*(irr::io::IFileSystem*)>;

    // The driver to draw with, made over the device's file system; a quad
    // recorder when none is given.
    explicit SpriteTestDevice(const DriverMaker& makeDriver = {})
        : drawing(makeDriver ? makeDriver(fileSystem) : new QuadRecorder(fileSystem))
    {
        fileSystem->addFolderFileArchive((folder.path().string() + "/").c_str());
        previous = global_device;
        global_device = this;
        ASprite::initStatic(drawing);
    }
    ~SpriteTestDevice() override
    {
        ASpriteFontManager::getInstance().UnloadAll();
        ASpriteManager::getInstance().UnloadAll();
        ASprite::GlobalDrawMission.Reset();
        ASprite::initStatic(nullptr);
        global_device = previous;
        drawing->drop();
    }
    irr::video::IVideoDriver* getVideoDriver() override { return drawing; }
    // The drawing driver, when it is the quad recorder.
    QuadRecorder* recorder() const { return dynamic_cast<QuadRecorder*>(drawing); }

    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream out(folder.file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // The sprite file and its texture, written by the data tool's writer.
    void writeSprite(const std::string& name, const writers::SpriteDescription& sprite,
                     const writers::SpriteTexture& texture) const
    {
        std::string error;
        ASSERT_TRUE(writers::writeSpriteFiles(sprite, texture, folder.file(name), error)) << error;
    }

    testsupport::TempDir folder;
    irr::video::IVideoDriver* drawing;

private:
    irr::IrrlichtDevice* previous = nullptr;
};

// A texture of one colour.
inline writers::SpriteTexture plainTexture(int width, int height, std::uint32_t argb)
{
    writers::SpriteTexture texture;
    texture.width = width;
    texture.height = height;
    texture.pixels.assign(static_cast<std::size_t>(width * height), argb);
    return texture;
}
