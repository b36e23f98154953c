/*
 * Plays clips by working out what each channel shows at the current time and painting it. Files
 * are loaded once into a cache of players, and CreateFromJson hands out clones whose lookup tables
 * are empty and must be filled before frames, texts or painters appear. Draw moves the time, posts
 * the end event if the clip is over, then draws the current state or hands on to the chained clip.
 * For drawing, evaluate turns a channel's keys into one state, the root's state is folded into
 * each child's, and drawChanle paints the result.
 */
#include "CAnimation2D.h"

#include "ASprite.h"
#include "ASpriteFont.h"
#include "ASpriteFontManager.h"
#include "ASpriteManager.h"
#include "DataFile.h"
#include "ISelfPainter.h"
#include "Text.h"

#include "base/EventManager.h"
#include "base/FrameTime.h"

#include "os.h"

#include <algorithm>
#include <climits>
#include <cmath>

std::map<std::string, std::unique_ptr<CAnimation2D>> CAnimation2D::QuickCatch;

static constexpr const char* kTextTable = "STR_Menu_FULL";
static const irr::core::rect<irr::s32> kWholeScreen(0, 0, 480, 320);

namespace
{
using Pair = std::pair<int, int>;
// Stands for a missed table lookup; namesFrame and drawText recognise it by its negative numbers.
constexpr Pair kNothing(-1, -1);

// What a channel shows at one instant.
struct ChanleState
{
    // The defaults change nothing when combined with another state: offset 0, scale 1, colour
    // factors 1. DrawCurrFrame relies on this when the root shows nothing.
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    float alpha = 1.0f, red = 1.0f, green = 1.0f, blue = 1.0f;
    Pair frameA = kNothing, frameB = kNothing;
    // Weight of frame B in the cross-fade.
    float fade = 0.0f;
    Pair text = kNothing;
    ISelfPainter* painter = nullptr;
};
} // namespace

// An index of -1 or one past the table gives none, so a clip whose tables are still empty draws
// nothing.
template <class T> static T entry(const std::vector<T>& table, int index, T none)
{
    return index < 0 || static_cast<std::size_t>(index) >= table.size()
               ? none
               : table[static_cast<std::size_t>(index)];
}

static float lerp(float a, float b, float u)
{
    return a + (b - a) * u;
}

static bool namesFrame(const Pair& pair)
{
    return pair.first >= 0 && pair.second >= 0;
}

// Factors outside 0 to 1 used to run into the neighbouring colour byte.
static irr::u32 colourByte(float factor)
{
    if (!(factor > 0.0f)) // NaN included
        return 0;
    // Truncates, so 0.5 gives 127. Factors of 1 and above are settled before the multiplication,
    // which keeps the cast within range.
    return factor >= 1.0f ? 255u : static_cast<irr::u32>(std::trunc(factor * 255.0f));
}

static int argb(float alpha, float red, float green, float blue)
{
    // Alpha takes the top byte, then red, green and blue: factors 1, 0.5, 0 and 1 give 0xFF7F00FF.
    return static_cast<int>(colourByte(alpha) << 24 | colourByte(red) << 16 |
                            colourByte(green) << 8 | colourByte(blue));
}

CAnimation2D::CAnimation2D() : m_data(std::make_unique<Anim2DData>()) {}

CAnimation2D::~CAnimation2D() = default;

CAnimation2D* CAnimation2D::Clone() const
{
    CAnimation2D* copy = new CAnimation2D;
    copy->m_data = m_data->Clone();
    // The pointer is copied, not the clip behind it: clones share one chained clip and with it
    // that clip's time.
    copy->m_nextAnim = m_nextAnim;
    copy->m_endEvent = m_endEvent;
    return copy;
}

std::unique_ptr<Anim2DData> CAnimation2D::LoadFromJsonBin(const char* fileName)
{
    std::vector<std::uint8_t> bytes;
    // A JSON file ends here with null and no log entry from this function; the entry below is for
    // an image that has the binary mark but does not parse.
    if (!readDataFile(fileName, bytes) || !isAnim2DBinary(bytes.data(), bytes.size()))
        return nullptr;
    std::string problem;
    std::unique_ptr<Anim2DData> clip = parseAnim2DBinary(bytes.data(), bytes.size(), problem);
    if (!clip)
        irr::os::Printer::log(("A2D clip does not parse: " + problem).c_str(), fileName,
                              irr::ELL_ERROR);
    return clip;
}

CAnimation2D* CAnimation2D::CreateFromJson_Iner(const char* fileName)
{
    // Starts with an empty clip, which stays in place when the file cannot be read. Since
    // parseAnim2D does not return null either, m_data is set on both paths.
    CAnimation2D* player = new CAnimation2D;
    std::vector<std::uint8_t> bytes;
    if (readDataFile(fileName, bytes))
        player->m_data = parseAnim2D(bytes.data(), bytes.size(), fileName);
    return player;
}

CAnimation2D* CAnimation2D::Push_QuickCatch(const char* fileName)
{
    const std::string name = fileName != nullptr ? fileName : "";
    // Adds a null entry for a new name, filled just below. A file that fails to load is cached as
    // an empty clip and not tried again. Entries stay where they are in a map, so the returned
    // pointer remains valid as the cache grows.
    std::unique_ptr<CAnimation2D>& cached = QuickCatch[name];
    if (!cached)
        cached.reset(CreateFromJson_Iner(name.c_str()));
    return cached.get();
}

CAnimation2D* CAnimation2D::CreateFromJson(const char* fileName)
{
    // The clone is needed because the setters write into the clip's own keys and channels; used on
    // the cached player, they would alter every later clone.
    return Push_QuickCatch(fileName)->Clone();
}

bool CAnimation2D::IsAnimEnd() const
{
    // A looping clip does not end, even after ForceEnd. An empty clip has length 0 and is over at
    // time 0.
    return m_time >= m_data->TimeRange && !m_data->IsLoop;
}

void CAnimation2D::ForceEnd()
{
    // Posts nothing itself: for a clip that does not loop, the end event follows with the next
    // Draw.
    m_time = m_data->TimeRange;
}

bool CAnimation2D::IsLoop() const
{
    return m_data->IsLoop;
}

void CAnimation2D::SetChildChanleAnchor(int i, int flags)
{
    if (i >= 0 && static_cast<std::size_t>(i) < m_data->ChildChanles.size())
        m_data->ChildChanles[static_cast<std::size_t>(i)]->AnchorFlags = flags;
}

void CAnimation2D::SetChildChanleLocation(int i, float x, float y)
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_data->ChildChanles.size())
        return;
    // Written into every key, so mixing any two of them gives the same point and the channel no
    // longer moves by itself; the root can still move it.
    for (std::unique_ptr<Anim2DKey>& key : m_data->ChildChanles[static_cast<std::size_t>(i)]->Keys)
    {
        key->X = x;
        key->Y = y;
    }
}

static void holdKey(const Anim2DKey& key, const CAnimation2D& player, ChanleState& state)
{
    state.x = key.X;
    state.y = key.Y;
    state.rotation = key.RotZ;
    state.scaleX = key.ScaleX;
    state.scaleY = key.ScaleY;
    state.alpha = key.ColorA;
    state.red = key.ColorR;
    state.green = key.ColorG;
    state.blue = key.ColorB;
    // Equal frames tell drawChanle to paint one frame without a cross-fade.
    state.frameA = state.frameB = entry(player.m_frames, key.AFrameIndex, kNothing);
    state.fade = 0.0f;
    state.text = entry(player.m_texts, key.TextIndex, kNothing);
    state.painter =
        entry(player.m_painters, key.ISelfPainterIndex, static_cast<ISelfPainter*>(nullptr));
}

// False when the channel shows nothing at time t: before its first key, or
// without keys.
static bool evaluate(const Anim2DChanle& chanle, float t, const CAnimation2D& player,
                     ChanleState& state)
{
    const auto& keys = chanle.Keys;
    // The first pair whose closed range holds t wins. With keys at 0, 10 and 20, t = 10 matches
    // the first pair with u = 1: placement and colour are those of the key at 10, while text and
    // painter are still those of the key at 0.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
    {
        const Anim2DKey& a = *keys[i];
        const Anim2DKey& b = *keys[i + 1];
        if (!(a.KeyTime <= t && t <= b.KeyTime))
            continue;
        const float span = b.KeyTime - a.KeyTime;
        // Two keys at one instant used to divide by zero: the later one holds.
        if (span <= 0.0f)
        {
            holdKey(b, player, state);
            return true;
        }
        // Text and painter have no value in between, so they stay as the earlier key has them; the
        // values that can be mixed are overwritten below.
        holdKey(a, player, state);
        const float u = (t - a.KeyTime) / span;
        state.x = lerp(a.X, b.X, u);
        state.y = lerp(a.Y, b.Y, u);
        state.rotation = lerp(a.RotZ, b.RotZ, u);
        state.scaleX = lerp(a.ScaleX, b.ScaleX, u);
        state.scaleY = lerp(a.ScaleY, b.ScaleY, u);
        state.alpha = lerp(a.ColorA, b.ColorA, u);
        state.red = lerp(a.ColorR, b.ColorR, u);
        state.green = lerp(a.ColorG, b.ColorG, u);
        state.blue = lerp(a.ColorB, b.ColorB, u);
        state.frameB = entry(player.m_frames, b.AFrameIndex, kNothing);
        // Compares table entries, not indices, so two indices that lead to the same frame do not
        // fade.
        state.fade = state.frameA != state.frameB ? u : 0.0f;
        return true;
    }
    // After its last key a channel keeps that key's state. A channel with a single key skips the
    // loop and is decided here.
    if (!keys.empty() && keys.back()->KeyTime <= t)
    {
        holdKey(*keys.back(), player, state);
        return true;
    }
    return false;
}

static void paintFrame(const irr::core::CMatrix4<float>& m, const Pair& frame, const ChanleState& s,
                       int colour)
{
    if (ASprite* sprite = ASpriteManager::getInstance()[frame.first])
        sprite->PaintFrame_UseLocalMatix(m, frame.second, s.x, s.y, s.rotation, s.scaleX, s.scaleY,
                                         colour, 0);
}

static void drawText(irr::core::CMatrix4<float>& m, const Anim2DChanle& chanle,
                     const ChanleState& s, int colour)
{
    if (s.text.first < 0 || s.text.second < 0)
        return;
    const UTF16String& text = Text::getInstance()->getText(kTextTable, s.text.second);
    ASpriteFont* font = ASpriteFontManager::getInstance()[s.text.first];
    if (font == nullptr || font->getSprite() == nullptr)
        return;
    const bool wraps = chanle.WrapWidth >= 0;
    if (wraps)
        font->setWrapWidth(chanle.WrapWidth);
    const LocalPlacement placed(font->getSprite(), m);
    font->DrawString(text, static_cast<unsigned>(text.size()), s.x, s.y, s.rotation, s.scaleX,
                     s.scaleY, colour, chanle.AnchorFlags);
    // The font comes from the manager and not from this clip, so without this the next text drawn
    // with it would wrap at this channel's width.
    if (wraps)
        font->setWrapWidth(INT_MAX);
}

// One channel at its combined placement and colour.
static void drawChanle(irr::core::CMatrix4<float>& m, const Anim2DChanle& chanle,
                       const ChanleState& s, float alpha, float red, float green, float blue,
                       const irr::core::rect<irr::s32>& clip)
{
    const float a = alpha * s.alpha;
    const float r = red * s.red;
    const float g = green * s.green;
    const float b = blue * s.blue;
    // A painter takes the place of the channel's frames and text.
    if (s.painter != nullptr)
    {
        s.painter->Draw(m, s.x, s.y, s.rotation, s.scaleX, s.scaleY, argb(a, r, g, b),
                        chanle.AnchorFlags, clip);
        return;
    }
    // Both ends of the span need a frame: if one key has none, no frame is painted between the
    // two, though the text still is.
    if (namesFrame(s.frameA) && namesFrame(s.frameB))
    {
        if (s.frameA == s.frameB)
            paintFrame(m, s.frameA, s, argb(a, r, g, b));
        else
        {
            // The two weights add up to 1: at fade 0.25 and full alpha the alpha bytes are 191 and
            // 63.
            paintFrame(m, s.frameA, s, argb(a * (1.0f - s.fade), r, g, b));
            paintFrame(m, s.frameB, s, argb(a * s.fade, r, g, b));
        }
    }
    drawText(m, chanle, s, argb(a, r, g, b));
}

std::vector<CAnimation2D::ShownText> CAnimation2D::ShownTexts() const
{
    std::vector<ShownText> shown;
    ChanleState root;
    if (!evaluate(*m_data->RootChanle, m_time, *this, root))
        root = ChanleState();
    // The alpha passed to Draw is not known here, so this covers the clip's own transparency
    // alone.
    if (root.alpha <= 0.0f)
        return shown;
    for (const std::unique_ptr<Anim2DChanle>& chanle : m_data->ChildChanles)
    {
        ChanleState child;
        // Channels with a painter are passed over because drawChanle does not draw their text.
        if (!evaluate(*chanle, m_time, *this, child) || child.painter != nullptr ||
            child.text.first < 0 || child.text.second < 0 || child.alpha * root.alpha <= 0.0f)
            continue;
        shown.push_back({child.text.first, child.text.second, child.alpha * root.alpha,
                         child.red * root.red, child.green * root.green, child.blue * root.blue});
    }
    return shown;
}

void CAnimation2D::DrawCurrFrame(irr::video::IVideoDriver*, irr::core::CMatrix4<float>& m,
                                 irr::core::position2d<int>& pos, float alpha, float red,
                                 float green, float blue, irr::core::rect<int> clip)
{
    if (alpha == 0.0f)
        return;
    // Set once for all channels and put back to the whole screen on both ways out below; a return
    // added in between has to do the same.
    ASprite::SetClip(clip, true);
    ChanleState root;
    const bool rootShows = evaluate(*m_data->RootChanle, m_time, *this, root);
    // A root that shows nothing still places the children: at pos, unscaled, unturned and in the
    // colour passed in.
    if (!rootShows)
        root = ChanleState();
    root.x += static_cast<float>(pos.X);
    root.y += static_cast<float>(pos.Y);
    if (rootShows)
    {
        // The children's alpha is multiplied by the root's, so a transparent root hides them as
        // well.
        if (alpha * root.alpha <= 0.0f)
        {
            ASprite::SetClip(kWholeScreen, false);
            return;
        }
        drawChanle(m, *m_data->RootChanle, root, alpha, red, green, blue, clip);
    }
    // A child's offset is scaled, then turned by the negated angle. With root scale 2 and rotation
    // 90, cosA is 0 and sinA is -1, so a child at (10, 0) lands at (root.x, root.y - 20).
    const float angle = -root.rotation * irr::core::DEGTORAD;
    const float cosA = std::cos(angle);
    const float sinA = std::sin(angle);
    for (const std::unique_ptr<Anim2DChanle>& chanle : m_data->ChildChanles)
    {
        ChanleState child;
        if (!evaluate(*chanle, m_time, *this, child))
            continue;
        // Kept apart because child.x is overwritten before child.y is computed from both old
        // values.
        const float cx = child.x;
        const float cy = child.y;
        child.x = root.x + root.scaleX * cx * cosA - root.scaleY * cy * sinA;
        child.y = root.y + root.scaleX * cx * sinA + root.scaleY * cy * cosA;
        child.rotation += root.rotation;
        child.scaleX *= root.scaleX;
        child.scaleY *= root.scaleY;
        // The root's factors go in here and the caller's in drawChanle, so neither is applied
        // twice.
        child.alpha *= root.alpha;
        child.red *= root.red;
        child.green *= root.green;
        child.blue *= root.blue;
        const bool drawsNothing = child.painter == nullptr && child.text.second < 0 &&
                                  (!namesFrame(child.frameA) || !namesFrame(child.frameB));
        if (drawsNothing || alpha * child.alpha <= 0.0f)
            continue;
        drawChanle(m, *chanle, child, alpha, red, green, blue, clip);
    }
    ASprite::SetClip(kWholeScreen, false);
}

void CAnimation2D::Draw(irr::video::IVideoDriver* driver, irr::core::CMatrix4<float>& m,
                        irr::core::position2d<int>& pos, float alpha, float red, float green,
                        float blue, irr::core::rect<int> clip)
{
    // Takes g_frame_dt as milliseconds: 100 moves the clip on by 3 ticks.
    m_time += g_frame_dt * 30.0f / 1000.0f;
    // A looping clip is wrapped by whole lengths, which also covers a frame longer than the clip:
    // time 65 with range 30 truncates to 2 lengths and leaves 5.
    const float range = m_data->TimeRange;
    // A clip set to a negative time waits that many ticks before it plays:
    // raised to 0 at once, a menu's staggered buttons all came in together.
    if (!m_data->IsLoop)
        m_time = std::min(m_time, range);
    // A looping clip of length 0 used to divide by zero; it stays at 0.
    else if (range > 0.0f)
        m_time -= range * std::trunc(m_time / range);
    else
        m_time = 0.0f;
    if (!IsAnimEnd())
    {
        DrawCurrFrame(driver, m, pos, alpha, red, green, blue, clip);
        return;
    }
    // Comes before the test for a chained clip, so the event goes out with or without one.
    if (m_endEvent.type != EVENT_NONE)
        EventManager::events_.push_back(m_endEvent);
    // With nothing chained, the final state stays on screen.
    if (m_nextAnim == nullptr)
    {
        DrawCurrFrame(driver, m, pos, alpha, red, green, blue, clip);
        return;
    }
    // Clips chained into a ring used to recurse without end.
    if (m_chaining)
        return;
    // With A chained to B and B to A, both ended, the inner Draw of A finds its flag set and
    // returns; each clip clears its own flag on the way back, ready for the next frame.
    m_chaining = true;
    m_nextAnim->Draw(driver, m, pos, alpha, red, green, blue, clip);
    m_chaining = false;
}
