// The web script's accounts: unique user names with a salted password hash,
// e-mail, country, e-mail flag and score, kept in one file of the data folder
// that is replaced whole at every change. Account keys live in memory only.
#pragma once

#include <map>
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

class AccountStore
{
public:
    static constexpr int kNoScore = -666666;
    static constexpr const char* kFileName = "accounts.txt";

    // Reads the store of the folder (an absent file is an empty store);
    // false when the folder cannot be made or the file cannot be read.
    bool open(const std::string& folder, std::string& error);

    const Account* find(const std::string& name) const;
    // False when the name is taken or the store cannot be written.
    bool add(const std::string& name, const std::string& password, const std::string& email,
             const std::string& country, int emailFlag);
    bool passwordMatches(const Account& account, const std::string& password) const;
    // A fresh random key that replaces the account's older one.
    std::string newKey(const std::string& name);
    // The account of a key, or null.
    const Account* byKey(const std::string& key) const;
    bool setScore(const std::string& name, int score);

    // Accounts with a score, best first (ties by name).
    std::vector<const Account*> ranking() const;
    std::size_t size() const { return accounts_.size(); }

    // How a password is kept: exposed for the store's own tests.
    static std::string hashPassword(const std::string& password, int iterations = kIterations);
    static bool verifyPassword(const std::string& stored, const std::string& password);

private:
    static constexpr int kIterations = 20000;
    bool save();

    std::string path_;
    std::map<std::string, Account> accounts_;
    std::map<std::string, std::string> keys_;      // key -> name
    std::map<std::string, std::string> keyOfName_; // name -> key
};

} // namespace server
