// The promotion module: the catalogue of other games that opens from the main
// menu. The shell feeds it every frame, touch and activity change while it
// exists and deletes it once `PaintZEL` reports that it has closed; in
// between the module owns the view. A state machine runs one step per frame
// on the main thread; downloads and screenshot loading run on threads of
// their own.
#pragma once

#include "ZELImage.h"
#include "ZELPages.h"
#include "ZELSendInfo.h"
#include "ZELTexture.h"

#include "irrTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ZELGame;
class ZELLinkGrabber;
class ZELUpdater;

namespace toolkit
{
class ActivityIndicator;
class TabBarController;
class View;
class ViewController;
class Window;
} // namespace toolkit

namespace zel
{

// A touch as the module sees it: the view's points, portrait 320 by 480,
// origin top left. Phases: 0 began, 1 moved, 2 stationary, 3 ended, 4
// cancelled.
struct Touch
{
    irr::s32 phase = 0;
    float previousX = 0.0f;
    float previousY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    irr::s32 tapCount = 0;
};

constexpr int kMaxGames = 100;

struct Point
{
    float x = 0.0f;
    float y = 0.0f;
};

// Eight began touches in the screen's corner zones toggle the link-check
// mode.
constexpr char kCornerCode[] = "32313233";

} // namespace zel

enum ZELState
{
    STATE_NONE = -2,
    STATE_INIT = -1,
    STATE_READ_CONFIG = 2,
    STATE_REFRESH = 3,
    STATE_WAIT_POKE = 4,
    STATE_WAIT_CONFIG = 5,
    STATE_BROWSE = 6,
    STATE_SCROLL = 7,
    STATE_OPEN_LINK = 8,
    STATE_CLOSING = 9,
};

class ZEL
{
public:
    // The window holds the pages; the GL view is where the covers are drawn.
    ZEL(void* application, toolkit::Window* window, toolkit::View* glView, int language);
    // Cancels the downloads and waits for the module's threads before it
    // frees anything, then gives the window and the GL view back.
    ~ZEL();
    ZEL(const ZEL&) = delete;
    ZEL& operator=(const ZEL&) = delete;

    // ---- the shell's calls
    // One frame; non-zero exactly once, on the frame at which the module has
    // closed.
    int PaintZEL();
    // Whether the module's GL drawing runs this frame.
    bool MustRender() const;
    // A touch in view points: counts towards the corner code, then moves the
    // covers while a cover-flow page browses.
    void handleTouch(const zel::Touch& touch);
    // The module's window stops taking touches while it is hidden; it takes
    // them again when shown, unless a link has gone to the browser.
    void HideNotify();
    void ShowNotify();

    // ---- the pages' calls
    void setState(ZELState state);
    ZELState getState() const { return m_state; }
    // A buy or video link: resolved and handed to the system's browser, or
    // shown in an alert in link-check mode. Ignored while one is pending.
    void openUrl(const std::string& url, bool checkLinks, int failTextId);
    bool getCheatState() const { return m_linkCheck; }
    // A pack arrived: one more to show at the next refresh.
    void Reinit() { ++m_packsDownloaded; }
    // The list, its count and its selected index of the page on show.
    ZELGame** GetGameList();
    int GetGameCount();
    int GetGameIndex();
    // 1 on the featured page, else 0: the entry of `m_selected` it uses.
    int GetCoverIndex();
    // Whether the game is the selection of a cover-flow page; FreeScreenshots
    // frees every other game's.
    bool NeedsScreenshotsForGame(int gameIndex);
    void FreeScreenshots();
    // On the screenshot thread.
    void LoadScreenshots();
    void InitTabs(toolkit::View* glView);
    int getLanguage() const { return m_language; }

    // ---- the catalogue (its own source)
    // "zeldata" and the locale's country; false when the file is missing or
    // malformed (the identity is then empty).
    bool InitZELData();
    // The games of the downloaded configuration, or of the bundled one when
    // none was downloaded; none when it is missing or of another version.
    void ReadConfig();
    // Marks the games whose price differs from the previous configuration's
    // (kept in the saved states while no new one was downloaded); the next two
    // save and read those marks.
    void setPriceUpdatedValues();
    void savePricesStates();
    bool getSavePriceStateForGame(const char* code);
    // The games with a priority (1 to the last one) at that index, best (the
    // lowest number) first, or from the middle outwards when centred; the
    // selection slot 0 or 1 then points at the middle.
    void MakeListOfGamesAccordingToPrio(ZELGame* const* source, int sourceCount,
                                        ZELGame** destination, int& destinationCount,
                                        int priorityIndex, bool centred, int selectionSlot);
    // Ascending by the literal compare of the names' UTF-16 code units.
    static void sortGamesByName(ZELGame** games, int count);
    void loadWindow();

    // "ZELCFG_%s_%s" of the module's language and country.
    std::string configFileName() const;
    // "priceUpdate_%s_%s".
    std::string priceStateFileName() const;

    // ---- the cover-flow (its own source)
    static void setOrientation();
    static void setOrientationOrtho();
    // The rest position of a cover with the current page's selection.
    zel::Point GetGamePosition(int index);
    void InitCoverStartPositions();
    void paintCover(int index);
    // The loading screen: the background texture alone, under the
    // orthographic projection.
    void paintBackground();
    static zel::Point translateCoords(zel::Point point, bool flag) { return (void)flag, point; }
    // '1', '2' or '3': the corner zone of a view point.
    static char getCorner(zel::Point point);

    // ---- class data
    static ZEL* s_zelInstance;
    static char s_zelDataGame[5];
    static char s_zelDataVersion[6];
    static signed char s_zelDataLangs;
    static char s_zelDataLang[3];
    static char s_zelDataLocale[3];
    static std::u16string s_mainGameShortTitle;

    // The scratch buffer of file reads; one user at a time, holding the
    // lock (the screenshot thread reads packs while the main thread may).
    static constexpr std::size_t kBuffSize = 524290;
    static std::uint8_t s_buff[kBuffSize];
    static std::recursive_mutex s_buffLock;

    // Seconds of absolute time: the state timer and the highlight's blink.
    // Tests drive it.
    static std::function<double()> s_clock;
    // The pages `InitTabs` makes.
    static zel::PageMakers s_pageMakers;
    // The downloader and the link resolver the module makes; tests put fakes
    // in.
    static std::function<std::unique_ptr<ZELUpdater>()> s_makeUpdater;
    static std::function<std::unique_ptr<ZELLinkGrabber>()> s_makeLinkGrabber;
    // How long the configuration download may take before the module reads
    // the configuration it has.
    static constexpr double kConfigWait = 16.0;

    // ---- fields
    double m_stateTime = 0.0;
    // Set by the downloader's thread, read by the main thread.
    std::atomic<bool> m_configDownloaded{false};
    std::unique_ptr<ZELTexture> m_backgroundTexture, m_highlightTexture, m_secondBadgeTexture,
        m_newPriceTexture;
    int m_savedStatusBarOrientation = 1;
    toolkit::Window* m_window = nullptr;
    toolkit::View* m_glView = nullptr;
    ZELState m_prevState = STATE_NONE;
    ZELState m_state = STATE_NONE;
    int m_subStep = 0;
    int m_markedCount = 0;
    std::shared_ptr<toolkit::TabBarController> m_tabBarController;
    std::unique_ptr<zel::CoverFlowPage> m_whatsNewController;
    std::unique_ptr<zel::CatalogPage> m_catalogController;
    std::unique_ptr<zel::CoverFlowPage> m_featuredController;
    std::unique_ptr<zel::ReviewPage> m_reviewController;
    std::shared_ptr<toolkit::ActivityIndicator> m_activityIndicator;
    std::unique_ptr<ZELLinkGrabber> m_linkGrabber;
    std::unique_ptr<ZELUpdater> m_updater;
    // The cover arrays, made when the catalogue is read.
    std::vector<zel::Point> m_startPos, m_curPos;
    std::vector<float> m_angle, m_scale, m_shade;
    std::array<std::unique_ptr<ZELGame>, zel::kMaxGames> m_games;
    ZELGame* m_featuredList[zel::kMaxGames] = {};
    int m_featuredCount = 0;
    ZELGame* m_whatsNewList[zel::kMaxGames] = {};
    int m_whatsNewCount = 0;
    ZELGame* m_catalogList[zel::kMaxGames] = {};
    int m_catalogCount = 0;
    ZELGame* m_nameList[zel::kMaxGames] = {};
    int m_nameCount = 0;
    // Written by the screenshot thread, polled by the main thread.
    std::atomic<int> m_shownScreenshotsIndex{-1};
    std::atomic<int> m_loadingScreenshotsIndex{-1};
    std::atomic<bool> m_loadingScreenshots{false};
    std::atomic<bool> m_screenshotsLoaded{false};
    // Written by the downloader's thread.
    std::atomic<int> m_packsDownloaded{0};
    std::atomic<int> m_downloadPass{0};
    // A finished pack download asks the main thread to rebuild the catalogue.
    std::atomic<bool> m_refreshRequested{false};
    bool m_linkCheck = false;
    bool m_linkIdle = true;
    bool m_linkOpened = false;
    int m_cornerPos = 0;
    int m_dragOffset = 0;
    int m_failTextId = 0;
    bool m_touching = false;
    std::shared_ptr<toolkit::View> m_blackView;
    int m_gameCount = 0;
    int m_selected[2] = {0, 0};
    toolkit::ViewController* m_lastTab = nullptr;
    toolkit::ViewController* m_currentTab = nullptr;
    // The page on show: 0 featured, 1 what's new, 2 catalogue, 3 review;
    // written by the pages when they appear, -1 before the first.
    int m_viewId = -1;

    // The window file's look.
    zel::ImagePtr m_arrowUpImage, m_arrowDownImage, m_QuillmarImage, m_buyButtonImage,
        m_backButtonImage, m_videoButtonImage, m_sendButtonImage, m_infoButtonImage, m_bgImage,
        m_bsTabIcon, m_wnTabIcon, m_catalogTabIcon, m_feedbackTabIcon, m_screenshotBackgroundImage,
        m_badgeImage;

private:
    void update();
    void updateInit();
    void updateReadConfig();
    void refresh();
    void updateBrowse();
    void updateOpenLink();
    void followLinkHandOver();
    // Back to the state the link was asked from; with `failed` the alert
    // with the link's failure text.
    void endLink(bool failed);
    int paintClosing();
    void reloadRecords();
    void sortRecordsByName();
    void buildLists();
    void giveListsToPages();
    void loadData();
    void InitArrayData();
    void startScreenshotLoad(int index);
    void updateCoverMotion();
    void paintCovers();
    void coverFlowTouch(const zel::Touch& touch);
    void selectCover(int index);
    void startPositionsFromCurrent();
    zel::CoverFlowPage* coverFlowPageOf(toolkit::ViewController* controller) const;

    // The toolkit's side (its own source).
    void createSpinner();
    void setSpinnerAlpha(float alpha);
    void setWindowInteraction(bool enabled);
    toolkit::ViewController* selectedTab() const;
    void enableTabItems(bool enabled);
    void beginClosingViews();
    void coverTabBarForClosing();
    void destroyViews();
    // An alert with the cancel button text 16.
    static void showAlert(const std::string& title, const std::string& message);

    int m_language;
    std::thread m_screenshotThread;
    // The game whose screenshots the thread loads, taken when it starts.
    std::atomic<ZELGame*> m_loadingGame{nullptr};
};

namespace zel
{
// The module's clock now.
double now();
std::string utf8(const std::u16string& text);
} // namespace zel
