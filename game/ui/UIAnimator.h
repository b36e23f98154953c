// Animators: what a page shows of its widgets. An animator plays the A2D
// clip of its current animation state at each widget bound to it.
#pragma once

#include "matrix4.h"

#include <map>
#include <vector>

namespace irr::video
{
class IVideoDriver;
} // namespace irr::video

namespace ui
{
class Widget;
} // namespace ui

class CAnimation2D;

class UIAnimator
{
public:
    virtual ~UIAnimator() = default;

    virtual void Update() {}
    virtual void Draw(irr::video::IVideoDriver*) {}

    // The widget is not counted: the screen keeps it alive.
    void Bind(ui::Widget* widget);

    std::vector<ui::Widget*> m_widgets;
};

class UIWidgetAnimator : public UIAnimator
{
public:
    // The animation states; the clip files bound to them carry these words.
    enum State
    {
        FadeIn = 0,  // the page comes up; bound widgets are locked
        FadeOut = 1, // the page leaves; bound widgets are locked
        Default = 2,
        Touch = 3,
        TouchIn = 4,
        TouchOut = 5,
        Show = 6,
        Hide = 7,
        Change = 8
    };

    struct Colour
    {
        float alpha = 1.0f;
        float red = 1.0f;
        float green = 1.0f;
        float blue = 1.0f;
    };

    UIWidgetAnimator() = default;
    ~UIWidgetAnimator() override;
    UIWidgetAnimator(const UIWidgetAnimator&) = delete;
    UIWidgetAnimator& operator=(const UIWidgetAnimator&) = delete;

    // Takes a requested change once the current clip has ended (at once on a
    // looping or missing clip); subclasses add their own transitions.
    void Update() override;
    // The current state's clip once per visible bound widget, clipped to the
    // widget's parent: at the widget in its alpha (a check button with repeat
    // spacing gets a copy either side), or as m_useLocalMatrix says.
    void Draw(irr::video::IVideoDriver* driver) override;
    // Rewinds the clip being left; locks the bound widgets in states 0 and 1.
    virtual void ChangeState(int state);
    // Replaces any change already requested.
    virtual void RequestChangeStateOnAnimationEnd(int state);
    virtual void SetLocalMatrix(irr::core::CMatrix4<float> matrix);
    // Each channel of the word as 0 to 1.
    virtual void SetLocalColor(int argb);

    // Gives the state its own copy of the file's clip, unless it has one.
    void InitStateAnimation2D(int state, const char* file);
    // Null for a state without a clip.
    CAnimation2D* GetStateAnimation2D(int state) const;

    // Where the clip sits on the widget: 0x1 horizontal centre, else 0x4
    // right edge, else left; 0x2 vertical centre, else 0x40 bottom, else top.
    int m_align = 3;
    // Draw at (0, 0) under m_localMatrix in m_localColor (placed by a painter).
    int m_useLocalMatrix = 0;
    irr::core::CMatrix4<float> m_localMatrix;
    Colour m_localColor;
    int m_state = -1;
    int m_nextState = -1;
    // Owned.
    std::map<int, CAnimation2D*> m_clips;

protected:
    // The first steps of every update; true when they ended it.
    bool updateRequestedState();
    // The current state's clip exists and has not ended.
    bool isCurrentClipRunning() const;
    bool hasClip(int state) const;
    // ChangeState unless the animator is in that state already.
    void enter(int state);
};

// Page content: FadeIn settles on Default.
class UIPanelAnimator : public UIWidgetAnimator
{
public:
    void Update() override;
};

// Content that leaves and comes back: after Hide the screen's callback
// replaces it, then it shows again.
class UIShowHideAnimator : public UIWidgetAnimator
{
public:
    void Update() override;

    // Called just after Hide has given way to Show; may be null.
    void (*m_onBeginShow)() = nullptr;
};

// A picture that changes: FadeIn and Change settle on Default.
class UIChangeImageAnimator : public UIWidgetAnimator
{
public:
    void Update() override;
};

// Follows its first bound button: TouchIn and Touch while pressed, TouchOut
// and Default once released.
class UIButtonAnimator : public UIWidgetAnimator
{
public:
    void Update() override;
};
