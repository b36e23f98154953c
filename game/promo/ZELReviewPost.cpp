/*
 * Turns a filled-in review into a form body and follows its post to an end result. The pairs are
 * gathered first, each value is then repaired to valid UTF-8 and percent-encoded, and the joined
 * body goes to the request. After a start, the owner must keep polling until the result is no
 * longer Posting.
 */
#include "ZELReviewPost.h"

#include "ZEL.h"
#include "ZELSettings.h"

#include "base/ConvertUTF.h"

#include <algorithm>

namespace zel
{

std::vector<std::pair<std::string, std::string>> reviewPairs(const Review& review)
{
    std::string model = getDeviceModel();
    std::replace(model.begin(), model.end(), ' ', '_');
    // The install's own random identifier, never the hardware's.
    return {{"game", ZEL::s_zelDataGame},
            {"action", "post"},
            {"ver", ZEL::s_zelDataVersion},
            {"country", ZEL::s_zelDataLocale},
            {"lg", ZEL::s_zelDataLang},
            {"d", model},
            {"f", getSystemVersion()},
            {"udid", getInstallIdentifier()},
            {"nickname", review.nickname},
            {"email", review.email},
            {"title", review.title},
            {"text", review.text},
            {"rating", "0"}};
}

std::string withValidUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string clean;
    clean.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size())
    {
        const unsigned char lead = bytes[at];
        // A byte from 0x80 to 0xBF cannot begin a sequence and gets length 0, so it is replaced
        // below.
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 0;
        // The length is checked before the bytes are, so a sequence cut off by the text's end is
        // never read past it.
        if (length > 0 && at + static_cast<std::size_t>(length) <= text.size() &&
            isLegalUTF8(bytes + at, length))
        {
            clean.append(text, at, static_cast<std::size_t>(length));
            at += static_cast<std::size_t>(length);
        }
        else
        {
            // Only one byte is given up, and the next is tried as a new lead: C3 28 (hex) becomes
            // "?(", keeping the bracket.
            clean += '?';
            ++at;
        }
    }
    return clean;
}

std::string reviewBody(const Review& review)
{
    std::string body;
    // Only the first pair finds the body empty, so no "&" leads it.
    for (const auto& [key, value] : reviewPairs(review))
        body += (body.empty() ? "" : "&") + key + "=" + percentEncoded(withValidUtf8(value));
    return body;
}

bool ReviewPost::start(const Review& review, long timeoutMs)
{
    const bool started = m_request.startPost(settings().redirectServer + "/redir/review.php",
                                             reviewBody(review), timeoutMs);
    m_result = started ? Result::Posting : Result::Failed;
    return started;
}

ReviewPost::Result ReviewPost::poll()
{
    // An end result stays until the next start; the request is not asked again.
    if (m_result != Result::Posting)
        return m_result;
    // A reply counts only when the server says it took the review: an
    // error page must not tell the player the review was posted.
    switch (m_request.poll())
    {
    case SocialLinkRequest::Status::Succeeded:
        m_result = Result::Posted;
        break;
    case SocialLinkRequest::Status::Failed:
    case SocialLinkRequest::Status::Idle:
        m_result = Result::Failed;
        break;
    case SocialLinkRequest::Status::Running:
        break;
    }
    return m_result;
}

} // namespace zel
