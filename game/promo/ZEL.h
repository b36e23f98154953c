// The promotion module. Its state machine and screens are still to come: the
// module shows nothing and closes itself at its first paint. What is here is
// the data the module reads: its identity, the catalogue records and their
// lists, the prices and the window file's images.
#pragma once

#include "ZELImage.h"
#include "ZELSendInfo.h"

#include "irrTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class ZELGame;

namespace zel
{

// A touch as the module sees it: unrotated view points.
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

} // namespace zel

class ZEL
{
public:
    ZEL(void* application, void* window, void* view, int language);
    ~ZEL();
    ZEL(const ZEL&) = delete;
    ZEL& operator=(const ZEL&) = delete;

    // Non-zero once the module has closed itself.
    int PaintZEL() { return 1; }
    // True while the module needs the view's drawing this tick; it needs one
    // paint to close.
    bool MustRender() const { return true; }
    void handleTouch(const zel::Touch&) {}
    void HideNotify() {}
    void ShowNotify() {}

    int getLanguage() const { return m_language; }

    // "zeldata" and the locale's country; false when the file is missing or
    // malformed (the identity is then empty).
    bool InitZELData();
    void ReadConfig();
    void setPriceUpdatedValues();
    void savePricesStates();
    bool getSavePriceStateForGame(const char* code);
    void MakeListOfGamesAccordingToPrio(ZELGame* const* source, int sourceCount,
                                        ZELGame** destination, int& destinationCount,
                                        int priorityIndex, bool centred, int selectionSlot);
    // Ascending by the literal compare of the names' UTF-16 code units.
    static void sortGamesByName(ZELGame** games, int count);
    void loadWindow();
    // A pack arrived: one more to show at the next refresh.
    void Reinit() { ++m_packsDownloaded; }

    // "ZELCFG_%s_%s" of the module's language and country.
    std::string configFileName() const;
    // "priceUpdate_%s_%s".
    std::string priceStateFileName() const;

    static ZEL* s_zelInstance;
    static char s_zelDataGame[5];
    static char s_zelDataVersion[6];
    static signed char s_zelDataLangs;
    static char s_zelDataLang[3];
    static char s_zelDataLocale[3];

    // The scratch buffer of file reads; one user at a time, holding the
    // lock (the screenshot thread reads packs while the main thread may).
    static constexpr std::size_t kBuffSize = 524290;
    static std::uint8_t s_buff[kBuffSize];
    static std::recursive_mutex s_buffLock;

    // Set by the downloader's thread, read by the main thread.
    std::atomic<bool> m_configDownloaded{false};
    std::atomic<int> m_packsDownloaded{0};
    std::atomic<int> m_downloadPass{0};
    // A finished pack download asks the main thread to rebuild the catalogue.
    std::atomic<bool> m_refreshRequested{false};

    int m_markedCount = 0;
    int m_gameCount = 0;
    std::array<std::unique_ptr<ZELGame>, zel::kMaxGames> m_games;
    ZELGame* m_featuredList[zel::kMaxGames] = {};
    int m_featuredCount = 0;
    ZELGame* m_whatsNewList[zel::kMaxGames] = {};
    int m_whatsNewCount = 0;
    ZELGame* m_catalogList[zel::kMaxGames] = {};
    int m_catalogCount = 0;
    ZELGame* m_nameList[zel::kMaxGames] = {};
    int m_nameCount = 0;
    int m_selected[2] = {0, 0};

    // The window file's look.
    zel::ImagePtr m_arrowUpImage, m_arrowDownImage, m_QuillmarImage, m_buyButtonImage,
        m_backButtonImage, m_videoButtonImage, m_sendButtonImage, m_infoButtonImage, m_bgImage,
        m_bsTabIcon, m_wnTabIcon, m_catalogTabIcon, m_feedbackTabIcon, m_screenshotBackgroundImage,
        m_badgeImage;
    std::unique_ptr<ZELTexture> m_backgroundTexture, m_highlightTexture, m_secondBadgeTexture,
        m_newPriceTexture;

private:
    int m_language;
};
