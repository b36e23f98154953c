// The module's core: construction and teardown, the frame, the state machine,
// links, the corner code and the activity notifications.
#include "ZEL.h"

#include "ZELCoverFlow.h"
#include "ZELFiles.h"
#include "ZELGame.h"
#include "ZELLinkGrabber.h"
#include "ZELTrace.h"
#include "ZELUpdater.h"
#include "ZELcStr.h"

#include "base/PlatformServices.h"
#include "base/PlatformState.h"

#include "platform/Log.h"

#include <GLES/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>

std::u16string ZEL::s_mainGameShortTitle;
zel::PageMakers ZEL::s_pageMakers;

static double wallClock()
{
    using namespace std::chrono;
    // Seconds with their fraction. The system clock can be set while the game runs, and measured
    // waits shift with it.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Can be replaced to run the state times on another clock; `zel::now` falls back to `wallClock`
// when it is empty.
std::function<double()> ZEL::s_clock = wallClock;
// Called in the second step of `updateInit`, so a replacement has to be in place before then.
std::function<std::unique_ptr<ZELUpdater>()> ZEL::s_makeUpdater = []
{ return std::make_unique<ZELUpdater>(); };
std::function<std::unique_ptr<ZELLinkGrabber>()> ZEL::s_makeLinkGrabber = []
{ return std::make_unique<ZELLinkGrabber>(); };

namespace zel
{

double now()
{
    return ZEL::s_clock ? ZEL::s_clock() : wallClock();
}

std::string utf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        // A high surrogate followed by a low one makes one code point, and `++i` consumes the
        // second half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its
        // partner becomes U+FFFD, so the output stays valid UTF-8.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        // The limits are where one, two and three bytes run out of bits. U+00E9 takes two: 0xC0 |
        // 3 and 0x80 | 0x29, that is C3 A9.
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void CoverFlowPage::loadScreenshots()
{
    ZEL* module = ZEL::s_zelInstance;
    // Runs on the screenshot thread. When closing has begun the load is skipped, and the thread's
    // own code still clears `m_loadingScreenshots` afterwards.
    if (module != nullptr && module->getState() != STATE_CLOSING)
        module->LoadScreenshots();
}

} // namespace zel

// ---------------------------------------------------------------- lifetime

ZEL::ZEL(void* /*application*/, toolkit::Window* window, toolkit::View* glView, int language)
    : m_window(window), m_glView(glView), m_language(language)
{
    // Set first, because the pages and helpers reach the module through this pointer.
    s_zelInstance = this;
    // All slots are filled here, so loops bounded by `m_gameCount` and `kMaxGames` can use a
    // record without a null check.
    for (auto& game : m_games)
        game = std::make_unique<ZELGame>();
    if (zel::documentExists("dateI"))
        setState(STATE_INIT);
    else
        platform::logLine("ERROR: Make sure you have called 'ZELSendGameInfo' from a ZELSendInfo "
                          "object");
}

ZEL::~ZEL()
{
    std::printf("ZEL Destructor!\n");
    std::fflush(stdout);
    // A download or screenshot thread finishing later would write into the
    // freed module: both are stopped and waited for before anything goes.
    if (m_updater != nullptr)
        m_updater->CancelConnection();
    if (m_screenshotThread.joinable())
        m_screenshotThread.join();
    // The updater was given plain pointers to records by `UpdateGame`, so it goes before the
    // records do.
    m_updater.reset();
    destroyViews();
    m_linkGrabber.reset();
    m_catalogController.reset();
    m_reviewController.reset();
    m_whatsNewController.reset();
    m_featuredController.reset();
    m_startPos.clear();
    m_curPos.clear();
    m_angle.clear();
    m_scale.clear();
    m_shade.clear();
    ZELGame::FreePackIndex();
    // The page lists hold plain pointers to these records and must not be read from here on.
    for (auto& game : m_games)
        game.reset();
    for (zel::ImagePtr* image :
         {&m_arrowUpImage, &m_arrowDownImage, &m_QuillmarImage, &m_buyButtonImage,
          &m_backButtonImage, &m_videoButtonImage, &m_sendButtonImage, &m_infoButtonImage,
          &m_bgImage, &m_bsTabIcon, &m_wnTabIcon, &m_catalogTabIcon, &m_feedbackTabIcon,
          &m_screenshotBackgroundImage})
        image->reset();
    m_backgroundTexture.reset();
    m_highlightTexture.reset();
    m_secondBadgeTexture.reset();
    m_newPriceTexture.reset();
    ZELcStr::Free();
    // Cleared only if it still points here: a module made in the meantime has registered itself
    // and must stay reachable.
    if (s_zelInstance == this)
        s_zelInstance = nullptr;
    m_badgeImage.reset();
}

// ---------------------------------------------------------------- frame

int ZEL::PaintZEL()
{
    // Without the install date the module never starts; the shell waits for
    // closure, and the game would hang on an empty screen.
    if (m_state == STATE_NONE)
        return 1;
    // A skipped frame also skips `update`, so the state machine stands still while a page covers
    // the GL view. The result 0 means carry on, 1 that the module is finished.
    if (!MustRender())
        return 0;
    // The tabs are built in the last step of `STATE_INIT`, so there is none to read before that.
    if (m_state != STATE_INIT)
        m_currentTab = selectedTab();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setOrientation();
    // The switch below reads the state again, so a state entered during this update is already
    // drawn in this frame.
    update();
    setOrientationOrtho();
    switch (m_state)
    {
    case STATE_READ_CONFIG:
    case STATE_REFRESH:
    case STATE_WAIT_POKE:
    case STATE_WAIT_CONFIG:
        paintBackground();
        break;
    case STATE_BROWSE:
    case STATE_SCROLL:
    case STATE_OPEN_LINK:
        // On the catalogue and review tabs no covers are drawn, although the state is the same.
        if (coverFlowPageOf(m_currentTab) != nullptr)
            paintCovers();
        break;
    case STATE_CLOSING:
        if (paintClosing() != 0)
            return 1;
        break;
    default:
        break;
    }
    setOrientationOrtho();
    glViewport(0, 0, 320, 480);
    return 0;
}

bool ZEL::MustRender() const
{
    // These two states advance through `update` and `paintClosing`, so they need frames even when
    // the GL view is covered.
    if (m_state == STATE_OPEN_LINK || m_state == STATE_CLOSING)
        return true;
    // Start-up needs frames too: until the tab bar and both cover pages exist there is no page to
    // ask.
    if (m_tabBarController == nullptr || m_whatsNewController == nullptr ||
        m_featuredController == nullptr)
        return true;
    if (m_viewId == 1)
        return m_whatsNewController->shouldRender();
    if (m_viewId == 0)
        return m_featuredController->shouldRender();
    return false;
}

int ZEL::paintClosing()
{
    // Closing takes three frames: the first takes the views down and leaves `m_subStep` at 1, the
    // second raises it to 2, and the third reaches 3 and returns 1, which `PaintZEL` passes on.
    if (m_subStep == 0)
    {
        beginClosingViews();
        if (m_updater != nullptr)
            m_updater->CancelConnection();
        for (zel::CoverFlowPage* page : {m_whatsNewController.get(), m_featuredController.get()})
            if (page != nullptr)
                page->killTimer();
        if (m_catalogController != nullptr)
            m_catalogController->removeViews();
        if (m_reviewController != nullptr)
            m_reviewController->removeViews();
        coverTabBarForClosing();
        m_subStep = 1;
        return 0;
    }
    return ++m_subStep == 3 ? 1 : 0;
}

// ---------------------------------------------------------------- states

void ZEL::setState(ZELState state)
{
    // Browsing is the state in which the user may change tabs or leave, so the tab items and the
    // back button are enabled on entering it.
    if (state == STATE_BROWSE)
    {
        enableTabItems(true);
        if (m_featuredController != nullptr)
            m_featuredController->enableBackButton();
    }
    // Each state entered here starts at step 0 with a fresh time; the stepwise states and the wait
    // for the configuration rely on that.
    m_subStep = 0;
    m_state = state;
    m_stateTime = zel::now();
}

void ZEL::update()
{
    // Polled before the switch, in whatever state, so the states below read a status brought up to
    // date in this frame.
    if (m_linkGrabber != nullptr)
        m_linkGrabber->poll();
    switch (m_state)
    {
    case STATE_INIT:
        updateInit();
        break;
    case STATE_WAIT_POKE:
        // Only status 3 keeps the module waiting. Any other result, good or bad, goes on to the
        // configuration download.
        if (m_linkGrabber->currentStatus() != 3)
        {
            m_updater->initAndDownloadConfig();
            setState(STATE_WAIT_CONFIG);
        }
        break;
    case STATE_WAIT_CONFIG:
    {
        const int state = m_updater->getState();
        // States 2 and -1 end the wait at once, 0 and 1 after more than `kConfigWait` seconds.
        // Each way leads to reading the configuration, so a slow download does not keep the module
        // shut.
        if (state == 2 || state == -1 ||
            ((state == 0 || state == 1) && zel::now() - m_stateTime > kConfigWait))
            setState(STATE_READ_CONFIG);
        break;
    }
    case STATE_READ_CONFIG:
        updateReadConfig();
        break;
    case STATE_REFRESH:
        refresh();
        break;
    case STATE_BROWSE:
    case STATE_SCROLL:
        updateBrowse();
        break;
    case STATE_OPEN_LINK:
        updateOpenLink();
        break;
    default:
        break;
    }
}

void ZEL::updateInit()
{
    // One step a call, so the game gets control back between the steps.
    switch (m_subStep)
    {
    case 0:
        createSpinner();
        break;
    case 1:
        showStatusBar(false);
        m_savedStatusBarOrientation = platformState().statusBarOrientation;
        m_dragOffset = 0;
        m_touching = false;
        m_updater = s_makeUpdater();
        // The updater and the link grabber exist from this step on. The two waiting states use
        // them without a null check and are entered only after it.
        m_linkGrabber = s_makeLinkGrabber();
        break;
    case 2:
        InitZELData();
        break;
    default:
        loadWindow();
        ZELcStr::AllocStringBuffers();
        // The texts have to be loaded before the pages are made, since a cover-flow page reads its
        // title and tab label in its constructor.
        ZELcStr::LoadTexts(m_language);
        InitTabs(m_glView);
        setOrientationOrtho();
        paintBackground();
        // Input stays off until `updateReadConfig` has filled the pages.
        setWindowInteraction(false);
        m_linkGrabber->pokeConnectivity();
        setState(STATE_WAIT_POKE);
        // Leaves before the increment below, which would start the next state at step 1 instead of
        // 0.
        return;
    }
    ++m_subStep;
}

// The first `m_gameCount` records, as the catalogue's lists take them.
static int gamePointers(const std::array<std::unique_ptr<ZELGame>, zel::kMaxGames>& games,
                        int count, ZELGame** out)
{
    // The caller's array needs room for `kMaxGames` pointers. They are borrowed: the records still
    // belong to the module.
    count = std::clamp(count, 0, zel::kMaxGames);
    for (int i = 0; i < count; ++i)
        out[i] = games[static_cast<std::size_t>(i)].get();
    return count;
}

void ZEL::sortRecordsByName()
{
    ZELGame* sorted[zel::kMaxGames];
    const int count = gamePointers(m_games, m_gameCount, sorted);
    sortGamesByName(sorted, count);
    // Every slot in use lets go before the first one is refilled. With two records to swap, giving
    // B to slot 0 while it still owned A would delete A, which slot 1 takes next.
    for (int i = 0; i < count; ++i)
        (void)m_games[static_cast<std::size_t>(i)].release();
    for (int i = 0; i < count; ++i)
        m_games[static_cast<std::size_t>(i)].reset(sorted[i]);
}

void ZEL::buildLists()
{
    // The lists borrow the records, so they stay valid when `sortRecordsByName` moves ownership
    // between slots, but not when a record is replaced.
    ZELGame* source[zel::kMaxGames];
    const int count = gamePointers(m_games, m_gameCount, source);
    MakeListOfGamesAccordingToPrio(source, count, m_whatsNewList, m_whatsNewCount, 1, true, 0);
    MakeListOfGamesAccordingToPrio(source, count, m_featuredList, m_featuredCount, 2, true, 1);
    MakeListOfGamesAccordingToPrio(source, count, m_catalogList, m_catalogCount, 0, false, -1);
    // Built with the same arguments as the catalogue list; the sort below gives it an order of its
    // own.
    MakeListOfGamesAccordingToPrio(source, count, m_nameList, m_nameCount, 0, false, -1);
    sortGamesByName(m_nameList, m_nameCount);
}

void ZEL::reloadRecords()
{
    // Bounded by both numbers, since the count alone might run past the array.
    for (int i = 0; i < m_gameCount && i < zel::kMaxGames; ++i)
    {
        ZELGame& game = *m_games[static_cast<std::size_t>(i)];
        game.CheckForStatus();
        game.LoadRes();
    }
}

void ZEL::giveListsToPages()
{
    if (m_catalogController != nullptr)
        m_catalogController->setGameList();
    if (m_reviewController != nullptr)
        m_reviewController->setGameList(m_catalogList, m_catalogCount);
}

void ZEL::updateReadConfig()
{
    // The first call only counts. `PaintZEL` then gets the background on screen before the reading
    // below holds up the thread.
    if (m_subStep == 0)
    {
        m_subStep = 1;
        return;
    }
    ReadConfig();
    setPriceUpdatedValues();
    savePricesStates();
    ZELGame::ReadPackIndex();
    reloadRecords();
    s_mainGameShortTitle = ZELGame::getMainShortTitle();
    // The records are sorted before the lists are built from them, and the lists are built before
    // the pages receive them.
    sortRecordsByName();
    buildLists();
    giveListsToPages();
    loadData();
    setState(STATE_BROWSE);
    // Ends the lock on input set in the last step of `updateInit`.
    setWindowInteraction(true);
    if (m_featuredController != nullptr)
        m_featuredController->show();
    setSpinnerAlpha(0.0f);
}

void ZEL::InitArrayData()
{
    // Sized for the maximum, not the current count, so `refresh` can work out new positions
    // without allocating again.
    m_startPos.assign(zel::kMaxGames, {});
    m_curPos.assign(zel::kMaxGames, {});
    m_angle.assign(zel::kMaxGames, 0.0f);
    m_scale.assign(zel::kMaxGames, 1.0f);
    m_shade.assign(zel::kMaxGames, 1.0f);
}

void ZEL::loadData()
{
    zel::trace(8, "Allocating arrays\n");
    InitArrayData();
    zel::trace(8, "Loading error messages\n");
    zel::trace(8, "Calculating cover startup positions\n");
    InitCoverStartPositions();
    zel::trace(8, "Finished loading\n");
}

void ZEL::refresh()
{
    // A screenshot load still running would read a game the records below
    // replace, and then mark its old index as shown after the reset.
    if (m_screenshotThread.joinable())
        m_screenshotThread.join();
    // The joined load may have announced its result; that is dropped, because its index belongs to
    // the lists from before the rebuild.
    m_screenshotsLoaded = false;
    reloadRecords();
    buildLists();
    InitCoverStartPositions();
    savePricesStates();
    giveListsToPages();
    setState(STATE_BROWSE);
    // -1 matches no position in a list, so the next `updateBrowse` loads the screenshots anew.
    m_shownScreenshotsIndex = -1;
    setSpinnerAlpha(0.0f);
}

void ZEL::updateBrowse()
{
    // A pack that arrived on the downloader's thread is taken in here.
    if (m_refreshRequested.exchange(false))
    {
        // The finished pack is handed over on this thread, before `refresh` reads the records
        // again.
        if (m_updater != nullptr)
            m_updater->deliverFinishedGame();
        setSpinnerAlpha(1.0f);
        // The refresh itself runs in the next update, which leaves one frame for the spinner to
        // show.
        setState(STATE_REFRESH);
        return;
    }
    if (m_downloadPass == 1 || m_downloadPass == 4)
    {
        if (m_packsDownloaded > 0)
        {
            // Reset before the refresh, so the same packs do not cause a second one.
            m_packsDownloaded = 0;
            setSpinnerAlpha(1.0f);
            setState(STATE_REFRESH);
        }
        m_downloadPass = -1;
        return;
    }
    if (m_updater != nullptr && m_updater->getState() == 2 &&
        (m_updater->iswifiAvailable() || m_updater->isEDGEAvailable()))
    {
        // Hands the updater the first record that is not available and returns; the others wait
        // until it reports state 2 again.
        for (int i = 0; i < m_gameCount && i < zel::kMaxGames; ++i)
        {
            ZELGame* game = m_games[static_cast<std::size_t>(i)].get();
            if (!game->m_available)
            {
                m_updater->UpdateGame(game);
                return;
            }
        }
        // Reached when no record is left to fetch. Pass 0 becomes 1 if packs arrived, else 3, and
        // 3 becomes 4 at the next visit. Passes 1 and 4 are picked up above, which refreshes if
        // there are packs and then sets -1.
        if (m_downloadPass == 0)
            m_downloadPass = m_packsDownloaded > 0 ? 1 : 3;
        else if (m_downloadPass == 3)
            m_downloadPass = 4;
    }
    if (m_currentTab != m_lastTab && !m_loadingScreenshots)
    {
        // A change of tab is taken in only when no load is running, so `m_lastTab`, and with it
        // the origin given to links, lags behind until then. The load is started here because the
        // check below compares positions: position 2 in both lists looks the same but can be two
        // games.
        m_lastTab = m_currentTab;
        InitCoverStartPositions();
        startScreenshotLoad(GetGameIndex());
    }
    if (!m_loadingScreenshots && GetGameIndex() != m_shownScreenshotsIndex)
        startScreenshotLoad(GetGameIndex());
    if (m_screenshotsLoaded)
    {
        // The thread only sets the flag; the pages are touched here, on the main thread. The
        // position is checked against the current list, and one that no longer fits gives the
        // pages null.
        const int index = m_loadingScreenshotsIndex;
        ZELGame* game = index >= 0 && index < std::min(GetGameCount(), zel::kMaxGames)
                            ? GetGameList()[index]
                            : nullptr;
        for (zel::CoverFlowPage* page : {m_whatsNewController.get(), m_featuredController.get()})
            if (page != nullptr)
                page->setGame(game);
        m_screenshotsLoaded = false;
    }
    updateCoverMotion();
}

void ZEL::startScreenshotLoad(int index)
{
    // Set before the thread starts, since the thread clears it when it is done.
    m_loadingScreenshots = true;
    m_loadingScreenshotsIndex = index;
    const int count = std::min(GetGameCount(), zel::kMaxGames);
    m_loadingGame = index >= 0 && index < count ? GetGameList()[index] : nullptr;
    // Both pages are blanked first, so neither offers its old game's links during the load.
    for (zel::CoverFlowPage* page : {m_whatsNewController.get(), m_featuredController.get()})
        if (page != nullptr)
            page->grayScreen();
    // A thread that has finished still counts as joinable, and assigning over a joinable
    // `std::thread` ends the program.
    if (m_screenshotThread.joinable())
        m_screenshotThread.join();
    zel::CoverFlowPage* page = m_whatsNewController.get();
    // The thread borrows the module and the page; the destructor joins it before either goes.
    m_screenshotThread = std::thread(
        [this, page]
        {
            if (page != nullptr)
                page->loadScreenshots();
            else
                LoadScreenshots();
            m_loadingScreenshots = false;
        });
}

void ZEL::LoadScreenshots()
{
    // The game was taken on the main thread: the lists may be rebuilt while
    // this runs.
    if (ZELGame* game = m_loadingGame.load())
    {
        game->LoadScreenshots();
        // The position is recorded before the flag is raised, so `updateBrowse` does not ask for
        // the same screenshots again once the load is over.
        m_shownScreenshotsIndex = m_loadingScreenshotsIndex.load();
        FreeScreenshots();
        // Raised last, when the pictures are ready to be copied by `setGame`.
        m_screenshotsLoaded = true;
    }
    m_loadingScreenshots = false;
}

bool ZEL::NeedsScreenshotsForGame(int gameIndex)
{
    // This is a position in `m_games`, not in a page's list, so the record is looked up and
    // compared by pointer.
    if (gameIndex < 0 || gameIndex >= zel::kMaxGames)
        return false;
    const ZELGame* game = m_games[static_cast<std::size_t>(gameIndex)].get();
    const auto selectedOf = [game](ZELGame* const* list, int count, int selected)
    { return selected >= 0 && selected < count && list[selected] == game; };
    // Both selections count, whichever tab is showing, so the other page's game keeps its pictures
    // too.
    return selectedOf(m_featuredList, m_featuredCount, m_selected[1]) ||
           selectedOf(m_whatsNewList, m_whatsNewCount, m_selected[0]);
}

void ZEL::FreeScreenshots()
{
    for (int i = 0; i < m_gameCount && i < zel::kMaxGames; ++i)
        if (!NeedsScreenshotsForGame(i))
            m_games[static_cast<std::size_t>(i)]->ReleaseScreenshots();
}

void ZEL::updateOpenLink()
{
    if (!m_linkCheck)
        setSpinnerAlpha(1.0f);
    // Once the link has been opened, the grabber's status no longer matters; only the hand-over is
    // followed.
    if (m_linkOpened)
    {
        followLinkHandOver();
        return;
    }
    switch (m_linkGrabber->currentStatus())
    {
    case -1:
    case 0:
        endLink(true);
        break;
    case 2:
        // Set before the opener runs, as `ShowNotify` leaves input off while it is set; `endLink`
        // clears it if opening fails.
        m_linkOpened = true;
        if (!m_linkGrabber->openFinalLink())
            endLink(true);
        break;
    default:
        break;
    }
}

// The phone left the game for the link and never came back to this state;
// on a desktop the opener returns while the game runs on, and the module
// would stay shut in it for good: it goes back as after a failed link.
void ZEL::followLinkHandOver()
{
    // 2 ends the link quietly and -1 ends it with the error text; with any other value the module
    // keeps waiting in `STATE_OPEN_LINK`.
    const int handOver = m_linkGrabber->handOverStatus();
    if (handOver == 2)
        endLink(false);
    else if (handOver == -1)
        endLink(true);
}

void ZEL::endLink(bool failed)
{
    // Goes back to the state saved by `openUrl` without calling `setState`, whose browsing branch
    // would enable the tab items and the back button; opening a link never disabled them.
    m_state = m_prevState;
    m_subStep = 0;
    m_stateTime = zel::now();
    m_linkOpened = false;
    if (failed)
        showAlert("", zel::utf8(ZELcStr::GetNSString(m_failTextId)));
    if (m_catalogController != nullptr)
        if (zel::GameInformationPage* info = m_catalogController->infoPage())
            info->stopLoadingAnimation();
    // From here on `openUrl` accepts a link again.
    m_linkIdle = true;
    setSpinnerAlpha(0.0f);
    setWindowInteraction(true);
}

// ---------------------------------------------------------------- lists

ZELGame** ZEL::GetGameList()
{
    // Returns the member array itself, not a copy: `GetGameCount`, `GetGameIndex` and
    // `GetCoverIndex` recognise the tab by comparing this pointer. An unknown or missing tab gets
    // the name list.
    if (m_whatsNewController != nullptr && m_currentTab == m_whatsNewController->controller())
        return m_whatsNewList;
    if (m_featuredController != nullptr && m_currentTab == m_featuredController->controller())
        return m_featuredList;
    if (m_catalogController != nullptr && m_currentTab == m_catalogController->controller())
        return m_catalogList;
    return m_nameList;
}

int ZEL::GetGameCount()
{
    ZELGame** list = GetGameList();
    if (list == m_whatsNewList)
        return m_whatsNewCount;
    if (list == m_featuredList)
        return m_featuredCount;
    if (list == m_catalogList)
        return m_catalogCount;
    return m_nameCount;
}

int ZEL::GetGameIndex()
{
    ZELGame** list = GetGameList();
    if (list == m_whatsNewList)
        return m_selected[0];
    if (list == m_featuredList)
        return m_selected[1];
    // The catalogue and name lists have no selected cover, so their first position stands in.
    return 0;
}

int ZEL::GetCoverIndex()
{
    return GetGameList() == m_featuredList ? 1 : 0;
}

zel::CoverFlowPage* ZEL::coverFlowPageOf(toolkit::ViewController* controller) const
{
    if (controller == nullptr)
        return nullptr;
    for (zel::CoverFlowPage* page : {m_whatsNewController.get(), m_featuredController.get()})
        if (page != nullptr && page->controller() == controller)
            return page;
    return nullptr;
}

// ---------------------------------------------------------------- links

void ZEL::openUrl(const std::string& url, bool checkLinks, int failTextId)
{
    // One link at a time: a further call is dropped until `endLink` has run.
    if (!m_linkIdle)
        return;
    m_linkIdle = false;
    const std::string link = url.substr(0, 255);
    // Added after the cut to 255 characters, so the marker is kept whole; the result can be 265
    // characters long.
    const std::string untracked = link + "&notrack=1";
    // With link checking on, such a link is only displayed. The state does not change, so
    // `endLink` will not run and the idle flag is given back here.
    if (m_linkCheck && checkLinks)
    {
        showAlert(s_zelDataVersion, link);
        m_linkIdle = true;
        return;
    }
    // Saved before `setState` overwrites it; `endLink` returns to it.
    m_prevState = m_state;
    setState(STATE_OPEN_LINK);
    m_failTextId = failTextId;
    setWindowInteraction(false);
    if (m_linkGrabber != nullptr)
        m_linkGrabber->getRedirectLink(m_linkCheck ? untracked : link);
}

// ---------------------------------------------------------------- touches

char ZEL::getCorner(zel::Point point)
{
    const zel::Point p = translateCoords(point, false);
    // `trunc` rounds toward zero, which widens the edges: x counts up to just under 51 and y from
    // just over 349. For '2' x starts just over 269, but y has to reach 400, since 399.9 - 350
    // truncates to 49.
    if (std::trunc(p.x - 50.0f) <= 0.0f && std::trunc(p.y - 350.0f) >= 0.0f)
        return '1';
    if (std::trunc(p.x - 270.0f) >= 0.0f && std::trunc(p.y - 350.0f) > 49.0f)
        return '2';
    return '3';
}

void ZEL::handleTouch(const zel::Touch& touch)
{
    if (m_state == STATE_NONE)
        return;
    setOrientation();
    if (touch.phase == 0)
    {
        const char corner = getCorner({touch.x, touch.y});
        // Eight matching touches in a row flip the link check. The position then stays at 8, so
        // the next touch fails the bound and resets it to 0. A wrong touch resets it too and is
        // not tried as a new first one.
        if (m_cornerPos < 8 && corner == zel::kCornerCode[m_cornerPos])
        {
            if (++m_cornerPos > 7)
            {
                m_linkCheck = !m_linkCheck;
                showAlert("Cheat enabled",
                          "Hold the buy button for 3 seconds before releasing to check links");
            }
        }
        else
            m_cornerPos = 0;
    }
    // Covers react only while browsing; the corner code above is followed in the other running
    // states as well.
    if (m_state == STATE_BROWSE || m_state == STATE_SCROLL)
        coverFlowTouch(touch);
}

// ---------------------------------------------------------------- activity

void ZEL::HideNotify()
{
    zel::trace(256, "HideNotify!\n");
    setWindowInteraction(false);
    if (m_catalogController != nullptr)
        m_catalogController->unhighlightIcons();
}

void ZEL::ShowNotify()
{
    zel::trace(256, "ShowNotify!\n");
    // While a link is handed over, input stays off even when the game comes back to the front;
    // `endLink` turns it on again.
    if (!m_linkOpened)
        setWindowInteraction(true);
}
