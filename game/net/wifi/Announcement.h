// A hosted session's announcement datagram: the open byte (1 while the host
// is alone), the host's user name and the session data, as strings.
#pragma once

namespace wifi
{

class Message;

constexpr int NAME_FIELD_SIZE = 33;
constexpr int SESSION_DATA_FIELD_SIZE = 128;

struct Announcement
{
    unsigned char open = 0;
    char name[NAME_FIELD_SIZE] = {};
    char data[SESSION_DATA_FIELD_SIZE] = {};
};

// Builds the announcement into a message for sending.
void writeAnnouncement(Message& message, bool open, const char* name, const char* data);

// Reads a received datagram; false, with a log line, when its length byte is
// not its size or a string runs past it. The name and data are cut to their
// fields.
bool readAnnouncement(Message& message, Announcement& announcement);

} // namespace wifi
