/*
 * Passes the XML reader's requests on to a read file, which must not be null and is held by
 * reference until destruction.
 */
#include "CIrrXMLFileReadCallBack.h"

#include "IReadFile.h"

namespace irr
{
namespace io
{

CIrrXMLFileReadCallBack::CIrrXMLFileReadCallBack(IReadFile* file) : File(file)
{
    File->grab();
}

CIrrXMLFileReadCallBack::~CIrrXMLFileReadCallBack()
{
    File->drop();
}

s32 CIrrXMLFileReadCallBack::read(void* buffer, s32 sizeToRead)
{
    // Cast to u32, a negative size would become a huge request.
    if (sizeToRead <= 0)
        return 0;
    return File->read(buffer, static_cast<u32>(sizeToRead));
}

s32 CIrrXMLFileReadCallBack::getSize() const
{
    return File->getSize();
}

} // namespace io
} // namespace irr
