#include "BdaeWriter.h"

#include "OutputFile.h"

#include <cstring>

namespace writers
{

static constexpr std::uint32_t HeaderSize = 32;
static constexpr std::uint32_t TableSlot = 20;
static constexpr std::uint32_t RootSlot = 28;

BdaeBuilder::BdaeBuilder(const std::string& version)
{
    Image.reserve(4096);
    Image.assign(HeaderSize, 0);
    std::memcpy(Image.data(), "BRES", 4);
    const Ref rootRecord = reserve(RootSize);
    setPointer(RootSlot, rootRecord);
    setText(rootRecord, version);
}

BdaeBuilder::Ref BdaeBuilder::reserve(std::size_t bytes)
{
    const Ref at = static_cast<Ref>(Image.size());
    Image.resize(Image.size() + ((bytes + 3) & ~std::size_t(3)), 0);
    return at;
}

void BdaeBuilder::setU32(Ref at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        Image.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void BdaeBuilder::setF32(Ref at, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    setU32(at, bits);
}

void BdaeBuilder::setU8(Ref at, std::uint8_t value)
{
    Image.at(at) = value;
}

void BdaeBuilder::setPointer(Ref slot, Ref target)
{
    setU32(slot, target);
    Slots.push_back(slot);
}

BdaeBuilder::Ref BdaeBuilder::addText(const std::string& text)
{
    const Ref at = reserve(text.size() + 1);
    std::memcpy(Image.data() + at, text.data(), text.size());
    return at;
}

BdaeBuilder::Ref BdaeBuilder::addArray(Ref countAt, std::uint32_t count, std::uint32_t recordSize)
{
    setU32(countAt, count);
    if (count == 0)
        return 0;
    const Ref first = reserve(std::size_t(count) * recordSize);
    setPointer(countAt + 4, first);
    return first;
}

void BdaeBuilder::setTextList(Ref countAt, const std::vector<std::string>& texts)
{
    const Ref first = addArray(countAt, static_cast<std::uint32_t>(texts.size()), 4);
    for (std::size_t i = 0; i < texts.size(); ++i)
        setText(first + static_cast<Ref>(4 * i), texts[i]);
}

std::vector<std::uint8_t> BdaeBuilder::finish() const
{
    const std::uint32_t count = static_cast<std::uint32_t>(Slots.size()) + 1;
    const std::uint32_t shift = 4 * count;
    // Image offsets behind the header move up by the table's size in the file.
    auto toFile = [&](std::uint32_t offset)
    { return offset < HeaderSize ? offset : offset + shift; };
    std::vector<std::uint8_t> file(Image.size() + shift);
    std::memcpy(file.data(), Image.data(), HeaderSize);
    std::memcpy(file.data() + HeaderSize + shift, Image.data() + HeaderSize,
                Image.size() - HeaderSize);
    auto put = [&](std::uint32_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    auto get = [&](std::uint32_t at)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(Image[at + i]) << (8 * i);
        return value;
    };
    put(8, HeaderSize);
    put(16, count);
    put(TableSlot, HeaderSize);
    put(HeaderSize, TableSlot);
    for (std::size_t i = 0; i < Slots.size(); ++i)
    {
        put(HeaderSize + 4 * static_cast<std::uint32_t>(i + 1), toFile(Slots[i]));
        put(toFile(Slots[i]), toFile(get(Slots[i])));
    }
    return file;
}

namespace
{

using Ref = BdaeBuilder::Ref;

Ref rootArray(BdaeBuilder& b, BdaeRootArray array, std::size_t count, std::uint32_t size)
{
    return b.addArray(b.root() + static_cast<std::uint32_t>(array),
                      static_cast<std::uint32_t>(count), size);
}

void setFloats(BdaeBuilder& b, Ref at, const float* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        b.setF32(at + static_cast<Ref>(4 * i), values[i]);
}

void writeInstance(BdaeBuilder& b, Ref slot, const BdaeInstance& instance)
{
    const Ref record = b.reserve(32);
    b.setPointer(slot, record);
    if (!instance.file.empty())
        b.setText(record, instance.file);
    b.setText(record + 4, instance.url);
    const Ref bindings =
        b.addArray(record + 12, static_cast<std::uint32_t>(instance.bindings.size()), 20);
    for (std::size_t i = 0; i < instance.bindings.size(); ++i)
    {
        const BdaeMaterialBinding& binding = instance.bindings[i];
        const Ref at = bindings + static_cast<Ref>(20 * i);
        if (!binding.file.empty())
            b.setText(at, binding.file);
        b.setText(at + 4, binding.url);
        b.setI32(at + 8, binding.index);
    }
    b.setI32(record + 20, instance.renderingLayer);
    b.setTextList(record + 24, instance.forces);
}

void writeNode(BdaeBuilder& b, Ref record, const BdaeNode& node)
{
    b.setText(record, node.id);
    b.setText(record + 4, node.name);
    b.setText(record + 8, node.scopeId);
    setFloats(b, record + 12, node.position.data(), 3);
    setFloats(b, record + 24, node.rotation.data(), 4);
    setFloats(b, record + 40, node.scale.data(), 3);
    const Ref children =
        b.addArray(record + 52, static_cast<std::uint32_t>(node.children.size()), 72);
    const Ref instances =
        b.addArray(record + 60, static_cast<std::uint32_t>(node.instances.size()), 8);
    for (std::size_t i = 0; i < node.instances.size(); ++i)
    {
        const Ref at = instances + static_cast<Ref>(8 * i);
        b.setI32(at, node.instances[i].kind);
        writeInstance(b, at + 4, node.instances[i]);
    }
    if (!node.userProperty.empty())
    {
        // The property data starts with a pointer to its text.
        const Ref data = b.reserve(4);
        b.setPointer(record + 68, data);
        b.setText(data, node.userProperty);
    }
    for (std::size_t i = 0; i < node.children.size(); ++i)
        writeNode(b, children + static_cast<Ref>(72 * i), node.children[i]);
}

} // namespace

void layOutBdae(const BdaeScene& scene, BdaeBuilder& b)
{
    const Ref root = b.root();
    b.setI32(root + 0x0c, scene.sharedKeyCache ? 1 : 0);

    const Ref cameras = rootArray(b, BdaeRootArray::Cameras, scene.cameras.size(), 28);
    for (std::size_t i = 0; i < scene.cameras.size(); ++i)
    {
        const BdaeCamera& camera = scene.cameras[i];
        const Ref at = cameras + static_cast<Ref>(28 * i);
        b.setText(at, camera.id);
        b.setI32(at + 4, camera.orthographic ? 1 : 0);
        b.setF32(at + 8, camera.fieldOfView);
        b.setF32(at + 12, camera.aspectRatio);
        b.setText(at + 24, camera.target);
    }

    const Ref lights = rootArray(b, BdaeRootArray::Lights, scene.lights.size(), 24);
    for (std::size_t i = 0; i < scene.lights.size(); ++i)
    {
        const BdaeLight& light = scene.lights[i];
        const Ref at = lights + static_cast<Ref>(24 * i);
        b.setText(at, light.id);
        b.setI32(at + 8, light.kind);
        for (int c = 0; c < 4; ++c)
            b.setU8(at + 12 + c, light.color[c]);
        b.setF32(at + 16, light.intensity);
        if (!light.parameters.empty())
        {
            const Ref block = b.reserve(4 * light.parameters.size());
            setFloats(b, block, light.parameters.data(), light.parameters.size());
            b.setPointer(at + 20, block);
        }
    }

    const Ref images = rootArray(b, BdaeRootArray::Images, scene.images.size(), 20);
    for (std::size_t i = 0; i < scene.images.size(); ++i)
    {
        const Ref at = images + static_cast<Ref>(20 * i);
        b.setText(at, scene.images[i].id);
        b.setText(at + 8, scene.images[i].fileName);
    }

    const Ref geometries = rootArray(b, BdaeRootArray::Geometries, scene.geometries.size(), 52);
    for (std::size_t i = 0; i < scene.geometries.size(); ++i)
        b.setText(geometries + static_cast<Ref>(52 * i), scene.geometries[i].id);

    const Ref controllers = rootArray(b, BdaeRootArray::Controllers, scene.controllers.size(), 12);
    for (std::size_t i = 0; i < scene.controllers.size(); ++i)
    {
        const Ref at = controllers + static_cast<Ref>(12 * i);
        b.setI32(at, scene.controllers[i].kind);
        b.setText(at + 4, scene.controllers[i].id);
        // An empty data record: no morph targets, no skin data.
        b.setPointer(at + 8, b.reserve(32));
    }

    const Ref emitters = rootArray(b, BdaeRootArray::Emitters, scene.emitters.size(), 144);
    for (std::size_t i = 0; i < scene.emitters.size(); ++i)
        b.setText(emitters + static_cast<Ref>(144 * i), scene.emitters[i].id);

    const Ref forces = rootArray(b, BdaeRootArray::Forces, scene.forces.size(), 16);
    for (std::size_t i = 0; i < scene.forces.size(); ++i)
    {
        const Ref at = forces + static_cast<Ref>(16 * i);
        b.setText(at, scene.forces[i].id);
        b.setI32(at + 8, scene.forces[i].kind);
    }

    const Ref visuals = rootArray(b, BdaeRootArray::VisualScenes, scene.visualScenes.size(), 16);
    for (std::size_t i = 0; i < scene.visualScenes.size(); ++i)
    {
        const BdaeVisualScene& visual = scene.visualScenes[i];
        const Ref at = visuals + static_cast<Ref>(16 * i);
        b.setText(at, visual.id);
        b.setText(at + 4, visual.name);
        const Ref nodes = b.addArray(at + 8, static_cast<std::uint32_t>(visual.nodes.size()), 72);
        for (std::size_t n = 0; n < visual.nodes.size(); ++n)
            writeNode(b, nodes + static_cast<Ref>(72 * n), visual.nodes[n]);
    }

    const Ref instances =
        rootArray(b, BdaeRootArray::SceneInstances, scene.sceneInstances.size(), 8);
    for (std::size_t i = 0; i < scene.sceneInstances.size(); ++i)
    {
        const Ref at = instances + static_cast<Ref>(8 * i);
        b.setI32(at, scene.sceneInstances[i].kind);
        BdaeInstance instance;
        instance.url = scene.sceneInstances[i].url;
        writeInstance(b, at + 4, instance);
    }
}

std::vector<std::uint8_t> encodeBdae(const BdaeScene& scene)
{
    BdaeBuilder builder(scene.version);
    layOutBdae(scene, builder);
    return builder.finish();
}

bool writeBdaeFile(const BdaeScene& scene, const std::string& path, std::string& error)
{
    return writeOutputFile(path, encodeBdae(scene), error);
}

} // namespace writers
