// A WiFi message: at most 255 bytes, byte 0 its total length (itself
// included), then the content: bytes, ints (written only, little-endian) and
// strings (a length byte and the bytes, no terminator).
#pragma once

namespace wifi
{

constexpr int MAX_MESSAGE_LENGTH = 255;

class CommonSocket;

class Message
{
public:
    // True: a message to build and send (writing starts behind byte 0);
    // false: one being received.
    explicit Message(bool send);
    // A received message holding these bytes (at most 255 are taken), read
    // from byte 1.
    Message(const unsigned char* bytes, int count);

    // Writing; false, with an error line and nothing written, when the value
    // does not fit.
    bool setByte(unsigned char value);
    bool setInt(unsigned int value);
    // Length -1 takes the text's own length.
    bool setString(const char* text, int length = -1);
    // The bytes behind byte 0 (at most 254 are taken).
    void setMessageBody(const char* bytes, int count);
    // Byte 0 = the length written so far.
    void setHeader();

    // Reading; 0 and an error line when no byte is left.
    unsigned char getByte();
    // A string into a buffer of `size` bytes, zero-ended; false, with an error
    // line and nothing copied, when it does not fit (length not below size) or
    // runs past the message. On success `size` becomes the string's length.
    bool getString(char* buffer, int& size);
    // A string cut to fit a field of `size` bytes (at most size - 1
    // characters and a terminator); false when it runs past the message.
    bool getStringCut(char* buffer, int size);

    // The bytes, byte 0 first.
    const unsigned char* data() const { return m_buf; }
    // Sending: the length written so far; received: the bytes received.
    int size() const { return m_send ? m_offset : m_len; }
    // The next read or write position.
    int offset() const { return m_offset; }
    bool isSend() const { return m_send; }

private:
    friend class CommonSocket;

    bool m_send;
    int m_len;
    int m_offset;
    unsigned char m_buf[MAX_MESSAGE_LENGTH + 1] = {};
};

} // namespace wifi
