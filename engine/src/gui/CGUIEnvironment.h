// The GUI environment, which is also the root element of the GUI tree.
#pragma once

#include "IGUIElement.h"
#include "IGUIEnvironment.h"
#include "irrArray.h"
#include "irrString.h"

namespace irr::gui
{

// One object plays both roles, so `this` doubles as the default parent of a static text and as the
// start of a save that names none. Its own attributes are only the skin settings; its rectangles
// are set from the screen when attributes are read and are never written out. Fonts and sprite
// banks live in two tables searched by name, and the references made at creation stay with those
// tables, so callers of the getters receive borrowed pointers.
class CGUIEnvironment : public IGUIEnvironment, public IGUIElement
{
public:
    // Each of the three may be null.
    CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver,
                    IOSOperator* osOperator);
    ~CGUIEnvironment() override;

    void drawAll() override;
    bool setFocus(IGUIElement* element) override;
    IGUIElement* getFocus() const override { return Focus; }
    bool removeFocus(IGUIElement* element) override;
    // Compares pointers only, so passing null answers true while nothing holds the focus.
    bool hasFocus(IGUIElement* element) const override { return element == Focus; }

    video::IVideoDriver* getVideoDriver() const override { return Driver; }
    io::IFileSystem* getFileSystem() const override { return FileSystem; }
    IOSOperator* getOSOperator() const override { return Operator; }

    void clear() override;
    bool postEventFromUser(const SEvent& event) override;
    // Stored as a plain pointer with no reference taken, so the receiver has to outlive its use
    // here or be replaced with null first.
    void setUserEventReceiver(IEventReceiver* receiver) override { UserReceiver = receiver; }

    IGUISkin* getSkin() const override { return CurrentSkin; }
    // deserializeAttributes drops its own reference right after this call and goes on using
    // CurrentSkin, so an implementation must hold a reference to the skin it stores.
    void setSkin(IGUISkin* skin) override;
    IGUISkin* createSkin(EGUI_SKIN_TYPE type) override;

    IGUIFont* getFont(const c8* fileName) override;
    // TrueType fonts are not created by either overload: both return null for any argument. The
    // remove methods below therefore have nothing to undo and report true whatever they are given,
    // which says nothing about whether such a font existed.
    IGUIFont* getTTFont(const c8*, u32) override { return nullptr; }
    IGUIFont* getTTFont(io::IReadFile*, u32) override { return nullptr; }
    bool removeTTFont(const c8*, u32) override { return true; }
    bool removeTTFont(io::IReadFile*, u32) override { return true; }
    bool removeTTFontFace(const c8*) override { return true; }
    bool removeTTFontFace(io::IReadFile*) override { return true; }
    IGUIFont* getBuiltInFont() const override;
    // Only finds banks that addEmptySpriteBank has put in the table before; it does not read the
    // file.
    IGUISpriteBank* getSpriteBank(const c8* fileName) override;
    IGUISpriteBank* addEmptySpriteBank(const c8* name) override;

    IGUIElement* getRootGUIElement() override { return this; }

    IGUIButton* addButton(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
                          const wchar_t* text, const wchar_t* toolTipText) override;
    IGUIWindow* addWindow(const core::rect<s32>& rectangle, bool modal, const wchar_t* text,
                          IGUIElement* parent, s32 id) override;
    IGUIElement* addModalScreen(IGUIElement* parent) override;
    IGUIWindow* addMessageBox(const wchar_t* caption, const wchar_t* text, bool modal, s32 flags,
                              IGUIElement* parent, s32 id) override;
    IGUIScrollBar* addScrollBar(bool horizontal, const core::rect<s32>& rectangle,
                                IGUIElement* parent, s32 id) override;
    IGUIImage* addImage(video::ITexture* image, core::position2d<s32> position,
                        bool useAlphaChannel, IGUIElement* parent, s32 id,
                        const wchar_t* text) override;
    IGUIImage* addImage(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
                        const wchar_t* text) override;
    IGUICheckBox* addCheckBox(bool checked, const core::rect<s32>& rectangle, IGUIElement* parent,
                              s32 id, const wchar_t* text) override;
    IGUIListBox* addListBox(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
                            bool drawBackground) override;
    IGUIMeshViewer* addMeshViewer(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
                                  const wchar_t* text) override;
    IGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title, bool modal, IGUIElement* parent,
                                          s32 id) override;
    IGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title, bool modal,
                                                IGUIElement* parent, s32 id) override;
    IGUIStaticText* addStaticText(const wchar_t* text, const core::rect<s32>& rectangle,
                                  bool border, bool wordWrap, IGUIElement* parent, s32 id,
                                  bool fillBackground) override;
    IGUIEditBox* addEditBox(const wchar_t* text, const core::rect<s32>& rectangle, bool border,
                            IGUIElement* parent, s32 id) override;
    IGUISpinBox* addSpinBox(const wchar_t* text, const core::rect<s32>& rectangle,
                            IGUIElement* parent, s32 id) override;
    IGUIInOutFader* addInOutFader(const core::rect<s32>* rectangle, IGUIElement* parent,
                                  s32 id) override;
    IGUITabControl* addTabControl(const core::rect<s32>& rectangle, IGUIElement* parent,
                                  bool fillBackground, bool border, s32 id) override;
    IGUITab* addTab(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id) override;
    IGUIContextMenu* addContextMenu(const core::rect<s32>& rectangle, IGUIElement* parent,
                                    s32 id) override;
    IGUIContextMenu* addMenu(IGUIElement* parent, s32 id) override;
    IGUIToolBar* addToolBar(IGUIElement* parent, s32 id) override;
    IGUIComboBox* addComboBox(const core::rect<s32>& rectangle, IGUIElement* parent,
                              s32 id) override;
    IGUITable* addTable(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
                        bool drawBackground) override;

    IGUIElementFactory* getDefaultGUIElementFactory() const override;
    void registerGUIElementFactory(IGUIElementFactory* factory) override;
    u32 getRegisteredGUIElementFactoryCount() const override { return Factories.size(); }
    IGUIElementFactory* getGUIElementFactory(u32 index) const override;
    IGUIElement* addGUIElement(const c8* typeName, IGUIElement* parent = nullptr) override;

    bool saveGUI(const c8* fileName, IGUIElement* start = nullptr) override;
    // With no start the whole tree is written from the environment down; with one, only that
    // element and what lies below it.
    bool saveGUI(io::IWriteFile* file, IGUIElement* start = nullptr) override;
    bool loadGUI(const c8* fileName, IGUIElement* parent = nullptr) override;
    // Leave the parent null to let the file's root settings, such as the skin, apply to this
    // environment. The elements read are added to the existing tree; nothing already there is
    // cleared.
    bool loadGUI(io::IReadFile* file, IGUIElement* parent = nullptr) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void writeGUIElement(io::IXMLWriter* writer, IGUIElement* node) override;
    void readGUIElement(io::IIrrXMLReader<wchar_t>* reader, IGUIElement* parent) override;

    bool OnEvent(const SEvent& event) override;
    void OnPostRender(u32 time) override;

    // A row of the font table. Ordering looks at the name alone, so findEntry can search with a
    // key whose Font is null.
    struct SFont
    {
        core::stringc Filename;
        // Holds the reference from the font's creation, which getFont and loadBuiltInFont hand
        // over instead of dropping.
        IGUIFont* Font;
        bool operator<(const SFont& other) const { return Filename < other.Filename; }
    };

    // Works like SFont, with names lowered by addEmptySpriteBank before they are stored. A
    // CGUIFont adds its own bank here under its file name.
    struct SSpriteBank
    {
        core::stringc Filename;
        IGUISpriteBank* Bank;
        bool operator<(const SSpriteBank& other) const { return Filename < other.Filename; }
    };

private:
    void loadBuiltInFont();
    void updateHoveredElement(core::position2d<s32> mousePosition);
    IGUIElement* getNextElement(bool reverse, bool group);
    void showToolTip();
    bool postMouseEvent(const SEvent& event);
    bool postKeyEvent(const SEvent& event);
    core::rect<s32> screenRect() const;

    u32 ToolTipLaunchTime = 0;
    u32 ToolTipLaunchDelay = 1000;
    IGUIStaticText* ToolTip = nullptr;
    core::array<IGUIElementFactory*> Factories;
    // A lookup sorts this array, and a new font is appended at the end, so an index is good only
    // until the next lookup or insertion. Keep the font pointer, not its position.
    core::array<SFont> Fonts;
    core::array<SSpriteBank> Banks;
    // A CGUIFont copies this pointer when it is constructed, and with a null driver all its load
    // methods return false.
    video::IVideoDriver* Driver;
    IGUIElement* Hovered = nullptr;
    IGUIElement* Focus = nullptr;
    core::position2d<s32> LastHoveredMousePos;
    // While this is null, serializeAttributes writes nothing and the saved file carries no root
    // tag.
    IGUISkin* CurrentSkin = nullptr;
    // When null, saving and loading GUI files fail with false, and getFont can return only fonts
    // already in the table.
    io::IFileSystem* FileSystem;
    IEventReceiver* UserReceiver = nullptr;
    IOSOperator* Operator;
    // How many nested readGUIElement calls are open. It is raised and lowered around each
    // recursive call, so it is back at its starting value when a load ends, whichever way the
    // inner calls return.
    u32 ReadDepth = 0;
};

// The lookup name of a font or sprite bank: A to Z lowered, null as "".
core::stringc makeLookupName(const c8* name);

} // namespace irr::gui
