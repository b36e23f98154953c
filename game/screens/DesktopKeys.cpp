#include "DesktopKeys.h"

#include "MenuScreen.h"
#include "input_name.h"

#include "ui/Widget.h"

namespace desktopkeys
{

void addTap(platform::MenuKeys& keys, platform::Key key, const ui::Widget* widget)
{
    if (widget == nullptr || !widget->IsVisible() || !widget->m_enabled)
        return;
    const irr::core::rect<irr::s32> hit = widget->GetHitRect();
    if (!hit.isValid() || hit.getArea() == 0)
        return;
    const irr::core::position2d<irr::s32> centre = hit.getCenter();
    keys.taps.push_back({key, {static_cast<irr::f32>(centre.X), static_cast<irr::f32>(centre.Y)}});
}

void addKeyboard(platform::MenuKeys& keys, const MenuScreen& screen, const KeyboardSlots& slots)
{
    using platform::Key;
    for (int key = 0; key < input_name::kKeys; ++key)
    {
        Key typed = Key::Count;
        if (platform::keyForCharacter(input_name::keyPlace(key).character, typed))
            addTap(keys, typed, screen.GetWidget(slots.firstKey + key));
    }
    const struct
    {
        Key key;
        int slot;
    } specials[] = {{Key::Space, slots.space}, {Key::Backspace, slots.backspace},
                    {Key::Shift, slots.cap},   {Key::CapsLock, slots.cap},
                    {Key::Enter, slots.enter}, {Key::KeypadEnter, slots.enter}};
    for (const auto& special : specials)
        addTap(keys, special.key, screen.GetWidget(special.slot));
}

} // namespace desktopkeys
