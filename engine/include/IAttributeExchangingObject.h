// An object that writes its state to an attribute set and reads it back.
#pragma once

#include "IReferenceCounted.h"

namespace irr
{
namespace io
{

class IAttributes;
struct SAttributeReadWriteOptions;

class IAttributeExchangingObject : public virtual IReferenceCounted
{
public:
    virtual ~IAttributeExchangingObject() = default;

    // Both do nothing unless a class has state to exchange.
    virtual void serializeAttributes(IAttributes* /*out*/,
                                     SAttributeReadWriteOptions* /*options*/ = nullptr) const
    {
    }

    virtual void deserializeAttributes(IAttributes* /*in*/,
                                       SAttributeReadWriteOptions* /*options*/ = nullptr)
    {
    }
};

} // namespace io
} // namespace irr
