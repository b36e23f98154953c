// The environment's font table over real files: which loader a font file
// reaches, and what stays behind when a load fails.
#include "../../../engine/src/gui/CGUIEnvironment.h"
#include "GuiFixtures.h"

#include "IGUIFontBitmap.h"
#include "IGUISpriteBank.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace irr;
using namespace irr::gui;

namespace
{

constexpr const char* VectorMessage = "Unable to load font, XML vector fonts are not supported yet";

void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void writePng(const std::string& path, s32 width, s32 height, const std::vector<u32>& pixels)
{
    const std::vector<u8> bytes = guitest::encodePng(width, height, pixels);
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string fontXml(const std::string& fontElement, const std::string& body = "")
{
    return "<?xml version=\"1.0\"?>\n" + fontElement + "\n" + body + "</font>\n";
}

// Font files in a fresh folder that is the working folder for the test.
struct FontTable : guitest::GuiTest
{
    FontTable() : previous(fileSystem->getWorkingDirectory())
    {
        fileSystem->changeWorkingDirectoryTo(dir.path().c_str());
    }
    ~FontTable() override { fileSystem->changeWorkingDirectoryTo(previous.c_str()); }

    bool logged(const char* text) const
    {
        for (const std::string& line : log.lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    testsupport::TempDir dir;
    std::string previous;
};

} // namespace

TEST_F(FontTable, FontElementTypeChoosesTheLoader)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool loads;
        bool vectorMessage;
    };
    const std::string texture = "<Texture filename=\"glyphs.png\" index=\"0\" hasAlpha=\"true\"/>\n"
                                "<c c=\"A\" r=\"0,0,4,6\" u=\"0\" o=\"0\" i=\"0\"/>\n";
    const Case cases[] = {
        // These go on to be read as font images, which they are not.
        {"vector.xml", fontXml("<font type=\"vector\">"), false, true},
        {"untyped.xml", fontXml("<font>"), false, false},
        {"outline.xml", fontXml("<font type=\"outline\">"), false, false},
        // The texture is found beside the font file, not in the working folder.
        {"fonts/bitmap.xml", fontXml("<font type=\"bitmap\">", texture), true, false},
    };
    writePng(dir.file("fonts/glyphs.png"), 8, 8, std::vector<u32>(64, 0xFFFFFFFF));

    for (const Case& c : cases)
    {
        writeFile(dir.file(c.name), c.text);
        log.lines.clear();
        IGUIFont* font = environment->getFont(c.name);
        EXPECT_EQ(font != nullptr, c.loads) << c.name;
        EXPECT_EQ(logged(VectorMessage), c.vectorMessage) << c.name;
        EXPECT_EQ(std::filesystem::path(fileSystem->getWorkingDirectory()), dir.path()) << c.name;
        if (!font)
            continue;
        IGUISpriteBank* bank = static_cast<IGUIFontBitmap*>(font)->getSpriteBank();
        EXPECT_NE(bank->getTexture(0), nullptr);
        EXPECT_EQ(font->getDimension(L"A"), core::dimension2d<s32>(4, 6));
        EXPECT_EQ(environment->getFont("FONTS/BITMAP.XML"), font);
    }
}

TEST_F(FontTable, FailedFontKeepsItsBankAndFailsAgain)
{
    writeFile(dir.file("broken.png"), "not an image");
    EXPECT_EQ(environment->getFont("broken.png"), nullptr);
    IGUISpriteBank* bank = environment->getSpriteBank("broken.png");
    ASSERT_NE(bank, nullptr);

    // The second font of that name is refused a bank and cannot load.
    EXPECT_EQ(environment->getFont("broken.png"), nullptr);
    EXPECT_EQ(environment->getSpriteBank("broken.png"), bank);
}

TEST_F(FontTable, FontNamedBeforeTheBuiltInOneBecomesTheFirstEntry)
{
    IGUIFont* builtIn = environment->getBuiltInFont();
    ASSERT_NE(builtIn, nullptr);
    s32 width = 0;
    const std::vector<u32> pixels = guitest::markedFont(3, 4, 6, width);
    writePng(dir.file("!early.png"), width, 7, pixels);
    writePng(dir.file("late.png"), width, 7, pixels);

    IGUIFont* late = environment->getFont("late.png");
    ASSERT_NE(late, nullptr);
    environment->getFont("late.png");
    EXPECT_EQ(environment->getBuiltInFont(), builtIn);

    // "!" orders before "#": once a lookup sorts the table, that font is first.
    IGUIFont* early = environment->getFont("!early.png");
    ASSERT_NE(early, nullptr);
    environment->getFont("late.png");
    EXPECT_EQ(environment->getBuiltInFont(), early);
}
