/*
 * Packs a text into a message and reads the text back out of one.
 */
#include "TextPackets.h"

namespace nettest
{

std::unique_ptr<DefaultDataPacket> textPacket(const std::string& text)
{
    auto packet = std::make_unique<DefaultDataPacket>();
    // The length is passed as one byte, so a text may have at most 255 bytes.
    packet->addString(text.c_str(), static_cast<unsigned char>(text.size()));
    packet->packMessage();
    return packet;
}

std::string textOf(DataPacket* packet)
{
    char* text = nullptr;
    unsigned char length = 0;
    if (packet == nullptr || !packet->getString(text, length))
        return {};
    std::string result(text, length);
    delete[] text;
    return result;
}

} // namespace nettest
