// What a server keeps its data in: SQLite in the data folder, with the
// sessions' list in memory (one process); or the PostgreSQL database a
// "postgresql://" (or "postgres://") URL names, with the sessions' list
// there too (several processes behind one address).
#pragma once

#include "AccountStore.h"
#include "SessionList.h"

#include <memory>
#include <string>

namespace server
{

struct Stores
{
    std::unique_ptr<AccountStore> accounts;
    // Null: the matchmaking service keeps its own list.
    std::unique_ptr<SessionList> sessions;
};

bool isPostgresUrl(const std::string& database);
// False with `error` when the store cannot be opened, or when `stopAsked`
// ended the work of opening it (which then leaves the store as it was).
bool openStores(const std::string& folder, const std::string& database, Stores& stores,
                std::string& error, const StopAsked& stopAsked = {});

} // namespace server
