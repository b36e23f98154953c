/*
 * The part of the account store that all back ends share: hashing of passwords and keys, the
 * building of ranking pages, and the grouping of writes into transactions. With turns on, the
 * first Write opens a transaction, later ones are savepoints in it, and their count changes gather
 * in pending_ until commitTurn applies them, commits and calls the waiting callbacks. Without
 * turns each Write is a transaction of its own. A failing store is reported apart from a missing
 * account all the way up.
 */
#include "AccountStore.h"

#include "LogWriter.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace server
{

namespace
{

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr std::size_t kKeyBytes = 16;
constexpr const char* kArgon2Prefix = "$argon2id$";

bool sodiumReady()
{
    // sodium_init gives 1 when the library was set up already, so only a negative result is a
    // failure. The result is kept for the life of the process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string hex(const unsigned char* bytes, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i)
    {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

// Reads what hex writes, so capital letters are refused. "a7" gives 10, shifted to 160, then 167.
// After a false result the vector may hold the pairs read before the bad one.
bool unhex(const std::string& text, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (text.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        unsigned value = 0;
        for (std::size_t j = i; j < i + 2; ++j)
        {
            const char c = text[j];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned>(c - 'a' + 10);
            else
                return false;
        }
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

bool derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations,
            unsigned char (&out)[kHashBytes])
{
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                             out) == 1;
}

} // namespace

bool parseInt(const std::string& text, int& value)
{
    // Eleven characters are just enough for "-2147483648".
    if (text.empty() || text.size() > 11)
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The range is checked on the long: where that has 64 bits, 9999999999 sets no errno and the
    // cast would change it. The caller's value is untouched on failure.
    if (errno != 0 || *end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

Lookup Lookup::failure()
{
    Lookup lookup;
    lookup.state_ = State::kFailed;
    return lookup;
}

std::string AccountStore::hashPassword(const std::string& password)
{
    char hash[crypto_pwhash_STRBYTES];
    // The string libsodium makes carries its own salt and limits, so checking a password later
    // needs nothing else.
    if (!sodiumReady() || crypto_pwhash_str(hash, password.data(), password.size(),
                                            crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return hash;
}

std::string AccountStore::pbkdf2Hash(const std::string& password, int iterations)
{
    std::vector<unsigned char> salt(kSaltBytes);
    unsigned char hash[kHashBytes];
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1 ||
        !derive(password, salt, iterations, hash))
        return {};
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + hex(salt.data(), salt.size()) +
           "$" + hex(hash, sizeof(hash));
}

bool AccountStore::needsRehash(const std::string& stored)
{
    // Any other kind of hash counts as old. libsodium answers 1 for other limits and -1 for a
    // string it cannot read, and both ask for a new hash.
    return stored.rfind(kArgon2Prefix, 0) != 0 || !sodiumReady() ||
           crypto_pwhash_str_needs_rehash(stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

bool AccountStore::verifyPassword(const std::string& stored, const std::string& password)
{
    // Text that has no room for its terminator within crypto_pwhash_STRBYTES cannot come from
    // hashPassword and is refused before libsodium reads it.
    if (stored.rfind(kArgon2Prefix, 0) == 0)
        return stored.size() < crypto_pwhash_STRBYTES && sodiumReady() &&
               crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
    std::vector<std::string> parts;
    std::stringstream in(stored);
    for (std::string part; std::getline(in, part, '$');)
        parts.push_back(part);
    int iterations = 0;
    std::vector<unsigned char> salt, expected;
    // The order matters: the field count is checked before any field is read. The upper bound on
    // the iterations keeps a damaged row from holding the thread for a very long time, and the
    // hash length must match the fixed buffer compared below.
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256" || !parseInt(parts[1], iterations) ||
        iterations < 1 || iterations > 10000000 || !unhex(parts[2], salt) ||
        !unhex(parts[3], expected) || expected.size() != kHashBytes)
        return false;
    unsigned char hash[kHashBytes];
    // CRYPTO_memcmp takes the same time wherever the bytes differ, which memcmp does not promise.
    return derive(password, salt, iterations, hash) &&
           CRYPTO_memcmp(hash, expected.data(), kHashBytes) == 0;
}

std::string AccountStore::keyHash(const std::string& key)
{
    // libsodium's SHA-256: the same digest as before, without the lookup
    // and the locks of OpenSSL's implicit fetch at every request.
    unsigned char digest[crypto_hash_sha256_BYTES];
    if (!sodiumReady() ||
        crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(key.data()),
                           key.size()) != 0)
        return {};
    return hex(digest, sizeof(digest));
}

AccountStore::Added AccountStore::add(const std::string& name, const std::string& password,
                                      const std::string& email, const std::string& country,
                                      int emailFlag)
{
    Account account;
    account.name = name;
    account.passwordHash = hashPassword(password);
    account.email = email;
    account.country = country;
    account.emailFlag = emailFlag != 0 ? 1 : 0;
    // An account stored with an empty hash could never log in, as verifyPassword refuses it.
    if (account.passwordHash.empty())
        return Added::kFailed;
    return addAccount(account);
}

bool AccountStore::passwordMatches(const Account& account, const std::string& password) const
{
    return verifyPassword(account.passwordHash, password);
}

std::string AccountStore::randomKey()
{
    unsigned char bytes[kKeyBytes];
    if (RAND_bytes(bytes, sizeof(bytes)) != 1)
        return {};
    return hex(bytes, sizeof(bytes));
}

std::string AccountStore::newKey(const std::string& name)
{
    const std::string key = randomKey();
    const std::string hash = key.empty() ? std::string() : keyHash(key);
    // Only the hash is stored, so this is the one moment the key itself can be handed out, and
    // only if the store kept the hash.
    return !hash.empty() && putKey(name, hash) ? key : std::string();
}

void AccountStore::issueKey(const std::string& name, KeyMade then)
{
    std::string key = newKey(name);
    if (key.empty())
        return then(std::move(key));
    // The key is held back until the commit, or a client could be given one that a rollback then
    // removes.
    afterCommit([key = std::move(key), then = std::move(then)](bool committed)
                { then(committed ? key : std::string()); });
}

void AccountStore::createAccount(const Account& account, AccountAdded then, std::function<bool()>)
{
    // Made and committed within the turn: its player still waits.
    const Added added = addAccount(account);
    // A refusal wrote nothing, so it need not wait for the commit.
    if (added != Added::kAdded)
        return then(added);
    afterCommit([then = std::move(then)](bool committed)
                { then(committed ? Added::kAdded : Added::kFailed); });
}

void AccountStore::replacePasswordHash(const std::string& name, const std::string& hash,
                                       std::function<void(bool kept)> then)
{
    then(setPasswordHash(name, hash));
}

void AccountStore::findAccount(const std::string& name, Found then)
{
    then(find(name));
}

Lookup AccountStore::byKey(const std::string& key)
{
    if (key.empty())
        return Lookup();
    return findByKeyHash(keyHash(key));
}

void AccountStore::accountOfKey(const std::string& key, Found then)
{
    then(byKey(key));
}

Lookup AccountStore::setScoreOfKey(const std::string& key, int score)
{
    // Read before the write, so the result still carries the old score.
    const Lookup account = byKey(key);
    if (!account)
        return account;
    // A failed write must not come back as an absent account, which callers take for an unknown
    // key.
    return setScore(account->name, score) ? account : Lookup::failure();
}

void AccountStore::uploadScore(const std::string& key, int score, ScoreSet then)
{
    const Lookup account = setScoreOfKey(key, score);
    if (!account)
        return then(account);
    afterCommit([account, then = std::move(then)](bool committed)
                { then(committed ? account : Lookup::failure()); });
}

Board AccountStore::top(const Account* player, std::size_t count)
{
    Board board;
    if (player != nullptr)
        board.own = rankOf(*player);
    // A failed rank skips the row query. Being unranked, or having no player, is no failure and
    // still shows the table.
    board.good = board.own != kRankFailed && rankedAfter(nullptr, count, board.rows);
    return board;
}

Board AccountStore::around(const Account& player, std::size_t count)
{
    Board board;
    board.own = rankOf(player);
    if (board.own == kRankFailed)
        board.good = false;
    // Both negative places end here, failed and unranked. So does a count of 0, for which count -
    // 1 below would wrap to a huge number.
    if (board.own < 0 || count == 0)
    {
        // Unranked: the top of the table.
        board.good = board.good && rankedAfter(nullptr, count, board.rows);
        board.own = board.good ? board.own : kRankFailed;
        return board;
    }
    // The rows before the player (nearest first) and the player with those
    // after: taken by key, never by counting from the top.
    std::vector<Account> before;
    std::vector<Account> after;
    if (!rankedBefore(player, count - 1, before) || !rankedAfter(&player, count - 1, after))
    {
        board.good = false;
        return board;
    }
    return window(board.own, player, before, std::move(after), count);
}

// Picks the rows to show; count must be at least 1. With 7 wanted, 3 go before the player. At
// place 9 with one row behind, the player's side has only 2, so 5 go before and first is 4. At
// place 1 only one row is ahead, so 6 follow from the player on and first is 0.
Board AccountStore::window(long own, const Account& player, const std::vector<Account>& before,
                           std::vector<Account> after, std::size_t count)
{
    Board board;
    board.own = own;
    after.insert(after.begin(), player);
    const std::size_t wanted = (count - 1) / 2;
    std::size_t shownBefore = after.size() >= count - wanted ? wanted : count - after.size();
    shownBefore = std::min(shownBefore, before.size());
    const std::size_t shownAfter = std::min(after.size(), count - shownBefore);
    // The rows ahead come nearest first, so they are walked backwards to give ranking order.
    for (std::size_t i = shownBefore; i-- > 0;)
        board.rows.push_back(before[i]);
    board.rows.insert(board.rows.end(), after.begin(),
                      after.begin() + static_cast<std::ptrdiff_t>(shownAfter));
    board.first = static_cast<std::size_t>(own) - shownBefore;
    return board;
}

Board AccountStore::boardOfKey(const std::string& key, bool aroundPlayer, std::size_t count,
                               Lookup& player)
{
    player = byKey(key);
    // Tested first, because a failed lookup is also false as a bool and would pass for an unknown
    // key below.
    if (player.failed())
        return Board::failure();
    if (!aroundPlayer)
        return top(player ? &*player : nullptr, count);
    return player ? around(*player, count) : Board{};
}

// Sorts one row of the combined read into its list. Only part 0, the player, uses the place; parts
// 1 to 4 index the array directly, its first element stays empty, and other numbers are dropped.
void AccountStore::BoardParts::add(long long part, std::string name, long long score,
                                   long long place)
{
    Account account;
    account.name = std::move(name);
    account.score = static_cast<int>(score);
    if (part == 0)
    {
        own = static_cast<long>(place);
        player = Lookup(std::move(account));
    }
    else if (part > 0 && part < 5)
        parts[part].push_back(std::move(account));
}

Board AccountStore::boardOfParts(BoardParts& read, bool aroundPlayer, std::size_t count,
                                 bool withPending)
{
    const Lookup& player = read.player;
    long own = read.own;
    // The table's counts lack the changes this turn has yet to apply. If the table says place 5
    // and two more accounts have since moved ahead, the place is 7.
    if (player && own >= 0 && withPending)
        own += static_cast<long>(pendingAhead(player->score));
    if (!aroundPlayer)
    {
        read.parts[1].resize(std::min(read.parts[1].size(), count));
        return Board{true, player ? own : kUnranked, 0, std::move(read.parts[1])};
    }
    if (!player)
        return Board{};
    if (own < 0)
    {
        // Unranked: the top of the table.
        Board board;
        board.good = rankedAfter(nullptr, count, board.rows);
        board.own = board.good ? kUnranked : kRankFailed;
        return board;
    }
    // Ahead: the same score before, then the better ones; behind: the same
    // score after, then the lower ones.
    std::vector<Account>* parts = read.parts;
    const std::size_t part = count - 1;
    // Joined in this order both lists stay nearest first, so the cuts below drop the farthest
    // rows. With a count of 5, three equal and four better scores make seven, cut to four.
    parts[1].insert(parts[1].end(), parts[2].begin(), parts[2].end());
    parts[3].insert(parts[3].end(), parts[4].begin(), parts[4].end());
    parts[1].resize(std::min(parts[1].size(), part));
    parts[3].resize(std::min(parts[3].size(), part));
    return window(own, *player, parts[1], std::move(parts[3]), count);
}

void AccountStore::readBoard(const std::string& key, bool aroundPlayer, std::size_t count,
                             BoardRead then)
{
    Lookup player;
    Board board = boardOfKey(key, aroundPlayer, count, player);
    then(std::move(player), std::move(board));
}

void AccountStore::afterCommit(std::function<void(bool committed)> then)
{
    // The queue is checked too: after settleTurn no turn is open, but earlier callbacks still
    // wait, and a new one must not overtake them.
    if (!turnOpen_ && waiting_.empty())
        then(true);
    else
        waiting_.push_back(std::move(then));
}

bool AccountStore::commitPending()
{
    bool committed = false;
    for (int tries = 1;; ++tries)
    {
        clearConflict();
        // The counts in a savepoint: counts that met another process's are
        // undone alone, and the turn's other writes stay. A back end may
        // send them with the commit, which then reports their failure.
        committed = pending_.empty() ? execute("COMMIT")
                                     : execute("SAVEPOINT counts") && applyCounts(pending_) &&
                                           execute("RELEASE SAVEPOINT counts") && execute("COMMIT");
        // Another try is made only for counts that met a lock conflict; any other failure would
        // just repeat.
        if (committed || pending_.empty() || !conflicted() || tries == kMostTries)
            break;
        execute("ROLLBACK TO SAVEPOINT counts");
        // Rolling back to a savepoint leaves it in place, so it is released before the next try
        // makes one of the same name.
        execute("RELEASE SAVEPOINT counts");
    }
    // Cleared on failure as well, since these counts belong to writes that were not committed.
    pending_.clear();
    return committed;
}

bool AccountStore::finishTurn()
{
    turnOpen_ = false;
    const bool committed = commitPending();
    if (!committed)
    {
        logError("tennis-server: database: the turn's writes were not kept\n");
        execute("ROLLBACK");
    }
    return committed;
}

bool AccountStore::commitTurn()
{
    // With no turn open there is nothing left to commit, which counts as success.
    const bool committed = !turnOpen_ || finishTurn();
    std::vector<std::function<void(bool)>> waiting;
    // A callback may itself write or wait for a commit. The swap puts such newcomers in a fresh
    // list instead of the one being walked.
    waiting.swap(waiting_);
    for (const auto& then : waiting)
        then(committed);
    return committed;
}

void AccountStore::settleTurn()
{
    if (!turnOpen_)
        return;
    // The outcome is bound into each waiting callback, because commitTurn will later pass the
    // outcome of the writes that follow. Those may fail while the ones settled here were kept.
    const bool committed = finishTurn();
    // Answered with the rest of the turn, as they would have been.
    for (auto& then : waiting_)
        then = [then = std::move(then), committed](bool) { then(committed); };
}

// Sends no ROLLBACK, as the transaction ended with its connection. The state is reset before the
// callbacks run, so they can start a new turn.
void AccountStore::turnLost()
{
    turnOpen_ = false;
    pending_.clear();
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(waiting_);
    for (const auto& then : waiting)
        then(false);
}

// Has to be called while the derived back end is still alive: execute is pure virtual and out of
// reach from the base destructor.
void AccountStore::endTurns()
{
    if (turnOpen_)
        commitPending();
    turnOpen_ = false;
    pending_.clear();
    waiting_.clear();
}

AccountStore::Write::Write(AccountStore& store) : store_(store)
{
    if (!store_.turns_)
    {
        begun_ = store_.beginTransaction();
        return;
    }
    // If the transaction cannot begin, turnOpen_ stays false and the next Write tries again. The
    // caller has to check begun before sending statements.
    if (!store_.turnOpen_)
        store_.turnOpen_ = store_.beginTransaction();
    begun_ = store_.turnOpen_ && store_.execute("SAVEPOINT write");
}

bool AccountStore::Write::done()
{
    if (!begun_ || finished_)
        return false;
    // Set before the statements run, so the destructor does not roll back a second time. A
    // repeated call gives false.
    finished_ = true;
    if (store_.turns_)
    {
        // The counts wait for the turn's end, with every other write's.
        if (!store_.execute("RELEASE SAVEPOINT write"))
            return false;
        store_.pending_.add(changes_);
        return true;
    }
    // The counts go into the same transaction as the scores they describe, so neither is kept
    // without the other.
    if ((changes_.empty() || store_.applyCounts(changes_)) && store_.execute("COMMIT"))
        return true;
    store_.execute("ROLLBACK");
    return false;
}

// Leaving the scope without done undoes the write, and its count changes vanish with the object.
AccountStore::Write::~Write()
{
    if (!begun_ || finished_)
        return;
    // Inside a turn only this write is undone and the turn's earlier ones stay. If the turn was
    // closed in the meantime, its savepoint went with it and nothing is sent.
    if (store_.turns_ && store_.turnOpen_)
    {
        store_.execute("ROLLBACK TO SAVEPOINT write");
        store_.execute("RELEASE SAVEPOINT write");
    }
    else if (!store_.turns_)
        store_.execute("ROLLBACK");
}

} // namespace server
