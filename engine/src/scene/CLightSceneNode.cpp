/*
 * Keeps a light record in step with its scene node and passes it to the video driver. Each
 * registration runs doLightRecalc, which copies the absolute transformation into the record and
 * derives direction, position, box and culling from the light type; the node then queues itself
 * for the light pass, where render hands the record over. Changes made through setLightData, the
 * writable getLightData or deserializeAttributes don't recalculate, so the derived values follow
 * at the next registration.
 */
#include "CLightSceneNode.h"

#include "EDebugSceneTypes.h"
#include "IAttributes.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SMaterial.h"
#include "irrMemory.h"

#include <cmath>

namespace irr::scene
{

static video::SColorf specularFrom(const video::SColorf& color)
{
    return video::SColorf(0.3f + 0.7f * color.r, 0.3f + 0.7f * color.g, 0.3f + 0.7f * color.b,
                          0.3f + 0.7f * color.a);
}

// Truncated and kept to its low 8 bits, as the debug colour is.
static u32 toColorByte(f32 value)
{
    const f32 scaled = value * 255.0f;
    // A colour far outside 0..1 (or not a number) has no integer to truncate to.
    if (!(std::fabs(scaled) < 2147483648.0f))
        return 0;
    // Out-of-range values wrap and are not clamped: 1.5 scales to 382.5, truncates to 382 and
    // leaves 126.
    return static_cast<u32>(static_cast<s32>(scaled)) & 0xFF;
}

static video::SColor toDebugColor(const video::SColorf& color)
{
    return video::SColor(toColorByte(color.a), toColorByte(color.r), toColorByte(color.g),
                         toColorByte(color.b));
}

CLightSceneNode::CLightSceneNode(s32 id, const core::vector3df& position, video::SColorf color,
                                 f32 radius)
    : ILightSceneNode(id, position, core::quaternion(), core::vector3df(1, 1, 1))
{
    LightData.AmbientColor = video::SColorf(0, 0, 0, 1);
    LightData.DiffuseColor = color;
    LightData.SpecularColor = specularFrom(color);
    LightData.Radius = radius;
    // Runs last because the box is computed from the radius set just above.
    doLightRecalc();
}

// For the three types handled here this also sets the culling mode, so a mode chosen by a caller
// lasts only until the next registration.
void CLightSceneNode::doLightRecalc()
{
    LightData.Transformation = getAbsoluteTransformation();
    const s32 type = LightData.LightType;
    if (type == video::ELT_SPOT || type == video::ELT_DIRECTIONAL)
    {
        const core::matrix4& absolute = getAbsoluteTransformation();
        // Elements 8 to 10 are where the matrix sends the local Z axis, which is (0, 0, 1) for an
        // unrotated node. The node's scale is still in them, hence the normalisation.
        LightData.Direction.set(absolute[8], absolute[9], absolute[10]);
        LightData.Direction.normalize();
    }
    if (type == video::ELT_POINT || type == video::ELT_SPOT)
    {
        // The box's half-size is the squared radius halved, not the radius.
        const f32 r = LightData.Radius * LightData.Radius * 0.5f;
        BoundingBox = core::aabbox3df(-r, -r, -r, r, r, r);
        setAutomaticCulling(EAC_BOX);
        LightData.Position = getAbsolutePosition();
    }
    else if (type == video::ELT_DIRECTIONAL)
    {
        // A directional light acts everywhere, so culling it by a box at the node would switch it
        // off wrongly.
        BoundingBox = core::aabbox3df(0, 0, 0, 0, 0, 0);
        setAutomaticCulling(EAC_OFF);
    }
}

void CLightSceneNode::OnRegisterSceneNode()
{
    // Done for a hidden light too, so its record keeps following the node, and before registration
    // so that the box and culling are current.
    doLightRecalc();
    if (isVisible() && SceneManager)
        SceneManager->registerNodeForRendering(this, ESNRP_LIGHT);
    ISceneNode::OnRegisterSceneNode();
}

void CLightSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    if (getDebugDataVisible() & EDS_BBOX)
    {
        driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
        video::SMaterial material;
        material.Lighting = false;
        driver->setMaterial(material);
        const video::SColor color = toDebugColor(LightData.DiffuseColor);
        if (LightData.LightType == video::ELT_POINT || LightData.LightType == video::ELT_SPOT)
            driver->draw3DBox(BoundingBox, color);
        else if (LightData.LightType == video::ELT_DIRECTIONAL)
            driver->draw3DLine(core::vector3df(0, 0, 0), LightData.Direction * LightData.Radius,
                               color);
    }
    // Outside the debug branch: the light itself is added whether or not its shape is drawn.
    driver->addDynamicLight(LightData);
}

ISceneNode* CLightSceneNode::clone(ISceneNode*, ISceneManager*)
{
    CLightSceneNode* copy = new (EMH_DEFAULT)
        CLightSceneNode(ID, RelativeTranslation, LightData.DiffuseColor, LightData.Radius);
    copy->cloneMembers(this);
    // The constructor has derived a specular colour and set an ambient one; copying the whole
    // record last replaces these with the source's values and brings over the type, cones and
    // attenuation.
    copy->LightData = LightData;
    copy->BoundingBox = BoundingBox;
    return copy;
}

void CLightSceneNode::serializeAttributes(io::IAttributes* out,
                                          io::SAttributeReadWriteOptions* options) const
{
    ILightSceneNode::serializeAttributes(out, options);
    out->addColorf("AmbientColor", LightData.AmbientColor);
    out->addColorf("DiffuseColor", LightData.DiffuseColor);
    out->addColorf("SpecularColor", LightData.SpecularColor);
    out->addVector3d("Attenuation", LightData.Attenuation);
    out->addFloat("Radius", LightData.Radius);
    out->addFloat("OuterCone", LightData.OuterCone);
    out->addFloat("InnerCone", LightData.InnerCone);
    out->addFloat("Falloff", LightData.Falloff);
    out->addBool("CastShadows", LightData.CastShadows);
    out->addEnum("LightType", LightData.LightType, video::LightTypeNames);
}

void CLightSceneNode::deserializeAttributes(io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options)
{
    LightData.AmbientColor = in->getAttributeAsColorf("AmbientColor");
    LightData.DiffuseColor = in->getAttributeAsColorf("DiffuseColor");
    LightData.SpecularColor = in->getAttributeAsColorf("SpecularColor");
    // These four attributes keep their present value when absent. The colours, the radius and the
    // shadow flag are read without such a check and take whatever the getter returns for a missing
    // name.
    if (in->existsAttribute("Attenuation"))
        LightData.Attenuation = in->getAttributeAsVector3d("Attenuation");
    if (in->existsAttribute("OuterCone"))
        LightData.OuterCone = in->getAttributeAsFloat("OuterCone");
    if (in->existsAttribute("InnerCone"))
        LightData.InnerCone = in->getAttributeAsFloat("InnerCone");
    if (in->existsAttribute("Falloff"))
        LightData.Falloff = in->getAttributeAsFloat("Falloff");
    LightData.Radius = in->getAttributeAsFloat("Radius");
    LightData.CastShadows = in->getAttributeAsBool("CastShadows");
    // Uses the same name table as serializeAttributes, so a written type reads back as the same
    // number.
    const s32 type = in->getAttributeAsEnumeration("LightType", video::LightTypeNames);
    // A scene file naming no known type keeps the light working as it was.
    if (type >= 0)
        LightData.LightType = type;
    ILightSceneNode::deserializeAttributes(in, options);
}

} // namespace irr::scene
