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
    // What PostgreSQL runs first, where it differs.
    const char* postgresFirst = "";
    // What SQLite runs after, where it differs.
    const char* sqliteAfter = "";
};

// The counts of the ranked accounts made from the accounts themselves.
#define TENNIS_COUNT_RANKED_ACCOUNTS                                                               \
    "WITH RECURSIVE levels(level) AS (SELECT 0 UNION ALL SELECT level + 1 FROM levels"             \
    " WHERE level < 7)"                                                                            \
    " INSERT INTO score_counts (level, bucket, n) SELECT l.level,"                                 \
    " (2147483647 - CAST(a.score AS BIGINT)) >> (4 * l.level), COUNT(*)"                           \
    " FROM accounts a CROSS JOIN levels l WHERE a.score <> -666666 GROUP BY 1, 2"
inline constexpr const char* kCountRankedAccounts = TENNIS_COUNT_RANKED_ACCOUNTS;

inline constexpr std::array<SchemaStep, 6> kSchemaSteps = {{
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
    // Ranks counted without a scan: the ranked accounts counted by their
    // score's place in the order (2147483647 - score) at eight levels of
    // sixteen (the place shifted right by 4 x level), so that the accounts
    // ahead of a score are the sum of at most fifteen siblings a level.
    // PostgreSQL compares names byte by byte, as SQLite does, so that one
    // index serves the order and the pages of both.
    {5,
     "CREATE TABLE score_counts (level INTEGER NOT NULL, bucket BIGINT NOT NULL,"
     " n BIGINT NOT NULL, PRIMARY KEY (level, bucket));" TENNIS_COUNT_RANKED_ACCOUNTS ";",
     "DROP INDEX accounts_by_score;"
     "ALTER TABLE accounts ALTER COLUMN name TYPE TEXT COLLATE \"C\";"
     "ALTER TABLE account_keys ALTER COLUMN name TYPE TEXT COLLATE \"C\";"
     "CREATE INDEX accounts_by_score ON accounts (score DESC, name) WHERE score <> -666666;"},
    // SQLite reads a rank's counts from an index that holds them, not from
    // the table behind it. PostgreSQL keeps its counts' updates in place
    // (an index on n would end that) and reads them from the table.
    {6, "", "", "CREATE INDEX score_counts_read ON score_counts (level, bucket, n);"},
}};

} // namespace server
