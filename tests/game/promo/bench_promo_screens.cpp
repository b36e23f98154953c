// One frame of the catalogue page (sixteen icons with their labels and
// badges, the title, the page dots, the back button and the tab bar) and one
// of the review form, drawn by the view toolkit on the headless context,
// each against a hand-written GL ES 1.1 loop that draws as many textured
// quads from as many textures and as many glyph quads from one atlas (the
// floor). A frame after the first must rasterise no glyph: the run stops
// with an error if one does.
#include "ScreenModule.h"

#include "TestSupport.h"

#include "promo/ZEL.h"
#include "promo/ZELCatalogView.h"
#include "promo/ZELGame.h"
#include "promo/ZELImage.h"
#include "promo/ZELReviewView.h"
#include "promo/ZELScreenKit.h"

#include "platform/toolkit/Label.h"
#include "platform/toolkit/TabBarController.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/TextField.h"
#include "platform/toolkit/TextView.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int kIcons = 16;

bool openScreen(benchmark::State& state)
{
    if (!promotest::screenGL())
    {
        state.SkipWithError("no headless GL context or no fonts: build the bundle");
        return false;
    }
    return true;
}

std::unique_ptr<promotest::ScreenModule> cataloguePage()
{
    auto screens = std::make_unique<promotest::ScreenModule>(kIcons);
    for (int i = 0; i < kIcons; ++i)
        screens->game(i).m_priceUpdated = true;
    screens->rebuildCatalogue();
    screens->selectTab(2);
    return screens;
}

std::unique_ptr<promotest::ScreenModule> reviewForm()
{
    auto screens = std::make_unique<promotest::ScreenModule>(3);
    screens->selectTab(3);
    return screens;
}

void drawFrames(benchmark::State& state, promotest::ScreenModule& screens)
{
    screens.drawFrame();
    glFinish();
    const std::size_t rasterised = toolkit::TextEngine::shared().rasterisations();
    for (auto _ : state)
    {
        screens.drawFrame();
        glFinish();
    }
    if (toolkit::TextEngine::shared().rasterisations() != rasterised)
        state.SkipWithError("glyphs rasterised after the first frame");
}

// ---------------------------------------------------------------- the floor

// What a frame draws, counted from the page: the module's background over
// the whole screen (a texture of its own size), images (one texture each),
// glyphs (one atlas) and plain quads (no texture).
struct FloorScene
{
    int backgroundWidth = 0;
    int backgroundHeight = 0;
    int images = 0;
    int glyphs = 0;
    int plain = 0;
};

GLuint makeTexture(int width, int height, std::uint8_t red)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = red;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    return name;
}

int powerOfTwoAbove(int side)
{
    int power = 1;
    while (power < side)
        power *= 2;
    return power;
}

// The background the page draws under everything, whatever its size, in a
// texture with sides of powers of two as GL ES 1.1 takes it; the screen's
// size when the module has none.
void countBackground(promotest::ScreenModule& screens, FloorScene& scene)
{
    const zel::ImagePtr& background = screens.module().m_bgImage;
    const bool sized = background != nullptr && background->width > 0 && background->height > 0;
    scene.backgroundWidth = powerOfTwoAbove(sized ? background->width : 320);
    scene.backgroundHeight = powerOfTwoAbove(sized ? background->height : 480);
}

void quads(int count, float size, std::vector<GLfloat>& vertices, std::vector<GLfloat>& coords)
{
    vertices.clear();
    coords.clear();
    for (int i = 0; i < count; ++i)
    {
        const float x = static_cast<float>((i * 13) % 300);
        const float y = static_cast<float>((i * 29) % 440);
        const GLfloat v[12] = {x,        y, x + size, y,        x, y + size,
                               x + size, y, x + size, y + size, x, y + size};
        const GLfloat t[12] = {0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1};
        vertices.insert(vertices.end(), v, v + 12);
        coords.insert(coords.end(), t, t + 12);
    }
}

void drawFloor(benchmark::State& state, const FloorScene& scene)
{
    std::vector<GLuint> textures;
    for (int i = 0; i < scene.images; ++i)
        textures.push_back(makeTexture(64, 64, static_cast<std::uint8_t>(i * 7)));
    const GLuint atlas = makeTexture(512, 512, 255);
    const GLuint background = makeTexture(scene.backgroundWidth, scene.backgroundHeight, 30);
    static const GLfloat screenVertices[12] = {0, 0, 320, 0, 0, 480, 320, 0, 320, 480, 0, 480};
    static const GLfloat screenCoords[12] = {0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1};
    std::vector<GLfloat> imageVertices, imageCoords, glyphVertices, glyphCoords, plainVertices,
        plainCoords;
    quads(1, 57, imageVertices, imageCoords);
    quads(scene.glyphs, 8, glyphVertices, glyphCoords);
    quads(scene.plain, 20, plainVertices, plainCoords);
    for (auto _ : state)
    {
        glViewport(0, 0, 320, 480);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, 320, 480, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor4f(1, 1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, background);
        glVertexPointer(2, GL_FLOAT, 0, screenVertices);
        glTexCoordPointer(2, GL_FLOAT, 0, screenCoords);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor4f(0.2f, 0.2f, 0.3f, 1);
        glVertexPointer(2, GL_FLOAT, 0, plainVertices.data());
        glDrawArrays(GL_TRIANGLES, 0, scene.plain * 6);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor4f(1, 1, 1, 1);
        for (GLuint texture : textures)
        {
            glBindTexture(GL_TEXTURE_2D, texture);
            glVertexPointer(2, GL_FLOAT, 0, imageVertices.data());
            glTexCoordPointer(2, GL_FLOAT, 0, imageCoords.data());
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        glBindTexture(GL_TEXTURE_2D, atlas);
        glVertexPointer(2, GL_FLOAT, 0, glyphVertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, glyphCoords.data());
        glDrawArrays(GL_TRIANGLES, 0, scene.glyphs * 6);
        glFinish();
    }
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    glDeleteTextures(1, &atlas);
    glDeleteTextures(1, &background);
}

int tabBarGlyphs(promotest::ScreenModule& screens)
{
    int glyphs = 0;
    for (const toolkit::ViewControllerPtr& page :
         screens.module().m_tabBarController->viewControllers())
        glyphs += static_cast<int>(page->tabBarItem().title.size());
    return glyphs;
}

// Background, title, back button, sixteen icons, sixteen badges, labels,
// page dots, the tab bar with four icons, a badge and the titles.
FloorScene catalogueScene(promotest::ScreenModule& screens)
{
    FloorScene scene;
    zel::CatalogIconsViewController& icons = screens.catalog().iconsPage();
    countBackground(screens, scene);
    scene.images = 1 + kIcons * 2 + 4;
    scene.glyphs = tabBarGlyphs(screens) + static_cast<int>(zel::screens::text(10).size());
    for (const auto& label : icons.labels())
        scene.glyphs += static_cast<int>(label->text().size());
    scene.plain = icons.pageCount() + 1 + 4 + 2;
    return scene;
}

// Background, title, back button, the choice button's face and arrow, send
// and cancel backgrounds, the separator, the labels and texts of the form and
// the tab bar.
FloorScene reviewScene(promotest::ScreenModule& screens)
{
    FloorScene scene;
    zel::ReviewWriteViewController& review = screens.review();
    countBackground(screens, scene);
    scene.images = 1 + 1 + 2 + 4;
    scene.plain = 9 + 1 + 1 + 4;
    scene.glyphs = tabBarGlyphs(screens);
    for (int text : {12, 39, 14, 16, 4, 35, 6})
        scene.glyphs += static_cast<int>(zel::screens::text(text).size());
    scene.glyphs +=
        static_cast<int>(review.nicknameField().text().size() + review.emailField().text().size() +
                         review.reviewText().text().size());
    return scene;
}

void BM_CataloguePageFrame(benchmark::State& state)
{
    if (!openScreen(state))
        return;
    auto screens = cataloguePage();
    drawFrames(state, *screens);
}
BENCHMARK(BM_CataloguePageFrame)->Unit(benchmark::kMicrosecond);

void BM_CataloguePageFloor(benchmark::State& state)
{
    if (!openScreen(state))
        return;
    FloorScene scene;
    {
        auto screens = cataloguePage();
        scene = catalogueScene(*screens);
    }
    drawFloor(state, scene);
}
BENCHMARK(BM_CataloguePageFloor)->Unit(benchmark::kMicrosecond);

void BM_ReviewFormFrame(benchmark::State& state)
{
    if (!openScreen(state))
        return;
    auto screens = reviewForm();
    drawFrames(state, *screens);
}
BENCHMARK(BM_ReviewFormFrame)->Unit(benchmark::kMicrosecond);

void BM_ReviewFormFloor(benchmark::State& state)
{
    if (!openScreen(state))
        return;
    FloorScene scene;
    {
        auto screens = reviewForm();
        scene = reviewScene(*screens);
    }
    drawFloor(state, scene);
}
BENCHMARK(BM_ReviewFormFloor)->Unit(benchmark::kMicrosecond);

} // namespace
