// links: game_net net_wire
// Received bytes of any content cut into the web channel's reply.
#include "net/online/CIPhoneSocket.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

// Received copies each input straight into the socket's receive buffer and runs replyComplete and
// cutStep on it, as if the bytes had arrived. Sink aborts if it is handed a length outside 0 to
// kBufferSize - 1.
struct Sink : XSocketObserver
{
    const char* GetRequestData() override { return ""; }
    int GetRequestLength() override { return 0; }
    void SetResponseData(char* data, int length) override
    {
        if (length < 0 || length > XSocket::kBufferSize - 1)
            std::abort();
        // The volatile read forces the last byte to be fetched, so a pointer outside its buffer
        // can show.
        volatile char last = length > 0 ? data[length - 1] : 0;
        (void)last;
    }
    void SetSendKeepAliveTime(long) override {}
};

struct Received : CIPhoneSocket
{
    explicit Received(Sink* sink) : CIPhoneSocket(nullptr, 0, sink) {}
    void cut(const std::uint8_t* data, std::size_t size)
    {
        // One byte is held back, so the longest input still ends in a zero.
        m_received = static_cast<int>(size < kBufferSize - 1 ? size : kBufferSize - 1);
        std::memset(m_buffer, 0, kBufferSize);
        std::memcpy(m_buffer, data, static_cast<std::size_t>(m_received));
        replyComplete();
        cutStep();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Sink sink;
    Received socket(&sink);
    socket.cut(data, size);
    return 0;
}
