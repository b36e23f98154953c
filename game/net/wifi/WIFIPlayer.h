// Local WiFi play without a server: a host announces its session by UDP
// broadcast, the other devices list the announcements, a joiner opens a TCP
// link to the host and is accepted, the host starts the match, and both sides
// then exchange their in-match packets as game data over the link. Pumped once
// a frame; nothing waits except the connect of a join (at most 5 s).
#pragma once

#include "net/wifi/Announcement.h"
#include "net/wifi/WifiSettings.h"
#include "net/wire/DataPacket.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace wifi
{
class CommonSocket;
class Message;
} // namespace wifi

// One per WiFi facade; it owns its sockets and the received game data.
// Times are milliseconds of VL_API_GET_TIME.
class WIFIPlayer
{
public:
    using Name = char[wifi::NAME_FIELD_SIZE];
    using SessionData = char[wifi::SESSION_DATA_FIELD_SIZE];

    static constexpr int MAX_SESSIONS = 10;

    // Connect levels.
    static constexpr unsigned char LEVEL_IDLE = 2; // idle or listing
    static constexpr unsigned char LEVEL_JOINED = 3;
    static constexpr unsigned char LEVEL_HOSTING = 4;
    static constexpr unsigned char LEVEL_PLAYING_JOINER = 5;
    static constexpr unsigned char LEVEL_PLAYING_HOST = 6;

    // Link message ids; any other byte 1 is the body length of game data.
    static constexpr unsigned char MSG_KEEP_ALIVE = 100;
    static constexpr unsigned char MSG_JOIN = 101;
    static constexpr unsigned char MSG_ACCEPT = 102;
    static constexpr unsigned char MSG_START = 103;

    // Last errors besides 0 and -1 (a join running).
    static constexpr int ERROR_JOIN_FAILED = -2;
    static constexpr int ERROR_JOIN_DROPPED = 504;

    WIFIPlayer();
    explicit WIFIPlayer(const wifi::Settings& settings);
    ~WIFIPlayer();
    WIFIPlayer(const WIFIPlayer&) = delete;
    WIFIPlayer& operator=(const WIFIPlayer&) = delete;

    void SetUsername(const char* name);
    const char* GetUsername() const { return m_username; }

    // Hosts: announces the session (the session name is not used: joiners
    // choose a session by the host's user name) and listens for a joiner.
    void createSession(const char* sessionName, const char* sessionData);
    // The steps of createSession, also called alone: the announcing socket,
    // the listening socket, and the accept of waiting links (at most one
    // joiner; others are closed).
    void startBroadcast();
    void stopBroadcast();
    void startListen();
    void acceptListen();
    void stopListen();

    // Lists the sessions announced on the network.
    void startListSession();
    void stopListSession();
    void clearSessionList();

    // A host announces once a second; a lister reads announcements and forgets
    // a session not heard for about 3 s.
    void updateListSession();
    // Accepts and reads the link, sends the keep-alive each second, and drops
    // the link after 20 s of silence from the peer.
    void updateGameData();
    // updateListSession, then updateGameData.
    void handleUpdates();

    // Connects to the listed session of that host name (up to 5 s) and starts
    // the join; the last error then tells how it goes.
    void joinSession(const char* sessionName, const char* joinData);
    // One step of the join: last error 0 once accepted, ERROR_JOIN_DROPPED when
    // the host closed the link after the request, ERROR_JOIN_FAILED otherwise.
    void handleJoinSession();

    // Host: the joiner is told, announcing stops and old game data goes.
    void sendStartGame();
    // Host, before the game: drops the joiner (who must be the one named).
    void kickOutPlayer(const char* playerName);
    // Back to idle: every link, the announcement and the game data gone.
    void leaveSession();

    // Packs the packet and sends its body as game data; a body of 100 to 103
    // bytes (it would read as a control message) or too long for one message
    // is not sent, with a log line.
    void sendGameData(DataPacket* packet);
    // The oldest received game packet (its body: the body length, then the
    // body), or null.
    std::unique_ptr<DataPacket> getNextInGameMessage();
    void clearGameData();

    // Handles one complete message received on the link.
    void processMsg(wifi::Message* msg);

    int getLastError() const { return m_lastError; }
    void setLastError(int error) { m_lastError = error; }
    unsigned char getMPConnectLevel() const { return m_MPConnectLevel; }
    unsigned char getPlayerCount() const { return m_playerCount; }
    // The host's name, then the joiner's.
    const Name* getPlayerList() const { return m_lPlayerList; }
    unsigned char getSessionCount() const { return m_sessionCount; }
    const Name* getSessionList() const { return m_sessionNames; }
    // The listed session's data text; "" for a slot out of range.
    const char* getSessionData(int slot) const;
    // When a listed session was last heard (VL_API_GET_TIME).
    int getSessionSeen(int slot) const;
    const char* getJoinInfo() const { return m_joinInfo; }
    int getJoinStep() const { return m_joinStep; }
    // The link of a joined (or joining) game, or a host's link that may still
    // send its join.
    bool hasLink() const { return m_linkSocket != nullptr || !m_pendingLinks.empty(); }
    // A host's links that have not sent their join yet.
    int getPendingLinkCount() const { return static_cast<int>(m_pendingLinks.size()); }
    const wifi::Settings& getSettings() const { return m_settings; }
    // The last link was dropped because its peer fell silent, not closed by
    // it: a closed link is how a host leaves, silence is a lost connection.
    bool peerTimedOut() const { return m_peerTimedOut; }

private:
    void sendAnnouncement();
    void receiveAnnouncements(int now);
    void listSession(const wifi::Announcement& announcement, std::uint32_t address, int now);
    void expireSessions(int now);
    void removeSession(int slot);
    int findSession(const char* name) const;
    void sendKeepAlive();
    void sendJoin();
    void sendAccept();
    void disconnect();
    void closeLink();
    void clearPlayerList();
    bool isHost() const;
    // A hosting game without a joiner, which reads every link that may join.
    bool awaitsJoin() const;
    void admitLink(std::unique_ptr<wifi::CommonSocket> link, int now);
    void dropOldestPending(std::uint32_t address);
    void updatePendingLinks(int now);
    // True when the link sent a valid join and became the game's link.
    bool readPendingLink(wifi::CommonSocket& link, int now, bool& lost);
    void closePendingLinks(const char* why);
    bool takeJoin(wifi::Message& msg);

    wifi::Settings m_settings;
    std::unique_ptr<wifi::CommonSocket> m_sessionSocket;
    std::unique_ptr<wifi::CommonSocket> m_linkSocket;
    std::unique_ptr<wifi::CommonSocket> m_listenSocket;
    int m_lastError = 0;
    unsigned char m_MPConnectLevel = LEVEL_IDLE;
    Name m_username = {};
    unsigned char m_playerCount = 0;
    Name m_lPlayerList[2] = {};
    unsigned char m_sessionCount = 0;
    Name m_sessionNames[MAX_SESSIONS] = {};
    std::uint32_t m_sessionAddresses[MAX_SESSIONS] = {};
    int m_sessionSeen[MAX_SESSIONS] = {};
    SessionData m_sessionData[MAX_SESSIONS] = {};
    SessionData m_joinInfo = {};
    int m_joinStep = 0;
    int m_joinStart = 0;
    std::deque<std::unique_ptr<DataPacket>> m_gameData;
    // Each transport's own timers, so that a new session starts afresh: the
    // last announcement and the last keep-alive (-1: none sent yet).
    int m_lastAnnouncement = -1;
    int m_lastKeepAlive = -1;
    struct PendingLink
    {
        std::unique_ptr<wifi::CommonSocket> socket;
        int accepted = 0;
    };
    // Oldest first.
    std::vector<PendingLink> m_pendingLinks;
    bool m_peerTimedOut = false;
};
