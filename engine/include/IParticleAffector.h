// Changes the particles of a particle system in every animation step.
#pragma once

#include "IAttributeExchangingObject.h"
#include "SParticle.h"

namespace irr
{
namespace io
{
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace scene
{

enum E_PARTICLE_AFFECTOR_TYPE : u32
{
    EPAT_NONE = 0,
    EPAT_SIZE = 5,
    EPAT_SPIN = 6
};

class IParticleAffector : public io::IAttributeExchangingObject
{
public:
    ~IParticleAffector() override = default;

    // now is the animation time in milliseconds.
    virtual void affect(u32 now, SParticle* particles, u32 count) = 0;
    virtual void setEnabled(bool enabled) { Enabled = enabled; }
    virtual bool getEnabled() const { return Enabled; }
    // Reads from startIndex on; returns the index of the first attribute not read.
    virtual s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
                                      io::SAttributeReadWriteOptions* options = nullptr) = 0;
    virtual E_PARTICLE_AFFECTOR_TYPE getType() const = 0;

    using io::IAttributeExchangingObject::deserializeAttributes;

protected:
    bool Enabled = true;
};

} // namespace scene
} // namespace irr
