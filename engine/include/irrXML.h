// The forward-only XML pull reader, over wide or 8-bit characters.
#pragma once

#include "IReferenceCounted.h"
#include "irrTypes.h"

namespace irr
{
namespace io
{

class IReadFile;

enum E_XML_NODE_TYPE
{
    EXNT_NONE = 0,
    EXNT_ELEMENT,
    EXNT_ELEMENT_END,
    EXNT_TEXT,
    EXNT_COMMENT,
    EXNT_CDATA,
    EXNT_UNKNOWN
};

enum E_XML_TEXT_FORMAT
{
    EXTF_ASCII = 0,
    EXTF_UTF8,
    EXTF_UTF16_BE,
    EXTF_UTF16_LE,
    EXTF_UTF32_BE,
    EXTF_UTF32_LE
};

// Where the reader takes its bytes from; it reads them all once, when made.
class IFileReadCallBack
{
public:
    virtual ~IFileReadCallBack() = default;
    virtual s32 read(void* buffer, s32 sizeToRead) = 0;
    virtual s32 getSize() const = 0;
};

// Every text handed out is the reader's and lives until the next read.
template <class char_type> class IIrrXMLReader : public virtual IReferenceCounted
{
public:
    virtual bool read() = 0;
    virtual E_XML_NODE_TYPE getNodeType() const = 0;
    virtual s32 getAttributeCount() const = 0;
    virtual const char_type* getAttributeName(s32 index) const = 0;
    virtual const char_type* getAttributeValue(s32 index) const = 0;
    virtual const char_type* getAttributeValue(const char_type* name) const = 0;
    virtual const char_type* getAttributeValueSafe(const char_type* name) const = 0;
    virtual s32 getAttributeValueAsInt(const char_type* name) const = 0;
    virtual s32 getAttributeValueAsInt(s32 index) const = 0;
    virtual f32 getAttributeValueAsFloat(const char_type* name) const = 0;
    virtual f32 getAttributeValueAsFloat(s32 index) const = 0;
    virtual const char_type* getNodeName() const = 0;
    virtual const char_type* getNodeData() const = 0;
    virtual bool isEmptyElement() const = 0;
    virtual E_XML_TEXT_FORMAT getSourceFormat() const = 0;
    virtual E_XML_TEXT_FORMAT getParserFormat() const = 0;
};

// Null when the file is null. The reader reads the whole file at once and
// keeps no reference to it.
IIrrXMLReader<wchar_t>* createIXMLReader(IReadFile* file);
IIrrXMLReader<c8>* createIXMLReaderUTF8(IReadFile* file);

} // namespace io
} // namespace irr
