/*
 * Paints one row of the score board and then steps its fade. Each call draws the frames of the pad
 * sheet first, the texts over them, and last moves alpha by a tenth in the direction of fadeDir.
 * The columns are laid out from x to the right: side name, one box per set up to the current one,
 * then the points. Both kinds of row compute the same columns, so they line up when they are given
 * the same x, curSet and doubles setting.
 */
#include "ScorePainter.h"

#include "ig_hud.h"
#include "ui/SheetIds.h"

#include "rules/MRConfigManager.h"
#include "rules/MatchSide.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/DynamicText.h"
#include "ui/Text.h"

#include "os.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int kCentred = 3;
constexpr const char* kMenuTable = "STR_Menu_FULL";
// The points header by language: EN, FR, DE, SP, IT, JP.
constexpr int kPointsHeaderFrames[] = {36, 36, 36, 37, 38, 39};

int withAlpha(unsigned rgb, float alpha)
{
    // Alpha must lie in 0 to 1, which render ensures by clamping first. The product is cut, not
    // rounded: 0.5 gives 127, the top byte 0x7F.
    const auto a = static_cast<unsigned>(alpha * 255.0f);
    return static_cast<int>((a << 24) | (rgb & 0xFFFFFFu));
}

float clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

UTF16String number(int value)
{
    // Sixteen characters hold the longest int, a sign and ten digits, with its terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return UTF16String(buffer, buffer + std::char_traits<char>::length(buffer));
}

} // namespace

void ScorePainter::render(irr::video::IVideoDriver*)
{
    const float a = clamp01(alpha);
    // At zero only the drawing is skipped; the fade step below still runs, or a hidden row could
    // never fade in again.
    if (a > 0.0f)
    {
        const bool doubles = matchmodel::MRConfigManager::getDefault().doublePlay;
        // The clamp keeps the index inside the six entries of kPointsHeaderFrames.
        const int language = std::clamp(Text::getInstance()->language, 0, 5);
        const float r = isHome ? y + 7.0f : y - 7.0f;
        const int white = withAlpha(0xFFFFFFu, a);
        ASprite* pad = ASpriteManager::getInstance().LoadASprite(sheet::kVpad);
        if (pad != nullptr)
        {
            // The positions below are absolute, so the sprite's own matrix is set to identity
            // before anything is painted.
            pad->setLocalMatrix(irr::core::matrix4());
            if (isHome)
                pad->PaintFrame(doubles ? 41 : 40, x, y, 0.0f, 1.0f, 1.0f, white, 0);
            if (serving)
                pad->PaintFrame(43, x + 13.0f, r, 0.0f, 1.0f, 1.0f, white, 0);
        }
        // The left edge of the first set box. In doubles it moves 29 points to the right, past the
        // second name that is drawn at x + 64.
        const float c = doubles ? x + 81.0f : x + 52.0f;
        // Limits the row to the ten entries of setGames, whatever curSet holds.
        const int shownSets = std::clamp(curSet, 0, kMaxSets - 1);
        if (pad != nullptr && isHome)
            for (int i = 0; i <= shownSets; ++i)
                pad->PaintFrame(42, c + 16.0f * static_cast<float>(i), y, 0.0f, 1.0f, 1.0f, white,
                                0);
        // The points column follows the last box shown. With x = 7, singles and curSet = 2, c is
        // 59 and three boxes put d at 107.
        const float d = c + 16.0f * static_cast<float>(shownSets + 1);
        if (pad != nullptr && isHome)
            pad->PaintFrame(kPointsHeaderFrames[language], d, y, 0.0f, 1.0f, 1.0f, white, 0);

        ASpriteFont* font = ASpriteFontManager::getInstance()[font::kSmallBlue];
        ASprite* glyphs = font != nullptr ? font->getSprite() : nullptr;
        // A board without its font still shows its frames; the texts are
        // left out, and said so once.
        if (glyphs == nullptr)
        {
            if (!reportedMissingFont)
                irr::os::Printer::log("The score board's sprite font does not load: font 47",
                                      irr::ELL_ERROR);
            reportedMissingFont = true;
        }
        else
        {
            glyphs->setLocalMatrix(irr::core::matrix4());
            const Text& text = *Text::getInstance();
            // The row of this device's player says "YOU", on both devices of a
            // network match; the joiner's row is the lower (AWAY) one.
            const UTF16String side =
                getSideDescStr(isHome ? matchmodel::Side::HOME : matchmodel::Side::AWAY);
            const auto length = [](const UTF16String& s)
            { return static_cast<unsigned>(s.size()); };
            const int shadow = withAlpha(0x4C4C4Cu, a);
            // Each dark copy is drawn one point off and before its white text, so that the white
            // lies on top.
            font->DrawString(side, length(side), x + 36.0f, r + 1.0f, 0.0f, 1.0f, 1.0f, shadow,
                             kCentred);
            font->DrawString(side, length(side), x + 35.0f, r, 0.0f, 1.0f, 1.0f, white, kCentred);
            if (doubles)
            {
                const UTF16String& pair = text.getText(kMenuTable, 13);
                font->DrawString(pair, length(pair), x + 65.0f, r + 1.0f, 0.0f, 1.0f, 1.0f, shadow,
                                 kCentred);
                font->DrawString(pair, length(pair), x + 64.0f, r, 0.0f, 1.0f, 1.0f, white,
                                 kCentred);
            }
            const int green = withAlpha(0x1F634Bu, a);
            for (int i = 0; i <= shownSets; ++i)
            {
                const UTF16String games = number(setGames[i]);
                font->DrawString(games, length(games), c + 16.0f * static_cast<float>(i) + 7.0f, r,
                                 0.0f, 1.0f, 1.0f, green, kCentred);
            }
            if (scoreText != nullptr)
            {
                const float pointsX = d + (language == Text::JAPANESE ? 15.0f : 20.0f);
                font->DrawString(scoreText->m_text, length(scoreText->m_text), pointsX, r, 0.0f,
                                 1.0f, 1.0f, green, kCentred);
            }
        }
    }
    // The step is per call, not per second: a full fade takes about ten frames. With fadeDir 0
    // alpha stays, and the last clamp only corrects a value set from outside.
    if (fadeDir > 0)
        alpha = std::min(1.0f, alpha + 0.1f);
    else if (fadeDir < 0)
        alpha = std::max(0.0f, alpha - 0.1f);
    alpha = clamp01(alpha);
}
