// A reader of one mesh file format.
#pragma once

#include "IReferenceCounted.h"

namespace irr
{
namespace io
{
class IReadFile;
} // namespace io

namespace scene
{

class IAnimatedMesh;

// Registered with the scene manager, which grabs it and asks the last added first.
class IMeshLoader : public virtual IReferenceCounted
{
public:
    ~IMeshLoader() override = default;

    // Given the file name with A to Z in lower case.
    virtual bool isALoadableFileExtension(const c8* fileName) const = 0;
    // A new mesh holding one reference for the caller, or null.
    virtual IAnimatedMesh* createMesh(io::IReadFile* file) = 0;
};

} // namespace scene
} // namespace irr
