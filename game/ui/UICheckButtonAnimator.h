// The look of a check button: the touch look for as long as it is checked
// or pressed, the default look once the screen unchecks it.
#pragma once

#include "UIAnimator.h"

class UICheckButtonAnimator : public UIWidgetAnimator
{
public:
    void Update() override;
};
