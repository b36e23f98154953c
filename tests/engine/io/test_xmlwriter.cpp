// The XML writer: UTF-16 with a byte-order mark, escaped texts and valid
// names, so that whatever it is given comes out well-formed.
#include "../../../engine/src/io/CXMLWriter.h"
#include "AttributeXmlFixtures.h"

#include "IReadFile.h"
#include "IXMLWriter.h"
#include "irrXML.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;

namespace
{

// Drives the XML writer into a file in memory and checks both the raw bytes and the text decoded
// from them. Most tests pass a lambda to writeWith, which creates the writer, runs the calls and
// hands back a Written with both forms; the well-formedness check then works on the bytes. The
// short-write test builds its own writer, because it has to ask it about failure, and the last
// test sends the output through the wide reader.
struct Written
{
    iotest::Bytes bytes;
    std::wstring text;
};

template <class Body> Written writeWith(Body body)
{
    attrtest::MemoryWriteFile* file = new (EMH_DEFAULT) attrtest::MemoryWriteFile();
    io::IXMLWriter* writer = io::createXMLWriter(file);
    body(*writer);
    // The writer goes before the bytes are looked at, so anything it writes while closing is
    // included. The file is still held by the reference taken at its creation.
    writer->drop();
    Written written{file->Bytes, attrtest::decodeUtf16(file->Bytes)};
    file->drop();
    return written;
}

TEST(XMLWriter, StartsWithAByteOrderMarkAndOneHeader)
{
    const Written written = writeWith(
        [](io::IXMLWriter& w)
        {
            w.writeXMLHeader();
            w.writeElement(L"root", false, L"a", L"1");
            // The second header must write nothing. The line break after the first one comes from
            // the header call itself, the other from writeLineBreak.
            w.writeXMLHeader();
            w.writeLineBreak();
            w.writeElement(L"leaf", true);
            w.writeClosingTag(L"root");
        });
    ASSERT_GE(written.bytes.size(), 2u);
    EXPECT_EQ(written.bytes[0], 0xFF);
    EXPECT_EQ(written.bytes[1], 0xFE);
    EXPECT_EQ(written.text,
              L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<root a=\"1\">\n<leaf/></root>");
    EXPECT_TRUE(attrtest::wellFormed(written.bytes));
}

TEST(XMLWriter, AMarkComesFirstEvenWithoutAHeader)
{
    const Written written = writeWith([](io::IXMLWriter& w) { w.writeElement(L"a", true); });
    ASSERT_GE(written.bytes.size(), 2u);
    EXPECT_EQ(written.bytes[0], 0xFF);
    EXPECT_EQ(written.text, L"<a/>");
    EXPECT_TRUE(attrtest::wellFormed(written.bytes));
}

TEST(XMLWriter, EscapesTextAndAttributeValues)
{
    const Written written = writeWith(
        [](io::IXMLWriter& w)
        {
            w.writeElement(L"r", false, L"v", L"a<b>&\"c'");
            w.writeText(L"x < y & z > \"q\"");
            // A comment may hold no double dash and may not end in a dash, so a blank follows each
            // of the dashes here that would break this. In the next comment both angle brackets
            // turn into blanks.
            w.writeComment(L"a--b-");
            w.writeComment(L"<tag>");
            w.writeClosingTag(L"r");
        });
    EXPECT_EQ(written.text, L"<r v=\"a&lt;b&gt;&amp;&quot;c'\">x &lt; y &amp; z &gt; \"q\""
                            L"<!--a- -b- --><!-- tag -->"
                            L"</r>");
    EXPECT_TRUE(attrtest::wellFormed(written.bytes));
}

TEST(XMLWriter, MakesNamesValidAndReplacesCharactersXMLCannotHold)
{
    const wchar_t control[] = {L'a', 0x01, L'b', 0xFFFE, 0xD800, 0};
    const wchar_t astral[] = {static_cast<wchar_t>(0x1F3BE), 0};
    // This is the byte E9 widened as a signed character, 233 - 256 = -23, and it has to come out
    // as U+00E9 again.
    const wchar_t widenedByte[] = {static_cast<wchar_t>(-23), 0};
    const Written written = writeWith(
        [&](io::IXMLWriter& w)
        {
            // An underscore goes before the leading digit and replaces the blank, and an empty or
            // null name becomes a lone underscore. The closing tag has to go through the same
            // change or it would not match.
            w.writeElement(L"1st name", false, L"", L"x", L"ok", control);
            w.writeText(astral);
            w.writeText(widenedByte);
            w.writeElement(nullptr, true);
            w.writeClosingTag(L"1st name");
        });
    // The literal is split before the b because b is a hex digit and would otherwise join the
    // escape.
    const std::wstring expected = std::wstring(L"<_1st_name _=\"x\" ok=\"a\xFFFD"
                                               L"b\xFFFD\xFFFD\">") +
                                  astral + L"\xE9<_/></_1st_name>";
    EXPECT_EQ(written.text, expected);
    // Two bytes of mark, two for each character, and two more because the character above U+FFFF
    // takes a second UTF-16 unit.
    EXPECT_EQ(written.bytes.size(), 2 + 2 * (expected.size() + 1)) << "the tennis ball is a pair";
    EXPECT_TRUE(attrtest::wellFormed(written.bytes));
}

TEST(XMLWriter, WritesAttributeArraysInOrder)
{
    core::array<core::stringw> names;
    core::array<core::stringw> values;
    names.push_back(L"name");
    values.push_back(L"n");
    names.push_back(L"count");
    const Written written =
        writeWith([&](io::IXMLWriter& w) { w.writeElement(L"list", true, names, values); });
    EXPECT_EQ(written.text, L"<list name=\"n\" count=\"\"/>") << "a missing value is empty";
    EXPECT_TRUE(attrtest::wellFormed(written.bytes));
}

TEST(XMLWriter, ReportsAShortWrite)
{
    // Ten bytes are just enough for the mark and the first element, 2 + 4 * 2, so the second
    // element is the one that comes up short.
    attrtest::MemoryWriteFile* file = new (EMH_DEFAULT) attrtest::MemoryWriteFile(10);
    io::CXMLWriter* writer = new (EMH_DEFAULT) io::CXMLWriter(file);
    iotest::LogCapture log;
    writer->writeElement(L"a", true);
    EXPECT_FALSE(writer->hasFailed());
    writer->writeElement(L"b", true);
    EXPECT_TRUE(writer->hasFailed());
    EXPECT_TRUE(log.contains("Could not write XML file"));
    writer->drop();
    file->drop();
    EXPECT_EQ(io::createXMLWriter(nullptr), nullptr);
}

TEST(XMLWriter, OutputReadsBackThroughTheWideReader)
{
    const Written written = writeWith(
        [](io::IXMLWriter& w)
        {
            w.writeXMLHeader();
            w.writeElement(L"e", true, L"v", L"<\xE9&\">");
        });
    io::IReadFile* file = io::createMemoryReadFile(
        written.bytes.data(), static_cast<s32>(written.bytes.size()), "in.xml", false);
    io::IIrrXMLReader<wchar_t>* reader = io::createIXMLReader(file);
    file->drop();
    ASSERT_NE(reader, nullptr);
    // Without this flag the test would pass if the reader never reported the element.
    bool found = false;
    while (reader->read())
        if (reader->getNodeType() == io::EXNT_ELEMENT &&
            std::wstring(reader->getNodeName()) == L"e")
        {
            found = true;
            EXPECT_STREQ(reader->getAttributeValue(L"v"), L"<\xE9&\">");
        }
    EXPECT_TRUE(found);
    reader->drop();
}

} // namespace
