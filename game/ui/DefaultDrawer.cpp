#include "DefaultDrawer.h"

#include "ASprite.h"
#include "ASpriteManager.h"
#include "Button.h"
#include "Frame.h"
#include "StaticText.h"
#include "ui/SheetIds.h"

#include "base/DataFileList.h"
#include "match/Environment.h"

#include "IVideoDriver.h"

namespace ui_drawer
{

DefaultFrameDrawer defaultFrameDrawer;
DefaultButtonDrawer defaultButtonDrawer;
DefaultStaticTextDrawer defaultStaticTextDrawer;

// The asset of the splash picture and the language whose frame differs.
constexpr int kJapanese = 5;

void DefaultFrameDrawer::draw(irr::video::IVideoDriver*, ui::Frame&)
{
    ASprite* splash = ASpriteManager::getInstance()[sheet::kSplash];
    if (splash == nullptr)
        return;
    const int frame = Environment::languageID == kJapanese ? 1 : 0;
    splash->PaintFrame_ScreenSpace(frame, 0.0f, 0.0f, -1, 0);
}

void DefaultButtonDrawer::draw(irr::video::IVideoDriver* driver, ui::Button& button)
{
    const int image = button.m_state == 1 ? button.m_imageDown : button.m_imageUp;
    // Through the bounded lookup: an index past the list names nothing.
    const char* file = dataFileName(image);
    if (file == nullptr)
        return;
    irr::video::ITexture* texture = driver->getTexture(file);
    if (texture == nullptr)
        return;
    // The sprite quads queued so far belong under the image.
    ASprite::GlobalDrawMission.FlushDraw();
    // The pass leaves the last sprite's world matrix on the driver, which
    // would carry the image off its place.
    driver->setTransform(irr::video::ETS_WORLD, irr::core::matrix4());
    driver->draw2DImage(texture, button.m_pos);
    // The sprites that follow set their material and matrix afresh.
    ASprite::HaveSetMaterial = false;
    ASprite::GlobalDrawMission.MarkPending();
}

void DefaultStaticTextDrawer::draw(irr::video::IVideoDriver*, ui::StaticText&) {}

DefaultDrawer::DefaultDrawer(ui::Widget* root) : m_root(root)
{
    m_root->grab();
}

static void deleteAll(std::map<int, DefaultDrawer::trigger*>& triggers)
{
    for (auto& [state, hook] : triggers)
        delete hook;
    triggers.clear();
}

DefaultDrawer::~DefaultDrawer()
{
    deleteAll(m_buttonTriggers);
    deleteAll(m_frameTriggers);
    deleteAll(m_staticTextTriggers);
    m_root->drop();
}

static void replace(std::map<int, DefaultDrawer::trigger*>& triggers, int state,
                    DefaultDrawer::trigger* hook)
{
    DefaultDrawer::trigger*& slot = triggers[state];
    delete slot;
    slot = hook;
}

void DefaultDrawer::addFrameTrigger(int state, trigger* hook)
{
    replace(m_frameTriggers, state, hook);
}

void DefaultDrawer::addButtonTrigger(int state, trigger* hook)
{
    replace(m_buttonTriggers, state, hook);
}

void DefaultDrawer::addStaticTextTrigger(int state, trigger* hook)
{
    replace(m_staticTextTriggers, state, hook);
}

// The hook of the widget's state, then its look when it is visible.
template <class Kind, class Drawer>
static void drawKind(irr::video::IVideoDriver* driver,
                     const std::map<int, DefaultDrawer::trigger*>& triggers, Drawer* drawer,
                     Kind& widget)
{
    const auto hook = triggers.find(widget.m_state);
    if (hook != triggers.end() && driver != nullptr)
        (*hook->second)(driver, widget);
    if (driver != nullptr && widget.IsVisible())
        drawer->draw(driver, widget);
}

void DefaultDrawer::visit(ui::Frame& frame)
{
    drawKind(m_driver, m_frameTriggers, m_frameDrawer, frame);
}

void DefaultDrawer::visit(ui::Button& button)
{
    drawKind(m_driver, m_buttonTriggers, m_buttonDrawer, button);
}

void DefaultDrawer::visit(ui::StaticText& text)
{
    drawKind(m_driver, m_staticTextTriggers, m_staticTextDrawer, text);
}

void DefaultDrawer::render(irr::video::IVideoDriver* driver)
{
    m_driver = driver;
    m_root->accept(*this);
}

} // namespace ui_drawer
