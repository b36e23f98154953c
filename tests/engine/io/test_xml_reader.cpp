// The XML pull reader: nodes, attributes, entities, encodings and cut-off text.
#include "IoFixtures.h"

#include "IReadFile.h"
#include "IXMLReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace irr;
using iotest::Bytes;

namespace
{

// Feeds small XML documents from memory through the narrow and the wide reader and compares what
// they report. For node sequences, readAll makes the reader that fits the character type, describe
// turns each node into a word, and narrow cuts characters to their low byte so that both widths
// can be held against one expected string. The table covers syntax and cut-off text. The later
// tests call the reader directly for number conversion and source formats, or build bytes by hand
// for the marked encodings and for data with a zero in it.
template <class Char> std::string narrow(const Char* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(static_cast<u32>(*text) & 0xFF);
    return out;
}

// Every node the reader reports, one word each: E:name{attr=value} for an
// element (E/ when self-closing), /:name, T:text, C:comment, D:cdata, ?.
template <class Char> std::string describe(io::IIrrXMLReader<Char>* reader)
{
    std::string out;
    int guard = 0;
    // The guard counts after a successful read, so at most 999 nodes are described and a reader
    // that never reports the end fails the comparison instead of hanging the run.
    while (reader->read() && ++guard < 1000)
    {
        if (!out.empty())
            out += ' ';
        switch (reader->getNodeType())
        {
        case io::EXNT_ELEMENT:
            // A self-closing element is still followed by an end node of its own, which is why
            // "<a/>" is expected as "E/:a /:a".
            out += reader->isEmptyElement() ? "E/:" : "E:";
            out += narrow(reader->getNodeName());
            if (reader->getAttributeCount() > 0)
            {
                out += '{';
                for (s32 i = 0; i < reader->getAttributeCount(); ++i)
                {
                    if (i)
                        out += ',';
                    out += narrow(reader->getAttributeName(i));
                    out += '=';
                    out += narrow(reader->getAttributeValue(i));
                }
                out += '}';
            }
            break;
        case io::EXNT_ELEMENT_END:
            out += "/:";
            out += narrow(reader->getNodeName());
            // Attributes left over from the element before would show up here, since the same
            // reader object moves from node to node.
            EXPECT_EQ(reader->getAttributeCount(), 0);
            break;
        case io::EXNT_TEXT:
            out += "T:";
            out += narrow(reader->getNodeData());
            break;
        case io::EXNT_COMMENT:
            out += "C:";
            out += narrow(reader->getNodeData());
            break;
        case io::EXNT_CDATA:
            out += "D:";
            out += narrow(reader->getNodeData());
            break;
        default:
            out += "?";
        }
    }
    return out;
}

template <class Char> std::string readAll(const Bytes& bytes)
{
    io::IReadFile* file =
        io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "test.xml", false);
    io::IIrrXMLReader<Char>* reader;
    // The branch has to be chosen at compile time: the two factories return readers of different
    // character types, and the one that doesn't fit could not be assigned.
    if constexpr (sizeof(Char) == 1)
        reader = io::createIXMLReaderUTF8(file);
    else
        reader = io::createIXMLReader(file);
    // The reader must keep what it needs by itself, because this function gives up its hold on the
    // file before the first read.
    file->drop();
    const std::string nodes = describe(reader);
    reader->drop();
    return nodes;
}

struct XmlCase
{
    const char* text;
    const char* nodes;
};

class XmlNodes : public ::testing::TestWithParam<XmlCase>
{
};

TEST_P(XmlNodes, ReadAsExpectedByBothReaders)
{
    const Bytes bytes = iotest::bytesOf(GetParam().text);
    EXPECT_EQ(readAll<c8>(bytes), GetParam().nodes) << GetParam().text;
    EXPECT_EQ(readAll<wchar_t>(bytes), GetParam().nodes) << GetParam().text;
}

// Text keeps its blanks, so " b " gives "T: b " and then the separating blank, while text of
// blanks alone gives no node. Unknown entities and a bare ampersand stay as written. Where the
// text ends inside an attribute, that attribute is dropped and the name comes back empty, but
// attributes already complete remain: <a y='2' x="1 gives "E:{y=2}".
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlNodes,
    ::testing::Values(
        XmlCase{"<a x=\"1\" />", "E/:a{x=1} /:a"}, XmlCase{"<a/>", "E/:a /:a"},
        XmlCase{"<a>  </a>", "E:a /:a"}, XmlCase{"<a> b </a>", "E:a T: b  /:a"},
        XmlCase{"<a>x</a>", "E:a T:x /:a"},
        XmlCase{"<t>a&amp;b &lt;p &bogus; end&</t>", "E:t T:a&b <p &bogus; end& /:t"},
        XmlCase{"<t v='&quot;&apos;&gt;'/>", "E/:t{v=\"'>} /:t"},
        XmlCase{"<?xml version=\"1.0\"?><r/>", "? E/:r /:r"},
        XmlCase{"<!-- c --><r/>", "C: c  E/:r /:r"},
        XmlCase{"<![CDATA[x<y]]><r/>", "D:x<y E/:r /:r"},
        XmlCase{"<r a='1' b=\"two words\" c = '3'></r>", "E:r{a=1,b=two words,c=3} /:r"},
        XmlCase{"<r/>trailing text", "E/:r /:r"},
        XmlCase{"<font type=\"bitmap\"><c/></font>", "E:font{type=bitmap} E/:c /:c /:font"},
        // Cut off: reading stops at the end of the text, never past it.
        XmlCase{"<a y='2' x=\"1", "E:{y=2}"}, XmlCase{"<a x=", "E:"},
        XmlCase{"<!-- open", "C: open"}, XmlCase{"<![CDATA[never closed", "D:"},
        XmlCase{"<![CD", "D:"}, XmlCase{"<a", "E:a"}, XmlCase{"</a", "/:a"}, XmlCase{"<?xml", "?"},
        XmlCase{"", ""}, XmlCase{"<", ""}, XmlCase{"text only", ""}),
    // Short texts share their words ("<a" and "<a/>"): the number keeps them apart.
    [](const auto& info)
    { return "Case" + std::to_string(info.index) + "_" + testsupport::testName(info.param.text); });

TEST(XmlReader, AttributeValuesAsNumbers)
{
    const Bytes bytes = iotest::bytesOf("<v v=\"2.5e-1\" n=\"-7.9\" big=\"3000000000\"/>");
    io::IReadFile* file = io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()),
                                                   "numbers.xml", false);
    io::IXMLReader* reader = io::createIXMLReader(file);
    file->drop();
    ASSERT_TRUE(reader->read());
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(L"v"), 0.25f);
    // Whole numbers are cut towards zero, so 0.25 gives 0 and -7.9 gives -7, and a value too large
    // stops at the highest s32.
    EXPECT_EQ(reader->getAttributeValueAsInt(L"v"), 0);
    EXPECT_EQ(reader->getAttributeValueAsInt(L"n"), -7);
    EXPECT_EQ(reader->getAttributeValueAsInt(1), -7);
    EXPECT_EQ(reader->getAttributeValueAsInt(L"big"), 0x7FFFFFFF);
    EXPECT_EQ(reader->getAttributeValueAsFloat(L"missing"), 0.f);
    EXPECT_EQ(reader->getAttributeValueAsInt(L"missing"), 0);
    EXPECT_EQ(reader->getAttributeValue(L"missing"), nullptr);
    EXPECT_EQ(reader->getAttributeValue(static_cast<const wchar_t*>(nullptr)), nullptr);
    EXPECT_STREQ(reader->getAttributeValueSafe(L"missing"), L"");
    // Indexes run from 0 to 2 here, so 3 is the first one past the end.
    EXPECT_EQ(reader->getAttributeName(3), nullptr);
    EXPECT_EQ(reader->getAttributeValue(-1), nullptr);
    EXPECT_EQ(reader->getParserFormat(), io::EXTF_UTF32_LE);
    reader->drop();
}

// Writes each character as one unit of the given width after the mark. For 0xE9 at width 2,
// big-endian shifts by 8 and then 0, giving 00 E9, and little-endian gives E9 00.
Bytes encode(const std::string& text, const Bytes& mark, int width, bool bigEndian)
{
    Bytes out = mark;
    for (unsigned char c : text)
        for (int i = 0; i < width; ++i)
        {
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            out.push_back(static_cast<u8>(shift < 8 ? c >> shift : 0));
        }
    return out;
}

TEST(XmlReader, ReadsEveryMarkedEncodingLikePlainText)
{
    struct Encoding
    {
        Bytes mark;
        int width;
        bool bigEndian;
        io::E_XML_TEXT_FORMAT format;
    };
    // The UTF-16 little-endian mark FF FE also begins the UTF-32 one, FF FE 00 00, so a reader has
    // to try the longer mark first or it takes the last case for the fourth.
    const Encoding encodings[] = {
        {{}, 1, false, io::EXTF_ASCII},
        {{0xEF, 0xBB, 0xBF}, 1, false, io::EXTF_UTF8},
        {{0xFE, 0xFF}, 2, true, io::EXTF_UTF16_BE},
        {{0xFF, 0xFE}, 2, false, io::EXTF_UTF16_LE},
        {{0x00, 0x00, 0xFE, 0xFF}, 4, true, io::EXTF_UTF32_BE},
        {{0xFF, 0xFE, 0x00, 0x00}, 4, false, io::EXTF_UTF32_LE},
    };
    // The accented letter is the single byte E9 even behind the UTF-8 mark, and it has to come
    // back as one character of value E9 from both readers.
    const std::string text = "<font type=\"bitmap\">caf\xE9 &amp; more</font>";
    const std::string expected = "E:font{type=bitmap} T:caf\xE9 & more /:font";
    for (const Encoding& encoding : encodings)
    {
        const Bytes bytes = encode(text, encoding.mark, encoding.width, encoding.bigEndian);
        EXPECT_EQ(readAll<wchar_t>(bytes), expected) << encoding.format;
        EXPECT_EQ(readAll<c8>(bytes), expected) << encoding.format;
        io::IReadFile* file = io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()),
                                                       "encoded.xml", false);
        io::IXMLReaderUTF8* reader = io::createIXMLReaderUTF8(file);
        file->drop();
        EXPECT_EQ(reader->getSourceFormat(), encoding.format);
        EXPECT_EQ(reader->getParserFormat(), io::EXTF_UTF8);
        reader->drop();
    }
}

TEST(XmlReader, StopsAtTheFirstZeroOfBinaryData)
{
    // The start of a PNG file: its ninth byte is zero.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // No '<' comes before the zero, so there is no node to report.
    EXPECT_EQ(readAll<wchar_t>(png), "");
    // The zero ends the text inside the second tag, which then reads like the cut-off "<a" of the
    // table; the element after it is never seen.
    const Bytes cut = {'<', 'a', '>', '<', 'b', 0, '>', '<', 'c', '/', '>'};
    EXPECT_EQ(readAll<c8>(cut), "E:a E:b");
    EXPECT_EQ(readAll<wchar_t>({}), "");
}

} // namespace
