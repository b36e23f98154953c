// The forward-only XML reader over one character type. The whole text is in
// memory and ends with a zero character; every scan stops at that zero.
#pragma once

#include "fast_atof.h"
#include "irrArray.h"
#include "irrString.h"
#include "irrXML.h"

#include <climits>
#include <new>

namespace irr
{
namespace io
{

// Gives out one node per read() call, with a cursor that only moves forward. The constructor loads
// the file and converts it to char_type; read() then moves P past the next piece of text or markup
// and leaves the node's type, name and attributes in members, which the getters hand out. Their
// pointers lead into those members, so a caller must copy what it needs before the next read().
template <class char_type> class CXMLReaderImpl : public IIrrXMLReader<char_type>
{
public:
    using string = core::string<char_type>;

    explicit CXMLReaderImpl(IFileReadCallBack* callback)
    {
        readFile(callback);
        createSpecialCharacterList();
        // Stays null when readFile() got no text, which read() takes as the end.
        P = TextBegin;
    }

    ~CXMLReaderImpl() override { delete[] TextData; }

    bool read() override
    {
        // An element written as "<a/>" is given out twice, first as an element and now as its end,
        // so callers see the same pair as for "<a></a>". NodeName is kept and P does not move.
        if (CurrentNodeType == EXNT_ELEMENT && IsEmptyElement)
        {
            CurrentNodeType = EXNT_ELEMENT_END;
            IsEmptyElement = false;
            Attributes.clear();
            return true;
        }
        // For an empty text TextSize - 1u wraps to the largest u32, and the test for the zero
        // character ends the reading instead. Otherwise reading stops at the last character, so a
        // single line break after the root element is not looked at.
        if (!P || static_cast<u32>(P - TextBegin) >= TextSize - 1u || *P == 0)
            return false;
        return parseCurrentNode();
    }

    E_XML_NODE_TYPE getNodeType() const override { return CurrentNodeType; }

    s32 getAttributeCount() const override { return static_cast<s32>(Attributes.size()); }

    const char_type* getAttributeName(s32 index) const override
    {
        // The cast turns a negative index into a huge one, so one comparison rejects both ends: -1
        // becomes 0xFFFFFFFF.
        if (static_cast<u32>(index) >= Attributes.size())
            return nullptr;
        return Attributes[static_cast<u32>(index)].Name.c_str();
    }

    const char_type* getAttributeValue(s32 index) const override
    {
        if (static_cast<u32>(index) >= Attributes.size())
            return nullptr;
        return Attributes[static_cast<u32>(index)].Value.c_str();
    }

    const char_type* getAttributeValue(const char_type* name) const override
    {
        const SAttribute* attribute = getAttributeByName(name);
        return attribute ? attribute->Value.c_str() : nullptr;
    }

    // For callers that cannot take null: a missing attribute gives the empty member string, which
    // lives as long as the reader.
    const char_type* getAttributeValueSafe(const char_type* name) const override
    {
        const SAttribute* attribute = getAttributeByName(name);
        return attribute ? attribute->Value.c_str() : EmptyString.c_str();
    }

    // The number goes through f32 and loses its fraction: "2.9" gives 2. A missing attribute gives
    // 0.
    s32 getAttributeValueAsInt(const char_type* name) const override
    {
        return truncate(getAttributeValueAsFloat(name));
    }

    s32 getAttributeValueAsInt(s32 index) const override
    {
        return truncate(getAttributeValueAsFloat(index));
    }

    f32 getAttributeValueAsFloat(const char_type* name) const override
    {
        return readFloat(getAttributeValue(name));
    }

    f32 getAttributeValueAsFloat(s32 index) const override
    {
        return readFloat(getAttributeValue(index));
    }

    // Name and data share one string: the tag's name for elements, the content for text, comments
    // and CDATA.
    const char_type* getNodeName() const override { return NodeName.c_str(); }
    const char_type* getNodeData() const override { return NodeName.c_str(); }
    bool isEmptyElement() const override { return IsEmptyElement; }
    E_XML_TEXT_FORMAT getSourceFormat() const override { return SourceFormat; }
    E_XML_TEXT_FORMAT getParserFormat() const override { return TargetFormat; }

private:
    struct SAttribute
    {
        string Name;
        string Value;
    };

    static bool isWhiteSpace(char_type c)
    {
        return c == char_type(' ') || c == char_type('\t') || c == char_type('\n') ||
               c == char_type('\r');
    }

    static string textBetween(const char_type* begin, const char_type* end)
    {
        // The test also keeps a reversed range from becoming a huge unsigned length.
        return end > begin ? string(begin, static_cast<u32>(end - begin)) : string();
    }

    // A value out of the integer range would make the conversion undefined.
    static s32 truncate(f32 value)
    {
        // Written as a negation so that NaN, which fails every comparison, lands here too and
        // gives 0. As f32, INT_MAX rounds up to 2147483648, hence the strict comparison.
        if (!(value > f32(INT_MIN) && value < f32(INT_MAX)))
            return value > 0 ? INT_MAX : (value < 0 ? INT_MIN : 0);
        return static_cast<s32>(value);
    }

    static f32 readFloat(const char_type* text)
    {
        if (!text)
            return 0.f;
        // fast_atof() is given 8-bit text, so each character is reduced to its low byte first.
        core::stringc narrow;
        for (const char_type* c = text; *c; ++c)
            narrow.append(static_cast<c8>(static_cast<u32>(*c) & 0xFFu));
        return core::fast_atof(narrow.c_str());
    }

    const SAttribute* getAttributeByName(const char_type* name) const
    {
        if (!name)
            return nullptr;
        const string sought(name);
        // Names are compared with their case; of duplicates, the first in the tag wins.
        for (const SAttribute& attribute : Attributes)
            if (attribute.Name == sought)
                return &attribute;
        return nullptr;
    }

    // Expects P at the start of a node. Text before the next '<' becomes a node of its own and P
    // stays on that '<', so the markup is left for the next call. Text with no '<' after it gives
    // no node.
    bool parseCurrentNode()
    {
        const char_type* start = P;
        while (*P && *P != char_type('<'))
            ++P;
        if (!*P)
            return false;
        // Blank text that setText() turns down is skipped, and the markup behind it is read in the
        // same call.
        if (P != start && setText(start, P))
            return true;
        ++P;
        if (*P == char_type('/'))
            parseClosingXMLElement();
        else if (*P == char_type('?'))
            ignoreDefinition();
        else if (*P == char_type('!'))
        {
            if (!parseCDATA())
                parseComment();
        }
        else
            parseOpeningXMLElement();
        return true;
    }

    bool setText(const char_type* start, const char_type* end)
    {
        // Only blank runs of one or two characters, such as a line break, are dropped. A line
        // break followed by two spaces is three characters and is reported as text.
        if (end - start < 3)
        {
            bool blank = true;
            for (const char_type* c = start; c != end; ++c)
                blank = blank && isWhiteSpace(*c);
            if (blank)
                return false;
        }
        NodeName = replaceSpecialCharacters(textBetween(start, end));
        CurrentNodeType = EXNT_TEXT;
        return true;
    }

    // Used where the rest of a tag does not matter. P is not moved beyond the terminating zero,
    // which later scans depend on.
    void skipPastClosingBracket()
    {
        while (*P && *P != char_type('>'))
            ++P;
        if (*P)
            ++P;
    }

    // Only the type is set; the text of the definition is not kept.
    void ignoreDefinition()
    {
        CurrentNodeType = EXNT_UNKNOWN;
        skipPastClosingBracket();
    }

    void parseClosingXMLElement()
    {
        CurrentNodeType = EXNT_ELEMENT_END;
        IsEmptyElement = false;
        Attributes.clear();
        ++P;
        const char_type* begin = P;
        while (*P && *P != char_type('>'))
            ++P;
        NodeName = textBetween(begin, P);
        if (*P)
            ++P;
    }

    // Called with P on the '!'. False means that P has not moved, so parseComment() can start from
    // the same place; true means the node is taken, even if the text ended early.
    bool parseCDATA()
    {
        if (P[1] != char_type('['))
            return false;
        CurrentNodeType = EXNT_CDATA;
        // Steps over the eight characters of "![CDATA[", testing for the end before each one.
        for (int step = 0; step < 8; ++step)
        {
            if (!*P)
                return true;
            ++P;
        }
        const char_type* begin = P;
        const char_type* end = nullptr;
        while (*P && !end)
        {
            // P - begin >= 2 keeps both brackets inside the content. In "x]]>" the '>' is at
            // offset 3, so end is at 1 and the data is "x".
            if (*P == char_type('>') && P - begin >= 2 && P[-1] == char_type(']') &&
                P[-2] == char_type(']'))
                end = P - 2;
            ++P;
        }
        NodeName = end ? textBetween(begin, end) : string();
        return true;
    }

    // Takes whatever starts with "<!" and is not CDATA. Brackets are counted, so a declaration
    // that contains tags of its own ends at the matching '>', not at the first one.
    void parseComment()
    {
        CurrentNodeType = EXNT_COMMENT;
        ++P;
        const char_type* begin = P;
        int nesting = 1;
        while (nesting && *P)
        {
            if (*P == char_type('>'))
                --nesting;
            else if (*P == char_type('<'))
                ++nesting;
            ++P;
        }
        // Without its closing '>' the comment runs to the end of the text.
        const char_type* end = nesting ? P : P - 3;
        // begin + 2 skips the opening "--", and end leaves out the closing "-->". For "<!-- a -->"
        // P ends 8 characters after begin, end is at 5, and the text from 2 to 5 is " a ".
        NodeName = end - begin > 2 ? textBetween(begin + 2, end) : string();
    }

    // Reads the name, then the attributes, then moves past the '>'. A '>' inside a quoted value
    // does not end the tag, because parseAttribute() consumes the value whole.
    void parseOpeningXMLElement()
    {
        CurrentNodeType = EXNT_ELEMENT;
        IsEmptyElement = false;
        Attributes.clear();

        const char_type* nameBegin = P;
        while (*P && *P != char_type('>') && !isWhiteSpace(*P))
            ++P;
        const char_type* nameEnd = P;

        while (*P && *P != char_type('>'))
        {
            if (isWhiteSpace(*P))
                ++P;
            else if (*P == char_type('/'))
            {
                IsEmptyElement = true;
                ++P;
                break;
            }
            else if (!parseAttribute())
                return;
        }

        // The name runs up to a blank or '>', so in "<a/>" it has taken the slash along. With a
        // blank or attributes before the slash, the loop above has found it already.
        if (nameEnd > nameBegin && nameEnd[-1] == char_type('/'))
        {
            --nameEnd;
            IsEmptyElement = true;
        }
        NodeName = textBetween(nameBegin, nameEnd);
        skipPastClosingBracket();
    }

    // False when the text ends inside the attribute; the element is then cut short.
    bool parseAttribute()
    {
        const char_type* nameBegin = P;
        while (*P && !isWhiteSpace(*P) && *P != char_type('='))
            ++P;
        const char_type* nameEnd = P;
        if (!*P)
            return false;
        ++P;
        // Everything up to the opening quote is skipped, which allows blanks around the '='.
        while (*P && *P != char_type('"') && *P != char_type('\''))
            ++P;
        if (!*P)
            return false;
        // Only the same kind of quote ends the value, so the other kind may stand inside it.
        const char_type quote = *P++;
        const char_type* valueBegin = P;
        while (*P && *P != quote)
            ++P;
        if (!*P)
            return false;
        SAttribute attribute;
        attribute.Name = textBetween(nameBegin, nameEnd);
        attribute.Value = replaceSpecialCharacters(textBetween(valueBegin, P));
        Attributes.push_back(attribute);
        ++P;
        return true;
    }

    // The index of the entity named after the '&' at `position`, or -1.
    s32 findEntity(const string& text, u32 position) const
    {
        for (u32 i = 0; i < SpecialCharacters.size(); ++i)
        {
            const string& entry = SpecialCharacters[i];
            // Starts at 1 because an entry's first character is the replacement, not part of the
            // name. At the '&' of "a&lt;b" the entry "<lt;" matches in "lt;".
            u32 matched = 1;
            while (matched < entry.size() && position + matched < text.size() &&
                   text[position + matched] == entry[matched])
                ++matched;
            if (matched == entry.size())
                return static_cast<s32>(i);
        }
        return -1;
    }

    // Copies the text in pieces, with each known entity replaced. "a&lt;b" gives "a", then '<',
    // and copied moves to 1 + 4 = 5, where "b" follows. Replaced text is not scanned again, so
    // "&amp;lt;" becomes "&lt;".
    string replaceSpecialCharacters(const string& text) const
    {
        s32 position = text.findFirst(char_type('&'));
        if (position == -1)
            return text;
        string result;
        u32 copied = 0;
        // An '&' among the last two characters cannot begin an entity. The signed 64-bit
        // subtraction keeps a text of one character from wrapping around.
        while (position != -1 && static_cast<s64>(position) < static_cast<s64>(text.size()) - 2)
        {
            const u32 at = static_cast<u32>(position);
            const s32 entity = findEntity(text, at);
            if (entity >= 0)
            {
                const string& entry = SpecialCharacters[static_cast<u32>(entity)];
                result.append(text.subString(copied, static_cast<s32>(at - copied)));
                result.append(entry[0]);
                copied = at + entry.size();
            }
            else
            {
                // An unknown entity stays as written: the '&' is copied and the search goes on
                // right after it.
                result.append(text.subString(copied, static_cast<s32>(at - copied + 1)));
                copied = at + 1;
            }
            position = text.findNext(char_type('&'), copied);
        }
        if (copied < text.size())
            result.append(text.subString(copied));
        return result;
    }

    void createSpecialCharacterList()
    {
        // The replacement character stands where the '&' would be, so an entry is as long as the
        // entity it replaces; replaceSpecialCharacters() uses that length to skip it.
        static constexpr const char* entries[] = {"&amp;", "<lt;", ">gt;", "\"quot;", "'apos;"};
        for (const char* entry : entries)
            SpecialCharacters.push_back(string(entry));
    }

    void readFile(IFileReadCallBack* callback)
    {
        const s32 size = callback->getSize();
        if (size < 0)
            return;
        // Zeroed, so that a short read leaves no undefined bytes in the text.
        u8* raw = new (EMH_DEFAULT) u8[static_cast<u32>(size) + 4]();
        // On a failed or empty read the text pointers stay null.
        if (callback->read(raw, size) <= 0)
        {
            delete[] raw;
            return;
        }
        // The four extra zero bytes end the text whatever its unit width, and let the tests for a
        // byte order mark read four bytes even from a shorter file.
        convertText(raw, static_cast<u32>(size) + 4);
        delete[] raw;
    }

    // Puts a unit together from its least significant byte up: the bytes 0x00 0x41, read as
    // big-endian, give 0x41.
    static u32 unitAt(const u8* raw, u32 width, bool bigEndian)
    {
        u32 unit = 0;
        for (u32 i = 0; i < width; ++i)
            unit |= u32(raw[bigEndian ? width - 1 - i : i]) << (8 * i);
        return unit;
    }

    void convertText(const u8* raw, u32 rawSize)
    {
        u32 skip = 0;
        u32 width = 1;
        bool bigEndian = false;
        // The four-byte marks must be tested first, since the little-endian UTF-32 mark begins
        // with the UTF-16 one. Without a mark the text is read byte by byte.
        if (raw[0] == 0x00 && raw[1] == 0x00 && raw[2] == 0xFE && raw[3] == 0xFF)
            SourceFormat = EXTF_UTF32_BE, skip = 4, width = 4, bigEndian = true;
        else if (raw[0] == 0xFF && raw[1] == 0xFE && raw[2] == 0x00 && raw[3] == 0x00)
            SourceFormat = EXTF_UTF32_LE, skip = 4, width = 4;
        else if (raw[0] == 0xFE && raw[1] == 0xFF)
            SourceFormat = EXTF_UTF16_BE, skip = 2, width = 2, bigEndian = true;
        else if (raw[0] == 0xFF && raw[1] == 0xFE)
            SourceFormat = EXTF_UTF16_LE, skip = 2, width = 2;
        else if (raw[0] == 0xEF && raw[1] == 0xBB && raw[2] == 0xBF)
            SourceFormat = EXTF_UTF8, skip = 3;
        else
            SourceFormat = EXTF_ASCII;

        const u32 units = (rawSize - skip) / width;
        u32 length = 0;
        // The first zero unit ends the text, even if more bytes follow.
        while (length < units && unitAt(raw + skip + length * width, width, bigEndian) != 0)
            ++length;
        TextData = new (EMH_DEFAULT) char_type[length + 1];
        for (u32 i = 0; i < length; ++i)
            TextData[i] = widen(unitAt(raw + skip + i * width, width, bigEndian));
        TextData[length] = 0;
        TextBegin = TextData;
        TextSize = length;
    }

    // One source unit makes one character; for 8-bit readers only its low byte is kept.
    static char_type widen(u32 unit)
    {
        if constexpr (sizeof(char_type) == 1)
            return static_cast<char_type>(unit & 0xFFu);
        else
            return static_cast<char_type>(unit);
    }

    char_type* TextData = nullptr;
    // The next character to parse, or null when there is no text.
    const char_type* P = nullptr;
    const char_type* TextBegin = nullptr;
    // In characters, without the terminating zero.
    u32 TextSize = 0;
    E_XML_NODE_TYPE CurrentNodeType = EXNT_NONE;
    E_XML_TEXT_FORMAT SourceFormat = EXTF_ASCII;
    E_XML_TEXT_FORMAT TargetFormat = sizeof(char_type) == 1 ? EXTF_UTF8 : EXTF_UTF32_LE;
    string NodeName;
    string EmptyString;
    bool IsEmptyElement = false;
    core::array<string> SpecialCharacters;
    // Belongs to the latest element; text, comments and CDATA leave it as it is.
    core::array<SAttribute> Attributes;
};

} // namespace io
} // namespace irr
