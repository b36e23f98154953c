// Lets GoogleTest print platform events in its messages.
#pragma once

#include "platform/Event.h"

#include <ostream>

namespace platform
{

inline void PrintTo(const Event& event, std::ostream* out)
{
    *out << describe(event);
}

} // namespace platform
