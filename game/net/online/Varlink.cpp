// The online client as a whole: construction, configuration, profile and the
// outcome protocol. The web functions are in VarlinkWeb.cpp.
#include "Varlink.h"

#include "Connection.h"
#include "OnlineGameRoom.h"
#include "ProfileFiles.h"
#include "ProfileRecord.h"
#include "TextField.h"
#include "XHttp.h"
#include "base/PlatformServices.h"
#include "net/wire/DataPacket.h"
#include "net/wire/VLApi.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

constexpr const char* kConfigFileName = "oconf.bar";
constexpr const char* kProfileFileName = "online.sav";
constexpr int kKeyLimit = 31;
constexpr int kValueLimit = 255;
// Far above any configuration a build carries.
constexpr std::size_t kConfigLimit = 64 * 1024;

// Copies the range from begin up to, not including, end; the caller owns the copy and releases it
// with VL_API_FREE.
char* newText(const char* begin, const char* end)
{
    const int length = static_cast<int>(end - begin);
    char* text = static_cast<char*>(VL_API_MALLOC(length + 1));
    VL_API_MEMCPY(text, begin, length);
    text[length] = '\0';
    return text;
}

// The text between the first "//" and the next "/" (or the end); null when
// the value has no "//".
const char* hostStart(const char* value, const char** hostEnd)
{
    const char* start = VL_API_STRSTR(value, "//");
    if (start == nullptr)
        return nullptr;
    start += 2;
    const char* end = std::strchr(start, '/');
    *hostEnd = end != nullptr ? end : start + std::strlen(start);
    return start;
}

std::string savePath(const char* name)
{
    char path[1024];
    // An empty path stands for failure; load, save and erase test for it before they touch a file.
    if (!GetSaveFilePath(path, name))
        return {};
    return path;
}

} // namespace

// The order matters: the three addresses must exist before Init, because the port settings are
// written straight into them, and the web channel comes after it, because it is built from the
// host, script version and path that the configuration supplies.
Varlink::Varlink()
{
    ResetProfile();
    clearLeaderboard();
    m_externalAddress = new XIPAddress(nullptr);
    m_localAddress = new XIPAddress(nullptr);
    m_pingAddress = new XIPAddress(nullptr);
    Init();
    m_http = new XHttp(m_webHost, m_scriptVersion, m_webPath);
}

void Varlink::Init()
{
    VL_DEBUG_OUT("Varlink::Init()\n");
    LoadConfig();
    LoadProfile();
    clearLeaderboard();
    VL_API_FREE(m_sessionData);
    m_sessionData = nullptr;
    // Only the state bytes are reset; a Connection object stays, and the next
    // mpSendEstablishConnection, seeing state 0, discards it and makes a new one.
    m_linkState = 0;
    m_sessionState = 0;
    m_messageBytes[0] = 0xFF;
    m_messageBytes[1] = 0xFF;
    m_lastErrorCode = 0;
}

Varlink::~Varlink()
{
    mpP2PClearRoomData();
    delete m_currentPacket;
    delete m_link;
    removeMappings();
    VL_API_FREE(m_localIPOverride);
    VL_API_FREE(m_gatewayURL);
    // The web channel goes before freeConfig releases the texts it was constructed with.
    delete m_http;
    clearLeaderboard();
    freeConfig();
    VL_API_FREE(m_sessionData);
    delete m_externalAddress;
    delete m_localAddress;
    delete m_pingAddress;
    delete m_pingSocket;
}

void Varlink::freeConfig()
{
    // Walks the addresses of the fields, so that each one is nulled as well as freed and a later
    // applySetting can free it again without harm.
    for (char** text :
         {&m_webHost, &m_scriptVersion, &m_webPath, &m_webURL, &m_downloadURL, &m_mpHost})
    {
        VL_API_FREE(*text);
        *text = nullptr;
    }
}

// Keys must match exactly, and an unknown key is ignored. A repeated key replaces the earlier
// value.
void Varlink::applySetting(const char* key, const char* value)
{
    // Takes ownership of the text, which must come from the VL_API allocator. The argument is
    // built before the old field is freed.
    auto replace = [](char*& field, char* text)
    {
        VL_API_FREE(field);
        field = text;
    };
    if (VL_API_STRCMP(key, "QDX") == 0)
        m_gameId = VL_API_ATOI(value);
    else if (VL_API_STRCMP(key, "VarlinkURL") == 0)
    {
        replace(m_webURL, VL_API_STRNEW(value));
        const char* end = nullptr;
        const char* start = hostStart(value, &end);
        // A URL without "//" names no host: no request goes anywhere.
        replace(m_webHost, start != nullptr ? newText(start, end) : nullptr);
        replace(m_webPath, start != nullptr ? VL_API_STRNEW(end) : nullptr);
    }
    else if (VL_API_STRCMP(key, "VarlinkDWURL") == 0)
        replace(m_downloadURL, VL_API_STRNEW(value));
    else if (VL_API_STRCMP(key, "VarlinkMPURL") == 0)
    {
        const char* end = nullptr;
        const char* start = hostStart(value, &end);
        if (start == nullptr)
        {
            replace(m_mpHost, nullptr);
            m_mpPort = 0;
            return;
        }
        const char* colon = static_cast<const char*>(std::memchr(start, ':', end - start));
        replace(m_mpHost, newText(start, colon != nullptr ? colon : end));
        m_mpPort = 0;
        if (colon != nullptr)
        {
            // The port needs its own terminated copy, since the value may go on with a path after
            // it.
            char* port = newText(colon + 1, end);
            m_mpPort = VL_API_ATOI(port);
            VL_API_FREE(port);
        }
    }
    else if (VL_API_STRCMP(key, "VLPHPVerNo") == 0)
        replace(m_scriptVersion, VL_API_STRNEW(value));
    else if (VL_API_STRCMP(key, "UPNPPort") == 0)
    {
        const int port = VL_API_ATOI(value);
        for (XIPAddress* address : {m_localAddress, m_externalAddress})
        {
            address->setPort(port);
            address->setUdpPort(port);
        }
    }
    else if (VL_API_STRCMP(key, "PINGPort") == 0)
        m_pingAddress->setPort(VL_API_ATOI(value));
    else if (VL_API_STRCMP(key, "UPNPPortTry") == 0)
        m_mappingAttempts = VL_API_ATOI(value);
}

// Splits at '\n', drops one '\r' before it, and hands each trimmed key and value to applySetting.
// Settings that the text does not name keep their values.
void Varlink::readConfigText(const std::string& bytes)
{
    std::size_t at = 0;
    while (at < bytes.size())
    {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first empty line ends the configuration, and whatever follows it is not read. A line
        // of spaces is not empty: it has no colon and is merely skipped.
        if (line.empty())
            break;
        // A line is read as a text: a zero byte ends it.
        line = line.c_str();
        const std::size_t colon = line.find(':');
        // A line without a colon carries no setting.
        if (colon == std::string::npos)
            continue;
        char key[kKeyLimit + 1];
        char value[kValueLimit + 1];
        std::string keyText = line.substr(0, colon);
        std::string valueText = line.substr(colon + 1);
        copyCut(key, sizeof(key), VL_API_STRTRIM(keyText.data()));
        copyCut(value, sizeof(value), VL_API_STRTRIM(valueText.data()));
        applySetting(key, value);
    }
}

int Varlink::LoadConfig()
{
    char path[1024];
    std::string bytes;
    if (!GetConfigFilePath(path, kConfigFileName) ||
        !profilefiles::readFile(path, kConfigLimit, bytes))
    {
        VL_DEBUG_OUT("Varlink::LoadConfig() %s not found \n", kConfigFileName);
        return 0;
    }
    readConfigText(bytes);
    VL_DEBUG_OUT("Varlink::LoadConfig() game id %d, web %s%s, download %s, matchmaking %s:%d\n",
                 m_gameId, m_webHost, m_webPath, m_downloadURL, m_mpHost, m_mpPort);
    return 1;
}

bool Varlink::profileFileIsCurrent() const
{
    std::string bytes;
    // Four bytes are enough, as the version stands at the start of the record. An emptied file
    // gives -1 and so counts as not current.
    return profilefiles::readFile(savePath(kProfileFileName), 4, bytes) &&
           ProfileRecord::versionOf(bytes) == kProfileVersion;
}

int Varlink::LoadProfile()
{
    const std::string path = savePath(kProfileFileName);
    std::string bytes;
    if (path.empty() || !profilefiles::readFile(path, kProfileSize, bytes))
    {
        VL_DEBUG_OUT("Varlink::LoadProfile() %s not found \n", kProfileFileName);
        ResetProfile();
        return 0;
    }
    // On failure decode still leaves the version it found in the record, which is what the log
    // line below prints.
    ProfileRecord record;
    if (!record.decode(bytes))
    {
        VL_DEBUG_OUT("Varlink::LoadProfile() incorrect version %d \n", record.version);
        ResetProfile();
        return 0;
    }
    copyCut(m_userName, kUserNameSize, record.userName);
    copyCut(m_email, kEmailSize, record.email);
    m_emailFlag = record.emailFlag;
    copyCut(m_country, kCountrySize, record.country);
    m_score = record.score;
    // A password inside the profile wins over the credential file, because it was never moved
    // there. The credential file is consulted only when the record's field is empty.
    m_passwordFromProfile = record.password[0] != '\0';
    if (m_passwordFromProfile)
        copyCut(m_password, kPasswordSize, record.password);
    else
        profilefiles::loadPassword(m_password, kPasswordSize);
    // The e-mail address is the player's own: the log tells only whether one is kept.
    VL_DEBUG_OUT("Varlink::LoadProfile() user %s, e-mail %s, e-mail flag %d\n", m_userName,
                 m_email[0] != '\0' ? "kept" : "none", m_emailFlag);
    return 1;
}

int Varlink::SaveProfile()
{
    const std::string path = savePath(kProfileFileName);
    // The password field of this fresh record is left empty on purpose: the password goes to the
    // credential file alone, and the rewritten profile no longer carries it.
    ProfileRecord record;
    copyCut(record.userName, kUserNameSize, m_userName);
    copyCut(record.email, kEmailSize, m_email);
    record.emailFlag = m_emailFlag;
    copyCut(record.country, kCountrySize, m_country);
    record.score = m_score;
    const std::string bytes = record.encode();
    // The password goes first: a profile without it must never replace one
    // whose password is not stored yet.
    if (path.empty() || !profilefiles::storePassword(m_password) ||
        !profilefiles::writeAtomically(path, bytes.data(), bytes.size(), 0644))
    {
        VL_DEBUG_OUT("Varlink::SaveProfile() error creating file %s \n", kProfileFileName);
        return 0;
    }
    // Cleared only after both writes succeeded; until then the profile on disk may still be the
    // sole place that holds the password.
    m_passwordFromProfile = false;
    VL_DEBUG_OUT("Varlink::SaveProfile() user %s, e-mail %s, e-mail flag %d\n", m_userName,
                 m_email[0] != '\0' ? "kept" : "none", m_emailFlag);
    return 1;
}

int Varlink::EraseProfile()
{
    const std::string path = savePath(kProfileFileName);
    // The file is replaced by one of zero bytes, not removed. The next LoadProfile finds fewer
    // than 4 bytes, reads version -1 and ends with an empty profile.
    if (path.empty() || !profilefiles::writeAtomically(path, "", 0, 0644))
    {
        VL_DEBUG_OUT("Varlink::SaveProfile() error creating file %s \n", kProfileFileName);
        return 0;
    }
    profilefiles::erasePassword();
    ResetProfile();
    VL_DEBUG_OUT("Varlink::EraseProfile() profile erased!\n");
    return 1;
}

void Varlink::ResetProfile()
{
    VL_API_MEMSET(m_userName, 0, kUserNameSize);
    VL_API_MEMSET(m_password, 0, kPasswordSize);
    VL_API_MEMSET(m_email, 0, kEmailSize);
    VL_API_MEMSET(m_accountKey, 0, kAccountKeySize);
    m_emailFlag = 0;
    // Zero could be a real score, so an absent one has its own value.
    m_score = kNoScore;
    m_passwordFromProfile = false;
}

// The new score stays in memory even when the save fails, and the next successful SaveProfile
// writes it.
void Varlink::SetScore(int score)
{
    m_score = score;
    SaveProfile();
}

void Varlink::SetUsername(const char* name)
{
    copyCut(m_userName, kUserNameSize, name);
}

// The channel is asked first, because m_lastErrorCode may still hold an older outcome while a
// request runs or after it broke off. The stored outcome counts only when the channel is idle and
// without error.
int Varlink::getLastError()
{
    if (m_http != nullptr && m_http->IsInProgress())
        return -1;
    if (m_http != nullptr && m_http->IsErrorOccurred())
        return -2;
    return m_lastErrorCode;
}

void Varlink::cleanup()
{
    if (m_http != nullptr)
        m_http->Cancel();
}
