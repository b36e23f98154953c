// tennis-data bdae dump: the engine's reading of a scene file, as text.
#include "BdaeWriter.h"
#include "OutputFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using testsupport::binDir;
using testsupport::runCommand;

namespace
{

// Checks the text that `tennis-data bdae dump` prints for scene files built in memory. Each test
// fills a scene, encodes it, stores it in a temporary folder and runs the tool with that folder
// mounted. Both output streams go to files in the same folder, which are read back and searched
// for the expected lines. Searching, rather than comparing the whole text, lets the dump gain
// other lines without breaking a test.
std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class BdaeDump : public ::testing::Test
{
protected:
    // Returns the tool's exit status. The shell empties out.txt and err.txt on each run, so they
    // hold the latest dump only and must be read before the next one.
    int dump(const std::string& name)
    {
        return runCommand((binDir() / "tennis-data").string() + " bdae dump " + name + " --mount " +
                          Dir.path().string() + " >" + Dir.file("out.txt") + " 2>" +
                          Dir.file("err.txt"));
    }
    void write(const std::vector<std::uint8_t>& bytes, const std::string& name)
    {
        std::string error;
        // A failed ASSERT_TRUE leaves this helper but not the test that called it, so the test
        // goes on to its dump.
        ASSERT_TRUE(writers::writeOutputFile(Dir.file(name), bytes, error)) << error;
    }
    testsupport::TempDir Dir;
};

TEST_F(BdaeDump, PrintsHeaderArraysTreeCamerasAndLights)
{
    writers::BdaeScene scene;
    writers::BdaeNode child;
    child.id = "net";
    child.name = "Net";
    writers::BdaeNode top;
    top.id = "court";
    top.name = "Court";
    top.position = {1, 2, 3};
    // The leading 1 is the instance's kind, which the dump is expected to spell out as "instance
    // camera (1)".
    top.instances.push_back({1, "#main", "", {}, 0, {}});
    top.children.push_back(child);
    scene.visualScenes.push_back({"vs", "Stadium", {top}});
    scene.sceneInstances.push_back({6, "#vs"});
    scene.cameras.push_back({"main", false, 60, 1.5f, "#net"});
    scene.lights.push_back({"sun", 3, {255, 240, 200, 255}, 1, {}});
    write(writers::encodeBdae(scene), "court.bdae");
    ASSERT_EQ(dump("court.bdae"), 0) << readAll(Dir.file("err.txt"));
    const std::string out = readAll(Dir.file("out.txt"));
    // The leading spaces are part of the check: "court" is indented by two, its instance and its
    // child by four, which shows the nesting. Rotation and scale are not set above, so the
    // expected values are those of an untouched node.
    for (const char* line :
         {"header: tag BRES, flags 0x0000 in the file, relocation table at 32\n", "cameras: 1\n",
          "lights: 1\n", "visual scenes: 1\n", "scene instance 0: kind 6 #vs\n",
          "visual scene \"vs\" name \"Stadium\"\n",
          "  node \"court\" name \"Court\" at (1, 2, 3) rotation (0, 0, 0, 1) scale (1, 1, 1)\n",
          "    instance camera (1) #main\n", "    node \"net\" name \"Net\"",
          "camera \"main\" perspective field of view 60 aspect 1.5 target \"#net\"\n",
          "light \"sun\" directional colour 255,240,200,255 intensity 1\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // Only the label is looked for, so the test does not depend on how many entries the writer
    // produces.
    EXPECT_NE(out.find("relocation entries: "), std::string::npos);
}

TEST_F(BdaeDump, PrintsMaterialsGeometriesAndControllers)
{
    writers::BdaeScene scene;
    writers::BdaeEffect effect;
    effect.id = "fx";
    effect.transparency = 0.5f;
    scene.effects.push_back(effect);
    writers::BdaeMaterial material;
    material.id = "glass";
    // Only the id is set, yet the dump must show the scene's one effect, "fx", as the shading.
    scene.materials.push_back(material);
    writers::BdaeGeometry geometry;
    geometry.id = "net";
    // Nine floats are three positions of three 4-byte floats, hence "3 vertices" and "stride 12"
    // in the expected line.
    geometry.sources.push_back(writers::floatSource({0, 0, 0, 1, 0, 0, 0, 1, 0}));
    writers::BdaeMeshBuffer buffer;
    buffer.indices = {0, 1, 2};
    // This box belongs to the buffer. The geometry's own is left alone and expected as (-1, -1,
    // -1)-(1, 1, 1), so mixing the two up would fail.
    buffer.box = {0, 0, 0, 1, 1, 0};
    geometry.buffers.push_back(buffer);
    scene.geometries.push_back(geometry);
    writers::BdaeController morph;
    morph.kind = 1;
    morph.id = "wave";
    morph.morph = {"#net", 1, {0}, {0.5f}};
    scene.controllers.push_back(morph);
    write(writers::encodeBdae(scene), "net.bdae");
    ASSERT_EQ(dump("net.bdae"), 0) << readAll(Dir.file("err.txt"));
    const std::string out = readAll(Dir.file("out.txt"));
    for (const char* line :
         {"material \"glass\" shading \"fx\" prepares to trans_alphach (14)\n",
          "geometry \"net\" separate layout, 1 buffers, box (-1, -1, -1)-(1, 1, 1)\n",
          "  buffer 0: 3 vertices, 3 indices, position type 6 stride 12, box (0, 0, 0)-(1, 1, 0)\n",
          "controller \"wave\" morph of \"#net\", relative, 1 targets\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST_F(BdaeDump, PrintsChannelsClipsAndEvents)
{
    writers::BdaeScene scene;
    writers::BdaeAnimation position;
    position.targetId = "player";
    position.type = 1;
    // Three times against nine values give three numbers a key. The channel line shows the count
    // and the outer times, 3 keys from 0 to 1000, and leaves out 250.
    position.times = {0, 250, 1000};
    position.values = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    writers::BdaeAnimation weight = position;
    weight.targetId = "face";
    weight.type = 17;
    weight.targetIndex = 3;
    // Times and values are replaced together, since the copy still holds the three keys of
    // `position`. A single key is both first and last, so its range reads 40 to 40.
    weight.times = {40};
    weight.values = {1};
    scene.animation.animations = {position, weight};
    scene.animation.clips = {{"Serve", 0, 1000}};
    scene.animation.events = {{300, "racket hit"}};
    write(writers::encodeBdae(scene), "player.bdae");
    ASSERT_EQ(dump("player.bdae"), 0) << readAll(Dir.file("err.txt"));
    const std::string out = readAll(Dir.file("out.txt"));
    for (const char* line :
         {"channel 0: type 1 target \"player\" index 0 keys 3 from 0 to 1000 ms\n",
          "channel 1: type 17 target \"face\" index 3 keys 1 from 40 to 40 ms\n",
          "clip \"Serve\" 0 to 1000 ms\n", "event \"racket hit\" at 300 ms\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

// A damaged file must give status 1 and two messages, the engine's refusal and a line naming the
// file. For an absent file, any status but zero will do.
TEST_F(BdaeDump, BadFileGivesTheEnginesMessage)
{
    std::vector<std::uint8_t> bytes = writers::encodeBdae({});
    bytes[16] = 0xFF; // more relocation entries than the file holds
    write(bytes, "bad.bdae");
    EXPECT_EQ(dump("bad.bdae"), 1);
    const std::string err = readAll(Dir.file("err.txt"));
    EXPECT_NE(err.find("Binary scene file refused"), std::string::npos) << err;
    EXPECT_NE(err.find("'bad.bdae' could not be loaded"), std::string::npos) << err;
    EXPECT_NE(dump("missing.bdae"), 0);
}

} // namespace
