// The packet's wire format, its limits, its reads and its framing.
#include "net/wire/DataBuilder.h"
#include "net/wire/DefaultDataPacket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// Copies the body out through getMessageLen(), so for a packet built with add calls the tests call
// packMessage() first. The copy owns its bytes and can be compared as a whole vector.
Bytes bodyOf(const DataPacket& packet)
{
    const unsigned char* body = packet.getMessageBody();
    return Bytes(body, body + packet.getMessageLen());
}

// Stands in for a body that came off the network: it replaces the packet's content in one step,
// and the reads that follow start at its first byte.
void receive(DefaultDataPacket& packet, const Bytes& bytes)
{
    EXPECT_TRUE(packet.setMessageBody(bytes.data(), static_cast<int>(bytes.size())));
}

// A packet built up to a position with zero bytes.
void fillTo(DefaultDataPacket& packet, int position)
{
    // The loop ends because each addByte moves the position on by one. The assertion is also what
    // stops it on a full packet, where the position would stay put for good. It leaves only this
    // helper, not the calling test.
    while (packet.getPosition() < position)
        ASSERT_TRUE(packet.addByte(0));
}

} // namespace

TEST(DataPacket, ValuesTakeTheWireEncoding)
{
    struct Case
    {
        const char* what;
        void (*add)(DataPacket&);
        Bytes bytes;
    };
    // Integers go out high byte first: -2 is 0xFFFFFFFE, so FF FF FF FE. Floats go low byte first:
    // 1.0f is 0x3F800000 and becomes 00 00 80 3F, while -2.5f is 0xC0200000 and becomes 00 00 20
    // C0. A string is one length byte and its characters, with no terminator. Changing either byte
    // order breaks the exchange with peers that keep it.
    const Case cases[] = {
        {"int 1", [](DataPacket& p) { p.addInt(1); }, {0x00, 0x00, 0x00, 0x01}},
        {"int -2", [](DataPacket& p) { p.addInt(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"short -2", [](DataPacket& p) { p.addShort(-2); }, {0xFF, 0xFE}},
        {"short 0x1234", [](DataPacket& p) { p.addShort(0x1234); }, {0x12, 0x34}},
        {"float 1.0", [](DataPacket& p) { p.addFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"float -2.5", [](DataPacket& p) { p.addFloat(-2.5f); }, {0x00, 0x00, 0x20, 0xC0}},
        {"byte", [](DataPacket& p) { p.addByte(0xAB); }, {0xAB}},
        {"string", [](DataPacket& p) { p.addString("abc", 3); }, {0x03, 'a', 'b', 'c'}},
    };
    for (const Case& c : cases)
    {
        DefaultDataPacket packet;
        c.add(packet);
        packet.packMessage();
        EXPECT_EQ(bodyOf(packet), c.bytes) << c.what;
    }
}

TEST(DataPacket, ReadsGiveBackWhatWasWritten)
{
    DefaultDataPacket built;
    built.addByte(7);
    built.addShort(-300);
    built.addInt(-123456789);
    built.addFloat(0.15625f);
    built.addString("name", 4);
    built.packMessage();

    // A copy starts at position 0, so it can be read from the front. The wire carries no type
    // marks, so the reads have to come in the order of the writes.
    DefaultDataPacket packet(&built);
    unsigned char b = 0;
    short s = 0;
    int i = 0;
    float f = 0;
    char* text = nullptr;
    unsigned char length = 0;
    EXPECT_TRUE(packet.getByte(b));
    EXPECT_TRUE(packet.getShort(s));
    EXPECT_TRUE(packet.getInt(i));
    EXPECT_TRUE(packet.getFloat(f));
    // A successful getString hands over a new[] array, which the unique_ptr then frees. The wire
    // holds only the four letters, so the terminator that EXPECT_STREQ needs is added by the read.
    ASSERT_TRUE(packet.getString(text, length));
    std::unique_ptr<char[]> owned(text);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(i, -123456789);
    // 0.15625 is 5/32, which a float holds exactly, so plain equality is right here.
    EXPECT_EQ(f, 0.15625f);
    EXPECT_EQ(length, 4);
    EXPECT_STREQ(text, "name");
    // At the end every read fails with zero.
    b = 9;
    // Preset to something other than zero, so that the checks below prove the failed read wrote
    // the zero itself.
    i = 9;
    EXPECT_FALSE(packet.getByte(b));
    EXPECT_FALSE(packet.getInt(i));
    EXPECT_EQ(b, 0);
    EXPECT_EQ(i, 0);
}

TEST(DataPacket, ShortReadsFailWithZero)
{
    DefaultDataPacket packet;
    receive(packet, {0x01, 0x02, 0x03});
    int i = 5;
    float f = 5;
    // An int and a float need four bytes and three are there. Both reads fail without moving the
    // position, which is why the short that follows still gets the first two bytes, 0x0102. One
    // byte is then left, too few for a second short.
    EXPECT_FALSE(packet.getInt(i));
    EXPECT_FALSE(packet.getFloat(f));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(f, 0.0f);
    short s = 0;
    EXPECT_TRUE(packet.getShort(s));
    EXPECT_EQ(s, 0x0102);
    EXPECT_FALSE(packet.getShort(s));
    EXPECT_EQ(s, 0);
}

TEST(DataPacket, StringReads)
{
    {
        // Only the length byte: false, one position further, text untouched.
        DefaultDataPacket packet;
        receive(packet, {0x05});
        // The pointer aims at a local so the test can tell "left alone" from "set to null". It
        // must not be freed. The announced length, 5, is still reported although the read fails.
        char marker = 'm';
        char* text = &marker;
        unsigned char length = 0;
        EXPECT_FALSE(packet.getString(text, length));
        EXPECT_EQ(text, &marker);
        EXPECT_EQ(length, 5);
        EXPECT_EQ(packet.getPosition(), 1);
    }
    {
        // A length of zero is a failure too, even with another byte behind it. Unlike the case
        // above, the text pointer is cleared to null, so a caller can't rely on one fixed value of
        // it after a false return.
        DefaultDataPacket packet;
        receive(packet, {0x00, 0x41});
        char marker = 'm';
        char* text = &marker;
        unsigned char length = 9;
        EXPECT_FALSE(packet.getString(text, length));
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(length, 0);
    }
}

TEST(DataPacket, AppendsThatDoNotFitWriteNothing)
{
    // 255 is the longest string a one-byte length can announce, and it takes 256 bytes with that
    // length. From 768 it ends exactly at 1024, the capacity; from 769 it would end at 1025, so
    // not even the length byte is written.
    const std::string text(255, 's');
    {
        DefaultDataPacket packet;
        fillTo(packet, 768);
        EXPECT_TRUE(packet.addString(text.c_str(), 255));
        EXPECT_EQ(packet.getPosition(), 1024);
        EXPECT_FALSE(packet.addByte(1));
    }
    {
        DefaultDataPacket packet;
        fillTo(packet, 769);
        EXPECT_FALSE(packet.addString(text.c_str(), 255));
        EXPECT_EQ(packet.getPosition(), 769);
    }
    struct Case
    {
        const char* what;
        int position;
        bool (*add)(DataPacket&);
    };
    // The first three cases miss by one byte: 1021 + 4 and 1023 + 2 are both 1025. The last two
    // have the whole packet free and are refused for their arguments alone, an empty or a null
    // string.
    const Case cases[] = {
        {"int", 1021, [](DataPacket& p) { return p.addInt(1); }},
        {"float", 1021, [](DataPacket& p) { return p.addFloat(1); }},
        {"short", 1023, [](DataPacket& p) { return p.addShort(1); }},
        {"empty string", 0, [](DataPacket& p) { return p.addString("abc", 0); }},
        {"null string", 0, [](DataPacket& p) { return p.addString(nullptr, 3); }},
    };
    for (const Case& c : cases)
    {
        DefaultDataPacket packet;
        fillTo(packet, c.position);
        EXPECT_FALSE(c.add(packet)) << c.what;
        EXPECT_EQ(packet.getPosition(), c.position) << c.what;
    }
}

TEST(DataPacket, NestedPackets)
{
    DefaultDataPacket inner;
    inner.addByte(0x6C);
    inner.addShort(3);
    inner.packMessage();

    DefaultDataPacket outer;
    outer.addByte('g');
    // The result is the position after the append and not the number of bytes added: one for the
    // tag, two for the nested length, three for the nested body. A refused append gives 0, as the
    // end of this test shows.
    EXPECT_EQ(outer.addPacket(&inner), 1 + 2 + 3);
    outer.packMessage();
    EXPECT_EQ(bodyOf(outer), (Bytes{'g', 0x00, 0x03, 0x6C, 0x00, 0x03}));

    DefaultDataPacket reader(&outer);
    unsigned char tag = 0;
    reader.getByte(tag);
    DataPacket* nested = nullptr;
    ASSERT_TRUE(reader.getPacket(nested));
    // getPacket makes a new packet that the caller has to delete. It moves the reader past the
    // nested length and body, to 6.
    std::unique_ptr<DataPacket> owned(nested);
    EXPECT_EQ(bodyOf(*nested), (Bytes{0x6C, 0x00, 0x03}));
    EXPECT_EQ(reader.getPosition(), 6);

    // A nested packet that does not fit as a whole is not appended.
    DefaultDataPacket full;
    // The nested packet takes 2 + 3 bytes, and 1020 + 5 is one more than 1024. Neither the length
    // nor a part of the body may stay behind, or a reader would take them for data.
    fillTo(full, 1020);
    EXPECT_EQ(full.addPacket(&inner), 0);
    EXPECT_EQ(full.getPosition(), 1020);
}

TEST(DataPacket, NestedLengthPastTheMessageIsRefused)
{
    DefaultDataPacket packet;
    // The length says five bytes but two follow, so the read is refused. The second packet ends
    // inside the two-byte length itself.
    receive(packet, {0x00, 0x05, 0x01, 0x02});
    DataPacket* nested = nullptr;
    EXPECT_FALSE(packet.getPacket(nested));
    EXPECT_EQ(nested, nullptr);

    DefaultDataPacket tooShort;
    receive(tooShort, {0x00});
    EXPECT_FALSE(tooShort.getPacket(nested));
    EXPECT_EQ(nested, nullptr);
}

TEST(DataPacket, Framing)
{
    DefaultDataPacket packet;
    packet.addByte('a');
    packet.addByte('b');
    packet.addByte('c');
    packet.packMessage();
    char frame[FRAME_BUFFER_SIZE];
    int count = 0;
    ASSERT_TRUE(packet.Packet2String(frame, count));
    // Two bytes of length, high byte first, and the three body bytes. The length counts the body
    // only.
    ASSERT_EQ(count, 5);
    EXPECT_EQ(Bytes(frame, frame + count), (Bytes{0x00, 0x03, 0x61, 0x62, 0x63}));

    struct Case
    {
        Bytes bytes;
        int result;
    };
    // A positive result is the number of bytes used up, header included, so a caller can go on
    // from there: of the seven bytes in the fifth case only five are taken. A length over 1024 is
    // refused from the header alone, as with 0x0401, which is 1025. An empty body is a valid frame
    // of two bytes.
    const Case cases[] = {
        {{0x00, 0x03, 0x61, 0x62, 0x63}, 5},
        {{0x00, 0x03, 0x61, 0x62}, FRAME_INCOMPLETE},
        {{0x00}, FRAME_INCOMPLETE},
        {{0x00, 0x00}, 2},
        {{0x00, 0x03, 0x61, 0x62, 0x63, 0x00, 0x01}, 5},
        {{0x04, 0x01}, FRAME_REFUSED},
        {{0xFF, 0xFF, 0x00}, FRAME_REFUSED},
    };
    for (const Case& c : cases)
    {
        DefaultDataPacket target;
        EXPECT_EQ(target.String2Packet(reinterpret_cast<const char*>(c.bytes.data()),
                                       static_cast<int>(c.bytes.size())),
                  c.result);
        if (c.result > 0)
            EXPECT_EQ(bodyOf(target), Bytes(c.bytes.begin() + 2, c.bytes.begin() + c.result));
        else
            EXPECT_EQ(target.getMessageLen(), 0);
    }
}

TEST(DataPacket, FramesHoldAtMost1022BodyBytes)
{
    Bytes body(1024, 0x5A);
    for (int size : {1022, 1023, 1024})
    {
        DefaultDataPacket packet;
        ASSERT_TRUE(packet.setMessageBody(body.data(), size));
        char frame[FRAME_BUFFER_SIZE];
        // Starts at -1 so that the zero expected after a refused frame must come from the call.
        // The whole frame may take 1024 bytes, which leaves 1022 for the body after the two length
        // bytes.
        int count = -1;
        EXPECT_EQ(packet.Packet2String(frame, count), size == 1022) << size;
        EXPECT_EQ(count, size == 1022 ? 1024 : 0) << size;
    }
    // A received frame may still fill the whole body.
    Bytes frame = {0x04, 0x00};
    frame.insert(frame.end(), body.begin(), body.end());
    DefaultDataPacket packet;
    EXPECT_EQ(packet.String2Packet(reinterpret_cast<const char*>(frame.data()), 1026), 1026);

    // A refused body leaves the packet as it was: the length is still the 1024 of the frame
    // received just before.
    EXPECT_FALSE(packet.setMessageBody(body.data(), 1025));
    EXPECT_FALSE(packet.setMessageBody(body.data(), -1));
    EXPECT_EQ(packet.getMessageLen(), 1024);
}

TEST(DataPacket, ACopyKeepsDataTypeAndBodyOnly)
{
    DefaultDataPacket original;
    receive(original, {1, 2, 3});
    original.setDataType(DATA_TYPE_UDP);
    original.setIP("192.168.1.20");
    original.setPort(4000);
    DefaultDataPacket next;
    original.setNextPacket(&next);
    // Moves the original's position to 1, so the copy's 0 below shows that the position isn't
    // taken over.
    unsigned char skip = 0;
    original.getByte(skip);

    DefaultDataPacket copy(&original);
    EXPECT_EQ(copy.getDataType(), DATA_TYPE_UDP);
    EXPECT_TRUE(copy.IsSendByUdp());
    EXPECT_FALSE(copy.IsSendByTcp());
    EXPECT_EQ(bodyOf(copy), (Bytes{1, 2, 3}));
    EXPECT_EQ(copy.getPosition(), 0);
    EXPECT_EQ(copy.getIP(), nullptr);
    EXPECT_EQ(copy.getPort(), 0);
    EXPECT_EQ(copy.getNextPacket(), nullptr);
    EXPECT_STREQ(original.getIP(), "192.168.1.20");
}

TEST(DataPacket, DataTypes)
{
    DefaultDataPacket packet;
    EXPECT_EQ(packet.getDataType(), DATA_TYPE_TCP);
    const struct
    {
        int type;
        bool tcp;
        bool udp;
    } cases[] = {{DATA_TYPE_TCP, true, false},
                 {DATA_TYPE_UDP, false, true},
                 {DATA_TYPE_TCP_GAME, true, false}};
    for (const auto& c : cases)
    {
        packet.setDataType(c.type);
        EXPECT_EQ(packet.IsSendByTcp(), c.tcp) << c.type;
        EXPECT_EQ(packet.IsSendByUdp(), c.udp) << c.type;
    }
}

TEST(DataBuilder, HeadersAndDataTypes)
{
    struct Case
    {
        const char* what;
        void (*build)(DataPacket*);
        int type;
        Bytes bytes;
    };
    const Case cases[] = {
        {"push", [](DataPacket* p) { DataBuilder::BuildPushMessage(p, 'j'); }, 1, {'g', 'p', 'j'}},
        {"success",
         [](DataPacket* p) { DataBuilder::BuildRequestSuccess(p, 'l'); },
         1,
         {'g', 's', 'l', 's'}},
        {"error",
         [](DataPacket* p) { DataBuilder::BuildRequestError(p, 'l'); },
         1,
         {'g', 's', 'l', 'e'}},
        {"request",
         [](DataPacket* p) { DataBuilder::BuildGameMessage(p, 'c'); },
         1,
         {'g', 'r', 'c'}},
        {"keep-alive", [](DataPacket* p) { DataBuilder::BuildKeepAliveMessage(p); }, 1, {'g', 'a'}},
    };
    for (const Case& c : cases)
    {
        DefaultDataPacket packet;
        // Set to something other than a new packet's default, so the check on the type sees what
        // the builder chose.
        packet.setDataType(DATA_TYPE_UDP);
        c.build(&packet);
        packet.packMessage();
        EXPECT_EQ(packet.getDataType(), c.type) << c.what;
        EXPECT_EQ(bodyOf(packet), c.bytes) << c.what;
    }
}

TEST(DataBuilder, GameDataNestsTheInMatchPacket)
{
    DefaultDataPacket inMatch;
    inMatch.addByte(106);
    inMatch.addInt(2);
    inMatch.packMessage();
    for (bool reliable : {true, false})
    {
        DefaultDataPacket packet;
        DataBuilder::BuildGameDataMessage(&packet, "bob", &inMatch, reliable);
        packet.packMessage();
        EXPECT_EQ(packet.getDataType(), reliable ? DATA_TYPE_TCP_GAME : DATA_TYPE_UDP);
        // The in-match packet is nested with its own length, 00 05: one byte for 106 and four for
        // the int 2. The second letter and the data type both follow the reliable flag, and the
        // two have to agree.
        const Bytes expected = {'g',  static_cast<unsigned char>(reliable ? 't' : 'g'),
                                3,    'b',
                                'o',  'b',
                                0x00, 0x05,
                                106,  0,
                                0,    0,
                                2};
        EXPECT_EQ(bodyOf(packet), expected) << reliable;
    }
}
