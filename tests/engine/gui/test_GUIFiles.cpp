/*
 * Saves GUI trees to XML files and loads them back, checking elements, skin settings and what is
 * logged for odd or missing input. GuiFile makes a temporary folder the working folder for the
 * length of a test, so short names mean the same file to the engine and to the standard streams.
 * Saved files hold wide characters and are searched through narrowFile, while the hand-written
 * inputs are narrow text. The last test uses no file and passes skin attributes straight to the
 * environment.
 */
#include "../../../engine/src/gui/CGUIEnvironment.h"
#include "GuiFixtures.h"
#include "TestSupport.h"

#include "IAttributes.h"
#include "IGUIStaticText.h"
#include "IReadFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace irr;
using namespace irr::gui;
using guitest::LogCatcher;
using guitest::RecordingDriver;
using guitest::ScopedLog;

namespace
{

struct GuiFile : guitest::GuiTest
{
    testsupport::TempDir dir;
    // GUI files are named relative to the working folder, as data names are.
    std::string previousFolder = fileSystem->getWorkingDirectory();
    // Members are initialised in the order they are declared: the folder exists and the old path
    // is stored before the switch happens here. Moving this line up would lose the way back.
    bool entered = fileSystem->changeWorkingDirectoryTo(dir.path().c_str());

    // The destructor body runs before the members are destroyed, so the working folder is left
    // before the temporary one goes away.
    ~GuiFile() override { fileSystem->changeWorkingDirectoryTo(previousFolder.c_str()); }

    IGUIStaticText* text(const wchar_t* caption, core::rect<s32> rect, IGUIElement* parent)
    {
        IGUIEnvironment* gui = environment;
        // A null parent puts the text under the root. The tree owns the element, so the pointer
        // ends with clear.
        return gui->addStaticText(caption, rect, false, true, parent);
    }

    // The saved file as narrow text: the low byte of each 16-bit or 32-bit
    // little-endian character after the byte order mark.
    std::string narrowFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The 32-bit mark is FF FE 00 00, so zeros in bytes 2 and 3 mean 4-byte characters. In a
        // 16-bit file those bytes hold the first character, such as 3C 00 for '<', which is not
        // all zero.
        const size_t unit = bytes.size() >= 4 && bytes[2] == 0 && bytes[3] == 0 ? 4 : 2;
        std::string text;
        // Starting at one unit skips the mark, and an incomplete unit at the end is left out.
        for (size_t i = unit; i + unit <= bytes.size(); i += unit)
            text += bytes[i];
        return text;
    }
};

} // namespace

TEST_F(GuiFile, RootWithSkinRoundTrips)
{
    ASSERT_TRUE(entered);
    IGUIStaticText* outer = text(L"outer", {10, 20, 200, 100}, nullptr);
    text(L"inner", {5, 5, 50, 25}, outer);
    outer->setID(7);
    environment->getSkin()->setColor(EGDC_BUTTON_TEXT, 0xFFFFFFFF);
    environment->getSkin()->setSize(EGDS_TEXT_DISTANCE_X, 9);
    IGUIStaticText* tip = text(L"tip", {0, 0, 5, 5}, nullptr);
    // Sub elements are not saved: the caption must be absent from the file, and only one child
    // comes back on loading.
    tip->setSubElement(true);

    const std::string path = "gui.xml";
    ASSERT_TRUE(environment->saveGUI(path.c_str()));
    const std::string saved = narrowFile(path);
    EXPECT_NE(saved.find("<irr_gui>"), std::string::npos);
    EXPECT_NE(saved.find("<element type=\"staticText\">"), std::string::npos);
    EXPECT_EQ(saved.find("tip"), std::string::npos);
    // Well-formedness is checked only where the tool is installed; the rest of the test does not
    // depend on it.
    if (testsupport::haveProgram("xmllint"))
    {
        EXPECT_EQ(testsupport::runCommand("xmllint --noout '" + dir.file(path) + "'"), 0);
    }

    // Elements and skin are thrown away first, so whatever is found after loading must have come
    // from the file.
    environment->clear();
    environment->setSkin(nullptr);
    ASSERT_TRUE(environment->loadGUI(path.c_str())) << (log.lines.empty() ? "" : log.lines[0]);
    ASSERT_NE(environment->getSkin(), nullptr);
    EXPECT_EQ(environment->getSkin()->getType(), EGST_WINDOWS_METALLIC);
    EXPECT_EQ(environment->getSkin()->getSize(EGDS_TEXT_DISTANCE_X), 9);
    EXPECT_EQ(environment->getSkin()->getColor(EGDC_BUTTON_TEXT).color, 0xFFFFFFFFu);

    ASSERT_EQ(environment->getChildren().size(), 1u);
    IGUIElement* loaded = environment->getChildren()[0];
    EXPECT_EQ(loaded->getID(), 7);
    EXPECT_STREQ(loaded->getText(), L"outer");
    EXPECT_EQ(loaded->getRelativePosition(), core::rect<s32>(10, 20, 200, 100));
    ASSERT_EQ(loaded->getChildren().size(), 1u);
    EXPECT_STREQ(loaded->getChildren()[0]->getText(), L"inner");
    // The child's rectangle is moved by the outer origin (10, 20): (5, 5, 50, 25) becomes (15, 25,
    // 60, 45).
    EXPECT_EQ(loaded->getChildren()[0]->getAbsolutePosition(), core::rect<s32>(15, 25, 60, 45));
}

TEST_F(GuiFile, RootWithoutSkinWritesOnlyItsElements)
{
    text(L"alone", {0, 0, 10, 10}, nullptr);
    environment->setSkin(nullptr);
    const std::string path = "bare.xml";
    ASSERT_TRUE(environment->saveGUI(path.c_str()));
    const std::string saved = narrowFile(path);
    // The enclosing root tag is written only when there is a skin; otherwise the elements stand in
    // the file by themselves.
    EXPECT_EQ(saved.find("irr_gui"), std::string::npos);
    EXPECT_NE(saved.find("<element type=\"staticText\">"), std::string::npos);
}

TEST_F(GuiFile, LoadingWithAParentSkipsTheRootsSettings)
{
    const std::string path = "gui.xml";
    text(L"saved", {0, 0, 10, 10}, nullptr);
    environment->getSkin()->setSize(EGDS_TEXT_DISTANCE_X, 9);
    ASSERT_TRUE(environment->saveGUI(path.c_str()));
    environment->clear();
    // The file holds 9, so a 2 that survives the load proves the file's skin settings were passed
    // over.
    environment->getSkin()->setSize(EGDS_TEXT_DISTANCE_X, 2);

    IGUIStaticText* parent = text(L"parent", {50, 50, 100, 100}, nullptr);
    IGUISkin* skin = environment->getSkin();
    ASSERT_TRUE(environment->loadGUI(path.c_str(), parent));
    EXPECT_EQ(environment->getSkin(), skin);
    EXPECT_EQ(skin->getSize(EGDS_TEXT_DISTANCE_X), 2);
    // The text from the file is added to the root beside parent, which makes two children, and not
    // below the parent that was passed in.
    EXPECT_EQ(environment->getChildren().size(), 2u);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(GuiFile, UnknownTypesAndElementsAreLoggedAndSkipped)
{
    const std::string path = "odd.xml";
    {
        // The inner block closes the stream, so the whole text is on disk before loadGUI opens the
        // file.
        std::ofstream out(path);
        out << "<?xml version=\"1.0\"?>\n<element type=\"button\">\n<strange/>\n"
               "<element type=\"staticText\"><attributes><int name=\"Id\" value=\"3\"/>"
               "<bool name=\"Visible\" value=\"true\"/></attributes></element>\n</element>\n";
    }
    ASSERT_TRUE(environment->loadGUI(path.c_str()));
    EXPECT_TRUE(log.contains("Could not create GUI element of unknown type: button"));
    EXPECT_TRUE(log.contains("Found unknown element in irrlicht GUI file: strange"));
    // The button itself is not created, but its content is still read: the text nested in it ends
    // up directly under the root.
    ASSERT_EQ(environment->getChildren().size(), 1u);
    EXPECT_EQ(environment->getChildren()[0]->getID(), 3);
}

TEST_F(GuiFile, MissingFilesFail)
{
    EXPECT_FALSE(environment->loadGUI("no-such-file.xml"));
    EXPECT_TRUE(log.contains("Unable to open gui file: no-such-file.xml"));
    EXPECT_FALSE(environment->loadGUI(static_cast<io::IReadFile*>(nullptr)));
    EXPECT_TRUE(log.contains("Unable to open GUI file"));
    // Saving does not create missing folders; it returns false.
    EXPECT_FALSE(environment->saveGUI("missing/folder/gui.xml"));
}

TEST_F(GuiFile, DeepNestingIsReadWithoutUnboundedRecursion)
{
    const std::string path = "deep.xml";
    {
        std::ofstream out(path);
        out << "<?xml version=\"1.0\"?>\n";
        // Each of the 5000 levels is closed again below, so the file is well formed and only its
        // depth is unusual.
        for (int i = 0; i < 5000; ++i)
            out << "<element type=\"none\">";
        for (int i = 0; i < 5000; ++i)
            out << "</element>";
    }
    // Reaching the depth limit does not make the load fail: the result is true and only the log
    // tells of it.
    EXPECT_TRUE(environment->loadGUI(path.c_str()));
    EXPECT_TRUE(log.contains("GUI file nests its elements too deeply"));
}

TEST_F(GuiFile, LoadedSkinTypeReplacesOnlyASkinOfAnotherType)
{
    struct Case
    {
        const char* skinName;
        EGUI_SKIN_TYPE type;
        bool sameObject;
    };
    const Case cases[] = {
        {"windowsMetallic", EGST_WINDOWS_METALLIC, true},
        {"burning", EGST_BURNING_SKIN, false},
        {"windowsClassic", EGST_WINDOWS_CLASSIC, false},
    };
    for (const Case& c : cases)
    {
        environment->setSkin(nullptr);
        // Kept alive for the comparison below.
        IGUISkin* fresh = environment->createSkin(EGST_WINDOWS_METALLIC);
        // The environment takes its own reference, so fresh now has two. Were it freed on
        // replacement, a new skin could be placed at the same address and the pointer comparison
        // would mean nothing.
        environment->setSkin(fresh);

        io::IAttributes* attributes = fileSystem->createEmptyAttributes();
        attributes->addEnum("Skin", c.skinName, GUISkinTypeNames);
        attributes->addInt("TextDistanceX", 7);
        // A matching skin type keeps the current object and only rereads its settings. Another
        // type puts a new skin in its place before the settings are read.
        environment->deserializeAttributes(attributes);
        attributes->drop();

        IGUISkin* skin = environment->getSkin();
        ASSERT_NE(skin, nullptr) << c.skinName;
        EXPECT_EQ(skin == fresh, c.sameObject) << c.skinName;
        EXPECT_EQ(skin->getType(), c.type) << c.skinName;
        // Every skin attribute is read: the missing colours become zero.
        EXPECT_EQ(skin->getSize(EGDS_TEXT_DISTANCE_X), 7) << c.skinName;
        EXPECT_EQ(skin->getColor(EGDC_3D_FACE).color, 0u) << c.skinName;
        // The attributes hold no rectangle either, yet the root keeps its size, unlike a plain
        // element, which would shrink to 1 by 1.
        EXPECT_EQ(environment->getAbsolutePosition(), core::rect<s32>(0, 0, 480, 320));
        // Gives up the test's own reference; where the skin was replaced, this is the last one and
        // deletes it.
        fresh->drop();
    }
}
