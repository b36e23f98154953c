// The hashing pool: sized from the machine, work that could not be done by
// its due time refused at once (the player hears "try later" while still
// waiting), hashes made in helper processes that stand in for one another
// when one is killed.
#include "core/AccountStore.h"
#include "core/PasswordHasher.h"
#include "core/PollLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr unsigned long long kMiB = 1ULL << 20;

// The processes this one has started and not reaped.
std::set<pid_t> children()
{
    std::set<pid_t> found;
    std::ifstream tasks("/proc/self/task/" + std::to_string(::gettid()) + "/children");
    for (pid_t pid = 0; tasks >> pid;)
        found.insert(pid);
    return found;
}

// Delivers the pool's answers until `done` holds or 20 s pass.
template <typename Done> void deliverUntil(server::HashingPool& pool, Done done)
{
    server::PollLoop loop;
    loop.watch(pool.fd(), [&pool] { pool.deliver(); });
    const long long start = server::nowMs();
    while (!done() && server::nowMs() - start < 20000)
        loop.turn(50);
}

TEST(HashingPool, OneWorkerPerCoreWhileTheHashesMemoryFitsHalfOfWhatIsFree)
{
    struct Case
    {
        unsigned cores;
        unsigned long long memory;
        unsigned workers;
    };
    const Case cases[] = {
        {8, 24 * 1024 * kMiB, 8}, {8, 256 * kMiB, 2},   {8, 200 * kMiB, 1}, {8, 64 * kMiB, 1},
        {1, 24 * 1024 * kMiB, 1}, {64, 1024 * kMiB, 8}, {2, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server::HashingPool::workersFor(c.cores, c.memory), c.workers)
            << c.cores << " cores, " << c.memory / kMiB << " MiB";
    EXPECT_GE(server::HashingPool::workersForMachine(), 1u);
}

TEST(HashingPool, WorkThatCannotEndByItsDueTimeIsRefusedAtOnce)
{
    server::HashingPool pool(1);
    const long long now = server::nowMs();
    std::vector<std::optional<std::string>> hashes(4);
    // Before any hash is timed one is taken to cost kFirstHashMs: the first
    // two end in time, the third would wait for both.
    const long long due = now + 2 * server::HashingPool::kFirstHashMs + 200;
    for (int i = 0; i < 3; ++i)
        pool.hash(
            "pw", [&hashes, i](std::string hash) { hashes[i] = std::move(hash); }, due);
    // Due before even one hash could end.
    pool.hash(
        "pw", [&hashes](std::string hash) { hashes[3] = std::move(hash); }, now + 10);
    ASSERT_TRUE(hashes[2].has_value()) << "answered before the call returned";
    EXPECT_TRUE(hashes[2]->empty());
    ASSERT_TRUE(hashes[3].has_value());
    EXPECT_TRUE(hashes[3]->empty());
    EXPECT_FALSE(hashes[0].has_value());
    deliverUntil(pool, [&hashes] { return hashes[0] && hashes[1]; });
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(hashes[i].has_value()) << i;
        // Either made in time, or handed back undone when the first hash
        // showed this machine slower than the guess.
        if (!hashes[i]->empty())
        {
            EXPECT_TRUE(server::AccountStore::verifyPassword(*hashes[i], "pw"));
        }
    }
    EXPECT_GT(pool.hashCostMs(), 0);
}

TEST(HashingPool, HashesAreMadeInAHelperProcessThatIsReplacedWhenKilled)
{
    const std::set<pid_t> before = children();
    server::HashingPool pool(1);
    std::set<pid_t> helpers;
    for (const pid_t pid : children())
        if (before.count(pid) == 0)
            helpers.insert(pid);
    ASSERT_EQ(helpers.size(), 1u);
    ::kill(*helpers.begin(), SIGKILL);
    using Verdict = server::PasswordHasher::Verdict;
    const std::string stored = server::AccountStore::hashPassword("secret");
    const char* const passwords[] = {"secret", "secret", "wrong"};
    std::vector<std::optional<Verdict>> verdicts(3);
    for (int i = 0; i < 3; ++i)
        pool.check(stored, passwords[i],
                   [&verdicts, i](Verdict verdict, std::string) { verdicts[i] = verdict; });
    deliverUntil(pool, [&verdicts] { return verdicts[0] && verdicts[1] && verdicts[2]; });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(verdicts[i].has_value()) << i;
    // The killed helper's work is answered undone ("try later"), never as
    // a wrong password; a new helper does the rest.
    EXPECT_EQ(*verdicts[0], Verdict::kUnchecked);
    EXPECT_EQ(*verdicts[1], Verdict::kMatches);
    EXPECT_EQ(*verdicts[2], Verdict::kWrong);
}

} // namespace
