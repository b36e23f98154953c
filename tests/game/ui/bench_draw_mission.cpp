// The 2D pass's quad batch against a minimal hand-written GL ES 1.1 loop that
// submits the same batches: 10,000 module quads a frame from four sprites.
#include "HeadlessPhone.h"
#include "RecordingGameDevice.h"

#include "SpriteWriter.h"
#include "TestSupport.h"

#include "../../../engine/src/video/COGLESDriver.h"
#include "../../../engine/src/video/COGLESTexture.h"
#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "shell/EAGLView.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Times two ways of drawing the same 10,000 textured quads a frame. setup() builds the GL context,
// the driver and four loaded sprites on first use, and both benchmarks share them or skip with an
// error if that did not succeed. BM_DrawMissionModules sends the quads through ASprite between
// Begin2D and End2D, while BM_RawModuleLoop fills a vertex array itself and draws it in batches of
// 100. Both take positions and sprite choice from quadX, quadY and spriteOf, so the results differ
// by the submission path and not by the quads asked for.
constexpr int QuadsPerFrame = 10000;
constexpr int SpriteCount = 4;
constexpr int QuadsPerBatch = 100;
constexpr int ModuleSide = 8;
// Sprite files of the asset list: interface_1, interface_2, keyboard, vpad.
constexpr int SpriteIndices[SpriteCount] = {9, 11, 13, 25};
// Entry s must be the file behind asset number SpriteIndices[s]: Setup writes the file under this
// name and then loads it by that number.
constexpr const char* SpriteNames[SpriteCount] = {"interface_1.bsprite", "interface_2.bsprite",
                                                  "keyboard.bsprite", "vpad.bsprite"};

// The driver is created with a pointer to this device, so the device has to exist first and learns
// its driver afterwards. Until Setup assigns gles, getVideoDriver() returns null.
class GLDevice : public gametest::FakeDevice
{
public:
    irr::video::IVideoDriver* getVideoDriver() override { return gles; }
    irr::video::IVideoDriver* gles = nullptr;
};

struct Setup
{
    // Members are destroyed after the destructor body and in reverse order, so the context
    // outlasts the driver's drop, the device and the folder.
    std::unique_ptr<testsupport::HeadlessPhone> gl;
    testsupport::TempDir folder;
    GLDevice device;
    irr::video::COpenGLESDriver* driver = nullptr;
    ASprite* sprites[SpriteCount] = {};

    Setup()
    {
        gl = testsupport::HeadlessPhone::open();
        // Without a context, driver stays null and ready() reports false. The object still counts
        // as constructed, so its destructor runs and has to check driver.
        if (!gl)
            return;
        driver = static_cast<irr::video::COpenGLESDriver*>(
            irr::video::createOpenGLDriver({320, 480}, false, device.fileSystem, &device));
        device.gles = driver;
        device.fileSystem->addFolderFileArchive((folder.path().string() + "/").c_str());
        global_device = &device;
        SCREEN_ROT = 90.0f;
        Environment::GameState = 1;
        ASprite::initStatic(driver);
        ASpriteManager::getInstance().SetWorldMatrix();
        for (int s = 0; s < SpriteCount; ++s)
        {
            writers::SpriteDescription description;
            description.modules = {{0, 0, ModuleSide, ModuleSide, 0}};
            writers::SpriteTexture texture;
            texture.width = texture.height = 64;
            // Every sprite gets its own opaque grey. 0x3F3F3F times 1 to 4 ends at 0xFCFCFC, so no
            // colour channel carries into its neighbour.
            texture.pixels.assign(64 * 64, 0xFF000000u | (0x3F3F3Fu * (s + 1)));
            std::string error;
            if (!writers::writeSpriteFiles(description, texture, folder.file(SpriteNames[s]),
                                           error))
                return;
            sprites[s] = ASpriteManager::getInstance().LoadASprite(SpriteIndices[s]);
        }
    }
    ~Setup()
    {
        // Sprites are unloaded while the driver still exists; its reference is given up last.
        ASpriteManager::getInstance().UnloadAll();
        ASprite::initStatic(nullptr);
        global_device = nullptr;
        if (driver)
            driver->drop();
    }
    // The loading loop runs in order and stops at the first file it cannot write, so the last slot
    // stays null after such a stop.
    bool ready() const { return driver != nullptr && sprites[SpriteCount - 1] != nullptr; }
};

Setup& setup()
{
    // Built on the first call and kept until the program exits, so neither benchmark repeats the
    // loading and a failed setup is not tried again.
    static Setup instance;
    return instance;
}

// Game positions of quad i; quads of one sprite follow one another.
float quadX(int i)
{
    // 472 is 480 less the module side of 8, so x + 8 stays within a width of 480. quadY does the
    // same with 312 for a height of 320.
    return static_cast<float>((i * 7) % 472);
}
float quadY(int i)
{
    return static_cast<float>((i * 13) % 312);
}
int spriteOf(int i)
{
    // Quads 0 to 2499 use sprite 0, 2500 to 4999 sprite 1, and so on. The product peaks at 39996,
    // far inside an int.
    return i * SpriteCount / QuadsPerFrame;
}

void BM_DrawMissionModules(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready())
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    for (auto _ : state)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASprite::Begin2D();
        // Module quads take the matrix a frame paint leaves: the base matrix.
        ASprite::Global_WorldMatrix = ASprite::worldMatix;
        for (int i = 0; i < QuadsPerFrame; ++i)
            s.sprites[spriteOf(i)]->PaintModule(0, quadX(i), quadY(i), 0, 1, 1, -1, 0);
        ASprite::End2D();
        // Waits until GL has carried out the frame, so the drawing itself falls inside the timed
        // iteration and not just the queuing of commands.
        glFinish();
    }
    state.counters["quads"] = QuadsPerFrame;
}
BENCHMARK(BM_DrawMissionModules)->Unit(benchmark::kMillisecond);

struct RawVertex
{
    GLfloat x, y, z;
    GLfloat nx, ny, nz;
    GLubyte color[4];
    GLfloat u, v;
};

// The same batches of 100 quads in the same matrices, submitted with plain GL.
void BM_RawModuleLoop(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready())
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    std::vector<RawVertex> vertices(QuadsPerBatch * 4);
    std::vector<GLushort> indices(QuadsPerBatch * 6);
    for (int q = 0; q < QuadsPerBatch; ++q)
    {
        const GLushort f = static_cast<GLushort>(q * 4);
        // Two triangles share the diagonal from corner 0 to corner 2. Quad 1 gives 4, 6, 5 and 6,
        // 4, 7; the highest index of a batch is 399, well within 16 bits.
        const GLushort quad[6] = {f,
                                  static_cast<GLushort>(f + 2),
                                  static_cast<GLushort>(f + 1),
                                  static_cast<GLushort>(f + 2),
                                  f,
                                  static_cast<GLushort>(f + 3)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    GLuint names[SpriteCount];
    // Looked up once before the timed loop, so the lookup adds nothing to the frame times.
    for (int t = 0; t < SpriteCount; ++t)
        names[t] = static_cast<irr::video::COpenGLESTexture*>(s.sprites[t]->getTexture())
                       ->getOpenGLTextureName();
    const float side = static_cast<float>(ModuleSide);
    const float uv = side / 64.0f;
    for (auto _ : state)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(ASprite::proj90Mx.pointer());
        glMatrixMode(GL_MODELVIEW);
        const irr::core::matrix4 modelView = ASprite::viewMx * ASprite::worldMatix;
        glLoadMatrixf(modelView.pointer());
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // These pointers refer to client memory that glDrawElements reads when called. The vector
        // must therefore not be resized while they are set, but its contents may be overwritten
        // after a draw.
        glVertexPointer(3, GL_FLOAT, sizeof(RawVertex), &vertices[0].x);
        glNormalPointer(GL_FLOAT, sizeof(RawVertex), &vertices[0].nx);
        glTexCoordPointer(2, GL_FLOAT, sizeof(RawVertex), &vertices[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(RawVertex), vertices[0].color);
        int queued = 0;
        int batchSprite = spriteOf(0);
        const auto flush = [&]
        {
            if (!queued)
                return;
            glBindTexture(GL_TEXTURE_2D, names[batchSprite]);
            glDrawElements(GL_TRIANGLES, queued * 6, GL_UNSIGNED_SHORT, indices.data());
            queued = 0;
        };
        for (int i = 0; i < QuadsPerFrame; ++i)
        {
            // The old batch has to go out before batchSprite changes, because flush binds the
            // texture by that variable. With 2500 quads a sprite, a sprite change always falls on
            // a full batch.
            if (spriteOf(i) != batchSprite || queued == QuadsPerBatch)
            {
                flush();
                batchSprite = spriteOf(i);
            }
            const float x = quadX(i);
            const float y = quadY(i);
            RawVertex* v = &vertices[static_cast<std::size_t>(queued * 4)];
            // Game y grows downwards, hence the minus signs. The texture's v runs from 1 at y to
            // 0.875 at y + 8, since 8 / 64 is 0.125.
            v[0] = {x, -y, 0, 0, 0, 1, {255, 255, 255, 255}, 0, 1};
            v[1] = {x + side, -y, 0, 0, 0, 1, {255, 255, 255, 255}, uv, 1};
            v[2] = {x + side, -(y + side), 0, 0, 0, 1, {255, 255, 255, 255}, uv, 1 - uv};
            v[3] = {x, -(y + side), 0, 0, 0, 1, {255, 255, 255, 255}, 0, 1 - uv};
            ++queued;
        }
        // A full batch is sent when the next quad arrives, so quads 9900 to 9999 are still waiting
        // here. This is the hundredth draw call of the frame.
        flush();
        // The array pointers lead into a local vector, so the arrays are switched off before it
        // can go out of scope.
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glFinish();
    }
    state.counters["quads"] = QuadsPerFrame;
}
BENCHMARK(BM_RawModuleLoop)->Unit(benchmark::kMillisecond);

} // namespace
