// The match's on-screen controls: a move pad (fixed or floating) or tilt, a
// stroke area read as taps and swipes, a pause button and the aim crosshair.
// It is also the local player's input, refreshed once a frame.
#pragma once

#include "Crosshair.h"

#include "base/Renderable.h"
#include "match/Input.h"

#include "IEventReceiver.h"
#include "irrTypes.h"
#include "rect.h"
#include "vector2d.h"
#include "vector3d.h"

#include <string>

class ASprite;

// One touch area of the layout file, stored as 14 little-endian 32-bit fields.
struct LayoutElement
{
    irr::s32 anchor0[2];
    irr::s32 shape; // 0 rectangle, 1 right isosceles triangle
    irr::s32 rect0[4];
    irr::s32 rect1[4];
    irr::s32 anchor1[2];
    irr::s32 id; // 1 move pad, 3 stroke area, 4 pause button
};
static_assert(sizeof(LayoutElement) == 56);

// One per process. Touch positions are game points; touch slots are the
// platform's (up to 100, the first 32 can be bound to an area).
class VisualKeyboard : public irr::IEventReceiver, public Input, public Renderable
{
public:
    // Key mask bits.
    enum : irr::u32
    {
        KEY_ANY = 0x1,
        KEY_PAUSE = 0x2,
        KEY_MOVE = 0x100,
        KEY_STROKE = 0x200,
        KEY_LOB = 0x400,
        KEY_SLICE = 0x800,
    };
    // Input flags beyond the key bits.
    static constexpr irr::u32 INPUT_DROP = 0x1000;
    static constexpr irr::u32 STRIKE_BITS = 0x1e00;

    // Touch area ids.
    enum AreaId
    {
        AREA_NONE = -1,
        AREA_PAD = 1,
        AREA_STROKE = 3,
        AREA_BUTTON = 4,
    };

    // Where the crosshair starts, in court metres.
    static const irr::core::vector3df AwayCenterPoint;

    static VisualKeyboard& getInstance();

    // The pad, the stroke indicator and the pause button; nothing while
    // disabled or hidden.
    virtual void render(irr::video::IVideoDriver* driver) override;
    // Turns the frame's touches into the input flags and the move and stroke
    // directions (dt in seconds), then applies and forgets the frame's releases.
    virtual void _m_interpret(float dt) override;
    // Reads touch events only; it leaves other events, and touches while
    // disabled, hidden or on a slot out of range, unhandled (false).
    bool OnEvent(const irr::SEvent& event) override;

    // Builds the crosshair and the geometry once the layout is filled.
    void initialize();
    // Disabled, hidden, every touch and key dropped, the crosshair gone.
    void deinitialize();

    // A change either way drops every held touch and key.
    void setEnable(bool on);
    bool isEnable() const { return m_enabled; }
    bool isHidden() const { return m_hidden; }
    void hideKeyboard() { m_hidden = true; }
    void showKeyboard() { m_hidden = false; }

    void setAimTargetEnable(bool on) { m_crosshair.setEnable(on); }
    // Stores the crosshair's area (court metres) and places the crosshair.
    void setAimTargetArea(const irr::core::rectf& area);

    bool isPressStrike() const { return (m_pressedKeys & STRIKE_BITS) != 0; }
    // Forgets the bound touches, the held keys and the stroke gestures.
    void resetActionFlag();
    // Places the pad and the stroke indicator for the hand type setting.
    void onChangeHandType();
    // The floating pad's centre; ignored with the fixed pad or too far from home.
    void setMovePadCenterPosition(const irr::core::vector2di& p);
    // The key bit for the motion between two touch events: a short swipe
    // strikes, a long one upward lobs, a long one sideways toward the hand
    // slices.
    irr::u32 calcStrikeType(const irr::core::vector2di& swipe) const;
    // Replaces v by its sector's grid vector and stores the sector.
    void adjustDirection(irr::core::vector2df& v);
    // Snaps components under 0.001 to 0.
    static void adjustForTouchControl(irr::core::vector2df& v);
    // 2 right, 1 left, 0 neither.
    int getPressedMoveLeftRight() const;
    // 4 up, 8 down, 0 neither.
    int getPressedMoveUpDown() const;
    // The id of the first area holding the point for the current hand type, or -1.
    int hitTest(const irr::core::vector2di& point) const;

    // The layout record's 224 bytes, copied whole.
    void setLayout(const void* bytes, std::size_t size);
    // An empty layout: no area takes a touch.
    void clearLayout();
    // The first value of the layout that the controls cannot use as it
    // stands: its field, the value and what follows from it.
    bool unexpectedLayoutValue(std::string& field, long long& value,
                               const char*& consequence) const;

    Crosshair& getCrosshair() { return m_crosshair; }
    const irr::core::rectf& getAimArea() const { return m_aimArea; }
    // The four touch areas as the layout gave them.
    const LayoutElement (&getLayout() const)[4] { return m_layout; }
    // Keys held, pressed and released since the last interpretation.
    irr::u32 getPressedKeys() const { return m_pressedKeys; }
    irr::u32 getNewKeys() const { return m_newKeys; }
    irr::u32 getReleasedKeys() const { return m_releasedKeys; }
    // Positions in game points.
    const irr::core::vector2di& getLastTouch() const { return m_lastTouch; }
    const irr::core::vector2di& getPadCenter() const { return m_padCenter; }
    const irr::core::vector2di& getPadHome() const { return m_padHome; }
    const irr::core::vector2df& getPadDirection() const { return m_padDirection; }
    const irr::core::vector2di& getStrokeIndicatorPos() const { return m_strokeIndicatorPos; }
    const irr::core::vector2di& getButtonPos() const { return m_buttonPos; }
    int getPadWidth() const { return m_padWidth; }
    // Whether the touch slot is tied to an area; false beyond slot 31.
    bool isBound(int slot) const;

    VisualKeyboard(const VisualKeyboard&) = delete;
    VisualKeyboard& operator=(const VisualKeyboard&) = delete;

private:
    VisualKeyboard() = default;

    struct fnScan;

    static constexpr int kSlots = 100;

    void touchBegan(int slot, const irr::core::vector2di& p);
    bool padTouch(int phase, int slot, const irr::core::vector2di& p);
    bool tiltTouch(int phase, int slot, const irr::core::vector2di& p);
    void bind(int slot, const irr::core::vector2di& p);
    void press(irr::u32 keys);
    void evaluatePad(const irr::core::vector2di& p, bool began);
    void cancelButtonWhenOff(const irr::core::vector2di& p);
    void drawPad();
    void drawStrokeIndicator();

    irr::core::rectf m_aimArea{0.0f, 0.0f, 0.0f, 0.0f};
    LayoutElement m_layout[4] = {};
    bool m_enabled = false;
    ASprite* m_sprite = nullptr;
    Crosshair m_crosshair;
    int m_padSlot = 0;
    int m_strokeSlot = 0;
    int m_buttonSlot = 0;
    irr::core::vector2di m_padCenter{0, 0};
    int m_padWidth = 0;
    irr::core::vector2di m_strokeIndicatorPos{0, 0};
    irr::core::vector2di m_buttonPos{0, 0};
    irr::core::vector2df m_padDirection{0.0f, 0.0f};
    irr::u32 m_boundSlots = 0;
    irr::core::vector2di m_touchStart[kSlots] = {};
    irr::core::vector2di m_touchCur[kSlots] = {};
    irr::core::vector2di m_strokeSample[kSlots] = {};
    irr::u32 m_pressedKeys = 0;
    irr::u32 m_newKeys = 0;
    irr::u32 m_releasedKeys = 0;
    irr::core::vector2di m_padHome{0, 0};
    int m_sliceFrames = 0;
    int m_lobFrames = 0;
    irr::core::vector2di m_lastTouch{0, 0};
    bool m_hidden = false;
    // The pad's last vertical deflection, kept while the fixed pad's finger
    // stays in its band.
    float m_padDeflectionY = 0.0f;
};

// The serve-click counter shared with the serve behaviour: 1 when a serve
// starts, 2 once the stroke key is up, 3 when it is down again.
extern int g_clickForServe;
// The smoothed rally aim point, in court metres.
extern float crosshairPrevX;
extern float crosshairPrevY;

// Steer the crosshair by the tilt, once a frame while it shows.
void updateServeAccelMeter(Crosshair& crosshair, const irr::core::rectf& area, float dt);
void updateStrikeAccelMeter(Crosshair& crosshair, const irr::core::rectf& area, float dt);
float f_interpolate(float a, float b, float t, float k);
