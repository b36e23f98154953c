/*
 * Turns a web request's text into a reply for logins, registrations, countries, scores and
 * leaderboards. respond() splits the request line into path and query, decodes the query's b into
 * a record of fields, and answer() hands the record to the handler that its f names. The handlers
 * check the fields and then go on in callbacks from the account store and the password hasher, so
 * the record may be gone by the time a reply is given. Registrations that have a connection to
 * watch wait in signing_ once hashed, until settle() writes them to the store. A refusal by a
 * handler travels inside an HTTP 200 as a line with r|e and an error number, a success as one with
 * r|s.
 */
#include "WebScript.h"

#include "LogWriter.h"
#include "StoreQueries.h"

#include "net/wire/BlobCodec.h"
#include "net/wire/OnlineErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace server
{

// The store's one-statement boards read at most that many rows a part.
static_assert(kMostRows <= query::kBoardRows);

namespace
{

// The values of a record's f that answer() tells apart; the reply carries the same number back.
// The success lines of login, registration, country and score spell that number out as text, so a
// change here has to be made there as well.
constexpr int kLogin = 15;
constexpr int kRegister = 11;
constexpr int kCountry = 53;
constexpr int kScore = 0;
constexpr int kBoard = 12;
constexpr int kBoardAround = 13;
// Limits in bytes, applied when an account is registered. Login and country look up the name as it
// was sent.
constexpr std::size_t kLongestName = 45;
constexpr std::size_t kLongestPassword = 45;
constexpr std::size_t kLongestEmail = 381;
constexpr std::size_t kLongestCountry = 15;

// With code 15 and error 7, for example, this gives f|15|r|e|7|. A code of -1 stands for a request
// whose f could not be read.
std::string failure(int code, int error)
{
    return "f|" + std::to_string(code) + "|r|e|" + std::to_string(error) + "|";
}

bool parseInt(const std::string* text, int& value)
{
    // A missing field and a malformed number come out the same, so callers need one test for both.
    // The qualifier is needed: inside this function the plain name finds this overload alone,
    // which takes a pointer.
    return text != nullptr && server::parseInt(*text, value);
}

// Printable ASCII: names go into log lines and into the replies' records,
// so no control character may appear.
bool printable(const std::string& text, bool spaces)
{
    // Bytes above 127 are refused whether char is signed (they are negative, so below the space)
    // or not (they are above '~'). The '|' that parts a record's fields is within the range, but a
    // value read by readRecord() cannot hold one.
    for (const char c : text)
        if (c < (spaces ? ' ' : '!') || c > '~')
            return false;
    return true;
}

bool validEmail(const std::string& email)
{
    const std::size_t at = email.find('@');
    return !email.empty() && email.size() <= kLongestEmail && printable(email, false) &&
           at != std::string::npos && at > 0 && email.find('@', at + 1) == std::string::npos &&
           email.find('.', at + 2) != std::string::npos && email.back() != '.';
}

// Takes either case and gives 0 to 15, or -1 for any other character, which unescape() tests for
// before it computes with the value.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent escapes undone; false for a broken escape.
bool unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            // A plus sign means a space in a query, so a real plus has to arrive as %2B.
            out.push_back(text[i] == '+' ? ' ' : text[i]);
            continue;
        }
        // Both digits must be inside the text: %4 at the end is refused, while %41 gives 4 * 16 +
        // 1 = 65, the letter A. The loop's own step passes the percent sign and the addition below
        // passes the two digits.
        if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0)
            return false;
        out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
        i += 2;
    }
    return true;
}

// A store that cannot answer (unreachable, damaged) is never taken for a
// missing account or an empty table: the player is told to try later. While
// it lasts every request meets it, thousands a second: the operator reads
// the first and then a count now and then, not a line each.
std::string unanswered(const char* what, int code)
{
    logTallied("requests refused: the account store did not answer",
               "tennis-server: %s: the account store did not answer\n", what);
    return failure(code, online_error::kServerError);
}

// The operator hears why, never the password nor an unreadable name.
std::string refusedRegistration(const std::string& of, const char* why, int error)
{
    logLine("tennis-server: registration%s refused: %s\n", of.c_str(), why);
    return failure(kRegister, error);
}

// Password work that was refused or not done in time: the player is told to
// try again later, while the connection still waits.
std::string tryLater(const char* what, const std::string& name, int code)
{
    logLine("tennis-server: %s %s: the password work was not done: try later\n", what,
            name.c_str());
    return failure(code, online_error::kServerError);
}

// When the password work must be back for the answer still to be sent.
long long dueBy(const Exchange& exchange)
{
    // LLONG_MAX means no deadline. Taking the margin off it would make it look like a real one, so
    // it is translated into the hasher's own value for none.
    return exchange.deadline == LLONG_MAX ? PasswordHasher::kNoDue
                                          : exchange.deadline - WebScript::kAnswerMarginMs;
}

// Appended to the reply in place: a board is many rows.
void appendRow(std::string& reply, int position, const Account& account)
{
    // A row reads position|name|score|, such as 3|ann|120|. Positions count from 1, and the
    // callers add that 1.
    reply.append(std::to_string(position)).append(1, '|').append(account.name).append(1, '|');
    reply.append(std::to_string(account.score)).append(1, '|');
}

} // namespace

// The first of several fields with the same key wins. The pointer is into the record and lasts no
// longer than its fields, which is why the handlers copy values into their callbacks. A field that
// is present but empty gives an empty string, not nullptr.
const std::string* Record::get(const std::string& key) const
{
    for (const auto& [k, v] : fields)
        if (k == key)
            return &v;
    return nullptr;
}

// On false, path and query may be partly filled and must not be used. The headers after the first
// line are not looked at, nor is the version number after HTTP/.
bool readRequestLine(const std::string& head, std::string& path,
                     std::vector<std::pair<std::string, std::string>>& query)
{
    path.clear();
    query.clear();
    const std::size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    if (line.compare(0, 4, "GET ") != 0)
        return false;
    const std::size_t targetEnd = line.find(' ', 4);
    if (targetEnd == std::string::npos || line.compare(targetEnd, 6, " HTTP/") != 0)
        return false;
    std::string target = line.substr(4, targetEnd - 4);
    // The client sends the whole URL (scheme and host) as the target.
    const std::size_t scheme = target.find("://");
    if (scheme != std::string::npos && scheme < target.find('?'))
    {
        const std::size_t slash = target.find('/', scheme + 3);
        const std::size_t mark = target.find('?', scheme + 3);
        if (slash == std::string::npos || (mark != std::string::npos && mark < slash))
        {
            std::string rebuilt(1, '/');
            if (mark != std::string::npos)
                rebuilt.append(target, mark, std::string::npos);
            target = rebuilt;
        }
        else
            target = target.substr(slash);
    }
    const std::size_t mark = target.find('?');
    path = target.substr(0, mark);
    if (mark == std::string::npos)
        return true;
    const std::string rest = target.substr(mark + 1);
    std::size_t at = 0;
    // The bound includes the size so that an empty last piece is visited too. After the last
    // piece, amp is the size and at becomes size + 1, which ends the loop.
    while (at <= rest.size())
    {
        std::size_t amp = rest.find('&', at);
        if (amp == std::string::npos)
            amp = rest.size();
        const std::string pair = rest.substr(at, amp - at);
        const std::size_t equals = pair.find('=');
        std::string key, value;
        // The text is split at '&' and '=' before the escapes are undone, so a %26 or %3D stays
        // part of its value. A key without '=' gets an empty value.
        if (!unescape(pair.substr(0, equals), key) ||
            !unescape(equals == std::string::npos ? "" : pair.substr(equals + 1), value))
            return false;
        // Empty pieces, as between the two marks of a&&b, are skipped and do not count towards the
        // limit.
        if (!pair.empty())
            query.emplace_back(key, value);
        // Tested after the field is added: exactly kMostFields fields pass, one more is refused.
        if (query.size() > kMostFields)
            return false;
        at = amp + 1;
    }
    return true;
}

// The decoded text is key|value|key|value|, so f|15|i|1| gives f = 15 and i = 1. There is no
// escape for '|', and every value needs its closing one: f|15 is refused. Empty keys and values
// are let through as they are.
bool readRecord(const std::string& blobText, Record& record)
{
    record.fields.clear();
    std::string text;
    // The longest text that kLongestRecord bytes need at six bits a character, rounded up: 100
    // bytes would allow 805 / 6 = 134 characters. Checked first, so that a longer text is never
    // decoded.
    if (blobText.size() > (kLongestRecord * 8 + 5) / 6 || !blob::decode(blobText, text))
        return false;
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t keyEnd = text.find('|', at);
        if (keyEnd == std::string::npos)
            return false;
        const std::size_t valueEnd = text.find('|', keyEnd + 1);
        // Here the limit is tested before the field is added, which again lets exactly kMostFields
        // through.
        if (valueEnd == std::string::npos || record.fields.size() >= kMostFields)
            return false;
        record.fields.emplace_back(text.substr(at, keyEnd - at),
                                   text.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        at = valueEnd + 1;
    }
    // The first field must be f; an empty record fails here as well.
    return !record.fields.empty() && record.fields[0].first == "f";
}

std::string httpResponse(int status, const std::string& body)
{
    // Any status other than 200, 400 and 405 gets the words of a 404, so a new status needs its
    // own line here.
    const char* reason = status == 200   ? "OK"
                         : status == 400 ? "Bad Request"
                         : status == 405 ? "Method Not Allowed"
                                         : "Not Found";
    // The script is read with GET alone: a 405 names it.
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           (status == 405 ? "\r\nAllow: GET" : "") +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string WebScript::respond(const std::string& head)
{
    std::string response;
    // The callback writes to a local by reference. This form therefore needs a store and a hasher
    // that call back before it returns.
    respond(head, [&response](std::string given) { response = std::move(given); });
    return response;
}

std::string WebScript::answer(const Record& record)
{
    std::string line;
    // The same rule as for the one-argument respond(): the answer must be given before this
    // returns.
    answer(record, [&line](std::string given) { line = std::move(given); });
    return line;
}

void WebScript::respond(const std::string& head, Reply reply, Exchange exchange)
{
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
    if (!readRequestLine(head, path, query))
    {
        // A POST is read by the promotion pages alone; at the script's own
        // path it is a method this resource does not answer.
        const bool posted = head.compare(0, 5, "POST ") == 0 &&
                            readRequestLine("GET " + head.substr(5), path, query) && path == path_;
        // posted holds only if the head reads as a good request once POST is replaced by GET, and
        // its path is this script's. A POST to another path gets the 400.
        return reply(posted ? httpResponse(405, "only GET is answered here\n")
                            : httpResponse(400, "bad request\n"));
    }
    if (path != path_)
        return reply(httpResponse(404, "not found\n"));
    // The first b counts and later ones are ignored; overdue() chooses in the same way, so both
    // read the same record.
    const std::string* blobText = nullptr;
    for (const auto& [key, value] : query)
        if (key == "b" && blobText == nullptr)
            blobText = &value;
    Record record;
    if (blobText == nullptr || !readRecord(*blobText, record))
    {
        logLine("tennis-server: unreadable request record\n");
        // The status stays 200 and the error is in the line. The code is -1 because no f could be
        // read.
        return reply(httpResponse(200, failure(-1, online_error::kBadRequest)));
    }
    // The handlers know nothing of HTTP: their line is wrapped here, whenever it comes. The record
    // is a local of this call, so nothing that runs later may refer to it.
    answer(
        record, [reply](std::string line) { reply(httpResponse(200, line)); }, std::move(exchange));
}

// Builds the server error from the request's head alone, without asking the store or the hasher.
// It repeats the request's own code where the record can be read, and -1 where the request line or
// the record cannot.
std::string WebScript::overdue(const std::string& head)
{
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
    int code = -1;
    Record record;
    if (readRequestLine(head, path, query))
        for (const auto& [key, value] : query)
            if (key == "b")
            {
                if (readRecord(value, record))
                    parseInt(record.get("f"), code);
                break;
            }
    return httpResponse(200, failure(code, online_error::kServerError));
}

void WebScript::answer(const Record& r, Reply reply, Exchange exchange)
{
    int code = 0;
    int game = 0;
    if (!parseInt(r.get("f"), code))
        return reply(failure(-1, online_error::kBadRequest));
    // From here on the code is known and goes into the refusals, so the client can tell which
    // request failed.
    if (!parseInt(r.get("i"), game))
        return reply(failure(code, online_error::kBadRequest));
    switch (code)
    {
    case kLogin:
        return login(r, std::move(reply), exchange);
    case kRegister:
        // Registration takes the exchange over because it keeps it until the account is made;
        // login only reads its deadline.
        return registration(r, std::move(reply), std::move(exchange));
    case kCountry:
        return country(r, std::move(reply));
    case kScore:
        return score(r, std::move(reply));
    case kBoard:
    case kBoardAround:
        return board(r, code, std::move(reply));
    default:
        return reply(failure(code, online_error::kBadRequest));
    }
}

// The way of a login is findAccount(), checkLogin(), the hasher's verdict, then issueKey(). Each
// step either replies and stops or passes the reply on, so that it is given once.
void WebScript::login(const Record& r, Reply reply, const Exchange& exchange)
{
    const std::string* user = r.get("u");
    const std::string* password = r.get("p");
    if (user == nullptr)
        return reply(failure(kLogin, online_error::kBadRequest));
    if (password == nullptr || password->empty())
        return reply(failure(kLogin, online_error::kNoPassword));
    // The password and the due time are copied in, as the record and the exchange may be gone when
    // the store calls back.
    store_.findAccount(*user, [this, password = *password, reply = std::move(reply),
                               due = dueBy(exchange)](Lookup account) mutable
                       { checkLogin(account, password, std::move(reply), due); });
}

// A lookup has three outcomes: the store failed, there is no such account, or the account is
// there. The failure must be tested first, or an outage would be told as a missing account.
void WebScript::checkLogin(const Lookup& account, const std::string& password, Reply reply,
                           long long due)
{
    if (account.failed())
        return reply(unanswered("login", kLogin));
    if (!account)
    {
        // The name is left out of the line because login does not check that it is printable.
        logLine("tennis-server: login: no such account\n");
        return reply(failure(kLogin, online_error::kNoSuchAccount));
    }
    // Copied because the account is only borrowed for this call, while the verdict may come after
    // it.
    const std::string name = account->name;
    hasher_.check(
        account->passwordHash, password,
        [this, name, reply = std::move(reply)](PasswordHasher::Verdict verdict,
                                               std::string upgraded)
        {
            // An unchecked password is not a wrong one: the player gets the server error and can
            // try again.
            if (verdict == PasswordHasher::Verdict::kUnchecked)
                return reply(tryLater("login of", name, kLogin));
            if (verdict == PasswordHasher::Verdict::kWrong)
            {
                logLine("tennis-server: login of %s: wrong password\n", name.c_str());
                return reply(failure(kLogin, online_error::kWrongPassword));
            }
            // A hash of an older kind is replaced now that the
            // password is known; the login does not depend on it.
            if (!upgraded.empty())
                store_.replacePasswordHash(name, upgraded,
                                           [name](bool kept)
                                           {
                                               if (!kept)
                                                   logLine("tennis-server: login of %s: the "
                                                           "stronger hash was not kept\n",
                                                           name.c_str());
                                           });
            // Answered once the key is durable: a key the player holds is
            // never lost to a crash.
            store_.issueKey(name,
                            [name, reply](std::string key)
                            {
                                // An empty key means that none was issued.
                                if (key.empty())
                                    return reply(unanswered("login", kLogin));
                                logLine("tennis-server: login of %s\n", name.c_str());
                                // The key goes back as u, and score and board expect it in their
                                // own u, where login, registration and country have the account's
                                // name.
                                reply("f|15|r|s|u|" + key + "|");
                            });
        },
        due);
}

// Checks the fields in a fixed order, each with its own error, before the store is asked. The name
// comes first of the values because the later log lines contain it.
void WebScript::registration(const Record& r, Reply reply, Exchange exchange)
{
    const std::string* user = r.get("u");
    const std::string* password = r.get("p");
    const std::string* email = r.get("e");
    const std::string* countryCode = r.get("c");
    int flag = 0;
    if (user == nullptr || email == nullptr || countryCode == nullptr ||
        !parseInt(r.get("ef"), flag))
        return reply(refusedRegistration("", "a field is missing", online_error::kBadRequest));
    if (user->empty() || user->size() > kLongestName || !printable(*user, true))
        return reply(refusedRegistration("", "the name is empty, too long or not printable",
                                         online_error::kBadName));
    // From here on the name is known to be printable and short enough for a log line.
    const std::string of = " of " + *user;
    if (password == nullptr || password->empty() || password->size() > kLongestPassword)
        return reply(refusedRegistration(of, "no password, or a password too long",
                                         online_error::kNoPassword));
    if (!validEmail(*email))
        return reply(refusedRegistration(of, "the e-mail address is not valid",
                                         online_error::kEmailNotValid));
    // An empty country passes; it is stored and later returned as such.
    if (countryCode->size() > kLongestCountry || !printable(*countryCode, false))
        return reply(refusedRegistration(of, "the country is too long or not printable",
                                         online_error::kBadRequest));
    Account account;
    account.name = *user;
    account.email = *email;
    account.country = *countryCode;
    // Any number other than 0 is stored as 1.
    account.emailFlag = flag != 0 ? 1 : 0;
    Signing signing{std::move(account), std::move(reply), std::move(exchange)};
    store_.findAccount(
        *user, [this, password = *password, signing = std::move(signing)](Lookup existing) mutable
        { hashFor(existing, password, std::move(signing)); });
}

// Looking the name up first spares the hashing for a name already taken. It does not reserve the
// name: another registration may take it while the hash is made, so addAccount() handles a taken
// name again.
void WebScript::hashFor(const Lookup& existing, const std::string& password, Signing signing)
{
    // A reference into signing, so it must not be used once signing has moved into the hasher's
    // callback below.
    const std::string& user = signing.account.name;
    if (existing.failed())
        return signing.reply(unanswered("registration", kRegister));
    // The refusal of a taken name also carries the name: the usual error line is followed by
    // u|ann|.
    if (existing)
        return signing.reply(
            refusedRegistration(" of " + user, "the name is taken", online_error::kNameTaken) +
            "u|" + user + "|");
    const long long due = dueBy(signing.exchange);
    hasher_.hash(
        password,
        [this, signing = std::move(signing)](std::string hash) mutable
        {
            // An empty hash means that the work was refused or not done in time; no account may be
            // made from it.
            if (hash.empty())
                return signing.reply(tryLater("registration of", signing.account.name, kRegister));
            signing.account.passwordHash = std::move(hash);
            // Without a connection to lose (the tools, a caller without a
            // loop) the account is made at once.
            if (!signing.exchange.open)
                return addAccount(signing);
            // Nothing is stored or answered yet. The registration waits here until settle() is
            // called, so a caller that sets open must go on to call it.
            signing_.push_back(std::move(signing));
        },
        due);
}

// Makes the accounts whose hashes are ready, as long as their connections are still open. For a
// closed one no account is made and its reply is not called.
void WebScript::settle()
{
    std::vector<Signing> signing;
    // The list is emptied before the loop, so that a registration added while it runs goes into
    // signing_ for the next call and cannot disturb the iteration.
    signing.swap(signing_);
    for (Signing& one : signing)
    {
        // open is set for every entry, since hashFor() sends those without it straight to
        // addAccount().
        if (one.exchange.open())
            addAccount(one);
        else
            logLine("tennis-server: registration of %s dropped: its connection closed before "
                    "the answer\n",
                    one.account.name.c_str());
    }
}

// Moves the reply out of signing, so each Signing can be passed here only once.
void WebScript::addAccount(Signing& signing)
{
    // The name and open are copied for the callback, which may run after signing is gone.
    const std::string user = signing.account.name;
    // Answered once the account is durable: a player told of an account
    // never finds it lost to a crash.
    const std::function<bool()> open = signing.exchange.open;
    store_.createAccount(
        signing.account,
        [user, open, reply = std::move(signing.reply)](AccountStore::Added added)
        {
            const std::string of = " of " + user;
            // A failure with the connection closed is logged as a dropped registration, not as a
            // store that did not answer, and no reply is given. Without an open to ask, a failure
            // goes on to the switch and is answered.
            if (added == AccountStore::Added::kFailed && open && !open())
                return logLine("tennis-server: registration of %s dropped: its connection "
                               "closed before the answer\n",
                               user.c_str());
            // Only kAdded leaves the switch for the success below; the other cases reply and
            // return.
            switch (added)
            {
            case AccountStore::Added::kAdded:
                break;
            case AccountStore::Added::kTaken:
                return reply(
                    refusedRegistration(of, "the name is taken", online_error::kNameTaken) + "u|" +
                    user + "|");
            case AccountStore::Added::kFull:
                // The store's bound keeps it from filling the disk.
                return reply(refusedRegistration(of, "the store holds its most accounts",
                                                 online_error::kBadRequest));
            case AccountStore::Added::kFailed:
                return reply(unanswered("registration", kRegister));
            }
            logLine("tennis-server: registered %s\n", user.c_str());
            reply("f|11|r|s|u|" + user + "|");
        },
        open);
}

// Needs the account's name only, no key and no password.
void WebScript::country(const Record& r, Reply reply)
{
    const std::string* user = r.get("u");
    if (user == nullptr)
        return reply(failure(kCountry, online_error::kBadRequest));
    store_.findAccount(*user,
                       [reply = std::move(reply)](Lookup account)
                       {
                           if (account.failed())
                               return reply(unanswered("country", kCountry));
                           if (!account)
                               return reply(failure(kCountry, online_error::kNoSuchAccount));
                           // For an account registered with an empty country the line ends in c||.
                           reply("f|53|r|s|c|" + account->country + "|");
                       });
}

void WebScript::score(const Record& r, Reply reply)
{
    const std::string* key = r.get("u");
    int value = 0;
    int t = 0;
    // t must be present as a number, or the score is refused before the store is asked.
    if (key == nullptr || !parseInt(r.get("s"), value) || !parseInt(r.get("t"), t))
        return reply(failure(kScore, online_error::kBadRequest));
    // A score of none is refused after the key.
    if (value == AccountStore::kNoScore)
        return store_.accountOfKey(*key,
                                   [reply = std::move(reply)](Lookup account)
                                   {
                                       if (account.failed())
                                           return reply(unanswered("score", kScore));
                                       // With a known key the score itself is at fault, hence the
                                       // bad request; otherwise the key is.
                                       reply(failure(kScore, account ? online_error::kBadRequest
                                                                     : online_error::kUnknownKey));
                                   });
    // The account found and its score replaced at once, answered once that
    // is durable: with a database elsewhere, one round trip that the
    // uploads of many connections share.
    store_.uploadScore(*key, value,
                       [value, reply = std::move(reply)](Lookup account)
                       {
                           if (account.failed())
                               return reply(unanswered("score", kScore));
                           if (!account)
                               return reply(failure(kScore, online_error::kUnknownKey));
                           logLine("tennis-server: score %d of %s\n", value, account->name.c_str());
                           reply("f|0|r|s|");
                       });
}

// Here u is the key from a login and p the number of rows wanted, not a password.
void WebScript::board(const Record& r, int code, Reply reply)
{
    const std::string* key = r.get("u");
    int rows = 0;
    int t = 0;
    if (key == nullptr || !parseInt(r.get("p"), rows) || !parseInt(r.get("t"), t))
        return reply(failure(code, online_error::kBadRequest));
    // Out-of-range counts are corrected, not refused: -5 and 0 become 1, and anything above
    // kMostRows becomes kMostRows. This must come before the cast below, which would turn a
    // negative number into a huge one.
    rows = std::clamp(rows, 1, kMostRows);
    store_.readBoard(*key, code == kBoardAround, static_cast<std::size_t>(rows),
                     [code, reply = std::move(reply)](Lookup player, Board shown)
                     { reply(boardLine(code, player, shown)); });
}

std::string WebScript::boardLine(int code, const Lookup& player, const Board& shown)
{
    if (player.failed())
        return unanswered("leaderboard", code);
    // Only the board around a player needs a known key. The plain board is shown to an unknown one
    // too, marked n.
    if (code == kBoardAround && !player)
        return failure(code, online_error::kUnknownKey);
    // An empty board from a store that failed would pass for an empty
    // ranking.
    if (!shown.good)
        return unanswered("leaderboard", code);
    std::string reply;
    // A rough guess to save reallocations, 384 bytes for ten rows; a longer reply still grows.
    reply.reserve(64 + 32 * shown.rows.size());
    reply.append("f|").append(std::to_string(code)).append("|r|s|");
    // own is the player's place counted from 0, negative for none: 4 gives y|5|ann|120|. The store
    // must set it only together with a found player, as the account is read here without another
    // test.
    if (code == kBoard && shown.own >= 0)
        appendRow(reply.append("y|"), static_cast<int>(shown.own) + 1, *player);
    else if (code == kBoard)
        reply.append("n|");
    // first is the place of the first row, also counted from 0: with first = 20 the rows are
    // numbered 21, 22 and so on. The board around a player has these rows directly after r|s|,
    // without y or n.
    for (std::size_t i = 0; i < shown.rows.size(); ++i)
        appendRow(reply, static_cast<int>(shown.first + i) + 1, shown.rows[i]);
    return reply;
}

} // namespace server
