// Hardware buffers: which mesh buffers get buffer objects, what is uploaded
// when, and that drawing from them gives the picture of client arrays.
#include "CMeshBuffer.h"
#include "GLDriverTest.h"
#include "GLRecorder.h"

using namespace irr;
using namespace irr::video;

namespace
{

// Checks when a mesh buffer is moved into GL buffer objects and which uploads follow. makeGrid
// builds an indexed grid, a mapping hint asks for buffer objects, and draw() sends the grid
// through drawMeshBuffer, where the uploads happen. Recorded glBufferData calls show a new store
// and glBufferSubData calls an update of an existing one. Each grid is reference counted and
// dropped by the test that made it.
class HardwareBuffer : public GLDriverTest
{
protected:
    // A grid of quads over the screen, all vertices of one colour.
    static scene::CMeshBuffer<S3DVertex>* makeGrid(u32 vertexCount, SColor color)
    {
        auto* buffer = new scene::CMeshBuffer<S3DVertex>();
        const u32 columns = 10;
        // Rounded up, so 499 and 500 vertices both give 50 rows and the smaller grid simply lacks
        // the last vertex.
        const u32 rows = (vertexCount + columns - 1) / columns;
        for (u32 i = 0; i < vertexCount; ++i)
        {
            const f32 x = -1.0f + 2.0f * static_cast<f32>(i % columns) / (columns - 1);
            // At least two rows are needed, that is more than ten vertices, because a single row
            // would make the divisor zero.
            const f32 y = -1.0f + 2.0f * static_cast<f32>(i / columns) / (rows - 1);
            buffer->Vertices.push_back(S3DVertex(x, y, 0, 0, 0, 1, color, 0, 0));
        }
        for (u32 row = 0; row + 1 < rows; ++row)
            for (u32 column = 0; column + 1 < columns; ++column)
            {
                const u32 a = row * columns + column;
                // Skips a cell whose far corner does not exist. With 499 vertices the last cell
                // starts at 488 and would need vertex 488 + 11 = 499, one past the end.
                if (a + columns + 1 >= vertexCount)
                    continue;
                // Two triangles that share the diagonal from a to a + columns + 1.
                for (u32 index : {a, a + 1, a + columns + 1, a, a + columns + 1, a + columns})
                    buffer->Indices.push_back(static_cast<u16>(index));
            }
        buffer->getMaterial().Lighting = false;
        buffer->getMaterial().ZBuffer = ECFN_NEVER;
        // With culling off the winding of the triangles does not matter to the picture.
        buffer->getMaterial().BackfaceCulling = false;
        return buffer;
    }

    void draw(scene::IMeshBuffer* buffer)
    {
        for (E_TRANSFORMATION_STATE state : {ETS_VIEW, ETS_WORLD, ETS_PROJECTION})
            driver->setTransform(state, core::IdentityMatrix);
        driver->setMaterial(buffer->getMaterial());
        driver->drawMeshBuffer(buffer);
    }
};

TEST_F(HardwareBuffer, OnlyBuffersOfFiveHundredVerticesAreMapped)
{
    for (u32 count : {499u, 500u})
    {
        auto* buffer = makeGrid(count, SColor(0xFFFFFFFF));
        buffer->setHardwareMappingHint(scene::EHM_STATIC);
        glrecorder::start();
        draw(buffer);
        glrecorder::stop();
        // Two uploads at 500 vertices, one for the vertices and one for the indices; one vertex
        // fewer and the draw stays with client arrays.
        EXPECT_EQ(glrecorder::count("glBufferData"), count == 500 ? 2u : 0u) << count;
        buffer->drop();
        expectShadowStateMatchesGL("after a mapped draw");
    }
}

TEST_F(HardwareBuffer, BufferObjectsAndClientArraysGiveTheSamePicture)
{
    std::uint32_t pictures[2] = {0, 0};
    for (int mapped = 0; mapped < 2; ++mapped)
    {
        auto* buffer = makeGrid(600, SColor(128, 255, 0, 0));
        if (mapped)
            buffer->setHardwareMappingHint(scene::EHM_STATIC);
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        draw(buffer);
        pictures[mapped] = centrePixel();
        buffer->drop();
    }
    // Pixels read as red, green, blue, alpha: full red with the vertex alpha of 128. The value is
    // fixed for the client arrays first, so two equally wrong pictures cannot pass.
    EXPECT_EQ(pictures[0], 0xFF000080u);
    EXPECT_EQ(pictures[1], pictures[0]);
    expectShadowStateMatchesGL("after both paths");
}

TEST_F(HardwareBuffer, VertexOnlyHintLeavesIndicesInClientMemory)
{
    auto* buffer = makeGrid(500, SColor(0xFFFFFFFF));
    buffer->setHardwareMappingHint(scene::EHM_DYNAMIC, scene::EBT_VERTEX);
    glrecorder::start();
    draw(buffer);
    glrecorder::stop();
    EXPECT_EQ(glrecorder::count("glBufferData", GL_ARRAY_BUFFER), 1u);
    EXPECT_EQ(glrecorder::count("glBufferData", GL_ELEMENT_ARRAY_BUFFER), 0u);
    buffer->drop();
}

TEST_F(HardwareBuffer, ChangesAreUploadedAndGrowingMakesANewStore)
{
    auto* buffer = makeGrid(500, SColor(255, 255, 0, 0));
    buffer->setHardwareMappingHint(scene::EHM_STATIC);
    draw(buffer);
    for (S3DVertex& vertex : buffer->Vertices)
        vertex.Color = SColor(255, 0, 255, 0);
    // Writing to the vertices does not by itself cause an upload; marking them dirty does, and the
    // next draw carries it out.
    buffer->setDirty(scene::EBT_VERTEX);
    glrecorder::start();
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    draw(buffer);
    glrecorder::stop();
    // The size is unchanged, so the data goes into the existing store. The indices were not marked
    // and are not sent again.
    EXPECT_EQ(glrecorder::count("glBufferSubData", GL_ARRAY_BUFFER), 1u);
    EXPECT_EQ(glrecorder::count("glBufferData"), 0u);
    EXPECT_EQ(centrePixel(), 0x00FF00FFu);

    for (int i = 0; i < 10; ++i)
        buffer->Vertices.push_back(buffer->Vertices[0]);
    buffer->setDirty(scene::EBT_VERTEX);
    glrecorder::start();
    draw(buffer);
    glrecorder::stop();
    // 510 vertices no longer fit the store made for 500, so a larger one has to be made.
    EXPECT_EQ(glrecorder::count("glBufferData", GL_ARRAY_BUFFER), 1u);

    buffer->Vertices.set_used(500);
    buffer->setDirty(scene::EBT_VERTEX);
    glrecorder::start();
    draw(buffer);
    glrecorder::stop();
    // Back at 500 the vertices fit the store made for 510, which is kept and partly rewritten.
    EXPECT_EQ(glrecorder::count("glBufferSubData", GL_ARRAY_BUFFER), 1u);
    EXPECT_EQ(glrecorder::count("glBufferData"), 0u);
    buffer->drop();
}

TEST_F(HardwareBuffer, UnusedLinksAreDeletedAfterTwentyThousandFrames)
{
    auto* buffer = makeGrid(500, SColor(0xFFFFFFFF));
    buffer->setHardwareMappingHint(scene::EHM_STATIC);
    draw(buffer);
    // Each call stands for a frame in which the buffer is not drawn. After exactly 20000 of them
    // the buffer objects must still be there, so the next draw uploads nothing.
    for (int frame = 0; frame < 20000; ++frame)
        driver->updateAllHardwareBuffers();
    glrecorder::start();
    draw(buffer);
    glrecorder::stop();
    EXPECT_EQ(glrecorder::count("glBufferData"), 0u);
    // One call more than before crosses the limit, and the next draw has to create both stores
    // again.
    for (int frame = 0; frame < 20001; ++frame)
        driver->updateAllHardwareBuffers();
    glrecorder::start();
    draw(buffer);
    glrecorder::stop();
    EXPECT_EQ(glrecorder::count("glBufferData"), 2u) << "made again after the sweep";
    buffer->drop();
}

} // namespace
