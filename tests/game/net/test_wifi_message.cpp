// WiFi messages, endpoints and the layer's log lines.
#include "NetFixtures.h"

#include "net/wifi/Announcement.h"
#include "net/wifi/EndPoint.h"
#include "net/wifi/GsLog.h"
#include "net/wifi/Message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

using wifi::Message;

namespace
{

using Bytes = std::vector<unsigned char>;

// The header holds the final length, so it is filled in after all the writes and just before the
// bytes are copied out.
Bytes sent(Message& message)
{
    message.setHeader();
    return Bytes(message.data(), message.data() + message.size());
}

// The first byte is taken over as the length the sender claimed, so a test can make it differ from
// the real size.
Message received(const Bytes& bytes)
{
    return Message(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

TEST(WifiMessage, BytesStringsAndIntsOnTheWire)
{
    Message join(true);
    join.setByte(101);
    join.setString("ab");
    join.setString("c");
    // The first byte counts itself: 1 + 1 + 3 + 2 = 7. Each string is its length byte followed by
    // its characters, without a terminator.
    EXPECT_EQ(sent(join), (Bytes{0x07, 0x65, 0x02, 0x61, 0x62, 0x01, 0x63}));

    Message keepAlive(true);
    keepAlive.setInt(100);
    // An int takes four bytes, lowest first.
    EXPECT_EQ(sent(keepAlive), (Bytes{0x05, 0x64, 0x00, 0x00, 0x00}));

    Message start(true);
    start.setByte(103);
    EXPECT_EQ(sent(start), (Bytes{0x02, 0x67}));

    Message part(true);
    // An explicit length sends only the start of the text. An empty string still writes its length
    // byte, 0.
    part.setString("abcdef", 2);
    part.setString("", -1);
    EXPECT_EQ(sent(part), (Bytes{0x05, 0x02, 'a', 'b', 0x00}));
}

TEST(WifiMessage, WritesThatDoNotFitWriteNothing)
{
    nettest::StdoutCapture capture;
    const std::string text(253, 'x');
    Message tooLong(true);
    // The longest string taken is 252: with the header and its own length byte it brings the
    // message to 254. One more byte then fills it to 255, and a refused write leaves the size as
    // it was.
    EXPECT_FALSE(tooLong.setString(text.c_str(), 253));
    EXPECT_EQ(tooLong.size(), 1);
    Message fits(true);
    EXPECT_TRUE(fits.setString(text.c_str(), 252));
    EXPECT_EQ(fits.size(), 254);
    EXPECT_TRUE(fits.setByte(1));
    EXPECT_FALSE(fits.setByte(2));
    EXPECT_FALSE(fits.setInt(7));
    EXPECT_EQ(fits.size(), 255);
    EXPECT_NE(capture.text().find("[ERROR] in setInt, offset 255, len 255"), std::string::npos);
    EXPECT_NE(capture.text().find("[ERROR] in setString, length of string 253"), std::string::npos);
}

TEST(WifiMessage, BodyGoesBehindTheLengthByte)
{
    const char body[] = {5, 1, 2, 3, 4, 5};
    Message data(true);
    // The body brings its own first byte, 5, which lands behind the length: 1 + 6 = 7.
    data.setMessageBody(body, 6);
    EXPECT_EQ(sent(data), (Bytes{0x07, 0x05, 1, 2, 3, 4, 5}));

    const std::string big(300, 'b');
    Message capped(true);
    capped.setMessageBody(big.c_str(), 300);
    // The body is cut to 254 bytes, so that the total of 255 still fits into the length byte.
    EXPECT_EQ(sent(capped).size(), 255u);
    EXPECT_EQ(capped.data()[0], 255);
}

TEST(WifiMessage, StringReadsCheckTheBufferAndTheMessage)
{
    nettest::StdoutCapture capture;
    // Holds one string of 32 characters and one of 33, to be read into a buffer of 33 bytes: the
    // first just fits with its terminator, the second does not.
    Bytes bytes = {0, 32};
    bytes.insert(bytes.end(), 32, 'n');
    bytes.push_back(33);
    bytes.insert(bytes.end(), 33, 'm');
    bytes[0] = static_cast<unsigned char>(bytes.size());
    Message message = received(bytes);
    char name[33];
    int size = sizeof name;
    EXPECT_TRUE(message.getString(name, size));
    EXPECT_EQ(std::string(name), std::string(32, 'n'));
    EXPECT_EQ(size, 32);
    // The size is the capacity going in and the string length coming out, so it has to be set
    // again before each read.
    size = sizeof name;
    EXPECT_FALSE(message.getString(name, size));
    EXPECT_NE(capture.text().find("[ERROR] in getString, the length of buffer 33 is shorter "
                                  "than the string 33"),
              std::string::npos);
    size = sizeof name;
    EXPECT_FALSE(message.getString(nullptr, size));
    EXPECT_NE(capture.text().find("[ERROR] in getString, the buffer is NULL"), std::string::npos);

    // A string whose bytes run past the message is not copied.
    Message cut = received({0x04, 0x05, 'a', 'b'});
    // Filling the buffer first makes even a partial copy visible. The string claims five
    // characters and only two follow.
    std::memset(name, 'X', sizeof name);
    size = sizeof name;
    EXPECT_FALSE(cut.getString(name, size));
    EXPECT_EQ(name[0], 'X');
}

TEST(WifiMessage, ByteReadsStopAtTheEnd)
{
    nettest::StdoutCapture capture;
    Message message = received({0x03, 0x65, 0x07});
    EXPECT_EQ(message.getByte(), 0x65);
    EXPECT_EQ(message.getByte(), 0x07);
    // Reading at the end gives 0, the same as a real zero byte would; only the log line tells the
    // two apart.
    EXPECT_EQ(message.getByte(), 0);
    EXPECT_NE(capture.text().find("[ERROR] in getByte, offset 3, len 3"), std::string::npos);
}

TEST(WifiAnnouncement, ReadsLayoutAndCutsFields)
{
    const std::string longName(40, 'n');
    const std::string longData(200, 'd');
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool valid;
        unsigned char open;
        std::string name;
        std::string data;
    };
    // Builds length, open byte, then name and data, each behind its own length byte. The total is
    // written last and has to fit into one byte; the longest case here comes to 205.
    auto announcement = [](unsigned char open, const std::string& name, const std::string& data)
    {
        Bytes bytes = {0, open, static_cast<unsigned char>(name.size())};
        for (const char c : name)
            bytes.push_back(static_cast<unsigned char>(c));
        bytes.push_back(static_cast<unsigned char>(data.size()));
        for (const char c : data)
            bytes.push_back(static_cast<unsigned char>(c));
        bytes[0] = static_cast<unsigned char>(bytes.size());
        return bytes;
    };
    Bytes wrongLength = announcement(1, "host", "1|2");
    wrongLength[0] = 9;
    Bytes pastTheEnd = announcement(1, "host", "1|2");
    // Byte 7 is the length of the data: it comes after the header, the open byte, the name length
    // and the four letters of host. It now claims 60 characters where three follow.
    pastTheEnd[7] = 60;
    // Fields that are too long are cut and the announcement stays valid, while lengths that do not
    // add up refuse it.
    const Case cases[] = {
        {"plain", announcement(1, "host", "1|2|3"), true, 1, "host", "1|2|3"},
        {"closed", announcement(0, "h", ""), true, 0, "h", ""},
        {"long name cut", announcement(1, longName, "x"), true, 1, std::string(32, 'n'), "x"},
        {"long data cut", announcement(1, "h", longData), true, 1, "h", std::string(127, 'd')},
        {"length byte is not the size", wrongLength, false, 0, "", ""},
        {"string past the end", pastTheEnd, false, 0, "", ""},
        {"no strings", {0x02, 0x01}, false, 0, "", ""},
        {"empty", {}, false, 0, "", ""},
    };
    nettest::StdoutCapture quiet;
    for (const Case& c : cases)
    {
        Message message = received(c.bytes);
        wifi::Announcement read;
        ASSERT_EQ(wifi::readAnnouncement(message, read), c.valid) << c.what;
        if (!c.valid)
            continue;
        EXPECT_EQ(read.open, c.open) << c.what;
        EXPECT_EQ(std::string(read.name), c.name) << c.what;
        EXPECT_EQ(std::string(read.data), c.data) << c.what;
    }
}

TEST(WifiAnnouncement, WritesOpenByteNameAndData)
{
    Message message(true);
    wifi::writeAnnouncement(message, true, "bob", "1|2");
    // The length is 10: header, open byte, 1 + 3 for the name and 1 + 3 for the data.
    EXPECT_EQ(sent(message), (Bytes{10, 1, 3, 'b', 'o', 'b', 3, '1', '|', '2'}));
}

TEST(WifiEndPoint, TextAndByteOrder)
{
    wifi::EndPoint point;
    // The address is given as a number with its first part in the highest byte, but the socket
    // structure holds it in network order. That puts 192 at byte 4 and 5 at byte 7, and the port
    // 8115 as 31 and 179 in bytes 2 and 3.
    point.Address((192ul << 24) | (168ul << 16) | 5ul);
    point.Port(8115);
    EXPECT_STREQ(point.GetString(), "192.168.0.5:8115");
    EXPECT_EQ(point.GetPort(), 8115);
    EXPECT_EQ(point.GetAddress(), 0xC0A80005u);
    const auto* raw = reinterpret_cast<const unsigned char*>(point.sockaddrPtr());
    EXPECT_EQ(raw[2], 8115 >> 8);
    EXPECT_EQ(raw[3], 8115 & 0xFF);
    EXPECT_EQ(raw[4], 192);
    EXPECT_EQ(raw[7], 5);
    point.Clear();
    EXPECT_STREQ(point.GetString(), "0.0.0.0:0");
}

TEST(WifiLog, LinesCarryALocalTimeStamp)
{
    nettest::StdoutCapture capture;
    wifi::GS_ERR("connect failed to %s!", "10.0.0.2:8115");
    // Long enough to be cut; the cut has to keep the line break, or a following line would run
    // into this one.
    wifi::GS_ERR("%s", std::string(400, 'q').c_str());
    const std::vector<std::string> lines = nettest::splitLines(capture.text());
    ASSERT_EQ(lines.size(), 2u);
    const std::regex stamped(R"(\[\d{2}-[A-Z][a-z]{2}-\d{4} \d{2}:\d{2}:\d{2}\] (.*))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, stamped)) << lines[0];
    EXPECT_EQ(match[1].str(), "connect failed to 10.0.0.2:8115!");
    // The whole line, its break included, stays within 255 characters.
    EXPECT_EQ(lines[1].size(), 254u);
    EXPECT_TRUE(std::regex_match(lines[1], stamped));

    char stamp[256];
    int length = 0;
    wifi::g_time_str(stamp, &length);
    EXPECT_EQ(length, static_cast<int>(std::strlen(stamp)));
    // The date takes 11 characters, a space 1, the time 8 and the brackets 2.
    EXPECT_EQ(length, 22);
}
