/*
 * Draws the help pages in two coordinate frames. Each Draw builds a local matrix from the
 * placement it is given and draws the title, texts and picture around that origin, while the
 * separator is painted with the incoming matrix and so does not follow the page. Texts go through
 * a PageFont, which holds the shared font's placement and wrap width for the length of one Draw.
 * The flags and clip arguments are not used.
 */
#include "HelpPagePainters.h"

#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/Painters.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"

#include "os.h"

#include <climits>

static constexpr const char* kTextTable = "STR_Menu_FULL";
static constexpr int kSeparatorFrame = 17;
static constexpr int kButtonsFrame = 85;
static constexpr int kCentred = 3;
static constexpr int kCentredTop = 17;
static constexpr int kButtonsTitle = 457;
static constexpr int kLeftCaption = 546;
static constexpr int kRightCaption = 545;
static constexpr int kCaptionWidth = 130;
static constexpr float kSeparatorX = 240.0f;
static constexpr float kSeparatorY = 73.0f;
static constexpr float kTitleY = -97.0f;

namespace
{

// font::kMidBlue under the page's matrix with the page's line width, both
// restored when the page is drawn.
class PageFont
{
public:
    // m_font is declared before m_placement, so it is already set when the placement's initialiser
    // reads it. Keep the two members in that order.
    explicit PageFont(const irr::core::matrix4& local)
        : m_font(ASpriteFontManager::getInstance()[font::kMidBlue]),
          m_placement(m_font != nullptr ? m_font->getSprite() : nullptr, local)
    {
        if (m_font == nullptr || m_font->getSprite() == nullptr)
        {
            // A missing font used to stop the game: the page is drawn without
            // its texts instead.
            if (!s_reported)
                irr::os::Printer::log("The help pages' font does not load", irr::ELL_ERROR);
            // The flag is static, so all pages share it. A PageFont is built on every Draw, and
            // without the flag a missing font would be logged each time.
            s_reported = true;
            // Clearing the pointer also covers a font that exists but has no sprite: draw,
            // setWidth and the destructor then do nothing.
            m_font = nullptr;
            return;
        }
        m_font->setWrapWidth(kHelpPageLineWidth);
    }
    ~PageFont()
    {
        // The width goes back to INT_MAX, not to the value found on entry, so code that wants
        // another width must set it again after a page is drawn.
        if (m_font != nullptr)
            m_font->setWrapWidth(INT_MAX);
    }
    PageFont(const PageFont&) = delete;
    PageFont& operator=(const PageFont&) = delete;

    void draw(int text, float x, float y, int colour, int flags)
    {
        if (m_font == nullptr)
            return;
        const UTF16String& string = Text::getInstance()->getText(kTextTable, text);
        m_font->DrawString(string, static_cast<unsigned>(string.size()), x, y, 0.0f, 1.0f, 1.0f,
                           colour, flags);
    }
    void setWidth(int width)
    {
        if (m_font != nullptr)
            m_font->setWrapWidth(width);
    }

private:
    ASpriteFont* m_font;
    LocalPlacement m_placement;
    static inline bool s_reported = false;
};

// The separator under the title stays where it is while pages slide.
void drawSeparator(const irr::core::matrix4& m, int colour)
{
    if (ASprite* sprite = ASpriteManager::getInstance()[sheet::kKeyboard])
        sprite->PaintFrame_UseLocalMatix(m, kSeparatorFrame, kSeparatorX, kSeparatorY, 0.0f, 1.0f,
                                         1.0f, colour, 0);
}

} // namespace

void HelpPageTextPainter::Draw(irr::core::matrix4& m, float x, float y, float rotation,
                               float scaleX, float scaleY, int colour, int, irr::core::rect<int>)
{
    const irr::core::matrix4 local = placementMatrix(m, x, y, rotation, scaleX, scaleY);
    PageFont font(local);
    font.draw(m_title, 0.0f, kTitleY, colour, kCentred);
    // Takes m rather than local: the separator's 240, 73 is a position under the caller's matrix,
    // not an offset from the page's point.
    drawSeparator(m, colour);
    font.draw(m_text, 0.0f, -70.0f, colour, kCentredTop);
}

void HelpPageTextWithAnimationPainter::Draw(irr::core::matrix4& m, float x, float y, float rotation,
                                            float scaleX, float scaleY, int colour, int,
                                            irr::core::rect<int>)
{
    const irr::core::matrix4 local = placementMatrix(m, x, y, rotation, scaleX, scaleY);
    drawSeparator(m, colour);
    // A sheet that is not there costs the page only its picture; the title and text are still
    // drawn.
    if (ASprite* sprite = ASpriteManager::getInstance()[m_sprite])
        sprite->PaintLoopAFrame_UseLocalMatix(local, m_animation, 0, 0.0f, -30.0f, 0.0f, 1.0f, 1.0f,
                                              colour, true, 0);
    PageFont font(local);
    font.draw(m_title, 0.0f, kTitleY, colour, kCentred);
    font.draw(m_text, 0.0f, 25.0f, colour, kCentredTop);
}

void HelpPageButtonIntroPainter::Draw(irr::core::matrix4& m, float x, float y, float rotation,
                                      float scaleX, float scaleY, int colour, int,
                                      irr::core::rect<int>)
{
    const irr::core::matrix4 local = placementMatrix(m, x, y, rotation, scaleX, scaleY);
    drawSeparator(m, colour);
    if (ASprite* sprite = ASpriteManager::getInstance()[sheet::kHelp])
        sprite->PaintFrame_UseLocalMatix(local, kButtonsFrame, 0.0f, -30.0f, 0.0f, 1.0f, 1.0f,
                                         colour, 0);
    PageFont font(local);
    font.draw(kButtonsTitle, 0.0f, kTitleY, colour, kCentred);
    // Narrowed only after the title, which needs the full page width. The captions' centres are
    // 140 apart and their lines wrap at 130, so they span about -128 to 2 and 12 to 142, which
    // leaves 10 between the columns.
    font.setWidth(kCaptionWidth);
    font.draw(kLeftCaption, -63.0f, 25.0f, colour, kCentredTop);
    font.draw(kRightCaption, 77.0f, 25.0f, colour, kCentredTop);
}
