// The account store and the sessions' list of several server processes:
// one PostgreSQL database (libpq) that every process behind one address
// opens. Values travel as parameters, never inside the SQL text. The schema
// is brought up to date under an advisory lock, so that processes starting
// together do not race.
#pragma once

#include "AccountStore.h"
#include "SessionList.h"

#include <memory>
#include <string>

struct pg_conn;

namespace server
{

// One connection; shared by the store and the list of one process.
class PostgresLink
{
public:
    ~PostgresLink();
    // Connects to the URL and brings the schema up to date.
    bool open(const std::string& url, std::string& error);
    pg_conn* connection() const { return connection_; }

private:
    pg_conn* connection_ = nullptr;
};

class PostgresStore : public AccountStore
{
public:
    explicit PostgresStore(std::shared_ptr<PostgresLink> link) : link_(std::move(link)) {}

    std::optional<Account> find(const std::string& name) override;
    Added addAccount(const Account& account) override;
    bool setScore(const std::string& name, int score) override;
    long rankOf(const std::string& name) override;
    std::size_t rankedCount() override;
    std::vector<Account> rankedRows(std::size_t first, std::size_t count) override;
    std::size_t size() override;

protected:
    bool putKey(const std::string& name, const std::string& hash) override;
    std::optional<Account> findByKeyHash(const std::string& hash) override;

private:
    std::shared_ptr<PostgresLink> link_;
};

// The sessions of every process on the database. Each process names itself
// with a random identifier and renews its sign of life; the sessions of a
// process not heard of for a while (one that crashed) are not listed.
class PostgresSessionList : public SessionList
{
public:
    static constexpr long long kSignOfLifeMs = 5000;
    static constexpr int kStaleSeconds = 20;

    explicit PostgresSessionList(std::shared_ptr<PostgresLink> link);
    // The process's sessions leave the list with it.
    ~PostgresSessionList() override;

    bool add(int host, const std::string& name, const std::string& data, std::size_t most) override;
    bool hosts(int host) override;
    void remove(int host) override;
    void setPlayers(int host, int players) override;
    void start(int host) override;
    std::vector<ListedSession> open(std::size_t first, std::size_t count,
                                    std::size_t& total) override;
    std::size_t size() override;
    long long nextUpkeep() const override { return nextSignOfLife_; }
    void upkeep(long long now) override;

private:
    std::shared_ptr<PostgresLink> link_;
    std::string server_;
    long long nextSignOfLife_ = 0;
};

} // namespace server
