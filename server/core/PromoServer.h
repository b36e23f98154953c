// The promotion module's two servers on the web listener: the catalogue
// (configurations per language and country, packs, the connectivity file)
// and the redirect server (buy, video and social links answered with a
// final link of our own, the first-run report and the posted reviews
// recorded).
#pragma once

#include <string>

namespace server
{

class PromoServer
{
public:
    // `catalogue`: a folder with "config/ZELCFG_LL_CC" or "config/ZELCFG_LL"
    // files and "packs/NAME" files; reports go to "reports.txt" in it.
    explicit PromoServer(std::string catalogue) : catalogue_(std::move(catalogue)) {}

    // Whether the path is one of these servers'.
    static bool handles(const std::string& path);
    // Whether the request (head, empty line, body) posts a review.
    static bool isReview(const std::string& request);
    // The status the review post is answered with; 0 answers nothing, as a
    // server that hangs (tests of the client's failures).
    void setReviewReply(int status) { reviewReply_ = status; }
    // The whole HTTP response to a request head.
    std::string respond(const std::string& head);

private:
    std::string configuration(const std::string& language, const std::string& country);
    std::string file(const std::string& folder, const std::string& name);
    std::string report(const std::string& head);
    std::string review(const std::string& request);

    std::string catalogue_;
    int reviewReply_ = 200;
};

// "HTTP/1.0 <status>" with Content-Length, as the module's downloader reads.
std::string http10Response(int status, const std::string& body,
                           const char* type = "application/octet-stream");

} // namespace server
