// A writer of XML text: elements, attributes, comments and text.
#pragma once

#include "IReferenceCounted.h"
#include "irrArray.h"
#include "irrString.h"

namespace irr
{
namespace io
{

class IWriteFile;

// Texts are escaped as they are written, so any text gives well-formed XML.
class IXMLWriter : public virtual IReferenceCounted
{
public:
    virtual ~IXMLWriter() = default;

    // The XML declaration; only at the start of the output.
    virtual void writeXMLHeader() = 0;

    // An opening tag, or a tag closed in itself when `empty`, with up to five
    // attributes; a pair whose name is null is left out.
    virtual void
    writeElement(const wchar_t* name, bool empty = false, const wchar_t* attr1Name = nullptr,
                 const wchar_t* attr1Value = nullptr, const wchar_t* attr2Name = nullptr,
                 const wchar_t* attr2Value = nullptr, const wchar_t* attr3Name = nullptr,
                 const wchar_t* attr3Value = nullptr, const wchar_t* attr4Name = nullptr,
                 const wchar_t* attr4Value = nullptr, const wchar_t* attr5Name = nullptr,
                 const wchar_t* attr5Value = nullptr) = 0;

    // The same with the attribute names and, in the same order, their values.
    virtual void writeElement(const wchar_t* name, bool empty,
                              const core::array<core::stringw>& names,
                              const core::array<core::stringw>& values) = 0;

    virtual void writeComment(const wchar_t* comment) = 0;
    virtual void writeClosingTag(const wchar_t* name) = 0;
    virtual void writeText(const wchar_t* text) = 0;
    virtual void writeLineBreak() = 0;
};

// A writer of UTF-16 text with a byte-order mark into the file, holding a
// reference on it; null for a null file.
IXMLWriter* createXMLWriter(IWriteFile* file);

} // namespace io
} // namespace irr
