// Whole WiFi messages over a non-blocking TCP stream or as UDP datagrams.
#pragma once

#include "net/wifi/EndPoint.h"
#include "net/wifi/Message.h"
#include "net/wifi/Socket.h"

#include <memory>

namespace wifi
{

class CommonSocket : public Socket
{
public:
    // A new IPv4 socket: true TCP, false UDP.
    explicit CommonSocket(bool tcp);
    // An accepted stream descriptor.
    explicit CommonSocket(int fd);
    ~CommonSocket() override;

    EndPoint& get_endpoint() { return m_peer; }
    void set_peer(const EndPoint& peer) { m_peer = peer; }

    // The last activity (VL_API_GET_TIME); set at construction.
    int getActivity() const { return m_activity; }
    void setActivity(int time) { m_activity = time; }

    // Sends until every byte is gone or the socket would block: the bytes
    // sent, or -1 when the link failed.
    int do_send(const char* data, int count);
    // Receives up to `count` bytes: the bytes received (maybe fewer), or -1
    // when the peer closed the link or it failed.
    int do_recv(char* data, int count);
    // 1 when the socket can be written / read now, 0 when not, below 0 when
    // the poll failed.
    int writeable();
    int readable();
    int do_connect(EndPoint& address);
    int do_listen(EndPoint& address, int backlog);
    // A waiting connection with its peer set, or null.
    std::unique_ptr<CommonSocket> accept();

    int send_msg(Message& message);
    // 1 with a complete message, 0 when none is complete yet, -1 when the link
    // failed (a message cannot be shorter than 2 bytes).
    int recv_msg(std::unique_ptr<Message>& message);

    int do_sendto(const char* data, int count);
    int sendto_msg(Message& message);
    // One datagram; its sender becomes the peer. The datagram's whole length
    // (only `count` bytes of a longer one are kept), 0 when none is waiting,
    // -1 on failure.
    int do_recvfrom(char* data, int count);
    // 1 with a datagram's message, 0 when none was waiting or it was empty
    // or too long for a message, -1 on failure.
    int recvfrom_msg(std::unique_ptr<Message>& message);

private:
    int m_activity;
    EndPoint m_peer;
    std::unique_ptr<Message> m_receiving;
    int _recv_length_all = 0;
};

} // namespace wifi
