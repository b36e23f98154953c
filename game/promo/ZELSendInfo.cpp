/*
 * Reports the game's start to the redirect server once and builds the buy and video links for
 * advertised games. The report's URL is put together on the calling thread from the zeldata file,
 * the device and the stored install date, then handed to a sender that runs on a detached thread
 * and deletes itself. An atomic flag lets one report through until allowAnotherReport clears it.
 * The links share one template filler and are only returned, not fetched here.
 */
#include "ZELSendInfo.h"

#include "ZEL.h"
#include "ZELFiles.h"
#include "ZELSettings.h"
#include "ZELTrace.h"

#include "base/PlatformServices.h"
#include "base/SocialLink.h"

#include "platform/CurlLibrary.h"

#include <atomic>
#include <ctime>
#include <thread>

static std::atomic<bool> s_reportSent{false};

void ZELSendInfo::allowAnotherReport()
{
    s_reportSent = false;
}

// The first call stores the current local time in dateI and later calls return the stored text, so
// the date stays the same between runs. An empty file counts as missing. If the write fails the
// new date is still returned, but the next call will make another.
std::string ZELSendInfo::installDate()
{
    if (std::FILE* file = zel::openFile("dateI"))
    {
        // One byte less than the zeroed buffer is read, so at most 63 characters come back.
        char text[64] = {};
        const std::size_t length = std::fread(text, 1, sizeof(text) - 1, file);
        std::fclose(file);
        if (length > 0)
            return std::string(text, length);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d_%H:%M:%S", &local);
    const std::string date = text;
    if (!zel::writeDocument("dateI", date.data(), date.size()))
        zel::logError("cannot keep the install date");
    return date;
}

static std::string withoutSpaces(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// Builds the URL even when zeldata is missing or short; the codes start as zeroed buffers, so
// those not read stay empty. A null gameVersion counts as empty text.
std::string ZELSendInfo::reportUrl(int language, const char* gameVersion)
{
    char game[5] = {};
    char version[6] = {};
    char lang[3] = {};
    if (std::FILE* file = zel::openFile("zeldata"))
    {
        // The game code takes bytes 0 to 4 and the version 5 to 10; the two-letter language codes
        // start at byte 12, so language 3 is read from offset 18. A negative language stops the
        // chain before the seek.
        const bool read = zel::readBytes(file, game, 5) && zel::readBytes(file, version, 6) &&
                          language >= 0 && std::fseek(file, 12 + 2L * language, SEEK_SET) == 0 &&
                          zel::readBytes(file, lang, 2);
        std::fclose(file);
        if (!read)
            zel::logError("zeldata: no code for the language %d", language);
        // The last byte of each field comes from the file, so it is overwritten to make sure the
        // text ends there. The language needs no such step: 2 bytes go into a zeroed buffer of 3.
        game[4] = '\0';
        version[5] = '\0';
    }
    const std::string url =
        zel::settings().redirectServer + "/redir/iphoneloading.php?" +
        zel::fillTemplate(
            "game=GAMECODE&country=CTRY&lg=LANGUAGE&ver="
            "ZELVERSION&d=IPHONE&f=FIRMWARE&udid=UDIDPHONE&"
            "date_r=INSTALLDATE&g_ver=GAMEVERSION",
            {{"GAMECODE", game},
             {"CTRY", getSystemCountryStr()},
             {"LANGUAGE", lang},
             {"ZELVERSION", version},
             {"IPHONE", getDeviceModel()},
             {"FIRMWARE", getSystemVersion()},
             {"UDIDPHONE", getInstallIdentifier()},
             {"INSTALLDATE", installDate()},
             {"GAMEVERSION", withoutSpaces(gameVersion != nullptr ? gameVersion : "")}});
    // Removes the spaces that any of the filled values brought in, since a raw space is not valid
    // in a URL.
    return withoutSpaces(url);
}

void ZELSendInfo::ZELSendGameInfo(int language, const char* gameVersion)
{
    // The exchange sets the flag and reads its old value in one step, so of two threads calling
    // together just one goes on. The flag is set before sending and stays set whatever the
    // outcome.
    if (s_reportSent.exchange(true))
        return;
    ZELInfoSender* sender = ZELInfoSender::initWithLink(reportUrl(language, gameVersion));
    // libcurl's global set-up is not thread-safe and starts OpenSSL: done on
    // the calling thread, it cannot race the program's exit on the sender's.
    zel::curl();
    std::thread([sender] { sender->sendInfo(); }).detach();
}

// The sender must live on the heap because sendInfo ends by deleting it: call sendInfo once and do
// not touch the pointer afterwards.
ZELInfoSender* ZELInfoSender::initWithLink(std::string link)
{
    return new ZELInfoSender(std::move(link));
}

// Returning the full size tells libcurl that the data was taken; a smaller number would abort the
// transfer. Without a callback libcurl would write the reply to standard output.
static std::size_t dropBody(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

void ZELInfoSender::sendInfo()
{
    const platform::curl::Functions* curl = zel::curl();
    if (CURL* easy = curl != nullptr ? curl->easy_init() : nullptr)
    {
        curl->easy_setopt(easy, CURLOPT_URL, linkToSend.c_str());
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for its time-outs, which is needed as this runs off the
        // main thread.
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, zel::settings().connectTimeoutMs);
        curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, zel::settings().linkTimeoutMs);
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, dropBody);
        curl->easy_perform(easy);
        curl->easy_cleanup(easy);
    }
    // Reached on every path, also when libcurl or its handle could not be had.
    delete this;
}

static std::string gameLink(const char* templateText, const char* gameCode,
                            const std::string& category)
{
    std::string link =
        zel::settings().redirectServer + "/redir/?" +
        zel::fillTemplate(templateText, {{"GAME", gameCode != nullptr ? gameCode : ""},
                                         {"VERSION", ZEL::s_zelDataVersion},
                                         {"FROM", ZEL::s_zelDataGame},
                                         {"LANG", ZEL::s_zelDataLang},
                                         {"COUNTRY", ZEL::s_zelDataLocale},
                                         {"DEVICE", getDeviceModel()},
                                         {"FIRMWARE", getSystemVersion()},
                                         {"UDIDPHONE", getInstallIdentifier()}});
    // Added after the template is filled, so placeholder words inside a category are left as they
    // are. An empty category adds no parameter at all.
    if (!category.empty())
        link += "&spec_cat=" + category;
    return link;
}

std::string buyLinkFor(const char* gameCode, const std::string& category)
{
    const std::string link = gameLink("from=FROM&op=IPHO&pp=1&game=GAME&ver=VERSION&lg=LANG&"
                                      "country=COUNTRY&d=DEVICE&f=FIRMWARE&udid=UDIDPHONE",
                                      gameCode, category);
    zel::trace(16, "BuyLink: %s\n", link.c_str());
    return link;
}

// Differs from the buy link by the t=video parameter alone.
std::string videoLinkFor(const char* gameCode, const std::string& category)
{
    const std::string link =
        gameLink("from=FROM&op=IPHO&pp=1&t=video&game=GAME&ver=VERSION&lg=LANG&country=COUNTRY&"
                 "d=DEVICE&f=FIRMWARE&udid=UDIDPHONE",
                 gameCode, category);
    zel::trace(16, "VideoLink: %s\n", link.c_str());
    return link;
}
