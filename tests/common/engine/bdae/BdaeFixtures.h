// Shared by the binary scene tests: a device whose cache loads the files, and
// fixtures written with the project's own ".bdae" writer.
#pragma once

#include "BdaeWriter.h"
#include "CColladaDatabase.h"
#include "CResFile.h"
#include "CResFileManager.h"
#include "EDriverTypes.h"
#include "HeadlessPhone.h"
#include "IrrlichtDevice.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "resFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bdaetest
{

using namespace irr;

// A file reader over bytes in memory.
class BytesReader : public res::FileReader
{
public:
    explicit BytesReader(const std::vector<u8>& bytes) : Bytes(bytes) {}
    s32 read(void* buffer, u32 size) override
    {
        const std::size_t left = Bytes.size() - Position;
        const std::size_t count = size < left ? size : left;
        std::memcpy(buffer, Bytes.data() + Position, count);
        Position += count;
        return static_cast<s32>(count);
    }
    bool seek(s32 offset, bool relative) override
    {
        Position = static_cast<std::size_t>((relative ? static_cast<s32>(Position) : 0) + offset);
        return true;
    }
    s32 getSize() override { return static_cast<s32>(Bytes.size()); }

private:
    const std::vector<u8>& Bytes;
    std::size_t Position = 0;
};

// A device with the chosen driver and a temporary data folder; the log is
// captured from before the device starts. With OpenGL ES it draws on the
// headless phone's screen, which outlives it.
class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { startDevice(video::EDT_NULL); }
    void TearDown() override
    {
        if (Device)
            restoreWorkingFolder();
        collada::CColladaDatabase::VersionCheckBehavior = 0;
        collada::CColladaDatabase::OptimizeSceneNodes = false;
        if (Device)
            Device->drop();
        Device = nullptr;
        Phone.reset();
    }

    void startDevice(video::E_DRIVER_TYPE type);
    // The OpenGL ES device on a fresh headless phone; skips where the
    // machine has no headless GL.
    void startGLDevice();
    void restoreWorkingFolder();
    std::string absolute(const std::string& name) const { return Dir.file(name); }

    // Writes the scene into the data folder, which is the working folder
    // while the test runs (the file system opens no absolute names); returns
    // the name relative to it.
    std::string write(const writers::BdaeScene& scene, const std::string& name = "scene.bdae");
    std::string writeBytes(const std::vector<u8>& bytes, const std::string& name);
    // A 2 x 2 PNG texture.
    std::string writeTexture(const std::string& name);

    collada::CResFileManager* cache() const { return collada::CResFileManager::s_Inst; }

    LogCapture Log;
    testsupport::TempDir Dir;
    std::unique_ptr<testsupport::HeadlessPhone> Phone;
    IrrlichtDevice* Device = nullptr;
    std::string PreviousFolder;
};

// A scene of one visual scene holding the given top nodes.
writers::BdaeScene sceneOf(std::vector<writers::BdaeNode> nodes);
writers::BdaeNode nodeOf(const std::string& id, std::vector<writers::BdaeInstance> instances = {},
                         std::vector<writers::BdaeNode> children = {});
writers::BdaeInstance instanceOf(writers::BdaeInstanceKind kind, const std::string& url);

} // namespace bdaetest
