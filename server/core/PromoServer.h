// The promotion module's two servers on the web listener: the catalogue
// (configurations per language and country, packs, the connectivity file)
// and the redirect server (buy, video and social links answered with a
// final link of our own, the first-run report and the posted reviews
// recorded).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace server
{

class PromoServer
{
public:
    // What the catalogue keeps of its visitors stays small: a record file
    // that would grow past this becomes its one older copy (NAME.1), and one
    // address adds at most `kRecordsPerMinute` records.
    static constexpr std::size_t kMostRecordBytes = 1 << 20;
    static constexpr int kRecordsPerMinute = 30;
    static constexpr std::size_t kMostTrackedAddresses = 4096;

    // `catalogue`: a folder with "config/ZELCFG_LL_CC" or "config/ZELCFG_LL"
    // files and "packs/NAME" files; reports go to "reports.txt" in it,
    // reviews to "reviews.txt".
    explicit PromoServer(std::string catalogue) : catalogue_(std::move(catalogue)) {}

    // Whether the path is one of these servers'.
    static bool handles(const std::string& path);
    // Whether the request (head, empty line, body) posts a review.
    static bool isReview(const std::string& request);
    // The status the review post is answered with; 0 answers nothing, as a
    // server that hangs (tests of the client's failures).
    void setReviewReply(int status) { reviewReply_ = status; }
    // The whole HTTP response to a request head from the IPv4 address
    // `peer` (host order).
    std::string respond(const std::string& head, std::uint32_t peer = 0);

private:
    enum class Recorded
    {
        kWritten,
        kTooMany,
        kFailed,
    };
    struct Window
    {
        long long start = 0;
        int records = 0;
    };

    std::string configuration(const std::string& language, const std::string& country);
    std::string file(const std::string& folder, const std::string& name);
    std::string report(const std::string& head, std::uint32_t peer);
    std::string review(const std::string& request, std::uint32_t peer);
    // Appends one line to the record file `name`, within its size and the
    // address's rate.
    Recorded record(const char* name, const std::string& line, std::uint32_t peer);
    bool withinRate(std::uint32_t peer, long long now);
    // The answer to a record that was not written, or empty when it was.
    static std::string notRecorded(Recorded recorded);

    std::string catalogue_;
    int reviewReply_ = 200;
    std::unordered_map<std::uint32_t, Window> windows_;
};

// "HTTP/1.0 <status>" with Content-Length, as the module's downloader reads.
std::string http10Response(int status, const std::string& body,
                           const char* type = "application/octet-stream");

} // namespace server
