#include "particleAffectorSupport.h"

#include "IAttributes.h"
#include "os.h"

#include <cstring>

namespace irr::scene
{

f32 drawParticleVariation(f32 variation)
{
    if (!(variation > 0.0f))
        return 0.0f;
    // Below 0.01 percent there is no step to draw, and a modulo by zero.
    const s32 steps = truncateToS32(variation * 100.0f);
    if (steps <= 0)
        return 0.0f;
    return static_cast<f32>(os::Randomizer::rand() % steps) / 100.0f;
}

s32 readFloatAttributesInOrder(io::IAttributes* in, s32 startIndex, const c8* const* names,
                               f32* const* values, u32 count)
{
    s32 index = startIndex;
    for (u32 i = 0; i < count; ++i)
    {
        if (index < 0 || static_cast<u32>(index) >= in->getAttributeCount())
            break;
        const c8* name = in->getAttributeName(index);
        if (!name || std::strcmp(name, names[i]) != 0)
            break;
        *values[i] = in->getAttributeAsFloat(index);
        ++index;
    }
    return index;
}

// Float values outside an integer's range have no truncation to convert to.
s32 truncateToS32(f32 value)
{
    if (!(value > -2147483648.0f))
        return value != value ? 0 : -2147483647 - 1;
    if (value >= 2147483648.0f)
        return 2147483647;
    return static_cast<s32>(value);
}

u32 truncateToU32(f32 value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return 4294967295u;
    return static_cast<u32>(value);
}

} // namespace irr::scene
