// The store of earlier servers: "accounts.txt", one account a line (name,
// password hash, e-mail, country, e-mail flag and score, apart by tabs). It
// is read once, to import it into the database, and then left alone.
#pragma once

#include "AccountStore.h"

#include <string>
#include <vector>

namespace server
{

constexpr const char* kLegacyFileName = "accounts.txt";

// The accounts of the file; false (with `error`) when it cannot be read.
// Lines that are no account are skipped with a line on stderr.
bool readLegacyAccounts(const std::string& path, std::vector<Account>& accounts,
                        std::string& error);

} // namespace server
