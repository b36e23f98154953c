// A file of a mounted folder, named as it was asked for rather than by its path.
#pragma once

#include "CReadFile.h"

namespace irr
{
namespace io
{

class CUnzipReadFile : public CReadFile
{
public:
    CUnzipReadFile(const c8* path, const c8* requestedName);

    const c8* getFileName() override;

private:
    core::stringc RequestedName;
};

} // namespace io
} // namespace irr
