/*
 * Moves whole messages over a socket that does not block. On a stream, recv_msg reads the length
 * byte first and then the rest, and keeps a half-received message in m_receiving so that a later
 * call picks up where this one stopped. A datagram arrives whole, so recvfrom_msg fills its
 * message in one read and records the sender as the peer, which is also the address that
 * sendto_msg sends to. A finished message passes to the caller.
 */
#include "CommonSocket.h"

#include "net/wifi/GsLog.h"
#include "net/wifi/SocketCalls.h"
#include "net/wire/VLApi.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace wifi
{

namespace
{

// A call interrupted by a signal counts as one that would block: the transfer then stops with the
// bytes it has instead of reporting a failed link.
bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Repeats a send or receive until `count` bytes are through or the socket
// would block: the bytes through, or -1 when a call gave 0 (the peer closed)
// or failed.
template <typename Transfer> int transferAll(int count, Transfer transfer)
{
    int done = 0;
    while (done < count)
    {
        const long result = transfer(done);
        if (result > 0)
        {
            done += static_cast<int>(result);
            continue;
        }
        if (result < 0 && wouldBlock(ff_errno()))
            break;
        // Bytes moved earlier in this call are not reported: 10 bytes and then a close give -1. A
        // complete message in front of the close still gets through, as the loop ends at `count`
        // before it meets the close.
        return -1;
    }
    return done;
}

} // namespace

CommonSocket::CommonSocket(bool tcp)
    : Socket(AF_INET, tcp ? SOCK_STREAM : SOCK_DGRAM, 0), m_activity(VL_API_GET_TIME())
{
}

CommonSocket::CommonSocket(int fd) : Socket(fd), m_activity(VL_API_GET_TIME()) {}

CommonSocket::~CommonSocket() = default;

int CommonSocket::do_send(const char* data, int count)
{
    return transferAll(count, [&](int done) { return Send(data + done, count - done, 0); });
}

int CommonSocket::do_recv(char* data, int count)
{
    return transferAll(count, [&](int done) { return Recv(data + done, count - done, 0); });
}

int CommonSocket::writeable()
{
    const int result = ff_poll(m_fd, POLLOUT, 0);
    if (result < 0)
    {
        GS_ERR("CommonSocket::writeable() select error : %d", ErrNo());
        return result;
    }
    return result > 0 ? 1 : 0;
}

int CommonSocket::readable()
{
    const int result = ff_poll(m_fd, POLLIN, 0);
    if (result < 0)
    {
        GS_ERR("CommonSocket::readable() select error : %d", ErrNo());
        return result;
    }
    return result > 0 ? 1 : 0;
}

int CommonSocket::do_connect(EndPoint& address)
{
    if (Connect(address.sockaddrPtr()) != 0)
    {
        GS_ERR("CommonSocket::do_connect() can not init connection! code : %d", ErrNo());
        return -1;
    }
    return 0;
}

int CommonSocket::do_listen(EndPoint& address, int backlog)
{
    if (Bind(address.sockaddrPtr()) != 0)
    {
        GS_ERR("CommonSocket::do_listen() can not bind address on %s.", address.GetString());
        return -1;
    }
    if (Listen(backlog) != 0)
    {
        GS_ERR("CommonSocket::do_listen() can not listen on port %d.", address.GetPort());
        return -1;
    }
    return 0;
}

std::unique_ptr<CommonSocket> CommonSocket::accept()
{
    if (readable() <= 0)
        return nullptr;
    EndPoint peer;
    const int fd = Accept(peer.sockaddrPtr());
    if (fd < 0)
        return nullptr;
    GS_ERR("CommonSocket::accept() accept a connection from %s, addr 0x%x", peer.GetString(),
           peer.GetAddress());
    // On Linux an accepted descriptor does not inherit the listener's non-blocking mode; this
    // constructor sets it through start_up.
    auto accepted = std::make_unique<CommonSocket>(fd);
    accepted->set_peer(peer);
    return accepted;
}

int CommonSocket::send_msg(Message& message)
{
    // The length byte is filled in last, because the length is known once the content is complete.
    message.setHeader();
    return do_send(reinterpret_cast<const char*>(message.data()), message.size());
}

int CommonSocket::recv_msg(std::unique_ptr<Message>& message)
{
    if (readable() <= 0)
        return 0;
    if (!m_receiving)
    {
        m_receiving = std::make_unique<Message>(false);
        _recv_length_all = 0;
    }
    Message& m = *m_receiving;
    // Offset 0 means that the length byte is still to come; a message resumed in a later call
    // skips this step.
    if (m.m_offset == 0)
    {
        const int got = do_recv(reinterpret_cast<char*>(m.m_buf), 1);
        if (got < 0)
            return -1;
        if (got == 0)
            return 0;
        m.m_offset = 1;
        _recv_length_all = m.m_buf[0];
        // A length byte of 0 or 1 cannot start a message: the stream is lost.
        if (_recv_length_all < 2)
        {
            GS_ERR("CommonSocket::recv_msg() bad message length %d", _recv_length_all);
            m_receiving.reset();
            return -1;
        }
    }
    // With a length of 10 and 4 bytes in, this asks for 6; if 2 arrive, the offset becomes 6 and
    // the next call asks for 4.
    const int got =
        do_recv(reinterpret_cast<char*>(m.m_buf) + m.m_offset, _recv_length_all - m.m_offset);
    if (got < 0)
        return -1;
    m.m_offset += got;
    if (m.m_offset < _recv_length_all)
        return 0;
    // Until now m_offset counted the bytes received; from here on it is the reading position,
    // behind the length byte.
    m.m_len = m.m_offset;
    m.m_offset = 1;
    // The move leaves m_receiving null, which makes the next call start a new message.
    message = std::move(m_receiving);
    return 1;
}

int CommonSocket::do_sendto(const char* data, int count)
{
    const long result = SendTo(data, count, 0, m_peer.sockaddrPtr());
    return result < 0 ? -1 : static_cast<int>(result);
}

int CommonSocket::sendto_msg(Message& message)
{
    message.setHeader();
    return do_sendto(reinterpret_cast<const char*>(message.data()), message.size());
}

int CommonSocket::do_recvfrom(char* data, int count)
{
    EndPoint sender;
    // MSG_TRUNC gives a datagram's whole length, so that a longer one is seen.
    const long result = RecvFrom(data, count, MSG_TRUNC, sender.sockaddrPtr());
    if (result < 0)
        return wouldBlock(ErrNo()) ? 0 : -1;
    // The peer changes after a successful read, so a call that finds nothing waiting keeps the
    // former one.
    m_peer = sender;
    return static_cast<int>(result);
}

int CommonSocket::recvfrom_msg(std::unique_ptr<Message>& message)
{
    // A message left from an empty or too long datagram is used again; the next datagram
    // overwrites it from byte 0.
    if (!m_receiving)
    {
        m_receiving = std::make_unique<Message>(false);
        _recv_length_all = 0;
    }
    Message& m = *m_receiving;
    const int got = do_recvfrom(reinterpret_cast<char*>(m.m_buf), MAX_MESSAGE_LENGTH);
    if (got < 0)
        return -1;
    if (got == 0)
        return 0;
    // A datagram of 300 bytes gives 300 here although 255 were stored, so it is dropped rather
    // than read cut short.
    if (got > MAX_MESSAGE_LENGTH)
    {
        GS_ERR("CommonSocket::recvfrom_msg() dropped a datagram of %d bytes from %s", got,
               m_peer.GetString());
        return 0;
    }
    // Byte 0 is not compared with the size here; readAnnouncement does that for announcements.
    m.m_len = got;
    m.m_offset = 1;
    message = std::move(m_receiving);
    return 1;
}

} // namespace wifi
