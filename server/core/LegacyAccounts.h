// The store of earlier servers: "accounts.txt", one account a line (name,
// password hash, e-mail, country, e-mail flag and score, apart by tabs). It
// is read once, to import it into the database, and then left alone.
#pragma once

#include "AccountStore.h"

#include <cstdio>
#include <string>
#include <vector>

namespace server
{

constexpr const char* kLegacyFileName = "accounts.txt";

// The file's accounts one at a time: a store of any size is read through
// one buffer. Lines that are no account are skipped with an error line.
class LegacyAccounts
{
public:
    // Longer lines are no account.
    static constexpr std::size_t kLongestLine = 64 * 1024;

    LegacyAccounts() = default;
    ~LegacyAccounts();
    LegacyAccounts(const LegacyAccounts&) = delete;
    LegacyAccounts& operator=(const LegacyAccounts&) = delete;

    // False with `error` when it cannot be opened.
    bool open(const std::string& path, std::string& error);
    // The file's size in bytes.
    long long size() const { return size_; }
    // The next account; false at the end or when the file cannot be read
    // (then `error` says why).
    bool next(Account& account, std::string& error);

private:
    // The next line without its end; false at the end of the file.
    bool line(std::string& text, bool& tooLong, std::string& error);

    std::string path_;
    std::FILE* file_ = nullptr;
    long long size_ = 0;
    int number_ = 0;
    std::vector<char> buffer_ = std::vector<char>(1 << 20);
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    std::string line_;
    std::vector<std::string> fields_;
};

} // namespace server
