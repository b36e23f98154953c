// 3D drawing of the OpenGL ES driver: the GL calls each primitive type
// becomes, vertex colours, component arrays and generated sphere-map
// coordinates.
#include "GLDriverTest.h"
#include "GLRecorder.h"
#include "LogCapture.h"
#include "S3DVertexComponentArrays.h"

using namespace irr;
using namespace irr::video;

namespace
{

// Records the GL calls that 3D draws cause and compares them, or the resulting pixels and state,
// with what is expected. SetUp puts identity matrices in place and fills one shared set of
// vertices and indices. draw() sets a material and records a single driver call between start and
// stop, and drawCalls() then reduces that record to pairs of mode and vertex count. Tests of
// component arrays build their own streams and call the driver directly. Many tests finish by
// comparing the driver's shadow copies with GL's real state, so a draw that leaves something
// switched on fails there.
class GLDraw3D : public GLDriverTest
{
protected:
    void SetUp() override
    {
        GLDriverTest::SetUp();
        // The return inside the base SetUp does not end this one, so a missing driver has to be
        // checked again before it is used.
        if (!driver)
            return;
        for (E_TRANSFORMATION_STATE state : {ETS_VIEW, ETS_WORLD, ETS_PROJECTION})
            driver->setTransform(state, core::IdentityMatrix);
        // Twelve vertices of half-transparent red. The colour's four bytes are not all alike,
        // which lets the colour test below notice red and blue changing places.
        for (int i = 0; i < 12; ++i)
            vertices.push_back(S3DVertex(i % 2 ? 0.5f : -0.5f, i % 3 ? 0.5f : -0.5f, 0, 0, 0, 1,
                                         SColor(0x80FF0000), 0, 0));
        // The modulo keeps each index below the twelve vertices. Forty are enough for the largest
        // draw made from them, ten triangles with 30 indices.
        for (u16 i = 0; i < 40; ++i)
            indices.push_back(static_cast<u16>(i % 12));
    }

    // Reads the latest recording. The vertex count is the second argument of glDrawElements but
    // the third of glDrawArrays, whose second argument is the first vertex; other recorded calls
    // are passed over.
    std::vector<std::pair<double, double>> drawCalls()
    {
        std::vector<std::pair<double, double>> calls;
        for (const glrecorder::Call& call : glrecorder::calls())
            if (call.name == "glDrawElements")
                calls.push_back({call.args[0], call.args[1]});
            else if (call.name == "glDrawArrays")
                calls.push_back({call.args[0], call.args[2]});
        return calls;
    }

    void draw(u32 primitives, scene::E_PRIMITIVE_TYPE type, bool wireframe = false,
              bool points = false)
    {
        // A fresh material for each draw keeps the wireframe and point flags of an earlier call
        // from leaking into this one.
        SMaterial material;
        material.Wireframe = wireframe;
        material.DrawAsPoints = points;
        driver->setMaterial(material);
        glrecorder::start();
        // The vertex count passed is that of the whole array, whatever is drawn; the index count
        // has to be worked out by the driver from the primitive count and type.
        driver->drawVertexPrimitiveList(vertices.data(), static_cast<u32>(vertices.size()),
                                        indices.data(), primitives, EVT_STANDARD, type, EIT_16BIT);
        glrecorder::stop();
    }

    std::vector<S3DVertex> vertices;
    std::vector<u16> indices;
};

using Calls = std::vector<std::pair<double, double>>;

TEST_F(GLDraw3D, EachPrimitiveTypeBecomesItsGLCalls)
{
    driver->beginScene();
    draw(2, scene::EPT_TRIANGLES);
    EXPECT_EQ(drawCalls(), (Calls{{GL_TRIANGLES, 6}}));
    draw(10, scene::EPT_TRIANGLES, true);
    // With round brackets this is the vector's count-and-value constructor: ten equal entries, one
    // closed loop of three vertices for each triangle. The braces in the line for filled triangles
    // list the entries instead.
    EXPECT_EQ(drawCalls(), Calls(10, {GL_LINE_LOOP, 3}));
    draw(4, scene::EPT_TRIANGLE_FAN, true);
    EXPECT_EQ(
        drawCalls(),
        (Calls{
            {GL_LINE_LOOP, 4}, {GL_LINES, 2}, {GL_LINES, 2}, {GL_LINES, 2}, {GL_TRIANGLE_FAN, 6}}));
    draw(3, scene::EPT_QUADS);
    // OpenGL ES has no quad mode, so each quad goes out as a fan of its own with four vertices.
    EXPECT_EQ(drawCalls(), Calls(3, {GL_TRIANGLE_FAN, 4}));
    draw(5, scene::EPT_POINT_SPRITES);
    EXPECT_EQ(drawCalls(), (Calls{{GL_POINTS, 5}}));
    draw(0, scene::EPT_TRIANGLES);
    // Zero primitives must end before GL is reached, as the counters below also show.
    EXPECT_TRUE(drawCalls().empty());
    driver->endScene();
    // The counters work on driver draws, not on GL calls. Six draws were made and the empty one is
    // left out, which gives 5, although the wireframe triangles alone took ten GL calls. The
    // primitives add up to 24.
    EXPECT_EQ(driver->getPrimitiveCountDrawn(), 2u + 10 + 4 + 3 + 5);
    EXPECT_EQ(driver->getDrawCallCount(), 5u);
    expectShadowStateMatchesGL("after every primitive type");
}

TEST_F(GLDraw3D, EveryRowOfThePrimitiveTableWithWireframeAndPoints)
{
    struct SCase
    {
        scene::E_PRIMITIVE_TYPE type;
        u32 primitives;
        bool wireframe;
        bool points;
        Calls expected;
    };
    const SCase cases[] = {
        {scene::EPT_POINTS, 4, false, false, {{GL_POINTS, 4}}},
        {scene::EPT_LINE_STRIP, 3, false, false, {{GL_LINE_STRIP, 4}}},
        {scene::EPT_LINE_STRIP, 3, true, true, {{GL_LINE_STRIP, 4}}},
        {scene::EPT_LINE_LOOP, 5, false, false, {{GL_LINE_LOOP, 5}}},
        {scene::EPT_LINES, 3, false, true, {{GL_LINES, 6}}},
        {scene::EPT_TRIANGLE_STRIP, 3, false, false, {{GL_TRIANGLE_STRIP, 5}}},
        {scene::EPT_TRIANGLE_STRIP, 3, false, true, {{GL_POINTS, 5}}},
        {scene::EPT_TRIANGLE_STRIP, 3, true, true, Calls(3, {GL_LINE_LOOP, 3})},
        {scene::EPT_TRIANGLE_FAN, 2, false, true, {{GL_POINTS, 4}}},
        {scene::EPT_TRIANGLE_FAN,
         2,
         true,
         true,
         {{GL_LINE_LOOP, 2}, {GL_LINES, 2}, {GL_POINTS, 4}}},
        {scene::EPT_TRIANGLES, 2, false, true, {{GL_POINTS, 6}}},
        {scene::EPT_QUAD_STRIP, 2, false, false, {{GL_TRIANGLE_STRIP, 6}}},
        {scene::EPT_QUAD_STRIP, 2, false, true, {{GL_POINTS, 6}}},
        {scene::EPT_QUAD_STRIP, 2, true, false, Calls(2, {GL_LINE_LOOP, 4})},
        {scene::EPT_QUADS, 2, false, true, {{GL_POINTS, 8}}},
        {scene::EPT_QUADS, 2, true, true, Calls(2, {GL_LINE_LOOP, 4})},
        {scene::EPT_POLYGON, 5, false, false, {{GL_TRIANGLE_FAN, 5}}},
        {scene::EPT_POLYGON, 5, false, true, {{GL_POINTS, 5}}},
        {scene::EPT_POLYGON, 5, true, false, {{GL_LINE_LOOP, 5}}},
    };
    for (const SCase& c : cases)
    {
        draw(c.primitives, c.type, c.wireframe, c.points);
        // The comparison covers the order of the calls too, as drawCalls() keeps them in the order
        // they were recorded.
        EXPECT_EQ(drawCalls(), c.expected)
            << "type " << c.type << " wireframe " << c.wireframe << " points " << c.points;
    }
    expectShadowStateMatchesGL("after the primitive table");
}

TEST_F(GLDraw3D, PointPrimitivesEnableNeitherNormalsNorTextureCoordinates)
{
    for (scene::E_PRIMITIVE_TYPE type : {scene::EPT_POINTS, scene::EPT_POINT_SPRITES})
    {
        draw(3, type);
        EXPECT_EQ(glrecorder::count("glEnableClientState", GL_NORMAL_ARRAY), 0u) << type;
        EXPECT_EQ(glrecorder::count("glEnableClientState", GL_TEXTURE_COORD_ARRAY), 0u) << type;
    }
    // A counter-check: the same count must become 1 for triangles, which shows that the zeros
    // above come from the primitive type and not from a recorder that misses the call.
    draw(1, scene::EPT_TRIANGLES);
    EXPECT_EQ(glrecorder::count("glEnableClientState", GL_NORMAL_ARRAY), 1u);
}

TEST_F(GLDraw3D, VertexColoursReachGLAsRedGreenBlueAlpha)
{
    draw(2, scene::EPT_TRIANGLES);
    // The vertex colour 0x80FF0000 holds alpha, red, green and blue from the top byte down, while
    // GL reads colour bytes as red, green, blue, alpha. The driver's buffer must therefore begin
    // FF 00 00 80.
    const core::array<u8>& colors = driver->getColorBuffer();
    ASSERT_GE(colors.size(), 4u);
    EXPECT_EQ(colors[0], 0xFF);
    EXPECT_EQ(colors[1], 0x00);
    EXPECT_EQ(colors[2], 0x00);
    EXPECT_EQ(colors[3], 0x80);
}

TEST_F(GLDraw3D, ComponentArraysAreDecodedThroughTheMatrices)
{
    // Stored (100, 0, -100) x 0.01 + (1, 2, 3) = (2, 2, 2): scaled by the
    // world matrix below onto the screen's centre.
    const s16 positions[] = {100, 0, -100, 100, 0, -100, 100, 0, -100};
    S3DVertexComponentArrays arrays;
    // The last number is the stride in bytes: three 16-bit values make 6, with no gap between
    // vertices.
    arrays.Position = {EVCT_SHORT, const_cast<s16*>(positions), 6};
    for (int i = 0; i < 3; ++i)
    {
        arrays.PositionScale[i] = 0.01f;
        arrays.PositionOffset[i] = static_cast<f32>(i + 1);
    }
    core::matrix4 world;
    world.setTranslation(core::vector3df(-2, -2, -2));
    driver->setTransform(ETS_WORLD, world);
    // Decoding scale and offset goes through the matrices, so the modelview matrix is kept here
    // and compared after the draw.
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);

    SMaterial material;
    material.Lighting = false;
    // There is no colour stream and lighting is off, so this green is what the point must show.
    material.Diffuse = SColor(255, 0, 255, 0);
    // ECFN_NEVER means no depth test here, not a test that fails; otherwise the point would never
    // reach the screen.
    material.ZBuffer = ECFN_NEVER;
    driver->setMaterial(material);
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    const u16 index[1] = {0};
    driver->drawVertexPrimitiveList(&arrays, 3, index, 1, EVT_COMPONENT_ARRAYS, scene::EPT_POINTS,
                                    EIT_16BIT);
    EXPECT_EQ(gl->pixel(160, 240), 0x00FF00FFu) << "the material's colour at the decoded point";
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    // The floats are compared exactly, so the old matrix has to be put back as it was; undoing the
    // decode by arithmetic could leave rounding errors.
    EXPECT_EQ(std::vector<GLfloat>(before, before + 16), std::vector<GLfloat>(after, after + 16));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    expectShadowStateMatchesGL("after component arrays");
}

TEST_F(GLDraw3D, ComponentColoursAndTextureCoordinatesChooseTheirGLState)
{
    const f32 positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const s16 coordinates[6] = {0, 0, 100, 0, 0, 100};
    const u8 colors[12] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    struct SCase
    {
        bool textureCoordinates;
        bool vertexColors;
        std::size_t textureMatrixModes;
        std::size_t colorMaterialOn;
    };
    const SCase cases[] = {
        {false, false, 0, 0},
        {true, false, 2, 0},
        {false, true, 0, 1},
        {true, true, 2, 1},
    };
    driver->setMaterial(SMaterial());
    for (const SCase& c : cases)
    {
        S3DVertexComponentArrays arrays;
        arrays.Position = {EVCT_PLAIN_FLOAT, const_cast<f32*>(positions), 12};
        if (c.textureCoordinates)
        {
            // Two 16-bit values give a stride of 4. With the scale of 0.01 set next, a stored 100
            // becomes the texture coordinate 1.0.
            arrays.TexCoord0 = {EVCT_SHORT, const_cast<s16*>(coordinates), 4};
            arrays.TexCoord0Scale[0] = arrays.TexCoord0Scale[1] = 0.01f;
        }
        if (c.vertexColors)
            arrays.Color = {EVCT_UNSIGNED_BYTE, const_cast<u8*>(colors), 4};
        const u16 triangle[3] = {0, 1, 2};
        glrecorder::start();
        driver->drawVertexPrimitiveList(&arrays, 3, triangle, 1, EVT_COMPONENT_ARRAYS,
                                        scene::EPT_TRIANGLES, EIT_16BIT);
        glrecorder::stop();
        // Pushed and popped: one texture mode for each.
        EXPECT_EQ(glrecorder::count("glMatrixMode", GL_TEXTURE), c.textureMatrixModes)
            << "coordinates " << c.textureCoordinates << "\n"
            << glrecorder::describe();
        // Vertex colours need GL_COLOR_MATERIAL so that lighting takes them in place of the
        // material's colour. It must be off again after the draw, as the next check shows, or
        // later draws would inherit it.
        EXPECT_EQ(glrecorder::count("glEnable", GL_COLOR_MATERIAL), c.colorMaterialOn)
            << "colours " << c.vertexColors;
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
        // Without colours the material's own colour is set for the draw.
        EXPECT_EQ(glrecorder::count("glColor4ub") + glrecorder::count("glMaterialfv") > 0,
                  !c.vertexColors);
    }
    expectShadowStateMatchesGL("after component arrays with and without colours");
}

TEST_F(GLDraw3D, SphereMapNeedsNormalsAsClientFloats)
{
    SMaterial material;
    material.Type = EMT_SPHERE_MAP;
    driver->setMaterial(material);
    // Only positions are filled in. Sphere-map coordinates are computed from the normals, so the
    // missing stream must be reported.
    S3DVertexComponentArrays arrays;
    const f32 positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    arrays.Position = {EVCT_PLAIN_FLOAT, const_cast<f32*>(positions), 12};
    const u16 triangle[3] = {0, 1, 2};
    LogCapture log;
    driver->drawVertexPrimitiveList(&arrays, 3, triangle, 1, EVT_COMPONENT_ARRAYS,
                                    scene::EPT_TRIANGLES, EIT_16BIT);
    EXPECT_TRUE(log.contains("COpenGLESDriver::drawVertexPrimitiveList:  requesting simple "
                             "sphere map tex gen with no normals",
                             ELL_ERROR));
    // Cleared so that the emptiness check after the next draw speaks for that draw alone.
    log.clear();

    // With client normals the coordinates are made, and their array is
    // switched off again with the draw.
    driver->drawVertexPrimitiveList(vertices.data(), 12, indices.data(), 2, EVT_STANDARD,
                                    scene::EPT_TRIANGLES, EIT_16BIT);
    EXPECT_TRUE(log.lines.empty());
    expectShadowStateMatchesGL("after generated coordinates");

    // From a buffer object nothing can be read: logged and skipped.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // With a buffer bound here, GL takes vertex pointers as offsets into it. The null passed to
    // the draw below is thus offset 0, and the driver has no address from which to read normals.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(S3DVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    driver->drawVertexPrimitiveList(nullptr, 12, indices.data(), 2, EVT_STANDARD,
                                    scene::EPT_TRIANGLES, EIT_16BIT);
    // Unbound before the state check: the binding was made behind the driver's back, and while it
    // lasts client pointers would be taken as offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    EXPECT_TRUE(log.contains("tex gen needs vertices in client memory as floats"));
    expectShadowStateMatchesGL("after a buffer-object draw");
}

} // namespace
