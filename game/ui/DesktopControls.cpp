/*
 * Works out the points a simulated thumb must press for the match controls as they are laid out
 * now. The pad and stroke rectangles come from the layout, chosen by hand type, and their centres
 * are cut to whole pixels. The default result goes back when the controls are disabled or hidden.
 */
#include "DesktopControls.h"

#include "VisualKeyboard.h"

#include "match/Ball.h"
#include "match/Environment.h"

#include <algorithm>

namespace
{

// A rectangle is x, y, width, height: x = 10 and width = 101 give (20 + 101) / 2 = 60.5, which
// wholePoint cuts to 60.
platform::ViewPoint centreOf(const irr::s32* rect)
{
    // Worked out wide: the layout's numbers come from a file.
    return {static_cast<float>((2.0 * rect[0] + rect[2]) / 2.0),
            static_cast<float>((2.0 * rect[1] + rect[3]) / 2.0)};
}

const irr::s32* rectFor(const LayoutElement& element)
{
    return Environment::HandType == 0 ? element.rect0 : element.rect1;
}

platform::ViewPoint screenPoint(const irr::core::vector2di& p)
{
    return {static_cast<float>(p.X), static_cast<float>(p.Y)};
}

platform::ViewPoint wholePoint(platform::ViewPoint p)
{
    // The clamp keeps the value inside the integer range, since casting a float outside it is
    // undefined.
    return {static_cast<float>(static_cast<irr::s32>(std::clamp(p.x, -1.0e6f, 1.0e6f))),
            static_cast<float>(static_cast<irr::s32>(std::clamp(p.y, -1.0e6f, 1.0e6f)))};
}

} // namespace

platform::MatchControls desktopMatchControls(const VisualKeyboard& controls)
{
    platform::MatchControls match;
    if (!controls.isEnable() || controls.isHidden())
        return match;
    match.scheme = Environment::ControlType == 2 ? platform::MatchControls::Scheme::Tilt
                                                 : platform::MatchControls::Scheme::Pad;
    const auto& layout = controls.getLayout();
    const irr::s32* pad = rectFor(layout[0]);
    match.padCentre = wholePoint(centreOf(pad));
    // Half the pad's width, at most the drawn rim: 100 wide gives 44, 60 wide gives 30, a negative
    // width 0.
    match.padReach = std::clamp(static_cast<float>(pad[2]) / 2.0f, 0.0f, kDesktopPadReach);
    match.swipeLength = kDesktopSwipeLength;
    // The first rectangle of stroke area, which the hit test gives to the
    // stroke; the stroke indicator when there is none.
    match.strokeCentre = screenPoint(controls.getStrokeIndicatorPos());
    for (const LayoutElement& element : layout)
    {
        if (element.id != VisualKeyboard::AREA_STROKE || element.shape != 0)
            continue;
        const platform::ViewPoint centre = wholePoint(centreOf(rectFor(element)));
        const irr::core::vector2di at(static_cast<irr::s32>(centre.x),
                                      static_cast<irr::s32>(centre.y));
        // Another control may lie over the centre, so the point counts only if the hit test gives
        // it to the stroke area; otherwise the next rectangle is tried.
        if (controls.hitTest(at) == VisualKeyboard::AREA_STROKE)
        {
            match.strokeCentre = centre;
            break;
        }
    }
    match.pauseButton = screenPoint(controls.getButtonPos());
    const Ball* ball = Environment::getBall();
    Player* local = Environment::getLocalPlayer();
    match.strokeDue = Environment::MatchState != 0 && ball != nullptr && local != nullptr &&
                      ball->isRunningTowardsAndInFrontOf(local);
    return match;
}
