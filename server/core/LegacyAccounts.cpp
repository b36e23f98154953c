/*
 * Reads an account file as a stream and turns its lines into Account records. After a successful
 * open(), each next() pulls lines through line(), which refills one shared buffer as needed, and
 * splits them into reused fields until one parses. A read error ends the sequence just as the end
 * of the file does, so the caller tells them apart by `error`, which must be empty beforehand.
 */
#include "LegacyAccounts.h"

#include "LogWriter.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace server
{

namespace
{

// Empty fields are kept, so the count stays meaningful: "a\t\tb" gives "a", "" and "b", and an
// empty line gives one empty field.
void splitTabs(const std::string& line, std::vector<std::string>& fields)
{
    fields.clear();
    std::size_t at = 0;
    while (true)
    {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos)
            return;
        at = tab + 1;
    }
}

} // namespace

LegacyAccounts::~LegacyAccounts()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool LegacyAccounts::open(const std::string& path, std::string& error)
{
    path_ = path;
    file_ = std::fopen(path.c_str(), "rb");
    struct stat status
    {
    };
    if (file_ == nullptr || ::fstat(::fileno(file_), &status) != 0)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    size_ = static_cast<long long>(status.st_size);
    return true;
}

bool LegacyAccounts::line(std::string& text, bool& tooLong, std::string& error)
{
    text.clear();
    tooLong = false;
    bool any = false;
    while (true)
    {
        if (at_ == end_)
        {
            at_ = 0;
            end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
            if (end_ == 0)
            {
                if (std::ferror(file_) != 0)
                    error = path_ + ": " + std::strerror(errno);
                // A last line without a newline still counts; after a read error the partial line
                // is withheld.
                return any && error.empty();
            }
        }
        any = true;
        const char* from = buffer_.data() + at_;
        const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - at_));
        const std::size_t count =
            newline != nullptr ? static_cast<std::size_t>(newline - from) : end_ - at_;
        // A line past the bound is dropped as it is read, never held whole.
        tooLong = tooLong || text.size() + count > kLongestLine;
        // Once set, `tooLong` holds for the line's remaining pieces, which are skipped up to the
        // newline so that the next call starts on a fresh line.
        if (!tooLong)
            text.append(from, count);
        else
            text.clear();
        at_ += count;
        if (newline != nullptr)
        {
            ++at_;
            return true;
        }
    }
}

bool LegacyAccounts::next(Account& account, std::string& error)
{
    bool tooLong = false;
    while (line(line_, tooLong, error))
    {
        ++number_;
        splitTabs(line_, fields_);
        const std::vector<std::string>& f = fields_;
        // The numbers are parsed straight into `account`, so a skipped line may leave its values
        // there; use the account only after true.
        if (tooLong || f.size() != 6 || f[0].empty() || !parseInt(f[4], account.emailFlag) ||
            !parseInt(f[5], account.score))
        {
            logError("tennis-server: %s line %d skipped: not an account\n", path_.c_str(), number_);
            continue;
        }
        account.name = f[0];
        account.passwordHash = f[1];
        account.email = f[2];
        account.country = f[3];
        return true;
    }
    return false;
}

} // namespace server
