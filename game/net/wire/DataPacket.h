// A network packet: a body of at most 1024 bytes with typed appends and reads,
// how it travels, where a received datagram came from, and a queue link. The
// body's byte layout is the wire format that both peers share.
#pragma once

// How a packet travels.
constexpr int DATA_TYPE_TCP = 1;      // control message over TCP
constexpr int DATA_TYPE_UDP = 2;      // game data over UDP
constexpr int DATA_TYPE_TCP_GAME = 3; // game data over TCP

// The largest body.
constexpr int DATA_PACKET_BODY_SIZE = 1024;
// Senders frame into buffers of this size: a framed packet carries at most
// FRAME_BUFFER_SIZE - 2 body bytes.
constexpr int FRAME_BUFFER_SIZE = 1024;
// String2Packet results besides the count of bytes consumed.
constexpr int FRAME_INCOMPLETE = -1;
constexpr int FRAME_REFUSED = -2;

class DataPacket
{
public:
    virtual ~DataPacket() = default;

    // Appends at the position and advances it; false, with nothing written,
    // when the value does not fit into the body.
    virtual bool addByte(unsigned char value) = 0;
    // Reads at the position and advances it; false and 0 when the message has
    // too few bytes left.
    virtual bool getByte(unsigned char& value) = 0;
    // Ints and shorts travel big-endian, floats as their bit pattern with the
    // low byte first.
    virtual bool addInt(int value) = 0;
    virtual bool getInt(int& value) = 0;
    virtual bool addFloat(float value) = 0;
    virtual bool getFloat(float& value) = 0;
    virtual bool addShort(short value) = 0;
    virtual bool getShort(short& value) = 0;
    // A length byte n and n bytes; false for n 0 or a null text.
    virtual bool addString(const char* text, unsigned char length) = 0;
    // Gives back the length byte; on success a new zero-ended array (the
    // caller deletes it with delete[]).
    virtual bool getString(char*& text, unsigned char& length) = 0;
    // The nested packet's message length (16 bits) and body; the new
    // position, or 0 when it does not fit.
    virtual int addPacket(DataPacket* packet) = 0;
    // A new packet (owned by the caller) holding the nested body.
    virtual bool getPacket(DataPacket*& packet) = 0;

    // Ends building: the message length becomes the position.
    virtual void packMessage() = 0;
    virtual int getMessageLen() const = 0;
    virtual const unsigned char* getMessageBody() const = 0;
    // Takes the bytes as the message and reads from its start; false, with
    // the packet unchanged, for a count outside 0 to 1024.
    virtual bool setMessageBody(const unsigned char* body, int count) = 0;

    // The queue link; the packet does not own the next one.
    virtual DataPacket* getNextPacket() const = 0;
    virtual void setNextPacket(DataPacket* next) = 0;
    // One of the DATA_TYPE_ values.
    virtual int getDataType() const = 0;
    virtual void setDataType(int type) = 0;
    // The sender's port of a received datagram; 0 when none.
    virtual int getPort() const = 0;
    virtual void setPort(int port) = 0;
    // The sender's address text of a received datagram; null when none.
    virtual const char* getIP() const = 0;
    // Keeps a copy of the text; null clears it.
    virtual void setIP(const char* ip) = 0;
    // TCP for control and TCP game data, UDP for UDP game data.
    virtual bool IsSendByTcp() const = 0;
    virtual bool IsSendByUdp() const = 0;

    // Writes the big-endian 16-bit message length and the body into a buffer
    // of FRAME_BUFFER_SIZE bytes and gives back the count; false, with nothing
    // written, when the framed packet would not fit.
    virtual bool Packet2String(char* buffer, int& count) const = 0;
    // Takes one frame from the received bytes: the count consumed,
    // FRAME_INCOMPLETE when the frame is not all there yet (nothing taken),
    // FRAME_REFUSED when its length cannot be a packet (the link is bad).
    virtual int String2Packet(const char* bytes, int count) = 0;
};
