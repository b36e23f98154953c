// The social link: one HTTP request to the redirect server, whose reply is a
// web link that the game then opens once in the system's browser.
#pragma once

#include <string>

typedef void CURLM;
typedef void CURL;

namespace platform::curl
{
struct Functions;
} // namespace platform::curl

// One GET request over libcurl's multi interface, advanced only by poll: it
// never waits.
class SocialLinkRequest
{
public:
    enum class Status
    {
        Idle,
        Running,
        Succeeded,
        Failed
    };

    SocialLinkRequest() = default;
    SocialLinkRequest(const SocialLinkRequest&) = delete;
    SocialLinkRequest& operator=(const SocialLinkRequest&) = delete;
    ~SocialLinkRequest();

    // False when the request could not be created. With `followRedirects`,
    // redirections over http and https are followed (at most 5).
    bool start(const std::string& url, long timeoutMs, bool followRedirects = false);
    // A POST of the body as an HTML form's ("application/x-www-form-urlencoded");
    // no redirection is followed.
    bool startPost(const std::string& url, const std::string& body, long timeoutMs);
    // Advances a running request without waiting; it succeeds on a 2xx reply
    // within kMaxReply bytes and fails otherwise.
    Status poll();
    Status getStatus() const { return m_status; }

    const std::string& getReply() const { return m_reply; }
    // Why the request failed, for the log.
    const std::string& getError() const { return m_error; }
    const std::string& getUrl() const { return m_url; }

    // The longest reply body taken; a longer one fails the request.
    static constexpr std::size_t kMaxReply = 4096;

private:
    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self);
    // The handles with the URL set; false when they could not be made.
    bool prepare(const std::string& url);
    bool launch(long timeoutMs);
    void finish(int result);
    void release();

    // Set by the first request; the handles are made with it.
    const platform::curl::Functions* m_curl = nullptr;
    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    void* m_headers = nullptr;
    Status m_status = Status::Idle;
    std::string m_url;
    std::string m_reply;
    std::string m_error;
    bool m_tooLong = false;
};

// The link to open, set when a reply arrived; empty when none.
extern std::string urlToOpen;
extern int languageSelectedNumber;

// Advances a running social link; called by every frame of the view.
void pollSocialLink();
// Hands the pending link over to the browser, once, and gives the window its
// touches and keys back; the view calls it while the game is active.
bool openPendingSocialLink();
bool isSocialLinkRunning();

// The redirect server: scheme, host and port, without a trailing "/".
void setSocialLinkServer(const std::string& server);
void setSocialLinkTimeout(long milliseconds);
// Opens a link in the system's browser; tests install a recorder.
void setLinkOpener(void (*opener)(const char* url));

std::string buildSocialLinkUrl(int languageIndex);
// Every byte but letters, digits and "-_.~" as %XX, for a query value.
std::string percentEncoded(const std::string& value);
// A web link fit to hand to the browser: http or https, printable, bounded.
// Surrounding white space is removed; empty when the reply is no such link.
std::string checkedWebLink(const std::string& reply);
// The device model as the requests name it (spaces made '_') and the
// system's version.
std::string getDeviceModel();
std::string getSystemVersion();
// Made at random once per install and kept in the writable folder.
std::string getInstallIdentifier();

const char* socialLinkFailureMessage(int languageIndex);
const char* socialLinkButtonText(int languageIndex);
