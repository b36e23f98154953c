// links: tennis_server_core net_wire
// Bytes of any content as the web listener reads them: where the head ends,
// a bare CR, the head made uniform, its form and its body's length, and
// the refusal of bytes that never ended a head.
#include "core/HttpHead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t end = server::headEnd(bytes);
    server::bareCarriageReturn(bytes, end == std::string::npos ? bytes.size() : end);
    if (end == std::string::npos)
    {
        const int unended = server::unendedHeadProblem(bytes);
        if (unended != 400 && unended != 414 && unended != 431 && unended != 501)
            std::abort();
        return 0;
    }
    if (end > bytes.size())
        std::abort();
    const std::string head = server::normalisedHead(bytes, end);
    const int problem = server::headProblem(head);
    if (problem != 0 && problem != 400 && problem != 501 && problem != 505)
        std::abort();
    server::contentLength(head);
    return 0;
}
