/*
 * Builds a sphere mesh, holds the one reference to it and draws its first buffer. Construction and
 * attribute loading both go through the same rebuild step, which replaces the mesh as a whole. The
 * node's material lives inside that buffer, so it belongs to the current mesh and not to the node.
 * Registration leaves the choice of pass to the scene manager, which later calls back to draw.
 */
#include "CSphereSceneNode.h"

#include "CGeometryCreator.h"
#include "EDebugSceneTypes.h"
#include "IAttributes.h"
#include "IMesh.h"
#include "IMeshBuffer.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SMaterial.h"
#include "irrMemory.h"

#include <cmath>

namespace irr::scene
{

static constexpr f32 SmallestRadius = 0.0001f;
// Radius changes up to this size do not cause a rebuild.
static constexpr f32 RadiusTolerance = 0.000001f;

CSphereSceneNode::CSphereSceneNode(f32 radius, u32 polyCountX, u32 polyCountY, ISceneNode*,
                                   ISceneManager*, s32 id, const core::vector3df& position,
                                   const core::vector3df& rotation, const core::vector3df& scale)
    : IMeshSceneNode(id, position, core::quaternion(rotation), scale), Radius(radius),
      PolyCountX(polyCountX), PolyCountY(polyCountY)
{
    // Mesh is still null from its initializer, so the first build has nothing to drop.
    rebuildMesh();
}

CSphereSceneNode::~CSphereSceneNode()
{
    if (Mesh)
        Mesh->drop();
}

// Replaces the mesh, so pointers from getMesh and references from getMaterial that were taken
// before may dangle afterwards.
void CSphereSceneNode::rebuildMesh()
{
    if (Mesh)
        Mesh->drop();
    Mesh = CGeometryCreator::createSphereMesh(Radius, PolyCountX, PolyCountY);
}

void CSphereSceneNode::OnRegisterSceneNode()
{
    // A node without a manager, such as a fresh clone, queues nothing. The base class call follows
    // in either case.
    if (isVisible() && SceneManager)
        SceneManager->registerNodeForRendering(this, ESNRP_AUTOMATIC);
    ISceneNode::OnRegisterSceneNode();
}

void CSphereSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!Mesh || !driver)
        return;
    IMeshBuffer* buffer = Mesh->getMeshBuffer(0);
    driver->setMaterial(buffer->getMaterial());
    driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
    driver->drawMeshBuffer(buffer);
    // The box is in local space and relies on the world transformation set above. Its plain
    // material has lighting off, so the lines stay white whatever the lights are.
    if (getDebugDataVisible() & EDS_BBOX)
    {
        video::SMaterial material;
        material.Lighting = false;
        driver->setMaterial(material);
        driver->draw3DBox(buffer->getBoundingBox(), video::SColor(255, 255, 255, 255));
    }
}

const core::aabbox3df& CSphereSceneNode::getBoundingBox() const
{
    // Without a mesh the answer is the fixed box from -1 to 1 on each axis.
    return Mesh ? Mesh->getBoundingBox() : Box;
}

video::SMaterial& CSphereSceneNode::getMaterial(u32 index)
{
    // Other indices, or a missing mesh, fall back to the base class.
    if (index == 0 && Mesh)
        return Mesh->getMeshBuffer(0)->getMaterial();
    return ISceneNode::getMaterial(index);
}

ISceneNode* CSphereSceneNode::clone(ISceneNode*, ISceneManager*)
{
    // Rotation and scale start neutral because cloneMembers overwrites them just below. The copy
    // builds a mesh of its own, so later changes to one sphere do not reach the other.
    CSphereSceneNode* copy = new (EMH_DEFAULT)
        CSphereSceneNode(Radius, PolyCountX, PolyCountY, nullptr, nullptr, ID, RelativeTranslation,
                         core::vector3df(0, 0, 0), core::vector3df(1, 1, 1));
    copy->cloneMembers(this);
    // The material sits in the mesh buffer, which cloneMembers does not copy, so it is assigned by
    // value here.
    copy->getMaterial(0) = getMaterial(0);
    return copy;
}

void CSphereSceneNode::serializeAttributes(io::IAttributes* out,
                                           io::SAttributeReadWriteOptions* options) const
{
    IMeshSceneNode::serializeAttributes(out, options);
    out->addFloat("Radius", Radius);
    out->addInt("PolyCountX", static_cast<s32>(PolyCountX));
    out->addInt("PolyCountY", static_cast<s32>(PolyCountY));
}

void CSphereSceneNode::deserializeAttributes(io::IAttributes* in,
                                             io::SAttributeReadWriteOptions* options)
{
    // The old values are kept so that the mesh is rebuilt only if the shape really changes.
    const f32 oldRadius = Radius;
    const u32 oldPolyCountX = PolyCountX;
    const u32 oldPolyCountY = PolyCountY;
    Radius = in->getAttributeAsFloat("Radius");
    PolyCountX = static_cast<u32>(in->getAttributeAsInt("PolyCountX"));
    PolyCountY = static_cast<u32>(in->getAttributeAsInt("PolyCountY"));
    const u32 polyCount = static_cast<u32>(in->getAttributeAsInt("PolyCount"));
    // A single "PolyCount" serves for both directions when neither separate count is given: 16
    // yields 16 by 16. If just one of them is zero, it stays zero.
    if (PolyCountX == 0 && PolyCountY == 0)
        PolyCountX = PolyCountY = polyCount;
    // Also catches a radius that is not a number.
    if (!(Radius >= SmallestRadius))
        Radius = SmallestRadius;
    // Loading the same values again keeps the mesh, and with it the pointers others hold to it.
    if (std::fabs(Radius - oldRadius) > RadiusTolerance || PolyCountX != oldPolyCountX ||
        PolyCountY != oldPolyCountY)
        rebuildMesh();
    IMeshSceneNode::deserializeAttributes(in, options);
}

} // namespace irr::scene
