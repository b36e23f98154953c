// The meshes a binary scene database builds from geometry and controller
// records.
#pragma once

#include "IMesh.h"

namespace irr::collada
{
class CColladaDatabase;
struct SMaterial;
} // namespace irr::collada

namespace irr::scene
{

class IColladaMesh : public IMesh
{
public:
    enum E_KIND : s32
    {
        EK_STATIC = 0,
        EK_MORPHING = 1,
        EK_SKINNED = 2,
        EK_MODULAR_SKIN = 3
    };

    virtual s32 getType() const = 0;
    // The material that draws buffer `index`. The record lies in the file of
    // `owner`, which the mesh keeps loaded for as long as it keeps the
    // binding; a null record clears it.
    virtual void setMaterialBinding(u32 index, const collada::SMaterial& record,
                                    const collada::CColladaDatabase& owner) = 0;
};

} // namespace irr::scene
