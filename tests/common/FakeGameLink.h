// A transport for the multiplayer facade that keeps what is sent and hands
// out what a test queues: the in-match side of a match without sockets.
#pragma once

#include "net/MPGameLink.h"
#include "net/wire/DefaultDataPacket.h"

#include <deque>
#include <memory>
#include <vector>

namespace testsupport
{

struct SentMessage
{
    std::vector<unsigned char> body;
    bool reliable = false;
};

// The state lives in a record the test keeps, since the facade owns the link.
struct FakeLinkState
{
    bool master = true;
    bool inSession = true;
    bool inGame = true;
    bool opponentFinished = false;
    unsigned char players = 2;
    int pumps = 0;
    int leaves = 0;
    std::vector<SentMessage> sent;
    std::deque<std::vector<unsigned char>> incoming;

    void queue(const std::vector<unsigned char>& body) { incoming.push_back(body); }
    // The sent messages with this first byte.
    std::vector<SentMessage> sentWithTag(unsigned char tag) const
    {
        std::vector<SentMessage> found;
        for (const SentMessage& message : sent)
            if (!message.body.empty() && message.body[0] == tag)
                found.push_back(message);
        return found;
    }
};

class FakeGameLink final : public MPGameLink
{
public:
    explicit FakeGameLink(FakeLinkState& state) : m_state(state) {}

    static std::unique_ptr<MPGameLink> make(FakeLinkState& state)
    {
        return std::make_unique<FakeGameLink>(state);
    }

    void pump() override { ++m_state.pumps; }
    void send(DataPacket* packet, bool reliable) override
    {
        const unsigned char* body = packet->getMessageBody();
        m_state.sent.push_back({{body, body + packet->getMessageLen()}, reliable});
    }
    bool next(char*& sender, DataPacket*& packet) override
    {
        if (m_state.incoming.empty())
            return false;
        const std::vector<unsigned char> body = m_state.incoming.front();
        m_state.incoming.pop_front();
        auto* made = new DefaultDataPacket();
        made->setMessageBody(body.data(), static_cast<int>(body.size()));
        packet = made;
        sender = nullptr;
        return true;
    }
    void leave() override { ++m_state.leaves; }
    bool isMaster() override { return m_state.master; }
    bool isInSession() override { return m_state.inSession; }
    bool isInGame() override { return m_state.inGame; }
    bool hasOpponentFinished() override { return m_state.opponentFinished; }
    unsigned char playerCount() override { return m_state.players; }

private:
    FakeLinkState& m_state;
};

} // namespace testsupport
