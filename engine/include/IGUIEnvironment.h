// The GUI root: focus, hover and tool tips, the skin, the font and sprite-bank
// tables, the element factories, and GUI files.
#pragma once

#include "IGUISkin.h"
#include "IReferenceCounted.h"
#include "irrXML.h"
#include "rect.h"

namespace irr
{

class IEventReceiver;
class IOSOperator;
struct SEvent;

namespace io
{
class IAttributes;
class IFileSystem;
class IReadFile;
class IWriteFile;
class IXMLWriter;
struct SAttributeReadWriteOptions;
} // namespace io

namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video

namespace gui
{

class IGUIButton;
class IGUICheckBox;
class IGUIColorSelectDialog;
class IGUIComboBox;
class IGUIContextMenu;
class IGUIEditBox;
class IGUIElement;
class IGUIElementFactory;
class IGUIFileOpenDialog;
class IGUIFont;
class IGUIImage;
class IGUIInOutFader;
class IGUIListBox;
class IGUIMeshViewer;
class IGUIScrollBar;
class IGUISpinBox;
class IGUISpriteBank;
class IGUIStaticText;
class IGUITab;
class IGUITabControl;
class IGUITable;
class IGUIToolBar;
class IGUIWindow;

// The device owns the environment. Created elements belong to their parent
// (the root when none is given); the caller gets no reference. Of the stock
// widgets only static text is made: every other add call refuses with null
// and a log line.
class IGUIEnvironment : public virtual IReferenceCounted
{
public:
    virtual void drawAll() = 0;
    // The focused element is grabbed while it has the focus; false when it had
    // it already, or when the old focus or the element absorbs the change.
    virtual bool setFocus(IGUIElement* element) = 0;
    virtual IGUIElement* getFocus() const = 0;
    virtual bool removeFocus(IGUIElement* element) = 0;
    virtual bool hasFocus(IGUIElement* element) const = 0;

    virtual video::IVideoDriver* getVideoDriver() const = 0;
    virtual io::IFileSystem* getFileSystem() const = 0;
    virtual IOSOperator* getOSOperator() const = 0;

    // Drops the focus and hover and removes every element under the root.
    virtual void clear() = 0;
    virtual bool postEventFromUser(const SEvent& event) = 0;
    // Not counted.
    virtual void setUserEventReceiver(IEventReceiver* receiver) = 0;

    virtual IGUISkin* getSkin() const = 0;
    // Grabs the new skin and drops the old one.
    virtual void setSkin(IGUISkin* skin) = 0;
    // The caller owns the new skin; it is not installed.
    virtual IGUISkin* createSkin(EGUI_SKIN_TYPE type) = 0;

    // Loads the font on its first request; names are matched without case.
    // The environment owns it (no reference for the caller); null, with an
    // error line, when the file is missing or unreadable.
    virtual IGUIFont* getFont(const c8* fileName) = 0;

    // No TrueType font is ever loaded: null, and removal always succeeds.
    virtual IGUIFont* getTTFont(const c8* fileName, u32 size) = 0;
    virtual IGUIFont* getTTFont(io::IReadFile* file, u32 size) = 0;
    virtual bool removeTTFont(const c8* fileName, u32 size) = 0;
    virtual bool removeTTFont(io::IReadFile* file, u32 size) = 0;
    virtual bool removeTTFontFace(const c8* fileName) = 0;
    virtual bool removeTTFontFace(io::IReadFile* file) = 0;

    // The first font loaded; null before any.
    virtual IGUIFont* getBuiltInFont() const = 0;
    // A bank already added under the name, else null: banks are not read
    // from files. Owned by the environment.
    virtual IGUISpriteBank* getSpriteBank(const c8* fileName) = 0;
    // Null when a bank of that name exists already.
    virtual IGUISpriteBank* addEmptySpriteBank(const c8* name) = 0;

    virtual IGUIElement* getRootGUIElement() = 0;

    virtual IGUIButton* addButton(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                  s32 id = -1, const wchar_t* text = nullptr,
                                  const wchar_t* toolTipText = nullptr) = 0;
    virtual IGUIWindow* addWindow(const core::rect<s32>& rectangle, bool modal = false,
                                  const wchar_t* text = nullptr, IGUIElement* parent = nullptr,
                                  s32 id = -1) = 0;
    virtual IGUIElement* addModalScreen(IGUIElement* parent) = 0;
    virtual IGUIWindow* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr,
                                      bool modal = true, s32 flags = 1,
                                      IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIScrollBar* addScrollBar(bool horizontal, const core::rect<s32>& rectangle,
                                        IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIImage* addImage(video::ITexture* image, core::position2d<s32> position,
                                bool useAlphaChannel = true, IGUIElement* parent = nullptr,
                                s32 id = -1, const wchar_t* text = nullptr) = 0;
    virtual IGUIImage* addImage(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                s32 id = -1, const wchar_t* text = nullptr) = 0;
    virtual IGUICheckBox* addCheckBox(bool checked, const core::rect<s32>& rectangle,
                                      IGUIElement* parent = nullptr, s32 id = -1,
                                      const wchar_t* text = nullptr) = 0;
    virtual IGUIListBox* addListBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                    s32 id = -1, bool drawBackground = false) = 0;
    virtual IGUIMeshViewer* addMeshViewer(const core::rect<s32>& rectangle,
                                          IGUIElement* parent = nullptr, s32 id = -1,
                                          const wchar_t* text = nullptr) = 0;
    virtual IGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
                                                  IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title = nullptr,
                                                        bool modal = true,
                                                        IGUIElement* parent = nullptr,
                                                        s32 id = -1) = 0;
    virtual IGUIStaticText* addStaticText(const wchar_t* text, const core::rect<s32>& rectangle,
                                          bool border = false, bool wordWrap = true,
                                          IGUIElement* parent = nullptr, s32 id = -1,
                                          bool fillBackground = false) = 0;
    virtual IGUIEditBox* addEditBox(const wchar_t* text, const core::rect<s32>& rectangle,
                                    bool border = true, IGUIElement* parent = nullptr,
                                    s32 id = -1) = 0;
    virtual IGUISpinBox* addSpinBox(const wchar_t* text, const core::rect<s32>& rectangle,
                                    IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIInOutFader* addInOutFader(const core::rect<s32>* rectangle = nullptr,
                                          IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUITabControl* addTabControl(const core::rect<s32>& rectangle,
                                          IGUIElement* parent = nullptr,
                                          bool fillBackground = false, bool border = true,
                                          s32 id = -1) = 0;
    virtual IGUITab* addTab(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                            s32 id = -1) = 0;
    virtual IGUIContextMenu* addContextMenu(const core::rect<s32>& rectangle,
                                            IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIContextMenu* addMenu(IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIToolBar* addToolBar(IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIComboBox* addComboBox(const core::rect<s32>& rectangle,
                                      IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUITable* addTable(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                s32 id = -1, bool drawBackground = false) = 0;

    virtual IGUIElementFactory* getDefaultGUIElementFactory() const = 0;
    // Null is ignored.
    virtual void registerGUIElementFactory(IGUIElementFactory* factory) = 0;
    virtual u32 getRegisteredGUIElementFactoryCount() const = 0;
    virtual IGUIElementFactory* getGUIElementFactory(u32 index) const = 0;
    // The first element that a factory makes, asked in registration order.
    virtual IGUIElement* addGUIElement(const c8* typeName, IGUIElement* parent = nullptr) = 0;

    // The subtree of `start` (the root when null) as a GUI file.
    virtual bool saveGUI(const c8* fileName, IGUIElement* start = nullptr) = 0;
    virtual bool saveGUI(io::IWriteFile* file, IGUIElement* start = nullptr) = 0;
    // Adds the file's elements; removes nothing.
    virtual bool loadGUI(const c8* fileName, IGUIElement* parent = nullptr) = 0;
    virtual bool loadGUI(io::IReadFile* file, IGUIElement* parent = nullptr) = 0;

    // The skin settings of a GUI file.
    virtual void serializeAttributes(io::IAttributes* out,
                                     io::SAttributeReadWriteOptions* options = nullptr) const = 0;
    virtual void deserializeAttributes(io::IAttributes* in,
                                       io::SAttributeReadWriteOptions* options = nullptr) = 0;

    virtual void writeGUIElement(io::IXMLWriter* writer, IGUIElement* node) = 0;
    virtual void readGUIElement(io::IIrrXMLReader<wchar_t>* reader, IGUIElement* parent) = 0;

    virtual ~IGUIEnvironment() = default;
};

} // namespace gui
} // namespace irr
