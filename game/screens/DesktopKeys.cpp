/*
 * Turns the widgets of a menu screen into the key taps and character keys of a platform::MenuKeys.
 * Each widget is first reduced to a point by centreOf, and one that cannot be touched adds
 * nothing. addKeyboard reads the key labels through labelCharacter, one letter case after the
 * other, and addCharacter drops a character already listed, so the order of those calls decides
 * which button types it.
 */
#include "DesktopKeys.h"

#include "MenuScreen.h"
#include "input_name.h"

#include "ui/Text.h"
#include "ui/Widget.h"

#include <algorithm>

namespace desktopkeys
{

namespace
{

// The centre is written only when the result is true, so a caller must test the result before
// using the point.
bool centreOf(const ui::Widget* widget, platform::ViewPoint& centre)
{
    if (widget == nullptr || !widget->IsVisible() || !widget->m_enabled)
        return false;
    const irr::core::rect<irr::s32> hit = widget->GetHitRect();
    if (!hit.isValid() || hit.getArea() == 0)
        return false;
    const irr::core::position2d<irr::s32> middle = hit.getCenter();
    centre = {static_cast<irr::f32>(middle.X), static_cast<irr::f32>(middle.Y)};
    return true;
}

// The one character a key's label types in that case; 0 for an empty label
// (the "0" key's) or a longer one.
char32_t labelCharacter(int key, bool upper)
{
    const UTF16String& label =
        Text::getInstance()->getText("STR_Menu_FULL", input_name::labelText(key, upper));
    return label.size() == 1 ? static_cast<char32_t>(label[0]) : 0;
}

void addCharacter(platform::MenuKeys& keys, char32_t character, platform::ViewPoint at,
                  bool otherCase)
{
    if (character == 0)
        return;
    // The first entry for a character wins. A label that reads the same in both cases keeps its
    // first-pass entry, with otherCase false.
    const bool known = std::any_of(keys.characters.begin(), keys.characters.end(),
                                   [character](const platform::CharacterKey& key)
                                   { return key.character == character; });
    if (!known)
        keys.characters.push_back({character, at, otherCase});
}

} // namespace

void addTap(platform::MenuKeys& keys, platform::Key key, const ui::Widget* widget)
{
    platform::ViewPoint centre;
    if (centreOf(widget, centre))
        keys.taps.push_back({key, centre});
}

void addBack(platform::MenuKeys& keys, const ui::Widget* widget)
{
    platform::ViewPoint centre;
    if (centreOf(widget, centre))
        addBack(keys, centre);
}

void addBack(platform::MenuKeys& keys, platform::ViewPoint at)
{
    keys.taps.push_back({platform::Key::Escape, at});
}

void addKeyboard(platform::MenuKeys& keys, const MenuScreen& screen, const KeyboardSlots& slots)
{
    using platform::Key;
    platform::ViewPoint caseKey;
    // Without a touchable case key the whole keyboard is left out, its space and special keys
    // included.
    if (!centreOf(screen.GetWidget(slots.cap), caseKey))
        return;
    keys.caseKey = caseKey;
    // The case shown first, so a character both cases carry types without
    // the case key.
    for (const bool otherCase : {false, true})
        for (int key = 0; key < input_name::kKeys; ++key)
        {
            platform::ViewPoint at;
            // The character buttons must fill consecutive slots from firstKey. With upperCase
            // true, the first pass asks for upper-case labels (true != false) and the second for
            // lower-case ones (true != true).
            if (centreOf(screen.GetWidget(slots.firstKey + key), at))
                addCharacter(keys, labelCharacter(key, slots.upperCase != otherCase), at,
                             otherCase);
        }
    platform::ViewPoint space;
    if (centreOf(screen.GetWidget(slots.space), space))
        addCharacter(keys, U' ', space, false);
    const struct
    {
        Key key;
        int slot;
    } specials[] = {{Key::Backspace, slots.backspace},
                    {Key::CapsLock, slots.cap},
                    {Key::Enter, slots.enter},
                    {Key::KeypadEnter, slots.enter}};
    // Enter and KeypadEnter share one slot, so both tap the same button.
    for (const auto& special : specials)
        addTap(keys, special.key, screen.GetWidget(special.slot));
}

} // namespace desktopkeys
