// The game's start-up: mounting the data and bringing up every subsystem.
#include "AutoPlay.h"
#include "DataArchives.h"
#include "EAGLView.h"
#include "Game.h"
#include "ScreenOrientation.h"
#include "SpriteLoadSteps.h"
#include "base/Json.h"
#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "rules/MRConfigManager.h"
#include "save/record.h"
#include "screens/logo.h"
#include "sound/SoundManager.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/SheetIds.h"

#include "IAttributes.h"
#include "IFileSystem.h"
#include "IGUIEnvironment.h"
#include "IGUISkin.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "os.h"

#include <cstdlib>
#include <ctime>
#include <string>

static constexpr const char* kDefaultFont = "bigDefFont.png";
static constexpr irr::u32 kButtonTextColour = 0xFFFFFFFF;
// The first sprites of the start-up screens.
static constexpr int kStartupSprites[] = {sheet::kMainMenuBg, sheet::kKeyboard, sheet::kSelection2};

static void logFailure(const char* what, const char* name)
{
    irr::os::Printer::log(what, name, irr::ELL_ERROR);
}

bool initializeApplication()
{
    irr::io::IFileSystem* files =
        global_device != nullptr ? global_device->getFileSystem() : nullptr;
    if (files == nullptr)
    {
        irr::os::Printer::log("No file system to mount the game's data in", irr::ELL_ERROR);
        return false;
    }
    // A mount that failed was taken for success: the game then ran on with
    // missing data and nothing said why.
    bool mounted = files->addFolderFileArchive(g_SourcePath, true, true);
    if (!mounted)
        logFailure("Cannot mount the program's folder", g_SourcePath);
    for (const char* archive : kDataArchives)
    {
        // Named from the program's folder: the working folder may be any.
        const std::string path = std::string(g_SourcePath) + archive;
        if (!files->addZipFileArchive(path.c_str(), true, true))
        {
            logFailure("Cannot mount the data archive", path.c_str());
            mounted = false;
        }
    }
    // The layout records live in the archives, not in the working folder.
    Json::setDefaultFileSystem(files);
    flog_create();
    return mounted;
}

static void seedRandom()
{
    const unsigned long seconds = static_cast<unsigned long>(std::time(nullptr));
    std::srand(static_cast<unsigned>(seconds / 1000 + (seconds % 65536) * 1000));
}

static void setButtonTextColour(irr::gui::IGUIEnvironment* gui)
{
    if (irr::gui::IGUISkin* skin = gui != nullptr ? gui->getSkin() : nullptr)
        skin->setColor(irr::gui::EGDC_BUTTON_TEXT, irr::video::SColor(kButtonTextColour));
}

void Game::loadDefaultFont()
{
    m_defaultFontPending = false;
    irr::gui::IGUIEnvironment* gui = m_guiEnvironment;
    irr::gui::IGUIFont* font = gui != nullptr ? gui->getFont(kDefaultFont) : nullptr;
    irr::gui::IGUISkin* skin = gui != nullptr ? gui->getSkin() : nullptr;
    if (font == nullptr || skin == nullptr)
    {
        logFailure("Cannot load the default font", kDefaultFont);
        return;
    }
    skin->setFont(font, irr::gui::EGDF_DEFAULT);
}

static void loadStartupSprites()
{
    LoadFonts(nullptr);
    for (const int sprite : kStartupSprites)
        ASpriteManager::getInstance().LoadASprite(sprite);
}

void Game::loadProfile()
{
    record& save = record::getInstance();
    save.inititalize();
    save.initDataByGameSetting();
    save.initDataByUserSetting();
    // The header's options reached the game's statics and the sound manager
    // as the record read them; the set-up screens' last choices are the
    // profile's.
    const CareerState& settings = save.career();
    for (int choice = 0; choice < 4; ++choice)
    {
        Environment::LastInstantSettingChoice[choice] = settings.LastInstantSettingChoice[choice];
        Environment::LastMultiSettingChoice[choice] = settings.LastMultiSettingChoice[choice];
    }
}

bool Game::initialize()
{
    g_pGame = this;
    // The next frame is this start's first: what start-up leaves for later
    // comes after it.
    m_hasRun = false;
    m_isHelpFromIGM = false;
    Environment::GameState = -1;
    if (global_device == nullptr || global_device->getVideoDriver() == nullptr ||
        global_device->getSceneManager() == nullptr)
    {
        irr::os::Printer::log("The game cannot start without the engine device", irr::ELL_ERROR);
        return false;
    }
    irr::video::IVideoDriver* driver = global_device->getVideoDriver();
    irr::scene::ISceneManager* sceneManager = global_device->getSceneManager();

    matchmodel::MRConfigManager::init();
    sceneManager->getParameters()->setAttribute(irr::scene::ALLOW_ZWRITE_ON_TRANSPARENT, true);
    bool complete = initializeApplication();
    seedRandom();
    autoplay::applySeed();

    m_isPaused = false;
    m_isInputBlocked = false;
    Environment::m_bIsIgmOpenAfterInterrupt = false;
    m_soundRestartCountdown = -1;
    // Made once: the sound manager lives as long as the process. Its device
    // opens after the first frame (run() or the first sound asks for it), so
    // that opening it does not hold up the first picture. An automatic match
    // loads from the first frame on: its device opens before, as a player's
    // is open long before a match loads.
    if (m_soundManager == nullptr)
        m_soundManager =
            new SoundManager(autoplay::options().enabled ? SoundManager::DeviceStart::WithTheManager
                                                         : SoundManager::DeviceStart::Later);

    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    m_postProc = nullptr;
    applyScreenOrientation(driver);

    m_guiEnvironment = global_device->getGUIEnvironment();
    setButtonTextColour(m_guiEnvironment);
    // The frame loop never draws with the default font: it loads after the
    // first frame (run() loads it), so that decoding and uploading it do not
    // hold up the first picture.
    m_defaultFontPending = true;
    loadProfile();
    global_device->setEventReceiver(&m_input);
    ASprite::initStatic(driver);
    State* first = autoplay::firstScreen();
    m_fsm.push(first != nullptr ? first : new logo(), false);
    loadStartupSprites();
    // An automatic match skips the menus, whose loading steps also bring
    // the match-opening caption's and the summary's sheets.
    if (first != nullptr)
        LoadSpritesInMenu11(nullptr);
    return complete;
}
