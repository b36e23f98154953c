/*
 * Collects the parts of one scene and links them by list index and by "#id" reference. Materials
 * must be made before the meshes that use them, because mesh() looks up their ids by index. A node
 * that mesh() or group() returns joins the scene only when it is passed to add() or nested in one
 * that is. A mesh failure is remembered and reported by finish().
 */
#include "SceneAssembler.h"

namespace writers
{

std::int32_t SceneAssembler::material(const std::string& id, const std::string& texture,
                                      bool transparent)
{
    // A known id returns at once, and the texture and transparency passed with it are ignored.
    for (std::size_t i = 0; i < File.materials.size(); ++i)
        if (File.materials[i].id == id)
            return static_cast<std::int32_t>(i);
    BdaeEffect effect;
    effect.id = id + "_fx";
    effect.doubleSided = true;
    if (!texture.empty())
        effect.diffuse = {true, {}, {image(texture)}};
    File.effects.push_back(effect);
    BdaeMaterial record;
    record.id = id;
    record.effect = static_cast<std::int32_t>(File.effects.size() - 1);
    record.transparent = transparent ? 1 : 0;
    record.backfaceCulling = false;
    File.materials.push_back(record);
    return static_cast<std::int32_t>(File.materials.size() - 1);
}

BdaeNode SceneAssembler::mesh(const std::string& name, const MeshBuilder& builder, Vec3 at)
{
    BdaeNode node = group(name, at);
    BdaeGeometry geometry;
    if (!builder.finish(geometry, Error))
    {
        // The caller still gets an empty group and can carry on building; finish() then refuses
        // the scene.
        Failed = true;
        return node;
    }
    BdaeInstance instance;
    instance.kind = static_cast<std::int32_t>(BdaeInstanceKind::Geometry);
    // The geometry's id is read here, before the geometry is moved into the list.
    instance.url = "#" + geometry.id;
    for (std::int32_t m : builder.materials())
        instance.bindings.push_back({"", "#" + File.materials[m].id, m});
    node.instances.push_back(std::move(instance));
    File.geometries.push_back(std::move(geometry));
    return node;
}

BdaeNode SceneAssembler::group(const std::string& name, Vec3 at)
{
    BdaeNode node;
    node.id = node.name = node.scopeId = name;
    node.position = {at.x, at.y, at.z};
    return node;
}

bool SceneAssembler::finish(BdaeScene& scene, std::string& error)
{
    if (Failed)
    {
        error = Error;
        return false;
    }
    // The wrapping scene is added to the copy, not to File, so a second call does not add it
    // twice.
    scene = File;
    scene.visualScenes.push_back({"scene", "Scene", Nodes});
    scene.sceneInstances.push_back({6, "#scene"});
    return true;
}

std::int32_t SceneAssembler::image(const std::string& file)
{
    for (std::size_t i = 0; i < File.images.size(); ++i)
        if (File.images[i].fileName == file)
            return static_cast<std::int32_t>(i);
    // Images are never removed, so the list size gives a fresh id: img_0, img_1 and so on.
    File.images.push_back({"img_" + std::to_string(File.images.size()), file});
    return static_cast<std::int32_t>(File.images.size() - 1);
}

} // namespace writers
