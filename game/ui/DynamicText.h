// A text whose content the screen changes at run time.
#pragma once

#include "Widget.h"

#include "UTF16String.h"

namespace ui
{

class DynamicText : public Widget
{
public:
    DynamicText(const char* name, const irr::core::position2d<irr::s32>& pos);

    void accept(WidgetVisitor& visitor) override;

    UTF16String m_text;
};

} // namespace ui
