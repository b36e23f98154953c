/*
 * Blends a base mesh and its morph targets into float arrays of its own and draws the base's
 * buffers with them. The constructor builds the meshes, checks with fits that they can be blended,
 * and only then creates the arrays and proxies. Each failure on the way is kept in Fault, which
 * leaves the mesh without buffers and turns morph into a no-op. Meshes and Weights run in parallel
 * with the base at index 0, so target i sits at i + 1. At registration morph rewrites the arrays,
 * and the proxies show the result through Drawn.
 */
#include "CColladaMorphingMesh.h"

#include "CColladaFactory.h"
#include "CMeshBufferProxy.h"
#include "IMeshBuffer.h"
#include "controllerDepth.h"

#include <cstring>

namespace irr::collada
{

namespace
{

const video::S3DVertexComponentArrays* arraysOf(const scene::IMesh* mesh)
{
    if (!mesh || mesh->getMeshBufferCount() == 0)
        return nullptr;
    const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
    if (!buffer || buffer->getVertexType() != video::EVT_COMPONENT_ARRAYS)
        return nullptr;
    return static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices());
}

bool isFloatTriple(const video::S3DVertexComponentArrays::SComponent& c)
{
    // Three floats need 12 bytes, and a multiple of 4 keeps each read aligned: strides of 12, 16
    // or 32 pass, 8 and 14 do not.
    return c.Type == video::EVCT_PLAIN_FLOAT && c.Stride >= 12 && c.Stride % 4 == 0;
}

// out = weight * source, or out += weight * source; a weight of exactly 1
// copies or adds without multiplying.
void blend(f32* out, const video::S3DVertexComponentArrays::SComponent& source, u32 count,
           f32 weight, bool add)
{
    const u8* in = static_cast<const u8*>(source.Data);
    // Both sides are tightly packed here, so a single block copy does the work of the loop.
    if (!add && weight == 1.0f && source.Stride == 12)
    {
        std::memcpy(out, in, std::size_t(count) * 12);
        return;
    }
    // The output advances by three floats, the source by its stride in bytes, so interleaved
    // sources work too.
    for (u32 v = 0; v < count; ++v, out += 3, in += source.Stride)
    {
        const f32* p = reinterpret_cast<const f32*>(in);
        if (weight == 1.0f)
        {
            out[0] = add ? out[0] + p[0] : p[0];
            out[1] = add ? out[1] + p[1] : p[1];
            out[2] = add ? out[2] + p[2] : p[2];
        }
        else if (add)
        {
            out[0] += weight * p[0];
            out[1] += weight * p[1];
            out[2] += weight * p[2];
        }
        else
        {
            out[0] = weight * p[0];
            out[1] = weight * p[1];
            out[2] = weight * p[2];
        }
    }
}

} // namespace

CColladaMorphingMesh::CColladaMorphingMesh(const CColladaDatabase& database,
                                           const SController& controller)
    : IColladaMesh(database, controller.getId())
{
    u32 data = 0;
    if (controller.getData(data))
        Record = SMorph(controller.getFile(), data);
    Relative = Record.isRelative();
    if (!Record)
    {
        Fault = "morph data outside the file";
        return;
    }
    const c8* base = Record.getBase();
    // Skips the first character of a reference that is not empty; an empty one is passed on as it
    // is.
    const c8* baseId = base[0] ? base + 1 : base;
    {
        // Lives only while the base is built, as a controller may name another controller as its
        // base and so come back to this constructor.
        const SControllerDepth depth;
        if (!depth.allowed())
        {
            Fault = "base chain too long";
            return;
        }
        Base = database.constructGeometry(baseId, nullptr);
        // A controller base is built without a root, so it is recorded in no list.
        if (!Base)
            Base = database.constructController(baseId, nullptr);
    }
    if (!Base)
    {
        Fault = "no base";
        return;
    }
    Meshes.push_back(Base);
    // The base is held twice, as Base and as Meshes[0], and the destructor drops it once for each.
    Base->grab();
    Weights.push_back(1.0f);
    const u32 targets = Record.getTargetCount();
    for (u32 i = 0; i < targets; ++i)
    {
        const SGeometry geometry = Record.getTarget(i);
        scene::IColladaMesh* target =
            geometry ? database.getFactory()->createGeometry(database, geometry) : nullptr;
        f32 weight = 0.0f;
        if (!target || !Record.getWeight(i, weight))
        {
            // The target is not in Meshes yet, so the destructor would not release it.
            if (target)
                target->drop();
            Fault = "target " + std::to_string(i) + " cannot be built";
            return;
        }
        Meshes.push_back(target);
        Weights.push_back(weight);
    }
    // Must pass before the arrays are used below, because arraysOf can return null and the blend
    // reads floats unchecked.
    if (!fits(Fault))
        return;

    const u32 buffers = Base->getMeshBufferCount();
    setMaterialBindingCount(buffers);
    const video::S3DVertexComponentArrays& first = *arraysOf(Base);
    // Starts as a copy of the base's arrays. Position and normal are then redirected to the
    // blended data, while the other components keep pointing at the base, which therefore has to
    // stay alive.
    Drawn = first;
    VertexCount = Base->getMeshBuffer(0)->getVertexCount();
    Positions.assign(std::size_t(VertexCount) * 3, 0.0f);
    Drawn.Position.Data = Positions.data();
    Drawn.Position.Stride = 12;
    if (first.Normal.Data)
    {
        Normals.assign(std::size_t(VertexCount) * 3, 0.0f);
        Drawn.Normal.Data = Normals.data();
        Drawn.Normal.Stride = 12;
    }
    // All proxies share Drawn, so one blend serves every buffer of the base.
    for (u32 i = 0; i < buffers; ++i)
        Proxies.push_back(new CMeshBufferProxy(Base->getMeshBuffer(i), &Drawn));
}

// The blend reads float positions (and normals) of every first buffer, at
// least as many as the base has.
bool CColladaMorphingMesh::fits(std::string& reason) const
{
    const video::S3DVertexComponentArrays* base = arraysOf(Base);
    if (!base || !base->Position.Data || !isFloatTriple(base->Position) ||
        (base->Normal.Data && !isFloatTriple(base->Normal)))
    {
        reason = "base without float positions and normals";
        return false;
    }
    const u32 count = Base->getMeshBuffer(0)->getVertexCount();
    // Starts at 1, as entry 0 is the base itself; the message subtracts 1 to name the target by
    // its number in the record.
    for (u32 i = 1; i < Meshes.size(); ++i)
    {
        const video::S3DVertexComponentArrays* target = arraysOf(Meshes[i]);
        if (!target || !target->Position.Data || !isFloatTriple(target->Position) ||
            Meshes[i]->getMeshBuffer(0)->getVertexCount() < count ||
            (base->Normal.Data && (!target->Normal.Data || !isFloatTriple(target->Normal))))
        {
            reason = "target " + std::to_string(i - 1) + " does not fit the base";
            return false;
        }
    }
    return true;
}

CColladaMorphingMesh::~CColladaMorphingMesh()
{
    // Proxies go first, as they were built on the base's buffers.
    for (u32 i = 0; i < Proxies.size(); ++i)
        Proxies[i]->drop();
    for (u32 i = 0; i < Meshes.size(); ++i)
        Meshes[i]->drop();
    if (Base)
        Base->drop();
}

bool CColladaMorphingMesh::isValid(std::string* reason) const
{
    if (reason)
        *reason = Fault;
    return Fault.empty();
}

u32 CColladaMorphingMesh::getMeshBufferCount() const
{
    return Proxies.size();
}

scene::IMeshBuffer* CColladaMorphingMesh::getMeshBuffer(u32 nr) const
{
    // The index is not checked, so nr must be below getMeshBufferCount, which is 0 after a fault.
    return Proxies[nr];
}

const core::aabbox3df& CColladaMorphingMesh::getBoundingBox() const
{
    static const core::aabbox3df none;
    return Base ? Base->getBoundingBox() : none;
}

void CColladaMorphingMesh::onPrepareBuffersForRendering(E_PREPARE_BUFFER_STEP step)
{
    // Blended once per registration, so the passes that follow draw the same arrays.
    if (step == EPBS_REGISTERED)
        morph();
}

void CColladaMorphingMesh::morph()
{
    if (!Fault.empty() || Weights.size() == 0)
        return;
    // A relative morph adds its targets to the full base. Otherwise the weights sum to 1 and the
    // base takes the rest: targets at 0.25 and 0.5 leave it 0.25.
    Weights[0] = 1.0f;
    if (!Relative)
        for (u32 j = 1; j < Weights.size(); ++j)
            Weights[0] -= Weights[j];
    // Finds the first mesh that contributes. There is one, since the base has weight 1 when all
    // targets are at 0.
    u32 k = 0;
    while (k < Weights.size() && Weights[k] == 0.0f)
        ++k;
    bool written = false;
    for (u32 j = k; j < Weights.size(); ++j)
    {
        if (Weights[j] == 0.0f)
            continue;
        const video::S3DVertexComponentArrays& source = *arraysOf(Meshes[j]);
        // The first contribution overwrites the previous result and later ones add to it, so the
        // arrays need no clearing.
        blend(Positions.data(), source.Position, VertexCount, Weights[j], written);
        if (!Normals.empty())
            blend(Normals.data(), source.Normal, VertexCount, Weights[j], written);
        written = true;
    }
}

} // namespace irr::collada
