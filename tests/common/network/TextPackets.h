// Packets of one text, as the room and matchmaking tests send them between
// peers.
#pragma once

#include "net/wire/DefaultDataPacket.h"

#include <memory>
#include <string>

namespace nettest
{

// A packed message holding `text` as its one string.
std::unique_ptr<DefaultDataPacket> textPacket(const std::string& text);

// The first string of a received packet; empty for none or a packet
// without one.
std::string textOf(DataPacket* packet);

} // namespace nettest
