/*
 * Passes the menu's requests and the in-match packets to one of two clients, Varlink or
 * WIFIPlayer, picked when the facade is built. Menu requests branch on isOnline and reach the
 * client through online() or wifi(), which assert that it exists. Packets and questions about the
 * session go through m_link instead, so they also work over a link handed in by a test, and
 * without a link they do nothing or answer false or 0. Several WiFi handle operations have nothing
 * to wait for and just set the last error to 0, which ends the caller's poll. Session texts read
 * back online sit in static buffers that a later call overwrites.
 */
#include "MPwrapper.h"

#include "MPGameLink.h"
#include "MPMatchWorld.h"
#include "match/Environment.h"
#include "net/online/CIPhoneSocket.h"
#include "net/online/Connection.h"
#include "net/online/OnlineGameRoom.h"
#include "net/online/Varlink.h"
#include "net/wifi/WIFIPlayer.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include "irrTypes.h"

#include <cstring>

namespace
{

// The WiFi counterpart of the connect state the online client keeps. It lives outside the
// instance, so destroying the facade does not by itself put it back to 0.
int wifiConnectState = 0;
// Holds the text getSessionData returns online. The next such call writes over it, so a caller
// comparing two rooms must copy the first text before asking for the second.
char s_room_data[MPwrapper::kTextSize] = {};
// Kept apart from the room buffer so that a joiner's text and a room's text can be held at the
// same time.
char s_player_data[MPwrapper::kTextSize] = {};

// Starting values in seconds for the latency samples, used until measured ones replace them.
constexpr float kOnlineLatency = 0.4f;
constexpr float kWifiLatency = 0.1f;
// Host and joiner; mpSendCreateSession passes it for both of the room's player numbers.
constexpr int kRoomPlayers = 2;

void wrongTransport()
{
    // The literal is a non-null pointer, so the condition is still false and the text is there to
    // show up with the failed assertion.
    IRR_ASSERT(0 && "Can not call this function!");
}

// Cut to the buffer with its terminator.
void copyText(char (&to)[MPwrapper::kTextSize], const char* from)
{
    // A null source becomes an empty text. strncpy writes no terminator when the source fills the
    // count, hence the explicit one on the last byte: of a 200-character text the first 127 stay.
    std::strncpy(to, from != nullptr ? from : "", sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

// The first string of a copy of the packet, or "" when it holds none.
const char* firstString(const DataPacket* data, char (&to)[MPwrapper::kTextSize])
{
    if (data == nullptr)
        return "";
    // The string is taken from a copy, so the packet the room or player holds is left as it was.
    DefaultDataPacket copy(data);
    char* text = nullptr;
    unsigned char length = 0;
    if (!copy.getString(text, length))
        return "";
    copyText(to, text);
    // getString hands over a new array, which has to be freed here once its text is in the
    // caller's buffer.
    delete[] text;
    return to;
}

// A packet holding one string; its length byte takes the text's length
// modulo 256, as the peers read it.
void stringPacket(DefaultDataPacket& packet, const char* text)
{
    // A null text adds no string, yet the packet is still packed, so the receiver gets a packet
    // without one. A text of 300 characters gets the length byte 300 - 256 = 44.
    if (text != nullptr)
        packet.addString(text, static_cast<unsigned char>(std::strlen(text)));
    packet.packMessage();
}

// Adapts the online client to the link the facade talks to. It borrows the client, which must
// outlive it.
class OnlineLink final : public MPGameLink
{
public:
    explicit OnlineLink(Varlink& client) : m_client(client) {}
    void pump() override { m_client.mpP2PHandleUpdate(); }
    // Every in-match packet goes reliably online.
    void send(DataPacket* packet, bool) override { m_client.mpP2PSendGameData(packet, true); }
    bool next(char*& sender, DataPacket*& packet) override
    {
        return m_client.mpP2PCheckGameData(sender, packet);
    }
    void leave() override { m_client.mpP2PSendLeaveRoom(); }
    bool isMaster() override { return m_client.mpP2PIsHost(); }
    bool isInSession() override { return m_client.mpP2PIsInRoom(); }
    bool isInGame() override { return m_client.mpP2PIsInGame(); }
    bool hasOpponentFinished() override { return m_client.mpP2PIsGameFinished(); }
    unsigned char playerCount() override
    {
        // There is no current room outside a session, which counts as no players.
        const COnlineGameRoom* room = m_client.getCurrentRoom();
        return room != nullptr ? static_cast<unsigned char>(room->GetPlayerCount()) : 0;
    }

private:
    Varlink& m_client;
};

// Adapts the WiFi client in the same way, also by a borrowed reference. Most of the session's
// state is derived from the client's connect level, so the comparisons below depend on the order
// of the LEVEL_ constants.
class WifiLink final : public MPGameLink
{
public:
    explicit WifiLink(WIFIPlayer& client) : m_client(client) {}
    void pump() override { m_client.handleUpdates(); }
    void send(DataPacket* packet, bool) override { m_client.sendGameData(packet); }
    // The queued body starts with the game message's body length.
    bool next(char*&, DataPacket*& packet) override
    {
        // The queued message is owned here and freed on return; the caller gets a separate packet
        // to delete. The sender is left untouched, so the caller must set it to null beforehand.
        std::unique_ptr<DataPacket> queued = m_client.getNextInGameMessage();
        if (!queued)
            return false;
        auto* body = new DefaultDataPacket();
        const int length = queued->getMessageLen();
        // Drops the leading length byte, so that the first byte the reader sees is the message
        // tag, as online: a queued body of 13 bytes gives one of 12. With a length of 0 or 1
        // nothing is left to copy, and the caller still gets true with an empty packet.
        if (length > 1)
            body->setMessageBody(queued->getMessageBody() + 1, length - 1);
        packet = body;
        return true;
    }
    void leave() override { m_client.leaveSession(); }
    bool isMaster() override
    {
        // A host has one level while waiting for its match and another while playing it, so both
        // must be tested or it would stop being the master when the match starts.
        const unsigned char level = m_client.getMPConnectLevel();
        return level == WIFIPlayer::LEVEL_HOSTING || level == WIFIPlayer::LEVEL_PLAYING_HOST;
    }
    bool isInSession() override { return m_client.getMPConnectLevel() > WIFIPlayer::LEVEL_IDLE; }
    // Hosting is a session but not yet a game, so the bound here is one step further than in
    // isInSession.
    bool isInGame() override { return m_client.getMPConnectLevel() > WIFIPlayer::LEVEL_HOSTING; }
    bool hasOpponentFinished() override { return false; }
    unsigned char playerCount() override { return m_client.getPlayerCount(); }

private:
    WIFIPlayer& m_client;
};

} // namespace

// ---- Lifetime --------------------------------------------------------------

void MPwrapper::CreateInstance(int multiType)
{
    // The old facade goes first, so its socket cleanup runs before the new one's startup. Pointers
    // kept from an earlier GetInstance are dangling after this.
    DestroyInstance();
    g_MPwrapper = new MPwrapper(multiType);
}

void MPwrapper::DestroyInstance()
{
    // The pointer is cleared after the delete, so GetInstance still returns the facade while its
    // destructor runs. Calling this with no instance is harmless.
    delete g_MPwrapper;
    g_MPwrapper = nullptr;
}

// Builds the client before the link, because the link keeps a reference to it. The online branch
// also starts the socket layer, which the destructor shuts down again. Each latency slot is filled
// with the transport's default, so an estimate made before the first echo does not start from
// zero.
MPwrapper::MPwrapper(int multiType) : MultiType(multiType)
{
    if (isOnline())
    {
        m_online = std::make_unique<Varlink>();
        CIPhoneSocket::Startup();
        m_link = std::make_unique<OnlineLink>(*m_online);
    }
    else
    {
        m_wifi = std::make_unique<WIFIPlayer>();
        m_link = std::make_unique<WifiLink>(*m_wifi);
    }
    m_world = MPMatchWorld::makeGameWorld();
    for (float& sample : m_latencySamples)
        sample = isOnline() ? kOnlineLatency : kWifiLatency;
    initGameData(false);
}

// Same as the WiFi branch of the constructor above, but with the announcing and linking settings
// given and a match world that may be replaced; a null world means the game's own.
MPwrapper::MPwrapper(const wifi::Settings& settings, std::unique_ptr<MPMatchWorld> world)
    : MultiType(MULTI_TYPE_WIFI), m_world(std::move(world))
{
    m_wifi = std::make_unique<WIFIPlayer>(settings);
    m_link = std::make_unique<WifiLink>(*m_wifi);
    if (!m_world)
        m_world = MPMatchWorld::makeGameWorld();
    for (float& sample : m_latencySamples)
        sample = kWifiLatency;
    initGameData(false);
}

// Leaves both m_online and m_wifi empty, so code that must work here has to test those pointers or
// go through m_link rather than call online() or wifi(). The type still matters without a client:
// it picks the starting latency and whether there is a score.
MPwrapper::MPwrapper(int multiType, std::unique_ptr<MPGameLink> link,
                     std::unique_ptr<MPMatchWorld> world)
    : MultiType(multiType), m_link(std::move(link)), m_world(std::move(world))
{
    if (!m_world)
        m_world = MPMatchWorld::makeGameWorld();
    for (float& sample : m_latencySamples)
        sample = isOnline() ? kOnlineLatency : kWifiLatency;
    initGameData(false);
}

// The null link is what makes this facade inert: the session queries test m_link first and answer
// false or 0.
MPwrapper::MPwrapper() : MPwrapper(MULTI_TYPE_WIFI, nullptr) {}

// The order matters. The link goes before the clients it refers to, and the online client goes
// before the socket layer is shut down. Clearup is tied to m_online because that is also the
// condition for Startup; an online facade over a given link never started the sockets.
MPwrapper::~MPwrapper()
{
    dropRemoteInput();
    m_link.reset();
    m_wifi.reset();
    if (m_online)
    {
        m_online.reset();
        CIPhoneSocket::Clearup();
    }
}

// Gives up the network player's input, deleting it only if no player slot of the match world holds
// it. Deleting an installed one would leave the world with a dangling pointer.
void MPwrapper::dropRemoteInput()
{
    // An input the match world holds is the world's to delete.
    bool installed = false;
    // With no input at all, an empty slot may match the null pointer; nothing is deleted then, and
    // deleting null would do nothing either.
    for (int s = 0; s < Environment::kPlayerSlots; ++s)
        installed = installed || Environment::getInput(s) == m_remoteInput;
    if (!installed)
        delete m_remoteInput;
    m_remoteInput = nullptr;
}

// The earlier input is released first, so repeated calls for new matches do not leak one the world
// never took.
void MPwrapper::initializePlayerWith(int slot, Player* player)
{
    dropRemoteInput();
    m_remoteInput = new MPInput(slot, player);
}

// Without this call m_remoteInput would dangle after the world deletes the input: dropRemoteInput
// would then find it in no slot and delete it a second time. Inputs other than the network
// player's are ignored.
void MPwrapper::forgetRemoteInput(const Input* input)
{
    if (input != nullptr && input == m_remoteInput)
        m_remoteInput = nullptr;
}

Varlink& MPwrapper::online()
{
    if (!m_online)
        wrongTransport();
    return *m_online;
}

WIFIPlayer& MPwrapper::wifi()
{
    if (!m_wifi)
        wrongTransport();
    return *m_wifi;
}

// ---- Results of requests ---------------------------------------------------

int MPwrapper::getLastError()
{
    // Asks the same client that took the request, so the result belongs to the transport's latest
    // operation.
    return isOnline() ? online().getLastError() : wifi().getLastError();
}

void MPwrapper::cleanup()
{
    if (isOnline())
        online().cleanup();
}

// ---- Profile ---------------------------------------------------------------

bool MPwrapper::IsProfileStored()
{
    // Unlike SaveProfile and EraseProfile, this has no WiFi branch and runs into the assertion in
    // online(), so check the transport before calling.
    return online().IsProfileStored();
}

void MPwrapper::SetUsername(const char* name)
{
    if (isOnline())
        online().SetUsername(name);
    else
        wifi().SetUsername(name);
}

const char* MPwrapper::GetUsername()
{
    return isOnline() ? online().GetUsername() : wifi().GetUsername();
}

const char* MPwrapper::GetPassword()
{
    // WiFi has no password; the empty text spares callers a null check in that case.
    return isOnline() ? online().GetPassword() : "";
}

const char* MPwrapper::GetCountry()
{
    return isOnline() ? online().GetCountry() : "";
}

void MPwrapper::SaveProfile()
{
    if (isOnline())
        online().SaveProfile();
}

void MPwrapper::EraseProfile()
{
    if (isOnline())
        online().EraseProfile();
}

int MPwrapper::GetScore()
{
    if (!isOnline())
        return 0;
    // An online facade over a given link has no client to ask, so the score comes from memory.
    // SetScore makes the same choice, which keeps the pair consistent.
    return m_online ? m_online->GetScore() : m_score;
}

void MPwrapper::SetScore(int score)
{
    if (!isOnline())
        wrongTransport();
    else if (m_online)
        m_online->SetScore(score);
    else
        m_score = score;
}

// ---- Web requests ----------------------------------------------------------

void MPwrapper::sendLogin(const char* user, const char* password)
{
    // This request and the others of this group go straight to online() without a transport test,
    // so they are not to be called on a WiFi facade; the country request at the end is the
    // exception.
    online().sendLogin(user, password);
}

void MPwrapper::handleLogin()
{
    online().handleLogin();
}

void MPwrapper::sendRegister(const char* user, const char* password, const char* country,
                             const char* email, int emailFlag)
{
    online().sendRegister(user, password, country, email, emailFlag);
}

void MPwrapper::handleRegister()
{
    online().handleRegister();
}

void MPwrapper::sendHighscore(int score, int l, int t)
{
    online().sendHighscore(score, l, t);
}

void MPwrapper::handleHighscore()
{
    online().handleHighscore();
}

void MPwrapper::sendRankGet(int l, int p, int t, int extraCount)
{
    online().sendRankGet(l, p, t, extraCount);
}

void MPwrapper::handleRankGet()
{
    online().handleRankGet();
}

void MPwrapper::sendRankGetAroundPlayer(int l, int p, int t, int extraCount)
{
    online().sendRankGetAroundPlayer(l, p, t, extraCount);
}

void MPwrapper::handleRankGetAroundPlayer()
{
    online().handleRankGetAroundPlayer();
}

int MPwrapper::getLeaderboardSize()
{
    return online().getLeaderboardSize();
}

int MPwrapper::getLeaderboardEntryPlayerPosition(int index)
{
    return online().getLeaderboardEntryPlayerPosition(index);
}

const char* MPwrapper::getLeaderboardEntryPlayerName(int index)
{
    return online().getLeaderboardEntryPlayerName(index);
}

int MPwrapper::getLeaderboardEntryPlayerScore(int index)
{
    return online().getLeaderboardEntryPlayerScore(index);
}

int MPwrapper::getCurrentPlayerLeaderboardScore()
{
    return online().getCurrentPlayerLeaderboardScore();
}

void MPwrapper::sendGetCountry()
{
    // On WiFi this is skipped quietly, so the menu can call it without knowing the transport.
    if (isOnline())
        online().sendGetCountry();
}

void MPwrapper::handleGetCountry()
{
    if (isOnline())
        online().handleGetCountry();
}

// ---- Matchmaking server ----------------------------------------------------

void MPwrapper::mpSendEstablishConnection()
{
    online().mpSendEstablishConnection();
}

void MPwrapper::mpHandleEstablishConnection()
{
    online().mpHandleEstablishConnection();
}

void MPwrapper::mpSendLogin()
{
    online().mpSendLogin();
}

void MPwrapper::mpHandleLogin()
{
    online().mpHandleLogin();
}

void MPwrapper::mpSendDisconnect()
{
    online().mpSendDisconnect();
}

void MPwrapper::mpHandleDisconnect()
{
    online().mpHandleDisconnect();
}

void MPwrapper::mpSendUPnPPortMapping()
{
    online().mpSendUPnPPortMapping();
}

void MPwrapper::mpHandleUPnPPortMapping()
{
    online().mpHandleUPnPPortMapping();
}

COnlineGameRoom* MPwrapper::mpP2PGetCurrentGameRoom()
{
    return online().getCurrentRoom();
}

COnlineGameRoomList* MPwrapper::mpP2PGetGameRoomList()
{
    return online().getRoomList();
}

bool MPwrapper::mpIsConnected()
{
    if (!isOnline())
        return wifi().hasLink();
    // The link may not exist yet, which counts as not connected.
    const Connection* link = online().getLink();
    return link != nullptr && link->isConnected();
}

void MPwrapper::mpUpdateGameServerData()
{
    if (!isOnline())
    {
        // WiFi has no server to keep alive, but its transport needs its frame, so the same menu
        // call serves both.
        wifi().handleUpdates();
        return;
    }
    online().mpP2PKeepConnectionToGameServer();
}

int MPwrapper::mpP2PGetConnectState()
{
    // On WiFi this is the file's own variable, set by mpP2PSetConnectState and by
    // mpSendJoinSession.
    return isOnline() ? online().getP2PConnectState() : wifiConnectState;
}

void MPwrapper::mpP2PSetConnectState(int state)
{
    if (isOnline())
        online().setP2PConnectState(state);
    else
        wifiConnectState = state;
}

void MPwrapper::mpP2PHandlePing()
{
    if (isOnline())
        online().mpP2PHandlePing();
}

void MPwrapper::setLocalAddress(const char* ip)
{
    online().setLocalIPOverride(ip);
}

// ---- Sessions --------------------------------------------------------------

const MPwrapper::Name* MPwrapper::getSessionList()
{
    return wifi().getSessionList();
}

const MPwrapper::Name* MPwrapper::getPlayerList()
{
    return wifi().getPlayerList();
}

void MPwrapper::mpSendListSession(unsigned char count, unsigned char first)
{
    // The count and first index page through the server's rooms online; WiFi ignores both.
    if (isOnline())
        online().mpP2PSendListRoom(count, first, nullptr);
    else
        wifi().startListSession();
}

void MPwrapper::mpHandleListSession()
{
    if (isOnline())
        online().mpP2PHandleListRoom();
    else
        wifi().setLastError(0);
}

void MPwrapper::leaveFromSessionList()
{
    // Ends the listening that mpSendListSession started. Online the list was a request to the
    // server, so there is nothing to stop.
    if (!isOnline())
        wifi().stopListSession();
}

int MPwrapper::getSessionNumber()
{
    if (!isOnline())
        return wifi().getSessionCount();
    const COnlineGameRoomList* list = online().getRoomList();
    return list != nullptr ? list->GetCount() : 0;
}

const char* MPwrapper::getSessionData(int index)
{
    // For -1 WiFi answers from the copy made when the session was created or joined, not from the
    // list of discovered sessions.
    if (!isOnline())
        return index == -1 ? m_currentSessionData : wifi().getSessionData(index);
    Varlink& client = online();
    const COnlineGameRoom* room = nullptr;
    if (index == -1)
        room = client.getCurrentRoom();
    else if (const COnlineGameRoomList* list = client.getRoomList();
             list != nullptr && index >= 0 && index < list->GetCount())
        room = list->Get(index);
    // An index outside the list, no list and no current room all end here as a null room and give
    // an empty text, never null.
    return room != nullptr ? firstString(room->GetData(), s_room_data) : "";
}

void MPwrapper::mpSendCreateSession(const char* name, const char* sessionData, const char* gameData,
                                    const char* password)
{
    if (!isOnline())
    {
        wifi().createSession(name, sessionData);
        // Kept for getSessionData(-1), cut to 127 characters. WiFi uses neither the game data nor
        // the password.
        copyText(m_currentSessionData, sessionData);
        return;
    }
    DefaultDataPacket session;
    DefaultDataPacket game;
    stringPacket(session, sessionData);
    stringPacket(game, gameData);
    online().mpP2PSendCreateRoom(name, &session, &game, kRoomPlayers, kRoomPlayers, password);
}

void MPwrapper::mpHandleCreateSession()
{
    if (isOnline())
        online().mpP2PHandleCreateRoom();
    else
        wifi().setLastError(0);
}

void MPwrapper::mpSendJoinSession(int index, const char* joinData, const char* password)
{
    if (!isOnline())
    {
        WIFIPlayer& client = wifi();
        IRR_ASSERT(client.getSessionList());
        // A stale index would name a session past the list.
        if (index < 0 || index >= client.getSessionCount())
        {
            VL_DEBUG_OUT("No listed session %d to join\n", index);
            // A refused join leaves the same connect state as one that was sent, 2, and is marked
            // by this error. With three sessions listed, index 3 is refused and index 2 goes
            // through.
            client.setLastError(WIFIPlayer::ERROR_JOIN_FAILED);
            wifiConnectState = 2;
            return;
        }
        client.joinSession(client.getSessionList()[index], joinData);
        // Copied now because the list belongs to the client and can change as announcements come
        // in.
        copyText(m_currentSessionData, client.getSessionData(index));
        wifiConnectState = 2;
        return;
    }
    Varlink& client = online();
    if (index == -1)
    {
        // The null arguments mark the call as a continuation, so no room is looked up and no join
        // data is packed.
        client.mpP2PSendJoinRoom(nullptr, nullptr, nullptr);
        return;
    }
    const COnlineGameRoomList* list = client.getRoomList();
    // The list is checked before use because it may have changed since the menu showed it; an
    // index outside it gives a null room and so a null name below.
    const COnlineGameRoom* room =
        list != nullptr && index >= 0 && index < list->GetCount() ? list->Get(index) : nullptr;
    DefaultDataPacket join;
    stringPacket(join, joinData);
    client.mpP2PSendJoinRoom(room != nullptr ? room->GetName() : nullptr, &join, password);
}

void MPwrapper::mpHandleJoinSession()
{
    if (isOnline())
        online().mpP2PHandleJoinRoom();
    else
        wifi().handleJoinSession();
}

const char* MPwrapper::getJoinerInfo()
{
    if (!isOnline())
        return wifi().getJoinInfo();
    const COnlineGameRoom* room = online().getCurrentRoom();
    // Player 0 is the host, so the joiner is player 1; until one is there the text is empty.
    const COnlinePlayer* joiner = room != nullptr ? room->GetPlayer(1) : nullptr;
    return joiner != nullptr ? firstString(joiner->m_data, s_player_data) : "";
}

void MPwrapper::mpSendLeaveSession()
{
    // Goes through the link, so it also works on a facade without a client and does nothing on one
    // without a link.
    if (m_link)
        m_link->leave();
}

void MPwrapper::mpHandleLeaveSession()
{
    if (isOnline())
        online().mpP2PHandleLeaveRoom();
    else
        wifi().setLastError(0);
}

bool MPwrapper::mpSendKickOutPlayer(int index)
{
    if (!isOnline())
    {
        WIFIPlayer& client = wifi();
        IRR_ASSERT(client.getPlayerList());
        // Only the joiner can be sent away: the transport stops on any other name.
        if (index < 1 || index >= client.getPlayerCount())
            return false;
        client.kickOutPlayer(client.getPlayerList()[index]);
        return true;
    }
    Varlink& client = online();
    const COnlineGameRoom* room = client.getCurrentRoom();
    const int players = room != nullptr ? room->GetPlayerCount() : 0;
    if (players < 2 || index < 1 || index >= players)
        return false;
    const COnlinePlayer* player = room->GetPlayer(index);
    if (player == nullptr)
        return false;
    client.mpP2PSendKickOutPlayer(player->GetName());
    return true;
}

void MPwrapper::mpHandleKickOutPlayer()
{
    if (!isOnline())
    {
        wifi().setLastError(0);
        return;
    }
    online().mpP2PHandleKickOutPlayer();
}

bool MPwrapper::mpSendStartGame()
{
    if (!isOnline())
    {
        // WiFi has no readiness check here and reports true at once; online the room has to allow
        // the start first.
        wifi().sendStartGame();
        return true;
    }
    Varlink& client = online();
    if (!client.mpP2PCanStartGame())
        return false;
    client.mpP2PSendStartGame();
    return true;
}

void MPwrapper::mpHandleStartGame()
{
    if (isOnline())
        online().mpP2PHandleStartGame();
    else
        wifi().setLastError(0);
}

void MPwrapper::mpSendFinishGame()
{
    if (isOnline())
        online().mpP2PSendFinishGame();
    else
        wifi().leaveSession();
}

void MPwrapper::mpHandleFinishGame()
{
    if (isOnline())
        online().mpP2PHandleFinishGame();
    else
        wifi().setLastError(0);
}

unsigned char MPwrapper::getPlayerNumber() const
{
    return m_link ? m_link->playerCount() : 0;
}

bool MPwrapper::mpIsInSession() const
{
    return m_link && m_link->isInSession();
}

bool MPwrapper::mpIsInGame() const
{
    return m_link && m_link->isInGame();
}

bool MPwrapper::mpIsMaster() const
{
    return m_link && m_link->isMaster();
}

bool MPwrapper::mpHasOpponnentFinished() const
{
    return m_link && m_link->hasOpponentFinished();
}

void MPwrapper::mpHandleUpdates()
{
    if (m_link)
        m_link->pump();
}

void MPwrapper::mpKeepLinks()
{
    // A match's link is the match screen's to keep.
    if (mpIsInGame())
        return;
    // Tests the clients themselves rather than isOnline, so a facade without one passes through
    // instead of hitting the assertion.
    if (m_online)
        m_online->mpP2PKeepLinks();
    else if (m_wifi)
        m_wifi->handleUpdates();
}

bool MPwrapper::mpPeerLost() const
{
    // A facade without a client has nobody to ask and reports no loss.
    if (m_online)
        return m_online->mpP2PPeerLost();
    return m_wifi && m_wifi->peerTimedOut();
}

void MPwrapper::mpP2PSendGameData(DataPacket* packet, bool reliable)
{
    // Without a link the packet is silently not sent; it is not deleted here in either case.
    if (m_link)
        m_link->send(packet, reliable);
}

bool MPwrapper::mpP2PCheckGameData(char*& sender, DataPacket*& packet)
{
    // When there is no link, both references stay as the caller set them.
    return m_link && m_link->next(sender, packet);
}
