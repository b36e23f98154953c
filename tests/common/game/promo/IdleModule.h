// The promotion module as the page and screen tests set it up: idle (no
// install date, so no state runs by itself), on the bundle's window file and
// texts, in a toolkit window with a GL view, its pages made by the page
// makers the test chose. The makers in force before are restored when it goes.
#pragma once

#include "PromoFixtures.h"

#include "promo/ZEL.h"

#include "platform/toolkit/GLView.h"
#include "platform/toolkit/Window.h"

#include <array>
#include <cstdint>
#include <memory>

namespace promotest
{

using Rgba = std::array<std::uint8_t, 4>;

// A module image of one colour; landscape ones are wider than high.
zel::ImagePtr solidImage(int width, int height, Rgba colour);

class IdleModule
{
public:
    explicit IdleModule(const zel::PageMakers& makers);
    ~IdleModule();
    IdleModule(const IdleModule&) = delete;
    IdleModule& operator=(const IdleModule&) = delete;

    ZEL& module() { return *module_; }
    ZELGame& game(int index) { return *module_->m_games[static_cast<std::size_t>(index)]; }
    toolkit::Window& window() { return *window_; }
    toolkit::GLView& glView() { return *glView_; }
    const PromoFolders& folders() const { return folders_; }

protected:
    PromoFolders folders_;
    zel::PageMakers previousMakers_;
    std::shared_ptr<toolkit::Window> window_;
    std::shared_ptr<toolkit::GLView> glView_;
    std::unique_ptr<ZEL> module_;
};

} // namespace promotest
