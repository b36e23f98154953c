/*
 * Merges the attributes and indices of several skinned meshes into one block and lets each mesh
 * skin into its part of it. The constructor builds the modules; updateBuffer then lays out
 * interleaved vertex records followed by 16-bit indices and copies everything except positions and
 * normals, which skin writes later. Output describes the positions and normals of the block
 * itself, while Render is what gets drawn and may point elsewhere. updateBuffer and skin must walk
 * the modules in the same order and skip the same ones, or the slices no longer match the indices.
 */
#include "CColladaModularSkinnedMesh.h"

#include "CColladaMeshBufferRef.h"
#include "IMeshBuffer.h"
#include "os.h"

#include <cstdio>
#include <cstring>

namespace irr::scene
{

namespace
{

using video::S3DVertexComponentArrays;

// Looks at buffer 0 only, as the buffers of a module are taken to share its vertices. Null means
// that the module has no component arrays and is left out of the merge.
const S3DVertexComponentArrays* arraysOf(const IMesh* mesh)
{
    if (!mesh || mesh->getMeshBufferCount() == 0)
        return nullptr;
    const IMeshBuffer* buffer = mesh->getMeshBuffer(0);
    if (!buffer || buffer->getVertexType() != video::EVT_COMPONENT_ARRAYS)
        return nullptr;
    return static_cast<const S3DVertexComponentArrays*>(buffer->getVertices());
}

// Bytes per element, indexed by component type.
constexpr u32 TypeSize[7] = {1, 1, 2, 2, 4, 4, 4};

// The slots carried into the merged vertex record after position and normal.
struct SMergedSlot
{
    S3DVertexComponentArrays::SComponent S3DVertexComponentArrays::*Slot;
    u32 Bytes;
    u32 Elements;
};
// The order here is the order of the attributes in the record. The loops below count to 4, so they
// have to change together with this table.
constexpr SMergedSlot MergedSlots[] = {
    {&S3DVertexComponentArrays::TexCoord0, 8, 2},
    {&S3DVertexComponentArrays::TexCoord1, 8, 2},
    {&S3DVertexComponentArrays::Color, 4, 4},
    {&S3DVertexComponentArrays::Extra, 4, 4},
};

} // namespace

CColladaModularSkinnedMesh::CColladaModularSkinnedMesh(const collada::CColladaDatabase& database,
                                                       const collada::SController& controller,
                                                       collada::IRootSceneNode* root, s32 size,
                                                       bool noOwnBuffer)
    : IColladaSkinnedMesh(database, controller.getId()), Mode(size > 0    ? 2
                                                              : size == 0 ? 1
                                                                          : 0)
{
    // A fixed block is allocated once, here; updateBuffer does not resize it.
    if (size > 0)
    {
        Merged.assign(static_cast<std::size_t>(size), 0);
        Capacity = static_cast<u32>(size);
    }
    u32 data = 0;
    const res::Span records =
        controller.getData(data) ? controller.getFile()->array(data, 32) : res::Span{};
    // All slots start null. A record without a URL or with an unusable mesh leaves a gap that
    // later loops skip.
    setModuleCount(records.Count, false);
    for (u32 i = 0; i < records.Count; ++i)
    {
        const collada::SInstance instance(controller.getFile(), records.element(i, 32));
        const c8* url = instance.getUrl();
        if (!url || !url[0])
            continue;
        IColladaMesh* mesh = database.constructController(instance, root);
        const s32 type = mesh ? mesh->getType() : -1;
        // The cast needs an IColladaSkinnedMesh, which these two types are; a mesh of another type
        // is released at once.
        if (type == EK_SKINNED || type == EK_MODULAR_SKIN)
            Modules[i] = static_cast<IColladaSkinnedMesh*>(mesh);
        else if (mesh)
            mesh->drop();
    }
    updateBuffer(noOwnBuffer);
    computeBoundingBox();
}

CColladaModularSkinnedMesh::~CColladaModularSkinnedMesh()
{
    for (u32 i = 0; i < Buffers.size(); ++i)
        Buffers[i]->drop();
    for (u32 i = 0; i < Modules.size(); ++i)
        if (Modules[i])
            Modules[i]->drop();
}

bool CColladaModularSkinnedMesh::isValid(std::string* reason) const
{
    // Tells only whether the last updateBuffer exceeded the vertex limit. A fixed block that is
    // too small shows in the return value 2 and in the log.
    if (reason)
        *reason = TooLarge ? "more merged vertices than 16-bit indices reach" : "";
    return !TooLarge;
}

s32 CColladaModularSkinnedMesh::updateBuffer(bool noOwnBuffer)
{
    // Cleared first, so that a component which no remaining module has ends up null instead of
    // keeping its old pointer.
    Render.Normal.Data = nullptr;
    for (const SMergedSlot& slot : MergedSlots)
        (Render.*slot.Slot).Data = nullptr;
    bool normalUsed = false;
    bool used[4] = {false, false, false, false};
    // Position takes 12 bytes, and normals 12 more, only when the block holds them itself. With
    // normals, TexCoord0 and Color the stride is 12 + 12 + 8 + 4 = 36; with noOwnBuffer the same
    // modules give 8 + 4 = 12.
    u32 stride = noOwnBuffer ? 0 : 12;
    u32 indexTotal = 0;
    u64 vertexTotal = 0;
    KeptMaterial = nullptr;
    IColladaSkinnedMesh* first = nullptr;
    for (u32 m = 0; m < Modules.size(); ++m)
    {
        IColladaSkinnedMesh* module = Modules[m];
        const S3DVertexComponentArrays* arrays = arraysOf(module);
        if (!arrays)
            continue;
        if (!noOwnBuffer && arrays->Normal.Data && !normalUsed)
        {
            normalUsed = true;
            stride += 12;
        }
        for (u32 s = 0; s < 4; ++s)
        {
            const S3DVertexComponentArrays::SComponent& c = arrays->*MergedSlots[s].Slot;
            // The first module with a component decides its type for the whole merge. The data
            // pointer and stride copied with it are replaced once the block exists.
            if (c.Data && !used[s])
            {
                used[s] = true;
                stride += MergedSlots[s].Bytes;
                Render.*MergedSlots[s].Slot = c;
                if (s == 0)
                    for (int i = 0; i < 3; ++i)
                    {
                        Render.TexCoord0Scale[i] = arrays->TexCoord0Scale[i];
                        Render.TexCoord0Offset[i] = arrays->TexCoord0Offset[i];
                    }
            }
        }
        for (u32 b = 0; b < module->getMeshBufferCount(); ++b)
            indexTotal += module->getMeshBuffer(b)->getIndexCount();
        // Counted from buffer 0 alone, unlike the indices, because the other buffers index the
        // same vertices.
        vertexTotal += module->getMeshBuffer(0)->getVertexCount();
        if (!first)
        {
            first = module;
            // Points into the first usable module, so that module must live as long as the merged
            // buffer uses its material.
            KeptMaterial = &module->getMeshBuffer(0)->getMaterial();
        }
    }
    // Merged indices are 16 bits: more vertices would wrap onto others.
    TooLarge = vertexTotal > MaxVertices;
    // Exactly 65536 vertices still pass, as their highest index is 65535.
    if (TooLarge)
        return 3;
    const u32 vertices = static_cast<u32>(vertexTotal);
    // 100 vertices of stride 36 put the indices at byte 3600; 300 indices add 600 bytes, for a
    // size of 4200.
    const u32 indexOffset = (vertices * stride + 3) & ~3u;
    const u32 size = indexOffset + 2 * indexTotal;

    if (Mode == 2 && Capacity < size)
    {
        c8 line[96];
        std::snprintf(line, sizeof(line), "failed to allocate buffer of size %u (max set to %u)",
                      size, Capacity);
        os::Printer::log("CColladaModularSkinnedMesh", line, ELL_ERROR);
        return 2;
    }
    // Mode 1 reallocates to the exact size on each update, mode 0 only when the block is too
    // small, so it never shrinks. Reallocating can move the block, which is why the pointers into
    // it are set after this step.
    if (Mode == 1 || (Mode == 0 && Capacity < size))
    {
        Merged.assign(size, 0);
        Capacity = size;
    }
    Stride = stride;
    VertexCount = vertices;
    IndexOffset = indexOffset;
    u8* buffer = Merged.empty() ? nullptr : Merged.data();

    // With noOwnBuffer the output stays empty, and so does Render.Position, which keeps skinning
    // off until a position pointer is set from elsewhere.
    Output = S3DVertexComponentArrays();
    if (!noOwnBuffer && buffer)
    {
        Output.Position = {video::EVCT_PLAIN_FLOAT, buffer, stride};
        if (normalUsed)
            Output.Normal = {video::EVCT_PLAIN_FLOAT, buffer + 12, stride};
    }
    Render.Position = Output.Position;
    Render.Normal = Output.Normal;
    // Attributes follow position and normal. With normals, TexCoord0 and Color, the offsets are 24
    // and 32 and the record ends at 36.
    u32 offset = noOwnBuffer ? 0 : (normalUsed ? 24 : 12);
    u32 slotOffset[4] = {0, 0, 0, 0};
    for (u32 s = 0; s < 4; ++s)
    {
        if (!used[s])
            continue;
        slotOffset[s] = offset;
        S3DVertexComponentArrays::SComponent& c = Render.*MergedSlots[s].Slot;
        c.Data = buffer + offset;
        c.Stride = stride;
        offset += MergedSlots[s].Bytes;
    }

    u32 vertexBase = 0;
    u16* indices = buffer ? reinterpret_cast<u16*>(buffer + indexOffset) : nullptr;
    for (u32 m = 0; m < Modules.size(); ++m)
    {
        IColladaSkinnedMesh* module = Modules[m];
        const S3DVertexComponentArrays* arrays = arraysOf(module);
        if (!arrays)
            continue;
        const u32 n = module->getMeshBuffer(0)->getVertexCount();
        for (u32 s = 0; s < 4; ++s)
        {
            const S3DVertexComponentArrays::SComponent& from = arrays->*MergedSlots[s].Slot;
            const S3DVertexComponentArrays::SComponent& to = Render.*MergedSlots[s].Slot;
            // A module without the component, or with it in another width,
            // leaves its records' bytes as they were.
            if (!used[s] || !from.Data || from.Type != to.Type)
                continue;
            // Types past the table use its last entry. The copy is capped at the slot's width: two
            // 2-byte elements fill 4 of the 8 bytes of a TexCoord0 slot, while four 4-byte
            // elements make 16 and are cut to the 4 of a Color slot.
            const u32 bytes = MergedSlots[s].Elements * TypeSize[from.Type < 7 ? from.Type : 6];
            const u32 copied = bytes < MergedSlots[s].Bytes ? bytes : MergedSlots[s].Bytes;
            for (u32 v = 0; v < n; ++v)
                std::memcpy(buffer + slotOffset[s] + std::size_t(vertexBase + v) * stride,
                            static_cast<const u8*>(from.Data) + std::size_t(v) * from.Stride,
                            copied);
        }
        for (u32 b = 0; b < module->getMeshBufferCount(); ++b)
        {
            const IMeshBuffer* part = module->getMeshBuffer(b);
            const u16* source = part->getIndices();
            // Turns a module's own indices into merged ones: after a first module of 100 vertices,
            // index 7 of the second becomes 107.
            for (u32 i = 0; i < part->getIndexCount(); ++i)
                *indices++ = static_cast<u16>(source[i] + vertexBase);
        }
        vertexBase += n;
    }

    if (Modules.size() == 0 || !first)
        return 0;
    // The pointer used for copying has moved past the last index by now, so the start is worked
    // out again.
    u16* block = buffer ? reinterpret_cast<u16*>(buffer + indexOffset) : nullptr;
    // An existing buffer object is redirected, not replaced, so pointers to it stay valid across
    // updates. It receives the addresses of the members Render and Box.
    if (Buffers.size() > 0)
        Buffers[0]->setReferences(KeptMaterial, &Render, vertices, block, indexTotal, &Box);
    else
        Buffers.push_back(
            new CColladaMeshBufferRef(KeptMaterial, &Render, vertices, block, indexTotal, &Box));
    // Everything is drawn as one buffer, so a single binding remains, taken from the first usable
    // module.
    setMaterialBindingCount(1);
    if (first->getMaterialBindingCount() > 0)
        Bindings[0] = {first->getMaterialBinding(0), first->getMaterialOwner(0)};
    return 0;
}

void CColladaModularSkinnedMesh::setModuleCount(u32 count, bool update)
{
    const u32 before = Modules.size();
    for (u32 i = count; i < before; ++i)
        if (Modules[i])
            Modules[i]->drop();
    Modules.set_used(count);
    // New slots hold no defined value after set_used, and the other methods tell an empty slot by
    // null.
    for (u32 i = before; i < count; ++i)
        Modules[i] = nullptr;
    // Growing adds only null slots and leaves the merge as it is. A missing output position means
    // that the last layout had no positions of its own, so the same choice is passed on.
    if (update && count < before)
        updateBuffer(Output.Position.Data == nullptr);
}

IMeshBuffer* CColladaModularSkinnedMesh::getMeshBuffer(u32 nr) const
{
    return nr < Buffers.size() ? Buffers[nr] : nullptr;
}

void CColladaModularSkinnedMesh::computeBoundingBox() const
{
    bool any = false;
    for (u32 m = 0; m < Modules.size(); ++m)
    {
        if (!Modules[m])
            continue;
        // The first box replaces the old one, so nothing of an earlier pose remains; without
        // modules the box keeps its value.
        if (!any)
            Box = Modules[m]->getBoundingBox();
        else
            Box.addInternalBox(Modules[m]->getBoundingBox());
        any = true;
    }
    BoxDirty = false;
}

const core::aabbox3df& CColladaModularSkinnedMesh::getBoundingBox() const
{
    if (BoxDirty)
        computeBoundingBox();
    return Box;
}

void CColladaModularSkinnedMesh::OnAnimate(u32 timeMs)
{
    for (u32 m = 0; m < Modules.size(); ++m)
        if (Modules[m])
            Modules[m]->OnAnimate(timeMs);
    // Only marked here; the modules' boxes are joined again when the box is next asked for.
    BoxDirty = true;
}

void CColladaModularSkinnedMesh::onPrepareBuffersForRendering(E_PREPARE_BUFFER_STEP step)
{
    if (!SkinningEnabled || !Render.Position.Data)
        return;
    // Positions in the block itself are skinned once at registration and reused by each pass.
    // Positions in memory set from elsewhere are skinned right before each draw instead.
    const bool own = Render.Position.Data == Output.Position.Data;
    if ((step == EPBS_REGISTERED && own) || (step == EPBS_RENDER && !own))
        skin();
}

void CColladaModularSkinnedMesh::skin()
{
    u8* position = static_cast<u8*>(Render.Position.Data);
    u8* normal = static_cast<u8*>(Render.Normal.Data);
    for (u32 m = 0; m < Modules.size(); ++m)
    {
        IColladaSkinnedMesh* module = Modules[m];
        // Has to match the test in updateBuffer, since a skipped module owns no slice.
        if (!module || !arraysOf(module))
            continue;
        S3DVertexComponentArrays& render = module->getRenderArrays();
        const S3DVertexComponentArrays& output = module->getOutputArrays();
        // The module is pointed at its slice just for this call, and its own output arrays are
        // restored afterwards. A nested modular mesh works the same way, as its skin also writes
        // through Render.
        render.Position.Data = position;
        render.Position.Stride = Render.Position.Stride;
        render.Normal.Data = normal;
        render.Normal.Stride = Render.Normal.Stride;
        module->skin();
        render.Position.Data = output.Position.Data;
        render.Position.Stride = output.Position.Stride;
        render.Normal.Data = output.Normal.Data;
        render.Normal.Stride = output.Normal.Stride;
        // Moves on by the vertices just skinned; this count must equal the one updateBuffer added
        // to vertexBase for the module.
        const u32 n = module->getSkinnedVertexCount();
        if (position)
            position += std::size_t(n) * Render.Position.Stride;
        if (normal)
            normal += std::size_t(n) * Render.Normal.Stride;
    }
}

void CColladaModularSkinnedMesh::setIsSkinningEnabled(bool enabled)
{
    // Without positions of its own the mesh ignores the switch, and neither the modules nor the
    // flag change.
    if (!Output.Position.Data)
        return;
    for (u32 m = 0; m < Modules.size(); ++m)
        if (Modules[m])
            Modules[m]->setIsSkinningEnabled(enabled);
    SkinningEnabled = enabled;
}

} // namespace irr::scene
