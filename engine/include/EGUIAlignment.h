// How an edge of a GUI element follows a change of its parent's size.
#pragma once

#include "irrTypes.h"

namespace irr::gui
{

enum EGUI_ALIGNMENT : s32
{
    // The edge keeps its distance to the parent's upper-left corner.
    EGUIA_UPPERLEFT = 0,
    // The edge keeps its distance to the parent's lower-right corner.
    EGUIA_LOWERRIGHT,
    // The edge moves by half the parent's change of size.
    EGUIA_CENTER,
    // The edge stays at a fixed fraction of the parent's size.
    EGUIA_SCALE
};

// Indexed by EGUI_ALIGNMENT, ended by a null entry.
inline constexpr const c8* GUIAlignmentNames[] = {"upperLeft", "lowerRight", "center", "scale",
                                                  nullptr};

} // namespace irr::gui
