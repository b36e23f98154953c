/*
 * Runs one web request at a time, either a connectivity poke or a link lookup, and reports
 * progress through status. A start method launches the request, repeated poll calls advance it,
 * and finish turns the outcome into a status. m_poking decides how finish reads the reply. Once a
 * lookup reaches status 2, openFinalLink can pass the stored link on, and handOverStatus then
 * follows that step.
 */
#include "ZELLinkGrabber.h"

#include "ZELSettings.h"
#include "ZELTrace.h"

#include "base/LinkHandOver.h"

#include <cstring>

ZELLinkGrabber::~ZELLinkGrabber()
{
    zel::trace(128, "Releasing LinkGrabber\n");
}

void ZELLinkGrabber::pokeConnectivity()
{
    m_poking = true;
    if (m_request.start(zel::settings().catalogueServer + "/empty.txt",
                        zel::settings().pokeTimeoutMs, true))
    {
        zel::trace(4, "Trying to poke!\n");
        status = 3;
        bytesReceived = 0;
    }
    else
    {
        zel::trace(4, "Unable to connect!\n");
        status = -1;
    }
}

void ZELLinkGrabber::getRedirectLink(const std::string& url)
{
    zel::trace(4, "Attempting to get redirect link\n");
    status = 1;
    if (zel::reachabilityOf(zel::settings().reachabilityHost) == 0)
    {
        zel::trace(4, "Connectivity not found!\n");
        status = -1;
    }
    getLink(url);
}

// A successful start leaves status untouched, so the value set by getRedirectLink stays in place
// until finish.
void ZELLinkGrabber::getLink(const std::string& url)
{
    m_poking = false;
    bytesReceived = 0;
    if (!m_request.start(url, zel::settings().linkTimeoutMs, true))
    {
        zel::trace(4, "Unable to connect!\n");
        status = -1;
    }
}

void ZELLinkGrabber::poll()
{
    // A request that has already ended is ignored, so finish runs once per request although poll
    // is called every frame.
    if (m_request.getStatus() != SocialLinkRequest::Status::Running)
        return;
    if (m_request.poll() != SocialLinkRequest::Status::Running)
        finish();
}

void ZELLinkGrabber::finish()
{
    if (m_request.getStatus() == SocialLinkRequest::Status::Failed)
    {
        status = -1;
        zel::trace(4, "Error while trying to connect\n");
        return;
    }
    const std::string& reply = m_request.getReply();
    bytesReceived = static_cast<std::int64_t>(reply.size());
    // Any completed reply counts as a successful poke, even an empty one; its content is not
    // examined.
    if (m_poking)
    {
        zel::trace(4, "Poke successful\n");
        status = 0;
        return;
    }
    zel::trace(4, "Link received\n");
    // A longer answer cut to the field would open another link than sent.
    if (reply.size() >= sizeof(finalLink))
    {
        finalLink[0] = '\0';
        zel::trace(4, "Bad link:%s\n", "(too long)");
        status = -1;
        return;
    }
    // The size check above leaves at most 255 bytes, so the terminator still fits in the 256-byte
    // field.
    std::memcpy(finalLink, reply.data(), reply.size());
    finalLink[reply.size()] = '\0';
    if (reply.size() > 4 && !checkedWebLink(reply).empty())
    {
        zel::trace(4, "Good link:%s\n", finalLink);
        status = 2;
    }
    else
    {
        zel::trace(4, "Bad link:%s\n", finalLink);
        status = -1;
    }
}

// A rejected reply may remain in finalLink for the trace, so the status test is what keeps it from
// being opened.
bool ZELLinkGrabber::openFinalLink() const
{
    return status == 2 && linkHandOver().start(finalLink);
}

int ZELLinkGrabber::handOverStatus() const
{
    switch (linkHandOver().state())
    {
    case LinkHandOver::State::Running:
        return 1;
    case LinkHandOver::State::Opened:
        return 2;
    // Every state other than running or opened is reported as a failure.
    default:
        return -1;
    }
}
