/*
 * Picks and creates the global MPwrapper for the chosen transport, then passes the menu's calls on
 * to it. The constructor ends the previous wrapper, makes the new one and keeps its pointer,
 * through which the forwarding methods go. Requests come as pairs of a send and a handle method,
 * with getLastError giving the result; the facade itself keeps no request state. It does work of
 * its own only where types differ or a null needs replacing, and in building the two name lists.
 * The WiFi settings come from a static override, then from the environment, then from the
 * defaults.
 */
#include "MPwrapperFacade.h"

#include "net/MPwrapper.h"

#include <cstdio>
#include <cstdlib>

namespace
{

constexpr std::uint32_t kLoopbackHost = 0x7F000001u;      // 127.0.0.1
constexpr std::uint32_t kLoopbackBroadcast = 0x7FFFFFFFu; // 127.255.255.255

// The loopback WiFi of the run's test setting, or nothing when it is unset.
// "1" keeps the transport's ports; "ANNOUNCE,LINK" names both.
std::optional<wifi::Settings> loopbackSettings()
{
    const char* setting = std::getenv("TENNIS_WIFI_LOOPBACK");
    // Unset, empty and "0" all mean no loopback; any other text turns it on, even one that holds
    // no ports.
    if (setting == nullptr || *setting == '\0' || std::string(setting) == "0")
        return std::nullopt;
    wifi::Settings settings;
    settings.announceAddress = kLoopbackBroadcast;
    settings.localAddress = kLoopbackHost;
    int announce = 0;
    int link = 0;
    char end = '\0';
    // The trailing %c catches leftovers: "5000,5001" converts two items, "5000,5001x" three and
    // "1" only one, so just the exact pair form sets ports.
    if (std::sscanf(setting, "%d,%d%c", &announce, &link, &end) == 2)
    {
        // Both ports must lie in 1 to 65535, or neither is taken; one good port is not used alone.
        if (announce > 0 && announce < 65536 && link > 0 && link < 65536)
        {
            settings.announcePort = announce;
            settings.linkPort = link;
        }
        else if (static bool told = false; !told)
        {
            // Asked every frame: said once.
            told = true;
            std::fprintf(stderr, "TENNIS_WIFI_LOOPBACK: ports out of range in '%s'\n", setting);
        }
    }
    // Ports that were rejected do not cancel the loopback: the two addresses still apply, with the
    // ports wifi::Settings starts with.
    return settings;
}

} // namespace

bool MPwrapperFacade::loopbackRequested()
{
    // Reads the environment anew on each call, so nothing is cached between the menu's question
    // and the making of a facade.
    return loopbackSettings().has_value();
}

MPwrapperFacade::MPwrapperFacade(int multiType) : MenuFacade(multiType)
{
    // The global pointer is about to be replaced, and the WiFi branch below assigns it directly,
    // so the old wrapper has to be ended first.
    MPwrapper::DestroyInstance();
    if (multiType == kOnline)
    {
        MPwrapper::CreateInstance(MPwrapper::MULTI_TYPE_ONLINE);
        // The address is handed to an existing wrapper, so this has to follow CreateInstance; an
        // empty string leaves the wrapper's own choice in place.
        if (!s_localAddress.empty())
            MPwrapper::g_MPwrapper->setLocalAddress(s_localAddress.c_str());
    }
    else if (std::optional<wifi::Settings> settings =
                 s_wifiSettings ? s_wifiSettings : loopbackSettings())
        MPwrapper::g_MPwrapper = new MPwrapper(*settings);
    else
        MPwrapper::CreateInstance(MPwrapper::MULTI_TYPE_WIFI);
    // Kept apart from the global so that the destructor can tell whether the global wrapper is
    // still this facade's. Once a newer facade exists, this pointer is stale and the older facade
    // must not forward calls any more.
    m_wrapper = MPwrapper::g_MPwrapper;
}

MPwrapperFacade::~MPwrapperFacade()
{
    // A facade made since then has already ended this one's wrapper.
    if (MPwrapper::g_MPwrapper == m_wrapper)
        MPwrapper::DestroyInstance();
}

int MPwrapperFacade::getLastError()
{
    // Passed on unchanged, since callers tell running (-1) from done (0) and from error codes by
    // the exact value.
    return m_wrapper->getLastError();
}

void MPwrapperFacade::cleanup()
{
    m_wrapper->cleanup();
}

bool MPwrapperFacade::IsProfileStored()
{
    return m_wrapper->IsProfileStored();
}

void MPwrapperFacade::SetUsername(const char* name)
{
    m_wrapper->SetUsername(name);
}

const char* MPwrapperFacade::GetUsername()
{
    return m_wrapper->GetUsername();
}

const char* MPwrapperFacade::GetPassword()
{
    return m_wrapper->GetPassword();
}

const char* MPwrapperFacade::GetCountry()
{
    return m_wrapper->GetCountry();
}

void MPwrapperFacade::SaveProfile()
{
    m_wrapper->SaveProfile();
}

void MPwrapperFacade::EraseProfile()
{
    m_wrapper->EraseProfile();
}

int MPwrapperFacade::GetScore()
{
    return m_wrapper->GetScore();
}

void MPwrapperFacade::SetScore(int score)
{
    m_wrapper->SetScore(score);
}

void MPwrapperFacade::sendLogin(const char* name, const char* password)
{
    m_wrapper->sendLogin(name, password);
}

void MPwrapperFacade::handleLogin()
{
    m_wrapper->handleLogin();
}

void MPwrapperFacade::sendRegister(const char* name, const char* password, const char* country,
                                   const char* email, bool emailOptIn)
{
    // The wrapper gets the opt-in as a number, 1 for yes and 0 for no.
    m_wrapper->sendRegister(name, password, country, email, emailOptIn ? 1 : 0);
}

void MPwrapperFacade::handleRegister()
{
    m_wrapper->handleRegister();
}

void MPwrapperFacade::sendHighscore(int score, int board, int kind)
{
    m_wrapper->sendHighscore(score, board, kind);
}

void MPwrapperFacade::handleHighscore()
{
    m_wrapper->handleHighscore();
}

void MPwrapperFacade::sendRankGet(int board, int count, int first, int kind)
{
    m_wrapper->sendRankGet(board, count, first, kind);
}

void MPwrapperFacade::handleRankGet()
{
    m_wrapper->handleRankGet();
}

void MPwrapperFacade::sendRankGetAroundPlayer(int board, int count, int first, int kind)
{
    m_wrapper->sendRankGetAroundPlayer(board, count, first, kind);
}

void MPwrapperFacade::handleRankGetAroundPlayer()
{
    m_wrapper->handleRankGetAroundPlayer();
}

int MPwrapperFacade::getCurrentPlayerLeaderboardScore()
{
    return m_wrapper->getCurrentPlayerLeaderboardScore();
}

int MPwrapperFacade::getLeaderboardEntryPlayerPosition(int index)
{
    return m_wrapper->getLeaderboardEntryPlayerPosition(index);
}

const char* MPwrapperFacade::getLeaderboardEntryPlayerName(int index)
{
    const char* name = m_wrapper->getLeaderboardEntryPlayerName(index);
    // A null name becomes an empty string, the same answer as MenuFacade's default, so callers can
    // use the result as text without a test. The other text getters here pass their pointer on as
    // it is.
    return name != nullptr ? name : "";
}

int MPwrapperFacade::getLeaderboardEntryPlayerScore(int index)
{
    return m_wrapper->getLeaderboardEntryPlayerScore(index);
}

void MPwrapperFacade::sendGetCountry()
{
    m_wrapper->sendGetCountry();
}

void MPwrapperFacade::handleGetCountry()
{
    m_wrapper->handleGetCountry();
}

void MPwrapperFacade::mpSendEstablishConnection()
{
    // Callers repeat this until the connect state reads 2 or 3. The facade does not filter the
    // repeats: each one reaches the wrapper.
    m_wrapper->mpSendEstablishConnection();
}

void MPwrapperFacade::mpHandleEstablishConnection()
{
    m_wrapper->mpHandleEstablishConnection();
}

int MPwrapperFacade::mpP2PGetConnectState()
{
    return m_wrapper->mpP2PGetConnectState();
}

void MPwrapperFacade::mpP2PSetConnectState(int state)
{
    m_wrapper->mpP2PSetConnectState(state);
}

void MPwrapperFacade::mpSendLogin()
{
    m_wrapper->mpSendLogin();
}

void MPwrapperFacade::mpHandleLogin()
{
    m_wrapper->mpHandleLogin();
}

void MPwrapperFacade::mpSendDisconnect()
{
    m_wrapper->mpSendDisconnect();
}

void MPwrapperFacade::mpHandleDisconnect()
{
    m_wrapper->mpHandleDisconnect();
}

bool MPwrapperFacade::mpIsConnected()
{
    return m_wrapper->mpIsConnected();
}

void MPwrapperFacade::mpSendUPnPPortMapping()
{
    m_wrapper->mpSendUPnPPortMapping();
}

void MPwrapperFacade::mpHandleUPnPPortMapping()
{
    m_wrapper->mpHandleUPnPPortMapping();
}

void MPwrapperFacade::mpP2PHandlePing()
{
    m_wrapper->mpP2PHandlePing();
}

COnlineGameRoomList* MPwrapperFacade::mpP2PGetGameRoomList()
{
    // The wrapper's own pointer is handed on, so the caller gets no copy.
    return m_wrapper->mpP2PGetGameRoomList();
}

COnlineGameRoom* MPwrapperFacade::mpP2PGetCurrentGameRoom()
{
    return m_wrapper->mpP2PGetCurrentGameRoom();
}

void MPwrapperFacade::mpUpdateGameServerData()
{
    m_wrapper->mpUpdateGameServerData();
}

// Values outside 0 to 255 lose their high bits: a count of 256 is sent as 0, 300 as 44 and a first
// of -1 as 255.
void MPwrapperFacade::mpSendListSession(int count, int first)
{
    // The request carries both as single bytes.
    m_wrapper->mpSendListSession(static_cast<unsigned char>(count),
                                 static_cast<unsigned char>(first));
}

void MPwrapperFacade::mpHandleListSession()
{
    m_wrapper->mpHandleListSession();
}

void MPwrapperFacade::leaveFromSessionList()
{
    m_wrapper->leaveFromSessionList();
}

int MPwrapperFacade::getSessionNumber()
{
    return m_wrapper->getSessionNumber();
}

const char* MPwrapperFacade::getSessionData(int index)
{
    // The index is not checked or shifted here, so -1 for this device's own session reaches the
    // wrapper as it is.
    return m_wrapper->getSessionData(index);
}

// Gives the menu an array of plain text pointers in place of the wrapper's Name array. Only
// pointers are stored, so the list must not be used after the wrapper has ended, and each call
// refills the same member array.
const char* const* MPwrapperFacade::getSessionList()
{
    const MPwrapper::Name* names = m_wrapper->getSessionList();
    // Null means there is no list; the pointers from an earlier call stay in the member array but
    // are not returned.
    if (names == nullptr)
        return nullptr;
    // Reads ten entries whatever the number of sessions, so the wrapper's array must hold at least
    // ten, matching m_sessionNames.
    for (int i = 0; i < 10; ++i)
        m_sessionNames[i] = names[i];
    return m_sessionNames;
}

const char* const* MPwrapperFacade::getPlayerList()
{
    const MPwrapper::Name* names = m_wrapper->getPlayerList();
    if (names == nullptr)
        return nullptr;
    // Two entries, host first, are read even when only one player is present; getPlayerNumber
    // tells how many there are.
    for (int i = 0; i < 2; ++i)
        m_playerNames[i] = names[i];
    return m_playerNames;
}

void MPwrapperFacade::mpSendCreateSession(const char* name, const char* sessionData,
                                          const char* gameData, const char* password)
{
    m_wrapper->mpSendCreateSession(name, sessionData, gameData, password);
}

void MPwrapperFacade::mpHandleCreateSession()
{
    m_wrapper->mpHandleCreateSession();
}

void MPwrapperFacade::mpSendJoinSession(int index, const char* joinData, const char* password)
{
    m_wrapper->mpSendJoinSession(index, joinData, password);
}

void MPwrapperFacade::mpHandleJoinSession()
{
    m_wrapper->mpHandleJoinSession();
}

const char* MPwrapperFacade::getJoinerInfo()
{
    return m_wrapper->getJoinerInfo();
}

void MPwrapperFacade::mpSendLeaveSession()
{
    m_wrapper->mpSendLeaveSession();
}

void MPwrapperFacade::mpHandleLeaveSession()
{
    m_wrapper->mpHandleLeaveSession();
}

bool MPwrapperFacade::mpSendKickOutPlayer(int index)
{
    // The result has to reach the caller: after false no request is running, so there is nothing
    // for mpHandleKickOutPlayer to finish.
    return m_wrapper->mpSendKickOutPlayer(index);
}

void MPwrapperFacade::mpHandleKickOutPlayer()
{
    m_wrapper->mpHandleKickOutPlayer();
}

bool MPwrapperFacade::mpSendStartGame()
{
    return m_wrapper->mpSendStartGame();
}

void MPwrapperFacade::mpHandleStartGame()
{
    m_wrapper->mpHandleStartGame();
}

void MPwrapperFacade::mpSendFinishGame()
{
    m_wrapper->mpSendFinishGame();
}

void MPwrapperFacade::mpHandleFinishGame()
{
    m_wrapper->mpHandleFinishGame();
}

int MPwrapperFacade::getPlayerNumber()
{
    return m_wrapper->getPlayerNumber();
}

bool MPwrapperFacade::mpIsInSession()
{
    return m_wrapper->mpIsInSession();
}

bool MPwrapperFacade::mpIsInGame()
{
    return m_wrapper->mpIsInGame();
}

bool MPwrapperFacade::mpIsMaster()
{
    return m_wrapper->mpIsMaster();
}

void MPwrapperFacade::mpHandleUpdates()
{
    m_wrapper->mpHandleUpdates();
}

bool MPwrapperFacade::mpPeerLost()
{
    // Replaces the base class's constant false with the wrapper's answer.
    return m_wrapper->mpPeerLost();
}

void MPwrapperFacade::beforeGame(int opponentScore)
{
    m_wrapper->beforeGame(opponentScore);
}
