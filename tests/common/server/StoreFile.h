// A store's SQLite file read from outside the store, as an operator would.
#pragma once

#include <string>

namespace servertest
{

// The rows of `table` in the database file at `path`; -1 when it cannot be
// read.
long long rowsIn(const std::string& path, const std::string& table);

} // namespace servertest
