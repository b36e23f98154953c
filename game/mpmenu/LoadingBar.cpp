/*
 * Draws either looping sprite animations or one text at a fixed screen point, as the public mode
 * field says; any other mode draws nothing.
 */
#include "LoadingBar.h"

#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/SheetIds.h"

static constexpr int kOpaqueWhite = static_cast<int>(0xFFFFFFFFu);
static constexpr int kCentred = 3;

LoadingBar& LoadingBar::GetInstance()
{
    static LoadingBar instance;
    return instance;
}

void LoadingBar::render(irr::video::IVideoDriver*)
{
    if (mode == kWaiting)
    {
        ASprite* sprite = ASpriteManager::getInstance()[sheet::kMainMenuBg];
        if (sprite == nullptr)
            return;
        // Both animations share one position, so the second is painted after, and over, the first.
        for (int animation : {1, 2})
            sprite->PaintLoopAFrame(animation, 0, kCentreX, kCentreY, 0.0f, 1.0f, 1.0f,
                                    kOpaqueWhite, true, 0);
    }
    else if (mode == kMessage)
    {
        ASpriteFont* font = ASpriteFontManager::getInstance()[font::kMidBlue];
        if (font == nullptr)
            return;
        // The width belongs to the font, not to the draw call, so it is set before the text is
        // drawn.
        font->setWrapWidth(kWrapWidth);
        font->DrawString(message, static_cast<unsigned>(message.size()), kCentreX, kCentreY, 0.0f,
                         1.0f, 1.0f, kOpaqueWhite, kCentred);
    }
}
