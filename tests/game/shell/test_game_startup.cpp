/*
 * Checks start-up from mounting the data archives to the first two frames, in which the logo
 * screen gets focus and the default font is tried. ProgramFolder writes small archives to a
 * temporary folder and redirects the source path there, so it must exist before
 * initializeApplication() or Game::initialize() is called. The last test creates an engine device
 * with the null driver so that a font can load; the others use the fake device. LogRecorder
 * captures the engine's messages where a failure has to be reported. The Startup fixture restores
 * the global device, game pointer and rotation.
 */
#include "RecordingGameDevice.h"
#include "TestSupport.h"

#include "FontWriter.h"
#include "ZipWriter.h"
#include "base/Json.h"
#include "base/ShellGlobals.h"
#include "base/State.h"
#include "save/record.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"

#include "CLogger.h"
#include "IAttributes.h"
#include "IGUIEnvironment.h"
#include "IGUISkin.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IrrlichtDevice.h"
#include "os.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// The first name matters: shared.txt exists in every archive, and the copy in texture.pak is the
// one a search must find.
constexpr const char* kArchives[] = {"texture.pak",   "scripted_data.pak", "sprites.pak", "a2d.pak",
                                     "playfield.pak", "Actor.pak",         "strings.pak"};

// Copies the characters without a terminating zero, so a file read back compares equal to the text
// it was made from.
std::vector<std::uint8_t> bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A program folder: the seven archives (but those left out), each holding a
// file named after itself and "shared.txt", and "shared.txt" beside them.
class ProgramFolder
{
public:
    // With the default empty leftOut no name matches and all seven archives are written. The
    // constructor also changes global paths, which the destructor puts back or replaces.
    explicit ProgramFolder(const std::string& leftOut = "", bool withFont = false)
    {
        for (const char* archive : kArchives)
        {
            if (leftOut == archive)
                continue;
            std::vector<writers::ZipEntry> entries;
            // For texture.pak this makes in_texture.pak.txt with the text "texture.pak", so
            // reading it proves that this very archive is mounted.
            entries.push_back({std::string("in_") + archive + ".txt", bytes(archive)});
            entries.push_back({"shared.txt", bytes(archive)});
            if (withFont && std::string(archive) == "texture.pak")
            {
                writers::ZipEntry font;
                font.name = writers::BigDefaultFontName;
                std::string error;
                EXPECT_TRUE(writers::encodeBigDefaultFont(font.data, error)) << error;
                entries.push_back(font);
            }
            bool written = false;
            std::string error;
            EXPECT_TRUE(writers::writeZipFile(entries, folder.file(archive), written, error))
                << error;
        }
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before anything is mounted. Its text differs from the archives' copies, which shows
        // where a read came from.
        std::ofstream(folder.file("shared.txt")) << "folder";
        m_previousSource = g_SourcePath;
        setSourcePath(folder.file("tennis").c_str());
        // Sends saves to the temporary folder, so a test leaves the player's own save file alone.
        record::getInstance().setFilePath(folder.file("save.sav"));
    }
    ~ProgramFolder()
    {
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", m_previousSource.c_str());
        record::getInstance().setFilePath(std::string());
    }

    testsupport::TempDir folder;

private:
    std::string m_previousSource;
};

// Reads a file through the engine's search order. A file that cannot be opened gives "(none)", so
// a missing archive shows up as an ordinary text mismatch. The drop() releases the reference that
// createAndOpenFile handed over.
std::string readWhole(irr::io::IFileSystem* files, const char* name)
{
    irr::io::IReadFile* file = files->createAndOpenFile(name);
    if (file == nullptr)
        return "(none)";
    std::string text(static_cast<std::size_t>(file->getSize()), '\0');
    file->read(text.data(), static_cast<irr::u32>(text.size()));
    file->drop();
    return text;
}

// Collects what the engine logs while it lives.
class LogRecorder : public irr::IEventReceiver
{
public:
    // Saves the engine's global logger before replacing it; the destructor puts it back, so
    // recorders must end in the reverse order of their creation.
    LogRecorder() : m_previous(irr::os::Printer::Logger), m_logger(this)
    {
        irr::os::Printer::Logger = &m_logger;
    }
    ~LogRecorder() override { irr::os::Printer::Logger = m_previous; }

    bool OnEvent(const irr::SEvent& event) override
    {
        if (event.EventType != irr::EET_LOG_TEXT_EVENT)
            return false;
        m_text += event.LogEvent.Text;
        // The line break keeps entries apart, so a search cannot match text that straddles two
        // messages.
        m_text += '\n';
        return true;
    }
    std::size_t find(const char* text) const { return m_text.find(text); }
    const std::string& text() const { return m_text; }

private:
    irr::CLogger* m_previous;
    irr::CLogger m_logger;
    std::string m_text;
};

class Startup : public testing::Test
{
protected:
    // Saves the globals without choosing a device: a test sets global_device itself, to the fake
    // or to a device it creates.
    void SetUp() override
    {
        m_previousDevice = global_device;
        m_previousGame = g_pGame;
        m_previousRotation = SCREEN_ROT;
    }
    void TearDown() override
    {
        // The states and the borrowed GUI and file system pointers go first, while the device
        // behind them still exists.
        game.m_fsm.destroy();
        game.m_guiEnvironment = nullptr;
        Json::setDefaultFileSystem(nullptr);
        // The fake is a member and must not be dropped; a device from createDeviceEx is reference
        // counted and is released here.
        if (global_device != nullptr && global_device != &fake)
            global_device->drop();
        global_device = m_previousDevice;
        g_pGame = m_previousGame;
        SCREEN_ROT = m_previousRotation;
    }

    gametest::FakeDevice fake;
    Game& game = Game::getInstance();

private:
    irr::IrrlichtDevice* m_previousDevice = nullptr;
    Game* m_previousGame = nullptr;
    float m_previousRotation = 90.0f;
};

TEST_F(Startup, MountsTheFolderAndTheSevenArchivesWithTheArchivesSearchedFirst)
{
    ProgramFolder program;
    global_device = &fake;
    EXPECT_TRUE(initializeApplication());
    for (const char* archive : kArchives)
        EXPECT_EQ(readWhole(fake.fileSystem, (std::string("in_") + archive + ".txt").c_str()),
                  archive);
    // Eight files bear this name, one in each archive and one in the folder holding "folder".
    // Getting "texture.pak" shows that the first archive wins over the other six and the loose
    // file.
    EXPECT_EQ(readWhole(fake.fileSystem, "shared.txt"), "texture.pak");
    // The layout records are read from the archives too.
    struct Seven
    {
        // As long as "texture", the first seven of the eleven characters in the file. There is no
        // room for a terminating zero, so the comparison passes the length explicitly.
        char text[7];
    } record{};
    EXPECT_TRUE(Json("shared.txt").read(record));
    EXPECT_EQ(std::string(record.text, 7), "texture");
}

TEST_F(Startup, MissingArchiveIsReportedAndTheRestStillMount)
{
    ProgramFolder program("a2d.pak");
    global_device = &fake;
    LogRecorder log;
    EXPECT_FALSE(initializeApplication());
    EXPECT_NE(log.find("Cannot mount the data archive"), std::string::npos) << log.text();
    EXPECT_NE(log.find("a2d.pak"), std::string::npos) << log.text();
    // strings.pak comes after a2d.pak in the list, so finding its content shows that mounting went
    // on past the gap.
    EXPECT_EQ(readWhole(fake.fileSystem, "in_strings.pak.txt"), "strings.pak");
    EXPECT_EQ(readWhole(fake.fileSystem, "in_a2d.pak.txt"), "(none)");
}

struct Rotation
{
    float screenRotation;
    irr::video::E_ORTHO_ORIENTATION orthoOrientation;
};

class StartupRotation : public Startup, public testing::WithParamInterface<Rotation>
{
};

TEST_P(StartupRotation, InitialisesTheEngineAndPushesTheLogoScreen)
{
    ProgramFolder program;
    global_device = &fake;
    SCREEN_ROT = GetParam().screenRotation;
    // Switched on beforehand, so the later check that it is off proves that initialize() cleared
    // it.
    fake.driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
    LogRecorder log;
    // No GUI environment: the default font cannot load, but start-up leaves
    // it to the second frame.
    EXPECT_TRUE(game.initialize());
    EXPECT_EQ(g_pGame, &game);
    EXPECT_EQ(fake.driver->orthoOrientation, GetParam().orthoOrientation);
    EXPECT_FALSE(fake.driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS));
    EXPECT_TRUE(fake.sceneManager->getParameters()->getAttributeAsBool(
        irr::scene::ALLOW_ZWRITE_ON_TRANSPARENT));
    EXPECT_EQ(fake.receiver, &game.m_input);
    ASSERT_EQ(game.m_fsm.size(), 1u);
    // Looked up through front(), because the pushed screen becomes the current state during the
    // first frame.
    EXPECT_STREQ(game.m_fsm.front()->getName(), "logo");
    EXPECT_NE(game.m_soundManager, nullptr);
    EXPECT_FALSE(game.m_isPaused);
    EXPECT_EQ(game.m_soundRestartCountdown, -1);

    game.run();
    ASSERT_NE(game.m_fsm.getCurrentState(), nullptr);
    EXPECT_STREQ(game.m_fsm.getCurrentState()->getName(), "logo") << "the first frame focuses it";
    EXPECT_TRUE(game.isDefaultFontPending());
    EXPECT_EQ(log.find("Cannot load the default font"), std::string::npos) << log.text();
    game.run();
    // The attempt at the second frame fails and is logged, yet the font no longer counts as
    // pending, so a failure is not left waiting for another try.
    EXPECT_FALSE(game.isDefaultFontPending());
    EXPECT_NE(log.find("Cannot load the default font"), std::string::npos) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Rotations, StartupRotation,
                         testing::Values(Rotation{90.0f, irr::video::EOO_PLUS_90},
                                         Rotation{270.0f, irr::video::EOO_MINUS_90}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // rotation is cut to an integer: 90.0 gives Rotation90, without a
                             // decimal point.
                             return "Rotation" +
                                    std::to_string(static_cast<int>(info.param.screenRotation));
                         });

TEST_F(Startup, CompleteWithTheEngineDeviceAndTheBundledFont)
{
    ProgramFolder program("", true);
    irr::SIrrlichtCreationParameters parameters = launchParameters(90.0f);
    // The null driver needs no window or graphics context, yet the engine still supplies a GUI, a
    // skin and a texture count to check.
    parameters.DriverType = irr::video::EDT_NULL;
    global_device = irr::createDeviceEx(parameters);
    ASSERT_NE(global_device, nullptr);
    EXPECT_TRUE(game.initialize());
    EXPECT_EQ(global_device->getEventReceiver(), &game.m_input);
    irr::gui::IGUIEnvironment* gui = global_device->getGUIEnvironment();
    EXPECT_EQ(game.m_guiEnvironment, gui);
    irr::gui::IGUISkin* skin = gui->getSkin();
    EXPECT_EQ(skin->getColor(irr::gui::EGDC_BUTTON_TEXT).color, 0xFFFFFFFFu);

    // Nothing draws with the default font: the skin keeps the built-in one
    // through the first frame, and the bundle's is loaded at the second.
    const irr::u32 texturesAtStart = global_device->getVideoDriver()->getTextureCount();
    game.run();
    EXPECT_EQ(skin->getFont(), gui->getBuiltInFont());
    EXPECT_TRUE(game.isDefaultFontPending());
    game.run();
    EXPECT_FALSE(game.isDefaultFontPending());
    irr::gui::IGUIFont* font = skin->getFont();
    EXPECT_NE(font, gui->getBuiltInFont());
    // Asking for the font by name gives back the one already loaded, so equal pointers tie the
    // skin's font to that file.
    EXPECT_EQ(font, gui->getFont("bigDefFont.png"));
    // The count was taken after initialize(), so the single extra texture belongs to the font
    // loaded in the second frame.
    EXPECT_EQ(global_device->getVideoDriver()->getTextureCount(), texturesAtStart + 1);
    game.run();
    EXPECT_EQ(skin->getFont(), font) << "loaded once";
}

} // namespace
