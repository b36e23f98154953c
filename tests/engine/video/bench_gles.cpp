// The driver's hot paths against minimal hand-written GL ES 1.1 loops that
// submit the same work: 10,000 textured 2D quads a frame through the quad
// batch, and a static mesh of 50,000 triangles through drawMeshBuffer.
#include "CMeshBuffer.h"
#include "GLDriverTest.h"
#include "HeadlessPhone.h"

#include "../../../engine/src/video/CImage.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace irr;
using namespace irr::video;

namespace
{

// At 10,000 the four textures get 2,500 quads each, and since 2,500 is 39 x 64 + 4, the raw loop
// makes 40 draws for each texture and 160 in a frame.
constexpr int QuadsPerFrame = 10000;
constexpr int TextureCount = 4;
// A full batch has 256 vertices, well inside the range of the 16-bit indices.
constexpr int QuadsPerBatch = 64;
// The grid has 160 x 160 = 25,600 vertices. The indices are u16, so a side above 256 would make
// them wrap.
constexpr u32 GridSide = 160; // 2 x 159 x 159 = 50,562 triangles

// Opens the context and the driver once and keeps them for all benchmarks of the run. The driver
// stays null when there is no context, and each benchmark tests for that before it touches
// anything else.
struct Setup
{
    // Members are destroyed after the destructor body has run, so the context still exists while
    // the driver is dropped there.
    std::unique_ptr<testsupport::HeadlessPhone> gl;
    COpenGLESDriver* driver = nullptr;
    ITexture* textures[TextureCount] = {};

    Setup()
    {
        gl = testsupport::HeadlessPhone::open();
        if (!gl)
            return;
        driver =
            static_cast<COpenGLESDriver*>(createOpenGLDriver({320, 480}, false, nullptr, nullptr));
        for (int t = 0; t < TextureCount; ++t)
        {
            CImage* image = new CImage(ECF_A8R8G8B8, core::dimension2d<s32>(64, 64));
            // Red climbs 0, 64, 128, 192 while green falls 255, 191, 127, 63. A fifth texture
            // would push red to 256, past a colour byte.
            image->fill(SColor(255, 64 * t, 255 - 64 * t, 128));
            textures[t] = driver->addTexture(("bench" + std::to_string(t)).c_str(), image);
            // Gives back the reference that came with new; from here the image lives only as long
            // as others hold it.
            image->drop();
        }
    }
    ~Setup()
    {
        if (driver)
            driver->drop();
    }
};

// The instance is built on the first call, which the benchmarks make before their timing loop, so
// opening the context and filling the textures is not measured.
Setup& setup()
{
    static Setup instance;
    return instance;
}

// Scatters 8 x 8 quads over the 320 x 480 screen without a random generator, so both quad
// benchmarks draw the same places. The remainders keep x at 311 or less and y at 471 or less, so
// the far edges end at 319 and 479. Quad 50 lands at x = 350 % 312 = 38 and y = 650 % 472 = 178.
core::rect<s32> quadRect(int i)
{
    const int x = (i * 7) % 312;
    const int y = (i * 13) % 472;
    return core::rect<s32>(x, y, x + 8, y + 8);
}

// Quads of one texture follow one another, so batches are full.
int textureOf(int i)
{
    // The product has to come before the division: 2499 x 4 / 10000 is 0 and 2500 x 4 / 10000 is
    // 1, whereas dividing first would give 0 for all quads.
    return i * TextureCount / QuadsPerFrame;
}

void BM_DriverQuadBatch(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.driver)
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    const core::rect<s32> source(0, 0, 64, 64);
    for (auto _ : state)
    {
        s.driver->beginScene(true, false, SColor(255, 0, 0, 0));
        s.driver->beginScene2D();
        for (int i = 0; i < QuadsPerFrame; ++i)
            s.driver->draw2DImage(s.textures[textureOf(i)], quadRect(i), source, nullptr, nullptr,
                                  true);
        s.driver->endScene2D();
        s.driver->endScene();
        // Waits until GL has finished the frame; without it an iteration could end with work still
        // queued and the time would cover only the submission.
        glFinish();
    }
}
BENCHMARK(BM_DriverQuadBatch)->Unit(benchmark::kMillisecond);

// One interleaved vertex; its size is the stride of all three array pointers below.
struct RawQuadVertex
{
    GLfloat x, y, u, v;
    GLubyte color[4];
};

void BM_RawQuadLoop(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.driver)
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    // Plain GL from here: the driver's cached state is not used afterwards.
    std::vector<RawQuadVertex> vertices(QuadsPerBatch * 4);
    // The index pattern does not depend on the quads drawn, so it is built once for a full batch
    // and a shorter batch uses its first part.
    std::vector<GLushort> indices(QuadsPerBatch * 6);
    for (int q = 0; q < QuadsPerBatch; ++q)
    {
        const GLushort first = static_cast<GLushort>(q * 4);
        // Two triangles share the edge between corners 1 and 2. Quad 1 starts at vertex 4 and gets
        // 4, 5, 6, 5, 6, 7.
        const GLushort quad[6] = {first,
                                  static_cast<GLushort>(first + 1),
                                  static_cast<GLushort>(first + 2),
                                  static_cast<GLushort>(first + 1),
                                  static_cast<GLushort>(first + 2),
                                  static_cast<GLushort>(first + 3)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    GLuint names[TextureCount];
    for (int t = 0; t < TextureCount; ++t)
        names[t] = static_cast<COpenGLESTexture*>(s.textures[t])->getOpenGLTextureName();
    for (auto _ : state)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Puts the origin at the top left with y growing downwards, so the pixel positions from
        // quadRect serve as vertex positions unchanged.
        glOrthof(0, 320, 480, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // These are addresses in client memory, valid for the whole frame because the vector is
        // not resized. glDrawElements has read the vertices by the time it returns, which is why
        // one batch's storage can be refilled after each flush.
        glVertexPointer(2, GL_FLOAT, sizeof(RawQuadVertex), &vertices[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(RawQuadVertex), &vertices[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(RawQuadVertex), vertices[0].color);
        int queued = 0;
        int batchTexture = textureOf(0);
        // Draws the queued quads with batchTexture and empties the queue; with nothing queued it
        // makes no GL call.
        const auto flush = [&]
        {
            if (!queued)
                return;
            glBindTexture(GL_TEXTURE_2D, names[batchTexture]);
            glDrawElements(GL_TRIANGLES, queued * 6, GL_UNSIGNED_SHORT, indices.data());
            queued = 0;
        };
        for (int i = 0; i < QuadsPerFrame; ++i)
        {
            // The test comes before the write because a quad stored with 64 already queued would
            // land past the end of vertices. The texture is changed after the flush, since flush
            // still has to bind the old one.
            if (textureOf(i) != batchTexture || queued == QuadsPerBatch)
            {
                flush();
                batchTexture = textureOf(i);
            }
            const core::rect<s32> r = quadRect(i);
            const GLfloat l = static_cast<GLfloat>(r.UpperLeftCorner.X);
            const GLfloat t = static_cast<GLfloat>(r.UpperLeftCorner.Y);
            const GLfloat rt = static_cast<GLfloat>(r.LowerRightCorner.X);
            const GLfloat b = static_cast<GLfloat>(r.LowerRightCorner.Y);
            RawQuadVertex* v = &vertices[queued * 4];
            // The corners go right bottom, right top, left bottom, left top, as the index pattern
            // expects. The bottom edge takes v = 0 and the top v = 1. White leaves the texel
            // colours unchanged under GL_MODULATE.
            v[0] = {rt, b, 1, 0, {255, 255, 255, 255}};
            v[1] = {rt, t, 1, 1, {255, 255, 255, 255}};
            v[2] = {l, b, 0, 0, {255, 255, 255, 255}};
            v[3] = {l, t, 0, 1, {255, 255, 255, 255}};
            ++queued;
        }
        // The loop flushes only when a further quad arrives, so the last 4 quads are still waiting
        // here.
        flush();
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glFinish();
    }
}
BENCHMARK(BM_RawQuadLoop)->Unit(benchmark::kMillisecond);

// Builds a flat grid from -1 to 1 in x and y, row by row, so vertex (x, y) has index y * GridSide
// + x. The caller owns the returned reference and has to drop it.
scene::CMeshBuffer<S3DVertex>* makeMesh()
{
    auto* mesh = new scene::CMeshBuffer<S3DVertex>();
    for (u32 y = 0; y < GridSide; ++y)
        for (u32 x = 0; x < GridSide; ++x)
            mesh->Vertices.push_back(S3DVertex(-1.0f + 2.0f * x / (GridSide - 1),
                                               -1.0f + 2.0f * y / (GridSide - 1), 0, 0, 0, 1,
                                               SColor(255, 200, 100, 50), 0, 0));
    // Cells are one fewer than vertices each way. The first cell gives the triangles 0, 1, 161 and
    // 0, 161, 160.
    for (u32 y = 0; y + 1 < GridSide; ++y)
        for (u32 x = 0; x + 1 < GridSide; ++x)
        {
            const u32 a = y * GridSide + x;
            for (u32 index : {a, a + 1, a + GridSide + 1, a, a + GridSide + 1, a + GridSide})
                mesh->Indices.push_back(static_cast<u16>(index));
        }
    mesh->setHardwareMappingHint(scene::EHM_STATIC);
    SMaterial& material = mesh->getMaterial();
    material.Lighting = false;
    material.BackfaceCulling = false;
    return mesh;
}

void BM_DriverStaticMesh(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.driver)
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    scene::CMeshBuffer<S3DVertex>* mesh = makeMesh();
    // With three identity matrices the grid's -1 to 1 range is exactly the clip volume, so the
    // mesh covers the viewport, as it does in the raw loop.
    for (E_TRANSFORMATION_STATE t : {ETS_VIEW, ETS_WORLD, ETS_PROJECTION})
        s.driver->setTransform(t, core::IdentityMatrix);
    for (auto _ : state)
    {
        s.driver->beginScene(true, true, SColor(255, 0, 0, 0));
        s.driver->setMaterial(mesh->getMaterial());
        s.driver->drawMeshBuffer(mesh);
        s.driver->endScene();
        glFinish();
    }
    // The driver outlives this benchmark, so its buffer for the mesh is removed while the mesh
    // still exists.
    s.driver->removeHardwareBuffer(mesh);
    mesh->drop();
}
BENCHMARK(BM_DriverStaticMesh)->Unit(benchmark::kMillisecond);

void BM_RawStaticMesh(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.driver)
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    scene::CMeshBuffer<S3DVertex>* mesh = makeMesh();
    // The same vertices with their colours as red, green, blue, alpha.
    std::vector<S3DVertex> vertices(mesh->Vertices.begin(), mesh->Vertices.end());
    for (S3DVertex& v : vertices)
    {
        const SColor c = v.Color;
        // SColor keeps alpha in the top byte and blue in the lowest, while GL reads four bytes
        // starting with red. Colour 0xFFC86432 becomes 0xFF3264C8, which little-endian memory
        // holds as C8 64 32 FF.
        v.Color.color = c.getAlpha() << 24 | c.getBlue() << 16 | c.getGreen() << 8 | c.getRed();
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(S3DVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    // Two bytes for each u16 index: 151,686 indices make 303,372 bytes.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices.size() * 2),
                 mesh->Indices.const_pointer(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(S3DVertex);
    for (auto _ : state)
    {
        glClearColor(0, 0, 0, 1);
        // glClear leaves the depth buffer alone while depth writes are off, so the mask is set
        // first.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, nullptr);
        // With a buffer bound, the pointer arguments are byte offsets into it: three floats of
        // position take 12 bytes, and three of normal end at 24, where the colour starts.
        glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(12));
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const void*>(24));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->Indices.size()), GL_UNSIGNED_SHORT,
                       nullptr);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glFinish();
    }
    // While a buffer is bound, later array pointers would be taken as offsets into it instead of
    // addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    mesh->drop();
}
BENCHMARK(BM_RawStaticMesh)->Unit(benchmark::kMillisecond);

} // namespace
