// The element creators. Of the stock widgets this engine makes only the
// static text; every other creator refuses with a log line.
#include "CGUIEnvironment.h"
#include "CGUIStaticText.h"
#include "os.h"

namespace irr::gui
{

// Returning nullptr_t lets one helper serve all the creators, since it converts to whichever
// pointer type each of them returns. The creator's name becomes the hint in the log, at
// information level because a refusal is not treated as an error.
static std::nullptr_t refuse(const c8* creator)
{
    os::Printer::log("GUI widget not supported by this engine", creator, ELL_INFORMATION);
    return nullptr;
}

// The parameters are unnamed because none is used: the answer is null for any input, and the tree
// is left unchanged. Callers must check the result before using it, here and in the other refusing
// creators.
IGUIButton* CGUIEnvironment::addButton(const core::rect<s32>&, IGUIElement*, s32, const wchar_t*,
                                       const wchar_t*)
{
    return refuse("addButton");
}

IGUIWindow* CGUIEnvironment::addWindow(const core::rect<s32>&, bool, const wchar_t*, IGUIElement*,
                                       s32)
{
    return refuse("addWindow");
}

IGUIElement* CGUIEnvironment::addModalScreen(IGUIElement*)
{
    return refuse("addModalScreen");
}

IGUIWindow* CGUIEnvironment::addMessageBox(const wchar_t*, const wchar_t*, bool, s32, IGUIElement*,
                                           s32)
{
    return refuse("addMessageBox");
}

IGUIScrollBar* CGUIEnvironment::addScrollBar(bool, const core::rect<s32>&, IGUIElement*, s32)
{
    return refuse("addScrollBar");
}

IGUIImage* CGUIEnvironment::addImage(video::ITexture*, core::position2d<s32>, bool, IGUIElement*,
                                     s32, const wchar_t*)
{
    return refuse("addImage");
}

// Logs the same name as the overload above, so the log does not tell which of the two was called.
IGUIImage* CGUIEnvironment::addImage(const core::rect<s32>&, IGUIElement*, s32, const wchar_t*)
{
    return refuse("addImage");
}

IGUICheckBox* CGUIEnvironment::addCheckBox(bool, const core::rect<s32>&, IGUIElement*, s32,
                                           const wchar_t*)
{
    return refuse("addCheckBox");
}

IGUIListBox* CGUIEnvironment::addListBox(const core::rect<s32>&, IGUIElement*, s32, bool)
{
    return refuse("addListBox");
}

IGUIMeshViewer* CGUIEnvironment::addMeshViewer(const core::rect<s32>&, IGUIElement*, s32,
                                               const wchar_t*)
{
    return refuse("addMeshViewer");
}

IGUIFileOpenDialog* CGUIEnvironment::addFileOpenDialog(const wchar_t*, bool, IGUIElement*, s32)
{
    return refuse("addFileOpenDialog");
}

IGUIColorSelectDialog* CGUIEnvironment::addColorSelectDialog(const wchar_t*, bool, IGUIElement*,
                                                             s32)
{
    return refuse("addColorSelectDialog");
}

// Hangs the new element below the given parent, or directly below the environment when the parent
// is null, so the text always has a place in the tree.
IGUIStaticText* CGUIEnvironment::addStaticText(const wchar_t* text,
                                               const core::rect<s32>& rectangle, bool border,
                                               bool wordWrap, IGUIElement* parent, s32 id,
                                               bool fillBackground)
{
    IGUIStaticText* element = new (EMH_DEFAULT)
        CGUIStaticText(text, border, this, parent ? parent : this, id, rectangle, fillBackground);
    // Word wrap is not among the constructor's arguments and has to be set separately, before the
    // caller sees the element.
    element->setWordWrap(wordWrap);
    // Gives back the creation reference, leaving the element to its parent. The pointer returned
    // is therefore borrowed: it lasts while the element stays in the tree, and a caller that needs
    // it longer has to grab it.
    element->drop();
    return element;
}

IGUIEditBox* CGUIEnvironment::addEditBox(const wchar_t*, const core::rect<s32>&, bool, IGUIElement*,
                                         s32)
{
    return refuse("addEditBox");
}

IGUISpinBox* CGUIEnvironment::addSpinBox(const wchar_t*, const core::rect<s32>&, IGUIElement*, s32)
{
    return refuse("addSpinBox");
}

// The rectangle comes as a pointer here, unlike in the other creators; it is not dereferenced, so
// null is accepted.
IGUIInOutFader* CGUIEnvironment::addInOutFader(const core::rect<s32>*, IGUIElement*, s32)
{
    return refuse("addInOutFader");
}

IGUITabControl* CGUIEnvironment::addTabControl(const core::rect<s32>&, IGUIElement*, bool, bool,
                                               s32)
{
    return refuse("addTabControl");
}

IGUITab* CGUIEnvironment::addTab(const core::rect<s32>&, IGUIElement*, s32)
{
    return refuse("addTab");
}

IGUIContextMenu* CGUIEnvironment::addContextMenu(const core::rect<s32>&, IGUIElement*, s32)
{
    return refuse("addContextMenu");
}

IGUIContextMenu* CGUIEnvironment::addMenu(IGUIElement*, s32)
{
    return refuse("addMenu");
}

IGUIToolBar* CGUIEnvironment::addToolBar(IGUIElement*, s32)
{
    return refuse("addToolBar");
}

IGUIComboBox* CGUIEnvironment::addComboBox(const core::rect<s32>&, IGUIElement*, s32)
{
    return refuse("addComboBox");
}

// To support this or another widget, replace the refusal with the pattern in addStaticText:
// construct with a parent, finish the setup, drop, return.
IGUITable* CGUIEnvironment::addTable(const core::rect<s32>&, IGUIElement*, s32, bool)
{
    return refuse("addTable");
}

} // namespace irr::gui
