/*
 * Turns a light record into the engine's light description: defaults are set first, then the
 * record's kind decides which of them its colour and parameters replace. The constructor passes
 * the result to the scene light it extends.
 */
#include "CLightSceneNode.h"

namespace irr::collada
{

CLightSceneNode::CLightSceneNode(const CColladaDatabase& database, const SLight& record)
    : scene::CLightSceneNode(-1, core::vector3df(0, 0, 0), video::SColorf(1, 1, 1, 1), 1.0f),
      Database(database), Record(record)
{
    // Replaces the placeholder colour and radius given to the base, so the recalculation has to
    // follow it.
    setLightData(toEngineLight(record));
    doLightRecalc();
}

video::SLight CLightSceneNode::toEngineLight(const SLight& record)
{
    // An intensity of 255 leaves the colour as recorded, and 51 scales it to a fifth.
    const f32 k = record.getIntensity() / 255.0f;
    const video::SColorf color(record.getColor(0) * k, record.getColor(1) * k,
                               record.getColor(2) * k, record.getColor(3) * k);
    video::SLight light;
    light.AmbientColor = video::SColorf(0, 0, 0, 1);
    light.DiffuseColor = video::SColorf(1, 1, 1, 1);
    light.SpecularColor = color;
    light.Attenuation = core::vector3df(1, 0, 0);
    light.Radius = 100.0f;
    light.OuterCone = 45.0f;
    light.InnerCone = 0.0f;
    light.Falloff = 2.0f;
    light.LightType = video::ELT_POINT;
    light.CastShadows = true;
    // An unknown kind keeps the defaults: a point light with white diffuse and the record's colour
    // as specular.
    switch (record.getKind())
    {
    case 0:
        // The colour moves to the ambient term, and the other two are zeroed.
        light.LightType = video::ELT_AMBIENT;
        light.AmbientColor = color;
        light.DiffuseColor = video::SColorf(0, 0, 0, 0);
        light.SpecularColor = video::SColorf(0, 0, 0, 0);
        break;
    case 1:
        light.DiffuseColor = color;
        light.Attenuation =
            core::vector3df(record.getParameter(0), record.getParameter(1), record.getParameter(2));
        break;
    case 2:
        light.LightType = video::ELT_SPOT;
        light.DiffuseColor = color;
        light.Attenuation =
            core::vector3df(record.getParameter(0), record.getParameter(1), record.getParameter(2));
        light.OuterCone = record.getParameter(3);
        light.Falloff = record.getParameter(4);
        break;
    case 3:
        light.LightType = video::ELT_DIRECTIONAL;
        light.DiffuseColor = color;
        break;
    default:
        break;
    }
    return light;
}

} // namespace irr::collada
