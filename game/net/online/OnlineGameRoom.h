// A peer-to-peer session as one device sees it: its members, which of them is
// this device and which the host, and the protocol that keeps them in step.
// Every joiner holds one TCP link to the host; the host answers joins and
// leaves, pushes notices and relays game data.
#pragma once

#include "OnlinePlayer.h"

class DataPacket;
class XIPAddress;
class XSocket;

// Owns its member list, name, password and room data; the host and "myself"
// point into the list. Times are milliseconds of VL_API_GET_TIME.
class COnlineGameRoom
{
public:
    enum RoomState
    {
        ROOM_OUT = 1,
        ROOM_IN = 2,
        ROOM_GAME = 3,
        ROOM_FINISHED = 4,
    };

    // What the texts of peers may hold at most.
    static constexpr int kNameLimit = 45;
    static constexpr int kFieldLimit = 31;
    static constexpr int kPortLimit = 7;

    COnlineGameRoom();
    ~COnlineGameRoom();
    COnlineGameRoom(const COnlineGameRoom&) = delete;
    COnlineGameRoom& operator=(const COnlineGameRoom&) = delete;

    // The members joined and alive; for a listed room not entered, the count
    // the server gave.
    int GetPlayerCount() const;
    COnlinePlayer* GetPlayer(int n) const;
    void SetPlayerCount(int count) { m_listedPlayerCount = count; }
    bool AmITheHost() const;
    bool CanJoin() const;
    bool CanStart() const;
    // The member's list index, -1 when absent.
    int IsPlayerExisted(const char* name) const;
    // The round trip of the last ping in milliseconds: 0 before an answer, -1
    // when the ping could not be sent.
    int GetPingTime() const;

    // An empty or null password keeps the one there is.
    void SetPassword(const char* password);
    void SetName(const char* name);
    const char* GetName() const { return m_name; }
    // Takes the packet.
    void SetData(DataPacket* data);
    DataPacket* GetData() const { return m_data; }
    // A member with its addresses (the data copied); false when the room is full.
    bool AddPlayer(const char* name, const char* country, DataPacket* data, const char* externalIP,
                   const char* internalIP, int tcpPort, int udpPort, int pingPort);
    // By list index; an index out of range changes nothing. SetMyself also
    // makes this device's sockets (the host's TCP one bound for listening).
    void SetHost(int index);
    void SetMyself(int index);
    // The host opens its room: in it, listening for up to m_maxMembers joiners.
    void StartRoom();

    // One step of joining as the list's last member: true once the join request
    // went to the host (the answer comes through UpdateData, m_resultCode -1
    // until then); m_connectState 3 marks a failed connection.
    bool JoinRoom(const char* name, const char* country, DataPacket* data, const char* externalIP,
                  const char* internalIP, int tcpPort, int udpPort, int pingPort);
    // A joiner's leave request (m_resultCode -1 until answered); false on the
    // host.
    bool LeaveRoom();
    // A joiner asks the host; the host ends the game for all at once.
    bool FinishGame();
    // Sends a copy now, by the packet's protocol; 1 when sent, else 0.
    int SendToHost(DataPacket* packet);

    // Host only: the game starts and every joiner is told.
    bool StartGame();
    // Tells everyone and drops the member; false for a name not in the room.
    bool KickoutPlayer(const char* name);
    // The host tells every joiner the room is closed and drops them.
    void HostLeave();

    // The packet stays the caller's; the host sends reliable data to every
    // joiner, a joiner sends to the host, who relays it.
    bool SendGameData(DataPacket* packet, bool reliable);
    // The next game data packet; the caller deletes both (the sender's name
    // with delete[]).
    bool CheckGameData(char*& sender, DataPacket*& packet);

    // One frame of the room: accept, receive, handle, send, keep alive, drop
    // the silent.
    void UpdateData();
    // A ping to the listed room's host: the send time, -1 when the send failed,
    // 0 when the socket was not ready.
    int SendPing(XSocket* pingSocket, XIPAddress* myExternal);

    // The steps of UpdateData, for the tests and the fuzz target.
    void ReceiveData();
    void HandleData();
    void SendData();
    void KeepAlive();
    void HandleConnection();
    void AcceptNewConnection();

    COnlinePlayerList* GetPlayers() const { return m_players; }
    COnlinePlayer* GetMyself() const { return m_myself; }
    COnlinePlayer* GetHost() const { return m_host; }

    int m_connectState = 0;
    int m_index = 0;
    int m_maxMembers = 4;
    int m_minMembers = 0;
    int m_listedPlayerCount = 0;
    int m_pingSent = 0;
    int m_pingReceived = 0;
    int m_roomState = ROOM_OUT;
    int m_resultCode = 0;
    // The other side was lost rather than gone by its word: on a joiner, the
    // host's link closed or fell silent without the host's leave (a host
    // whose process died sends none); on a host, a joined member's link
    // fell silent or closed without its leave.
    bool m_peerLost = false;

private:
    // One control or game message from member `index` (-1: from the host, on
    // a member); true when it is used up.
    bool dispatch(int index, DataPacket* packet);
    void hostRequest(int index, DataPacket& message);
    void memberNotice(DataPacket& message);
    void memberAnswer(DataPacket& message);
    void answerJoin(int index, DataPacket& message);
    void readJoinAnswer(DataPacket& message);
    void relay(int index, DataPacket* packet, unsigned char kind);
    void pushToOthers(COnlinePlayer* except, DataPacket& message);
    void queueOn(COnlinePlayer* player, DataPacket& message);
    void dropMembers();

    COnlinePlayerList* m_players = nullptr;
    COnlinePlayer* m_myself = nullptr;
    COnlinePlayer* m_host = nullptr;
    char* m_name = nullptr;
    DataPacket* m_data = nullptr;
    char* m_password = nullptr;
};

// The rooms of one session-list reply, owned; at most kMostRooms kept.
class COnlineGameRoomList
{
public:
    static constexpr int kMostRooms = 10;

    // Reads the session list from the packet's position.
    explicit COnlineGameRoomList(DataPacket* packet);
    ~COnlineGameRoomList();
    COnlineGameRoomList(const COnlineGameRoomList&) = delete;
    COnlineGameRoomList& operator=(const COnlineGameRoomList&) = delete;

    // Null out of range.
    COnlineGameRoom* Get(int index) const;
    int GetCount() const { return m_count; }

private:
    COnlineGameRoom* m_rooms[kMostRooms] = {};
    int m_count = 0;
};

namespace roomtext
{
// True for a dotted IPv4 address.
bool IsDottedIPv4(const char* text);
// The decimal port 1 to 65535 of a text of at most 7 characters, or 0.
int PortOf(const char* text);
// The seven "|"-ended fields of a join or session text: internal IP,
// external IP, TCP, UDP and ping ports, country, password (or flag); false
// when a field is missing, too long or not of its form. `rest` points behind
// the seventh "|".
struct Fields
{
    char internalIP[COnlineGameRoom::kFieldLimit + 1] = {};
    char externalIP[COnlineGameRoom::kFieldLimit + 1] = {};
    int tcpPort = 0;
    int udpPort = 0;
    int pingPort = 0;
    char country[COnlineGameRoom::kFieldLimit + 1] = {};
    char password[COnlineGameRoom::kFieldLimit + 1] = {};
    const char* rest = nullptr;
};
// `terminated`: the seventh field ends with "|" (session texts) rather than
// at the text's end (join texts).
bool Split(const char* text, bool terminated, Fields& fields);
} // namespace roomtext
