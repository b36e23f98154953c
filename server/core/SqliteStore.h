// The account store of one machine: an SQLite database in the data folder
// ("accounts.db", mode 0600, WAL journal), one transaction per change, its
// schema versioned and brought up to date when it opens. An "accounts.txt"
// of earlier servers in the folder is imported once and then left alone.
#pragma once

#include "AccountStore.h"

struct sqlite3;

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
    // folder, the file or its schema cannot be had.
    bool open(const std::string& folder, std::string& error);

    std::optional<Account> find(const std::string& name) override;
    Added addAccount(const Account& account) override;
    bool setScore(const std::string& name, int score) override;
    long rankOf(const std::string& name) override;
    std::size_t rankedCount() override;
    std::vector<Account> rankedRows(std::size_t first, std::size_t count) override;
    std::size_t size() override;

    // The schema version the store is at.
    int schemaVersion();

protected:
    bool putKey(const std::string& name, const std::string& hash) override;
    std::optional<Account> findByKeyHash(const std::string& hash) override;

private:
    bool migrate(std::string& error);
    bool importLegacy(const std::string& folder, std::string& error);
    bool execute(const char* sql);

    sqlite3* db_ = nullptr;
};

} // namespace server
