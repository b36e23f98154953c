#include "InGameHelpPainter.h"

#include "match/Environment.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"

#include "os.h"

#include <algorithm>

namespace
{

constexpr int kCentred = 3;
constexpr const char* kMenuTable = "STR_Menu_FULL";

int withAlpha(float alpha)
{
    const auto a = static_cast<unsigned>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    return static_cast<int>((a << 24) | 0xFFFFFFu);
}

// +1 grows the scale toward 1.15, -1 shrinks it back toward 1.
void animateScale(float& scale, int dir)
{
    if (dir > 0)
        scale = std::min(1.15f, scale + 0.05f);
    else if (dir < 0)
        scale = std::max(1.0f, scale - 0.05f);
}

class Panel
{
public:
    Panel(ASpriteFont& font, int colour) : font(font), colour(colour) {}

    void text(int id, float x, float y, int flags, float scale = 1.0f) const
    {
        const UTF16String& line = Text::getInstance()->getText(kMenuTable, id);
        // The panel writes in screen points, but the font keeps the placement
        // of the last clip that wrote with it (the pause menu's labels): that
        // carried the skip word and the panel's text away from their frames.
        if (ASprite* glyphs = font.getSprite())
            glyphs->setLocalMatrix(irr::core::matrix4());
        font.DrawString(line, static_cast<unsigned>(line.size()), x, y, 0.0f, scale, scale, colour,
                        flags);
    }

    // A button: its back frame, its front frame, its label. The label goes
    // last: the yes and no buttons' front frame is the menus' opaque button
    // face, which would hide a label drawn under it.
    void button(int back, int label, int front, float x, float y, float scale) const
    {
        ASprite* sprite = ASpriteManager::getInstance().LoadASprite(sheet::kMainMenuBg);
        if (sprite != nullptr)
        {
            sprite->PaintFrame(back, x, y, 0.0f, scale, scale, colour, 0);
            sprite->PaintFrame(front, x, y, 0.0f, scale, scale, colour, 0);
        }
        text(label, x, y, kCentred, scale);
    }

    void animation(int spriteIndex, int anim, float x, float y) const
    {
        ASprite* sprite = ASpriteManager::getInstance().LoadASprite(spriteIndex);
        if (sprite != nullptr)
            sprite->PaintLoopAFrame(anim, 0, x, y, 0.0f, 1.0f, 1.0f, colour, true, 0);
    }

private:
    ASpriteFont& font;
    int colour;
};

} // namespace

void InGameHelpPainter::render(irr::video::IVideoDriver*)
{
    if (!Environment::TutorialMode)
        return;
    ASpriteFont* font = ASpriteFontManager::getInstance()[font::kMidBlue];
    ASprite* glyphs = font != nullptr ? font->getSprite() : nullptr;
    // The panel is words on a background: without its font it is left out,
    // and said so once.
    if (glyphs == nullptr)
    {
        if (!reportedMissingFont)
            irr::os::Printer::log("The hint panel's sprite font does not load: font 45",
                                  irr::ELL_ERROR);
        reportedMissingFont = true;
    }
    else if (alpha <= 0.0f && fadeDir == -1)
    {
        Panel(*font, withAlpha(1.0f)).button(36, 8, 35, 420.0f, 70.0f, skipScale);
    }
    else if (alpha > 0.0f)
    {
        const int keptWrap = font->getWrapWidth();
        font->setWrapWidth(kPanelWrap);
        const Panel panel(*font, withAlpha(alpha));
        if (askChoice)
            panel.animation(sheet::kTutorial, 6, 240.0f, 160.0f);
        else
        {
            panel.animation(sheet::kTutorial, 5, 240.0f, 160.0f);
            if (frameAnim >= 0)
                panel.animation(sheet::kTutorial, frameAnim, 240.0f, 160.0f);
        }
        if (pictureAnim >= 0)
        {
            panel.animation(sheet::kHelp, pictureAnim, 240.0f, 130.0f);
            if (textID >= 0)
                panel.text(textID, 240.0f, 185.0f, 17);
        }
        else if (textID >= 0)
        {
            if (askChoice)
            {
                font->setWrapWidth(kQuestionWrap);
                panel.text(textID, 240.0f, 120.0f, kCentred);
                font->setWrapWidth(kPanelWrap);
                panel.button(34, 5, 33, 169.0f, 200.0f, yesScale);
                panel.button(34, 6, 33, 311.0f, 200.0f, noScale);
            }
            else if (titleTextID < 0)
                panel.text(textID, 240.0f, 160.0f, kCentred);
            else
            {
                panel.text(488, 50.0f, 95.0f, 2);
                panel.text(titleTextID, 240.0f, 145.0f, kCentred);
                panel.text(textID, 240.0f, 220.0f, kCentred);
            }
        }
        font->setWrapWidth(keptWrap);
    }
    animateScale(noScale, noScaleDir);
    animateScale(yesScale, yesScaleDir);
    animateScale(skipScale, skipScaleDir);
    if (fadeDir > 0)
        alpha += 0.1f;
    else if (fadeDir < 0)
        alpha -= 0.1f;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
}
