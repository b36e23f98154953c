// The client's TCP link to the matchmaking server: its connect steps, frames
// of one length byte and the body, the queues and the keep-alive.
#pragma once

class DataPacket;
class XSocket;

class Connection
{
public:
    static constexpr int kBufferSize = 1025;
    // Silence on the link after which a keep-alive goes out.
    static constexpr unsigned kKeepAliveMs = 10000;
    // A frame whose body has not come whole this long after its length byte
    // marks a stuck link.
    static constexpr unsigned kBodyTimeoutMs = 10000;

    Connection(const char* host, int port);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setName(const char* name);
    // One connect step per call: true once linked (the greeting is then sent);
    // the connect step reads 1 while under way and 3 when it failed.
    bool connect();
    bool isConnected() const { return m_connected; }
    // Closes and drops the socket and both queues; a later connect fails.
    void disconnect();
    // Takes the packet to the end of the queue (deleted at once when the link
    // is down) and tries to send the queue.
    void addOutgoingPacket(DataPacket* packet);
    // Sends queued packets while the socket is writable; a body longer than one
    // length byte frames is dropped with a log line.
    void sendData();
    // One poll of the link: the next frame's length byte, or more of the body
    // it announced; a whole frame joins the incoming queue.
    void receiveDataLen();
    void receiveData(int length);
    // The oldest received packet, the caller's to delete; null when none.
    DataPacket* getNextIncomingPacket();
    // Sends the keep-alive after kKeepAliveMs without a send.
    void keepConnectionAlive();

    // Each send below packs one matchmaking message and queues it; nothing goes
    // out while the link is down.
    void sendEstablishConnectionPackage();
    void sendFinishConnectionPackage();
    void sendLoginPackage(const char* login);
    void sendCreateSessionPackage(const char* name, const char* data);
    void sendLeaveSessionPackage();
    void sendListSessionsPackage(unsigned char count, int first);
    void sendStartGamePackage();
    void sendFinishGamePackage();
    void sendUpdateSessionPackage(int players);

    int getConnectStep() const { return m_connectStep; }
    void setConnectStep(int step) { m_connectStep = step; }
    XSocket* getSocket() const { return m_socket; }
    // Takes a packet as if it had come off the link (the reader's tests and
    // its fuzz target feed it this way).
    void addIncomingPacket(DataPacket* packet);

private:
    // A message of the given leading bytes, packed and queued.
    void sendBytes(const char* bytes);

    int m_connectStep = 0;
    bool m_connected = false;
    unsigned char m_receiveBuffer[kBufferSize] = {};
    unsigned char m_sendBuffer[kBufferSize] = {};
    XSocket* m_socket = nullptr;
    char* m_host = nullptr;
    int m_port = 0;
    DataPacket* m_outFirst = nullptr;
    DataPacket* m_outLast = nullptr;
    DataPacket* m_inFirst = nullptr;
    DataPacket* m_inLast = nullptr;
    int m_lastSend = 0;
    char* m_name = nullptr;
    // A frame being read: its announced length, the body bytes so far and
    // when its length byte came; -1 when none is open.
    int m_pendingLength = -1;
    int m_pendingHave = 0;
    int m_pendingSince = 0;
};
