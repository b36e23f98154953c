// One frame of the featured page on the headless context: the module's
// background and twenty covers with their reflections, blinking highlights
// and new-price badges, then the toolkit's views over them (title, framed
// screenshot, buy label and buttons, the tab bar), against a hand-written
// GL ES 1.1 loop that draws the same quads and as many text quads (the
// floor). A frame after the first rasterises no glyph: the run stops with an
// error if one does.
#include "PageModule.h"
#include "ScreenModule.h"

#include "TestSupport.h"

#include "promo/ZELGame.h"
#include "promo/ZELTexture.h"

#include "platform/toolkit/Label.h"
#include "platform/toolkit/TabBarController.h"
#include "platform/toolkit/TextEngine.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Two benchmarks time the same picture drawn two ways, and each builds its scene before the timed
// loop so that only drawing is measured. The frame benchmark keeps one FeaturedFrame alive and
// redraws it. The floor benchmark builds a FeaturedFrame only to count its characters, drops it,
// then draws FloorTextures with floorQuad and floorBatch. Both must pass openScreen first, since
// everything after it makes GL calls, and both end an iteration with glFinish so the two times
// compare.
constexpr int kCovers = 20;

// On false the error is already recorded in the state, so the caller just returns before building
// any scene.
bool openScreen(benchmark::State& state)
{
    if (!promotest::screenGL())
    {
        state.SkipWithError("no headless GL context or no fonts: build the bundle");
        return false;
    }
    return true;
}

// The featured page browsing twenty covers that all carry a new price.
struct FeaturedFrame
{
    promotest::PageModule pages{kCovers};

    // The order matters: arrays are sized before InitCoverStartPositions runs, and the selection
    // and current tab are set before GetGameIndex is asked for the shown index.
    FeaturedFrame()
    {
        ZEL& module = pages.module();
        for (int i = 0; i < kCovers; ++i)
        {
            ZELGame& game = pages.game(i);
            // The product stays within a byte for twenty covers: the last gives 10 * 19 = 190.
            const auto hue = static_cast<std::uint8_t>(10 * i);
            game.m_splash = std::make_unique<ZELTexture>(
                promotest::solidImage(161, 255, {hue, 120, 200, 255}), false, 0);
            game.m_hasNewPrice = true;
        }
        module.setState(STATE_BROWSE);
        module.m_downloadPass = -1;
        for (auto* array : {&module.m_startPos, &module.m_curPos})
            array->resize(zel::kMaxGames);
        for (auto* array : {&module.m_angle, &module.m_scale, &module.m_shade})
            array->resize(zel::kMaxGames);
        // The middle cover, index 10, is selected. The screenshot and setGame below use the same
        // index, so module and page agree on the game.
        module.m_selected[1] = kCovers / 2;
        module.m_currentTab = module.m_lastTab = pages.featured().controller();
        module.m_viewId = 0;
        module.m_shownScreenshotsIndex = module.GetGameIndex();
        module.InitCoverStartPositions();
        pages.featured().show();
        pages.featured().enableBackButton();
        // The screenshot is in place before setGame hands this game to the page.
        pages.game(kCovers / 2)
            .SetScreenshot(promotest::solidImage(119, 179, {40, 200, 0, 255}), 0);
        pages.featured().setGame(&pages.game(kCovers / 2));
        pages.stepTo(2);
    }

    void draw()
    {
        // The module paints first because the window's views lie over it.
        pages.module().PaintZEL();
        pages.window().draw();
    }
};

// The floor's textures: one per cover, the three module textures, the
// page's images and a glyph atlas.
struct FloorTextures
{
    std::vector<GLuint> covers;
    GLuint background = 0, highlight = 0, badge = 0, images = 0, atlas = 0;

    // Makes a square texture of opaque pixels whose green and blue are 255 and whose red is the
    // argument. It needs a current GL context, and sides should be powers of two for GL ES 1.1.
    // The new texture is left bound.
    static GLuint make(int side, std::uint8_t red)
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 255);
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = red;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // GL's default minifying filter expects mipmaps. Only level 0 is uploaded here, so without
        // this line the texture would be incomplete and would not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        return name;
    }

    FloorTextures()
    {
        for (int i = 0; i < kCovers; ++i)
            covers.push_back(make(256, static_cast<std::uint8_t>(10 * i)));
        background = make(64, 30);
        highlight = make(64, 250);
        badge = make(64, 200);
        images = make(512, 90);
        atlas = make(512, 255);
    }
    ~FloorTextures()
    {
        glDeleteTextures(static_cast<GLsizei>(covers.size()), covers.data());
        const GLuint others[] = {background, highlight, badge, images, atlas};
        // The count must match the array above.
        glDeleteTextures(5, others);
    }
};

// Draws a quad centred on (x, y) and its reflection, two strips per call. The current matrix mode
// must be modelview with the vertex, texture and colour arrays enabled. The shade darkens the
// quad's colour but not its alpha, and the reflection ignores both values.
void floorQuad(GLuint texture, float x, float y, float z, float scale, float angle, float alpha,
               float shade, float w, float h)
{
    const GLfloat quad[16] = {-w / 2, -h / 2, 0, 1, w / 2, -h / 2, 0, 1,
                              -w / 2, h / 2,  0, 1, w / 2, h / 2,  0, 1};
    // With y pointing down, the reflection starts 2 units above the quad's lower edge and ends at
    // h. For a cover 255 high it spans 125.5 to 255. Its far edge comes first, so the shared
    // texture coordinates turn the image upside down.
    const GLfloat mirror[16] = {-w / 2, h,         0, 1, w / 2, h,         0, 1,
                                -w / 2, h / 2 - 2, 0, 1, w / 2, h / 2 - 2, 0, 1};
    static const GLshort coords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    const GLfloat colours[16] = {shade, shade, shade, alpha, shade, shade, shade, alpha,
                                 shade, shade, shade, alpha, shade, shade, shade, alpha};
    // Fades the reflection from half brightness beside the quad to fully transparent at its far
    // edge.
    static const GLfloat fade[16] = {0,    0,    0,    0, 0,    0,    0,    0,
                                     0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1};
    glPushMatrix();
    // Moves the quad into the 410 to 620 depth range of both projections: z = 0 lands 510 units
    // from the eye. Vertices are rotated first, then scaled, then moved, so each quad turns about
    // its own centre.
    glTranslatef(x, y, z - 510.0f);
    glScalef(scale, scale, scale);
    glRotatef(angle, 0, 1, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexCoordPointer(2, GL_SHORT, 0, coords);
    glVertexPointer(4, GL_FLOAT, 0, quad);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glVertexPointer(4, GL_FLOAT, 0, mirror);
    glColorPointer(4, GL_FLOAT, 0, fade);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glPopMatrix();
}

// Screen-space quads from one texture in one call, as two triangles each.
void floorBatch(GLuint texture, int quads, float size)
{
    std::vector<GLfloat> vertices;
    std::vector<GLfloat> coords;
    vertices.reserve(static_cast<std::size_t>(quads) * 12);
    coords.reserve(static_cast<std::size_t>(quads) * 12);
    for (int i = 0; i < quads; ++i)
    {
        // Scatters the quads by wrapping the steps: quad 24 gets 312 % 300 = 12 and 696 % 440 =
        // 256.
        const float x = static_cast<float>((i * 13) % 300);
        const float y = static_cast<float>((i * 29) % 440);
        const GLfloat v[12] = {x,        y, x + size, y,        x, y + size,
                               x + size, y, x + size, y + size, x, y + size};
        const GLfloat t[12] = {0, 0, 0.05f, 0, 0, 0.05f, 0.05f, 0, 0.05f, 0.05f, 0, 0.05f};
        vertices.insert(vertices.end(), v, v + 12);
        coords.insert(coords.end(), t, t + 12);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL reads these vectors in place during glDrawArrays, so they must live until that call
    // returns.
    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
    glDrawArrays(GL_TRIANGLES, 0, quads * 6);
}

// The characters the page's labels draw: what the floor draws as text quads.
int pageGlyphs(FeaturedFrame& frame)
{
    std::size_t glyphs = 0;
    glyphs += frame.pages.featured().titleLabel().text().size();
    glyphs += frame.pages.featured().buyLabel().text().size();
    for (const toolkit::ViewControllerPtr& page :
         frame.pages.module().m_tabBarController->viewControllers())
        glyphs += page->tabBarItem().title.size();
    return static_cast<int>(glyphs);
}

void BM_FeaturedPageFrame(benchmark::State& state)
{
    if (!openScreen(state))
        return;
    FeaturedFrame frame;
    frame.draw();
    glFinish();
    // The baseline is taken after one untimed frame, which may rasterise glyphs. The engine is
    // shared, so only the difference from this count says anything about the timed frames.
    const std::size_t rasterised = toolkit::TextEngine::shared().rasterisations();
    for (auto _ : state)
    {
        frame.draw();
        glFinish();
    }
    if (toolkit::TextEngine::shared().rasterisations() != rasterised)
        state.SkipWithError("glyphs rasterised after the first frame");
    state.counters["glyphs_after_first_frame"] =
        static_cast<double>(toolkit::TextEngine::shared().rasterisations() - rasterised);
}
BENCHMARK(BM_FeaturedPageFrame)->Unit(benchmark::kMicrosecond);

void BM_FeaturedPageFloor(benchmark::State& state)
{
    if (!openScreen(state))
        return;
    int glyphs = 0;
    {
        // The page is needed only for its texts. The inner scope destroys it before the floor's
        // textures are made and the timing starts.
        FeaturedFrame counting;
        glyphs = pageGlyphs(counting);
    }
    FloorTextures textures;
    for (auto _ : state)
    {
        glViewport(0, 0, 320, 480);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Enabled anew in each iteration, because the toolkit part below switches all three arrays
        // off.
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is greater than top, so y grows downwards. The background's y of 25 is the middle
        // of -190 to 240.
        glOrthof(-110, 110, 240, -190, 410, 620);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        floorQuad(textures.background, 0, 25, 0, 1, 0, 1, 1, 64, 128);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Scale and shift come before the frustum in the product, so they act on the projected
        // picture: it moves down by 0.6 * 1.05 = 0.63 of half the screen height, about 151 pixels,
        // and shrinks to 0.6.
        glScalef(0.6f, 0.6f, 0.6f);
        glTranslatef(0, -1.05f, 0);
        glFrustumf(-160, 160, 240, -240, 410, 620);
        // Back to modelview, still identity, because floorQuad pushes and pops whichever matrix is
        // current.
        glMatrixMode(GL_MODELVIEW);
        for (int i = 0; i < kCovers; ++i)
        {
            const int d = i - kCovers / 2;
            // The selected cover sits at 0, its neighbours at 120 either side, and each further
            // one 50 beyond: d = -10 gives -(120 + 50 * 9) = -570. That one is off screen but
            // still costs its draw calls.
            const float x =
                d == 0 ? 0.0f
                       : static_cast<float>((d > 0 ? 1 : -1) * (120 + 50 * (std::abs(d) - 1)));
            const float angle = d == 0 ? 0.0f : (d > 0 ? -55.0f : 55.0f);
            const float scale = d == 0 ? 1.3f : 1.0f;
            // Three layers share one place, angle and scale, and are issued from back to front.
            floorQuad(textures.highlight, x, 0, 1, scale, angle, 0.5f, 1, 64, 64);
            floorQuad(textures.covers[static_cast<std::size_t>(i)], x, 0, 1, scale, angle, 1, 1,
                      161, 255);
            floorQuad(textures.badge, x, 0, 1, scale, angle, 1, 1, 40, 40);
        }
        // The toolkit's part: the page's images and the tab bar's icons, then
        // the text quads, in screen points.
        glDisableClientState(GL_COLOR_ARRAY);
        // Needed after the colour array is disabled: drawing with it leaves the current colour
        // undefined, which would tint the batches.
        glColor4f(1, 1, 1, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, 320, 480, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        floorBatch(textures.images, 11, 40);
        floorBatch(textures.atlas, glyphs, 12);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        // Waits for the GL to finish, so the iteration includes the rendering and not just the
        // issuing of commands.
        glFinish();
    }
    state.counters["text_quads"] = glyphs;
}
BENCHMARK(BM_FeaturedPageFloor)->Unit(benchmark::kMicrosecond);

} // namespace
