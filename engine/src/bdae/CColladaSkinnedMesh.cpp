/*
 * Skins a source mesh on the CPU: the constructor builds the source from the skin's reference,
 * checks the skin's arrays against the file, and makes proxies that show the source's buffers with
 * blended positions and normals. attach() ties the joints to the matrices of scene nodes, and
 * OnAnimate() marks the palette stale. The next request for the box or the vertices rebuilds it,
 * as joint times inverse bind times bind shape. onPrepareBuffersForRendering() then chooses the
 * step in which skin() writes the output, depending on whether the buffer is the mesh's own or
 * lent.
 */
#include "CColladaSkinnedMesh.h"

#include "CMeshBufferProxy.h"
#include "CResFile.h"
#include "IMeshBuffer.h"
#include "ISceneNode.h"
#include "controllerDepth.h"
#include "os.h"
#include "printableText.h"

namespace irr::scene
{

static bool isFloatTriple(const video::S3DVertexComponentArrays::SComponent& c)
{
    // A stride of 12 holds three floats and a multiple of 4 keeps each vertex aligned for reads as
    // f32, so 24 passes while 8 and 14 are refused.
    return c.Type == video::EVCT_PLAIN_FLOAT && c.Stride >= 12 && c.Stride % 4 == 0;
}

CColladaSkinnedMesh::CColladaSkinnedMesh(const collada::CColladaDatabase& database,
                                         const collada::SController& controller,
                                         collada::IRootSceneNode* root, bool noOwnBuffer)
    : IColladaSkinnedMesh(database, controller.getId())
{
    u32 data = 0;
    if (controller.getData(data))
        Skin = collada::SSkin(controller.getFile(), data);
    // Also reached when getData() fails, since Skin then keeps its empty default.
    if (!Skin)
    {
        Fault = "skin data outside the file";
        return;
    }
    const c8* source = Skin.getSource();
    // Skips the leading character of the reference. An empty reference is left as it is, so that
    // the pointer does not step past the terminator.
    const c8* sourceId = source[0] ? source + 1 : source;
    {
        // The source may itself be a controller, whose construction can come back here. The guard
        // lives exactly as long as this block, so it covers the nested construction and nothing
        // after it.
        const collada::SControllerDepth depth;
        if (!depth.allowed())
        {
            Fault = "source chain too long";
            return;
        }
        // A geometry is tried first, and only when none has this id is a controller built, which
        // lets a skin stand on another controller's mesh. Either way the reference obtained is
        // dropped in the destructor.
        Source = database.constructGeometry(sourceId, root);
        if (!Source)
            Source = database.constructController(sourceId, root);
    }
    if (!Source)
    {
        Fault = "no source";
        return;
    }
    setMaterialBindingCount(Source->getMeshBufferCount());
    Box = Source->getBoundingBox();
    // Must come before prepareSkinBuffer(), which dereferences sourceArrays() without a test and
    // relies on the float layout verified here.
    if (!check(Fault))
        return;
    prepareSkinBuffer(noOwnBuffer);
    for (u32 i = 0; i < 16; ++i)
        BindShape[i] = Skin.getBindShape(i);
    // The elements were written one by one, so the identity mark is cleared first and isIdentity()
    // has to judge the values themselves. An identity bind shape spares one multiplication per
    // joint at each palette rebuild.
    BindShape.setDefinitelyIdentityMatrix(false);
    BindShapeIsIdentity = BindShape.isIdentity();
}

// Every influence names a joint and a weight inside their arrays, and the
// counts stay inside the influence list, so the loop never reads past them.
bool CColladaSkinnedMesh::check(std::string& reason)
{
    const video::S3DVertexComponentArrays* arrays = sourceArrays();
    if (!arrays || !arrays->Position.Data || !isFloatTriple(arrays->Position) ||
        (arrays->Normal.Data && !isFloatTriple(arrays->Normal)))
    {
        reason = "source without float positions and normals";
        return false;
    }
    const res::File& file = *Skin.getFile();
    const u8* image = file.getImage();
    const collada::SStringList joints = Skin.getJoints();
    JointCount = joints.size();
    u32 at = 0;
    // Each joint has a matrix of 16 floats, 64 bytes. Element 3 of joint 2 is therefore read at at
    // + 128 + 12.
    if (JointCount > 0 && (!Skin.getInverseBinds(at) || !file.fits(at, JointCount * 64)))
    {
        reason = "inverse bind matrices outside the file";
        return false;
    }
    InverseBinds.resize(JointCount);
    for (u32 j = 0; j < JointCount; ++j)
    {
        for (u32 i = 0; i < 16; ++i)
            InverseBinds[j][i] = file.float32(at + 64 * j + 4 * i);
        InverseBinds[j].setDefinitelyIdentityMatrix(false);
    }
    const u32 weights = Skin.getWeightCount();
    u32 weightsAt = 0;
    // The size is compared in 64 bits before the 32-bit product goes to fits(): 1073741825 weights
    // times 4 would wrap to 4 and seem to fit. The offset must be a multiple of 4 because the
    // weights are read in place as f32.
    if (weights > 0 && (!Skin.getWeights(weightsAt) || weightsAt % 4 != 0 ||
                        u64(weights) * 4 > file.getSize() || !file.fits(weightsAt, weights * 4)))
    {
        reason = "weights outside the file";
        return false;
    }
    const u32 vertices = getSkinnedVertexCount();
    u32 countsAt = 0;
    // One byte per vertex, so a vertex has at most 255 influences.
    if (vertices > 0 && (!Skin.getInfluenceCounts(countsAt) || !file.fits(countsAt, vertices)))
    {
        reason = "influence counts outside the file";
        return false;
    }
    const u32 influences = Skin.getInfluenceCount();
    u32 influencesAt = 0;
    // An influence is a pair of u16, joint index then weight index, hence 4 bytes each and an even
    // offset. The 64-bit comparison guards against the same wrap as for the weights.
    if (influences > 0 &&
        (!Skin.getInfluences(influencesAt) || influencesAt % 2 != 0 ||
         u64(influences) * 4 > file.getSize() || !file.fits(influencesAt, influences * 4)))
    {
        reason = "influences outside the file";
        return false;
    }
    // These point into the file's image and copy nothing, so they are good only while that image
    // stays loaded.
    Weights = weights ? reinterpret_cast<const f32*>(image + weightsAt) : nullptr;
    InfluenceCounts = vertices ? image + countsAt : nullptr;
    Influences = influences ? reinterpret_cast<const u16*>(image + influencesAt) : nullptr;
    u64 total = 0;
    // Counts of 2, 1 and 3 need 6 influences in the list. A longer list is accepted, and its
    // surplus is neither checked below nor read by skin().
    for (u32 v = 0; v < vertices; ++v)
        total += InfluenceCounts[v];
    if (total > influences)
    {
        reason = "influence counts beyond the influence list";
        return false;
    }
    for (u64 i = 0; i < total; ++i)
        if (Influences[2 * i] >= JointCount || Influences[2 * i + 1] >= weights)
        {
            reason = "influence names a joint or weight outside its array";
            return false;
        }
    return true;
}

CColladaSkinnedMesh::~CColladaSkinnedMesh()
{
    // The proxies hold uncounted pointers to the source's buffers, so they are released before the
    // source. Source is null here when a refused mesh never got one.
    for (u32 i = 0; i < Proxies.size(); ++i)
        Proxies[i]->drop();
    if (Source)
        Source->drop();
}

// The constructor reports failure only through Fault, so whoever creates the mesh has to ask here
// before using it.
bool CColladaSkinnedMesh::isValid(std::string* reason) const
{
    if (reason)
        *reason = Fault;
    return Fault.empty();
}

// Only buffer 0 is consulted: its arrays and its vertex count stand for the whole source. The cast
// holds only for component arrays, which is why another vertex type gives null.
const video::S3DVertexComponentArrays* CColladaSkinnedMesh::sourceArrays() const
{
    if (!Source || Source->getMeshBufferCount() == 0)
        return nullptr;
    const IMeshBuffer* buffer = Source->getMeshBuffer(0);
    if (!buffer || buffer->getVertexType() != video::EVT_COMPONENT_ARRAYS)
        return nullptr;
    return static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices());
}

u32 CColladaSkinnedMesh::getSkinnedVertexCount() const
{
    return sourceArrays() ? Source->getMeshBuffer(0)->getVertexCount() : 0;
}

bool CColladaSkinnedMesh::hasSkinnedNormals() const
{
    const video::S3DVertexComponentArrays* arrays = sourceArrays();
    return arrays && arrays->Normal.Data;
}

void CColladaSkinnedMesh::prepareSkinBuffer(bool noOwnBuffer)
{
    // Starting from a copy of the source's arrays keeps the other components, such as texture
    // coordinates, pointing at the source's data. Only position and normal are redirected below.
    Render = *sourceArrays();
    Output = video::S3DVertexComponentArrays();
    OwnBuffer.clear();
    if (!noOwnBuffer)
    {
        const u32 n = getSkinnedVertexCount();
        const bool normals = hasSkinnedNormals();
        // Positions and normals are interleaved: with normals a vertex takes 6 floats, 24 bytes,
        // and its normal starts 3 floats in, so 100 vertices need 600 floats. The vector is sized
        // before its address is taken, as a later resize could leave Output and Render dangling.
        OwnBuffer.assign(std::size_t(n) * (normals ? 6 : 3), 0.0f);
        const u32 stride = normals ? 24 : 12;
        Output.Position = {video::EVCT_PLAIN_FLOAT, OwnBuffer.data(), stride};
        if (normals)
            Output.Normal = {video::EVCT_PLAIN_FLOAT, OwnBuffer.data() + 3, stride};
    }
    Render.Position.Data = Output.Position.Data;
    Render.Position.Stride = Output.Position.Stride;
    Render.Normal.Data = Output.Normal.Data;
    Render.Normal.Stride = Output.Normal.Stride;
    // Drops the proxies of an earlier call. The new ones all receive the address of Render, so a
    // later change to its pointers shows in each of them without rebuilding.
    for (u32 i = 0; i < Proxies.size(); ++i)
        Proxies[i]->drop();
    Proxies.clear();
    for (u32 i = 0; i < Source->getMeshBufferCount(); ++i)
        Proxies.push_back(new collada::CMeshBufferProxy(Source->getMeshBuffer(i), &Render));
}

u32 CColladaSkinnedMesh::getMeshBufferCount() const
{
    return Source ? Source->getMeshBufferCount() : 0;
}

IMeshBuffer* CColladaSkinnedMesh::getMeshBuffer(u32 nr) const
{
    // Without an output position array the source's own buffer is handed out, which shows the mesh
    // unskinned.
    if (Render.Position.Data && nr < Proxies.size())
        return Proxies[nr];
    return Source->getMeshBuffer(nr);
}

void CColladaSkinnedMesh::attach(ISceneNode* skeletonRoot)
{
    SkeletonRoot = skeletonRoot;
    // Both flags are set before the call, because prepareSkeletonMtxPtrCache() does nothing while
    // the pointers count as current. The stale palette also makes the next box request follow the
    // new skeleton.
    PaletteDirty = true;
    JointPointersDirty = true;
    prepareSkeletonMtxPtrCache();
}

void CColladaSkinnedMesh::prepareSkeletonMtxPtrCache()
{
    // While skinning is off the flag stays set, so the search for joints is put off until the
    // first palette built after it is switched on.
    if (!SkinningEnabled || !JointPointersDirty)
        return;
    MatrixCache.resize(JointCount);
    const collada::SStringList joints = Skin.getJoints();
    bool reported = false;
    for (u32 j = 0; j < JointCount; ++j)
    {
        const c8* sid = joints[j];
        ISceneNode* node =
            SkeletonRoot && sid ? SkeletonRoot->getSceneNodeFromScopeID(sid) : nullptr;
        // Keeps the address of the node's matrix, so later movement is seen without another
        // search. The nodes are not grabbed: the skeleton must outlive these pointers or be
        // attached anew.
        MatrixCache[j].Joint = node ? &node->getAbsoluteTransformation() : nullptr;
        // A joint that no node carries counts as the identity.
        if (!node && !reported)
        {
            // Only the first missing joint of a pass is logged, which keeps a wrong skeleton from
            // flooding the log.
            const std::string line =
                core::printableText(getId()) + ": " + core::printableText(sid ? sid : "");
            os::Printer::log("Skin joint not found", line.c_str(), ELL_WARNING);
            reported = true;
        }
    }
    JointPointersDirty = false;
}

void CColladaSkinnedMesh::prepareSkeletonMtxCache() const
{
    if (!SkinningEnabled)
        return;
    // The joint pointers must be resolved first: this sizes MatrixCache to JointCount, the size of
    // InverseBinds too, so the loop below can index both.
    const_cast<CColladaSkinnedMesh*>(this)->prepareSkeletonMtxPtrCache();
    for (u32 j = 0; j < MatrixCache.size(); ++j)
    {
        SMatrixCacheEntry& entry = MatrixCache[j];
        if (!entry.Joint || entry.Joint->getDefinitelyIdentityMatrix())
            entry.Matrix = InverseBinds[j];
        else
            entry.Joint->mult34(InverseBinds[j], entry.Matrix);
        if (!BindShapeIsIdentity)
        {
            // The copy is needed because entry.Matrix is both an operand and the destination.
            const core::matrix4 joint = entry.Matrix;
            joint.mult34(BindShape, entry.Matrix);
        }
    }
    PaletteDirty = false;
}

void CColladaSkinnedMesh::skin()
{
    if (PaletteDirty)
        prepareSkeletonMtxCache();
    const video::S3DVertexComponentArrays* source = sourceArrays();
    // The size test catches a mesh whose joints have not been resolved yet, for instance before
    // attach().
    if (!source || !Render.Position.Data || MatrixCache.size() < JointCount)
        return;
    const u32 n = getSkinnedVertexCount();
    const u8* inPosition = static_cast<const u8*>(source->Position.Data);
    const u8* inNormal = static_cast<const u8*>(source->Normal.Data);
    u8* outPosition = static_cast<u8*>(Render.Position.Data);
    u8* outNormal = inNormal ? static_cast<u8*>(Render.Normal.Data) : nullptr;
    const u32 inPositionStride = source->Position.Stride;
    const u32 inNormalStride = source->Normal.Stride;
    // Runs on through the whole list without being reset per vertex, so each vertex must consume
    // exactly its count of pairs.
    const u16* influence = Influences;
    for (u32 v = 0; v < n; ++v)
    {
        const core::vector3df p = *reinterpret_cast<const core::vector3df*>(inPosition);
        const core::vector3df normal =
            inNormal ? *reinterpret_cast<const core::vector3df*>(inNormal) : core::vector3df();
        core::vector3df position(0, 0, 0), direction(0, 0, 0);
        f32 total = 0.0f;
        for (u32 c = InfluenceCounts[v]; c > 0; --c, influence += 2)
        {
            const f32 w = Weights[influence[1]];
            // The loop header still advances the pair on continue, so skipping a zero weight keeps
            // the following vertices in step.
            if (w == 0.0f)
                continue;
            const f32* m = MatrixCache[influence[0]].Matrix.pointer();
            position.X += w * (p.X * m[0] + p.Y * m[4] + p.Z * m[8] + m[12]);
            position.Y += w * (p.X * m[1] + p.Y * m[5] + p.Z * m[9] + m[13]);
            position.Z += w * (p.X * m[2] + p.Y * m[6] + p.Z * m[10] + m[14]);
            if (outNormal)
            {
                // A normal is a direction, so the translation in m[12] to m[14] is left out.
                direction.X += w * (normal.X * m[0] + normal.Y * m[4] + normal.Z * m[8]);
                direction.Y += w * (normal.X * m[1] + normal.Y * m[5] + normal.Z * m[9]);
                direction.Z += w * (normal.X * m[2] + normal.Y * m[6] + normal.Z * m[10]);
            }
            total += w;
        }
        // A vertex that no weight moves keeps its source position and normal
        // instead of dividing by zero.
        if (total == 0.0f)
        {
            position = p;
            direction = normal;
        }
        else if (total != 1.0f)
        {
            // Weights that do not add up to 1 are evened out: 0.5 and 0.3 give a total of 0.8 and
            // a scale of 1.25.
            const f32 scale = 1.0f / total;
            position *= scale;
            direction *= scale;
        }
        *reinterpret_cast<core::vector3df*>(outPosition) = position;
        if (outNormal)
        {
            *reinterpret_cast<core::vector3df*>(outNormal) = direction;
            outNormal += Render.Normal.Stride;
            inNormal += inNormalStride;
        }
        outPosition += Render.Position.Stride;
        inPosition += inPositionStride;
    }
}

// Encloses joint origins and not skinned vertices, which avoids blending just to get a box. A
// joint without a node counts as the origin, and without joints or resolved matrices the previous
// box is kept.
void CColladaSkinnedMesh::computeBoundingBox() const
{
    prepareSkeletonMtxCache();
    const u32 joints = static_cast<u8>(JointCount);
    if (joints == 0 || MatrixCache.size() < joints)
        return;
    auto translation = [&](u32 j)
    {
        const core::matrix4* m = MatrixCache[j].Joint;
        return m ? m->getTranslation() : core::vector3df(0, 0, 0);
    };
    Box.reset(translation(0));
    for (u32 j = 1; j < joints; ++j)
        Box.addInternalPoint(translation(j));
}

const core::aabbox3df& CColladaSkinnedMesh::getBoundingBox() const
{
    if (PaletteDirty)
    {
        computeBoundingBox();
        // Cleared here as well because prepareSkeletonMtxCache() returns early while skinning is
        // off, and the box would then be recomputed at every request.
        PaletteDirty = false;
    }
    return Box;
}

void CColladaSkinnedMesh::OnAnimate(u32 timeMs)
{
    if (Source)
        Source->OnAnimate(timeMs);
    PaletteDirty = true;
}

void CColladaSkinnedMesh::onPrepareBuffersForRendering(E_PREPARE_BUFFER_STEP step)
{
    // The source goes first, since skin() reads its vertices and a morphing source writes them in
    // this call.
    if (Source)
        Source->onPrepareBuffersForRendering(step);
    if (!SkinningEnabled || !Render.Position.Data)
        return;
    // An own buffer keeps its contents, so it is filled once at registration. A lent one is there
    // only for the draw, so it is filled in the render step.
    const bool own = Render.Position.Data == Output.Position.Data;
    if ((step == EPBS_REGISTERED && own) || (step == EPBS_RENDER && !own))
        skin();
}

void CColladaSkinnedMesh::setIsSkinningEnabled(bool enabled)
{
    PaletteDirty = !SkinningEnabled && enabled;
    SkinningEnabled = enabled;
}

} // namespace irr::scene
