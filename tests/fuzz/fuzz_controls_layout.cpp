// links: game_ui game_shell engine
// The on-screen controls over an arbitrary layout: the first 224 bytes are
// the layout record, the rest a run of touches (phase, slot, x, y) on the
// screen, each followed by a frame of input under every control scheme and
// hand type.
#include "base/TouchInput.h"
#include "match/Environment.h"
#include "ui/VisualKeyboard.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kLayout = 224;
    if (size < kLayout + 1)
        return 0;
    VisualKeyboard& kb = VisualKeyboard::getInstance();
    Environment::ControlType = data[kLayout] % 3;
    Environment::HandType = (data[kLayout] / 3) % 2;
    kb.setLayout(data, kLayout);
    kb.initialize();
    kb.setEnable(true);
    for (std::size_t i = kLayout + 1; i + 4 <= size; i += 4)
    {
        const UserEventData touch{data[i + 2] * 480 / 255, data[i + 3] * 320 / 255, 0, 0,
                                  static_cast<irr::s32>(data[i + 1]) - 20};
        kb.OnEvent(makeTouchEvent(static_cast<ETouchPhase>(data[i] % 4), touch));
        kb._m_interpret(1.0f / 60.0f);
        kb.getPressedMoveLeftRight();
        kb.getPressedMoveUpDown();
    }
    kb.deinitialize();
    return 0;
}
