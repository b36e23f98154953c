// The online service's web script: reads one HTTP request head, decodes the
// blob of its query into a request record and answers the six functions in
// the reply forms the game's client reads.
#pragma once

#include "AccountStore.h"
#include "PasswordHasher.h"

#include <climits>
#include <functional>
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

// What the script knows of the connection a request came on.
struct Exchange
{
    // When the connection closes unanswered (monotonic milliseconds).
    long long deadline = LLONG_MAX;
    // Whether an answer can still reach it; null: always.
    std::function<bool()> open;
};

class WebScript
{
public:
    using Reply = std::function<void(std::string)>;
    // The time kept, before a request's deadline, to commit its change and
    // send its answer once the password work is done.
    static constexpr long long kAnswerMarginMs = 1000;

    // Passwords are hashed and checked by `hasher`, or on the calling thread
    // when it is null.
    WebScript(AccountStore& store, std::string path, PasswordHasher* hasher = nullptr)
        : store_(store), path_(std::move(path)), hasher_(hasher != nullptr ? *hasher : inline_)
    {
    }

    // The whole HTTP response to a request head (request line and headers),
    // given to `reply` once known: at once, or after the password work and,
    // for a request that changes the store, after the change is committed.
    void respond(const std::string& head, Reply reply, Exchange exchange = {});
    // The reply line for a record (the body of a successful response).
    void answer(const Record& record, Reply reply, Exchange exchange = {});
    // Makes the accounts whose password work came back in this turn, each
    // only while its connection is open, so that no account is made that
    // its player never heard of (and whose retry would find the name
    // taken). The loop calls it at the end of every turn, after the
    // deadlines and before the store's commit.
    void settle();
    // The answer for a request of `head` that is still unanswered at its
    // connection's deadline (its password work or its commit was not done
    // in time): "try later" in its function's reply form, which the game
    // shows as the service being busy rather than as a lost connection.
    static std::string overdue(const std::string& head);
    // The same for a caller without a loop: with hashing on the calling
    // thread and no turns, the answer is there when the call returns.
    std::string respond(const std::string& head);
    std::string answer(const Record& record);

private:
    struct Signing
    {
        Account account;
        Reply reply;
        Exchange exchange;
    };

    void login(const Record& r, Reply reply, const Exchange& exchange);
    // The password of the account found checked, and a key made for it.
    void checkLogin(const Lookup& account, const std::string& password, Reply reply, long long due);
    void registration(const Record& r, Reply reply, Exchange exchange);
    // The password hashed for an account of a name not found.
    void hashFor(const Lookup& existing, const std::string& password, Signing signing);
    void addAccount(Signing& signing);
    void country(const Record& r, Reply reply);
    void score(const Record& r, Reply reply);
    void board(const Record& r, int code, Reply reply);
    static std::string boardLine(int code, const Lookup& player, const Board& shown);

    AccountStore& store_;
    std::string path_;
    InlineHasher inline_;
    PasswordHasher& hasher_;
    // Hashed sign-ups waiting for the turn's end.
    std::vector<Signing> signing_;
};

// "HTTP/1.1 <status>" with Content-Length and "Connection: close".
std::string httpResponse(int status, const std::string& body);

} // namespace server
