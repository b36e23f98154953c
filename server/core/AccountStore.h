// The web script's accounts: unique user names with a salted password hash,
// e-mail, country, e-mail flag and score, and the account keys that logins
// hand out (kept as hashes). One interface over the back ends that keep
// them: SQLite in the data folder, or a PostgreSQL database shared by
// several server processes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace server
{

struct Account
{
    std::string name;
    std::string passwordHash; // "pbkdf2-sha256$iterations$salt$hash", hex
    std::string email;
    std::string country;
    int emailFlag = 0;
    int score = -666666;
};

// The whole text as a decimal int; false when it is not one.
bool parseInt(const std::string& text, int& value);

class AccountStore
{
public:
    static constexpr int kNoScore = -666666;
    // Far above the players of one network, far below what fills a disk.
    static constexpr std::size_t kDefaultMostAccounts = 1000000;

    enum class Added
    {
        kAdded,
        kTaken,
        kFull,
        kFailed,
    };

    virtual ~AccountStore() = default;

    virtual std::optional<Account> find(const std::string& name) = 0;
    // Hashes the password and adds the account.
    Added add(const std::string& name, const std::string& password, const std::string& email,
              const std::string& country, int emailFlag);
    // Adds an account whose password is hashed already, in one transaction.
    virtual Added addAccount(const Account& account) = 0;
    bool passwordMatches(const Account& account, const std::string& password) const;
    // A fresh random key that replaces the account's older one; empty when
    // it cannot be made or kept.
    std::string newKey(const std::string& name);
    // The account of a key, or none.
    std::optional<Account> byKey(const std::string& key);
    virtual bool setScore(const std::string& name, int score) = 0;

    // The ranking: accounts with a score, best first, ties by name.
    // The account's place in it from 0, or -1 when it has no score.
    virtual long rankOf(const std::string& name) = 0;
    virtual std::size_t rankedCount() = 0;
    virtual std::vector<Account> rankedRows(std::size_t first, std::size_t count) = 0;
    virtual std::size_t size() = 0;

    void setMostAccounts(std::size_t most) { mostAccounts_ = most; }
    std::size_t mostAccounts() const { return mostAccounts_; }
    // The rounds of the hash of a new account's password. Fewer make it as
    // quick to guess as to compute: only the fuzz target lowers them.
    void setHashIterations(int iterations) { hashIterations_ = iterations; }

    // How a password is kept: exposed for the store's own tests.
    static std::string hashPassword(const std::string& password, int iterations = kIterations);
    static bool verifyPassword(const std::string& stored, const std::string& password);
    // How a key is kept: its SHA-256, hex.
    static std::string keyHash(const std::string& key);

protected:
    // Keeps `hash` as the account's one key.
    virtual bool putKey(const std::string& name, const std::string& hash) = 0;
    virtual std::optional<Account> findByKeyHash(const std::string& hash) = 0;

private:
    static constexpr int kIterations = 20000;
    std::size_t mostAccounts_ = kDefaultMostAccounts;
    int hashIterations_ = kIterations;
};

} // namespace server
