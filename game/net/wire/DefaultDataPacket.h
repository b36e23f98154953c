// The packet of the network services: a fixed 1024-byte body.
#pragma once

#include "net/wire/DataPacket.h"

#include <memory>

class DefaultDataPacket : public DataPacket
{
public:
    // An empty packet travelling as a TCP control message.
    DefaultDataPacket();
    // Copies another packet's data type and message body, read from the
    // start; no queue link, no sender address, port 0. Null gives an empty
    // packet.
    explicit DefaultDataPacket(const DataPacket* other);
    ~DefaultDataPacket() override;
    DefaultDataPacket(const DefaultDataPacket&) = delete;
    DefaultDataPacket& operator=(const DefaultDataPacket&) = delete;

    bool addByte(unsigned char value) override;
    bool getByte(unsigned char& value) override;
    bool addInt(int value) override;
    bool getInt(int& value) override;
    bool addFloat(float value) override;
    bool getFloat(float& value) override;
    bool addShort(short value) override;
    bool getShort(short& value) override;
    bool addString(const char* text, unsigned char length) override;
    bool getString(char*& text, unsigned char& length) override;
    int addPacket(DataPacket* packet) override;
    bool getPacket(DataPacket*& packet) override;

    void packMessage() override;
    int getMessageLen() const override { return m_length; }
    const unsigned char* getMessageBody() const override { return m_body; }
    bool setMessageBody(const unsigned char* body, int count) override;

    DataPacket* getNextPacket() const override { return m_next; }
    void setNextPacket(DataPacket* next) override { m_next = next; }
    int getDataType() const override { return m_dataType; }
    void setDataType(int type) override { m_dataType = type; }
    int getPort() const override { return m_port; }
    void setPort(int port) override { m_port = port; }
    const char* getIP() const override { return m_ip.get(); }
    void setIP(const char* ip) override;
    bool IsSendByTcp() const override;
    bool IsSendByUdp() const override;

    bool Packet2String(char* buffer, int& count) const override;
    int String2Packet(const char* bytes, int count) override;

    // The position of the next append or read.
    int getPosition() const { return m_pos; }

private:
    bool fits(int count) const { return m_pos + count <= DATA_PACKET_BODY_SIZE; }
    bool remains(int count) const { return m_length - m_pos >= count; }

    unsigned char m_body[DATA_PACKET_BODY_SIZE] = {};
    int m_pos = 0;
    int m_length = 0;
    DataPacket* m_next = nullptr;
    int m_dataType = DATA_TYPE_TCP;
    int m_port = 0;
    std::unique_ptr<char[]> m_ip;
};
