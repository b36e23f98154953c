// One member of a peer-to-peer room: its name and country, the six addresses
// under which its device is reached, the sockets that carry the peer traffic
// and the queues of packets to send and received. The room decides what the
// packets mean; a member only moves them between its queues and the network.
#pragma once

class DataPacket;
class XIPAddress;
class XSocket;

enum OnlineProtocol
{
    ONLINE_TCP = 1,
    ONLINE_UDP = 2,
};

// Owns its addresses, sockets, queued packets and join data. Times are
// milliseconds of VL_API_GET_TIME.
class COnlinePlayer
{
public:
    static constexpr int kBufferSize = 1024;
    // Silence after the last send that calls for a keep-alive, and after the
    // last receipt that drops the member.
    static constexpr unsigned kKeepAliveMs = 5000;
    static constexpr unsigned kSilenceMs = 15050;

    COnlinePlayer() = default;
    ~COnlinePlayer();
    COnlinePlayer(const COnlinePlayer&) = delete;
    COnlinePlayer& operator=(const COnlinePlayer&) = delete;

    void SetName(const char* name);
    void SetNationality(const char* country);
    const char* GetName() const { return m_name; }
    const char* GetNationality() const { return m_nationality; }

    // "IP:port" texts; false, keeping the old address, for a null or empty text.
    bool SetExternalTcpAddress(const char* text);
    bool SetInternalTcpAddress(const char* text);
    bool SetExternalUdpAddress(const char* text);
    bool SetInternalUdpAddress(const char* text);
    bool SetExternalPingAddress(const char* text);
    bool SetInternalPingAddress(const char* text);

    const char* GetExternalIP() const;
    int GetExternalTcpPort() const;
    int GetExternalUdpPort() const;
    const char* GetInternalIP() const;
    int GetInternalTcpPort() const;
    int GetInternalUdpPort() const;
    const char* GetExternalPingIP() const;
    int GetExternalPingPort() const;
    const char* GetInternalPingIP() const;
    int GetInternalPingPort() const;
    // The UDP address where this member hears a peer (external unless both
    // devices are behind one router).
    bool MatchesUdpSender(const char* ip, int port) const;

    // Make the member's sockets once (binding to its internal address and
    // ports); they always return true, a failed socket shows at its first use.
    bool InitTcpSocket(bool bind);
    bool InitUdpSocket();
    bool InitSocket(bool bindTcp);
    // Takes the socket, deleting the one it had.
    void SetTcpSocket(XSocket* socket);
    XSocket* GetTcpSocket() const { return m_tcpSocket; }
    XSocket* GetUdpSocket() const { return m_udpSocket; }
    void StartListen(int backlog);
    // A peer's connection waiting on the listening socket, new and the caller's;
    // null when none waits.
    XSocket* Accept();
    // One step of the connection to the host (inside the router both share);
    // true once connected.
    bool Connect(COnlinePlayer* host);

    // Queues a copy: the packet stays the caller's.
    bool AddOutputData(DataPacket* packet);
    // The bytes sent, 0 when nothing could go, -1 on a socket error (a TCP
    // error also marks the member dead).
    int SendTCPDataPacket(DataPacket* packet);
    int SendUDPDataPacket(COnlinePlayer* peer, DataPacket* packet);
    bool SendAllTCPData();
    bool SendAllUDPData(COnlinePlayer* peer);
    // Empties the outgoing queue, each packet by its own protocol; false when
    // it was empty.
    bool SendAllData(COnlinePlayer* peer);

    // False when nothing came; a closed link or an oversized frame marks the
    // member dead.
    bool ReceiveTCPData();
    // One datagram from whoever sent it, with its true sender kept.
    bool ReceiveUDPData();
    bool ReceiveUDPData(COnlinePlayer* peer);
    bool ReceiveData();
    // The bytes that one frame took from the buffer, a negative count when the
    // frame is not whole yet, FRAME_REFUSED when it can never fit a packet.
    int AddIncomingDataPacket(const char* bytes, int count, OnlineProtocol protocol, const char* ip,
                              int port);
    // Every whole frame of the buffer: the bytes taken, or FRAME_REFUSED.
    int AddIncomingData(const char* bytes, int count, OnlineProtocol protocol, const char* ip,
                        int port);
    // Deletes the whole incoming queue.
    void RemoveIncomingPacket();
    // Takes the oldest incoming packet as a game message: the sender's name
    // (delete[]) and the in-match packet, both the caller's; false, the packet
    // dropped, when none waits or it is cut short.
    bool CheckGameData(char*& sender, DataPacket*& packet);

    // The queues, first to last; the room walks and unlinks them.
    DataPacket* GetIncoming() const { return m_incoming; }
    DataPacket* GetOutgoing() const { return m_outgoing; }
    // Unlinks the packet from the incoming queue (the caller owns it).
    void UnlinkIncoming(DataPacket* packet);
    // Takes the packet to the end of the incoming queue.
    void AppendIncoming(DataPacket* packet) { append(m_incoming, packet); }

    // Sends a keep-alive after kKeepAliveMs of silence; false for a member not
    // joined, linked and alive.
    bool KeepAlive();
    // False once a joined, linked member has been silent for kSilenceMs.
    bool CheckAlive() const;

    int m_index = 0;
    int m_lastSend = 0;
    int m_lastReceive = 0;
    bool m_alive = true;
    bool m_linked = false;
    bool m_joined = false;
    // On a host: the member goes by a word (its leave, a kick, a refused
    // join), so its closing link is no lost connection.
    bool m_leaving = false;
    DataPacket* m_data = nullptr;
    int m_tcpBuffered = 0;
    int m_udpBuffered = 0;

private:
    // Cuts the complete frames off the buffer; false when the peer announced
    // a frame that no packet can hold.
    bool cutFrames(char* buffer, int& buffered, OnlineProtocol protocol, const char* ip, int port);
    void append(DataPacket*& queue, DataPacket* packet);

    char* m_name = nullptr;
    char* m_nationality = nullptr;
    XIPAddress* m_externalTcp = nullptr;
    XIPAddress* m_internalTcp = nullptr;
    XIPAddress* m_externalUdp = nullptr;
    XIPAddress* m_internalUdp = nullptr;
    XIPAddress* m_externalPing = nullptr;
    XIPAddress* m_internalPing = nullptr;
    XSocket* m_tcpSocket = nullptr;
    XSocket* m_udpSocket = nullptr;
    DataPacket* m_outgoing = nullptr;
    DataPacket* m_incoming = nullptr;
    char m_tcpBuffer[kBufferSize] = {};
    char m_udpBuffer[kBufferSize] = {};
};

// At most kMostMembers members, owned, in the order they were added.
class COnlinePlayerList
{
public:
    static constexpr int kMostMembers = 10;

    COnlinePlayerList() = default;
    ~COnlinePlayerList();
    COnlinePlayerList(const COnlinePlayerList&) = delete;
    COnlinePlayerList& operator=(const COnlinePlayerList&) = delete;

    // A new member with its three addresses on each IP (the join data copied);
    // null when the list is full.
    COnlinePlayer* AddPlayer(const char* name, const char* country, DataPacket* data,
                             const char* externalIP, const char* internalIP, int tcpPort,
                             int udpPort, int pingPort);
    // By list index, whatever its state; null out of range.
    COnlinePlayer* Get(int index) const;
    // The n-th member that has joined and is alive; GetPlayerCount counts them.
    COnlinePlayer* GetPlayer(int n) const;
    int GetPlayerCount() const;
    // The list index of the name, -1 when absent.
    int GetPlayerIndex(const char* name) const;
    // Deletes the member; the later ones move up one index.
    bool RemovePlayer(int index);
    bool RemovePlayer(const char* name);
    COnlinePlayer* GetLastPlayer() const;
    int GetCount() const { return m_count; }

private:
    COnlinePlayer* m_items[kMostMembers] = {};
    int m_count = 0;
};
