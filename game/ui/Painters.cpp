/*
 * Turns a clip channel's position, rotation and scale into one matrix and draws with it, or hands
 * it on. Each painter's Draw builds that matrix first, so the sprite and font calls after it get
 * zero offsets and unit scales. Sprites and fonts are looked up by number at each draw, and a
 * painter whose lookup gives null leaves the frame without its picture. The animation painter also
 * counts its plays, using the step that the sprite itself keeps.
 */
#include "Painters.h"

#include "ASprite.h"
#include "ASpriteFont.h"
#include "ASpriteFontManager.h"
#include "ASpriteManager.h"
#include "DynamicText.h"
#include "UIAnimator.h"

#include "irrMath.h"
#include "os.h"

#include <cmath>
#include <string>

irr::core::matrix4 placementMatrix(const irr::core::matrix4& m, float x, float y, float rotation,
                                   float scaleX, float scaleY)
{
    irr::core::matrix4 placed;
    // Channel points count y downward, but the 2D pass has y upward, hence the minus: a channel
    // point of (10, 20) is moved to (10, -20).
    placed.setTranslation({x, -y, 0.0f});
    placed = m * placed;
    if (rotation != 0.0f)
    {
        const float radians = rotation * irr::core::DEGTORAD;
        irr::core::matrix4 turn;
        // At 90 degrees the cosine is 0 and the sine 1, so the point (1, 0) turns to (0, 1), which
        // is up the screen.
        turn[0] = std::cos(radians);
        turn[1] = std::sin(radians);
        turn[4] = -std::sin(radians);
        turn[5] = std::cos(radians);
        // Irrlicht matrices can carry a flag saying they are the identity, which lets a product
        // skip the work; it must be off here or the turn could be lost.
        turn.setDefinitelyIdentityMatrix(false);
        placed = placed * turn;
    }
    if (scaleX != 1.0f || scaleY != 1.0f)
    {
        irr::core::matrix4 scale;
        scale.setScale({scaleX, scaleY, 1.0f});
        placed = placed * scale;
    }
    return placed;
}

void AnimPainter::Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX,
                       float scaleY, int colour, int, irr::core::rect<int>)
{
    const irr::core::matrix4 placed = placementMatrix(m, x, y, rotation, scaleX, scaleY);
    ASprite* sprite = ASpriteManager::getInstance()[m_sprite];
    if (sprite == nullptr)
        return;
    // An endless play returns before m_loops is looked at, so it neither needs a count nor uses
    // one up.
    if (m_loopForever)
    {
        sprite->PaintLoopAFrame_UseLocalMatix(placed, m_anim, 0, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f,
                                              colour, true, 0);
        return;
    }
    if (m_loops <= 0)
        return;
    sprite->PaintLoopAFrame_UseLocalMatix(placed, m_anim, 0, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, colour,
                                          false, 0);
    // The last step has shown: this play is over, the next starts afresh.
    if (sprite->getAFrameStep(m_anim) >= sprite->getAFrameCount(m_anim) - 1)
    {
        // With 4 steps the play ends at step 3: the step goes back to 0 and m_loops falls from,
        // say, 2 to 1. At 0 the painter stops drawing.
        sprite->setAFrameStep(m_anim, 0);
        --m_loops;
    }
}

void DynamicTextPainter::Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX,
                              float scaleY, int colour, int flags, irr::core::rect<int>)
{
    if (m_widget == nullptr)
        return;
    const irr::core::matrix4 placed = placementMatrix(m, x, y, rotation, scaleX, scaleY);
    ASpriteFont* font = ASpriteFontManager::getInstance()[m_font];
    ASprite* sprite = font != nullptr ? font->getSprite() : nullptr;
    // A missing font file is a data fault, not a reason to stop the game:
    // the text is left out, and said so once.
    if (sprite == nullptr)
    {
        // The flag belongs to this painter, so two painters with the same missing font log one
        // line each.
        if (!m_reportedMissingFont)
        {
            const std::string index = std::to_string(m_font);
            irr::os::Printer::log("A text painter's sprite font does not load: font", index.c_str(),
                                  irr::ELL_ERROR);
            m_reportedMissingFont = true;
        }
        return;
    }
    // This is a named object so that it lives through the DrawString call; an unnamed temporary
    // would be destroyed before it.
    const LocalPlacement placement(sprite, placed);
    font->DrawString(m_widget->m_text, static_cast<unsigned>(m_widget->m_text.size()), 0.0f, 0.0f,
                     0.0f, 1.0f, 1.0f, colour, flags);
}

void UI_WidgetAnimator_SetLocalMat_Painter::Draw(irr::core::matrix4& m, float x, float y,
                                                 float rotation, float scaleX, float scaleY,
                                                 int colour, int, irr::core::rect<int>)
{
    if (m_animator == nullptr)
        return;
    // Nothing is painted here; position, rotation and scale travel in the one matrix and the
    // colour goes beside it.
    m_animator->SetLocalMatrix(placementMatrix(m, x, y, rotation, scaleX, scaleY));
    m_animator->SetLocalColor(colour);
}
