// Drawing the on-screen controls from the pad sprite: what is painted where
// per control scheme and key state, the stroke indicator, and the serve
// click counter that the drawing moves on.
#include "ControlsFixture.h"
#include "DataFolderDevice.h"
#include "VpadSprite.h"

#include "base/DataFileList.h"
#include "base/ShellGlobals.h"
#include "ui/SheetIds.h"

#include <algorithm>
#include <cmath>

namespace
{

using controlstest::Controls;
using controlstest::kAnimationFrameBase;
using controlstest::touch;

// A painted frame: which (by its module's width) and where its origin went.
struct Painted
{
    int frame;
    int x, y;
    bool operator==(const Painted&) const = default;
};

class Drawing : public Controls
{
protected:
    void SetUp() override
    {
        previousRotation = SCREEN_ROT;
        SCREEN_ROT = 0.0f;
        ASpriteManager::getInstance().SetWorldMatrix();
        device = std::make_unique<DataFolderDevice>();
        device->writeSprite(dataFileName(sheet::kVpad), controlstest::vpadSprite(),
                            plainTexture(4096, 4, 0xFFFFFFFF));
        Controls::SetUp();
    }
    void TearDown() override
    {
        Controls::TearDown();
        device.reset();
        SCREEN_ROT = previousRotation;
        ASpriteManager::getInstance().SetWorldMatrix();
        g_clickForServe = 0;
    }
    // Renders one frame of the controls and gives what was painted.
    std::vector<Painted> render()
    {
        device->recorder()->draws.clear();
        kb.render(device->drawing);
        ASprite::GlobalDrawMission.FlushDraw();
        std::vector<Painted> painted;
        for (const QuadRecorder::Draw& draw : device->recorder()->draws)
            for (std::size_t q = 0; q + 3 < draw.vertices.size(); q += 4)
            {
                float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f;
                for (std::size_t i = q; i < q + 4; ++i)
                {
                    irr::core::vector3df p = draw.vertices[i].Position;
                    draw.world.transformVect(p);
                    x0 = std::min(x0, p.X);
                    x1 = std::max(x1, p.X);
                    y0 = std::min(y0, -p.Y);
                }
                // The 2D base matrix puts the screen's centre (240, 160) at the origin.
                painted.push_back({static_cast<int>(std::lround(x1 - x0)) - 1,
                                   static_cast<int>(std::lround(x0)) + 240,
                                   static_cast<int>(std::lround(y0)) + 160});
            }
        return painted;
    }
    static Painted animation(int a, int x, int y) { return {kAnimationFrameBase + a, x, y}; }

    std::unique_ptr<DataFolderDevice> device;
    float previousRotation = 0.0f;
};

TEST_F(Drawing, FixedPadButtonAndIndicatorAtTheirPlaces)
{
    EXPECT_EQ(render(), (std::vector<Painted>{{0, 65, 245}, {22, 400, 250}, {33, 460, 20}}));
    // Pad pushed right, pause held, stroke held.
    touch(TOUCH_BEGAN, 0, 150, 245);
    touch(TOUCH_BEGAN, 1, 460, 20);
    touch(TOUCH_BEGAN, 2, 400, 200);
    frame();
    EXPECT_EQ(render(), (std::vector<Painted>{
                            animation(16, 65, 245), animation(20, 400, 250), {32, 460, 20}}));
    // Up and left: sector 0.
    touch(TOUCH_MOVED, 0, 20, 200);
    frame();
    EXPECT_EQ(render().front(), animation(12, 65, 245));
}

TEST_F(Drawing, FloatingPadDrawsItsKnobTowardTheDirection)
{
    prepare(1, 0);
    EXPECT_EQ(render().front(), (Painted{17, 65, 245}));
    touch(TOUCH_BEGAN, 0, 100, 200);
    touch(TOUCH_MOVED, 0, 100, 150);
    frame();
    const std::vector<Painted> painted = render();
    ASSERT_GE(painted.size(), 3u);
    EXPECT_EQ(painted[0], (Painted{18, 65, 245}));
    // Straight up: the knob 17 pixels above home.
    EXPECT_EQ(painted[1], animation(26, 65, 228));
    EXPECT_EQ(painted[2], (Painted{21, 65, 228}));
}

TEST_F(Drawing, TiltDrawsNoPadAndHiddenOrDisabledControlsDrawNothing)
{
    prepare(2, 0);
    EXPECT_EQ(render(), (std::vector<Painted>{{22, 400, 250}, {33, 460, 20}}));
    kb.hideKeyboard();
    EXPECT_TRUE(render().empty());
    kb.showKeyboard();
    kb.setEnable(false);
    EXPECT_TRUE(render().empty());
}

TEST_F(Drawing, AServeIsStruckByLiftingAndTappingAgain)
{
    g_clickForServe = 0;
    render();
    EXPECT_EQ(g_clickForServe, 0);
    touch(TOUCH_BEGAN, 0, 400, 200);
    g_clickForServe = 1;
    render();
    EXPECT_EQ(g_clickForServe, 1) << "the stroke key is still held";
    touch(TOUCH_ENDED, 0, 400, 200);
    frame();
    frame();
    render();
    EXPECT_EQ(g_clickForServe, 2);
    render();
    EXPECT_EQ(g_clickForServe, 2);
    touch(TOUCH_BEGAN, 0, 400, 200);
    render();
    EXPECT_EQ(g_clickForServe, 3);
}

} // namespace
