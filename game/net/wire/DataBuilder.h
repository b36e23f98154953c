// The fixed headers of the peer-to-peer messages. Each operation appends to a
// packet and sets its data type; the caller packs the packet afterwards.
#pragma once

class DataPacket;

// Byte 1 of a message: its kind.
constexpr char GAME_MESSAGE_KEEP_ALIVE = 'a';
constexpr char GAME_MESSAGE_IN_GAME = 'g';
constexpr char GAME_MESSAGE_IN_GAME_RELIABLE = 't';
constexpr char GAME_MESSAGE_PUSH = 'p';
constexpr char GAME_MESSAGE_REQUEST = 'r';
constexpr char GAME_MESSAGE_RESPONSE = 's';

class DataBuilder
{
public:
    // 'g', 'p', code: a notice pushed by a room's host.
    static void BuildPushMessage(DataPacket* packet, char code);
    // 'g', 's', code, 's': a positive answer to a request.
    static void BuildRequestSuccess(DataPacket* packet, char code);
    // 'g', 's', code, 'e': a negative answer to a request.
    static void BuildRequestError(DataPacket* packet, char code);
    // 'g', 'r', code: a request.
    static void BuildGameMessage(DataPacket* packet, char code);
    // 'g', 'a'.
    static void BuildKeepAliveMessage(DataPacket* packet);
    // 'g', 't' (reliable, over TCP) or 'g' (over UDP), the sender's name as a
    // string, the in-match packet nested.
    static void BuildGameDataMessage(DataPacket* packet, const char* sender, DataPacket* inMatch,
                                     bool reliable);
};
