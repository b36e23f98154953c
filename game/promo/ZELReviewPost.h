// The review form's post to the redirect server: thirteen pairs, each value
// form-encoded from UTF-8, sent over libcurl and advanced by polling from the
// main thread, so the form never waits on the network.
#pragma once

#include "base/SocialLink.h"

#include <string>
#include <utility>
#include <vector>

namespace zel
{

// What the form contributes; the rest comes from the module's identity and
// the device.
struct Review
{
    std::string nickname;
    std::string email;
    // A game's code, this game's code or "ALLG".
    std::string title;
    std::string text;
};

// The pairs in the order the server reads them, values not yet encoded.
std::vector<std::pair<std::string, std::string>> reviewPairs(const Review& review);
// "key=value" pairs joined by "&", every value form-encoded after its
// bytes that are no UTF-8 were replaced by "?".
std::string reviewBody(const Review& review);
// The bytes with every invalid UTF-8 sequence replaced by "?".
std::string withValidUtf8(const std::string& text);

class ReviewPost
{
public:
    enum class Result
    {
        Idle,
        Posting,
        Posted,
        Failed
    };

    static constexpr long kTimeoutMs = 10000;

    // Starts the post to "/redir/review.php" of the redirect server; false
    // (and Failed) when the request could not be made.
    bool start(const Review& review, long timeoutMs = kTimeoutMs);
    // Advances the post; Posted only for a 2xx reply.
    Result poll();
    Result result() const { return m_result; }
    // The reply's body (bounded) and, after a failure, why.
    const std::string& reply() const { return m_request.getReply(); }
    const std::string& error() const { return m_request.getError(); }

private:
    SocialLinkRequest m_request;
    Result m_result = Result::Idle;
};

} // namespace zel
