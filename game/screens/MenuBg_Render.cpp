/*
 * Draws one looping animation at (240, 160), the middle of a 480 by 320 screen, through a single
 * object made on first request; when the sheet lookup gives null, nothing is drawn.
 */
#include "MenuBg_Render.h"

#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/SheetIds.h"

static constexpr int kBackgroundAnimation = 0;
static constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);

MenuBg_Render* MenuBg_Render::m_instance = nullptr;

MenuBg_Render* MenuBg_Render::getInstance()
{
    if (m_instance == nullptr)
        m_instance = new MenuBg_Render;
    return m_instance;
}

void MenuBg_Render::render(irr::video::IVideoDriver*)
{
    ASprite* sheet = ASpriteManager::getInstance()[sheet::kMainMenuBg];
    if (sheet != nullptr)
        sheet->PaintLoopAFrame(kBackgroundAnimation, 0, 240.0f, 160.0f, 0.0f, 1.0f, 1.0f, kWhite,
                               true, 0);
}
