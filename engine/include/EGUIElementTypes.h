// The kinds of GUI element and their names in GUI files.
#pragma once

#include "irrTypes.h"

namespace irr::gui
{

enum EGUI_ELEMENT_TYPE : u32
{
    EGUIET_BUTTON = 0,
    EGUIET_CHECK_BOX,
    EGUIET_COMBO_BOX,
    EGUIET_CONTEXT_MENU,
    EGUIET_MENU,
    EGUIET_EDIT_BOX,
    EGUIET_FILE_OPEN_DIALOG,
    EGUIET_COLOR_SELECT_DIALOG,
    EGUIET_IN_OUT_FADER,
    EGUIET_IMAGE,
    EGUIET_LIST_BOX,
    EGUIET_MESH_VIEWER,
    EGUIET_MESSAGE_BOX,
    EGUIET_MODAL_SCREEN,
    EGUIET_SCROLL_BAR,
    EGUIET_SPIN_BOX,
    EGUIET_STATIC_TEXT,
    EGUIET_TAB,
    EGUIET_TAB_CONTROL,
    EGUIET_TABLE,
    EGUIET_TOOL_BAR,
    EGUIET_WINDOW,
    // The number of named types.
    EGUIET_COUNT,
    // A plain element, such as the GUI root; it has no name in the table.
    EGUIET_ELEMENT = 23
};

// Indexed by EGUI_ELEMENT_TYPE, ended by a null entry.
inline constexpr const c8* GUIElementTypeNames[] = {
    "button",     "checkBox",    "comboBox",       "contextMenu",
    "menu",       "editBox",     "fileOpenDialog", "colorSelectDialog",
    "inOutFader", "image",       "listBox",        "meshViewer",
    "messageBox", "modalScreen", "scrollBar",      "spinBox",
    "staticText", "tab",         "tabControl",     "table",
    "toolBar",    "window",      nullptr};

} // namespace irr::gui
