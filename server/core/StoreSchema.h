// The accounts database's schema, one step a version, shared by the SQLite
// and PostgreSQL back ends (the SQL below is read alike by both). A store
// at version N runs the steps after N, each in its own transaction with the
// new version.
#pragma once

#include <array>

namespace server
{

struct SchemaStep
{
    int version;
    const char* sql;
};

inline constexpr std::array<SchemaStep, 4> kSchemaSteps = {{
    {1, "CREATE TABLE accounts (name TEXT PRIMARY KEY, password_hash TEXT NOT NULL,"
        " email TEXT NOT NULL, country TEXT NOT NULL, email_flag INTEGER NOT NULL,"
        " score INTEGER NOT NULL);"
        "CREATE TABLE account_keys (name TEXT PRIMARY KEY REFERENCES accounts (name),"
        " key_hash TEXT NOT NULL UNIQUE);"
        "CREATE TABLE imports (file TEXT PRIMARY KEY, accounts INTEGER NOT NULL);"},
    // The account count kept beside the accounts, so that the bound is
    // checked without counting them at every registration.
    {2, "CREATE TABLE counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL);"
        "INSERT INTO counters (name, value) SELECT 'accounts', COUNT(*) FROM accounts;"},
    // The leaderboards read the ranking in order.
    {3, "CREATE INDEX accounts_by_score ON accounts (score DESC, name) WHERE score <> -666666;"},
    // The sessions' list of the processes that share a database, and their
    // signs of life (seconds since 1970).
    {4, "CREATE TABLE servers (id TEXT PRIMARY KEY, seen DOUBLE PRECISION NOT NULL);"
        "CREATE TABLE sessions (server TEXT NOT NULL, host INTEGER NOT NULL, name TEXT NOT NULL,"
        " data TEXT NOT NULL, players INTEGER NOT NULL, started INTEGER NOT NULL,"
        " created DOUBLE PRECISION NOT NULL, PRIMARY KEY (server, host));"},
}};

} // namespace server
