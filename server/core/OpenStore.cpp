/*
 * Chooses a server's storage by the database text: empty opens SQLite in the folder, a PostgreSQL
 * URL opens one link that accounts and sessions share, and other text is refused.
 */
#include "OpenStore.h"

#include "PostgresStore.h"
#include "SqliteStore.h"

namespace server
{

bool isPostgresUrl(const std::string& database)
{
    // Searching backwards from position 0 can match only at the start.
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

bool openStores(const std::string& folder, const std::string& database, Stores& stores,
                std::string& error, const StopAsked& stopAsked)
{
    if (database.empty())
    {
        auto store = std::make_unique<SqliteStore>();
        if (!store->open(folder, error, stopAsked))
            return false;
        // Handed over once open, so a failure leaves `stores` untouched.
        stores.accounts = std::move(store);
        return true;
    }
    if (!isPostgresUrl(database))
    {
        error = "--database wants a postgresql:// URL";
        return false;
    }
    auto link = std::make_shared<PostgresLink>();
    if (!link->open(database, error, stopAsked))
        return false;
    stores.accounts = std::make_unique<PostgresStore>(link);
    stores.sessions = std::make_unique<PostgresSessionList>(link);
    return true;
}

} // namespace server
