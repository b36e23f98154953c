// links: tennis_server_core net_wire
// Request heads of any content answered by the reference server's web
// script: the request line, the query, the blob and the record.
#include "core/SqliteStore.h"
#include "core/WebScript.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

// Registrations and logins found by the fuzzer hash cheaply: Argon2id's
// tens of milliseconds an input would keep it from any depth.
class QuickHasher : public server::PasswordHasher
{
public:
    void hash(std::string password, Hashed done, long long) override
    {
        done(server::AccountStore::pbkdf2Hash(password, 1));
    }
    void check(std::string stored, std::string password, Checked done, long long) override
    {
        done(server::AccountStore::verifyPassword(stored, password) ? Verdict::kMatches
                                                                    : Verdict::kWrong,
             {});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static server::SqliteStore* store = []
    {
        char folder[] = "/tmp/fuzz-server-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            std::abort();
        auto* opened = new server::SqliteStore;
        std::string error;
        if (!opened->open(folder, error))
            std::abort();
        return opened;
    }();
    static QuickHasher hasher;
    static server::WebScript script(*store, "/w", &hasher);
    const std::string head(reinterpret_cast<const char*>(data), size);
    const std::string response = script.respond(head);
    if (response.compare(0, 9, "HTTP/1.1 ") != 0)
        std::abort();
    server::Record record;
    server::readRecord(head, record);
    return 0;
}
