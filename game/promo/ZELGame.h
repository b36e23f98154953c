// One advertised game: its configuration entry, the state of its pack and
// what the pack holds (cover, icon, texts, screenshots).
#pragma once

#include "ZELImage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// An entry of the pack index "textures".
struct ZELPackRecord
{
    char name[16];
    std::int32_t offset;
};

// Owned by the module's game list. A pack is either the game's own
// downloaded file or an entry of the bundle's "textures" file.
class ZELGame
{
public:
    ZELGame();
    ~ZELGame();
    ZELGame(const ZELGame&) = delete;
    ZELGame& operator=(const ZELGame&) = delete;

    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetShortName() const { return m_shortName; }
    const std::u16string& GetDescription() const { return m_description; }
    // The price for the current country, or none.
    const std::optional<std::string>& GetPrice() const { return m_price; }
    const zel::ImagePtr& GetIcon() const { return m_icon; }
    const ZELTexture* GetSplash() const { return m_splash.get(); }
    const char* GetFileName() const { return m_fileName; }
    std::string GetURL() const { return m_url; }
    const char* GetCode() const { return m_code; }
    const char* GetMD5() const { return m_md5; }
    // Screenshots and priorities have indices 0 to 2; others give null or 0 and
    // are ignored when set.
    zel::ImagePtr GetScreenshot(int index) const;
    void SetScreenshot(zel::ImagePtr image, int index);
    bool IsLandscape(int index) const;
    // The priority while the pack can be read, else 0.
    std::int32_t GetPriority(int index) const;
    void SetPriority(std::int32_t value, int index);
    void SetCode(const char* code);
    void SetMD5(const char* md5);
    void SetURL(const char* url);
    void SetFileName(const char* name);
    void SetHasNewPrice(bool value) { m_hasNewPrice = value; }
    void SetPrice(std::optional<std::string> price) { m_price = std::move(price); }

    // Finds the pack: the own file when its MD5 matches the configuration,
    // else the bundle's entry of that name; a code or file name that is not a
    // plain name leaves the game unavailable.
    void CheckForStatus();
    void ReleaseScreenshots();
    // Cover, icon and texts; false when the pack does not read.
    // Loads once; later calls answer what the first found.
    bool LoadRes();
    // Loads all three once; false when the pack is unavailable or unreadable.
    bool LoadScreenshots();
    // This program's own short title from its pack in "textures".
    static std::u16string getMainShortTitle();

    // The buy and video links, with the origin tag as their category (may
    // be empty), through the module's `openUrl`; nothing without a module.
    void OpenBuyLink(const std::string& category);
    void OpenVideoLink(const std::string& category);

    // Reads the index of "textures"; false, with no index, when it is missing
    // or names entries outside the file.
    static bool ReadPackIndex();
    static void FreePackIndex();
    // -1 when no entry has that name.
    static int PackIndexForFile(const char* name);
    static std::unique_ptr<ZELPackRecord[]> s_packs;
    static int s_packCount;

    std::unique_ptr<ZELTexture> m_splash;
    std::u16string m_name, m_shortName, m_description;
    zel::ImagePtr m_icon;
    zel::ImagePtr m_screenshots[3];
    char m_url[255] = {};
    char m_md5[33] = {};
    char m_fileName[16] = {};
    std::optional<std::string> m_price;
    char m_code[8] = {};
    std::int32_t m_priority[3] = {};
    bool m_available = false;
    bool m_hasNewPrice = false;
    bool m_priceUpdated = false;
    bool m_resLoaded = false;
    bool m_screenshotsLoaded = false;
    std::int32_t m_packIndex = -1;

private:
    // The pack opened at its first byte; null when it cannot be.
    std::FILE* openPack() const;
};
