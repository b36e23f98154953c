/*
 * Runs the GUI as a tree of elements with this object as its root, routing input and tracking
 * focus, hover and the tool tip. A mouse event first refreshes Hovered, may then move Focus, and
 * is offered to the focused element before the hovered one; key events go to Focus. drawAll fits
 * the root to the screen, draws the tree and lets OnPostRender open a tool tip that is due. Focus,
 * ToolTip and Hovered hold counted references, except that Hovered may be this object, which is
 * not counted.
 */
#include "CGUIEnvironment.h"

#include "CDefaultGUIElementFactory.h"
#include "CGUISkin.h"
#include "IFileSystem.h"
#include "IGUIElementFactory.h"
#include "IGUIFontBitmap.h"
#include "IGUISpriteBank.h"
#include "IGUIStaticText.h"
#include "IOSOperator.h"
#include "IVideoDriver.h"
#include "os.h"

namespace irr::gui
{

// After a tool tip, the next element's tip comes this much sooner.
static constexpr u32 ToolTipRelaunchStep = 500;

static core::rect<s32> driverScreen(video::IVideoDriver* driver)
{
    if (!driver)
        return core::rect<s32>(0, 0, 0, 0);
    const core::dimension2d<s32>& size = driver->getScreenSize();
    return core::rect<s32>(0, 0, size.Width, size.Height);
}

// The base is constructed before the members, so the screen rectangle comes from the driver
// parameter and not from Driver.
CGUIEnvironment::CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver,
                                 IOSOperator* osOperator)
    : IGUIElement(EGUIET_ELEMENT, nullptr, nullptr, 0, driverScreen(driver)), Driver(driver),
      FileSystem(fileSystem), Operator(osOperator)
{
    if (Driver)
        Driver->grab();
    if (FileSystem)
        FileSystem->grab();
    if (Operator)
        Operator->grab();

    // Registration takes its own reference, so the drop leaves the list as the factory's owner.
    // Being registered first makes it index 0, which getDefaultGUIElementFactory relies on.
    IGUIElementFactory* factory = new (EMH_DEFAULT) CDefaultGUIElementFactory(this);
    registerGUIElementFactory(factory);
    factory->drop();

    // Has to come before createSkin, which takes the skin's font and sprite bank from the built-in
    // font.
    loadBuiltInFont();

    IGUISkin* skin = createSkin(EGST_WINDOWS_METALLIC);
    setSkin(skin);
    skin->drop();

    Environment = this;
    setTabGroup(true);
}

CGUIEnvironment::~CGUIEnvironment()
{
    // The root was never grabbed as Hovered, so dropping it here would count down an object
    // already being destroyed.
    if (Hovered && Hovered != this)
        Hovered->drop();
    Hovered = nullptr;
    if (Driver)
        Driver->drop();
    if (Focus)
        Focus->drop();
    Focus = nullptr;
    if (ToolTip)
        ToolTip->drop();
    if (FileSystem)
        FileSystem->drop();
    if (Operator)
        Operator->drop();
    if (CurrentSkin)
        CurrentSkin->drop();
    for (SSpriteBank& bank : Banks)
        if (bank.Bank)
            bank.Bank->drop();
    for (SFont& font : Fonts)
        font.Font->drop();
    for (IGUIElementFactory* factory : Factories)
        factory->drop();
}

core::rect<s32> CGUIEnvironment::screenRect() const
{
    return driverScreen(Driver);
}

void CGUIEnvironment::setSkin(IGUISkin* skin)
{
    // Without this test, setting the current skin again could drop its last reference before the
    // grab.
    if (CurrentSkin == skin)
        return;
    if (CurrentSkin)
        CurrentSkin->drop();
    CurrentSkin = skin;
    if (CurrentSkin)
        CurrentSkin->grab();
}

// The caller owns one reference to the result and must drop it, as the constructor does after
// setSkin.
IGUISkin* CGUIEnvironment::createSkin(EGUI_SKIN_TYPE type)
{
    IGUISkin* skin = new (EMH_DEFAULT) CGUISkin(type, Driver);
    IGUIFont* builtIn = getBuiltInFont();
    skin->setFont(builtIn);
    // Only a bitmap font may be cast to IGUIFontBitmap, so the type is checked first.
    if (builtIn && builtIn->getType() == EGFT_BITMAP)
        skin->setSpriteBank(static_cast<IGUIFontBitmap*>(builtIn)->getSpriteBank());
    return skin;
}

void CGUIEnvironment::drawAll()
{
    if (Driver)
    {
        core::dimension2d<s32> size = Driver->getScreenSize();
        const video::E_ORTHO_ORIENTATION orientation = Driver->getOrthoOrientation();
        // A quarter turn swaps the axes: a 320 by 480 screen gives a GUI of 480 by 320.
        if (orientation == video::EOO_MINUS_90 || orientation == video::EOO_PLUS_90)
            size = core::dimension2d<s32>(size.Height, size.Width);
        const core::position2d<s32>& corner = AbsoluteRect.LowerRightCorner;
        if (corner.X != size.Width || corner.Y != size.Height)
        {
            // The root has no parent to derive its rectangles from, so they are set directly
            // before the update.
            DesiredRect.LowerRightCorner = core::position2d<s32>(size.Width, size.Height);
            AbsoluteClippingRect = DesiredRect;
            AbsoluteRect = DesiredRect;
            updateAbsolutePosition();
        }
    }
    // Later siblings are drawn over earlier ones, so the tip is moved to the front before drawing.
    if (ToolTip)
        bringToFront(ToolTip);
    draw();
    OnPostRender(os::Timer::getTime());
}

static SEvent makeGUIEvent(IGUIElement* caller, IGUIElement* element, EGUI_EVENT_TYPE kind)
{
    SEvent event{};
    event.EventType = EET_GUI_EVENT;
    event.GUIEvent.Caller = caller;
    event.GUIEvent.Element = element;
    event.GUIEvent.EventType = kind;
    return event;
}

void CGUIEnvironment::updateHoveredElement(core::position2d<s32> mousePosition)
{
    // The old element keeps its reference until the end of the method, so it is still valid when
    // it receives the left event.
    IGUIElement* previous = Hovered;
    LastHoveredMousePos = mousePosition;

    Hovered = getElementFromPoint(mousePosition);
    if (Hovered)
    {
        const u32 now = os::Timer::getTime();
        if (Hovered != this)
            Hovered->grab();
        if (Hovered != previous)
        {
            if (previous)
                previous->OnEvent(makeGUIEvent(previous, nullptr, EGET_ELEMENT_LEFT));
            if (ToolTip)
            {
                // remove detaches the tip from the tree, and drop gives up the extra reference
                // taken in showToolTip.
                ToolTip->remove();
                ToolTip->drop();
                ToolTip = nullptr;
                ToolTipLaunchTime += ToolTipRelaunchStep;
            }
            else if (now - ToolTipLaunchTime < ToolTipLaunchTime)
            {
                ToolTipLaunchTime += ToolTipRelaunchStep;
            }
            else
            {
                ToolTipLaunchTime = now;
            }
            Hovered->OnEvent(makeGUIEvent(Hovered, nullptr, EGET_ELEMENT_HOVERED));
        }
    }
    if (previous && previous != this)
        previous->drop();
}

// Uses Hovered, CurrentSkin and the font unchecked; OnPostRender tests all three before calling.
void CGUIEnvironment::showToolTip()
{
    IGUIFont* font = CurrentSkin->getFont(EGDF_TOOLTIP);
    const core::stringw& text = Hovered->getToolTipText();
    const core::dimension2d<s32> textSize = font->getDimension(text.c_str());
    const s32 width = textSize.Width + 2 * CurrentSkin->getSize(EGDS_TEXT_DISTANCE_X);
    const s32 height = textSize.Height + 2 * CurrentSkin->getSize(EGDS_TEXT_DISTANCE_Y);

    // The tip sits just above the pointer: with the mouse at y = 100 and a height of 20, its top
    // is 79 and its bottom 98.
    core::rect<s32> pos(LastHoveredMousePos, LastHoveredMousePos);
    pos.UpperLeftCorner.Y -= height + 1;
    pos.LowerRightCorner.Y = pos.UpperLeftCorner.Y + height - 1;
    pos.LowerRightCorner.X = pos.UpperLeftCorner.X + width;
    // Keeps a tip opened near a screen edge within the root's rectangle.
    pos.constrainTo(AbsoluteRect);

    ToolTip = addStaticText(text.c_str(), pos, true, true, this, -1, true);
    if (!ToolTip)
        return;
    ToolTip->setOverrideColor(CurrentSkin->getColor(EGDC_TOOLTIP));
    ToolTip->setBackgroundColor(CurrentSkin->getColor(EGDC_TOOLTIP_BACKGROUND));
    ToolTip->setOverrideFont(font);
    ToolTip->setSubElement(true);
    // This reference is separate from the parent's, so ToolTip stays valid even after clear has
    // removed the children.
    ToolTip->grab();

    // The height is set again from the text as laid out with the override font.
    core::rect<s32> rect = ToolTip->getRelativePosition();
    rect.LowerRightCorner.Y = rect.UpperLeftCorner.Y + ToolTip->getTextHeight();
    ToolTip->setRelativePosition(rect);
}

// Runs after draw within drawAll, so a tip opened here first appears in the next frame.
void CGUIEnvironment::OnPostRender(u32 time)
{
    const bool due = time - ToolTipLaunchTime >= ToolTipLaunchDelay;
    if (due && Hovered && Hovered != this && !ToolTip && !Hovered->getToolTipText().empty() &&
        CurrentSkin && CurrentSkin->getFont(EGDF_TOOLTIP))
        showToolTip();
    IGUIElement::OnPostRender(time);
}

// Returns false if the element already has the focus or if either side refuses by returning true
// from its event: the old element on losing the focus, the new one on gaining it. A refusal leaves
// Focus as it was before that event, unless the handler itself changed it.
bool CGUIEnvironment::setFocus(IGUIElement* element)
{
    if (Focus == element)
        return false;
    // Focusing the root means that no element has the focus.
    if (element == this)
        element = nullptr;
    // This reference becomes the one Focus holds, so each refusal below has to drop it again.
    if (element)
        element->grab();

    if (Focus)
    {
        // The handler may remove the element or change Focus; the extra reference keeps the
        // element alive until the call returns.
        IGUIElement* old = Focus;
        old->grab();
        if (old->OnEvent(makeGUIEvent(old, element, EGET_ELEMENT_FOCUS_LOST)))
        {
            if (element)
                element->drop();
            old->drop();
            return false;
        }
        old->drop();
    }

    if (element)
    {
        // Focus is read afresh, since the handler of the old element may have changed it.
        IGUIElement* current = Focus;
        if (current)
            current->grab();
        if (element->OnEvent(makeGUIEvent(element, current, EGET_ELEMENT_FOCUSED)))
        {
            element->drop();
            if (current)
                current->drop();
            return false;
        }
        if (current)
            current->drop();
    }

    if (Focus)
        Focus->drop();
    Focus = element;
    return true;
}

bool CGUIEnvironment::removeFocus(IGUIElement* element)
{
    if (!Focus)
        return true;
    if (Focus == element)
    {
        if (Focus->OnEvent(makeGUIEvent(Focus, nullptr, EGET_ELEMENT_FOCUS_LOST)))
            return false;
        // The handler may have cleared Focus itself, which leaves nothing to drop.
        if (!Focus)
            return true;
    }
    Focus->drop();
    Focus = nullptr;
    return true;
}

IGUIElement* CGUIEnvironment::getNextElement(bool reverse, bool group)
{
    IGUIElement* tabGroup = Focus;
    while (tabGroup && !tabGroup->isTabGroup())
        tabGroup = tabGroup->getParent();

    // -1 stands for no tab order to continue from.
    s32 startOrder = -1;
    if (group && tabGroup)
    {
        startOrder = tabGroup->getTabOrder();
    }
    else if (!group && Focus && !Focus->isTabGroup())
    {
        startOrder = Focus->getTabOrder();
        // An element without an order takes that of its nearest ancestor that has one: with -1
        // inside a parent of order 3, the search starts from 3.
        for (IGUIElement* el = Focus->getParent(); startOrder == -1 && el; el = el->getParent())
            startOrder = el->getTabOrder();
    }

    // Moving between groups searches the whole tree, while moving between elements stays inside
    // the current group.
    IGUIElement* start = (group || !tabGroup) ? this : tabGroup;
    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    start->IGUIElement::getNextElement(startOrder, reverse, group, first, closest, false);
    // The next element in order is preferred; first is the fallback when the search has run past
    // the end.
    if (closest)
        return closest;
    if (first)
        return first;
    return group ? this : nullptr;
}

bool CGUIEnvironment::postMouseEvent(const SEvent& event)
{
    updateHoveredElement(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y));
    // A press moves the focus to the element under the mouse. A press on the bare root clears it,
    // because setFocus treats the root as null.
    if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN &&
        ((Hovered && Hovered != Focus) || !Focus))
        setFocus(Hovered);

    if (Focus)
    {
        if (Focus->OnEvent(event))
            return true;
        // Tested again because the handler may have given up the focus; only then does the hovered
        // element get the event.
        if (Focus)
            return false;
    }
    return Hovered ? Hovered->OnEvent(event) : false;
}

bool CGUIEnvironment::postKeyEvent(const SEvent& event)
{
    if (event.KeyInput.PressedDown && event.KeyInput.Key == KEY_TAB)
    {
        // Shift reverses the direction and Control moves between tab groups. If the focus does not
        // move, Tab is delivered to the focused element like other keys.
        IGUIElement* next = getNextElement(event.KeyInput.Shift, event.KeyInput.Control);
        if (next && next != Focus && setFocus(next))
            return true;
    }
    return Focus ? Focus->OnEvent(event) : false;
}

bool CGUIEnvironment::postEventFromUser(const SEvent& event)
{
    switch (event.EventType)
    {
    case EET_MOUSE_INPUT_EVENT:
        return postMouseEvent(event);
    case EET_KEY_INPUT_EVENT:
        return postKeyEvent(event);
    default:
        // False lets the device offer the event to its scene manager.
        return false;
    }
}

bool CGUIEnvironment::OnEvent(const SEvent& event)
{
    // Mouse and key events stop here because the device has already shown them to the user's
    // receiver before the GUI.
    if (!UserReceiver || event.EventType == EET_MOUSE_INPUT_EVENT ||
        event.EventType == EET_KEY_INPUT_EVENT)
        return false;
    // Events raised for the root itself, such as its being hovered, are not reported to the user.
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == this)
        return false;
    return UserReceiver->OnEvent(event);
}

void CGUIEnvironment::clear()
{
    if (Focus)
        Focus->drop();
    Focus = nullptr;
    if (Hovered && Hovered != this)
    {
        Hovered->drop();
        Hovered = nullptr;
    }
    // Relies on remove taking the element out of Children; otherwise the loop would not end.
    while (!Children.empty())
        Children.getLast()->remove();
}

void CGUIEnvironment::registerGUIElementFactory(IGUIElementFactory* factory)
{
    if (!factory)
        return;
    factory->grab();
    Factories.push_back(factory);
}

IGUIElementFactory* CGUIEnvironment::getGUIElementFactory(u32 index) const
{
    return index < Factories.size() ? Factories[index] : nullptr;
}

IGUIElementFactory* CGUIEnvironment::getDefaultGUIElementFactory() const
{
    return getGUIElementFactory(0);
}

IGUIElement* CGUIEnvironment::addGUIElement(const c8* typeName, IGUIElement* parent)
{
    if (!parent)
        parent = this;
    // Factories are asked in the order of registration and the first to return an element wins, so
    // the default factory comes before added ones.
    for (IGUIElementFactory* factory : Factories)
        if (IGUIElement* element = factory->addGUIElement(typeName, parent))
            return element;
    return nullptr;
}

} // namespace irr::gui
