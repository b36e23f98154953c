// The connectivity poke and the resolution of buy and video links through
// the redirect server: requests polled from the main thread, never waiting.
#pragma once

#include "base/SocialLink.h"

#include <cstdint>
#include <string>

class ZELLinkGrabber
{
public:
    ZELLinkGrabber() = default;
    virtual ~ZELLinkGrabber();
    ZELLinkGrabber(const ZELLinkGrabber&) = delete;
    ZELLinkGrabber& operator=(const ZELLinkGrabber&) = delete;

    // Virtual so that the module's tests can stand in for the network.
    virtual void pokeConnectivity();
    virtual void getRedirectLink(const std::string& url);
    void getLink(const std::string& url);
    // Advances the request under way; the module calls it every frame.
    virtual void poll();
    int currentStatus() const { return status; }
    const char* getFinalLink() const { return finalLink; }
    // Hands a resolved link to the application's opener; false when the link
    // is no bounded http(s) link or the opener does not start.
    virtual bool openFinalLink() const;
    // How the hand-over goes: 1 the opener runs, 2 it returned, -1 it failed.
    virtual int handOverStatus() const;

    // 0 idle (also: poke done), 1 resolving a link, 2 link resolved, 3
    // poking, -1 failed.
    int status = 0;
    std::int64_t bytesReceived = 0;
    char finalLink[256] = {};

private:
    void finish();
    SocialLinkRequest m_request;
    bool m_poking = false;
};
