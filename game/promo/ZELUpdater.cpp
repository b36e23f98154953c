/*
 * Downloads the configuration and then game packs, one at a time, each on its own detached thread,
 * into one receive buffer. initAndDownloadConfig() must succeed first: it brings state to 2, the
 * only state from which UpdateGame() starts a pack. On the thread, getFile() runs transfer() and
 * then connectionDidFinishLoading(), which checks and stores the bytes according to state. A
 * finished pack waits in m_finishedGame until deliverFinishedGame() collects it. Cancelling and
 * destruction work through the m_abortConnection flag, which the transfer polls.
 */
#include "ZELUpdater.h"

#include "ZEL.h"
#include "ZELConfig.h"
#include "ZELFiles.h"
#include "ZELGame.h"
#include "ZELSettings.h"
#include "ZELTrace.h"

#include "base/RegularFile.h"
#include "base/SocialLink.h"

#include "platform/CurlLibrary.h"

#include <chrono>
#include <cstring>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

ZELUpdater::ZELUpdater()
{
    // Opened here, on the caller's thread, rather than by the first download.
    zel::curl();
}

// The detached thread uses this object, so the destructor asks it to stop and waits until it has
// made its last access.
ZELUpdater::~ZELUpdater()
{
    m_abortConnection = true;
    while (m_threadRunning.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    zel::trace(1, "Releasing updater resources\n");
}

// Also fills cfgFileName, under which saveCfgFile() stores the answer, so it must run before the
// download starts. Language en and locale US would give ZELCFG_en_US.
std::string ZELUpdater::getCfgUrl()
{
    std::snprintf(cfgFileName, sizeof(cfgFileName), "ZELCFG_%s_%s", ZEL::s_zelDataLang,
                  ZEL::s_zelDataLocale);
    // The placeholders are upper case and the keys lower case, so replacing VERSION leaves the key
    // "version=" alone.
    const std::string query = zel::fillTemplate(
        "lang=LANG&reg=COUNTRY&game=FROM&version=VERSION&d=DEVICE&f=FIRMWARE&udid=UDIDPHONE",
        {{"VERSION", ZEL::s_zelDataVersion},
         {"FROM", ZEL::s_zelDataGame},
         {"LANG", ZEL::s_zelDataLang},
         {"COUNTRY", ZEL::s_zelDataLocale},
         {"DEVICE", getDeviceModel()},
         {"FIRMWARE", getSystemVersion()},
         {"UDIDPHONE", getInstallIdentifier()}});
    return zel::settings().catalogueServer + "/getAdvertisedGames.php?" + query;
}

void ZELUpdater::initAndDownloadConfig()
{
    // The values of state: 0 starting, 1 fetching the configuration, 2 ready, 3 fetching a pack,
    // −1 failed.
    state = 0;
    m_receiveBuffer.assign(kReceiveBufferSize, 0);
    // Clears an earlier cancel, which would otherwise stop the new transfer at its first progress
    // call.
    m_abortConnection = false;
    m_connectionAlive = false;
    const std::string& host = zel::settings().reachabilityHost;
    wifiAvailable = zel::reachabilityOf(host) == 2;
    EDGEAvailable = false;
    if (wifiAvailable)
        zel::trace(1, "Connectivity found!\n");
    else
    {
        EDGEAvailable = zel::reachabilityOf(host) == 1;
        zel::trace(1, EDGEAvailable ? "Connectivity found!\n" : "Connectivity not found!\n");
    }
    // Built before the network check, so cfgFileName is set even when nothing can be downloaded.
    const std::string url = getCfgUrl();
    if (!wifiAvailable && !EDGEAvailable)
    {
        state = -1;
        return;
    }
    // The buffer holds 255 characters: a longer URL would be cut.
    if (url.size() >= sizeof(m_fileToGrab))
    {
        zel::logError("the configuration URL is longer than %zu bytes", sizeof(m_fileToGrab) - 1);
        state = -1;
        return;
    }
    // Set before the thread starts, because getFile() reads it for the priority and for what to do
    // with the bytes.
    state = 1;
    zel::trace(1, "Grabbing config file from:%s\n", url.c_str());
    std::snprintf(m_fileToGrab, sizeof(m_fileToGrab), "%s", url.c_str());
    startThread();
}

// Does nothing unless state is 2 and the former thread has ended, so the buffer and
// m_gameBeingUpdated serve one download at a time.
void ZELUpdater::UpdateGame(ZELGame* game)
{
    m_connectionAlive = true;
    if (state == 2 && game != nullptr && !m_threadRunning.load())
    {
        const std::string url = game->GetURL();
        if (url.empty())
            zel::logError("game %s has no pack URL", game->GetCode());
        else
        {
            // Only the pointer is kept; the game must stay alive until the download has ended.
            m_gameBeingUpdated = game;
            state = 3;
            std::snprintf(m_fileToGrab, sizeof(m_fileToGrab), "%s", url.c_str());
            startThread();
        }
    }
    m_connectionAlive = false;
}

// Waits for m_connectionAlive, which UpdateGame() holds up while it starts a download, not for
// m_threadRunning; the transfer may still be winding up on return.
void ZELUpdater::CancelConnection()
{
    m_abortConnection = true;
    while (m_connectionAlive.load())
    {
        std::printf("-");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ZELUpdater::startThread()
{
    if (m_receiveBuffer.size() != kReceiveBufferSize)
        m_receiveBuffer.assign(kReceiveBufferSize, 0);
    // Raised before the thread exists, so neither the destructor nor UpdateGame() can find it down
    // while the thread is starting.
    m_threadRunning = true;
    std::thread(
        [this]
        {
            getFile();
            // The last touch of this object: the destructor waits for it.
            m_threadRunning = false;
        })
        .detach();
}

// Called by libcurl for each piece of the body, which is appended to the buffer. Returning fewer
// bytes than were given makes libcurl end the transfer with an error.
std::size_t ZELUpdater::receive(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* updater = static_cast<ZELUpdater*>(self);
    const std::size_t bytes = size * count;
    const auto length = static_cast<std::size_t>(updater->m_receiveBufferLength.load());
    // A body beyond the buffer would overrun it: the download fails instead.
    if (bytes > kReceiveBufferSize - length)
    {
        updater->m_tooLong = true;
        return 0;
    }
    std::memcpy(updater->m_receiveBuffer.data() + length, data, bytes);
    updater->m_receiveBufferLength = static_cast<std::int32_t>(length + bytes);
    return bytes;
}

// A result other than 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
int ZELUpdater::progress(void* self, long long, long long, long long, long long)
{
    return static_cast<ZELUpdater*>(self)->m_abortConnection.load() ? 1 : 0;
}

// Fetches m_fileToGrab into the receive buffer; true only for a complete, non-empty answer with
// status 200 that was not cancelled.
bool ZELUpdater::transfer()
{
    const zel::Settings& settings = zel::settings();
    const platform::curl::Functions* curl = zel::curl();
    CURL* easy = curl != nullptr ? curl->easy_init() : nullptr;
    if (easy == nullptr)
    {
        zel::trace(1, "Couldn't get a socket.\n");
        return false;
    }
    const std::string host = "Host: " + settings.hostHeader;
    curl_slist* headers = curl->slist_append(nullptr, "From: ZELClient!");
    headers = curl->slist_append(headers, host.c_str());
    headers = curl->slist_append(headers, "User-Agent: ZELClient");
    // A header name with nothing after its colon removes the header that libcurl would add by
    // itself.
    headers = curl->slist_append(headers, "Accept:");
    headers = curl->slist_append(headers, "Proxy-Connection:");
    const std::string proxy =
        "http://" + settings.catalogueHost + ":" + std::to_string(settings.cataloguePort);
    // Through the catalogue server as a proxy, the request line carries the
    // whole URL and every download goes to that one server.
    curl->easy_setopt(easy, CURLOPT_URL, m_fileToGrab);
    curl->easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    curl->easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl->easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    // libcurl does not copy the list, so it is freed only after the last attempt.
    curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // A redirect is not followed; its status is not 200, so it counts as a failure.
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which does not go together with several
    // threads.
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    // A server that stops sending for the stall time ends the download.
    curl->easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The option takes whole seconds, so the time is rounded up: 1500 ms gives 2. At least 1 is
    // passed, as 0 would switch the stall check off.
    curl->easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                      std::max(1L, (settings.stallTimeoutMs + 999) / 1000));
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Without this libcurl never calls progress(), and a cancel would go unnoticed during the
    // transfer.
    curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progress);
    curl->easy_setopt(easy, CURLOPT_XFERINFODATA, this);

    CURLcode result = CURLE_OK;
    // Allows three attempts when the proxy's name does not resolve and six when connecting fails,
    // the first one included; other results end the loop at once.
    for (int resolve = 0, connect = 0;;)
    {
        // Each attempt starts with an empty buffer, so bytes of a failed one cannot stand before
        // the new answer.
        m_receiveBufferLength = 0;
        m_tooLong = false;
        result = curl->easy_perform(easy);
        if (result == CURLE_COULDNT_RESOLVE_PROXY && ++resolve < 3 && !m_abortConnection)
            continue;
        if (result == CURLE_COULDNT_CONNECT && connect < 5 && !m_abortConnection)
        {
            // The count goes up inside this call's argument; without the call the loop would not
            // end while connecting fails.
            zel::trace(1, "Failed connection attempt n\xc2\xaa%d\n", ++connect);
            continue;
        }
        break;
    }
    long status = 0;
    // The status must be read before easy_cleanup, which destroys the handle.
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl->slist_free_all(headers);
    curl->easy_cleanup(easy);

    if (result == CURLE_COULDNT_RESOLVE_PROXY)
        zel::trace(1, "Couldn't do gethostbyname.\n");
    else if (result == CURLE_COULDNT_CONNECT)
        zel::trace(1, "Couldn't connect.\n");
    else if (result != CURLE_ABORTED_BY_CALLBACK)
    {
        zel::trace(1, "gethostbyname is ok.\n");
        zel::trace(1, "Attempting to download %s\n", m_fileToGrab);
    }
    // Checked before the result, so a cancel wins even over a download that has just completed.
    if (m_abortConnection)
    {
        zel::trace(1, "Aborting download\n");
        return false;
    }
    // An error page or a cut answer saved as the file would replace a good
    // copy with garbage.
    if (m_tooLong)
        zel::logError("%s: the answer exceeds %zu bytes", m_fileToGrab, kReceiveBufferSize);
    else if (result != CURLE_OK)
        zel::logError("%s: %s", m_fileToGrab, curl->easy_strerror(result));
    else if (status != 200)
        zel::logError("%s: HTTP status %ld", m_fileToGrab, status);
    else if (m_receiveBufferLength == 0)
        zel::logError("%s: an empty answer", m_fileToGrab);
    else
        return true;
    return false;
}

// The body of the download thread. The configuration keeps normal priority; for a pack, Linux
// applies the lowest one, 19, to this thread alone.
void ZELUpdater::getFile()
{
    // Packs come in the background without slowing the drawing down.
    if (state != 1)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    if (!transfer())
    {
        // UpdateGame() refuses to start from −1, so packs wait until initAndDownloadConfig() has
        // succeeded again.
        state = -1;
        return;
    }
    connectionDidFinishLoading();
}

// Runs on the download thread and takes state as the kind of file received; a file that cannot be
// stored sets it to −1.
void ZELUpdater::connectionDidFinishLoading()
{
    zel::trace(1, "Received %d bytes\n", m_receiveBufferLength.load());
    switch (state.load())
    {
    case 2:
        zel::trace(1, "Download finished while state = ready?\n");
        break;
    case 1:
        if (saveCfgFile(cfgFileName))
        {
            if (ZEL::s_zelInstance != nullptr)
                ZEL::s_zelInstance->m_configDownloaded = true;
            state = 2;
        }
        else
            state = -1;
        break;
    case 3:
        if (saveDownloadedData())
        {
            // Only the pointer is published here; the game's own flags change in
            // deliverFinishedGame(), on its caller's thread.
            m_finishedGame = m_gameBeingUpdated;
            state = 2;
            if (ZEL* zel = ZEL::s_zelInstance)
            {
                zel->Reinit();
                // The refresh is requested only when packs were counted, and the count starts
                // again from 0.
                if (zel->m_packsDownloaded > 0)
                {
                    zel->m_packsDownloaded = 0;
                    zel->m_refreshRequested = true;
                }
                zel->m_downloadPass = -1;
            }
        }
        else
            state = -1;
        break;
    default:
        break;
    }
}

ZELGame* ZELUpdater::deliverFinishedGame()
{
    // Taking and clearing in one step hands a finished game over once; a further call gets null
    // until another pack is stored.
    ZELGame* game = m_finishedGame.exchange(nullptr);
    if (game != nullptr)
    {
        game->m_available = true;
        game->m_resLoaded = false;
    }
    return game;
}

// Whether the file of the writable folder reads as a whole configuration.
static bool isValidConfig(const char* name)
{
    char path[zel::kPathSize];
    if (!zel::GetFileName(name, true, path))
        return false;
    std::FILE* file = openRegularStream(path);
    if (file == nullptr)
        return false;
    std::int32_t count = 0;
    bool versionMismatch = false;
    // The head gives the number of entries, and each one must then be readable; with a count of 0
    // the head alone decides.
    bool good = zel::readConfigHead(file, count, versionMismatch);
    for (int i = 0; good && i < count; ++i)
    {
        zel::ConfigEntry entry;
        good = zel::readConfigEntry(file, entry);
    }
    std::fclose(file);
    return good;
}

// For a name X the bytes go to X_new and are read back; then X moves to X_old and X_new becomes X.
// A failed write or check leaves X as it was.
bool ZELUpdater::saveCfgFile(const char* name)
{
    zel::trace(1, "Writing config file to:%s\n", name);
    const std::string fresh = std::string(name) + "_new";
    const std::string old = std::string(name) + "_old";
    const auto length = static_cast<std::size_t>(m_receiveBufferLength.load());
    // The current copy moves aside only for a new one that reads back whole.
    if (!zel::writeDocument(fresh.c_str(), m_receiveBuffer.data(), length))
    {
        zel::trace(1, "Error writing config file!\n");
        return false;
    }
    if (!isValidConfig(fresh.c_str()))
    {
        zel::logError("%s: the downloaded configuration is not a valid %s file", name,
                      zel::kConfigVersion);
        zel::removeDocument(fresh.c_str());
        return false;
    }
    if (zel::documentExists(name))
    {
        // Clears the name for the rename that follows, so only one earlier copy is kept.
        zel::removeDocument(old.c_str());
        zel::renameDocument(name, old.c_str());
    }
    if (!zel::renameDocument(fresh.c_str(), name))
    {
        zel::trace(1, "Error writing config file!\n");
        return false;
    }
    return true;
}

// Stores the pack under its own file name in the writable folder, after checking both names and
// the digest; false leaves state to become −1.
bool ZELUpdater::saveDownloadedData()
{
    ZELGame* game = m_gameBeingUpdated;
    if (game == nullptr)
        return false;
    const char* name = game->GetFileName();
    const auto length = static_cast<std::size_t>(m_receiveBufferLength.load());
    // The pack name and the game code both become parts of file names, so they are checked before
    // anything is written.
    if (!zel::isPlainFileName(name, 15) || !zel::isPlainFileName(game->GetCode(), 4))
    {
        zel::logError("game %s: the pack name %s is not a plain name", game->GetCode(), name);
        return false;
    }
    // A pack other than the one the configuration names is never put in
    // place.
    const std::string md5 = zel::md5Text(m_receiveBuffer.data(), length);
    // The digests are compared as text, so the case of the letters counts.
    if (md5 != game->GetMD5())
    {
        zel::logError("game %s: the pack's MD5 %s is not %s, refused", game->GetCode(), md5.c_str(),
                      game->GetMD5());
        return false;
    }
    if (!zel::writeDocument(name, m_receiveBuffer.data(), length))
        return false;
    zel::trace(1, "Wrote %d bytes\n", static_cast<int>(length));
    char marker[32];
    // Code ABCD and language en give ABCD_en_save, a small file whose content is its own name.
    std::snprintf(marker, sizeof(marker), "%s_%s_save", game->GetCode(), ZEL::s_zelDataLang);
    // Written after the pack, so the marker is not made when storing the pack fails; its own
    // result does not affect the return value.
    zel::writeDocument(marker, marker, std::strlen(marker));
    return true;
}
