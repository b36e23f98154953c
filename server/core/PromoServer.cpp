/*
 * Answers HTTP requests for a game catalogue with configuration and pack files read from disk,
 * redirections and small pages, and appends first-run reports and reviews to text files. Control
 * enters at respond, which tries the POST of a review first, then parses the request line into a
 * path and query pairs and picks a branch by path. Reports and reviews both go through record,
 * which applies a limit per address before it touches the disk and moves a full file aside. Names
 * taken from a request pass isPlainName before they become part of a file path or a redirection.
 * Each handler returns the whole response as one string, which is empty when a review is set to
 * get no reply.
 */
#include "PromoServer.h"

#include "LogWriter.h"
#include "PollLoop.h"
#include "WebScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace server
{

namespace
{

// In bytes. A file of exactly this size is still read; one byte more makes readWhole fail.
constexpr std::size_t kLargestFile = 524288;

using Query = std::vector<std::pair<std::string, std::string>>;

// The first pair with the key wins when it is repeated. The pointer reaches into the query, so it
// holds only while the query lives unchanged; null tells a missing key from an empty value, which
// value() below does not.
const std::string* find(const Query& query, const char* key)
{
    for (const auto& [name, value] : query)
        if (name == key)
            return &value;
    return nullptr;
}

std::string value(const Query& query, const char* key)
{
    const std::string* found = find(query, key);
    return found != nullptr ? *found : std::string();
}

// Letters, digits, '_', '-' and '.' not first: a name that stays in its folder.
bool isPlainName(const std::string& name, std::size_t longest)
{
    if (name.empty() || name.size() > longest || name[0] == '.')
        return false;
    // The cast is needed because isalnum is undefined for negative values, which bytes above 127
    // become where char is signed.
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

bool readWhole(const std::string& path, std::string& bytes)
{
    // The type is checked before the file is opened, since opening a FIFO for reading would wait
    // for a writer.
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) > kLargestFile)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    // Reading through rdbuf leaves the stream's own state alone, so this mostly tells whether the
    // open succeeded. An empty file counts as read and gives empty bytes.
    return in.good() || in.eof();
}

// Printable and without spaces, for a record or a log line.
std::string oneWord(const std::string& text)
{
    // Each refused character becomes one underscore, so the length stays the same: "My Game" and a
    // line feed give "My_Game_".
    std::string clean;
    for (const char c : text)
        clean += std::isprint(static_cast<unsigned char>(c)) && c != ' ' ? c : '_';
    return clean;
}

// The final link of a buy, video or social request: a page of the game's
// own on this server's host.
std::string finalLink(const std::string& head, const Query& query)
{
    // Used when the request has no Host header, so that the link is still complete.
    std::string host = "127.0.0.1";
    const std::size_t at = head.find("\r\nHost: ");
    if (at != std::string::npos)
    {
        // The search starts after the line break that begins the match, or it would find that one
        // again. The 8 is the length of that line break and "Host: " together.
        const std::size_t end = head.find("\r\n", at + 2);
        host = head.substr(at + 8, end - at - 8);
    }
    std::string game = value(query, "game");
    // A missing game is an empty string, which is no plain name either, so it also falls back to
    // the catalogue.
    if (!isPlainName(game, 16))
        game = "catalogue";
    const std::string kind = value(query, "t");
    std::string link = "http://" + host + "/games/" + game;
    if (kind == "video")
        link += "/video";
    else if (kind == "twitter")
        link = "http://" + host + "/social/" + game;
    return link;
}

} // namespace

std::string http10Response(int status, const std::string& body, const char* type)
{
    // A status not listed here keeps its number but is given the words of 404.
    const char* reason = status == 200   ? "OK"
                         : status == 302 ? "Found"
                         : status == 400 ? "Bad Request"
                         : status == 429 ? "Too Many Requests"
                         : status == 500 ? "Internal Server Error"
                                         : "Not Found";
    return "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

bool PromoServer::handles(const std::string& path)
{
    // rfind with position 0 tests only the start of the path, so it works as a prefix test without
    // scanning the rest.
    return path == "/getAdvertisedGames.php" || path == "/empty.txt" ||
           path.rfind("/packs/", 0) == 0 || path.rfind("/redir/", 0) == 0 ||
           path.rfind("/games/", 0) == 0 || path.rfind("/social/", 0) == 0;
}

std::string PromoServer::configuration(const std::string& language, const std::string& country)
{
    // Both values become part of a file name, so they are checked first. The country may be empty,
    // the language may not.
    if (!isPlainName(language, 2) || (!country.empty() && !isPlainName(country, 2)))
        return http10Response(400, "bad language or country\n", "text/plain");
    std::string bytes;
    // The more specific file goes first: "fr" with "CA" tries ZELCFG_fr_CA, then ZELCFG_fr.
    // Without a country only the second is tried.
    if ((!country.empty() &&
         readWhole(catalogue_ + "/config/ZELCFG_" + language + "_" + country, bytes)) ||
        readWhole(catalogue_ + "/config/ZELCFG_" + language, bytes))
        return http10Response(200, bytes);
    return http10Response(404, "no configuration\n", "text/plain");
}

std::string PromoServer::file(const std::string& folder, const std::string& name)
{
    std::string bytes;
    // Only the name is checked; the folder is joined as given and must come from the code, not
    // from a request. A name with a slash gets the same 404 as a missing file.
    if (isPlainName(name, 64) && readWhole(catalogue_ + "/" + folder + "/" + name, bytes))
        return http10Response(200, bytes);
    return http10Response(404, "not found\n", "text/plain");
}

// Counts in a fixed window per address, which opens at its first record and is not prolonged by
// later ones: opened at 0 ms, it still counts at 59999 and starts again at 60000. Refused and
// failed records count too.
bool PromoServer::withinRate(std::uint32_t peer, long long now)
{
    constexpr long long kMinuteMs = 60000;
    // Expired windows are swept only when a new address meets a full table, so the usual call
    // costs one lookup. An address already counted never triggers the sweep.
    if (windows_.size() >= kMostTrackedAddresses && windows_.count(peer) == 0)
    {
        for (auto at = windows_.begin(); at != windows_.end();)
            at = now - at->second.start >= kMinuteMs ? windows_.erase(at) : std::next(at);
        // Addresses past counting: the files' own bound still holds.
        if (windows_.size() >= kMostTrackedAddresses)
            windows_.clear();
    }
    Window& window = windows_[peer];
    // No records marks an entry that the lookup above has just made.
    if (window.records == 0 || now - window.start >= kMinuteMs)
        window = {now, 0};
    return ++window.records <= kRecordsPerMinute;
}

// Appends the line and its line feed in one write, and reports success only when all of it was
// taken and the close succeeded. The rate is checked first, so a refused address causes no file
// access.
PromoServer::Recorded PromoServer::record(const char* name, const std::string& line,
                                          std::uint32_t peer)
{
    if (!withinRate(peer, nowMs()))
        return Recorded::kTooMany;
    const std::string path = catalogue_ + "/" + name;
    const std::string text = line + "\n";
    // Never blocks on a FIFO, never writes into a device or through a link.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0644);
    struct stat status
    {
    };
    const char* failure = nullptr;
    // The check is made on the open descriptor, not on the path, so it concerns the very file that
    // will be written.
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)))
        failure = "not a regular file";
    else if (fd >= 0 && static_cast<std::size_t>(status.st_size) + text.size() > kMostRecordBytes)
    {
        ::close(fd);
        // The full file replaces any earlier ".1", so one older file is kept at most. When the
        // rename fails, fd is -1 and the record fails instead of growing the file past its bound.
        const std::string older = path + ".1";
        fd = ::rename(path.c_str(), older.c_str()) == 0 ? ::open(path.c_str(), kFlags, 0644) : -1;
    }
    // O_APPEND places the write by itself; the offset is taken so that a cut line can be truncated
    // away.
    const off_t before = fd >= 0 && failure == nullptr ? ::lseek(fd, 0, SEEK_END) : -1;
    const ssize_t count = before >= 0 ? ::write(fd, text.data(), text.size()) : -1;
    // Kept now because the truncation and the close below may change errno. A short write sets no
    // errno, so it is reported as a full disk.
    const int writeError = count >= 0 ? ENOSPC : errno;
    bool written = count == static_cast<ssize_t>(text.size());
    // A line cut by a full disk is taken back: the file keeps whole records.
    if (count > 0 && !written && ::ftruncate(fd, before) != 0)
        logLine("tennis-server: %s keeps a cut record\n", path.c_str());
    if (fd >= 0 && ::close(fd) != 0)
        written = false;
    if (written)
        return Recorded::kWritten;
    logLine("tennis-server: %s not recorded: %s\n", path.c_str(),
            failure != nullptr ? failure : std::strerror(writeError));
    return Recorded::kFailed;
}

// Turns a failed outcome into its response. A written record gives an empty string, so the callers
// test for success first.
std::string PromoServer::notRecorded(Recorded recorded)
{
    if (recorded == Recorded::kTooMany)
        return http10Response(429, "too many records from this address\n", "text/plain");
    if (recorded == Recorded::kFailed)
        return http10Response(500, "not recorded\n", "text/plain");
    return std::string();
}

std::string PromoServer::report(const std::string& head, std::uint32_t peer)
{
    std::string path;
    Query query;
    // The result is not tested, since respond has already parsed the same head and refused a bad
    // one.
    readRequestLine(head, path, query);
    // The install identifier stays out of the record: it names a player.
    // Keys and values come from the peer: a key that is no plain name (a
    // line feed would forge a line) is left out, a value is made one word.
    std::string line;
    for (const auto& [key, text] : query)
        if (key != "udid" && isPlainName(key, 32))
            line += (line.empty() ? "" : " ") + key + "=" + oneWord(text);
    const Recorded recorded = record("reports.txt", line, peer);
    if (recorded != Recorded::kWritten)
        return notRecorded(recorded);
    logLine("tennis-server: first-run report of %s\n", oneWord(value(query, "game")).c_str());
    return http10Response(200, "OK\n", "text/plain");
}

bool PromoServer::isReview(const std::string& request)
{
    // A request shorter than five characters fails here too, so the substr below cannot start past
    // its end.
    if (request.compare(0, 5, "POST ") != 0)
        return false;
    // The target read as a GET's would be.
    std::string path;
    Query query;
    // "POST /redir/review.php HTTP/1.0" is parsed as "GET /redir/review.php HTTP/1.0". Without a
    // line break the count is huge and substr takes the rest.
    return readRequestLine("GET " + request.substr(5, request.find("\r\n") - 5) + "\r\n", path,
                           query) &&
           path == "/redir/review.php";
}

// The body is kept as it came, one review a line ("reviews.txt"), so that
// tests read the pairs exactly as the client encoded them.
std::string PromoServer::review(const std::string& request, std::uint32_t peer)
{
    // A request without the blank line gives an empty body, which is refused below.
    const std::size_t start = request.find("\r\n\r\n");
    const std::string body = start == std::string::npos ? "" : request.substr(start + 4);
    Query pairs;
    std::string path;
    // Spaces and control characters are refused, so the body stays one line in the file and one
    // target in the request line built below. Bytes above 126 fail whether char is signed or not.
    const bool printable =
        std::all_of(body.begin(), body.end(), [](char c) { return c > ' ' && c < 127; });
    if (body.empty() || !printable ||
        !readRequestLine("GET /?" + body + " HTTP/1.0\r\n", path, pairs))
        return http10Response(400, "bad review\n", "text/plain");
    const Recorded recorded = record("reviews.txt", body, peer);
    if (recorded != Recorded::kWritten)
        return notRecorded(recorded);
    logLine("tennis-server: review of %s for %s\n", oneWord(value(pairs, "game")).c_str(),
            oneWord(value(pairs, "title")).c_str());
    // The review is already recorded and logged at this point; zero only suppresses the answer.
    if (reviewReply_ == 0)
        return std::string();
    // Integer division keeps the hundreds, so 200 to 299 answer "OK" and 302 gives 3, "not
    // posted".
    return http10Response(reviewReply_, reviewReply_ / 100 == 2 ? "OK\n" : "not posted\n",
                          "text/plain");
}

std::string PromoServer::respond(const std::string& head, std::uint32_t peer)
{
    // A review needs its body, so the caller must pass the whole request here, not just the
    // headers.
    if (isReview(head))
        return review(head, peer);
    std::string path;
    Query query;
    if (!readRequestLine(head, path, query))
        return http10Response(400, "bad request\n", "text/plain");
    if (path == "/getAdvertisedGames.php")
        return configuration(value(query, "lang"), value(query, "reg"));
    if (path == "/empty.txt")
        return http10Response(200, "", "text/plain");
    // 7 is the length of "/packs/".
    if (path.rfind("/packs/", 0) == 0)
        return file("packs", path.substr(7));
    if (path == "/redir/iphoneloading.php")
        return report(head, peer);
    if (path == "/redir/" || path == "/redir")
    {
        // The link's origin on the module's pages, for whoever watches.
        logLine("tennis-server: link to %s from spec_cat=%s ctg=%s\n",
                oneWord(value(query, "game")).c_str(), oneWord(value(query, "spec_cat")).c_str(),
                oneWord(value(query, "ctg")).c_str());
        // Through one redirection, as a store's link service answers.
        std::string target = "/redir/final?";
        // Only these two keys are carried over, and only as plain names, so no value can break the
        // Location line or add a parameter.
        for (const char* key : {"game", "t"})
            if (const std::string* found = find(query, key);
                found != nullptr && isPlainName(*found, 16))
                target += std::string(key) + "=" + *found + "&";
        // Drops the last "&", or the "?" when neither key was carried: "game=golf&t=video&" loses
        // its end, and a bare link becomes "/redir/final".
        target.pop_back();
        return "HTTP/1.0 302 Found\r\nLocation: " + target + "\r\nContent-Length: 0\r\n\r\n";
    }
    if (path == "/redir/final")
        return http10Response(200, finalLink(head, query), "text/plain");
    // Serves the pages that finalLink points to, with the same text for every game.
    if (path.rfind("/games/", 0) == 0 || path.rfind("/social/", 0) == 0)
        return http10Response(200, "<html><body>A game of the catalogue.</body></html>\n",
                              "text/html");
    return http10Response(404, "not found\n", "text/plain");
}

} // namespace server
