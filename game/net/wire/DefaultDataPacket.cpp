/*
 * Builds and reads packet bodies in a fixed byte array, and turns whole packets into
 * length-prefixed frames and back. Appends and reads share one position, m_pos, while m_length
 * marks where the message ends for reads. A sender appends its values, calls packMessage to fix
 * the length, and then calls Packet2String. A receiver calls String2Packet, which rewinds through
 * setMessageBody, and then reads the values in the order they were appended. Appends are bounded
 * by the body size and reads by m_length, so a packet that was filled but not packed has no new
 * bytes to read or send.
 */
#include "DefaultDataPacket.h"

#include "net/wire/VLApi.h"

#include <cstdint>
#include <cstring>

DefaultDataPacket::DefaultDataPacket() = default;

// The body goes through setMessageBody, which leaves the position at 0. An append to the copy
// therefore overwrites its first bytes instead of extending the message.
DefaultDataPacket::DefaultDataPacket(const DataPacket* other)
{
    if (other == nullptr)
        return;
    m_dataType = other->getDataType();
    setMessageBody(other->getMessageBody(), other->getMessageLen());
}

DefaultDataPacket::~DefaultDataPacket() = default;

bool DefaultDataPacket::addByte(unsigned char value)
{
    if (!fits(1))
        return false;
    m_body[m_pos++] = value;
    return true;
}

bool DefaultDataPacket::getByte(unsigned char& value)
{
    value = 0;
    if (!remains(1))
        return false;
    value = m_body[m_pos++];
    return true;
}

bool DefaultDataPacket::addInt(int value)
{
    if (!fits(4))
        return false;
    // Shifting the unsigned form keeps negative values well defined. The value 258 is stored as
    // the bytes 0, 0, 1, 2.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        m_body[m_pos++] = static_cast<unsigned char>(bits >> shift);
    return true;
}

bool DefaultDataPacket::getInt(int& value)
{
    value = 0;
    if (!remains(4))
        return false;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = (bits << 8) | m_body[m_pos++];
    value = static_cast<int>(bits);
    return true;
}

bool DefaultDataPacket::addFloat(float value)
{
    if (!fits(4))
        return false;
    // Copying the bits with memcpy avoids reading a float through an integer pointer. 1.0f has the
    // bits 0x3F800000 and is stored as 00 00 80 3F, the reverse of the byte order addInt uses.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8)
        m_body[m_pos++] = static_cast<unsigned char>(bits >> shift);
    return true;
}

bool DefaultDataPacket::getFloat(float& value)
{
    value = 0.0f;
    if (!remains(4))
        return false;
    std::uint32_t bits = 0;
    for (int shift = 0; shift < 32; shift += 8)
        bits |= static_cast<std::uint32_t>(m_body[m_pos++]) << shift;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool DefaultDataPacket::addShort(short value)
{
    if (!fits(2))
        return false;
    const auto bits = static_cast<std::uint16_t>(value);
    m_body[m_pos++] = static_cast<unsigned char>(bits >> 8);
    m_body[m_pos++] = static_cast<unsigned char>(bits);
    return true;
}

bool DefaultDataPacket::getShort(short& value)
{
    value = 0;
    if (!remains(2))
        return false;
    // Both bytes are indexed from an unchanged position, because two increments of m_pos inside
    // one expression would have no defined order.
    const auto bits = static_cast<std::uint16_t>((m_body[m_pos] << 8) | m_body[m_pos + 1]);
    m_pos += 2;
    value = static_cast<short>(bits);
    return true;
}

bool DefaultDataPacket::addString(const char* text, unsigned char length)
{
    // Length byte and text are checked together, so a text that does not fit leaves no stray
    // length byte behind.
    if (text == nullptr || length == 0 || !fits(1 + length))
        return false;
    m_body[m_pos++] = length;
    std::memcpy(m_body + m_pos, text, length);
    m_pos += length;
    return true;
}

bool DefaultDataPacket::getString(char*& text, unsigned char& length)
{
    if (!getByte(length))
        return false;
    if (length == 0)
    {
        text = nullptr;
        return false;
    }
    if (!remains(length))
        return false;
    // The extra byte holds the terminator, which does not travel in the message.
    text = new char[length + 1];
    std::memcpy(text, m_body + m_pos, length);
    text[length] = '\0';
    m_pos += length;
    return true;
}

int DefaultDataPacket::addPacket(DataPacket* packet)
{
    if (packet == nullptr)
        return 0;
    // This is the nested packet's packed length, so packMessage must have run on it first; a
    // freshly built packet that was not packed would be added as empty.
    const int length = packet->getMessageLen();
    if (length < 0 || !fits(2 + length))
        return 0;
    m_body[m_pos++] = static_cast<unsigned char>(length >> 8);
    m_body[m_pos++] = static_cast<unsigned char>(length);
    std::memcpy(m_body + m_pos, packet->getMessageBody(), static_cast<std::size_t>(length));
    m_pos += length;
    return m_pos;
}

bool DefaultDataPacket::getPacket(DataPacket*& packet)
{
    short announced = 0;
    if (!getShort(announced))
        return false;
    // The 16 bits are read back as unsigned. A length of 40000 arrives in the short as -25536,
    // which would pass the remains check if it kept its sign.
    const int length = static_cast<std::uint16_t>(announced);
    // A nested length that runs past the message would read beyond it.
    if (!remains(length))
    {
        VL_DEBUG_OUT("DataPacket::getPacket() nested length %d runs past the message (%d left)",
                     length, m_length - m_pos);
        return false;
    }
    auto* nested = new DefaultDataPacket();
    nested->setMessageBody(m_body + m_pos, length);
    m_pos += length;
    packet = nested;
    return true;
}

void DefaultDataPacket::packMessage()
{
    // The position stays at the end, so later appends continue the message and need another
    // packMessage to be counted.
    m_length = m_pos;
}

bool DefaultDataPacket::setMessageBody(const unsigned char* body, int count)
{
    if (count < 0 || count > DATA_PACKET_BODY_SIZE || (body == nullptr && count > 0))
    {
        VL_DEBUG_OUT("DataPacket::setMessageBody() refused a body of %d bytes", count);
        return false;
    }
    if (count > 0)
        std::memmove(m_body, body, static_cast<std::size_t>(count));
    m_length = count;
    m_pos = 0;
    return true;
}

void DefaultDataPacket::setIP(const char* ip)
{
    if (ip == nullptr)
    {
        m_ip.reset();
        return;
    }
    const std::size_t length = std::strlen(ip);
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), ip, length + 1);
    m_ip = std::move(copy);
}

bool DefaultDataPacket::IsSendByTcp() const
{
    // A data type outside the three DATA_TYPE_ values answers false both here and in IsSendByUdp.
    return m_dataType == DATA_TYPE_TCP || m_dataType == DATA_TYPE_TCP_GAME;
}

bool DefaultDataPacket::IsSendByUdp() const
{
    return m_dataType == DATA_TYPE_UDP;
}

bool DefaultDataPacket::Packet2String(char* buffer, int& count) const
{
    count = 0;
    // A body over FRAME_BUFFER_SIZE - 2 bytes would overrun the sender's buffer.
    if (m_length > FRAME_BUFFER_SIZE - 2)
    {
        VL_DEBUG_OUT("DataPacket::Packet2String() a body of %d bytes does not fit a frame",
                     m_length);
        return false;
    }
    // The length counts the body alone, not these two bytes. A body of 1022 bytes is sent as 03 FE
    // and fills the 1024-byte buffer exactly.
    buffer[0] = static_cast<char>(m_length >> 8);
    buffer[1] = static_cast<char>(m_length);
    std::memcpy(buffer + 2, m_body, static_cast<std::size_t>(m_length));
    count = 2 + m_length;
    return true;
}

int DefaultDataPacket::String2Packet(const char* bytes, int count)
{
    if (bytes == nullptr || count < 2)
        return FRAME_INCOMPLETE;
    const int length =
        (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    // The body cannot hold a longer frame: copying it would run past the body.
    if (length > DATA_PACKET_BODY_SIZE)
    {
        VL_DEBUG_OUT("DataPacket::String2Packet() refused a frame of %d bytes", length);
        return FRAME_REFUSED;
    }
    // With a length of 3 and only 4 bytes received, one body byte is still to come. The packet is
    // left untouched, so the caller can retry with the same bytes plus the new ones.
    if (count < length + 2)
        return FRAME_INCOMPLETE;
    setMessageBody(reinterpret_cast<const unsigned char*>(bytes) + 2, length);
    // Bytes after this frame are ignored; the returned count tells the caller where the next frame
    // starts.
    return length + 2;
}
