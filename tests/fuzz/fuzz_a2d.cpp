// links: game_ui game_shell engine
// The A2D clip reader over arbitrary bytes, in both forms (the first byte
// chooses: odd puts the binary mark in front), then a few draws of the clip
// through a painter.
#include "ui/CAnimation2D.h"
#include "ui/ISelfPainter.h"

#include "base/EventManager.h"
#include "shell/Game.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
class CountingPainter : public ISelfPainter
{
public:
    void Draw(irr::core::CMatrix4<float>&, float, float, float, float, float, int, int,
              irr::core::rect<int>) override
    {
        ++calls;
    }
    int calls = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> bytes;
    if ((data[0] & 1) != 0)
        bytes.assign(4, 0xFF);
    bytes.insert(bytes.end(), data + 1, data + size);

    CAnimation2D player;
    player.m_data = parseAnim2D(bytes.data(), bytes.size(), "A2D_Fuzz.json");
    std::unique_ptr<CAnimation2D> copy(player.Clone());
    CountingPainter painter;
    copy->m_painters = {&painter, nullptr, &painter};
    copy->m_endEvent.type = EVENT_VALUE_CHANGED;
    irr::core::matrix4 m;
    irr::core::position2d<int> pos(240, 160);
    g_frame_dt = 1000.0f / 7.0f;
    for (int i = 0; i < 8; ++i)
        copy->Draw(nullptr, m, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
    EventManager::events_.clear();
    return 0;
}
