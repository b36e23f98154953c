// The spinning wheel: twelve spokes around the centre, the brightest turning
// one step every twelfth of a second while it animates. Large white style:
// white spokes; gray style: gray spokes. Hidden when stopped unless told
// otherwise. Takes no touches.
#pragma once

#include "platform/toolkit/View.h"

namespace toolkit
{

enum class ActivityStyle
{
    LargeWhite,
    White,
    Gray,
};

class ActivityIndicator : public View
{
public:
    explicit ActivityIndicator(ActivityStyle style = ActivityStyle::LargeWhite,
                               const Rect& frame = {});

    ActivityStyle style() const { return style_; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides) { hidesWhenStopped_ = hides; }
    // The brightest spoke (0 at twelve o'clock, clockwise) at a time.
    int leadingSpoke(double time) const;

    void draw(DrawContext& context) override;

private:
    ActivityStyle style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    double startTime_ = 0;
};

} // namespace toolkit
