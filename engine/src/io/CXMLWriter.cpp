/*
 * Writes XML as little-endian UTF-16. The write methods collect their bytes in Pending, replacing
 * or escaping what XML does not allow on the way, and finish with flush(), which hands them to the
 * file in one call. The byte order mark goes out before the first character, so the header has to
 * be written first or it is left out. Open elements are not tracked: the caller must match its
 * closing tags and ask for its line breaks.
 */
#include "CXMLWriter.h"

#include "IWriteFile.h"
#include "irrMemory.h"
#include "os.h"

namespace irr
{
namespace io
{

static constexpr u32 ReplacementCharacter = 0xFFFD;

CXMLWriter::CXMLWriter(IWriteFile* file) : File(file)
{
    if (File)
        File->grab();
}

CXMLWriter::~CXMLWriter()
{
    // Nothing is left to flush here, since the write methods do so themselves.
    if (File)
        File->drop();
}

IXMLWriter* createXMLWriter(IWriteFile* file)
{
    if (!file)
        return nullptr;
    return new (EMH_DEFAULT) CXMLWriter(file);
}

// A wide text widened from 8-bit text carries its bytes sign-extended; they
// are taken as the characters 0x80 to 0xFF.
static u32 toCodePoint(wchar_t c)
{
    u32 code = static_cast<u32>(c);
    // For example 0xFFFFFFE9 becomes 0xE9. Unicode ends at 0x10FFFF, so no real character is
    // caught by this.
    if (code >= 0xFFFFFF80u)
        code &= 0xFFu;
    return code;
}

// The gap from 0xD800 to 0xDFFF holds the surrogates, which are not characters by themselves.
static bool isXMLCharacter(u32 c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Narrower than XML's own rule, as letters above 0x2FF are left out; putName() writes those as
// '_'. 0xD7 and 0xF7 are the multiplication and division signs.
static bool isNameStart(u32 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           (c >= 0xC0 && c <= 0x2FF && c != 0xD7 && c != 0xF7);
}

static bool isNameCharacter(u32 c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

void CXMLWriter::putUnit(u32 unit)
{
    // Low byte first, so the mark 0xFEFF goes out as 0xFF 0xFE, which readers take as
    // little-endian.
    Pending.push_back(static_cast<u8>(unit & 0xFF));
    Pending.push_back(static_cast<u8>((unit >> 8) & 0xFF));
}

void CXMLWriter::putCharacter(u32 codePoint)
{
    // A character XML cannot hold, even escaped, would make the file unreadable.
    if (!isXMLCharacter(codePoint))
        codePoint = ReplacementCharacter;
    // Started is set once and not reset; writeXMLHeader() also uses it to tell whether anything
    // was written.
    if (!Started)
    {
        Started = true;
        putUnit(0xFEFF);
    }
    if (codePoint < 0x10000)
    {
        putUnit(codePoint);
        return;
    }
    // Splits the character into a surrogate pair: 0x1F600 has the offset 0xF600, whose upper bits
    // 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
    const u32 offset = codePoint - 0x10000;
    putUnit(0xD800 + (offset >> 10));
    putUnit(0xDC00 + (offset & 0x3FF));
}

void CXMLWriter::putMarkup(const wchar_t* text)
{
    for (; *text; ++text)
        putCharacter(toCodePoint(*text));
}

// Makes a valid name from any text: "2nd item" becomes "_2nd_item", and a null or empty name "_".
// Opening and closing tags both pass through here, so the same input still matches.
void CXMLWriter::putName(const wchar_t* name)
{
    if (!name || !name[0])
    {
        putCharacter('_');
        return;
    }
    if (!isNameStart(toCodePoint(name[0])))
        putCharacter('_');
    for (; *name; ++name)
    {
        const u32 c = toCodePoint(*name);
        putCharacter(isNameCharacter(c) ? c : '_');
    }
}

void CXMLWriter::putEscaped(const wchar_t* text, bool inAttribute)
{
    if (!text)
        return;
    for (; *text; ++text)
    {
        const u32 c = toCodePoint(*text);
        // putMarkup() does not escape, so the '&' of an entity is not escaped again. Quotes need
        // it only in attributes, whose values putAttribute() encloses in '"'.
        if (c == '&')
            putMarkup(L"&amp;");
        else if (c == '<')
            putMarkup(L"&lt;");
        else if (c == '>')
            putMarkup(L"&gt;");
        else if (c == '"' && inAttribute)
            putMarkup(L"&quot;");
        else
            putCharacter(c);
    }
}

void CXMLWriter::putAttribute(const wchar_t* name, const wchar_t* value)
{
    putCharacter(' ');
    putName(name);
    putMarkup(L"=\"");
    putEscaped(value, true);
    putCharacter('"');
}

void CXMLWriter::flush()
{
    if (!File || Pending.empty())
        return;
    const s32 written = File->write(Pending.const_pointer(), Pending.size());
    // Only the first failure is logged. The bytes are discarded either way, so a failed write is
    // not repeated.
    if (written != static_cast<s32>(Pending.size()) && !Failed)
    {
        Failed = true;
        os::Printer::log("Could not write XML file", File->getFileName(), ELL_ERROR);
    }
    Pending.set_used(0);
}

void CXMLWriter::writeXMLHeader()
{
    // A declaration is well-formed only at the very start of the text.
    if (Started)
        return;
    putMarkup(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n");
    flush();
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const wchar_t* attr1Name,
                              const wchar_t* attr1Value, const wchar_t* attr2Name,
                              const wchar_t* attr2Value, const wchar_t* attr3Name,
                              const wchar_t* attr3Value, const wchar_t* attr4Name,
                              const wchar_t* attr4Value, const wchar_t* attr5Name,
                              const wchar_t* attr5Value)
{
    const wchar_t* const pairs[5][2] = {{attr1Name, attr1Value},
                                        {attr2Name, attr2Value},
                                        {attr3Name, attr3Value},
                                        {attr4Name, attr4Value},
                                        {attr5Name, attr5Value}};
    putCharacter('<');
    putName(name);
    // A null name skips only its own pair, and later pairs are still written. A null value gives
    // an empty attribute.
    for (const auto& pair : pairs)
        if (pair[0])
            putAttribute(pair[0], pair[1]);
    putMarkup(empty ? L"/>" : L">");
    flush();
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty,
                              const core::array<core::stringw>& names,
                              const core::array<core::stringw>& values)
{
    putCharacter('<');
    putName(name);
    // The names decide the count: a missing value is written as empty, and surplus values are
    // ignored.
    for (u32 i = 0; i < names.size(); ++i)
        putAttribute(names[i].c_str(), i < values.size() ? values[i].c_str() : L"");
    putMarkup(empty ? L"/>" : L">");
    flush();
}

void CXMLWriter::writeComment(const wchar_t* comment)
{
    putMarkup(L"<!--");
    // "--" may not appear inside a comment, nor a '-' just before its end; a
    // reader that pairs '<' with '>' would end the comment at a lone '>'.
    u32 previous = 0;
    // A space separates neighbouring hyphens, so "a--b" becomes "a- -b", and a comment ending in
    // '-' gets a space before the closing "-->".
    for (const wchar_t* c = comment; c && *c; ++c)
    {
        const u32 code = toCodePoint(*c);
        if (code == '-' && previous == '-')
            putCharacter(' ');
        if (code == '<' || code == '>')
            putCharacter(' ');
        else
            putCharacter(code);
        previous = code;
    }
    if (previous == '-')
        putCharacter(' ');
    putMarkup(L"-->");
    flush();
}

void CXMLWriter::writeClosingTag(const wchar_t* name)
{
    putMarkup(L"</");
    putName(name);
    putCharacter('>');
    flush();
}

void CXMLWriter::writeText(const wchar_t* text)
{
    putEscaped(text, false);
    flush();
}

void CXMLWriter::writeLineBreak()
{
    putCharacter('\n');
    flush();
}

} // namespace io
} // namespace irr
