/*
 * Fetches a web link from the redirect server over several polls and passes it to an opener.
 * twitterButton blocks the window, builds the URL and starts the shared s_request; pollSocialLink
 * then advances it and, on success, leaves a checked link in urlToOpen, which
 * openPendingSocialLink consumes. The paths that end the wait go through endWaiting, and the
 * failing ones also raise an alert in the chosen language. SocialLinkRequest holds its libcurl
 * handles only while a request is prepared or running, but keeps the status, reply and error for
 * reading afterwards.
 */
#include "SocialLink.h"

#include "LinkHandOver.h"
#include "PlatformServices.h"
#include "PlatformState.h"
#include "RegularFile.h"
#include "ShellGlobals.h"

#include "platform/CurlLibrary.h"

#include "os.h"

#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

std::string urlToOpen;
int languageSelectedNumber = 0;

// Length of the three tables below, which share one index and must keep the same order: 3 selects
// "IT" and the Italian message, 4 selects "SP", "Acep." and the Spanish one.
static constexpr int kLanguageCount = 6;
static constexpr const char* langStr[kLanguageCount] = {"EN", "FR", "DE", "IT", "SP", "JP"};
static constexpr const char* texts[kLanguageCount] = {"OK", "OK", "OK", "OK", "Acep.", "Ok"};
static constexpr const char* kFailureMessages[kLanguageCount] = {
    "Cannot connect to server. No network found. Please try again later.",
    "Impossible de se connecter au serveur. Aucun réseau trouvé. Veuillez réessayer plus tard.",
    "Verbindung zum Server konnte nicht hergestellt werden. Kein Netzwerk gefunden. Versuche es "
    "bitte später noch einmal.",
    "Impossibile connettersi al server. Nessuna rete trovata. Riprova più tardi.",
    "No se puede conectar con el servidor. No se ha encontrado ninguna red. Inténtalo de nuevo "
    "más tarde.",
    "サーバーに接続できません。ネットワークが見つかりません。後でもう一度お試しください。",
};

// Names listed in buildSocialLinkUrl's table are replaced wherever they occur, so CURRENTGAME is
// filled in twice. The text starts with "/" because it is appended directly to s_server.
static constexpr const char* kRequestTemplate =
    "/redir/?from=CURRENTGAME&op=IPHO&pp=1&t=twitter&game=CURRENTGAME&ver=VERSION&lg=LANG"
    "&country=COUNTRY&d=DEVICE&f=FIRMWARE&udid=UDIDPHONE";
static constexpr const char* kGameCode = "TENNIS";
static constexpr long kDefaultTimeoutMs = 13000;
static constexpr std::size_t kMaxLink = 2048;
static constexpr const char* kInstallIdFile = "install_id";
static constexpr std::size_t kInstallIdBytes = 16;

static std::string s_server = "http://127.0.0.1:8780";
static long s_timeoutMs = kDefaultTimeoutMs;
static void handOverLink(const char* url);
static void (*s_opener)(const char*) = handOverLink;
static SocialLinkRequest s_request;

// ---------------------------------------------------------------- request

SocialLinkRequest::~SocialLinkRequest()
{
    release();
}

// Frees whatever prepare managed to make, so it also serves a half-built request, and the nulled
// pointers make a second call harmless. Status, URL, reply and error survive for the getters.
void SocialLinkRequest::release()
{
    // No handle was made before the library was opened.
    if (m_curl == nullptr)
        return;
    // libcurl wants the easy handle detached before it is cleaned up, and the header list kept
    // until the easy handle that refers to it is gone.
    if (m_multi != nullptr && m_easy != nullptr)
        m_curl->multi_remove_handle(m_multi, m_easy);
    if (m_easy != nullptr)
        m_curl->easy_cleanup(m_easy);
    if (m_multi != nullptr)
        m_curl->multi_cleanup(m_multi);
    m_curl->slist_free_all(static_cast<curl_slist*>(m_headers));
    m_easy = nullptr;
    m_multi = nullptr;
    m_headers = nullptr;
}

// libcurl's write callback, static because a C function pointer carries no object; `self` is the
// CURLOPT_WRITEDATA value set in launch. Returning fewer bytes than were offered makes libcurl
// abort the transfer, and m_tooLong lets finish name the real cause.
std::size_t SocialLinkRequest::receive(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* request = static_cast<SocialLinkRequest*>(self);
    const std::size_t bytes = size * count;
    // Subtracting from the limit cannot wrap, since m_reply never grows past kMaxReply. With 4000
    // bytes held, 96 more are taken but 97 are refused.
    if (bytes > kMaxReply - request->m_reply.size())
    {
        request->m_tooLong = true;
        return 0;
    }
    request->m_reply.append(data, bytes);
    return bytes;
}

bool SocialLinkRequest::start(const std::string& url, long timeoutMs, bool followRedirects)
{
    if (!prepare(url))
        return false;
    curl_slist* headers = m_curl->slist_append(nullptr, "Cache-Control: no-cache");
    headers = m_curl->slist_append(headers, "Pragma: no-cache");
    // libcurl keeps a pointer to this list, not a copy, so it must live until release.
    m_headers = headers;
    m_curl->easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    m_curl->easy_setopt(m_easy, CURLOPT_HTTPHEADER, headers);
    m_curl->easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    m_curl->easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    m_curl->easy_setopt(m_easy, CURLOPT_MAXREDIRS, 5L);
    return launch(timeoutMs);
}

bool SocialLinkRequest::startPost(const std::string& url, const std::string& body, long timeoutMs)
{
    if (!prepare(url))
        return false;
    // The size has to come first: CURLOPT_COPYPOSTFIELDS copies at once, and without a size it
    // would measure the body as a C string and stop at a zero byte.
    m_curl->easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    m_curl->easy_setopt(m_easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    // A body sent at once: no "Expect: 100-continue" round first.
    m_headers = m_curl->slist_append(nullptr, "Expect:");
    m_curl->easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
    return launch(timeoutMs);
}

bool SocialLinkRequest::prepare(const std::string& url)
{
    // Done first, while m_curl is still the table the old handles were made with.
    release();
    m_url = url;
    m_reply.clear();
    m_error.clear();
    m_tooLong = false;
    // Stays Failed until launch succeeds, so every early return leaves a finished state that poll
    // will not try to advance.
    m_status = Status::Failed;
    m_curl = platform::curl::functions(m_error);
    if (m_curl == nullptr)
        return false;
    m_multi = m_curl->multi_init();
    m_easy = m_curl->easy_init();
    if (m_multi == nullptr || m_easy == nullptr)
    {
        m_error = "cannot create the request";
        release();
        return false;
    }
    m_curl->easy_setopt(m_easy, CURLOPT_URL, url.c_str());
    m_curl->easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    m_curl->easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    return true;
}

bool SocialLinkRequest::launch(long timeoutMs)
{
    m_curl->easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    m_curl->easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, receive);
    m_curl->easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    if (m_curl->multi_add_handle(m_multi, m_easy) != CURLM_OK)
    {
        m_error = "cannot start the request";
        release();
        return false;
    }
    m_status = Status::Running;
    return true;
}

// Running implies that both handles exist. Once finish has run they are gone, and later calls just
// return the stored result.
SocialLinkRequest::Status SocialLinkRequest::poll()
{
    if (m_status != Status::Running)
        return m_status;
    int running = 0;
    if (m_curl->multi_perform(m_multi, &running) != CURLM_OK)
    {
        finish(CURLE_FAILED_INIT);
        return m_status;
    }
    int queued = 0;
    while (CURLMsg* message = m_curl->multi_info_read(m_multi, &queued))
    {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy)
            finish(message->data.result);
    }
    return m_status;
}

// Turns the outcome into a status through m_error, which prepare left empty: if no check fills it,
// the request succeeded. The HTTP status is read first because release destroys the handle. A 302
// counts as a failure when redirections are not followed.
void SocialLinkRequest::finish(int result)
{
    long httpStatus = 0;
    if (m_easy != nullptr)
        m_curl->easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &httpStatus);
    if (m_tooLong)
        m_error = "reply too long";
    else if (result != CURLE_OK)
        m_error = m_curl->easy_strerror(static_cast<CURLcode>(result));
    else if (httpStatus < 200 || httpStatus > 299)
        m_error = "HTTP status " + std::to_string(httpStatus);
    m_status = m_error.empty() ? Status::Succeeded : Status::Failed;
    release();
}

// ---------------------------------------------------------------- the link

static bool startsWithNoCase(const std::string& text, const char* prefix)
{
    // Only the text is lowered, so the prefix must be given in lower case.
    std::size_t index = 0;
    for (; prefix[index] != '\0'; ++index)
    {
        if (index >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[index])) != prefix[index])
            return false;
    }
    return true;
}

std::string checkedWebLink(const std::string& reply)
{
    const std::size_t first = reply.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = reply.find_last_not_of(" \t\r\n");
    const std::string link = reply.substr(first, last - first + 1);
    if (link.size() > kMaxLink)
        return std::string();
    std::size_t schemeLength = 0;
    if (startsWithNoCase(link, "https://"))
        schemeLength = 8;
    else if (startsWithNoCase(link, "http://"))
        schemeLength = 7;
    if (schemeLength == 0 || link.size() == schemeLength || link[schemeLength] == '/')
        return std::string();
    for (const char character : link)
    {
        // Refuses inner spaces, control characters and non-ASCII bytes. Where char is signed,
        // non-ASCII bytes are negative and fail the first test; otherwise they fail the second.
        if (character < 0x21 || character > 0x7E)
            return std::string();
    }
    return link;
}

// Undoes the blocking that twitterButton set up; each way out of the wait has to call it, or the
// window stays without input.
static void endWaiting()
{
    PlatformState& state = platformState();
    state.windowInteraction = true;
    state.indicatorOnScreen = false;
}

// The application goes inactive while the desktop's opener runs, as the
// phone's left the game for the browser.
static void handOverLink(const char* url)
{
    linkHandOver().start(url);
}

bool openPendingSocialLink()
{
    if (urlToOpen.empty())
        return false;
    // Kept pending, the link was opened again on every tick of the view.
    const std::string link = urlToOpen;
    urlToOpen.clear();
    s_opener(link.c_str());
    // The window waited for the browser to take over; the game is its own
    // again once it comes back.
    endWaiting();
    return true;
}

void setLinkOpener(void (*opener)(const char* url))
{
    s_opener = opener != nullptr ? opener : handOverLink;
}

void setSocialLinkServer(const std::string& server)
{
    s_server = server;
}

void setSocialLinkTimeout(long milliseconds)
{
    // Zero would mean no time limit to libcurl, so it and negative values select the default.
    s_timeoutMs = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs;
}

// ---------------------------------------------------------------- identifier

static bool isHexIdentifier(const std::string& text)
{
    if (text.size() != kInstallIdBytes * 2)
        return false;
    for (const char character : text)
    {
        if (!std::isxdigit(static_cast<unsigned char>(character)))
            return false;
    }
    return true;
}

static std::string readIdentifier(const std::string& path)
{
    std::FILE* file = openRegularStream(path.c_str());
    if (file == nullptr)
        return std::string();
    // Room for 33 characters and a zero byte: reading one more than the 32 expected exposes a
    // longer file, even one with just a trailing newline, and the size check then rejects it.
    char text[kInstallIdBytes * 2 + 2] = {};
    const std::size_t count = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    std::string identifier(text, count);
    return isHexIdentifier(identifier) ? identifier : std::string();
}

// Gives 32 lower-case hex digits from 16 random bytes, or an empty string when getrandom fails.
// getrandom may deliver fewer bytes than asked, hence the loop.
static std::string makeIdentifier()
{
    unsigned char bytes[kInstallIdBytes];
    std::size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got <= 0)
            return std::string();
        filled += static_cast<std::size_t>(got);
    }
    std::string identifier;
    char hex[3];
    for (const unsigned char byte : bytes)
    {
        std::snprintf(hex, sizeof(hex), "%02x", byte);
        identifier += hex;
    }
    return identifier;
}

// Written aside and renamed, so a crash never leaves half an identifier.
static bool writeIdentifier(const std::string& path, const std::string& identifier)
{
    const std::string temporary = path + ".tmp";
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0)
        return false;
    // The data is flushed before the rename; otherwise a crash could leave the final name on an
    // empty file.
    const bool written = write(file, identifier.data(), identifier.size()) ==
                             static_cast<ssize_t>(identifier.size()) &&
                         fsync(file) == 0;
    close(file);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Reuses the stored identifier if it is well formed and otherwise makes a new one, replacing a
// missing or damaged file. If nothing can be stored, the new value is still returned after a
// warning, so the next call yields a different one.
std::string getInstallIdentifier()
{
    const std::string folder = getWritableFolder();
    const std::string path = folder + kInstallIdFile;
    if (!folder.empty())
    {
        const std::string kept = readIdentifier(path);
        if (!kept.empty())
            return kept;
    }
    const std::string identifier = makeIdentifier();
    if (folder.empty() || !writeIdentifier(path, identifier))
        irr::os::Printer::log("Cannot keep the install identifier", irr::ELL_WARNING);
    return identifier;
}

// ---------------------------------------------------------------- button

int getTwitterLang(int language)
{
    // Positions 3 and 4 are swapped between the caller's language order and the tables here: 3
    // ends at "SP" and 4 at "IT".
    if (language == 3)
        return 4;
    if (language == 4)
        return 3;
    return language;
}

// Indexes the language tables: anything outside them reads past their end.
static int checkedLanguage(int languageIndex)
{
    return languageIndex >= 0 && languageIndex < kLanguageCount ? languageIndex : 0;
}

const char* socialLinkFailureMessage(int languageIndex)
{
    return kFailureMessages[checkedLanguage(languageIndex)];
}

const char* socialLinkButtonText(int languageIndex)
{
    return texts[checkedLanguage(languageIndex)];
}

// Encodes byte by byte, so a space becomes "%20" and "é" in UTF-8 becomes "%C3%A9".
std::string percentEncoded(const std::string& value)
{
    std::string encoded;
    char escape[4];
    for (const char character : value)
    {
        const unsigned char byte = static_cast<unsigned char>(character);
        if (std::isalnum(byte) || byte == '-' || byte == '_' || byte == '.' || byte == '~')
        {
            encoded += character;
            continue;
        }
        std::snprintf(escape, sizeof(escape), "%%%02X", byte);
        encoded += escape;
    }
    return encoded;
}

std::string getDeviceModel()
{
    utsname system{};
    uname(&system);
    std::string model = std::string(system.sysname) + " " + system.machine;
    for (char& character : model)
    {
        if (character == ' ')
            character = '_';
    }
    return model;
}

std::string getSystemVersion()
{
    utsname system{};
    uname(&system);
    return system.release;
}

struct Placeholder
{
    const char* name;
    std::string value;
};

std::string buildSocialLinkUrl(int languageIndex)
{
    const Placeholder placeholders[] = {
        {"CURRENTGAME", kGameCode},
        {"VERSION", GAME_VERSION_NUM},
        {"LANG", langStr[checkedLanguage(languageIndex)]},
        {"COUNTRY", getSystemCountryStr()},
        {"DEVICE", getDeviceModel()},
        {"FIRMWARE", getSystemVersion()},
        {"UDIDPHONE", getInstallIdentifier()},
    };
    // One pass over the template: a value is never searched for placeholders.
    std::string url = s_server;
    const std::string pattern = kRequestTemplate;
    // At each position a matching name is replaced and skipped whole. No name is a prefix of
    // another, so the table's order does not matter. For language 1, "lg=LANG" becomes "lg=FR".
    for (std::size_t index = 0; index < pattern.size();)
    {
        bool replaced = false;
        for (const Placeholder& placeholder : placeholders)
        {
            const std::string name = placeholder.name;
            if (pattern.compare(index, name.size(), name) == 0)
            {
                url += percentEncoded(placeholder.value);
                index += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            url += pattern[index++];
    }
    return url;
}

static void showFailureAlert()
{
    PlatformAlert& alert = platformState().alert;
    alert.shown = true;
    alert.title.clear();
    alert.message = socialLinkFailureMessage(languageSelectedNumber);
    alert.button = socialLinkButtonText(languageSelectedNumber);
}

// The format must hold exactly two %s. URLs are passed as arguments, since their %XX escapes would
// be read as conversions inside a format. Longer text is cut to 1023 characters.
static void logLine(const char* format, const char* first, const char* second)
{
    char line[1024];
    std::snprintf(line, sizeof(line), format, first, second);
    irr::os::Printer::log(line, irr::ELL_INFORMATION);
}

void twitterButton(int language)
{
    // The window is blocked while a request runs; a second one would replace it.
    if (s_request.getStatus() == SocialLinkRequest::Status::Running)
        return;
    // Kept in a global because a failure alert may come many frames later.
    languageSelectedNumber = checkedLanguage(getTwitterLang(language));
    const std::string url = buildSocialLinkUrl(languageSelectedNumber);
    PlatformState& state = platformState();
    state.windowInteraction = false;
    state.indicatorOnScreen = true;
    state.indicatorFrame = {140, 220, 40, 40};
    if (!s_request.start(url, s_timeoutMs))
    {
        endWaiting();
        showFailureAlert();
    }
}

// Only the rejecting branch calls endWaiting here; for an accepted link openPendingSocialLink does
// so.
static void linkArrived()
{
    const std::string& reply = s_request.getReply();
    char line[64];
    std::snprintf(line, sizeof(line), "Succeeded! Received %zu bytes of data", reply.size());
    irr::os::Printer::log(line, irr::ELL_INFORMATION);
    const std::string link = checkedWebLink(reply);
    if (link.empty())
    {
        irr::os::Printer::log("The social link's reply is not a web link", irr::ELL_ERROR);
        endWaiting();
        showFailureAlert();
        return;
    }
    // The indicator stays and the window waits on until the link is handed over.
    urlToOpen = link;
}

// The check comes before poll because a finished request keeps returning its result: without it,
// each frame would set the link or raise the alert again.
void pollSocialLink()
{
    if (s_request.getStatus() != SocialLinkRequest::Status::Running)
        return;
    switch (s_request.poll())
    {
    case SocialLinkRequest::Status::Succeeded:
        linkArrived();
        break;
    case SocialLinkRequest::Status::Failed:
        logLine("Connection failed! Error - %s %s", s_request.getError().c_str(),
                s_request.getUrl().c_str());
        endWaiting();
        showFailureAlert();
        break;
    default:
        break;
    }
}

// False as soon as the reply is in, even while urlToOpen still waits to be opened.
bool isSocialLinkRunning()
{
    return s_request.getStatus() == SocialLinkRequest::Status::Running;
}
