// One scene file in the making: the images, materials, geometries and top
// nodes the court writer adds, handed over as a whole scene at the end.
#pragma once

#include "BdaeWriter.h"
#include "MeshBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

class SceneAssembler
{
public:
    // The index of the material named `id`, made on first use with the
    // texture (none when empty).
    std::int32_t material(const std::string& id, const std::string& texture, bool transparent);

    // A group node named `name` at `at` holding one mesh of the builder's
    // faces (positions relative to the group).
    BdaeNode mesh(const std::string& name, const MeshBuilder& builder, Vec3 at = {});

    // An empty group node named `name` at `at`.
    static BdaeNode group(const std::string& name, Vec3 at = {});

    void add(BdaeNode node) { Nodes.push_back(std::move(node)); }

    // The scene with every node added; false with the first mesh's error.
    bool finish(BdaeScene& scene, std::string& error);

private:
    std::int32_t image(const std::string& file);

    BdaeScene File;
    std::vector<BdaeNode> Nodes;
    std::string Error;
    bool Failed = false;
};

} // namespace writers
