// The default drawer over a driver that records what reaches it: which
// widgets it draws, with which picture, in which order, and its hooks.
#include "SpriteDrawDevice.h"

#include "match/Environment.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/Button.h"
#include "ui/DefaultDrawer.h"
#include "ui/Frame.h"
#include "ui/Panel.h"
#include "ui/StaticText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Asset indices: the splash sprite and two button pictures.
constexpr int kSplash = 58;
constexpr int kImageUp = 8;    // "MainMenu_bg.bmp"
constexpr int kImageDown = 10; // "interface_1.bmp"

// Counts its runs and the widget states it saw.
class CountingTrigger : public ui_drawer::DefaultDrawer::trigger
{
public:
    // The log is kept by reference and written to again on destruction, so it must outlive the
    // drawer that holds the trigger.
    CountingTrigger(std::vector<std::string>& log, std::string name) : m_log(log), m_name(name) {}
    // Deletion leaves a line of its own, which lets a test see when a drawer lets go of a trigger
    // without touching freed memory.
    ~CountingTrigger() override { m_log.push_back(m_name + " deleted"); }
    void operator()(irr::video::IVideoDriver*, ui::Widget& widget) override
    {
        m_log.push_back(m_name + " " + widget.m_name);
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class DefaultDrawing : public testing::Test
{
protected:
    // Builds page with the children ok and title, and inner below title. Only page is dropped at
    // the end; the other pointers are borrowed from the tree and are valid only while page lives.
    void SetUp() override
    {
        // The splash picture: frame 0 shows the texture's left half, frame 1
        // its right half.
        device.writeStrip("Splash.bsprite", 2, 8);
        device.writePicture("MainMenu_bg.bmp", 8, 8);
        device.writePicture("interface_1.bmp", 8, 8);

        page = new ui::Frame("court_select", {0, 0}, {480, 320});
        ok = new ui::Button("Widget_ok", {300, 250}, {64, 32});
        title = new ui::Panel("Widget_title", {0, 0}, {480, 40});
        inner = new ui::Button("Widget_inner", {20, 5}, {32, 32});
        ok->m_imageUp = kImageUp;
        ok->m_imageDown = kImageDown;
        // The inner button shows the same picture that ok shows when pressed, so tests tell the
        // two apart by position: 20,5 against 300,250.
        inner->m_imageUp = kImageDown;
        page->addChild(ok);
        page->addChild(title);
        title->addChild(inner);
        // If the offset were applied, inner would be logged at 20,105 instead of the 20,5 that the
        // tests expect.
        title->m_offset = {0, 100}; // the button drawer ignores offsets
    }
    void TearDown() override
    {
        if (page != nullptr)
            page->drop();
        // The sprite manager and the language outlive the fixture. A splash left in the cache
        // would put an extra sprite line in front of the next test's images.
        ASpriteManager::getInstance().UnloadASprite(kSplash);
        Environment::languageID = 0;
    }

    // Renders one whole pass and returns what the driver recorded, one line per draw in drawing
    // order. Tests change the widgets between calls and compare the lists.
    std::vector<std::string> frame(ui_drawer::DefaultDrawer& drawer)
    {
        return device.pass([&] { drawer.render(device.drawLog); });
    }

    SpriteDrawDevice device;
    ui::Frame* page = nullptr;
    ui::Button* ok = nullptr;
    ui::Panel* title = nullptr;
    ui::Button* inner = nullptr;
};

TEST_F(DefaultDrawing, DrawsTheTreeParentsFirstInNameOrder)
{
    ui_drawer::DefaultDrawer drawer(page);
    // Without the splash sprite in the cache the frame draws nothing.
    EXPECT_EQ(frame(drawer), (std::vector<std::string>{"image mainmenu_bg.bmp 300,250",
                                                       "image interface_1.bmp 20,5"}));

    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(kSplash), nullptr);
    // The splash quads go out before the first image is drawn over them.
    EXPECT_EQ(frame(drawer),
              (std::vector<std::string>{"sprite u 0.00", "image mainmenu_bg.bmp 300,250",
                                        "image interface_1.bmp 20,5"}));
    // The splash strip is two frames of 8 pixels in a 16-pixel texture, so frame 1 starts at u = 8
    // / 16 = 0.50.
    Environment::languageID = 5;
    EXPECT_EQ(frame(drawer).front(), "sprite u 0.50") << "Japanese shows frame 1";
}

TEST_F(DefaultDrawing, APressedButtonShowsItsPressedImage)
{
    ui_drawer::DefaultDrawer drawer(page);
    struct Case
    {
        irr::s32 state;
        const char* image;
    };
    // The pressed state comes first, so the later cases also show that the picture goes back.
    // State 2 must look like state 0, since only 1 selects m_imageDown. The first line belongs to
    // ok because it is drawn before inner.
    for (const Case& c :
         {Case{1, "image interface_1.bmp 300,250"}, Case{0, "image mainmenu_bg.bmp 300,250"},
          Case{2, "image mainmenu_bg.bmp 300,250"}})
    {
        SCOPED_TRACE(c.state);
        ok->m_state = c.state;
        EXPECT_EQ(frame(drawer).front(), c.image);
    }
}

TEST_F(DefaultDrawing, ButtonsWithoutALoadablePictureAreLeftOut)
{
    ui_drawer::DefaultDrawer drawer(page);
    // The value -1 stands for no picture. It stays set through the loop below, so an empty pass
    // there can only mean that ok was left out as well.
    inner->m_imageUp = -1;
    EXPECT_EQ(frame(drawer), (std::vector<std::string>{"image mainmenu_bg.bmp 300,250"}));
    for (const int image : {12, 100, 5000, -7}) // no such file, past the list, negative
    {
        SCOPED_TRACE(image);
        ok->m_imageUp = image;
        EXPECT_TRUE(frame(drawer).empty());
    }
}

TEST_F(DefaultDrawing, OnlyTheParentsVisibilityCounts)
{
    ui_drawer::DefaultDrawer drawer(page);
    // Hiding the page hides its own children, not the inner button below
    // the title.
    page->m_visible = false;
    EXPECT_EQ(frame(drawer), (std::vector<std::string>{"image interface_1.bmp 20,5"}));
    page->m_visible = true;
    // The reverse case: inner disappears with its direct parent, while ok stays because its
    // parent, the page, is visible again.
    title->m_visible = false;
    EXPECT_EQ(frame(drawer), (std::vector<std::string>{"image mainmenu_bg.bmp 300,250"}));
}

TEST_F(DefaultDrawing, TriggersRunForTheirStateBeforeTheWidgetIsDrawn)
{
    // Declared outside the block because the triggers still write to it while the drawer is
    // destroyed at the block's end.
    std::vector<std::string> hooks;
    {
        ui_drawer::DefaultDrawer drawer(page);
        drawer.addButtonTrigger(1, new CountingTrigger(hooks, "pressed"));
        drawer.addButtonTrigger(0, new CountingTrigger(hooks, "idle"));
        // A second trigger for the same widget kind and state replaces the first, which is deleted
        // at once. That is the single line expected below.
        drawer.addButtonTrigger(0, new CountingTrigger(hooks, "idle again"));
        drawer.addFrameTrigger(0, new CountingTrigger(hooks, "frame"));
        drawer.addStaticTextTrigger(0, new CountingTrigger(hooks, "text"));
        EXPECT_EQ(hooks, (std::vector<std::string>{"idle deleted"}));
        hooks.clear();

        drawer.visit(*ok);
        EXPECT_TRUE(hooks.empty()) << "nothing runs before the first render";
        // Gives the two buttons different states, so each must pick its own trigger: ok runs the
        // one for state 1, inner the one for state 0.
        ok->m_state = 1;
        inner->m_visible = false; // hidden widgets still run their hook
        frame(drawer);
        // The title panel adds no line, and the text trigger stays silent because this tree holds
        // no static text.
        EXPECT_EQ(hooks, (std::vector<std::string>{"frame court_select", "pressed Widget_ok",
                                                   "idle again Widget_inner"}));
        hooks.clear();
    }
    // Five triggers were added and one was replaced, which leaves pressed, idle again, frame and
    // text to be deleted with the drawer.
    EXPECT_EQ(hooks.size(), 4u) << "the drawer deletes its triggers";
}

TEST_F(DefaultDrawing, TheDrawerHoldsItsRootUntilItIsDestroyed)
{
    int deaths = 0;
    // Counts its own destruction in the test's variable, so the moment the last reference goes can
    // be observed from outside.
    class Watched : public ui::Panel
    {
    public:
        Watched(int& deaths) : ui::Panel("root", {0, 0}, {1, 1}), m_deaths(deaths) {}
        ~Watched() override { ++m_deaths; }
        int& m_deaths;
    };
    auto* root = new Watched(deaths);
    root->addChild(new ui::Button("b", {0, 0}, {1, 1}));
    auto* drawer = new ui_drawer::DefaultDrawer(root);
    // One reference comes from creating the root and one from the drawer. Dropping the first must
    // leave the root alive, and destroying the drawer must release the second.
    EXPECT_EQ(root->getReferenceCount(), 2);
    root->drop();
    EXPECT_EQ(deaths, 0);
    drawer->drop();
    EXPECT_EQ(deaths, 1);
}

TEST_F(DefaultDrawing, StaticTextsArePassedOverWithTheirChildrenVisited)
{
    auto* text = new ui::StaticText("Widget_text", {0, 0}, {10, 10});
    auto* under = new ui::Button("Widget_under", {1, 2}, {8, 8});
    under->m_imageUp = kImageUp;
    text->addChild(under);
    // Added after the title but drawn before it, because children go in name order and
    // "Widget_text" sorts ahead of "Widget_title".
    page->addChild(text);
    ui_drawer::DefaultDrawer drawer(page);
    const std::vector<std::string> drawn = frame(drawer);
    // "Widget_ok", the text's button, then the title's button.
    EXPECT_EQ(drawn, (std::vector<std::string>{"image mainmenu_bg.bmp 300,250",
                                               "image mainmenu_bg.bmp 1,2",
                                               "image interface_1.bmp 20,5"}));
}

} // namespace
