#include "LegacyAccounts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace server
{

namespace
{

// Larger than any store the text format's servers wrote.
constexpr std::size_t kLargestFile = 64u << 20;

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true)
    {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos)
            return fields;
        at = tab + 1;
    }
}

} // namespace

bool readLegacyAccounts(const std::string& path, std::vector<Account>& accounts, std::string& error)
{
    accounts.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string bytes;
    char chunk[4096];
    std::size_t count;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0 && bytes.size() < kLargestFile)
        bytes.append(chunk, count);
    std::fclose(file);
    if (bytes.size() >= kLargestFile)
    {
        error = path + ": larger than any store a server wrote";
        return false;
    }
    std::stringstream lines(bytes);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        const std::vector<std::string> f = splitTabs(line);
        Account account;
        if (f.size() != 6 || f[0].empty() || !parseInt(f[4], account.emailFlag) ||
            !parseInt(f[5], account.score))
        {
            std::fprintf(stderr, "tennis-server: %s line %d skipped: not an account\n",
                         path.c_str(), number);
            continue;
        }
        account.name = f[0];
        account.passwordHash = f[1];
        account.email = f[2];
        account.country = f[3];
        accounts.push_back(account);
    }
    return true;
}

} // namespace server
