// The row of covers on the featured and what's-new pages: rest poses, the
// per-frame drift, drawing and the touches that scroll and pick.
#include "ZELCoverFlow.h"

#include "ZEL.h"
#include "ZELGame.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zel
{

static constexpr float kSideAngle = 55.0f;
static constexpr float kSelectedScale = 1.3f;
static constexpr float kSideScale = 1.0f;
static constexpr float kNextGap = 120.0f;
static constexpr float kFurtherGap = 50.0f;
// A drag counts from the lower half of the screen.
static constexpr float kDragTop = 240.0f;
// The drag offset at which a step to a neighbouring cover happens, and the amount a forward step
// uses up.
static constexpr int kAdvanceOffset = 25;
static constexpr int kBackOffset = 50;
static constexpr int kTapSlack = 14;

// Straight blend that holds its end values outside 0 to span; span must not be zero.
float lineal(float t, float span, float from, float to)
{
    return from + std::min(std::max(t, 0.0f), span) * (to - from) / span;
}

// Starts fast and settles gently: halfway through the span it has covered three quarters of the
// way, so t = 240 of 480 from 1 to 0 gives 0.25.
float parabolic(float t, float span, float from, float to)
{
    t = std::max(t, 0.0f);
    if (t >= span)
        return to;
    return from + (to - from) * t * (2 * span - t) / (span * span);
}

// The step a caller subtracts to close a third of the distance per frame: 90 from the target moves
// 30, then 20. The cap takes hold beyond a distance of 300.
float blendDif(float value, float target)
{
    return std::clamp((value - target) / 3.0f, -100.0f, 100.0f);
}

float Triangle_Area(Point a, Point b, Point c)
{
    return std::fabs((a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x)) / 2.0f;
}

// The three triangles that p forms with the sides add up to the whole area when p is inside or on
// an edge, and to more when it is outside. Rounding is allowed for up to a tenth of a square unit.
bool pointInTriangle(Point p, Point c1, Point c2, Point c3)
{
    return 10.0f * (Triangle_Area(p, c1, c3) + Triangle_Area(p, c2, c3) + Triangle_Area(p, c1, c2) -
                    Triangle_Area(c1, c2, c3)) <
           1.0f;
}

// With cover 5 selected, cover 6 rests at 120, cover 7 at 170 and cover 4 at -120.
float restX(int index, int selected)
{
    const int d = index - selected;
    if (d == 0)
        return 0.0f;
    const float side = kNextGap + kFurtherGap * static_cast<float>(std::abs(d) - 1);
    return d > 0 ? side : -side;
}

float restAngle(int index, int selected)
{
    if (index == selected)
        return 0.0f;
    return index < selected ? kSideAngle : -kSideAngle;
}

float restScale(int index, int selected)
{
    return index == selected ? kSelectedScale : kSideScale;
}

} // namespace zel

void ZEL::setOrientation()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // OpenGL applies these in reverse, frustum first. The picture is then moved down by 1.05 and
    // shrunk, which leaves it 0.6 x 1.05 = 0.63 of half the viewport below the middle, about 151
    // pixels.
    glScalef(0.6f, 0.6f, 0.6f);
    glTranslatef(0.0f, -1.05f, 0.0f);
    // Bottom and top are swapped so that y grows downwards, as it does for touches.
    glFrustumf(-160.0f, 160.0f, 240.0f, -240.0f, 410.0f, 620.0f);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, 320, 480);
}

void ZEL::setOrientationOrtho()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, 320, 480);
    glOrthof(-110.0f, 110.0f, 240.0f, -190.0f, 410.0f, 620.0f);
    glMatrixMode(GL_MODELVIEW);
}

zel::Point ZEL::GetGamePosition(int index)
{
    return {zel::restX(index, GetGameIndex()), 0.0f};
}

// Puts the covers straight into their rest poses, without the drift of updateCoverMotion. An empty
// m_curPos means there is no storage for poses yet.
void ZEL::InitCoverStartPositions()
{
    if (m_curPos.empty())
        return;
    const int selected = GetGameIndex();
    const int count = std::min(GetGameCount(), zel::kMaxGames);
    for (int i = 0; i < count; ++i)
    {
        const zel::Point rest = GetGamePosition(i);
        m_startPos[i] = rest;
        m_curPos[i] = rest;
        m_scale[i] = zel::restScale(i, selected);
        m_angle[i] = zel::restAngle(i, selected);
        m_shade[i] = zel::parabolic(std::fabs(std::trunc(rest.x)), 480.0f, 1.0f, 0.0f);
    }
}

// m_startPos must be at least as long as m_curPos.
void ZEL::startPositionsFromCurrent()
{
    std::copy(m_curPos.begin(), m_curPos.end(), m_startPos.begin());
}

// Moves the covers one frame closer to their rest poses, so the speed depends on the frame rate.
void ZEL::updateCoverMotion()
{
    if (m_curPos.empty())
        return;
    // Once the finger is up the offset shrinks to a third each frame, and the truncation brings it
    // to exactly zero: 20, 6, 2, 0.
    if (!m_touching)
        m_dragOffset =
            static_cast<int>(std::trunc(zel::blendDif(static_cast<float>(m_dragOffset), 0)));
    const int selected = GetGameIndex();
    const int count = std::min(GetGameCount(), zel::kMaxGames);
    // Scrolling ends when the selected cover is within 10 units of the middle. Until then
    // coverFlowTouch accepts no taps, as it wants STATE_BROWSE for them.
    if (m_state == STATE_SCROLL && !m_touching && selected >= 0 && selected < count &&
        std::fabs(std::trunc(m_curPos[selected].x)) < 10.0f)
    {
        m_dragOffset = 0;
        startPositionsFromCurrent();
        setState(STATE_BROWSE);
    }
    const float drag = static_cast<float>(m_dragOffset) / 50.0f;
    for (int i = 0; i < count; ++i)
    {
        const float width = i == selected ? 120.0f : 50.0f;
        // The drag pulls the row a little way along: an offset of 25 shifts the selected cover by
        // 120 x 0.5 / 5 = 12 to the left and the others by 5.
        const float target = GetGamePosition(i).x - width * drag / 5.0f;
        zel::Point& position = m_curPos[i];
        position.x -= zel::blendDif(position.x, target);
        position.y = 0.0f;
        // Covers within 60 units of the middle keep full shade; a neighbour at rest at 120 gets
        // about 0.77.
        m_shade[i] = zel::parabolic(std::fabs(std::trunc(position.x)) - 60.0f, 480.0f, 1.0f, 0.0f);
        m_angle[i] -= zel::blendDif(m_angle[i], zel::restAngle(i, selected));
        m_scale[i] -= zel::blendDif(m_scale[i], zel::restScale(i, selected));
    }
}

void ZEL::paintBackground()
{
    // The point (0, 25) is the middle of the view that setOrientationOrtho sets up, where y runs
    // from -190 to 240.
    if (m_backgroundTexture != nullptr)
        m_backgroundTexture->paint(0.0f, 25.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, false);
}

void ZEL::paintCovers()
{
    paintBackground();
    const int count = std::min(GetGameCount(), zel::kMaxGames);
    if (count <= 0 || m_curPos.empty())
        return;
    setOrientation();
    // The early return above also protects this clamp, whose upper bound would be -1 for an empty
    // list.
    const int selected = std::clamp(GetGameIndex(), 0, count - 1);
    // Both sides are painted from the outside in and the selected cover last, so covers nearer the
    // middle overlap those further out.
    for (int i = 0; i < selected; ++i)
        paintCover(i);
    for (int i = count - 1; i > selected; --i)
        paintCover(i);
    paintCover(selected);
}

void ZEL::paintCover(int index)
{
    ZELGame* game = GetGameList()[index];
    if (game == nullptr)
        return;
    const zel::Point position = m_curPos[index];
    const float scale = m_scale[index];
    const float angle = m_angle[index];
    const float shade = m_shade[index];
    const float alpha = zel::lineal(shade, 1.0f, 0.8f, 1.0f);
    const double seconds = zel::now();
    // Milliseconds within the current second, 0 to 999. The blink rises to alpha in the first half
    // and falls back in the second, and since it depends on time alone the covers blink in step.
    const auto t = static_cast<float>(
        static_cast<int>(std::floor((seconds - std::floor(seconds)) * 1000.0)) % 1000);
    const float blink = t < 500.0f ? zel::lineal(t, 500.0f, 0.0f, alpha)
                                   : zel::lineal(t - 500.0f, 500.0f, alpha, 0.0f);
    const auto layer = [&](ZELTexture* texture, float layerAlpha)
    {
        if (texture != nullptr)
            texture->paint(position.x, position.y, 1.0f, scale, angle, layerAlpha, shade, true);
    };
    // The layers go from back to front: blinking highlight, cover, then the price mark. A missing
    // texture is skipped.
    if (game->m_hasNewPrice)
        layer(m_highlightTexture.get(), blink);
    layer(game->m_splash.get(), alpha);
    if (game->m_hasNewPrice)
        layer(m_newPriceTexture.get(), alpha);
}

// Changes only the number kept for the current row; the covers are moved later by
// updateCoverMotion.
void ZEL::selectCover(int index)
{
    m_selected[GetCoverIndex()] = index;
}

static bool coverContains(ZELGame* game, float x, float y)
{
    return game != nullptr && game->m_splash != nullptr && game->m_splash->pointInRect(x, y);
}

void ZEL::coverFlowTouch(const zel::Touch& touch)
{
    if (m_curPos.empty())
        return;
    const int selected = GetGameIndex();
    const int count = std::min(GetGameCount(), zel::kMaxGames);
    ZELGame** list = GetGameList();
    switch (touch.phase)
    {
    case 0:
        // A touch that starts higher up never sets m_touching, so its movement leaves the drag
        // offset alone.
        if (touch.y >= zel::kDragTop)
            m_touching = true;
        break;
    case 1:
        if (m_state != STATE_SCROLL)
        {
            startPositionsFromCurrent();
            setState(STATE_SCROLL);
        }
        // Moving the finger left raises the offset and leads to the next cover. From x 200 to 170
        // the offset goes from 0 to 30, which passes the limit, selects the next cover and leaves
        // 30 - 25 = 5.
        if (m_touching)
            m_dragOffset =
                static_cast<int>(std::trunc(static_cast<float>(m_dragOffset) -
                                            std::clamp(touch.x - touch.previousX, -50.0f, 50.0f)));
        if (std::abs(m_dragOffset) > zel::kAdvanceOffset - 1)
        {
            if (m_dragOffset > 0)
            {
                if (selected + 1 < count)
                {
                    selectCover(selected + 1);
                    startPositionsFromCurrent();
                    m_dragOffset -= zel::kAdvanceOffset;
                }
                else
                    m_dragOffset = 0;
            }
            else if (selected > 0)
            {
                selectCover(selected - 1);
                startPositionsFromCurrent();
                m_dragOffset += zel::kBackOffset;
            }
            else
                m_dragOffset = 0;
        }
        break;
    case 3:
        m_touching = false;
        // A phase 1 event switches to STATE_SCROLL, so a touch that has just been dragged does not
        // count as a tap here.
        if (m_state == STATE_BROWSE &&
            std::abs(static_cast<int>(std::trunc(touch.previousX - touch.x))) <= zel::kTapSlack)
        {
            // Side covers are tried from the selected one outwards, so where they overlap the one
            // painted on top wins.
            for (int j = selected + 1; j < count; ++j)
                if (coverContains(list[j], touch.x, touch.y))
                {
                    selectCover(j);
                    setState(STATE_SCROLL);
                    return;
                }
            if (selected < 0 || selected >= count || list[selected] == nullptr)
                return;
            if (coverContains(list[selected], touch.x, touch.y))
            {
                for (int i = 0; i < count; ++i)
                    m_startPos[i] = GetGamePosition(i);
                // Taps with a higher count do not open the page again, and a tab without a cover
                // row has no page to open.
                if (touch.tapCount == 1)
                    if (zel::CoverFlowPage* page = coverFlowPageOf(m_lastTab))
                        page->openGameInformation();
                return;
            }
            for (int j = selected - 1; j >= 0; --j)
                if (coverContains(list[j], touch.x, touch.y))
                {
                    selectCover(j);
                    setState(STATE_SCROLL);
                    return;
                }
        }
        m_dragOffset = 0;
        startPositionsFromCurrent();
        break;
    case 4:
        m_dragOffset = 0;
        m_touching = false;
        break;
    default:
        break;
    }
}
