/*
 * Writes the leading bytes of peer messages into a packet supplied by the caller. Each builder
 * starts with the shared header, which appends 'g' and the kind and marks the packet as TCP, then
 * appends its own fields. Bytes land in call order, so that order is the wire layout.
 */
#include "DataBuilder.h"

#include "net/wire/DataPacket.h"

#include <cstring>

namespace
{

void header(DataPacket* packet, char kind)
{
    packet->setDataType(DATA_TYPE_TCP);
    packet->addByte('g');
    packet->addByte(static_cast<unsigned char>(kind));
}

} // namespace

void DataBuilder::BuildPushMessage(DataPacket* packet, char code)
{
    header(packet, GAME_MESSAGE_PUSH);
    packet->addByte(static_cast<unsigned char>(code));
}

void DataBuilder::BuildRequestSuccess(DataPacket* packet, char code)
{
    header(packet, GAME_MESSAGE_RESPONSE);
    packet->addByte(static_cast<unsigned char>(code));
    packet->addByte('s');
}

void DataBuilder::BuildRequestError(DataPacket* packet, char code)
{
    header(packet, GAME_MESSAGE_RESPONSE);
    packet->addByte(static_cast<unsigned char>(code));
    packet->addByte('e');
}

void DataBuilder::BuildGameMessage(DataPacket* packet, char code)
{
    header(packet, GAME_MESSAGE_REQUEST);
    packet->addByte(static_cast<unsigned char>(code));
}

void DataBuilder::BuildKeepAliveMessage(DataPacket* packet)
{
    header(packet, GAME_MESSAGE_KEEP_ALIVE);
}

void DataBuilder::BuildGameDataMessage(DataPacket* packet, const char* sender, DataPacket* inMatch,
                                       bool reliable)
{
    header(packet, reliable ? GAME_MESSAGE_IN_GAME_RELIABLE : GAME_MESSAGE_IN_GAME);
    // Must follow header(), which has just set DATA_TYPE_TCP; set earlier, the UDP choice would be
    // overwritten.
    packet->setDataType(reliable ? DATA_TYPE_TCP_GAME : DATA_TYPE_UDP);
    // With a null sender no name field is written, and the nested packet directly follows the kind
    // byte.
    if (sender != nullptr)
        packet->addString(sender, static_cast<unsigned char>(std::strlen(sender)));
    packet->addPacket(inMatch);
}
