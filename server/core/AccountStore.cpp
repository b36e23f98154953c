#include "AccountStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace server
{

namespace
{

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr std::size_t kKeyBytes = 16;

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

} // namespace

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

std::string AccountStore::keyHash(const std::string& key)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(key.data(), key.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        return {};
    return hex(digest, size);
}

AccountStore::Added AccountStore::add(const std::string& name, const std::string& password,
                                      const std::string& email, const std::string& country,
                                      int emailFlag)
{
    Account account;
    account.name = name;
    account.passwordHash = hashPassword(password, hashIterations_);
    account.email = email;
    account.country = country;
    account.emailFlag = emailFlag != 0 ? 1 : 0;
    if (account.passwordHash.empty())
        return Added::kFailed;
    return addAccount(account);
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
    const std::string hash = keyHash(key);
    return !hash.empty() && putKey(name, hash) ? key : std::string();
}

std::optional<Account> AccountStore::byKey(const std::string& key)
{
    if (key.empty())
        return std::nullopt;
    return findByKeyHash(keyHash(key));
}

} // namespace server
