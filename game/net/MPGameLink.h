// What the multiplayer facade needs of a transport during a session: the
// pump, the in-match packets both ways and the session's state. The facade
// makes one for its own client; tests hand it one of their own.
#pragma once

class DataPacket;

class MPGameLink
{
public:
    virtual ~MPGameLink() = default;

    // One frame of the transport.
    virtual void pump() = 0;
    // Sends the packet's body; `reliable` is what the sender asks for.
    virtual void send(DataPacket* packet, bool reliable) = 0;
    // The next in-match packet and its sender's name (either may be null),
    // both new and the caller's to delete; false when none waits.
    virtual bool next(char*& sender, DataPacket*& packet) = 0;
    virtual void leave() = 0;

    virtual bool isMaster() = 0;
    virtual bool isInSession() = 0;
    virtual bool isInGame() = 0;
    virtual bool hasOpponentFinished() = 0;
    virtual unsigned char playerCount() = 0;
};
