// The online service's web script: reads one HTTP request head, decodes the
// blob of its query into a request record and answers the six functions in
// the reply forms the game's client reads.
#pragma once

#include "AccountStore.h"

#include <string>
#include <utility>
#include <vector>

namespace server
{

// The key and value pairs of a request record "k|v|k|v|...".
struct Record
{
    std::vector<std::pair<std::string, std::string>> fields;
    // The value of the first field of that key, or null.
    const std::string* get(const std::string& key) const;
};

// Bounds of what the script reads.
constexpr std::size_t kLongestRecord = 1024;
constexpr std::size_t kMostFields = 32;
constexpr int kMostRows = 25;

// The request line's target split into the path and its query parameters;
// false for a request line of another form.
bool readRequestLine(const std::string& head, std::string& path,
                     std::vector<std::pair<std::string, std::string>>& query);
// The record of a blob; false when the blob or the record is malformed.
bool readRecord(const std::string& blobText, Record& record);

class WebScript
{
public:
    WebScript(AccountStore& store, std::string path) : store_(store), path_(std::move(path)) {}

    // The whole HTTP response to a request head (request line and headers).
    std::string respond(const std::string& head);
    // The reply line for a record (the body of a successful response).
    std::string answer(const Record& record);

private:
    std::string login(const Record& r);
    std::string registration(const Record& r);
    std::string country(const Record& r);
    std::string score(const Record& r);
    std::string board(const Record& r, int code);

    AccountStore& store_;
    std::string path_;
};

// "HTTP/1.1 <status>" with Content-Length and "Connection: close".
std::string httpResponse(int status, const std::string& body);

} // namespace server
