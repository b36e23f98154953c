/*
 * Starts an engine device inside a temporary folder and fills that folder with generated scenes
 * and textures. Scenes and images are first encoded to bytes, and both then go through one
 * function that writes the file. The device has to be started before a test opens these files by
 * their relative names, because starting it makes the temporary folder the working one.
 */
#include "BdaeFixtures.h"

#include "IFileSystem.h"
#include "OutputFile.h"
#include "PngWriter.h"

#include <filesystem>

namespace bdaetest
{

void DeviceTest::startDevice(video::E_DRIVER_TYPE type)
{
    Device = createDeviceEx(testsupport::HeadlessPhone::deviceParameters(type, &Log));
    ASSERT_NE(Device, nullptr);
    ASSERT_NE(cache(), nullptr);
    io::IFileSystem* fileSystem = Device->getFileSystem();
    // Read before the change, since teardown goes back to this folder.
    PreviousFolder = fileSystem->getWorkingDirectory();
    ASSERT_TRUE(fileSystem->changeWorkingDirectoryTo(Dir.path().c_str()));
}

void DeviceTest::startGLDevice()
{
    Phone = testsupport::HeadlessPhone::open();
    // The skip returns from this function only; the calling test goes on unless it checks for the
    // skip itself.
    if (!Phone)
        GTEST_SKIP() << "no EGL context";
    ASSERT_TRUE(Phone->complete());
    startDevice(video::EDT_OGLES1);
}

void DeviceTest::restoreWorkingFolder()
{
    Device->getFileSystem()->changeWorkingDirectoryTo(PreviousFolder.c_str());
}

std::string DeviceTest::write(const writers::BdaeScene& scene, const std::string& name)
{
    return writeBytes(writers::encodeBdae(scene), name);
}

std::string DeviceTest::writeBytes(const std::vector<u8>& bytes, const std::string& name)
{
    const std::string path = Dir.file(name);
    // A name may hold subfolders, which have to exist before the file is written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string error;
    EXPECT_TRUE(writers::writeOutputFile(path, bytes, error)) << error;
    return name;
}

std::string DeviceTest::writeTexture(const std::string& name)
{
    writers::PngImage image;
    image.width = 2;
    image.height = 2;
    // 2 x 2 pixels at four bytes each make the 16 bytes.
    image.pixels.assign(16, 200);
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(writers::encodePng(image, bytes, error)) << error;
    return writeBytes(bytes, name);
}

writers::BdaeScene sceneOf(std::vector<writers::BdaeNode> nodes)
{
    writers::BdaeScene scene;
    scene.visualScenes.push_back({"vs", "Visual", std::move(nodes)});
    // The instance refers to the visual scene above by its id, so "vs" and "#vs" must change
    // together.
    scene.sceneInstances.push_back({6, "#vs"});
    return scene;
}

writers::BdaeNode nodeOf(const std::string& id, std::vector<writers::BdaeInstance> instances,
                         std::vector<writers::BdaeNode> children)
{
    writers::BdaeNode node;
    node.id = id;
    node.name = id + " name";
    node.scopeId = id + " scope";
    node.instances = std::move(instances);
    node.children = std::move(children);
    return node;
}

writers::BdaeInstance instanceOf(writers::BdaeInstanceKind kind, const std::string& url)
{
    writers::BdaeInstance instance;
    instance.kind = static_cast<std::int32_t>(kind);
    instance.url = url;
    return instance;
}

} // namespace bdaetest
