// One frame of a page of the view toolkit (a background, twenty images,
// labels, buttons and the tab bar) against a hand-written GL ES 1.1 loop that
// draws the same quads from the same textures with arrays built once: the
// floor. The glyph counter shows that a steady frame rasterises nothing.
#include "FramebufferMarkers.h"
#include "TestSupport.h"

#include "platform/toolkit/Button.h"
#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/TabBarController.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/Window.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace toolkit;

namespace
{

// Builds an opaque test image: red rises with x, green with y, and blue is the constant seed, so
// images of the same size differ only by their seed. Integer division keeps the ramps inside a
// byte; at width 128 the last column gets 127 * 255 / 128 = 253.
ImagePtr gradient(int width, int height, std::uint8_t seed)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The cast comes before the multiplication, so the row-major offset is computed in
            // size_t; each pixel takes four bytes.
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = seed;
            p[3] = 255;
        }
    return Image::fromRgba(width, height, std::move(rgba));
}

// The label loop in Page indexes all ten entries and the tab items use the first four, so
// shortening the list means shortening those loops too.
const char* const Texts[] = {
    "Featured", "What's new", "Catalogue",       "Review",    "Tennis Champion",
    "$0.99",    "Buy now",    "Watch the video", "Top games", "\u65b0\u7740\u30b2\u30fc\u30e0"};

// The widget tree that the benchmarks draw. Build it only after frameSetUp has bound the screen.
// The images are kept as a member so that the hand-written loop can draw from the very same
// textures.
struct Page
{
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<TabBarController> tabs = std::make_shared<TabBarController>();
    std::vector<ImagePtr> images;

    Page()
    {
        TextEngine::shared().setFontFolder((testsupport::binDir() / "fonts").string());
        std::vector<ViewControllerPtr> pages;
        for (int i = 0; i < 4; ++i)
        {
            auto page = std::make_shared<ViewController>();
            page->tabBarItem() = {Texts[i], gradient(30, 30, 40), true, i == 2 ? "3" : ""};
            pages.push_back(page);
        }
        tabs->setViewControllers(pages);
        // Only the first page gets content; the other three are there for their tab items.
        View& root = *pages[0]->view();
        auto background = std::make_shared<ImageView>(gradient(320, 480, 90));
        root.addSubview(background);
        for (int i = 0; i < 20; ++i)
        {
            // The seed stays within a byte, as 19 * 12 = 228, and gives each cover its own blue.
            images.push_back(gradient(128, 128, static_cast<std::uint8_t>(i * 12)));
            auto cover = std::make_shared<ImageView>(images.back());
            // Five columns and four rows: i = 7 lands in column 2, row 1, at (130, 130). The steps
            // of 60 and 70 are smaller than the 100-point side, so neighbours overlap and blending
            // has overdraw to do.
            cover->setFrame({static_cast<float>(10 + (i % 5) * 60),
                             static_cast<float>(60 + (i / 5) * 70), 100, 100});
            root.addSubview(cover);
        }
        for (int i = 0; i < 10; ++i)
        {
            auto label =
                std::make_shared<Label>(Rect{10, static_cast<float>(20 + i * 38), 300, 25});
            label->setText(Texts[i]);
            // Alternating fonts make the text engine serve two faces and two sizes in one frame.
            label->setFont(i % 2 ? Font::boldSystem(22) : Font::named("Arial", 14));
            label->setTextColor(Color::rgb8(242, 62, 32));
            label->setBackgroundColor(Color::clear());
            label->setTextAlignment(i % 3 == 0 ? TextAlignment::Right : TextAlignment::Left);
            root.addSubview(label);
        }
        for (int i = 0; i < 4; ++i)
        {
            auto button =
                std::make_shared<Button>(Rect{static_cast<float>(10 + i * 78), 380, 70, 36});
            button->setImage(gradient(70, 36, 200));
            root.addSubview(button);
        }
        window->addSubview(tabs->view());
    }
};

// Hands the shared phone back through gl and binds its screen as the draw target. A null gl tells
// the caller to return before building anything.
void frameSetUp(benchmark::State& state, testsupport::HeadlessPhone*& gl)
{
    gl = testsupport::HeadlessPhone::shared();
    if (!gl || !gl->complete())
        state.SkipWithError("no headless GL");
    else
        gl->screen().bind();
}

void BM_ToolkitFrame(benchmark::State& state)
{
    testsupport::HeadlessPhone* gl = nullptr;
    frameSetUp(state, gl);
    if (!gl)
        return;
    Page page;
    page.window->draw(); // the first frame rasterises and uploads
    // Waits for the first frame's work, so that it isn't charged to the first timed iteration.
    glFinish();
    const std::size_t glyphs = TextEngine::shared().rasterisations();
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        page.window->draw();
        // GL may only queue commands; waiting here puts their execution inside the measured time.
        glFinish();
    }
    // A total over all iterations, not a per-frame average, so even one late rasterisation shows.
    state.counters["glyphs_after_first_frame"] =
        static_cast<double>(TextEngine::shared().rasterisations() - glyphs);
}
BENCHMARK(BM_ToolkitFrame)->Unit(benchmark::kMicrosecond);

// The same textured quads: the background, twenty images, four buttons,
// about 120 glyph quads from one texture and the bar's rectangles.
void BM_HandWrittenFloor(benchmark::State& state)
{
    testsupport::HeadlessPhone* gl = nullptr;
    frameSetUp(state, gl);
    if (!gl)
        return;
    Page page;
    // Drawn once before timing so that the text engine's atlas is in use by the time its texture
    // is asked for below.
    page.window->draw();
    struct Quad
    {
        // A bare texture name that owns nothing; the images behind the names are held by page,
        // background and button until the function ends.
        unsigned texture;
        std::vector<float> xyuv;
    };
    std::vector<Quad> quads;
    // Two triangles as six vertices of x, y, u, v: 24 floats, with v = 0 at the top edge to suit
    // the y-down projection.
    auto rect = [](float x, float y, float w, float h)
    {
        return std::vector<float>{x, y, 0, 0, x + w, y,     1, 0, x + w, y + h, 1, 1,
                                  x, y, 0, 0, x + w, y + h, 1, 1, x,     y + h, 0, 1};
    };
    const ImagePtr background = gradient(320, 480, 90);
    quads.push_back({background->texture(), rect(0, 0, 320, 480)});
    for (int i = 0; i < 20; ++i)
        quads.push_back({page.images[static_cast<std::size_t>(i)]->texture(),
                         rect(static_cast<float>(10 + (i % 5) * 60),
                              static_cast<float>(60 + (i / 5) * 70), 100, 100)});
    const ImagePtr button = gradient(70, 36, 200);
    for (int i = 0; i < 4; ++i)
        quads.push_back({button->texture(), rect(static_cast<float>(10 + i * 78), 380, 70, 36)});
    // All 120 quads share one array and so cost one draw call of 720 vertices. They form six rows
    // of twenty: i = 45 is column 5, row 2, at (80, 96). Each maps the whole atlas, so this
    // imitates the cost of text, not its look.
    std::vector<float> glyphs;
    for (int i = 0; i < 120; ++i)
    {
        const auto q = rect(static_cast<float>(10 + (i % 20) * 14),
                            static_cast<float>(20 + (i / 20) * 38), 12, 16);
        glyphs.insert(glyphs.end(), q.begin(), q.end());
    }
    quads.push_back({TextEngine::shared().atlasTexture(), glyphs});
    const auto bar = rect(0, 431, 320, 49);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        // The state is set again in every iteration so that its cost counts as part of the frame.
        glViewport(0, 0, 320, 480);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Top and bottom are swapped to put the origin at the top left with y growing downwards.
        glOrthof(0, 320, 480, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        for (const Quad& q : quads)
        {
            glBindTexture(GL_TEXTURE_2D, q.texture);
            // Positions and texture coordinates are interleaved: the stride is four floats, 16
            // bytes, and the coordinates start two floats in.
            glVertexPointer(2, GL_FLOAT, 16, q.xyuv.data());
            glTexCoordPointer(2, GL_FLOAT, 16, q.xyuv.data() + 2);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(q.xyuv.size() / 4));
        }
        // The bar is a flat colour. The coordinate array stays enabled and still points at the
        // glyph quads, which hold more than the six vertices drawn here.
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.1f, 0.1f, 0.1f, 1);
        glVertexPointer(2, GL_FLOAT, 16, bar.data());
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glFinish();
    }
}
BENCHMARK(BM_HandWrittenFloor)->Unit(benchmark::kMicrosecond);

// The shell's frame while the promotion module shows: the module's own GL
// drawing (a perspective projection, four-float positions, short texture
// coordinates, float colours) and then the toolkit over it.
void foreignDrawing(unsigned texture)
{
    static const GLfloat quad[] = {-80, -120, 0, 1, 80, -120, 0, 1, -80, 120, 0, 1, 80, 120, 0, 1};
    // Short texture coordinates aren't normalised, so 0 and 1 are the texture's edges.
    static const GLshort coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    static const GLfloat colours[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The quads sit at depth 510 and reach 80 to either side, so even turned edge-on they span 430
    // to 590, inside the 410 to 620 range, and nothing is clipped by depth.
    glFrustumf(-160.0f, 160.0f, 240.0f, -240.0f, 410.0f, 620.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, 320, 480);
    for (int i = 0; i < 20; ++i)
    {
        glPushMatrix();
        // Translation precedes rotation in the matrix, so each quad turns about its own centre.
        glTranslatef(static_cast<float>(i * 10 - 100), 0, -510);
        glRotatef(static_cast<float>(i * 5), 0, 1, 0);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexCoordPointer(2, GL_SHORT, 0, coords);
        glVertexPointer(4, GL_FLOAT, 0, quad);
        glColorPointer(4, GL_FLOAT, 0, colours);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glPopMatrix();
    }
    // Texturing and the three arrays are off on return, but the perspective projection, viewport
    // and blending remain, so whatever draws next must set its own.
    glDisable(GL_TEXTURE_2D);
}

// The baseline for the combined benchmark below: the difference between the two is what the
// toolkit adds on top of foreign state.
void BM_ForeignDrawingAlone(benchmark::State& state)
{
    testsupport::HeadlessPhone* gl = nullptr;
    frameSetUp(state, gl);
    if (!gl)
        return;
    const ImagePtr cover = gradient(256, 256, 30);
    const unsigned texture = cover->texture();
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        foreignDrawing(texture);
        glFinish();
    }
}
BENCHMARK(BM_ForeignDrawingAlone)->Unit(benchmark::kMicrosecond);

void BM_ForeignDrawingThenToolkit(benchmark::State& state)
{
    testsupport::HeadlessPhone* gl = nullptr;
    frameSetUp(state, gl);
    if (!gl)
        return;
    Page page;
    const ImagePtr cover = gradient(256, 256, 30);
    const unsigned texture = cover->texture();
    page.window->draw();
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        foreignDrawing(texture);
        // Nothing resets GL in between, so the time includes whatever the toolkit does to recover
        // from the state left by foreignDrawing.
        page.window->draw();
        glFinish();
    }
}
BENCHMARK(BM_ForeignDrawingThenToolkit)->Unit(benchmark::kMicrosecond);

} // namespace
