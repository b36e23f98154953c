// The XML writer: UTF-16 little-endian text with a byte-order mark.
#pragma once

#include "IXMLWriter.h"

namespace irr
{
namespace io
{

// UTF-16 keeps every character the wide reader reads back unchanged, which
// an 8-bit encoding would split into bytes. Element and attribute names are
// made valid names and texts are escaped, so the output stays well-formed.
class CXMLWriter : public IXMLWriter
{
public:
    explicit CXMLWriter(IWriteFile* file);
    ~CXMLWriter() override;

    void writeXMLHeader() override;
    void writeElement(const wchar_t* name, bool empty = false, const wchar_t* attr1Name = nullptr,
                      const wchar_t* attr1Value = nullptr, const wchar_t* attr2Name = nullptr,
                      const wchar_t* attr2Value = nullptr, const wchar_t* attr3Name = nullptr,
                      const wchar_t* attr3Value = nullptr, const wchar_t* attr4Name = nullptr,
                      const wchar_t* attr4Value = nullptr, const wchar_t* attr5Name = nullptr,
                      const wchar_t* attr5Value = nullptr) override;
    void writeElement(const wchar_t* name, bool empty, const core::array<core::stringw>& names,
                      const core::array<core::stringw>& values) override;
    void writeComment(const wchar_t* comment) override;
    void writeClosingTag(const wchar_t* name) override;
    void writeText(const wchar_t* text) override;
    void writeLineBreak() override;

    // True once a write to the file came up short.
    bool hasFailed() const { return Failed; }

private:
    void putMarkup(const wchar_t* text);
    void putName(const wchar_t* name);
    void putEscaped(const wchar_t* text, bool inAttribute);
    void putAttribute(const wchar_t* name, const wchar_t* value);
    void putCharacter(u32 codePoint);
    void putUnit(u32 unit);
    void flush();

    IWriteFile* File;
    core::array<u8> Pending;
    bool Started = false;
    bool Failed = false;
};

} // namespace io
} // namespace irr
