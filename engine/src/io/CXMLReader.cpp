/*
 * Creates XML readers that give out wide or 8-bit text.
 */
#include "CIrrXMLFileReadCallBack.h"
#include "CXMLReaderImpl.h"
#include "IReadFile.h"

namespace irr
{
namespace io
{

template <class char_type> static IIrrXMLReader<char_type>* createReader(IReadFile* file)
{
    if (!file)
        return nullptr;
    // A local object is enough: the reader takes in the whole file in its constructor and keeps no
    // pointer to the callback.
    CIrrXMLFileReadCallBack callback(file);
    return new (EMH_DEFAULT) CXMLReaderImpl<char_type>(&callback);
}

IIrrXMLReader<wchar_t>* createIXMLReader(IReadFile* file)
{
    return createReader<wchar_t>(file);
}

IIrrXMLReader<c8>* createIXMLReaderUTF8(IReadFile* file)
{
    return createReader<c8>(file);
}

} // namespace io
} // namespace irr
