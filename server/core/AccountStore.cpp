#include "AccountStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace server
{

namespace
{

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr std::size_t kKeyBytes = 16;
// Far above any store of a network of players.
constexpr std::size_t kStoreLimit = 64u << 20;

std::string hex(const unsigned char* bytes, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

bool unhex(const std::string& text, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (text.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        unsigned value = 0;
        for (std::size_t j = i; j < i + 2; ++j)
        {
            const char c = text[j];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned>(c - 'a' + 10);
            else
                return false;
        }
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

bool derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations,
            unsigned char (&out)[kHashBytes])
{
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                             out) == 1;
}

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

bool parseInt(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 11)
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

std::string AccountStore::hashPassword(const std::string& password, int iterations)
{
    std::vector<unsigned char> salt(kSaltBytes);
    unsigned char hash[kHashBytes];
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1 ||
        !derive(password, salt, iterations, hash))
        return {};
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + hex(salt.data(), salt.size()) +
           "$" + hex(hash, sizeof(hash));
}

bool AccountStore::verifyPassword(const std::string& stored, const std::string& password)
{
    std::vector<std::string> parts;
    std::stringstream in(stored);
    for (std::string part; std::getline(in, part, '$');)
        parts.push_back(part);
    int iterations = 0;
    std::vector<unsigned char> salt, expected;
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256" || !parseInt(parts[1], iterations) ||
        iterations < 1 || iterations > 10000000 || !unhex(parts[2], salt) ||
        !unhex(parts[3], expected) || expected.size() != kHashBytes)
        return false;
    unsigned char hash[kHashBytes];
    return derive(password, salt, iterations, hash) &&
           CRYPTO_memcmp(hash, expected.data(), kHashBytes) == 0;
}

bool AccountStore::open(const std::string& folder, std::string& error)
{
    accounts_.clear();
    keys_.clear();
    keyOfName_.clear();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    path_ = folder + "/" + kFileName;
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    if (file == nullptr)
    {
        if (errno == ENOENT)
            return true;
        error = path_ + ": " + std::strerror(errno);
        return false;
    }
    std::string bytes;
    char chunk[4096];
    std::size_t count;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0 && bytes.size() < kStoreLimit)
        bytes.append(chunk, count);
    std::fclose(file);
    if (bytes.size() >= kStoreLimit)
    {
        error = path_ + ": larger than any store this server writes";
        return false;
    }
    std::stringstream lines(bytes);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        const std::vector<std::string> f = splitTabs(line);
        Account account;
        if (f.size() != 6 || f[0].empty() || !parseInt(f[4], account.emailFlag))
        {
            std::fprintf(stderr, "tennis-server: %s line %d skipped: not an account\n",
                         path_.c_str(), number);
            continue;
        }
        // The score is the last field; the line's layout is name, hash,
        // e-mail, country, flag, score.
        const std::size_t scoreAt = line.rfind('\t');
        if (!parseInt(line.substr(scoreAt + 1), account.score))
            continue;
        account.name = f[0];
        account.passwordHash = f[1];
        account.email = f[2];
        account.country = f[3];
        accounts_[account.name] = account;
    }
    return true;
}

bool AccountStore::save()
{
    std::string text;
    for (const auto& [name, a] : accounts_)
        text += a.name + "\t" + a.passwordHash + "\t" + a.email + "\t" + a.country + "\t" +
                std::to_string(a.emailFlag) + "\t" + std::to_string(a.score) + "\n";
    std::string temporary = path_ + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    bool good = ::fchmod(descriptor, 0600) == 0;
    const char* data = text.data();
    std::size_t left = text.size();
    while (good && left > 0)
    {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        good = written > 0;
        if (good)
        {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    good = good && ::fsync(descriptor) == 0;
    good = ::close(descriptor) == 0 && good;
    if (good && std::rename(temporary.c_str(), path_.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    std::fprintf(stderr, "tennis-server: cannot write %s\n", path_.c_str());
    return false;
}

const Account* AccountStore::find(const std::string& name) const
{
    const auto it = accounts_.find(name);
    return it != accounts_.end() ? &it->second : nullptr;
}

bool AccountStore::add(const std::string& name, const std::string& password,
                       const std::string& email, const std::string& country, int emailFlag)
{
    if (accounts_.count(name) != 0)
        return false;
    Account account;
    account.name = name;
    account.passwordHash = hashPassword(password);
    account.email = email;
    account.country = country;
    account.emailFlag = emailFlag != 0 ? 1 : 0;
    if (account.passwordHash.empty())
        return false;
    accounts_[name] = account;
    if (!save())
    {
        accounts_.erase(name);
        return false;
    }
    return true;
}

bool AccountStore::passwordMatches(const Account& account, const std::string& password) const
{
    return verifyPassword(account.passwordHash, password);
}

std::string AccountStore::newKey(const std::string& name)
{
    unsigned char bytes[kKeyBytes];
    if (RAND_bytes(bytes, sizeof(bytes)) != 1)
        return {};
    const std::string key = hex(bytes, sizeof(bytes));
    const auto old = keyOfName_.find(name);
    if (old != keyOfName_.end())
        keys_.erase(old->second);
    keys_[key] = name;
    keyOfName_[name] = key;
    return key;
}

const Account* AccountStore::byKey(const std::string& key) const
{
    const auto it = keys_.find(key);
    return it != keys_.end() ? find(it->second) : nullptr;
}

bool AccountStore::setScore(const std::string& name, int score)
{
    const auto it = accounts_.find(name);
    if (it == accounts_.end())
        return false;
    const int previous = it->second.score;
    it->second.score = score;
    if (!save())
    {
        it->second.score = previous;
        return false;
    }
    return true;
}

std::vector<const Account*> AccountStore::ranking() const
{
    std::vector<const Account*> ranked;
    for (const auto& [name, account] : accounts_)
        if (account.score != kNoScore)
            ranked.push_back(&account);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Account* a, const Account* b) { return a->score > b->score; });
    return ranked;
}

} // namespace server
