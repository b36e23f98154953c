/*
 * Turns geometry records into mesh buffers that can be drawn straight from the loaded file image.
 * The mesh constructor creates one buffer per record and builds them in order until one fails; the
 * first fault is kept and reported by isValid. Building handles two layouts, packed vertices with
 * a common stride and separate sources with one table per component. Offsets, types, alignment and
 * indices are checked before pointers are set, because the later accessors and the driver read
 * through them directly.
 */
#include "CColladaMesh.h"

#include "CResFile.h"

namespace irr::scene
{

namespace
{

using collada::SMeshBuffer;

// Bytes per value, indexed by component type. There is no entry beyond 6, so a type read from the
// file must be checked before it is used as an index.
constexpr u32 ComponentTypeSize[7] = {1, 1, 2, 2, 4, 4, 4};

// Ties a component of the record to its member in the arrays, with the number of values per vertex
// and the name used in fault messages, so one loop can serve all components.
struct SComponentSlot
{
    SMeshBuffer::EComponent Which;
    video::S3DVertexComponentArrays::SComponent video::S3DVertexComponentArrays::*Slot;
    u32 Elements;
    const c8* Name;
};

// Position must stay first: in the separate layout it sets the vertex count against which the
// later sources are measured.
constexpr SComponentSlot ComponentSlots[] = {
    {SMeshBuffer::Position, &video::S3DVertexComponentArrays::Position, 3, "positions"},
    {SMeshBuffer::Normal, &video::S3DVertexComponentArrays::Normal, 3, "normals"},
    {SMeshBuffer::TexCoord0, &video::S3DVertexComponentArrays::TexCoord0, 2,
     "first texture coordinates"},
    {SMeshBuffer::TexCoord1, &video::S3DVertexComponentArrays::TexCoord1, 2,
     "second texture coordinates"},
    {SMeshBuffer::Color, &video::S3DVertexComponentArrays::Color, 4, "colours"},
};

// In the separate layout each component keeps its default stride, so its
// values must be of the default width: floats, and 4-byte colours.
bool hasDefaultType(SMeshBuffer::EComponent which, s32 type)
{
    if (which == SMeshBuffer::Color)
        return type == video::EVCT_BYTE || type == video::EVCT_UNSIGNED_BYTE;
    return type == video::EVCT_PLAIN_FLOAT;
}

// Returns false so that a check can report and leave in one statement. The result reads like
// "index beyond the vertices (indices)".
bool fail(std::string& reason, const c8* what, const c8* component)
{
    reason = std::string(what) + " (" + component + ")";
    return false;
}

void copyQuantization(const collada::SQuantization& q, f32* scale, f32* offset)
{
    for (u32 i = 0; i < 3; ++i)
    {
        // The record holds six floats: three scales at bytes 0, 4 and 8, then three offsets at 12,
        // 16 and 20.
        scale[i] = q.float32(4 * i);
        offset[i] = q.float32(12 + 4 * i);
    }
}

} // namespace

// Only the records and the box are stored here. Until build succeeds there is nothing to draw.
CColladaMeshBuffer::CColladaMeshBuffer(const collada::SMeshBuffer& record,
                                       const collada::SMesh& mesh)
    : Record(record), Mesh(mesh), Box(record.getBox())
{
}

bool CColladaMeshBuffer::build(collada::CResFile& file, std::string& reason)
{
    const res::File& data = file.getData();
    u8* image = file.getData().getImage();
    if (!Record || !Mesh)
        return fail(reason, "buffer record outside the file", "buffer");
    // Positions are the one mandatory component; the loop below skips any other whose source index
    // is negative.
    if (Record.getSourceIndex(SMeshBuffer::Position) < 0)
        return fail(reason, "buffer without positions", "positions");

    const bool packed = Mesh.isPacked();
    const collada::SPackedVertices vertices =
        packed ? Mesh.getPacked() : collada::SPackedVertices();
    u32 vertexData = 0;
    u32 vertexSize = 0;
    if (packed)
    {
        const s32 size = vertices.getVertexSize();
        if (!vertices || size <= 0 || !vertices.getData(vertexData))
            return fail(reason, "packed vertex record damaged", "vertices");
        vertexSize = static_cast<u32>(size);
        VertexCount = Mesh.getPackedVertexCount();
        // The first test keeps the subtraction from wrapping. The product is taken in 64 bits
        // because 100,000,000 vertices of 48 bytes exceed the 32-bit range.
        if (!data.fits(vertexData, 0) ||
            u64(VertexCount) * vertexSize > u64(data.getSize() - vertexData))
            return fail(reason, "vertex data beyond the file", "vertices");
    }

    for (const SComponentSlot& slot : ComponentSlots)
    {
        const s32 k = Record.getSourceIndex(slot.Which);
        if (k < 0)
            continue;
        video::S3DVertexComponentArrays::SComponent& component = Arrays.*slot.Slot;
        const u32 source = static_cast<u32>(k);
        u32 type = 0;
        u32 at = 0;
        if (packed)
        {
            u32 offset;
            if (!vertices.getType(source, type) || !vertices.getOffset(source, offset))
                return fail(reason, "source index beyond the tables", slot.Name);
            // This has to precede the size lookup, which would otherwise read past the table.
            if (type > video::EVCT_PLAIN_FLOAT)
                return fail(reason, "unknown component type", slot.Name);
            const u32 size = ComponentTypeSize[type];
            // Testing the offset first keeps the unsigned subtraction from wrapping. With 32-byte
            // vertices, three floats at offset 20 just fit; at 24 they need 12 bytes where 8
            // remain.
            if (offset > vertexSize || slot.Elements * size > vertexSize - offset)
                return fail(reason, "component beyond the vertex size", slot.Name);
            at = vertexData + offset;
            // Both the first value and the stride must be multiples of the value size, or later
            // vertices would lose alignment: floats at 1012 with stride 30 would put the second
            // vertex at 1042.
            if (at % size != 0 || vertexSize % size != 0)
                return fail(reason, "component not aligned", slot.Name);
            component.Stride = vertexSize;
            // Integer positions of type 2 and first texture coordinates of type 0 or 2 need a
            // scale and an offset to be decoded. Without that record the buffer is refused, since
            // the raw integers have no usable range.
            const bool quantisedPosition = slot.Which == SMeshBuffer::Position && type == 2;
            const bool quantisedCoords =
                slot.Which == SMeshBuffer::TexCoord0 && (type == 0 || type == 2);
            if (quantisedPosition || quantisedCoords)
            {
                const collada::SQuantization q = vertices.getQuantization(source);
                if (!q)
                    return fail(reason, "quantisation record missing", slot.Name);
                if (quantisedPosition)
                    copyQuantization(q, Arrays.PositionScale, Arrays.PositionOffset);
                else
                    copyQuantization(q, Arrays.TexCoord0Scale, Arrays.TexCoord0Offset);
            }
        }
        else
        {
            const collada::SVertexSource table = Mesh.getSource(source);
            if (!table)
                return fail(reason, "source index beyond the tables", slot.Name);
            const s32 sourceType = table.getType();
            if (!hasDefaultType(slot.Which, sourceType))
                return fail(reason, "source not of its default type", slot.Name);
            type = static_cast<u32>(sourceType);
            const u32 size = ComponentTypeSize[type];
            const u32 values = table.getValueCount();
            // The 64-bit comparison comes before the 32-bit product: 1,200,000,000 values of 4
            // bytes would wrap to 505,032,704 and could seem to fit.
            if (!table.getValues(at) || u64(values) * size > u64(data.getSize()) ||
                !data.fits(at, values * size))
                return fail(reason, "source values beyond the file", slot.Name);
            if (at % size != 0)
                return fail(reason, "component not aligned", slot.Name);
            // 300 position values give 100 vertices. Texture coordinates then need at least 200
            // values, as 199 / 2 is 99 and fails; longer sources are accepted.
            if (slot.Which == SMeshBuffer::Position)
                VertexCount = values / 3;
            else if (values / slot.Elements < VertexCount)
                return fail(reason, "source shorter than the positions", slot.Name);
        }
        component.Type = type;
        // The data is not copied, so the pointer is good only while the file stays loaded.
        component.Data = image + at;
    }
    if (packed)
    {
        // Components that this buffer lacks get the common stride too. In the separate layout the
        // default strides stay untouched.
        Arrays.Position.Stride = Arrays.Normal.Stride = vertexSize;
        Arrays.TexCoord0.Stride = Arrays.TexCoord1.Stride = Arrays.Color.Stride = vertexSize;
    }

    // A buffer without indices is valid; its index pointer stays null.
    const u32 count = Record.getIndexCount();
    u32 indices = 0;
    if (count > 0)
    {
        // Indices are 16-bit, so their offset must be even. The 64-bit test again guards the
        // 32-bit product that follows it.
        if (!Record.getIndices(indices) || indices % 2 != 0 ||
            u64(count) * 2 > u64(data.getSize()) || !data.fits(indices, count * 2))
            return fail(reason, "indices beyond the file", "indices");
        const u16* list = reinterpret_cast<const u16*>(image + indices);
        // With 100 vertices, 99 is the highest index allowed. One bad index refuses the whole
        // buffer.
        for (u32 i = 0; i < count; ++i)
            if (list[i] >= VertexCount)
                return fail(reason, "index beyond the vertices", "indices");
        // Set only after the whole list has passed, so a failed build leaves getIndexCount at 0.
        Indices = reinterpret_cast<u16*>(image + indices);
    }
    return true;
}

const core::vector3df& CColladaMeshBuffer::getPosition(u32 i) const
{
    // Packed integer positions and indices past the end take the null path, so the stored bytes
    // are never read as floats.
    const bool floats = Arrays.Position.Type == video::EVCT_PLAIN_FLOAT && i < VertexCount;
    return vectorAt(floats ? Arrays.Position.Data : nullptr, Arrays.Position.Stride, i);
}

core::vector3df& CColladaMeshBuffer::getPosition(u32 i)
{
    const bool floats = Arrays.Position.Type == video::EVCT_PLAIN_FLOAT && i < VertexCount;
    // Writing through this reference changes the file image itself, and with it every buffer that
    // points to the same vertices.
    return vectorAt(floats ? Arrays.Position.Data : nullptr, Arrays.Position.Stride, i);
}

const core::vector3df& CColladaMeshBuffer::getNormal(u32 i) const
{
    const bool floats = Arrays.Normal.Type == video::EVCT_PLAIN_FLOAT && i < VertexCount;
    return vectorAt(floats ? Arrays.Normal.Data : nullptr, Arrays.Normal.Stride, i);
}

core::vector3df& CColladaMeshBuffer::getNormal(u32 i)
{
    const bool floats = Arrays.Normal.Type == video::EVCT_PLAIN_FLOAT && i < VertexCount;
    return vectorAt(floats ? Arrays.Normal.Data : nullptr, Arrays.Normal.Stride, i);
}

const core::vector2df& CColladaMeshBuffer::getTCoords(u32 i, u32 set) const
{
    const auto& c = set == 1 ? Arrays.TexCoord1 : Arrays.TexCoord0;
    return pairAt(c.Type == video::EVCT_PLAIN_FLOAT && i < VertexCount ? c.Data : nullptr, c.Stride,
                  i);
}

core::vector2df& CColladaMeshBuffer::getTCoords(u32 i, u32 set)
{
    auto& c = set == 1 ? Arrays.TexCoord1 : Arrays.TexCoord0;
    return pairAt(c.Type == video::EVCT_PLAIN_FLOAT && i < VertexCount ? c.Data : nullptr, c.Stride,
                  i);
}

CColladaMesh::CColladaMesh(const collada::CColladaDatabase& database,
                           const collada::SGeometry& geometry)
    : IColladaMesh(database, geometry.getId()), Record(geometry), Box(geometry.getBox())
{
    const u32 count = geometry.getBufferCount();
    // Bindings are counted per buffer, so every record gets a buffer below, even after a fault.
    setMaterialBindingCount(count);
    collada::CResFile* file = database.getResFile();
    if (!file)
        Fault = "no file";
    Buffers.reallocate(count);
    for (u32 i = 0; i < count; ++i)
    {
        CColladaMeshBuffer* buffer =
            new CColladaMeshBuffer(geometry.getBuffer(i), geometry.getMesh());
        // Once a fault is set, build is no longer called. This keeps the first reason and also
        // prevents dereferencing a null file.
        if (Fault.empty() && !buffer->build(*file, Fault))
            Fault = "buffer " + std::to_string(i) + ": " + Fault;
        Buffers.push_back(buffer);
    }
}

CColladaMesh::~CColladaMesh()
{
    // Gives up the creation reference; a buffer that was grabbed elsewhere lives on.
    for (u32 i = 0; i < Buffers.size(); ++i)
        Buffers[i]->drop();
}

bool CColladaMesh::isValid(std::string* reason) const
{
    // The reason is overwritten even for a valid mesh, with an empty string.
    if (reason)
        *reason = Fault;
    return Fault.empty();
}

} // namespace irr::scene
