// The account store of one machine: an SQLite database in the data folder
// ("accounts.db", mode 0600, WAL journal, synchronous FULL), its schema
// versioned and brought up to date when it opens, its integrity checked
// then. An "accounts.txt" of earlier servers in the folder is imported once,
// in one transaction, and then left alone. Each statement is prepared once
// and kept.
#pragma once

#include "AccountStore.h"

#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace server
{

class SqliteStore : public AccountStore
{
public:
    static constexpr const char* kFileName = "accounts.db";

    SqliteStore() = default;
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Opens (or makes) the folder's database; false with `error` when the
    // folder, the file or its schema cannot be had. The work of opening
    // (the check, an upgrade, an import) ends early, changing nothing, once
    // `stopAsked` says so.
    bool open(const std::string& folder, std::string& error, const StopAsked& stopAsked = {});

    Lookup find(const std::string& name) override;
    Added addAccount(const Account& account) override;
    bool setPasswordHash(const std::string& name, const std::string& hash) override;
    bool setScore(const std::string& name, int score) override;
    long rankOf(const Account& account) override;
    bool rankedAfter(const Account* from, std::size_t count, std::vector<Account>& rows) override;
    bool rankedBefore(const Account& from, std::size_t count, std::vector<Account>& rows) override;
    std::size_t size() override;
    // In one statement.
    Board boardOfKey(const std::string& key, bool aroundPlayer, std::size_t count,
                     Lookup& player) override;

    // The schema version the store is at.
    int schemaVersion();

    class Statement;

protected:
    bool putKey(const std::string& name, const std::string& hash) override;
    Lookup findByKeyHash(const std::string& hash) override;
    bool execute(const char* sql) override;
    bool beginTransaction() override;
    bool applyCounts(const CountChanges& changes) override;

private:
    bool check(const std::string& path, std::string& error);
    bool openChecked(const std::string& folder, const std::string& path, const StopAsked& stopAsked,
                     std::string& error);
    bool migrate(std::string& error);
    bool importLegacy(const std::string& folder, const StopAsked& stopAsked, std::string& error);
    Added insertAccount(const Account& account, Write& write);
    Lookup lookup(const char* sql, const std::string& value);
    bool rows(Statement& statement, std::vector<Account>& rows);
    // The statement of `sql`, prepared at its first use; null on failure.
    sqlite3_stmt* prepared(const char* sql);

    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> prepared_;
};

} // namespace server
