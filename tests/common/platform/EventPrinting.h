// Lets GoogleTest print platform events, points and layouts in its messages.
#pragma once

#include "platform/Event.h"
#include "platform/WindowLayout.h"

#include <ostream>

namespace platform
{

inline void PrintTo(const Event& event, std::ostream* out)
{
    *out << describe(event);
}

inline void PrintTo(const ViewPoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

inline void PrintTo(const ScaleChoice& choice, std::ostream* out)
{
    *out << "scale " << choice.scale << (choice.lowered ? " (lowered)" : "");
}

inline void PrintTo(const PictureArea& area, std::ostream* out)
{
    *out << "scale " << area.scale << " at " << area.x << ", " << area.y;
}

} // namespace platform
