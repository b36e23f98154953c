/*
 * Counts a table's rows over a read-only SQLite connection that lasts for one call.
 */
#include "StoreFile.h"

#include <sqlite3.h>

namespace servertest
{

long long rowsIn(const std::string& path, const std::string& table)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    long long rows = -1;
    const std::string sql = "SELECT COUNT(*) FROM " + table;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int64(count, 0);
    // Both calls accept null, so they suit every failure above; the statement must go before its
    // connection.
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

} // namespace servertest
