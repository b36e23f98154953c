// Feeds the XML reader from a read file.
#pragma once

#include "irrXML.h"

namespace irr
{
namespace io
{

class CIrrXMLFileReadCallBack : public IFileReadCallBack
{
public:
    explicit CIrrXMLFileReadCallBack(IReadFile* file);
    ~CIrrXMLFileReadCallBack() override;

    s32 read(void* buffer, s32 sizeToRead) override;
    s32 getSize() const override;

private:
    IReadFile* File;
};

} // namespace io
} // namespace irr
