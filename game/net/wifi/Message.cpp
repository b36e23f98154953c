/*
 * Writes and reads length-prefixed content in one fixed buffer. m_offset is the next position to
 * write or read, and m_len is the limit it is checked against: 255 for a message being built, the
 * bytes present for a received one. The setters come first and setHeader last, and the getters
 * must run in the order in which the sender wrote. The direction is fixed at construction, and
 * each setter and getter asserts it.
 */
#include "Message.h"

#include "net/wifi/GsLog.h"

#include "irrTypes.h"

#include <cstring>

namespace wifi
{

// A message to be received starts empty at offset 0; CommonSocket fills the buffer and then sets
// the length and the reading position.
Message::Message(bool send)
    : m_send(send), m_len(send ? MAX_MESSAGE_LENGTH : 0), m_offset(send ? 1 : 0)
{
}

Message::Message(const unsigned char* bytes, int count) : m_send(false), m_len(0), m_offset(1)
{
    if (bytes == nullptr || count < 0)
        count = 0;
    if (count > MAX_MESSAGE_LENGTH)
        count = MAX_MESSAGE_LENGTH;
    if (count > 0)
        std::memcpy(m_buf, bytes, static_cast<std::size_t>(count));
    m_len = count;
}

bool Message::setByte(unsigned char value)
{
    IRR_ASSERT(m_send);
    if (m_offset + 1 > m_len)
    {
        GS_ERR("[ERROR] in setByte, offset %d, len %d", m_offset, m_len);
        return false;
    }
    m_buf[m_offset++] = value;
    return true;
}

bool Message::setInt(unsigned int value)
{
    IRR_ASSERT(m_send);
    if (m_offset + 4 > m_len)
    {
        GS_ERR("[ERROR] in setInt, offset %d, len %d", m_offset, m_len);
        return false;
    }
    // The low byte goes first: 100 becomes 100, 0, 0, 0, so a reader that takes one byte still
    // sees 100.
    for (int i = 0; i < 4; ++i)
        m_buf[m_offset++] = static_cast<unsigned char>(value >> (8 * i));
    return true;
}

bool Message::setString(const char* text, int length)
{
    IRR_ASSERT(m_send);
    if (length == -1 && text != nullptr)
        length = static_cast<int>(std::strlen(text));
    // With nothing written yet the limit is 255 - 1 - 1 = 253, so a string of 252 bytes is taken
    // and one of 253 refused. A null text with length -1 stays negative and is refused too.
    if (length < 0 || (text == nullptr && length > 0) || length >= m_len - m_offset - 1)
    {
        GS_ERR("[ERROR] in setString, length of string %d over than buffer %d", length,
               m_len - m_offset);
        return false;
    }
    m_buf[m_offset++] = static_cast<unsigned char>(length);
    if (length > 0)
        std::memcpy(m_buf + m_offset, text, static_cast<std::size_t>(length));
    m_offset += length;
    return true;
}

void Message::setMessageBody(const char* bytes, int count)
{
    IRR_ASSERT(m_send);
    if (count < 0 || bytes == nullptr)
        count = 0;
    if (count > MAX_MESSAGE_LENGTH - 1)
        count = MAX_MESSAGE_LENGTH - 1;
    if (count > 0)
        std::memcpy(m_buf + 1, bytes, static_cast<std::size_t>(count));
    // Position and limit both stand at the end of the body, so a later setter finds no room.
    m_offset = count + 1;
    m_len = count + 1;
}

void Message::setHeader()
{
    IRR_ASSERT(m_send);
    m_buf[0] = static_cast<unsigned char>(m_offset);
}

unsigned char Message::getByte()
{
    IRR_ASSERT(!m_send);
    if (m_offset >= m_len)
    {
        GS_ERR("[ERROR] in getByte, offset %d, len %d", m_offset, m_len);
        return 0;
    }
    return m_buf[m_offset++];
}

bool Message::getString(char* buffer, int& size)
{
    IRR_ASSERT(!m_send);
    if (buffer == nullptr)
    {
        GS_ERR("[ERROR] in getString, the buffer is NULL");
        return false;
    }
    if (m_offset >= m_len)
    {
        GS_ERR("[ERROR] in getByte, offset %d, len %d", m_offset, m_len);
        return false;
    }
    const int length = m_buf[m_offset];
    if (length >= size)
    {
        GS_ERR("[ERROR] in getString, the length of buffer %d is shorter than the string %d", size,
               length);
        return false;
    }
    if (m_offset + 1 + length > m_len)
    {
        GS_ERR("[ERROR] in getString, the string %d runs past the message %d", length, m_len);
        return false;
    }
    std::memcpy(buffer, m_buf + m_offset + 1, static_cast<std::size_t>(length));
    buffer[length] = '\0';
    // The position moves on success alone, so a string too long for the buffer can be read again
    // into a larger one.
    m_offset += 1 + length;
    size = length;
    return true;
}

bool Message::getStringCut(char* buffer, int size)
{
    IRR_ASSERT(!m_send);
    if (buffer == nullptr || size <= 0 || m_offset >= m_len)
        return false;
    const int length = m_buf[m_offset];
    if (m_offset + 1 + length > m_len)
        return false;
    // A field of 33 bytes keeps 32 characters of a 40-byte string.
    const int kept = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, m_buf + m_offset + 1, static_cast<std::size_t>(kept));
    buffer[kept] = '\0';
    // The whole string is skipped, not just the part kept, or the next field would start in the
    // middle of this one.
    m_offset += 1 + length;
    return true;
}

} // namespace wifi
