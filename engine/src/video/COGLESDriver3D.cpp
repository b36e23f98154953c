// The OpenGL ES driver's 3D drawing: vertex lists of the four vertex types
// as any of the primitive types, sphere-map texture coordinates made on the
// CPU, and single lines.
#include "COGLESDriver.h"

#include "S3DVertexComponentArrays.h"
#include "os.h"
#include "processBuffer.h"
#include "sphereMapTexCoords.h"

#include <cstdint>

namespace irr::video
{

// The GL type of each vertex component type code.
constexpr GLenum VertexComponentTypeMap[7] = {
    GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, GL_FLOAT, GL_FLOAT, GL_FLOAT};

static constexpr const c8* DrawName = "COpenGLESDriver::drawVertexPrimitiveList";

// Codes past the end of the table fall back to GL_FLOAT instead of reading outside it.
static GLenum componentType(u32 code)
{
    return code < 7 ? VertexComponentTypeMap[code] : GL_FLOAT;
}

// An address or, with a null base, an offset into the bound buffer object.
static const void* at(const void* base, std::size_t bytes)
{
    // The sum is made on integers, since arithmetic on a null pointer is undefined: at(nullptr,
    // 24) gives the buffer offset 24.
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(base) + bytes);
}

// Where the draw's positions and normals lie as client floats, for the
// generated texture coordinates; null where they do not.
struct SGenerationSource
{
    const core::vector3df* Positions = nullptr;
    // Bytes from one position to the next; findGenerationSource has already replaced a stride of 0
    // by the real size.
    s32 PositionStride = 0;
    const core::vector3df* Normals = nullptr;
    s32 NormalStride = 0;
    // Vertices not in client memory, or not as floats.
    bool Unreadable = false;
};

// GL reads a stride of 0 as tightly packed, but a loop on the CPU has to step by real bytes, 12
// for three floats.
static s32 packedStride(u32 stride)
{
    return stride ? static_cast<s32>(stride) : static_cast<s32>(sizeof(core::vector3df));
}

static bool isFloatType(u32 code)
{
    return code == EVCT_FLOAT || code == EVCT_FLOAT_ALT || code == EVCT_PLAIN_FLOAT;
}

// Finds what generateTexCoords can read on the CPU. Missing normals just leave Normals null, which
// is reported for the units that need them, while Unreadable rules out generation on every unit.
static SGenerationSource findGenerationSource(const void* vertices, E_VERTEX_TYPE type,
                                              bool normalsEnabled)
{
    SGenerationSource source;
    // A null address means that the vertices lie in a bound buffer object, where the CPU cannot
    // read them.
    if (!vertices)
    {
        source.Unreadable = true;
        return source;
    }
    if (type == EVT_COMPONENT_ARRAYS)
    {
        const auto* arrays = static_cast<const S3DVertexComponentArrays*>(vertices);
        // Scaled positions are not the points themselves.
        if (arrays->Position.Data && arrays->Position.Type == EVCT_PLAIN_FLOAT)
        {
            source.Positions = static_cast<const core::vector3df*>(arrays->Position.Data);
            source.PositionStride = packedStride(arrays->Position.Stride);
        }
        // Normals of an integer type make the source unreadable. Positions of another type merely
        // leave Positions null, which still allows the simple sphere map, since that works from
        // normals alone.
        if (arrays->Normal.Data)
        {
            if (!isFloatType(arrays->Normal.Type))
                source.Unreadable = true;
            else
            {
                source.Normals = static_cast<const core::vector3df*>(arrays->Normal.Data);
                source.NormalStride = packedStride(arrays->Normal.Stride);
            }
        }
        return source;
    }
    // The fixed vertex types begin with the position and hold the normal at byte 12. For points
    // the caller passes normalsEnabled as false, so Normals stays null.
    const s32 stride = static_cast<s32>(getVertexPitchFromType(type));
    source.Positions = static_cast<const core::vector3df*>(vertices);
    source.PositionStride = stride;
    if (normalsEnabled)
    {
        source.Normals = static_cast<const core::vector3df*>(at(vertices, 12));
        source.NormalStride = stride;
    }
    return source;
}

// The colour sits at byte 24 of each vertex with blue first, while GL wants red first: bytes 10,
// 20, 30, 255 become 30, 20, 10, 255. The output needs room for count * 4 bytes.
static void copyColorsToRGBA(const void* vertices, u32 count, u32 stride, u8* out)
{
    const u8* color = static_cast<const u8*>(vertices) + 24;
    for (u32 i = 0; i < count; ++i, color += stride, out += 4)
    {
        out[0] = color[2];
        out[1] = color[1];
        out[2] = color[0];
        out[3] = color[3];
    }
}

// Points the GL arrays at the record's components, undoing integer
// positions and texture coordinates through the matrices. Returns whether
// the texture matrix was pushed.
static bool setComponentPointers(COpenGLESDriver& driver, const S3DVertexComponentArrays& arrays,
                                 const SMaterial& lastMaterial)
{
    // A scale marks positions that need decoding to scale * p + offset: 200 with scale 0.01 and
    // offset 5 is drawn at 7. glMultMatrixf multiplies on the right, so the decoding happens
    // before the existing modelview applies. The caller pops this matrix after the draw.
    if (const f32* scale = arrays.getPositionScale())
    {
        const f32* offset = arrays.getPositionOffset();
        const GLfloat m[16] = {scale[0], 0, 0,        0, 0,         scale[1],  0,         0,
                               0,        0, scale[2], 0, offset[0], offset[1], offset[2], 1};
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(m);
    }
    glVertexPointer(3, componentType(arrays.Position.Type),
                    static_cast<GLsizei>(arrays.Position.Stride), arrays.Position.Data);

    // The caller may have enabled the normal array already, so it is switched off when the record
    // has no normals; GL would otherwise read through an old pointer.
    if (!arrays.Normal.Data)
        glDisableClientState(GL_NORMAL_ARRAY);
    else
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(componentType(arrays.Normal.Type),
                        static_cast<GLsizei>(arrays.Normal.Stride), arrays.Normal.Data);
    }

    bool pushedTexture = false;
    if (!arrays.TexCoord0.Data)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    else
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (const f32* scale = arrays.getTexCoord0Scale())
        {
            const f32* offset = arrays.getTexCoord0Offset();
            const GLfloat m[16] = {scale[0], 0, 0, 0, 0,         scale[1],  0, 0,
                                   0,        0, 1, 0, offset[0], offset[1], 0, 1};
            // Each unit has its own texture matrix, so unit 0 is made active before the push. The
            // returned flag tells the caller to pop it.
            driver.setActiveTexture(0);
            glMatrixMode(GL_TEXTURE);
            glPushMatrix();
            glMultMatrixf(m);
            pushedTexture = true;
        }
        glTexCoordPointer(2, componentType(arrays.TexCoord0.Type),
                          static_cast<GLsizei>(arrays.TexCoord0.Stride), arrays.TexCoord0.Data);
    }

    if (arrays.TexCoord1.Data)
    {
        // Coordinate pointers belong to the client-active unit, so unit 1 is selected for the
        // second set and unit 0 is put back for the calls that follow.
        driver.setClientActiveTexture(1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, componentType(arrays.TexCoord1.Type),
                          static_cast<GLsizei>(arrays.TexCoord1.Stride), arrays.TexCoord1.Data);
        driver.setClientActiveTexture(0);
    }

    // Without vertex colours, GL_COLOR_MATERIAL would tie the lighting material to GL's current
    // colour, so it is turned off and the material's own colours are set.
    if (!arrays.Color.Data)
    {
        glDisableClientState(GL_COLOR_ARRAY);
        glDisable(GL_COLOR_MATERIAL);
        driver.setMaterialColor(lastMaterial);
    }
    else
    {
        glEnable(GL_COLOR_MATERIAL);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, componentType(arrays.Color.Type),
                       static_cast<GLsizei>(arrays.Color.Stride), arrays.Color.Data);
    }
    return pushedTexture;
}

// One call draws one outline, because a single GL_LINE_LOOP would join neighbouring primitives.
// With 4 indices a loop, loop 2 starts at byte 2 * 4 * 2 = 16.
static void drawLineLoops(const void* indices, u32 loops, u32 indicesPerLoop)
{
    for (u32 i = 0; i < loops; ++i)
        glDrawElements(GL_LINE_LOOP, static_cast<GLsizei>(indicesPerLoop), GL_UNSIGNED_SHORT,
                       at(indices, std::size_t(i) * indicesPerLoop * sizeof(u16)));
}

// p counts primitives, and the indexed cases turn it into the number of indices their GL mode
// needs. Wireframe is built from line primitives, since GL ES has no polygon mode to switch.
static void drawPrimitives(const void* indexList, u32 p, scene::E_PRIMITIVE_TYPE type,
                           bool wireframe, bool points)
{
    const auto elements = [indexList](GLenum mode, u32 count)
    { glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indexList); };
    // Index values are read only from client memory.
    const u16* indices = static_cast<const u16*>(indexList);
    switch (type)
    {
    case scene::EPT_POINTS:
    case scene::EPT_POINT_SPRITES:
        // Points ignore the index list: the first p vertices are drawn in order.
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(p));
        break;
    case scene::EPT_LINE_STRIP:
        // Neighbouring segments share an index, so 3 segments need 4.
        elements(GL_LINE_STRIP, p + 1);
        break;
    case scene::EPT_LINE_LOOP:
        elements(GL_LINE_LOOP, p);
        break;
    case scene::EPT_LINES:
        elements(GL_LINES, 2 * p);
        break;
    case scene::EPT_TRIANGLE_STRIP:
        // Triangle i of a strip begins at index i, so its outline starts 2 bytes after the one
        // before. A strip of 5 triangles reads 7 indices, filled or not.
        if (wireframe)
            for (u32 i = 0; i < p; ++i)
                glDrawElements(GL_LINE_LOOP, 3, GL_UNSIGNED_SHORT, at(indexList, i * sizeof(u16)));
        else
            elements(points ? GL_POINTS : GL_TRIANGLE_STRIP, p + 2);
        break;
    case scene::EPT_TRIANGLE_FAN:
        if (wireframe)
        {
            elements(GL_LINE_LOOP, p);
            for (u32 k = 2; indices && k <= p; ++k)
            {
                const u16 spoke[2] = {indices[0], indices[k]};
                glDrawElements(GL_LINES, 2, GL_UNSIGNED_SHORT, spoke);
            }
        }
        elements(points ? GL_POINTS : GL_TRIANGLE_FAN, p + 2);
        break;
    case scene::EPT_TRIANGLES:
        if (wireframe)
            drawLineLoops(indexList, p, 3);
        else
            elements(points ? GL_POINTS : GL_TRIANGLES, 3 * p);
        break;
    // A filled quad strip has the same index order as a triangle strip: 3 quads take 8 indices.
    case scene::EPT_QUAD_STRIP:
        if (wireframe)
            for (u32 i = 0; indices && i < p; ++i)
            {
                // The strip stores its corners in pairs, so the last two are swapped to walk
                // around the edge instead of crossing it: quad 1 uses indices 2, 3, 5, 4.
                const u16 outline[4] = {indices[2 * i], indices[2 * i + 1], indices[2 * i + 3],
                                        indices[2 * i + 2]};
                glDrawElements(GL_LINE_LOOP, 4, GL_UNSIGNED_SHORT, outline);
            }
        else
            elements(points ? GL_POINTS : GL_TRIANGLE_STRIP, 2 * p + 2);
        break;
    // GL ES has no quad mode, so a filled quad is a fan of four indices with its own draw call;
    // quad 3 starts at byte 24.
    case scene::EPT_QUADS:
        if (wireframe)
            drawLineLoops(indexList, p, 4);
        else if (points)
            elements(GL_POINTS, 4 * p);
        else
            for (u32 i = 0; i < p; ++i)
                glDrawElements(GL_TRIANGLE_FAN, 4, GL_UNSIGNED_SHORT,
                               at(indexList, std::size_t(i) * 4 * sizeof(u16)));
        break;
    // Here p is the number of corners, not of polygons: a hexagon comes with p = 6.
    case scene::EPT_POLYGON:
        if (wireframe)
            elements(GL_LINE_LOOP, p);
        else
            elements(points ? GL_POINTS : GL_TRIANGLE_FAN, p);
        break;
    }
}

// Draws client vertices or, when vertices is null, those in the bound buffer object, for which at
// turns byte positions into offsets. States come first, then the array pointers, generated
// coordinates where asked for, the draw itself, and the undoing of arrays and matrices.
void COpenGLESDriver::drawVertexPrimitiveList(const void* vertices, u32 vertexCount,
                                              const void* indexList, u32 primitiveCount,
                                              E_VERTEX_TYPE vertexType,
                                              scene::E_PRIMITIVE_TYPE primitiveType,
                                              E_INDEX_TYPE indexType)
{
    if (vertexCount == 0 || primitiveCount == 0)
        return;
    if (!checkPrimitiveCount(primitiveCount))
        return;
    const bool client = vertices != nullptr;
    const bool components = vertexType == EVT_COMPONENT_ARRAYS;
    const u32 stride = getVertexPitchFromType(vertexType);
    // A type of no known size has no layout to hand to GL.
    if (!components && stride == 0)
        return;
    CNullDriver::drawVertexPrimitiveList(vertices, vertexCount, indexList, primitiveCount,
                                         vertexType, primitiveType, indexType);

    // The colours are converted before glColorPointer is given the address, because set_used may
    // move the storage of ColorBuffer.
    if (client && !components)
    {
        ColorBuffer.set_used(vertexCount * 4);
        copyColorsToRGBA(vertices, vertexCount, stride, ColorBuffer.pointer());
    }

    setRenderStates3DMode();

    setClientActiveTexture(0);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    const bool points =
        primitiveType == scene::EPT_POINTS || primitiveType == scene::EPT_POINT_SPRITES;
    if (!points)
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    if (client && !components)
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, ColorBuffer.const_pointer());

    bool pushedTexture = false;
    const S3DVertexComponentArrays* arrays = nullptr;
    if (components)
    {
        arrays = static_cast<const S3DVertexComponentArrays*>(vertices);
        pushedTexture = setComponentPointers(*this, *arrays, LastMaterial);
    }
    else
    {
        const GLsizei s = static_cast<GLsizei>(stride);
        glNormalPointer(GL_FLOAT, s, at(vertices, 12));
        // Colours in a buffer object are not swapped on the CPU, so GL reads the bytes at 24 as
        // red, green, blue, alpha, and the buffer has to hold them in that order.
        if (!client)
            glColorPointer(4, GL_UNSIGNED_BYTE, s, at(vertices, 24));
        glTexCoordPointer(2, GL_FLOAT, s, at(vertices, 28));
        glVertexPointer(3, GL_FLOAT, s, vertices);
        // A standard vertex has one set of coordinates, so a second texture is given the same set.
        if (vertexType == EVT_STANDARD && BoundTextures[1])
        {
            setClientActiveTexture(1);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, s, at(vertices, 28));
        }
        else if (vertexType == EVT_2TCOORDS)
        {
            setClientActiveTexture(1);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, s, at(vertices, 36));
        }
        else if (vertexType == EVT_TANGENTS)
        {
            // The two extra vectors at bytes 36 and 48 travel as three-component texture
            // coordinates on units 1 and 2.
            setClientActiveTexture(1);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(3, GL_FLOAT, s, at(vertices, 36));
            setClientActiveTexture(2);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(3, GL_FLOAT, s, at(vertices, 48));
        }
    }

    f32* generated[MATERIAL_MAX_TEXTURES] = {nullptr, nullptr, nullptr, nullptr};
    // This comes after the pointers above, because it replaces the coordinate pointers of the
    // units it serves.
    if (ShadowState.TexGenMask)
        generateTexCoords(vertices, vertexCount, vertexType, !points, generated);

    drawPrimitives(indexList, primitiveCount, primitiveType, Material.Wireframe,
                   Material.DrawAsPoints);

    if (vertexType == EVT_TANGENTS || generated[2])
    {
        setClientActiveTexture(2);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Generated coordinates point into scratch memory that is returned
    // below: an array left enabled would be read from it by a later draw.
    if (vertexType != EVT_STANDARD || BoundTextures[1] || generated[1])
    {
        setClientActiveTexture(1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (generated[3])
    {
        setClientActiveTexture(3);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Unit 0 is handled last so that it stays client-active: flushQuadBuffer sets its coordinate
    // pointer without selecting a unit.
    setClientActiveTexture(0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_COLOR_MATERIAL);
    // The same test decided the push in setComponentPointers, so push and pop stay paired as long
    // as the record does not change during the draw.
    if (arrays && arrays->getPositionScale())
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    if (pushedTexture)
    {
        // The push was made with unit 0 active, and the pop has to reach that unit's stack.
        setActiveTexture(0);
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
    }
    // The blocks go back after the draw, because GL reads client arrays during it, and in the
    // reverse of the order in which they were allocated.
    for (u32 unit = MATERIAL_MAX_TEXTURES; unit-- > 0;)
        if (generated[unit])
            releaseProcessBuffer(generated[unit]);
}

// Fills a block of coordinates for the units whose bit is set in TexGenMask and points their
// arrays at it. A unit that cannot be served logs an error, and its slot in generated stays null.
// The caller has to release the blocks once it has drawn.
void COpenGLESDriver::generateTexCoords(const void* vertices, u32 vertexCount,
                                        E_VERTEX_TYPE vertexType, bool normalsEnabled,
                                        f32** generated)
{
    core::matrix4 modelView;
    Matrices[ETS_VIEW].mult34(Matrices[ETS_WORLD], modelView);
    const SGenerationSource source = findGenerationSource(vertices, vertexType, normalsEnabled);
    const s32 count = static_cast<s32>(vertexCount);
    for (u32 unit = 0; unit < MATERIAL_MAX_TEXTURES && unit < MaxTextureUnits; ++unit)
    {
        // With TexGenMask = 5, units 0 and 2 get generated coordinates and unit 1 is passed over.
        if (!(ShadowState.TexGenMask & (1u << unit)))
            continue;
        const u32 mode = ShadowState.TexGenMode[unit];
        // Only client floats can be read here; the draw keeps its own
        // coordinates otherwise.
        if (source.Unreadable)
        {
            os::Printer::log(DrawName, " tex gen needs vertices in client memory as floats",
                             ELL_ERROR);
            continue;
        }
        // Two floats a vertex make 8 bytes, which is also the stride used below: 100 vertices take
        // 800 bytes.
        f32* block = allocProcessBuffer(count * 8);
        if (!block)
        {
            os::Printer::log(DrawName, " failed to allocate process buffer for tex gen", ELL_ERROR);
            continue;
        }
        auto* out = reinterpret_cast<core::vector2df*>(block);
        if (mode == SShadowState::ETGM_SPHERE_MAP)
        {
            // The sphere map needs positions as well as normals, and a lack of either ends here.
            // The simple mode below needs just the normals.
            if (!source.Normals || !source.Positions)
            {
                os::Printer::log(DrawName, " requesting sphere map tex gen with no normals",
                                 ELL_ERROR);
                // The block is not yet entered in generated, so the caller would not release it;
                // it has to go back before the unit is skipped.
                releaseProcessBuffer(block);
                continue;
            }
            computeSphereMapTexCoords(modelView, nullptr, count, source.Positions,
                                      source.PositionStride, source.Normals, source.NormalStride,
                                      out, 8, getOrientation3D());
        }
        else if (mode == SShadowState::ETGM_SIMPLE_SPHERE_MAP)
        {
            if (!source.Normals)
            {
                os::Printer::log(DrawName, " requesting simple sphere map tex gen with no normals",
                                 ELL_ERROR);
                releaseProcessBuffer(block);
                continue;
            }
            computeSimpleSphereMapTexCoords(modelView, count, source.Normals, source.NormalStride,
                                            out, 8, false, getOrientation3D());
        }
        // The last unit served stays client-active after the loop; drawVertexPrimitiveList selects
        // unit 0 again when it cleans up.
        setClientActiveTexture(unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 8, block);
        generated[unit] = block;
    }
}

void COpenGLESDriver::draw3DLine(const core::vector3df& start, const core::vector3df& end,
                                 SColor color)
{
    setRenderStates3DMode();
    ++DrawCalls;
    // GL keeps the address given to glVertexPointer, and static storage keeps it valid after the
    // return. The next line overwrites these endpoints, which glDrawArrays has read by then.
    static GLfloat points[6];
    points[0] = start.X;
    points[1] = start.Y;
    points[2] = start.Z;
    points[3] = end.X;
    points[4] = end.Y;
    points[5] = end.Z;
    // No colour array is enabled for the line, so both ends take GL's current colour.
    glColor4ub(static_cast<GLubyte>(color.getRed()), static_cast<GLubyte>(color.getGreen()),
               static_cast<GLubyte>(color.getBlue()), static_cast<GLubyte>(color.getAlpha()));
    glVertexPointer(3, GL_FLOAT, 0, points);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDrawArrays(GL_LINES, 0, 2);
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace irr::video
