// The single door to multiplayer: a singleton built for the online client or
// the local WiFi transport, which forwards the menu's requests to its client
// (send once, then poll the handle operation and read getLastError: -1 still
// running, 0 done, anything else an error code), carries the in-match
// messages between the two devices, estimates the latency and keeps the
// online score's stake.
#pragma once

#include "MPGameLink.h"
#include "MPInput.h"
#include "MPMatchWorld.h"
#include "net/wifi/Announcement.h"
#include "net/wifi/WifiSettings.h"

#include <memory>

class COnlineGameRoom;
class COnlineGameRoomList;
class DataPacket;
class Player;
class Varlink;
class WIFIPlayer;

class MPwrapper
{
public:
    static constexpr int MULTI_TYPE_ONLINE = 0;
    static constexpr int MULTI_TYPE_WIFI = 1;

    // In-match message tags: the first byte of each body.
    static constexpr unsigned char MSG_PING = 106;
    static constexpr unsigned char MSG_PING_ECHO = 107;
    static constexpr unsigned char MSG_PLAYER_STATE = 108;
    static constexpr unsigned char MSG_BALL_DEAD = 109;
    static constexpr unsigned char MSG_READY = 110;
    static constexpr unsigned char MSG_INTRO_READY = 111;
    static constexpr unsigned char MSG_PAUSE = 112;
    // The host's match time at the match's end, in milliseconds.
    static constexpr unsigned char MSG_MATCH_TIME = 118;

    static constexpr int kLatencySamples = 5;
    static constexpr int kTextSize = 128;
    using Name = char[wifi::NAME_FIELD_SIZE];

    // ---- Lifetime
    static MPwrapper* GetInstance() { return g_MPwrapper; }
    // Destroys the instance there is, then makes one for the transport: 0
    // online, any other value WiFi.
    static void CreateInstance(int multiType);
    static void DestroyInstance();

    // A facade with its own client for the transport.
    explicit MPwrapper(int multiType);
    // A WiFi facade whose client announces, listens and links as given.
    MPwrapper(const wifi::Settings& settings, std::unique_ptr<MPMatchWorld> world = nullptr);
    // A facade without a client that plays over the given link and match
    // world (the game's when null); the menu's requests are not available,
    // an online one keeps its score in memory.
    MPwrapper(int multiType, std::unique_ptr<MPGameLink> link,
              std::unique_ptr<MPMatchWorld> world = nullptr);
    // No transport at all: never in a session, sends nothing.
    MPwrapper();
    ~MPwrapper();
    MPwrapper(const MPwrapper&) = delete;
    MPwrapper& operator=(const MPwrapper&) = delete;

    // The per-match state back to its start; false also drops the stake.
    void initGameData(bool keepStake);
    // Makes a new input for the network player of the slot, kept until the
    // match world takes it.
    void initializePlayerWith(int slot, Player* player);
    // The match world calls it when it deletes an input it was given.
    void forgetRemoteInput(const Input* input);

    // ---- Results of requests
    int getLastError();
    void cleanup();

    // ---- Profile (WiFi: a user name only)
    bool IsProfileStored();
    void SetUsername(const char* name);
    const char* GetUsername();
    const char* GetPassword();
    const char* GetCountry();
    void SaveProfile();
    void EraseProfile();
    // Online only; a WiFi facade has no score (0).
    int GetScore();
    void SetScore(int score);

    // ---- Web requests (online only, but the country request)
    void sendLogin(const char* user, const char* password);
    void handleLogin();
    void sendRegister(const char* user, const char* password, const char* country,
                      const char* email, int emailFlag);
    void handleRegister();
    void sendHighscore(int score, int l, int t);
    void handleHighscore();
    void sendRankGet(int l, int p, int t, int extraCount);
    void handleRankGet();
    void sendRankGetAroundPlayer(int l, int p, int t, int extraCount);
    void handleRankGetAroundPlayer();
    int getLeaderboardSize();
    int getLeaderboardEntryPlayerPosition(int index);
    const char* getLeaderboardEntryPlayerName(int index);
    int getLeaderboardEntryPlayerScore(int index);
    int getCurrentPlayerLeaderboardScore();
    void sendGetCountry();
    void handleGetCountry();

    // ---- Matchmaking server (online only)
    void mpSendEstablishConnection();
    void mpHandleEstablishConnection();
    void mpSendLogin();
    void mpHandleLogin();
    void mpSendDisconnect();
    void mpHandleDisconnect();
    void mpSendUPnPPortMapping();
    void mpHandleUPnPPortMapping();
    COnlineGameRoom* mpP2PGetCurrentGameRoom();
    COnlineGameRoomList* mpP2PGetGameRoomList();
    bool mpIsConnected();
    // Keeps the matchmaking link alive (WiFi: pumps the transport).
    void mpUpdateGameServerData();
    int mpP2PGetConnectState();
    void mpP2PSetConnectState(int state);
    void mpP2PHandlePing();
    // Online only: the address this device gives as its own instead of the
    // machine's (a device reachable as it is skips the router's mapping).
    void setLocalAddress(const char* ip);

    // ---- Sessions
    // WiFi only: the ten discovered session names, the two player names.
    const Name* getSessionList();
    const Name* getPlayerList();
    // Online, asks the server for count rooms from first; WiFi starts listening
    // for announcements, and the list fills as they come.
    void mpSendListSession(unsigned char count, unsigned char first);
    void mpHandleListSession();
    void leaveFromSessionList();
    int getSessionNumber();
    // -1: the session this device created or joined.
    const char* getSessionData(int index);
    void mpSendCreateSession(const char* name, const char* sessionData, const char* gameData,
                             const char* password);
    void mpHandleCreateSession();
    // Online, -1 goes on with the join under way.
    void mpSendJoinSession(int index, const char* joinData, const char* password);
    void mpHandleJoinSession();
    const char* getJoinerInfo();
    void mpSendLeaveSession();
    void mpHandleLeaveSession();
    // False when the index names no joiner (0 is the host); the online start
    // is false while the room cannot start.
    bool mpSendKickOutPlayer(int index);
    void mpHandleKickOutPlayer();
    bool mpSendStartGame();
    void mpHandleStartGame();
    void mpSendFinishGame();
    void mpHandleFinishGame();
    unsigned char getPlayerNumber() const;
    bool mpIsInSession() const;
    bool mpIsInGame() const;
    bool mpIsMaster() const;
    bool mpHasOpponnentFinished() const;
    void mpHandleUpdates();
    // While the application is inactive, outside a match: the links of the
    // session, its list and the matchmaking server kept alive, as the menu
    // would each frame, so that a device minimized in its Game Room keeps it.
    void mpKeepLinks();
    // The peer was lost rather than leaving by its word: it fell silent, or
    // (online, on a joiner) its link closed without the host's leave.
    bool mpPeerLost() const;
    void mpP2PSendGameData(DataPacket* packet, bool reliable);
    // The next in-match packet; the caller deletes both (the sender may be null).
    bool mpP2PCheckGameData(char*& sender, DataPacket*& packet);

    // ---- In-match messages
    // The transport's frame, then udpateGame.
    void mpP2PHandleGameData(float dt);
    void udpateGame(float dt);
    void sendGamePing();
    // Seconds, from the last five pings.
    float getLatency() const;
    void SendBallDead(unsigned char deadType);
    void SendIntroReady();
    bool IsIntroReady() const { return m_introReady; }
    void IncReadyCount() { ++m_readyCount; }
    void SendReady();
    bool IsPeerReady() const { return m_peerReadyCount >= m_readyCount; }
    void ResetReady();
    void SendPaused(bool paused);
    bool IsPeerPaused() const { return m_peerPaused == 1; }
    // The host's match time at the match's end, which both summaries show;
    // the peer's as read, -1 until it came.
    void SendMatchTime(int milliseconds);
    int GetPeerMatchTime() const { return m_peerMatchTime; }
    // This device said it paused and has not resumed.
    bool IsPaused() const { return m_paused; }
    // Idle frames of the local player over every facade's life.
    static int idleFrameCount();

    // ---- Online score
    // The points a match won or lost against that score moves the player's
    // score by, from both players' levels (0 or less for a loss).
    int calOnlineScore(bool won, int opponentScore);
    // Online only. Before a match the loss is staked: taken off the saved
    // score at once (never below 0). afterGame gives the stake back and adds
    // the result when the match counted and a game was played; the score
    // never goes below 0.
    void beforeGame(int opponentScore);
    void afterGame(bool won, bool counted);
    // The score before and after the last afterGame.
    static void getScoreChange(int& oldScore, int& newScore);
    static int getLevel(int score) { return (score + 700) / 700; }

    static inline MPwrapper* g_MPwrapper = nullptr;

    // 0 online, else WiFi; fixed when built.
    int MultiType = MULTI_TYPE_WIFI;
    // The network player's input: the facade's until the match world takes it.
    MPInput* m_remoteInput = nullptr;

    // The ready handshake, read by the rules' tests.
    int m_lastSentReady = -1;
    int m_readyCount = 0;
    int m_peerReadyCount = -1;

private:
    bool isOnline() const { return MultiType == MULTI_TYPE_ONLINE; }
    void dropRemoteInput();
    Varlink& online(); // stops when this is not the online transport
    WIFIPlayer& wifi();
    void sendMessage(DataPacket& packet, bool reliable);
    void readMessage(DataPacket& packet, bool& fullActionSeen);
    void readPlayerState(DataPacket& packet, bool& fullActionSeen);
    void readPingEcho(DataPacket& packet);
    void sendPlayerState();
    // One log line per kind of rejected peer message and match.
    void reject(int kind, const char* what);

    std::unique_ptr<Varlink> m_online;
    std::unique_ptr<WIFIPlayer> m_wifi;
    std::unique_ptr<MPGameLink> m_link;
    std::unique_ptr<MPMatchWorld> m_world;
    char m_currentSessionData[kTextSize] = {};

    // The score of an online facade without a client.
    int m_score = 0;
    int m_opponentScore = 0;
    int m_scoreStake = 0;
    bool m_calScoreOnce = false;

    float m_lastSentPosition[3] = {0.0f, 0.0f, 0.0f};
    int m_lastSentAction = 0;
    float m_pingTimer = 0.0f;
    float m_latencySamples[kLatencySamples] = {};
    bool m_introReady = false;
    unsigned char m_peerPaused = 0;
    bool m_paused = false;
    int m_peerMatchTime = -1;
    unsigned m_rejectedKinds = 0;
};
