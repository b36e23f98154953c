/*
 * Tests the cache of loaded scene files, from name lookup to unloading, and the checks a file must
 * pass before it is kept. Files are written to disk or built byte by byte, fetched through the
 * cache, and then examined through the returned file, the log and the number of cached files or
 * driver textures. Handles keep a file loaded, and the last one to go unloads it unless unloading
 * is held off. The hand-built files address records by their offsets from the root record, so
 * those tests depend on the exact record layout.
 */
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeFixtures.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "ITexture.h"
#include "IVideoDriver.h"

#include <cstdio>
#include <filesystem>

using namespace irr;
using bdaetest::DeviceTest;
using collada::CColladaDatabase;
using collada::CResFile;

namespace
{

class ResFileCache : public DeviceTest
{
protected:
    std::string writeScene(const std::string& name = "scene.bdae")
    {
        return write(bdaetest::sceneOf({bdaetest::nodeOf("node")}), name);
    }
    // A scene whose one image names the given texture file.
    std::string writeTextured(const std::string& texture, const std::string& name)
    {
        writers::BdaeScene scene = bdaetest::sceneOf({});
        scene.images.push_back({"image", texture});
        return write(scene, name);
    }
};

TEST_F(ResFileCache, RelativeAndAbsoluteNamesGiveOneFile)
{
    writeScene();
    // The cache identifies a file by its absolute name, so all three spellings must lead to the
    // same object and a file count of 1.
    CResFile* relative = cache()->get("scene.bdae", true);
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(cache()->get(absolute("scene.bdae").c_str(), true), relative);
    EXPECT_EQ(cache()->get("./scene.bdae", true), relative);
    EXPECT_EQ(cache()->getFileCount(), 1u);
    EXPECT_STREQ(relative->getFileName().c_str(), absolute("scene.bdae").c_str());
    EXPECT_TRUE(cache()->isAutoUnloading()) << "put back after get";
}

TEST_F(ResFileCache, LookupWithoutLoadingOpensNothing)
{
    const std::string path = writeScene();
    // The file exists on disk, so a null result shows that lookup alone does not load it. Captured
    // output must stay empty as well, so that asking for an absent file is not reported as a
    // problem.
    testing::internal::CaptureStdout();
    EXPECT_EQ(cache()->get(path.c_str(), false), nullptr);
    EXPECT_EQ(cache()->load(path.c_str(), true, nullptr), nullptr);
    // Buffered text has to be flushed before the capture ends, or it would be missed.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(cache()->getFileCount(), 0u);
}

TEST_F(ResFileCache, LastHandleUnloadsExceptDuringConstruction)
{
    const std::string path = writeScene();
    {
        CColladaDatabase handle(path.c_str());
        ASSERT_NE(handle.getResFile(), nullptr);
        // One reference is the handle's and one exists besides it; a copy of the handle adds a
        // third.
        EXPECT_EQ(handle.getResFile()->getReferenceCount(), 2);
        CColladaDatabase copy = handle;
        EXPECT_EQ(handle.getResFile()->getReferenceCount(), 3);
    }
    // Both handles went out of scope above, and the last of them took the file out of the cache.
    EXPECT_EQ(cache()->get(path.c_str(), false), nullptr);

    // The temporary handles of construction go while unloading is held off;
    // the scene's own handles keep the file.
    collada::CRootSceneNode* root = CColladaDatabase::constructScene(path.c_str(), false);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(cache()->get(path.c_str(), false), nullptr);
    EXPECT_TRUE(cache()->isAutoUnloading());
    // The scene held the remaining handles, so dropping it unloads the file.
    root->drop();
    EXPECT_EQ(cache()->get(path.c_str(), false), nullptr);
}

TEST_F(ResFileCache, UnloadResults)
{
    const std::string path = writeScene();
    // The results are told apart by number: 3 for a file that is not cached, 0 for one unloaded, 2
    // for one kept because a handle still uses it, and 1 for one forced out in spite of a handle.
    EXPECT_EQ(cache()->unload(path.c_str(), false), 3);
    ASSERT_NE(cache()->get(path.c_str(), true), nullptr);
    EXPECT_EQ(cache()->unload(path.c_str(), false), 0);

    // Allocated by hand so that the test can choose when the handle goes, which is after a second
    // load of the same path.
    auto* handle = new CColladaDatabase(path.c_str());
    CResFile* file = handle->getResFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(cache()->unload(path.c_str(), false), 2);
    EXPECT_EQ(cache()->get(path.c_str(), false), file);
    // Forcing removes the file from the cache only; the object lives on for as long as the handle
    // refers to it.
    EXPECT_EQ(cache()->unload(path.c_str(), true), 1);
    EXPECT_EQ(cache()->get(path.c_str(), false), nullptr);
    // A newer load of the same path is not unloaded by the old handle.
    CResFile* newer = cache()->get(path.c_str(), true);
    ASSERT_NE(newer, nullptr);
    EXPECT_NE(newer, file);
    EXPECT_STREQ(handle->getVersion(), "0,0,0,215") << "still readable";
    delete handle; // destroys the forced-out file
    EXPECT_EQ(cache()->get(path.c_str(), false), newer);
}

TEST_F(ResFileCache, VersionCheckUnderBothBehaviours)
{
    writers::BdaeScene scene = bdaetest::sceneOf({});
    scene.version = "0,0,0,200";
    const std::string path = write(scene);
    // These four lines come first under both behaviours and keep the warning level; the three
    // after them take the level of the outcome.
    const std::vector<std::pair<std::string, ELOG_LEVEL>> warned = {
        {"- Error - Collada binary version check failed -----", ELL_WARNING},
        {"- Expected versions : 0,0,0,215", ELL_WARNING},
        {absolute(path), ELL_WARNING},
        {"0,0,0,200", ELL_WARNING},
    };
    struct Case
    {
        int behaviour;
        bool loads;
        const char* first;
        ELOG_LEVEL level;
    };
    // Behaviour 0 loads the old file and merely warns, behaviour 1 refuses it and reports an
    // error.
    const Case cases[] = {
        {0, true, "- The file will be loaded\t\t\t\t\t\t\t -", ELL_WARNING},
        {1, false, "- The file won't be loaded\t\t\t\t\t\t\t -", ELL_ERROR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.behaviour);
        CColladaDatabase::VersionCheckBehavior = c.behaviour;
        Log.clear();
        EXPECT_EQ(cache()->get(path.c_str(), true) != nullptr, c.loads);
        std::vector<std::pair<std::string, ELOG_LEVEL>> expected = warned;
        expected.push_back({c.first, c.level});
        expected.push_back({"- see CColladaDatabase::setVersionCheckBehavior(...) -", c.level});
        expected.push_back({"------------------------------------------------------", c.level});
        std::vector<std::pair<std::string, ELOG_LEVEL>> got;
        // Only as many lines as expected are compared, so whatever is logged after the version
        // message does not matter.
        for (const LogCapture::Line& line : Log.lines)
            if (got.size() < expected.size())
                got.push_back({line.text, line.level});
        EXPECT_EQ(got, expected);
        // Under behaviour 0 the file stays cached. Without this the next case would get it from
        // the cache and never run the version check.
        cache()->unload(path.c_str(), true);
    }
}

TEST_F(ResFileCache, TexturesBesideTheFileByBareNameOrNone)
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    const u32 before = driver->getTextureCount();
    // The first texture lies in the folder of its scene file. The second lies one level up and is
    // found by its bare name, although its scene file is in the folder too.
    writeTexture("scenes/beside.png");
    writeTexture("bare.png");
    const std::string beside = writeTextured("beside.png", "scenes/a.bdae");
    const std::string bare = writeTextured("bare.png", "scenes/b.bdae");
    const std::string missing = writeTextured("missing.png", "scenes/c.bdae");
    struct Case
    {
        std::string path;
        bool found;
    };
    for (const Case& c : {Case{beside, true}, Case{bare, true}, Case{missing, false}})
    {
        SCOPED_TRACE(c.path);
        CResFile* file = cache()->get(c.path.c_str(), true);
        ASSERT_NE(file, nullptr) << "a missing texture does not fail the load";
        EXPECT_EQ(file->getTexture(0) != nullptr, c.found);
    }
    // Only the two textures found were added to the driver; the missing one leaves no entry.
    EXPECT_EQ(driver->getTextureCount(), before + 2);
}

TEST_F(ResFileCache, TextureUsedElsewhereStaysInTheDriver)
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    const u32 before = driver->getTextureCount();
    writeTexture("kept.png");
    writeTexture("dropped.png");
    const std::string kept = writeTextured("kept.png", "kept.bdae");
    const std::string dropped = writeTextured("dropped.png", "dropped.bdae");
    // No handle is taken, so the raw pointers are valid just until the files are unloaded below.
    video::ITexture* held = cache()->get(kept.c_str(), true)->getTexture(0);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(cache()->get(dropped.c_str(), true)->getTexture(0), nullptr);
    EXPECT_EQ(driver->getTextureCount(), before + 2);
    // This extra reference is what makes the difference between the two files: on unloading, the
    // texture with no other user leaves the driver.
    held->grab();
    EXPECT_EQ(cache()->unload(kept.c_str(), false), 0);
    EXPECT_EQ(cache()->unload(dropped.c_str(), false), 0);
    EXPECT_EQ(driver->getTextureCount(), before + 1);
    EXPECT_EQ(held->getReferenceCount(), 2) << "the driver's and ours";
    held->drop();
}

TEST_F(ResFileCache, NamesLeavingTheDataAreRefused)
{
    // The texture really exists, so the null further down comes from refusing the name and not
    // from a failed search.
    writeTexture("outside.png");
    const std::string path = writeTextured("../outside.png", "inner/scene.bdae");
    CResFile* file = cache()->get(path.c_str(), true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getTexture(0), nullptr);
    EXPECT_TRUE(Log.contains("Refused a texture name outside the data", ELL_ERROR));
    // An absolute path, a step to the parent, a path that climbs out after entering a folder, and
    // a drive letter. In the third, one step back leaves a and the next leaves the data.
    for (const char* name : {"/etc/passwd", "../scene.bdae", "a/../../b.bdae", "C:\\x.bdae"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(collada::isDataRelativeName(name));
        EXPECT_EQ(cache()->get(file, name, true), nullptr);
    }
    // Two dots refuse a name only as a whole path component; a folder whose name begins with them
    // is accepted.
    EXPECT_TRUE(collada::isDataRelativeName("courts/..hidden/x.bdae"));
}

// Files whose records do not hold together are refused like a failed
// post-load: nothing stays cached and the log names the fault.
TEST_F(ResFileCache, InconsistentFilesAreRefused)
{
    using writers::BdaeBuilder;
    // One broken file: build writes the faulty records and logged is the text the error must
    // contain. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case
    {
        const char* name;
        const char* logged;
        void (*build)(BdaeBuilder&);
    };
    const Case cases[] = {
        {"camera array past the end", "camera array",
         [](BdaeBuilder& b)
         {
             // The array claims 1000 cameras, but only 28 bytes are reserved behind its pointer.
             b.setU32(b.root() + 0x24, 1000);
             b.setPointer(b.root() + 0x28, b.reserve(28));
         }},
        {"material effect out of range", "material effect",
         [](BdaeBuilder& b)
         {
             // The file has no effects at all, so index 3 refers to nothing.
             const BdaeBuilder::Ref material = b.addArray(b.root() + 0x44, 1, 64);
             b.setI32(material + 24, 3);
         }},
        {"material image out of range", "material image",
         [](BdaeBuilder& b)
         {
             // An effect is present so that the material's effect index is valid and the image is
             // the fault found. There is no image array, so even index 0 is out of range.
             b.addArray(b.root() + 0x3c, 1, 88);
             const BdaeBuilder::Ref material = b.addArray(b.root() + 0x44, 1, 64);
             b.setI32(material + 36, 0);
         }},
        {"morph geometry out of range", "morph geometry",
         [](BdaeBuilder& b)
         {
             // A controller of kind 1 whose list names geometry 0 in a file without geometries.
             const BdaeBuilder::Ref controller = b.addArray(b.root() + 0x54, 1, 12);
             b.setI32(controller, 1);
             const BdaeBuilder::Ref data = b.reserve(32);
             b.setPointer(controller + 8, data);
             const BdaeBuilder::Ref list = b.addArray(data + 16, 1, 4);
             b.setI32(list, 0);
         }},
        {"node reachable from itself", "node record reachable from itself",
         [](BdaeBuilder& b)
         {
             const BdaeBuilder::Ref visual = b.addArray(b.root() + 0x6c, 1, 16);
             const BdaeBuilder::Ref node = b.addArray(visual + 8, 1, 72);
             // The node has one child, and the child pointer leads back to the node, so a walk
             // without a check would never end.
             b.setU32(node + 52, 1);
             b.setPointer(node + 56, node);
         }},
        {"node tree too deep", "node tree too deep",
         [](BdaeBuilder& b)
         {
             const BdaeBuilder::Ref visual = b.addArray(b.root() + 0x6c, 1, 16);
             BdaeBuilder::Ref node = b.addArray(visual + 8, 1, 72);
             // Each pass makes the new node the only child of the last one, 300 levels down. No
             // record repeats, so it is the depth that must be refused.
             for (int depth = 0; depth < 300; ++depth)
                 node = b.addArray(node + 52, 1, 72);
         }},
        {"shared subtrees expanding without end", "node trees too large",
         [](BdaeBuilder& b)
         {
             // Both children of every level lead to the same pair below:
             // 2^30 visits from 60 records.
             const BdaeBuilder::Ref visual = b.addArray(b.root() + 0x6c, 1, 16);
             BdaeBuilder::Ref pair = b.addArray(visual + 8, 2, 72);
             // There is no loop here and only 30 levels, so neither of the two checks above would
             // stop it; the total number of visits has to be limited. Each level doubles the
             // visits while adding just two records.
             for (int depth = 0; depth < 30; ++depth)
             {
                 const BdaeBuilder::Ref next = b.reserve(2 * 72);
                 for (BdaeBuilder::Ref node : {pair, pair + 72})
                 {
                     b.setU32(node + 52, 2);
                     b.setPointer(node + 56, next);
                 }
                 pair = next;
             }
         }},
        {"sampler source out of range", "sampler source",
         [](BdaeBuilder& b)
         {
             const BdaeBuilder::Ref animation = b.addArray(b.root() + 0x10, 1, 32);
             // There is one source, so 0 is the only valid index and the sampler's 1 is just past
             // the end.
             b.addArray(animation + 4, 1, 12);
             const BdaeBuilder::Ref sampler = b.addArray(animation + 12, 1, 20);
             b.setI32(sampler + 4, 1);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BdaeBuilder builder;
        c.build(builder);
        // Each case overwrites the same file. That works because a refused file is never cached,
        // so the next case reads its own bytes.
        const std::string path = writeBytes(builder.finish(), "bad.bdae");
        Log.clear();
        EXPECT_EQ(cache()->get(path.c_str(), true), nullptr);
        EXPECT_EQ(cache()->getFileCount(), 0u);
        EXPECT_TRUE(Log.contains(c.logged, ELL_ERROR));
        EXPECT_TRUE(Log.contains("Binary scene file not loaded", ELL_ERROR));
    }
}

TEST_F(ResFileCache, PostLoadTurnsIndicesIntoPointers)
{
    using writers::BdaeBuilder;
    BdaeBuilder b;
    const BdaeBuilder::Ref images = b.addArray(b.root() + 0x34, 2, 20);
    b.setI32(images + 12, 0);
    const BdaeBuilder::Ref effects = b.addArray(b.root() + 0x3c, 1, 88);
    const BdaeBuilder::Ref material = b.addArray(b.root() + 0x44, 1, 64);
    // Index 0 is a real reference and must become a pointer to the first effect; only -1 stands
    // for none.
    b.setI32(material + 24, 0);
    b.setI32(material + 36, 1);
    b.setI32(material + 40, -1);
    const std::string path = writeBytes(b.finish(), "indices.bdae");
    CResFile* file = cache()->get(path.c_str(), true);
    ASSERT_NE(file, nullptr);
    const res::File& data = file->getData();
    u32 target = 0;
    ASSERT_TRUE(data.pointer(material + 24, target));
    EXPECT_EQ(target, effects);
    ASSERT_TRUE(data.pointer(material + 36, target));
    // Index 1 leads to the second image record, one record size of 20 bytes after the first.
    EXPECT_EQ(target, images + 20);
    EXPECT_FALSE(data.pointer(material + 40, target)) << "-1 becomes null";
    EXPECT_TRUE(file->getRoot().isPostLoaded());
}

// An image relocated where it lies keeps the read file; loaded again from the
// same memory (already relocated and processed) it is checked, not changed.
TEST_F(ResFileCache, InPlaceImageLoadsAgainFromTheSameMemory)
{
    using writers::BdaeBuilder;
    writeTexture("tex.png");
    BdaeBuilder b;
    const BdaeBuilder::Ref image = b.addArray(b.root() + 0x34, 1, 20);
    b.setText(image + 8, "tex.png");
    b.addArray(b.root() + 0x3c, 1, 88);
    const BdaeBuilder::Ref material = b.addArray(b.root() + 0x44, 1, 64);
    b.setI32(material + 36, 0);
    b.setI32(material + 40, -1);
    // This buffer is the image itself from here on: the file object points into it, so it must
    // outlive both loads and must not be resized.
    std::vector<u8> memory = b.finish();
    // Loaded in place, the records lie further on than the builder's offsets say, by 4 bytes for
    // each unit of this 16-bit number, low byte first. A value of 3 would mean 12 bytes. It is
    // read now, before loading changes the buffer.
    const u32 shift = 4 * (memory[16] | memory[17] << 8);
    // The last argument keeps the read file from freeing the memory, which belongs to the vector.
    io::IReadFile* readFile = Device->getFileSystem()->createMemoryReadFile(
        memory.data(), static_cast<s32>(memory.size()), "inplace.bdae", false);
    // The second pass finds pointers where the first found indices, and must arrive at the same
    // targets without shifting them again.
    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE(load);
        CResFile* file = cache()->get(readFile, true, true);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->getData().getImage(), memory.data()) << "no copy";
        u32 target = 0;
        ASSERT_TRUE(file->getData().pointer(material + shift + 36, target));
        EXPECT_EQ(target, image + shift);
        EXPECT_FALSE(file->getData().pointer(material + shift + 40, target));
        EXPECT_NE(file->getTexture(0), nullptr);
        EXPECT_EQ(readFile->getReferenceCount(), 2) << "kept by the file";
        // Unloading makes the next pass load from memory instead of finding the file in the cache,
        // and it releases the file's reference to the read file.
        EXPECT_EQ(cache()->unload(file->getFileName().c_str(), false), 0);
    }
    // Only the test's own reference is left after both loads, so the drop below is the last.
    EXPECT_EQ(readFile->getReferenceCount(), 1);
    readFile->drop();
}

} // namespace
