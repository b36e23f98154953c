/*
 * Packs a hosted session into one datagram and unpacks it again; writer and reader share the order
 * open byte, name, data, so they have to change together.
 */
#include "Announcement.h"

#include "net/wifi/GsLog.h"
#include "net/wifi/Message.h"

#include <cstring>

namespace wifi
{

void writeAnnouncement(Message& message, bool open, const char* name, const char* data)
{
    message.setByte(open ? 1 : 0);
    // At most 32 characters go out, so the receiver's 33-byte field holds the name and its
    // terminator uncut.
    message.setString(name, static_cast<int>(strnlen(name, NAME_FIELD_SIZE - 1)));
    message.setString(data, static_cast<int>(strnlen(data, SESSION_DATA_FIELD_SIZE - 1)));
}

bool readAnnouncement(Message& message, Announcement& announcement)
{
    // A datagram whose length byte is not its size is no announcement.
    if (message.size() < 2 || message.data()[0] != message.size())
    {
        GS_ERR("WIFIPlayer::updateListSession() ignored a datagram of %d bytes", message.size());
        return false;
    }
    // Reading starts at byte 1, right behind the length byte just checked.
    announcement.open = message.getByte();
    if (!message.getStringCut(announcement.name, NAME_FIELD_SIZE) ||
        !message.getStringCut(announcement.data, SESSION_DATA_FIELD_SIZE))
    {
        GS_ERR("WIFIPlayer::updateListSession() ignored an announcement cut short");
        return false;
    }
    return true;
}

} // namespace wifi
