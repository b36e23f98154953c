/*
 * Drives a GUI environment through its public calls: focus, event routing, tab order, tool tips,
 * the element factory and the font table. Input goes in through postEventFromUser. Probe elements
 * record what reaches them and can veto focus changes, and UserReceiver collects what is passed up
 * beyond the root. The environment is itself the root element, so it also serves as default parent
 * and as the target that clears the focus. Tool tips depend on the timer and on the time given to
 * OnPostRender.
 */
#include "../../../engine/src/gui/CGUIEnvironment.h"
#include "GuiFixtures.h"

#include "IGUIElementFactory.h"
#include "IGUIFont.h"
#include "IGUIStaticText.h"
#include "os.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::gui;
using guitest::LogCatcher;
using guitest::RecordingDriver;
using guitest::ScopedLog;

namespace
{

// An element that records the GUI events it receives and can refuse to lose
// or take the focus.
class Probe : public IGUIElement
{
public:
    Probe(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rect)
        : IGUIElement(EGUIET_ELEMENT, environment, parent, id, rect)
    {
        // The parent took its own reference in the base constructor, so the probe lives on under
        // its parent. A parent is therefore required: without one, this would delete the object
        // while it is being built.
        drop();
    }

    bool OnEvent(const SEvent& event) override
    {
        if (event.EventType == EET_GUI_EVENT)
        {
            // Recorded before the answer is given, so refused focus changes show up in the list
            // too.
            kinds.push_back(event.GUIEvent.EventType);
            // True means the event was absorbed, which the environment takes as a veto: the
            // element keeps the focus it was about to lose. The same answer to the focused event
            // below turns the focus down.
            if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUS_LOST)
                return keepFocus;
            if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUSED)
                return refuseFocus;
            return false;
        }
        // Counts whatever is not a GUI event, in these tests mouse and key input.
        ++inputEvents;
        return absorbInput;
    }

    std::vector<EGUI_EVENT_TYPE> kinds;
    int inputEvents = 0;
    bool keepFocus = false;
    bool refuseFocus = false;
    bool absorbInput = false;
};

class UserReceiver : public IEventReceiver
{
public:
    bool OnEvent(const SEvent& event) override
    {
        types.push_back(event.EventType);
        // Answering true lets a test tell from an element's own OnEvent result that the event got
        // this far.
        return true;
    }
    std::vector<EEVENT_TYPE> types;
};

SEvent mouse(s32 x, s32 y, EMOUSE_INPUT_EVENT kind)
{
    SEvent event{};
    event.EventType = EET_MOUSE_INPUT_EVENT;
    event.MouseInput.X = x;
    event.MouseInput.Y = y;
    event.MouseInput.Event = kind;
    return event;
}

SEvent key(EKEY_CODE code, bool down, bool shift = false, bool control = false)
{
    SEvent event{};
    event.EventType = EET_KEY_INPUT_EVENT;
    event.KeyInput.Key = code;
    event.KeyInput.PressedDown = down;
    event.KeyInput.Shift = shift;
    event.KeyInput.Control = control;
    return event;
}

struct Environment : guitest::GuiTest
{

    Probe* probe(s32 id, core::rect<s32> rect, IGUIElement* parent = nullptr)
    {
        // The parent owns the probe, so the returned pointer is valid until the probe is removed
        // or the environment is cleared. Without a given parent it becomes a child of the root.
        return new Probe(environment, parent ? parent : environment, id, rect);
    }
};

} // namespace

TEST_F(Environment, ConstructionInstallsFactorySkinAndBuiltInFont)
{
    // One factory is registered, so index 0 is the only valid one and index 1 gives null.
    EXPECT_EQ(environment->getRegisteredGUIElementFactoryCount(), 1u);
    EXPECT_EQ(environment->getGUIElementFactory(1), nullptr);
    EXPECT_NE(environment->getDefaultGUIElementFactory(), nullptr);
    ASSERT_NE(environment->getSkin(), nullptr);
    EXPECT_EQ(environment->getSkin()->getType(), EGST_WINDOWS_METALLIC);
    ASSERT_NE(environment->getBuiltInFont(), nullptr);
    EXPECT_EQ(environment->getSkin()->getFont(), environment->getBuiltInFont());
    // The root takes the size of the driver's screen; the tool tip tests below rely on these 480
    // by 320 pixels.
    EXPECT_EQ(environment->getAbsolutePosition(), core::rect<s32>(0, 0, 480, 320));
    EXPECT_EQ(environment->getRootGUIElement(), environment);
    EXPECT_TRUE(environment->isTabGroup());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Environment, TrueTypeFontsAreNeverLoaded)
{
    EXPECT_EQ(environment->getTTFont("any.ttf", 12), nullptr);
    EXPECT_EQ(environment->getTTFont(static_cast<io::IReadFile*>(nullptr), 12), nullptr);
    // Removal reports success although no font was loaded, and a null name is accepted as well.
    EXPECT_TRUE(environment->removeTTFont("any.ttf", 12));
    EXPECT_TRUE(environment->removeTTFontFace(static_cast<const c8*>(nullptr)));
}

TEST_F(Environment, FocusChanges)
{
    Probe* a = probe(1, {0, 0, 10, 10});
    Probe* b = probe(2, {20, 0, 30, 10});

    // Null is refused, whereas the environment itself is a valid target that means no focus: the
    // call succeeds and getFocus gives null.
    EXPECT_FALSE(environment->setFocus(nullptr));
    EXPECT_TRUE(environment->setFocus(environment));
    EXPECT_EQ(environment->getFocus(), nullptr);

    EXPECT_TRUE(environment->setFocus(a));
    // Focusing the element that already has the focus returns false and sends no second event, so
    // the list still holds one entry.
    EXPECT_FALSE(environment->setFocus(a));
    EXPECT_EQ(a->kinds, std::vector<EGUI_EVENT_TYPE>{EGET_ELEMENT_FOCUSED});

    // The holder is asked first. When it refuses to let go, the change ends there and b never
    // hears of it.
    a->keepFocus = true;
    EXPECT_FALSE(environment->setFocus(b));
    EXPECT_TRUE(environment->hasFocus(a));
    EXPECT_TRUE(b->kinds.empty());

    a->keepFocus = false;
    // Now a agrees to let go but b turns the focus down. The focus moves only after both have
    // agreed, so it stays with a.
    b->refuseFocus = true;
    EXPECT_FALSE(environment->setFocus(b));
    EXPECT_TRUE(environment->hasFocus(a));

    EXPECT_TRUE(environment->setFocus(environment));
    EXPECT_EQ(environment->getFocus(), nullptr);
    EXPECT_EQ(a->kinds.back(), EGET_ELEMENT_FOCUS_LOST);
}

TEST_F(Environment, RemoveFocusOfAnotherElementStillClears)
{
    Probe* a = probe(1, {0, 0, 10, 10});
    Probe* b = probe(2, {20, 0, 30, 10});
    // Succeeds even though nothing has the focus yet.
    EXPECT_TRUE(environment->removeFocus(a));
    environment->setFocus(a);
    a->kinds.clear();
    // The focus is cleared although b does not hold it, and a is not told: its event list stays
    // empty.
    EXPECT_TRUE(environment->removeFocus(b));
    EXPECT_EQ(environment->getFocus(), nullptr);
    EXPECT_TRUE(a->kinds.empty());
}

TEST_F(Environment, MousePressMovesFocusAndRoutesTheEvent)
{
    Probe* a = probe(1, {0, 0, 10, 10});
    Probe* b = probe(2, {20, 0, 30, 10});
    // The press both moves the focus to a and is delivered to it. The result is false because the
    // probe does not absorb input, not because the focus failed to move.
    EXPECT_FALSE(environment->postEventFromUser(mouse(5, 5, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_TRUE(environment->hasFocus(a));
    EXPECT_EQ(a->inputEvents, 1);

    // Hover events accompany moves: b is entered and a left.
    environment->postEventFromUser(mouse(25, 5, EMIE_MOUSE_MOVED));
    EXPECT_EQ(b->kinds.front(), EGET_ELEMENT_HOVERED);
    EXPECT_EQ(a->kinds.back(), EGET_ELEMENT_LEFT);
    // The move went to a, which has the focus, although the pointer was over b. Hovering follows
    // the pointer, input follows the focus.
    EXPECT_EQ(a->inputEvents, 2);

    // A press on empty space takes the focus away; the root does not pass mouse input on.
    EXPECT_FALSE(environment->postEventFromUser(mouse(200, 200, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_EQ(environment->getFocus(), nullptr);

    b->absorbInput = true;
    EXPECT_TRUE(environment->postEventFromUser(mouse(25, 5, EMIE_LMOUSE_PRESSED_DOWN)));
    // The second press finds b focused already, where setFocus alone would return false. The event
    // must still reach b and count as handled.
    EXPECT_TRUE(environment->postEventFromUser(mouse(25, 5, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_TRUE(environment->hasFocus(b));
}

TEST_F(Environment, TabKeyWalksTheTabOrder)
{
    Probe* stops[3];
    for (s32 i = 0; i < 3; ++i)
    {
        stops[i] = probe(i, {0, 0, 5, 5});
        stops[i]->setTabStop(true);
        stops[i]->setTabOrder(i + 1);
    }
    // With nothing focused, Tab starts at the lowest order. Each press goes one order up, and the
    // third argument of key, shift, makes it go down instead: 1, 2, back to 1, then round to 3.
    EXPECT_TRUE(environment->postEventFromUser(key(KEY_TAB, true)));
    EXPECT_TRUE(environment->hasFocus(stops[0]));
    EXPECT_TRUE(environment->postEventFromUser(key(KEY_TAB, true)));
    EXPECT_TRUE(environment->hasFocus(stops[1]));
    EXPECT_TRUE(environment->postEventFromUser(key(KEY_TAB, true, true)));
    EXPECT_TRUE(environment->hasFocus(stops[0]));
    // Backwards from the first wraps to the highest order.
    EXPECT_TRUE(environment->postEventFromUser(key(KEY_TAB, true, true)));
    EXPECT_TRUE(environment->hasFocus(stops[2]));

    // Taken as a baseline so that only the two events below are counted.
    const int before = stops[2]->inputEvents;
    // Releasing Tab and pressing Return both reach the focused probe as plain input and leave the
    // focus where it is.
    EXPECT_FALSE(environment->postEventFromUser(key(KEY_TAB, false)));
    EXPECT_FALSE(environment->postEventFromUser(key(KEY_RETURN, true)));
    EXPECT_EQ(stops[2]->inputEvents, before + 2);
    EXPECT_TRUE(environment->hasFocus(stops[2]));
}

TEST_F(Environment, UserAndGuiEventsPassUnhandled)
{
    Probe* a = probe(1, {0, 0, 10, 10});
    environment->setFocus(a);
    SEvent user{};
    user.EventType = EET_USER_EVENT;
    // Neither type counts as handled even with an element focused, and the zero count below shows
    // that the user event was not given to a.
    EXPECT_FALSE(environment->postEventFromUser(user));
    SEvent gui{};
    gui.EventType = EET_GUI_EVENT;
    EXPECT_FALSE(environment->postEventFromUser(gui));
    EXPECT_EQ(a->inputEvents, 0);
}

TEST_F(Environment, EventsPassedUpReachTheUserReceiver)
{
    UserReceiver receiver;
    environment->setUserEventReceiver(&receiver);
    IGUIElement* plain = new IGUIElement(EGUIET_ELEMENT, environment, environment, 1, {0, 0, 5, 5});
    plain->drop();

    SEvent gui{};
    gui.EventType = EET_GUI_EVENT;
    gui.GUIEvent.Caller = plain;
    // The element does not handle the event itself: it goes up to the environment and from there
    // to the receiver, whose true comes back.
    EXPECT_TRUE(plain->OnEvent(gui));
    // An event that names the environment as its caller stops there and is not handed to the
    // receiver. Mouse and key events stop as well, so the receiver ends up with a single entry.
    gui.GUIEvent.Caller = environment;
    EXPECT_FALSE(plain->OnEvent(gui));
    EXPECT_FALSE(plain->OnEvent(mouse(1, 1, EMIE_MOUSE_MOVED)));
    EXPECT_FALSE(plain->OnEvent(key(KEY_TAB, true)));
    EXPECT_EQ(receiver.types, std::vector<EEVENT_TYPE>{EET_GUI_EVENT});
}

TEST_F(Environment, TurnedScreenResizesTheRoot)
{
    struct Case
    {
        video::E_ORTHO_ORIENTATION orientation;
        core::rect<s32> root;
    };
    const Case cases[] = {
        {video::EOO_MINUS_90, {0, 0, 320, 480}},
        {video::EOO_180, {0, 0, 480, 320}},
        {video::EOO_PLUS_90, {0, 0, 320, 480}},
        {video::EOO_NONE, {0, 0, 480, 320}},
    };
    // The cases share one environment, so each begins with the size left by the one before. The
    // last two therefore also check the way into and back from a quarter turn.
    for (const Case& c : cases)
    {
        driver->setOrthoOrientation(c.orientation);
        // The root picks up a changed screen size while drawing, not when the driver is turned.
        // Quarter turns swap 480 by 320 to 320 by 480; a half turn keeps it.
        environment->drawAll();
        EXPECT_EQ(environment->getAbsolutePosition(), c.root) << c.orientation;
    }
}

TEST_F(Environment, ToolTipAppearsAfterTheDelayAboveThePointer)
{
    // Set before the mouse move, because the delay counts from the timer's value when the element
    // becomes hovered.
    os::Timer::setTime(5000);
    Probe* a = probe(1, {100, 100, 200, 150});
    a->setToolTipText(L"Tip");
    environment->postEventFromUser(mouse(120, 130, EMIE_MOUSE_MOVED));

    // The delay is 1000 ms: 5000 + 1000 = 6000, so at 5999 the probe is still the root's only
    // child.
    environment->OnPostRender(5999);
    EXPECT_EQ(environment->getChildren().size(), 1u);
    environment->OnPostRender(6000);
    ASSERT_EQ(environment->getChildren().size(), 2u);

    IGUIElement* tip = environment->getChildren()[1];
    EXPECT_TRUE(tip->isSubElement());
    EXPECT_STREQ(tip->getText(), L"Tip");
    const core::rect<s32> box = tip->getAbsolutePosition();
    IGUIFont* font = environment->getSkin()->getFont(EGDF_TOOLTIP);
    const core::dimension2d<s32> size = font->getDimension(L"Tip");
    // The top lies the text height plus one above the pointer, so the bottom edge ends at 130 - 1
    // = 129 and the tip does not cover the pointer. The left edge starts right at the pointer.
    EXPECT_EQ(box.UpperLeftCorner, core::position2d<s32>(120, 130 - (size.Height + 1)));
    EXPECT_EQ(box.getWidth(), size.Width + 4);
    EXPECT_EQ(box.getHeight(), size.Height);

    // A new hovered element takes the tool tip away.
    environment->postEventFromUser(mouse(300, 300, EMIE_MOUSE_MOVED));
    EXPECT_EQ(environment->getChildren().size(), 1u);
}

TEST_F(Environment, ToolTipIsPushedInsideTheRootWhenItFits)
{
    os::Timer::setTime(10000);
    Probe* a = probe(1, {0, 0, 480, 320});
    a->setToolTipText(L"A tool tip near the corner");
    environment->postEventFromUser(mouse(475, 5, EMIE_MOUSE_MOVED));
    // Well past the delay, which would already have ended at 11000.
    environment->OnPostRender(20000);
    ASSERT_EQ(environment->getChildren().size(), 2u);
    const core::rect<s32> box = environment->getChildren()[1]->getAbsolutePosition();
    // Placed at the pointer, the tip would run past the right edge from 475 and stick out above
    // from 5. It is moved left until it ends at 480 and down until it starts at 0.
    EXPECT_EQ(box.LowerRightCorner.X, 480);
    EXPECT_EQ(box.UpperLeftCorner.Y, 0);
}

TEST_F(Environment, ClearRemovesChildrenButKeepsSkinAndFonts)
{
    probe(1, {0, 0, 10, 10});
    probe(2, {0, 0, 10, 10});
    // A child holds the focus here, so clear must let go of the focus as well as of the children.
    environment->setFocus(environment->getChildren()[0]);
    IGUISkin* skin = environment->getSkin();
    environment->clear();
    EXPECT_TRUE(environment->getChildren().empty());
    EXPECT_EQ(environment->getFocus(), nullptr);
    EXPECT_EQ(environment->getSkin(), skin);
    EXPECT_NE(environment->getBuiltInFont(), nullptr);
}

TEST_F(Environment, FactoryMakesStaticTextsAndRefusesOtherWidgets)
{
    IGUIEnvironment* gui = environment;
    IGUIElement* text = gui->addGUIElement("staticText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getParent(), environment);
    EXPECT_EQ(text->getType(), EGUIET_STATIC_TEXT);
    // Both a widget name the engine does not build and a made-up name give null, so callers have
    // to check the result.
    EXPECT_EQ(gui->addGUIElement("button"), nullptr);
    EXPECT_EQ(gui->addGUIElement("nothing"), nullptr);
    EXPECT_EQ(gui->addButton({0, 0, 10, 10}), nullptr);
    EXPECT_EQ(gui->addMessageBox(L"caption"), nullptr);
    EXPECT_TRUE(log.contains("addButton"));
    EXPECT_TRUE(log.contains("button"));
    // A null factory is ignored, which keeps the count at 1.
    environment->registerGUIElementFactory(nullptr);
    EXPECT_EQ(environment->getRegisteredGUIElementFactoryCount(), 1u);
}

TEST_F(Environment, FontTableIsSearchedWithoutCase)
{
    // No font is found under this name, although getSpriteBank finds a bank under it at the end of
    // the test. The logged name is in lower case, so the name is lowered before the lookup.
    EXPECT_EQ(environment->getFont("#DefaultFont"), nullptr);
    EXPECT_TRUE(log.contains("Could not load font because the file does not exist: #defaultfont"));
    log.lines.clear();
    EXPECT_EQ(environment->getSpriteBank("missing.png"), nullptr);
    EXPECT_TRUE(
        log.contains("Could not load sprite bank because the file does not exist: missing.png"));

    EXPECT_NE(environment->addEmptySpriteBank("Icons"), nullptr);
    // The name differs only in case from the bank just added, so it counts as taken and the result
    // is null rather than the existing bank.
    EXPECT_EQ(environment->addEmptySpriteBank("ICONS"), nullptr);
    EXPECT_NE(environment->getSpriteBank("icons"), nullptr);
    EXPECT_NE(environment->getSpriteBank("#defaultfont"), nullptr);
}

TEST(EnvironmentWithoutComponents, WorksWithoutDriverAndFileSystem)
{
    // With no components there is no screen to size the root from and no built-in font. Lookups
    // must give null and drawing must still return normally.
    CGUIEnvironment* environment = new CGUIEnvironment(nullptr, nullptr, nullptr);
    EXPECT_EQ(environment->getAbsolutePosition(), core::rect<s32>(0, 0, 0, 0));
    EXPECT_EQ(environment->getBuiltInFont(), nullptr);
    EXPECT_EQ(environment->getFont("bigDefFont.png"), nullptr);
    environment->drawAll();
    environment->drop();
}
