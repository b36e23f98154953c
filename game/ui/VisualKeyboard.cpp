/*
 * Touch events go in at one end and the match's input flags and directions come out at the other,
 * with the drawing fed from the same state. OnEvent sorts touches into three key masks (held, new,
 * released) through padTouch or tiltTouch, depending on the control type. Once a frame
 * _m_interpret turns the masks into flags and direction vectors, and then applies the releases.
 * render shows the held keys and the sector that the last interpretation stored. The layout has to
 * be set before initialize, because the pad, stroke and button positions are worked out from it
 * there.
 */
#include "VisualKeyboard.h"

#include "ASprite.h"
#include "ASpriteManager.h"
#include "ui/SheetIds.h"

#include "base/DataFileList.h"
#include "base/Device.h"
#include "base/TouchInput.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "shell/AccelerationManager.h"

#include "IrrlichtDevice.h"
#include "os.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The count is advanced while drawing: drawStrokeIndicator takes it from 1 to 2 and from 2 to 3,
// so it stands still on frames where render returns early.
int g_clickForServe = 0;

const irr::core::vector3df VisualKeyboard::AwayCenterPoint(0.0f, 6.4f, 0.5f);

namespace
{

constexpr int kServeCrosshairIndex = 4;
constexpr const char* kRallyCrosshairFile = "crosshair_2.png";

// The fixed pad keeps its vertical direction while the finger stays in this band.
constexpr int kPadBandTop = 228;
constexpr int kPadBandBottom = 262;
// In the band the fixed pad wants a pull of 35 points before it moves the player; elsewhere 2 are
// enough, except on the first touch.
constexpr float kBandDeadRadius = 35.0f;
constexpr float kDeadRadius = 2.0f;
// A floating pad does not follow a touch this far right of or above home.
constexpr int kFloatRightLimit = 150;
constexpr int kFloatUpLimit = 80;

constexpr int kShortSwipe = 15;
constexpr int kLobMaxSideways = 30;
constexpr int kLobMinUp = 10;
constexpr int kSliceMaxVertical = 20;
constexpr int kSliceMinSideways = 10;

// Slopes of the sector borders: 0.4 is about 22 degrees and 2.36 about 67, so a diagonal gets
// roughly the same 45 degrees as a straight direction.
constexpr float kSectorLowSlope = 0.4f;
constexpr float kSectorHighSlope = 2.36f;
// Indexed by sector, row by row from up-left to down-right with y pointing up: 0 is up-left, 4 the
// rest position, 8 down-right. sectorOf and kPadAnimations use the same numbering, so the three
// must change together.
constexpr float kGrid[9][2] = {{-1, 1}, {0, 1},   {1, 1},  {-1, 0}, {0, 0},
                               {1, 0},  {-1, -1}, {0, -1}, {1, -1}};

// The fixed pad's animation per direction sector; -1 draws nothing.
constexpr int kPadAnimations[9] = {12, 13, 14, 15, -1, 16, 17, 18, 19};
constexpr int kPadFrame = 0;
constexpr int kFloatPadFrame = 17;
constexpr int kFloatPadBaseFrame = 18;
constexpr int kKnobFrame = 21;
constexpr int kKnobAnimation = 26;
constexpr int kKnobReach = 17;
constexpr int kStrokeAnimation = 20;
constexpr int kSliceAnimation = 21;
constexpr int kLobAnimation = 22;
constexpr int kStrokeIdleFrame = 22;
constexpr int kAfterglowFrames = 29;
constexpr int kButtonDownFrame = 32;
constexpr int kButtonUpFrame = 33;
constexpr int kWhite = static_cast<int>(0xffffffffu);

// Whole numbers up to 2^24 are exact in a float, so a centre held within this limit keeps its
// value when the drawing code converts it.
constexpr long long kCoordinateLimit = 1 << 24;

bool validSlot(int slot)
{
    // The bound must equal kSlots, the length of the per-slot arrays that a valid slot indexes.
    return slot >= 0 && slot < 100;
}

} // namespace

// The hit test: the first record whose area holds the point wins.
struct VisualKeyboard::fnScan
{
    irr::core::vector2di point;
    int handType;
    int result = AREA_NONE;

    void operator()(const LayoutElement& element)
    {
        // for_each still visits the remaining records after a hit; testing result first is what
        // makes the earlier record win where two areas overlap.
        if (result == AREA_NONE && contains(element))
            result = element.id;
    }

    bool contains(const LayoutElement& element) const
    {
        const irr::s32* r = handType == 0 ? element.rect0 : element.rect1;
        // The sums are done in 64 bits, since x + w on extreme file values would overflow 32. Both
        // edges count as inside: x = 0 with w = 10 takes 0 to 10.
        const long long px = point.X, py = point.Y, x = r[0], y = r[1], w = r[2], h = r[3];
        if (element.shape == 0)
            return x <= px && px <= x + w && y <= py && py <= y + h;
        if (element.shape != 1)
            return false;
        // A triangle uses only r[2], the length of both legs, and its sign picks the side. For
        // hand type 0 a positive size runs right and up from the corner, y growing downward. With
        // the corner at (0, 320) and size 100, the point (30, 260) gives 30 + 60 = 90 and is
        // inside, while (50, 260) gives 110 and is outside.
        if (handType == 0)
        {
            if (w >= 0)
                return px >= x && py <= y && (px - x) + (y - py) <= w;
            return px <= x && py >= y && (x - px) + (py - y) <= -w;
        }
        // For the other hand the triangle is flipped vertically: a positive size runs right and
        // down from the corner, a negative one left and up.
        if (w > 0)
            return px >= x && py >= y && (px - x) + (py - y) <= w;
        return px <= x && py <= y && (x - px) + (y - py) <= -w;
    }
};

VisualKeyboard& VisualKeyboard::getInstance()
{
    static VisualKeyboard instance;
    return instance;
}

void VisualKeyboard::setLayout(const void* bytes, std::size_t size)
{
    // The size must be exactly four records of 56 bytes. Any other size empties the layout, so
    // neither a partly filled one nor the previous one stays in use. The derived positions do not
    // follow until onChangeHandType runs.
    if (size != sizeof m_layout)
    {
        clearLayout();
        return;
    }
    std::memcpy(m_layout, bytes, sizeof m_layout);
}

bool VisualKeyboard::unexpectedLayoutValue(std::string& field, long long& value,
                                           const char*& consequence) const
{
    // The controls lie on the 480 x 320 screen or reach just past it; a
    // triangle's size may be negative.
    constexpr irr::s32 kFar = 480;
    for (int n = 0; n < 4; ++n)
    {
        const LayoutElement& element = m_layout[n];
        const std::string record = "record " + std::to_string(n) + "'s ";
        if (element.shape != 0 && element.shape != 1)
        {
            field = record + "shape";
            value = element.shape;
            consequence = "neither a rectangle (0) nor a triangle (1): it takes no touch";
            return true;
        }
        if (element.id != AREA_PAD && element.id != AREA_STROKE && element.id != AREA_BUTTON)
        {
            field = record + "area";
            value = element.id;
            consequence = "which no control answers to";
            return true;
        }
        const irr::s32* numbers[] = {element.anchor0, element.rect0, element.rect1,
                                     element.anchor1};
        // How many values each array in numbers holds, in the same order; the two lists must stay
        // in step or the loop reads past an array.
        const int counts[] = {2, 4, 4, 2};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < counts[k]; ++i)
                if (numbers[k][i] < -kFar || numbers[k][i] > 2 * kFar)
                {
                    field = record + "coordinate";
                    value = numbers[k][i];
                    consequence = "far off the screen: that control cannot be reached";
                    return true;
                }
    }
    return false;
}

void VisualKeyboard::clearLayout()
{
    std::memset(m_layout, 0, sizeof m_layout);
}

void VisualKeyboard::initialize()
{
    irr::scene::ISceneManager* scene =
        global_device != nullptr ? global_device->getSceneManager() : nullptr;
    m_crosshair.initialize(scene);
    m_crosshair.addCrosshair(Crosshair::RALLY, kRallyCrosshairFile);
    m_crosshair.addCrosshair(Crosshair::SERVE, dataFileName(kServeCrosshairIndex));
    m_crosshair.setPosition(AwayCenterPoint);
    m_crosshair.changeCrosshair(Crosshair::SERVE);
    m_crosshair.setEnable(false);
    // -1 means that no finger holds the control. The members start out as 0, which reads as taken,
    // so padTouch lets no touch claim a control until this or resetActionFlag has run.
    m_padSlot = m_strokeSlot = m_buttonSlot = -1;
    m_sliceFrames = m_lobFrames = 0;
    // Reads m_layout, so a layout set after this point needs another onChangeHandType before the
    // positions match it.
    onChangeHandType();
    m_hidden = false;
}

void VisualKeyboard::deinitialize()
{
    m_enabled = false;
    m_hidden = true;
    resetActionFlag();
    // The pointer is dropped, not deleted; render asks the sprite manager for it again on each
    // frame it draws.
    m_sprite = nullptr;
    m_crosshair.deinitialize();
}

void VisualKeyboard::setEnable(bool on)
{
    // Calling this with the value already in force keeps the held touches, so it may be repeated
    // during play without breaking a drag.
    if (on != m_enabled)
        resetActionFlag();
    m_enabled = on;
}

void VisualKeyboard::resetActionFlag()
{
    m_flags = 0;
    // With the three holders back at -1, padTouch changes no key on the later moves or the lift of
    // a finger that stayed down through the reset.
    m_padSlot = m_strokeSlot = m_buttonSlot = -1;
    m_sliceFrames = m_lobFrames = 0;
    m_pressedKeys = m_newKeys = m_releasedKeys = 0;
    m_lastTouch = {0, 0};
}

// The layout's numbers come from a file: the centres are worked out wide so
// that extreme values cannot overflow, and kept within a sane range.
static int centreOf(irr::s32 origin, irr::s32 size)
{
    // Twice the origin plus the size, halved, keeps to whole numbers and rounds toward 0: origin
    // 10 and size 5 give 25 / 2 = 12.
    const long long centre = (2LL * origin + size) / 2;
    return static_cast<int>(std::clamp(centre, -kCoordinateLimit, kCoordinateLimit));
}

void VisualKeyboard::onChangeHandType()
{
    // Positions are read by place in the layout (record 0 pad, 1 stroke, 3 button), whereas
    // hitTest goes by the id field. The file has to keep the two in agreement, or a control is
    // drawn away from where it is touched.
    const LayoutElement& pad = m_layout[0];
    const irr::s32* rect = Environment::HandType == 0 ? pad.rect0 : pad.rect1;
    if (Environment::HandType == 0)
    {
        m_padHome = {pad.anchor0[0], pad.anchor0[1]};
        m_strokeIndicatorPos = {m_layout[1].anchor0[0], m_layout[1].anchor0[1]};
    }
    else
    {
        // Rounding the size to an even number makes the home exactly origin plus size / 2. Origin
        // -60 and size 101 give -10 here, where the plain centre below gives -19 / 2 = -9.
        m_padHome = {centreOf(rect[0], rect[2] / 2 * 2), centreOf(rect[1], rect[3] / 2 * 2)};
        m_strokeIndicatorPos = {m_layout[1].anchor1[0], m_layout[1].anchor1[1]};
    }
    m_padCenter = {centreOf(rect[0], rect[2]), centreOf(rect[1], rect[3])};
    m_padWidth = rect[2];
    const irr::s32* button = m_layout[3].rect0;
    m_buttonPos = {centreOf(button[0], button[2]), centreOf(button[1], button[3])};
}

int VisualKeyboard::hitTest(const irr::core::vector2di& point) const
{
    return std::for_each(std::begin(m_layout), std::end(m_layout),
                         fnScan{point, Environment::HandType})
        .result;
}

bool VisualKeyboard::isBound(int slot) const
{
    return slot >= 0 && slot < 32 && (m_boundSlots & (1u << slot)) != 0;
}

void VisualKeyboard::setMovePadCenterPosition(const irr::core::vector2di& p)
{
    if (Environment::ControlType == 0)
        return;
    // Only right and up are limited. With the home at (100, 250), a touch at x = 251 or at y = 169
    // is refused and the pad keeps its present centre. The home itself passes, which lets padTouch
    // send a floating pad back when the finger lifts.
    if (static_cast<long long>(p.X) - m_padHome.X > kFloatRightLimit ||
        static_cast<long long>(m_padHome.Y) - p.Y > kFloatUpLimit)
        return;
    m_padCenter = p;
    m_padWidth = m_layout[0].rect0[2];
}

irr::u32 VisualKeyboard::calcStrikeType(const irr::core::vector2di& swipe) const
{
    const double dx = swipe.X, dy = swipe.Y;
    // The length is cut to a whole number: a swipe of (10, 10) is 14.14 long, becomes 14 and
    // counts as short.
    const long long length = static_cast<long long>(std::sqrt(dx * dx + dy * dy));
    if (length < kShortSwipe)
        return KEY_STROKE;
    // Up is negative y. Lob is tested before slice and wins where both fit: with hand type 0,
    // (-20, -15) meets both conditions and lobs, while (-40, 5) is too far sideways for a lob and
    // slices.
    if (std::abs(dx) < kLobMaxSideways && dy < -kLobMinUp)
        return KEY_LOB;
    const bool towardHand =
        Environment::HandType == 0 ? dx < -kSliceMinSideways : dx > kSliceMinSideways;
    if (std::abs(dy) < kSliceMaxVertical && towardHand)
        return KEY_SLICE;
    return KEY_STROKE;
}

static int sectorOf(const irr::core::vector2df& v)
{
    const float x = v.X, y = v.Y;
    // The zero cases come first because the slope below divides by x.
    if (x == 0.0f && y == 0.0f)
        return 4;
    if (x == 0.0f)
        return y > 0.0f ? 1 : 7;
    if (y == 0.0f)
        return x > 0.0f ? 5 : 3;
    const float r = y / x;
    // Worked through: (3, 1) has slope 0.33 and is right (5), (1, 1) is up-right (2), (1, 3) has
    // slope 3 and is up (1). The other quadrants use the same borders with the signs turned.
    if (x > 0.0f && y > 0.0f)
        return r <= kSectorLowSlope ? 5 : r <= kSectorHighSlope ? 2 : 1;
    if (x > 0.0f)
        return r >= -kSectorLowSlope ? 5 : r > -kSectorHighSlope ? 8 : 7;
    if (y > 0.0f)
        return r <= -kSectorHighSlope ? 1 : r <= -kSectorLowSlope ? 0 : 3;
    return r <= kSectorLowSlope ? 3 : r <= kSectorHighSlope ? 6 : 7;
}

void VisualKeyboard::adjustDirection(irr::core::vector2df& v)
{
    const int sector = sectorOf(v);
    // Diagonals come out as (1, 1) and the like, with a length of about 1.41 rather than 1.
    v = {kGrid[sector][0], kGrid[sector][1]};
    m_directionSector = sector;
}

void VisualKeyboard::adjustForTouchControl(irr::core::vector2df& v)
{
    if (std::fabs(v.X) < 0.001f)
        v.X = 0.0f;
    if (std::fabs(v.Y) < 0.001f)
        v.Y = 0.0f;
}

static int pressedAxis(float value, int positive, int negative)
{
    return value > 0.1f ? positive : value < -0.1f ? negative : 0;
}

int VisualKeyboard::getPressedMoveLeftRight() const
{
    // With tilt the answer comes from the direction stored for the latest stroke, not from the
    // device's present tilt.
    const float x = Environment::ControlType == 2 ? m_strokeDirection[0] : m_padDirection.X;
    return pressedAxis(x, 2, 1);
}

int VisualKeyboard::getPressedMoveUpDown() const
{
    const float y = Environment::ControlType == 2 ? m_strokeDirection[1] : m_padDirection.Y;
    return pressedAxis(y, 4, 8);
}

void VisualKeyboard::press(irr::u32 keys)
{
    m_pressedKeys |= keys;
    m_newKeys |= keys;
}

void VisualKeyboard::bind(int slot, const irr::core::vector2di& p)
{
    // Only slots 0 to 31 have a bit; shifting a larger slot into the mask is undefined.
    if (slot < 32)
        m_boundSlots |= 1u << slot;
    // The start is kept for slots above 31 too. tiltTouch relies on that, as it does not ask
    // isBound; padTouch does, and ignores the moves of those slots.
    m_touchStart[slot] = p;
}

void VisualKeyboard::evaluatePad(const irr::core::vector2di& p, bool began)
{
    // The vertical part starts as the deflection kept from the previous event. With a fixed pad
    // centred at (70, 245), a finger at (75, 200) gives (5, 45); sliding down to y = 240 enters
    // the band, the 45 stays, and the player keeps moving up although the finger is only 5 points
    // above the centre.
    irr::core::vector2df d(static_cast<float>(static_cast<long long>(p.X) - m_padCenter.X),
                           m_padDeflectionY);
    float deadRadius = kDeadRadius;
    const bool inBand = kPadBandTop <= p.Y && p.Y <= kPadBandBottom;
    if (Environment::ControlType == 0 && inBand)
        deadRadius = kBandDeadRadius;
    else
        d.Y = static_cast<float>(static_cast<long long>(m_padCenter.Y) - p.Y);
    if (Environment::ControlType == 0 && began)
        deadRadius = kBandDeadRadius;
    if (d.getLength() >= deadRadius)
        press(KEY_MOVE);
    else
    {
        d = {0.0f, 0.0f};
        // The key leaves both masks, so a finger resting near the centre counts neither as held
        // nor as a new move press.
        m_pressedKeys &= ~static_cast<irr::u32>(KEY_MOVE);
        m_newKeys &= ~static_cast<irr::u32>(KEY_MOVE);
    }
    // Stored after the dead radius test, so falling inside it also clears the kept vertical pull.
    m_padDeflectionY = d.Y;
    m_padDirection = d.getLength() > 0.0f ? d / d.getLength() : d;
}

void VisualKeyboard::cancelButtonWhenOff(const irr::core::vector2di& p)
{
    if (hitTest(p) == AREA_BUTTON)
        return;
    m_buttonSlot = -1;
    // Pause fires in _m_interpret when the key is held and released together; dropping the held
    // bit here is what cancels it when the finger slides off the button.
    m_pressedKeys &= ~static_cast<irr::u32>(KEY_PAUSE);
    m_releasedKeys |= KEY_PAUSE;
}

bool VisualKeyboard::OnEvent(const irr::SEvent& event)
{
    const UserEventData* touch = getTouchData(event);
    if (touch == nullptr)
        return false;
    const int phase = event.UserEvent.UserData1;
    const irr::core::vector2di p(touch->x, touch->y);
    m_lastTouch = p;
    // KEY_ANY is noted before the enabled check, so a touch registers as a key press even while
    // the controls are off or hidden.
    if (phase == TOUCH_BEGAN)
        press(KEY_ANY);
    else if (phase == TOUCH_ENDED)
        m_releasedKeys |= KEY_ANY;
    if (!m_enabled || m_hidden)
        return false;
    // The slot indexes the per-slot tables; one out of range would write past them.
    if (!validSlot(touch->touchId))
    {
        irr::os::Printer::log("Controls ignore a touch: slot out of range", irr::ELL_WARNING);
        return false;
    }
    const int slot = touch->touchId;
    m_touchCur[slot] = p;
    if (Environment::ControlType == 2)
        return tiltTouch(phase, slot, p);
    return padTouch(phase, slot, p);
}

bool VisualKeyboard::padTouch(int phase, int slot, const irr::core::vector2di& p)
{
    if (phase == TOUCH_BEGAN)
    {
        const int area = hitTest(p);
        if (area == AREA_NONE)
            return false;
        // One finger per control: a second touch on an area already held is still reported as
        // handled, but it binds nothing and presses no control key.
        if (area == AREA_STROKE && m_strokeSlot == -1)
        {
            bind(slot, p);
            m_strokeSample[slot] = p;
            press(KEY_STROKE);
            m_strokeSlot = slot;
        }
        else if (area == AREA_BUTTON && m_buttonSlot == -1)
        {
            bind(slot, p);
            press(KEY_PAUSE);
            m_buttonSlot = slot;
        }
        else if (area == AREA_PAD && m_padSlot == -1)
        {
            // The floating pad moves under the finger before the deflection is measured, so the
            // first touch reads as 0 and moving starts with the drag. If the new centre is
            // refused, the pull is measured from the old one.
            if (Environment::ControlType == 1)
                setMovePadCenterPosition(p);
            bind(slot, p);
            evaluatePad(p, true);
            m_padSlot = slot;
        }
        return true;
    }
    if (phase == TOUCH_MOVED)
    {
        if (!isBound(slot))
            return true;
        // The area is looked up where the touch began, so a finger that slides off the pad keeps
        // steering it.
        const int area = hitTest(m_touchStart[slot]);
        switch (area)
        {
        case AREA_NONE:
            return false;
        case AREA_STROKE:
            if (m_strokeSlot != -1)
            {
                // The swipe is the motion since the previous event, not since the touch began: a
                // slow drag of 5 points per event stays a plain stroke however far it goes. The
                // bits add up, so a lob once recognised stays held until the finger lifts.
                const irr::core::vector2di swipe = p - m_strokeSample[slot];
                m_strokeSample[slot] = p;
                press(calcStrikeType(swipe));
            }
            return true;
        case AREA_BUTTON:
            if (m_buttonSlot != -1)
                cancelButtonWhenOff(p);
            return true;
        case AREA_PAD:
            if (m_padSlot != -1)
                evaluatePad(p, false);
            return true;
        default:
            return false;
        }
    }
    if (phase == TOUCH_ENDED)
    {
        if (slot < 32)
            m_boundSlots &= ~(1u << slot);
        const int area = hitTest(m_touchStart[slot]);
        if (area == AREA_NONE)
            return false;
        if (area == AREA_STROKE && m_strokeSlot != -1)
        {
            // The release is only noted; the held bits stay until _m_interpret has read them, so a
            // tap that starts and ends between two frames still strikes.
            m_releasedKeys |= KEY_STROKE | KEY_LOB | KEY_SLICE;
            m_strokeSlot = -1;
        }
        else if (area == AREA_BUTTON && m_buttonSlot != -1)
        {
            m_buttonSlot = -1;
            m_releasedKeys |= KEY_PAUSE;
        }
        else if (area == AREA_PAD && m_padSlot != -1)
        {
            setMovePadCenterPosition(m_padHome);
            // A vertical pull kept past the finger's lift would run the player
            // that way again at the next touch on the pad's middle.
            m_padDeflectionY = 0.0f;
            m_releasedKeys |= KEY_MOVE;
            m_pressedKeys &= ~static_cast<irr::u32>(KEY_MOVE);
            m_padSlot = -1;
        }
    }
    return true;
}

bool VisualKeyboard::tiltTouch(int phase, int slot, const irr::core::vector2di& p)
{
    if (phase == TOUCH_BEGAN)
    {
        // With tilt there is no pad to touch, so the whole screen outside the pause button acts as
        // the stroke area.
        if (hitTest(p) == AREA_BUTTON)
        {
            if (m_buttonSlot == -1)
            {
                bind(slot, p);
                press(KEY_PAUSE);
                m_buttonSlot = slot;
            }
        }
        else
        {
            bind(slot, p);
            press(KEY_STROKE);
        }
    }
    else if (phase == TOUCH_MOVED)
    {
        if (hitTest(m_touchStart[slot]) == AREA_BUTTON && m_buttonSlot != -1)
            cancelButtonWhenOff(p);
        else
        {
            const irr::core::vector2di swipe = p - m_touchStart[slot];
            // The start doubles as the last sample here, which makes each swipe the motion between
            // two events.
            m_touchStart[slot] = p;
            // Once a lob or slice is held, further motion adds nothing until the release is
            // applied, so one gesture cannot turn into both.
            if ((m_pressedKeys & (KEY_LOB | KEY_SLICE)) == 0)
                press(calcStrikeType(swipe));
        }
    }
    else if (phase == TOUCH_ENDED)
    {
        if (hitTest(m_touchStart[slot]) == AREA_BUTTON && m_buttonSlot != -1)
        {
            m_buttonSlot = -1;
            m_releasedKeys |= KEY_PAUSE;
        }
        else
            m_releasedKeys |= KEY_STROKE | KEY_LOB | KEY_SLICE;
    }
    return true;
}

static void setFlag(irr::u32& flags, irr::u32 bit, bool on)
{
    flags = on ? flags | bit : flags & ~bit;
}

void VisualKeyboard::_m_interpret(float dt)
{
    setFlag(m_flags, KEY_ANY, m_newKeys != 0);
    if (!m_enabled || m_hidden)
        return;
    if (m_crosshair.isEnable())
    {
        if (Environment::MatchState != 0)
            updateStrikeAccelMeter(m_crosshair, m_aimArea, dt);
        else
            updateServeAccelMeter(m_crosshair, m_aimArea, dt);
    }
    // True for a single interpretation: the release mask is emptied at the end of this method, so
    // the next call clears the flag.
    setFlag(m_flags, KEY_PAUSE, (m_releasedKeys & m_pressedKeys & KEY_PAUSE) != 0);
    irr::core::vector2df move(0.0f, 0.0f);
    if ((m_pressedKeys & KEY_MOVE) != 0)
    {
        m_flags |= KEY_MOVE;
        move = m_padDirection;
    }
    else
    {
        m_flags &= ~static_cast<irr::u32>(KEY_MOVE);
        m_padDirection = {0.0f, 0.0f};
    }
    // These flags are still the previous call's, as the strike flags are set further down. The
    // direction is therefore first taken one frame after the press and then refreshed while the
    // flags last.
    if ((m_flags & STRIKE_BITS) != 0)
    {
        irr::core::vector2df stroke = m_padDirection;
        if (Environment::ControlType == 2)
        {
            const AccelerationManager& tilt = AccelerationManager::getInstance();
            stroke = {tilt.getX(), tilt.getY()};
            // Snapping comes before the division by the length; otherwise a tilt of 0.0005 would
            // be stretched into a full-strength direction.
            adjustForTouchControl(stroke);
            if (stroke.getLength() > 0.0f)
                stroke /= stroke.getLength();
        }
        else
            adjustDirection(stroke);
        m_strokeDirection[0] = stroke.X;
        m_strokeDirection[1] = stroke.Y;
    }
    // This has to follow the stroke's own adjustDirection call, since both write m_directionSector
    // and the drop test below and drawPad need the sector of the move.
    adjustDirection(move);
    m_move[0] = move.X;
    m_move[1] = move.Y;
    if ((m_pressedKeys & KEY_STROKE) != 0)
    {
        // Sectors 6 to 8 are the bottom row of the grid, so a stroke made while pulling the pad
        // down becomes a drop, and just one of the two flags is set.
        const bool drop = m_directionSector >= 6;
        setFlag(m_flags, INPUT_DROP, drop);
        setFlag(m_flags, KEY_STROKE, !drop);
    }
    else
        m_flags &= ~(INPUT_DROP | KEY_STROKE);
    setFlag(m_flags, KEY_SLICE, (m_pressedKeys & KEY_SLICE) != 0);
    setFlag(m_flags, KEY_LOB, (m_pressedKeys & KEY_LOB) != 0);
    // Releases are applied last. A tap within one frame arrives as held 0x201 and released 0xe01:
    // the stroke flag is set above, then the held mask falls to 0 here.
    m_pressedKeys &= ~m_releasedKeys;
    m_releasedKeys = 0;
    m_newKeys = 0;
}

void VisualKeyboard::drawPad()
{
    const float homeX = static_cast<float>(m_padHome.X);
    const float homeY = static_cast<float>(m_padHome.Y);
    const bool deflected = (m_pressedKeys & KEY_MOVE) != 0;
    if (Environment::ControlType == 0)
    {
        if (!deflected)
            m_sprite->PaintFrame_ScreenSpace(kPadFrame, homeX, homeY, kWhite, 0);
        else if (m_directionSector >= 0 && m_directionSector < 9 &&
                 kPadAnimations[m_directionSector] >= 0)
            m_sprite->PaintLoopAFrame(kPadAnimations[m_directionSector], 0, homeX, homeY, 0.0f,
                                      1.0f, 1.0f, kWhite, true, 0);
    }
    else if (Environment::ControlType == 1)
    {
        if (!deflected)
        {
            m_sprite->PaintFrame_ScreenSpace(kFloatPadFrame, homeX, homeY, kWhite, 0);
            return;
        }
        // Base and knob are drawn about the home, even when the centre used for steering has
        // followed the finger elsewhere.
        m_sprite->PaintFrame_ScreenSpace(kFloatPadBaseFrame, homeX, homeY, kWhite, 0);
        irr::core::vector2df offset(kKnobReach * m_padDirection.X, -kKnobReach * m_padDirection.Y);
        // The knob stays inside the pad: a width of 60 allows 30 - 17 = 13 points, so the usual 17
        // are shortened, while a width of 100 allows 33 and leaves them. The negated y above turns
        // the direction back into screen coordinates.
        const float reach = static_cast<float>(std::max(0, m_padWidth / 2 - kKnobReach));
        if (offset.getLength() > reach)
            offset = offset.getLength() > 0.0f ? offset * (reach / offset.getLength()) : offset;
        const float knobX = homeX + offset.X, knobY = homeY + offset.Y;
        m_sprite->PaintLoopAFrame(kKnobAnimation, 0, knobX, knobY, 0.0f, 1.0f, 1.0f, kWhite, true,
                                  0);
        m_sprite->PaintFrame_ScreenSpace(kKnobFrame, knobX, knobY, kWhite, 0);
    }
}

void VisualKeyboard::drawStrokeIndicator()
{
    const float x = static_cast<float>(m_strokeIndicatorPos.X);
    const float y = static_cast<float>(m_strokeIndicatorPos.Y);
    const Player* local = Environment::getLocalPlayer();
    int animation = -1;
    // Lob and slice follow what the player is doing rather than the keys, and they take precedence
    // over a held stroke.
    if (local != nullptr && local->isInLob())
    {
        m_sliceFrames = 0;
        ++m_lobFrames;
        animation = kLobAnimation;
    }
    else if (local != nullptr && local->isInSlice())
    {
        m_lobFrames = 0;
        ++m_sliceFrames;
        animation = kSliceAnimation;
    }
    else if ((m_pressedKeys & KEY_STROKE) != 0)
    {
        if (g_clickForServe == 2)
            g_clickForServe = 3;
        m_sliceFrames = m_lobFrames = 0;
        animation = kStrokeAnimation;
    }
    else
    {
        // The key must be seen up once before a press can count, so a stroke held since before the
        // serve does not take the count to 3.
        if (g_clickForServe == 1)
            g_clickForServe = 2;
        // Keeps a short gesture visible: a lob seen for 10 frames is drawn for 20 more while the
        // counter runs from 10 to 30, and then both counters reset. A lob that lasted 30 frames or
        // longer gets no extra ones.
        if (m_lobFrames >= 1 && m_lobFrames <= kAfterglowFrames)
        {
            ++m_lobFrames;
            m_sliceFrames = 0;
            animation = kLobAnimation;
        }
        else if (m_sliceFrames >= 1 && m_sliceFrames <= kAfterglowFrames)
        {
            ++m_sliceFrames;
            m_lobFrames = 0;
            animation = kSliceAnimation;
        }
        else
            m_sliceFrames = m_lobFrames = 0;
    }
    if (animation >= 0)
        m_sprite->PaintLoopAFrame(animation, 0, x, y, 0.0f, 1.0f, 1.0f, kWhite, true, 0);
    else
        m_sprite->PaintFrame_ScreenSpace(kStrokeIdleFrame, x, y, kWhite, 0);
}

void VisualKeyboard::render(irr::video::IVideoDriver*)
{
    if (!m_enabled || m_hidden)
        return;
    m_sprite = ASpriteManager::getInstance().LoadASprite(sheet::kVpad);
    // drawPad and drawStrokeIndicator use m_sprite without a test of their own, so they may run
    // only after this one.
    if (m_sprite == nullptr)
        return;
    drawPad();
    drawStrokeIndicator();
    const int buttonFrame = (m_pressedKeys & KEY_PAUSE) != 0 ? kButtonDownFrame : kButtonUpFrame;
    m_sprite->PaintFrame_ScreenSpace(buttonFrame, static_cast<float>(m_buttonPos.X),
                                     static_cast<float>(m_buttonPos.Y), kWhite, 0);
}
