// One loaded binary scene file, kept by the scene file cache under its
// absolute path.
#pragma once

#include "IReferenceCounted.h"
#include "irrString.h"

namespace irr::collada
{

class CResFile : public IReferenceCounted
{
public:
    explicit CResFile(const core::stringc& absolutePath) : FileName(absolutePath) {}

    const core::stringc& getFileName() const { return FileName; }

private:
    core::stringc FileName;
};

} // namespace irr::collada
