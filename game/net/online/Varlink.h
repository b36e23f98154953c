// The client of the online service: its configuration ("oconf.bar"), the
// player's online profile ("online.sav" and the credential file), the web
// channel with the six web script functions, and the outcome protocol that the
// multiplayer menu polls.
#pragma once

#include "XIPAddress.h"

#include <string>

class Connection;
class COnlineGameRoom;
class COnlineGameRoomList;
class DataPacket;
class XHttp;
class XSocket;

// One per online facade; it owns its web channel, its matchmaking link, the
// room list and the current room. Every request follows one protocol: a
// send step starts it, its handle step is called each frame, and
// getLastError tells -1 while it runs, 0 when done, anything else an error.
class Varlink
{
public:
    // A score or position that the service has not given (or the player lacks).
    static constexpr int kNoScore = -666666;
    static constexpr int kUserNameSize = 46;
    static constexpr int kPasswordSize = 46;
    static constexpr int kEmailSize = 382;
    static constexpr int kAccountKeySize = 128;
    static constexpr int kCountrySize = 16;
    static constexpr int kTokenSize = 67;
    static constexpr int kValueSize = 64;
    static constexpr int kProfileVersion = 2;
    static constexpr int kProfileSize = 502;
    static constexpr int kRecordSize = 1025;

    // Reads the configuration and the profile at once; neither need exist.
    Varlink();
    ~Varlink();
    Varlink(const Varlink&) = delete;
    Varlink& operator=(const Varlink&) = delete;

    // Reads the configuration and profile again and drops the session's state.
    void Init();
    // 1 when "oconf.bar" was read, 0 when there is none (nothing changes then).
    int LoadConfig();
    // The settings of a configuration text, by the file's line rules.
    void readConfigText(const std::string& bytes);
    // 1 when a profile was read; 0 (and an empty profile) when the file is
    // missing, too long or of another version.
    int LoadProfile();
    // 1 when both the credential file and the profile were replaced whole, 0
    // when either failed (the old files stay).
    int SaveProfile();
    // 1 when the profile file was emptied and the password dropped; the
    // profile in memory is empty after success only.
    int EraseProfile();
    // The profile in memory only: no name, password, key or score.
    void ResetProfile();

    // Saves the profile at once.
    void SetScore(int score);
    int GetScore() const { return m_score; }
    // Cut to kUserNameSize - 1 bytes; not saved.
    void SetUsername(const char* name);
    const char* GetUsername() const { return m_userName; }
    const char* GetPassword() const { return m_password; }
    const char* GetCountry() const { return m_country; }
    const char* GetEmail() const { return m_email; }
    int GetEmailFlag() const { return m_emailFlag; }
    // The key the login's reply gave; the score and board requests send it in
    // the player's place. Empty until a login succeeds.
    const char* GetAccountKey() const { return m_accountKey; }
    bool IsProfileStored() const { return m_userName[0] != '\0'; }

    // -1 while the web request runs, -2 when the channel failed, else the last
    // outcome (0 success, a service error code, or -100 before any reply).
    int getLastError();
    // Abandons the web request under way.
    void cleanup();

    // Web script requests. The record's fields: l the board (left out when
    // negative), p the rows asked for, t the table field the service takes
    // with every score and board; extraCount is how many values follow each
    // entry's score (0 to 16). A request that would not fit one record is not
    // sent: the outcome becomes the bad-reply error at once.
    void sendLogin(const char* user, const char* password);
    void sendRegister(const char* user, const char* password, const char* country,
                      const char* email, int emailFlag);
    void sendGetCountry();
    void sendHighscore(int score, int l, int t);
    void sendRankGet(int l, int p, int t, int extraCount);
    void sendRankGetAroundPlayer(int l, int p, int t, int extraCount);

    // A login accepted for a profile of another version also asks the country
    // before it saves the profile; the outcome turns 0 only after that.
    void handleLogin();
    void handleRegister();
    void handleGetCountry();
    void handleHighscore();
    void handleRankGet();
    void handleRankGetAroundPlayer();

    // -1 until a board was read; the entries are indexed from 0 in reply order.
    // An index out of range gives null, -1 (position) or kNoScore.
    int getLeaderboardSize() const;
    const char* getLeaderboardEntryPlayerName(int index) const;
    int getLeaderboardEntryPlayerPosition(int index) const;
    int getLeaderboardEntryPlayerScore(int index) const;
    int getLeaderboardEntryExtraValue(int index, int extra) const;
    // kNoScore when the player is not on the board.
    int getCurrentPlayerLeaderboardScore() const { return m_board.ownScore; }
    int getCurrentPlayerLeaderboardPosition() const { return m_board.ownPosition; }

    // Reply parsing.
    // The text is not copied: it must outlive the tokens read from it.
    void StartResponseParser(const char* text);
    // The next '|'-separated field, cut to kTokenSize - 1 bytes, "" at the end;
    // the buffer is the client's and is overwritten by the next call.
    const char* GetNextResponseToken();
    int GetNextResponseIntToken();
    bool IsNextResponseStringToken(const char* text);
    bool IsNextResponseIntToken(int value);
    // The index-th field (from 0) into output, of kValueSize bytes; "" when the
    // text is null or has fewer fields.
    static void getValue(const char* text, char* output, int index);
    // True for "f|code|r|s"; for "f|code|r|e|N" sets the outcome to N, for any
    // other text to the bad-reply error, and returns false. The parser stands
    // after the read fields.
    bool VerifyHttpRequest(const char* text, int code);

    // Read the board's entries (and for the first, the player's own row) from a
    // success reply; a short or odd reply gives fewer entries, never a fault.
    void processLeaderboardData(const char* reply);
    void processRankingAroundPlayerData(const char* reply);
    void clearLeaderboard();

    // Null texts and 0 ports where "oconf.bar" has no setting; the addresses
    // and the channel are the client's.
    // Configuration, as read.
    int getGameId() const { return m_gameId; }
    const char* getWebHost() const { return m_webHost; }
    const char* getScriptVersion() const { return m_scriptVersion; }
    const char* getWebPath() const { return m_webPath; }
    const char* getWebURL() const { return m_webURL; }
    const char* getDownloadURL() const { return m_downloadURL; }
    const char* getMatchmakingHost() const { return m_mpHost; }
    int getMatchmakingPort() const { return m_mpPort; }
    int getMappingAttempts() const { return m_mappingAttempts; }
    XIPAddress* getExternalAddress() const { return m_externalAddress; }
    XIPAddress* getLocalAddress() const { return m_localAddress; }
    XIPAddress* getPingAddress() const { return m_pingAddress; }
    XHttp* getWebChannel() const { return m_http; }
    bool isLoginAccepted() const { return m_loginAccepted; }
    void setLoginAccepted(bool accepted) { m_loginAccepted = accepted; }
    unsigned char getLinkState() const { return m_linkState; }
    unsigned char getSessionState() const { return m_sessionState; }
    const unsigned char* getMessageBytes() const { return m_messageBytes; }
    int getP2PConnectState() const { return m_p2pConnectState; }
    void setP2PConnectState(int state) { m_p2pConnectState = state; }
    bool areMappingsHeld() const { return m_mappingsHeld; }

    // Matchmaking link and login.
    // Opens the matchmaking link in steps: call it until getP2PConnectState is
    // 2 (linked) or 3 (failed, outcome -2).
    void mpSendEstablishConnection();
    void mpHandleEstablishConnection();
    void mpSendLogin();
    void mpHandleLogin();
    void mpSendDisconnect();
    void mpHandleDisconnect();
    // Closes the link at once, without the goodbye message.
    void mpDisconnect();
    // Back to "logged in, no session" when the room's host is gone.
    void OnHostLost();
    // Reads and keeps the link alive; false when it is down.
    bool mpP2PKeepConnectionToGameServer();
    // True when a reply (the message bytes say which) waits in the current
    // packet; pushed notices are handled here and dropped.
    bool mpProcessIncomingMessages();
    void mpProcessPushMessages();

    // Sessions and rooms.
    void mpP2PSendCreateRoom(const char* name, DataPacket* roomData, DataPacket* playerData,
                             int minPlayers, int maxPlayers, const char* password);
    void mpP2PHandleCreateRoom();
    void mpP2PSendListRoom(unsigned char count, unsigned char first, DataPacket* unused);
    void mpP2PHandleListRoom();
    void mpP2PSendJoinRoom(const char* name, DataPacket* joinData, const char* password);
    void mpP2PHandleJoinRoom();
    void mpP2PHandleRoomData();
    void mpP2PSendLeaveRoom();
    void mpP2PHandleLeaveRoom();
    void mpP2PSendKickOutPlayer(const char* name);
    void mpP2PHandleKickOutPlayer();
    bool mpP2PCanStartGame();
    void mpP2PSendStartGame();
    void mpP2PHandleStartGame();
    void mpP2PSendFinishGame();
    void mpP2PHandleFinishGame();
    // One frame of the room or game the player is in (-1 while it goes on, 40
    // without a room).
    void mpP2PHandleUpdate();
    bool mpP2PIsInRoom();
    bool mpP2PIsInGame();
    bool mpP2PIsGameFinished();
    bool mpP2PIsHost();
    // The room's peer was lost, not gone by its word (see COnlineGameRoom).
    bool mpP2PPeerLost() const;
    // While the application is inactive: keeps the room and the matchmaking
    // link alive without touching the outcome of the request under way.
    void mpP2PKeepLinks();
    // The packet stays the caller's; outcome 50 outside a game.
    void mpP2PSendGameData(DataPacket* packet, bool reliable);
    // The caller deletes both (the sender's name with delete[]).
    bool mpP2PCheckGameData(char*& sender, DataPacket*& packet);
    // The host tells the server its room's new player count.
    void mpSendUpdateSession();
    // Deletes the room list and the current room (a hosted room is not listed).
    void mpP2PClearRoomData();
    // The session data text (freed with VL_API_FREE); false when it would
    // not fit into a create-session message.
    bool mpP2PBuildSessionData(char** output, const char* country, const char* roomData,
                               int roomDataLength, bool password);
    void mpP2PHandlePing();
    // A datagram on the ping socket into buffer (zero-ended, at most size - 1
    // bytes) and its sender (ip freed with VL_API_FREE); -1 when none waits.
    int mpP2PRecvPing(char** ip, int* port, char* buffer, int size);

    // Port mapping.
    // Maps the game's TCP, UDP and ping ports on the UPnP router (a public
    // address needs none) and opens the ping socket. It blocks, so the
    // outcome is set when it returns: 501 no router, 502 no public address,
    // 503 a port not mapped.
    void mpSendUPnPPortMapping();
    void mpHandleUPnPPortMapping() {}

    // Settings of the tests and of a device without a usable interface
    // list: the local IP the port mapping starts from, and the gateway
    // description URL that skips discovery.
    void setLocalIPOverride(const char* ip);
    void setGatewayDescriptionURL(const char* url);

    Connection* getLink() const { return m_link; }
    COnlineGameRoom* getCurrentRoom() const { return m_currentRoom; }
    COnlineGameRoomList* getRoomList() const { return m_roomList; }
    const char* getSessionData() const { return m_sessionData; }
    void setSessionState(unsigned char state) { m_sessionState = state; }

private:
    struct Leaderboard
    {
        int entryCount = kNoScore;
        char** names = nullptr;
        int* positions = nullptr;
        int* scores = nullptr;
        int** extras = nullptr;
        int extraCount = 0;
        int ownPosition = kNoScore;
        int ownScore = kNoScore;
        int* ownExtras = nullptr;
    };

    void freeConfig();
    void applySetting(const char* key, const char* value);
    bool profileFileIsCurrent() const;
    // Encodes the record and sends it; false (outcome 40) when it does not fit.
    bool sendRecord(const char* record, int length, const char* logRecord, bool logQuery);
    // The common first steps of every handle operation: true when a reply
    // text is there to read.
    bool replyReady();
    void handleRank(int code, bool aroundPlayer);
    void readBoard(const char* reply, int first);
    // False, with outcome -2 and the session ended, when the link is down.
    bool linkUp();
    // Takes what the link received: false when no whole response came yet.
    bool linkResponse();
    void mpP2PHandleUpdateRoom();
    void mpP2PHandleUpdateGame();
    void answerPings();
    void removeMappings();

    int m_gameId = 0;
    char* m_webHost = nullptr;
    char* m_scriptVersion = nullptr;
    char* m_webPath = nullptr;
    char* m_webURL = nullptr;
    char* m_downloadURL = nullptr;
    char* m_mpHost = nullptr;
    int m_mpPort = 0;

    char m_userName[kUserNameSize] = {};
    char m_password[kPasswordSize] = {};
    char m_email[kEmailSize] = {};
    char m_accountKey[kAccountKeySize] = {};
    int m_emailFlag = 0;
    char m_country[kCountrySize] = {};
    int m_score = kNoScore;
    // A password read from an older profile file, to move to the
    // credential file at the next save.
    bool m_passwordFromProfile = false;

    XHttp* m_http = nullptr;
    int m_lastErrorCode = 0;
    bool m_loginAccepted = false;
    char m_token[kTokenSize] = {};
    const char* m_cursor = nullptr;
    Leaderboard m_board;

    unsigned char m_linkState = 0;
    unsigned char m_messageBytes[2] = {0xFF, 0xFF};
    unsigned char m_sessionState = 0;
    char* m_sessionData = nullptr;
    int m_p2pConnectState = 0;

    bool m_mappingsHeld = false;
    XIPAddress* m_externalAddress = nullptr;
    XIPAddress* m_localAddress = nullptr;
    XIPAddress* m_pingAddress = nullptr;
    XSocket* m_pingSocket = nullptr;
    int m_mappingAttempts = 0;

    Connection* m_link = nullptr;
    DataPacket* m_currentPacket = nullptr;
    COnlineGameRoomList* m_roomList = nullptr;
    COnlineGameRoom* m_currentRoom = nullptr;
    char* m_localIPOverride = nullptr;
    char* m_gatewayURL = nullptr;
};
