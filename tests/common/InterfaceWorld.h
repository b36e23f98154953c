// The 2D interface's world as the screens' tests set it up: the frame time
// the clips advance by, the built bundle mounted with the sprite and font
// caches, and one reset of everything the interface keeps between screens
// (the event queue and listeners, the focused widget, the frame's
// renderables, the animators, the cached clips, the sprite and font caches
// and the texts).
#pragma once

#include <span>

namespace irr
{
class IrrlichtDevice;
}

namespace testsupport
{

// One clip tick a frame: the frame time of a 30 fps frame, in milliseconds.
inline constexpr float kOneTickFrameDt = 1000.0f / 30.0f;

class InterfaceWorld
{
public:
    // Keeps the frame time and sets one tick a frame; forgets the clips
    // earlier tests cached.
    void begin();
    // Forgets what the screens left behind (events, listeners, focus,
    // renderables, animators, cached clips) and restores the frame time
    // begin() kept; after mount(), also what unmount() forgets.
    void end();

    // The built bundle's archives mounted on the device, the 2D pass turned
    // to landscape and drawing through its driver, and the sprite fonts
    // loaded when `fonts` is set. False when an archive is missing. Without
    // archives the sprites come from wherever the device's files already are
    // (a test's scratch folder).
    bool mount(irr::IrrlichtDevice* device, std::span<const char* const> archives,
               bool fonts = true);
    // Only the built bundle's archives mounted, for tests that read its files
    // without drawing; unmount() empties the caches they filled. False when
    // an archive is missing.
    bool mountArchives(irr::IrrlichtDevice* device, std::span<const char* const> archives);
    // The sprite and font caches emptied, the texts forgotten, English
    // again, and the 2D pass without a driver.
    void unmount();

private:
    float m_savedFrameDt = kOneTickFrameDt;
    bool m_begun = false;
    bool m_mounted = false;
};

} // namespace testsupport
