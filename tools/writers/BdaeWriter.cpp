/*
 * Serialises a scene into one relocatable binary image. BdaeBuilder grows a zero-filled buffer in
 * which records are addressed by offset, and notes where pointers were stored; finish then inserts
 * a table of those places behind the header and moves the offsets to match. layOutBdae walks the
 * scene and hangs its sections off the root record, with helpers that write fields at fixed byte
 * offsets and append what they point to. Fields that are not written stay zero.
 */
#include "BdaeWriter.h"

#include "OutputFile.h"

#include <algorithm>
#include <cstring>

namespace writers
{

// Also the place where the pointer table starts in the finished file, and where the root record
// starts in the image.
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

// Appends zeroed space and returns its offset. The size is rounded up to a multiple of four (5
// becomes 8, 0 stays 0), so blocks behind the 32-byte header start aligned. An offset stays valid
// when the vector reallocates, which a raw pointer into Image would not.
BdaeBuilder::Ref BdaeBuilder::reserve(std::size_t bytes)
{
    const Ref at = static_cast<Ref>(Image.size());
    Image.resize(Image.size() + ((bytes + 3) & ~std::size_t(3)), 0);
    return at;
}

// Little-endian on any host. Image.at throws std::out_of_range for an offset past the reserved
// space.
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

// The target is an image offset that finish shifts later. A pointer written with setU32 would be
// missing from Slots and keep its unshifted value.
void BdaeBuilder::setPointer(Ref slot, Ref target)
{
    setU32(slot, target);
    Slots.push_back(slot);
}

// The extra byte is the terminating zero, already cleared by reserve: a 3-character text takes 4
// bytes, a 4-character one 8. Equal texts are stored again each time.
BdaeBuilder::Ref BdaeBuilder::addText(const std::string& text)
{
    const Ref at = reserve(text.size() + 1);
    std::memcpy(Image.data() + at, text.data(), text.size());
    return at;
}

// Writes the count at countAt and the pointer in the word behind it. With no records the pointer
// stays null and out of the table, and the returned 0 must not be written through, since it is the
// header's offset.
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

// Leaves the builder unchanged. The table's size is known only now, so everything behind the
// header moves by 4 bytes per entry. With two pointers stored the table has 3 entries, shift is 12
// and image offset 32 becomes 44, while a header slot such as 28 stays put.
std::vector<std::uint8_t> BdaeBuilder::finish() const
{
    // One more than Slots, for the header's own pointer to the table.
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
    // Reads the image, not the file, so a slot listed twice would still be shifted just once.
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
    // The first entry lists the header word that holds the table's own offset.
    put(HeaderSize, TableSlot);
    for (std::size_t i = 0; i < Slots.size(); ++i)
    {
        put(HeaderSize + 4 * static_cast<std::uint32_t>(i + 1), toFile(Slots[i]));
        // Both the slot's place and the target it holds are translated; a target of 0 lies below
        // HeaderSize and stays null.
        put(toFile(Slots[i]), toFile(get(Slots[i])));
    }
    return file;
}

namespace
{

using Ref = BdaeBuilder::Ref;

// The enum's value is the byte offset, in the root record, of the array's count; its pointer
// follows.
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

// Fills a 32-byte record. An empty file name leaves a null pointer, whereas url is always written.
// The kind is not part of the record; where one is stored, it sits beside the pointer to it.
void writeInstanceAt(BdaeBuilder& b, Ref record, const BdaeInstance& instance)
{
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

void writeInstance(BdaeBuilder& b, Ref slot, const BdaeInstance& instance)
{
    const Ref record = b.reserve(32);
    b.setPointer(slot, record);
    writeInstanceAt(b, record, instance);
}

Ref addBytes(BdaeBuilder& b, const std::uint8_t* bytes, std::size_t count)
{
    const Ref at = b.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        b.setU8(at + static_cast<Ref>(i), bytes[i]);
    return at;
}

Ref addFloats(BdaeBuilder& b, const float* values, std::size_t count)
{
    const Ref at = b.reserve(4 * count);
    setFloats(b, at, values, count);
    return at;
}

// Image-reference table: every image the slots name, once, in first use.
std::vector<std::int32_t> imageReferences(const BdaeEffect& effect)
{
    // With ambient {4} and diffuse {2, 4} the result is {4, 2}: the second 4 is skipped.
    std::vector<std::int32_t> refs;
    for (const BdaeShadingSlot* slot : {&effect.ambient, &effect.diffuse, &effect.specular})
        for (std::int32_t image : slot->images)
            if (std::find(refs.begin(), refs.end(), image) == refs.end())
                refs.push_back(image);
    return refs;
}

// Fills an 8-byte slot: a flag byte and, at + 4, a pointer whose target depends on the flag.
// Untextured, it leads to four colour bytes; textured, to a count and a pointer to 8-byte entries.
void writeSlot(BdaeBuilder& b, Ref at, const BdaeShadingSlot& slot,
               const std::vector<std::int32_t>& refs)
{
    if (!slot.textured)
    {
        b.setPointer(at + 4, addBytes(b, slot.color.data(), 4));
        return;
    }
    b.setU8(at, 1);
    const Ref list = b.reserve(8);
    b.setPointer(at + 4, list);
    const Ref entries = b.addArray(list, static_cast<std::uint32_t>(slot.images.size()), 8);
    for (std::size_t i = 0; i < slot.images.size(); ++i)
    {
        // refs has to come from the same effect, otherwise the search ends at refs.end() and the
        // index is one past the last. For refs {4, 2}, image 2 becomes index 1.
        const auto found = std::find(refs.begin(), refs.end(), slot.images[i]);
        b.setI32(entries + static_cast<Ref>(8 * i),
                 static_cast<std::int32_t>(found - refs.begin()));
    }
}

// Fills an 88-byte record. The reference list is built first because the slots store positions in
// it, not image numbers.
void writeEffect(BdaeBuilder& b, Ref at, const BdaeEffect& effect)
{
    const std::vector<std::int32_t> refs = imageReferences(effect);
    b.setText(at, effect.id);
    writeSlot(b, at + 8, effect.ambient, refs);
    writeSlot(b, at + 16, effect.diffuse, refs);
    writeSlot(b, at + 24, effect.specular, refs);
    b.setF32(at + 32, effect.shininess);
    // This slot gets the textured flag and a list with count 0, so it adds nothing to refs.
    // Otherwise its 8 bytes stay zero.
    if (effect.transparencyTextured)
        writeSlot(b, at + 48, BdaeShadingSlot{true, {}, {}}, refs);
    b.setF32(at + 56, effect.transparency);
    b.setF32(at + 64, effect.emission);
    b.setI32(at + 68, effect.doubleSided ? 1 : 0);
    // One texture reference per image reference, in the same order.
    const auto count = static_cast<std::uint32_t>(refs.size());
    const Ref textureRefs = b.addArray(at + 72, count, 4);
    const Ref imageRefs = b.addArray(at + 80, count, 4);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        b.setI32(textureRefs + 4 * i, static_cast<std::int32_t>(i));
        b.setI32(imageRefs + 4 * i, refs[i]);
    }
}

void writeMaterial(BdaeBuilder& b, Ref at, const BdaeMaterial& material)
{
    b.setText(at, material.id);
    b.setI32(at + 24, material.effect);
    b.setI32(at + 28, material.additive ? 1 : 0);
    for (int c = 0; c < 4; ++c)
        b.setU8(at + 32 + c, material.color[c]);
    b.setI32(at + 36, material.baseImage);
    b.setI32(at + 40, material.reflectionImage);
    b.setF32(at + 44, material.reflectionParameter);
    b.setI32(at + 48, material.transparent);
    b.setI32(at + 56, material.backfaceCulling ? 1 : 0);
    b.setI32(at + 60, material.frontfaceCulling ? 1 : 0);
}

// Fills a 52-byte record with the mesh header at 8, the buffer array at 20 and the box at 28. The
// word at mesh tells the two vertex layouts apart: 1 for packed data, left at 0 for separate
// sources.
void writeGeometry(BdaeBuilder& b, Ref at, const BdaeGeometry& geometry)
{
    b.setText(at, geometry.id);
    const Ref mesh = at + 8;
    if (!geometry.packed)
    {
        if (!geometry.sources.empty())
        {
            const Ref table = b.reserve(12 * geometry.sources.size());
            b.setPointer(mesh + 8, table);
            for (std::size_t i = 0; i < geometry.sources.size(); ++i)
            {
                const BdaeSource& source = geometry.sources[i];
                const Ref entry = table + static_cast<Ref>(12 * i);
                b.setI32(entry, source.type);
                b.setU32(entry + 4, source.valueCount);
                b.setPointer(entry + 8, addBytes(b, source.bytes.data(), source.bytes.size()));
            }
        }
    }
    else
    {
        b.setI32(mesh, 1);
        b.setU32(mesh + 4, geometry.vertexCount);
        const Ref packed = b.reserve(32);
        b.setPointer(mesh + 8, packed);
        b.setI32(packed, geometry.vertexSize);
        const std::size_t n = geometry.components.size();
        // Three parallel arrays, one word per component. They are reserved before the loop, so the
        // six-float blocks that addFloats appends land behind them.
        const Ref offsets = b.reserve(4 * n);
        const Ref types = b.reserve(4 * n);
        const Ref quantisations = b.reserve(4 * n);
        for (std::size_t k = 0; k < n; ++k)
        {
            const BdaePackedComponent& component = geometry.components[k];
            b.setI32(offsets + static_cast<Ref>(4 * k), component.offset);
            b.setI32(types + static_cast<Ref>(4 * k), component.type);
            // A component that is not quantised keeps a null pointer in its place, so the three
            // arrays stay in step.
            if (component.quantised)
                b.setPointer(quantisations + static_cast<Ref>(4 * k),
                             addFloats(b, component.quantisation.data(), 6));
        }
        b.setPointer(packed + 8, offsets);
        b.setPointer(packed + 16, types);
        b.setPointer(packed + 24, quantisations);
        b.setPointer(packed + 28,
                     addBytes(b, geometry.vertexData.data(), geometry.vertexData.size()));
    }
    const Ref buffers =
        b.addArray(at + 20, static_cast<std::uint32_t>(geometry.buffers.size()), 56);
    for (std::size_t i = 0; i < geometry.buffers.size(); ++i)
    {
        const BdaeMeshBuffer& buffer = geometry.buffers[i];
        const Ref record = buffers + static_cast<Ref>(56 * i);
        static constexpr Ref SourceAt[5] = {12, 13, 16, 19, 22};
        // A source index is cut to one byte, so -1 would be stored as 255. The bytes between the
        // listed offsets stay zero.
        for (int c = 0; c < 5; ++c)
            b.setU8(record + SourceAt[c], static_cast<std::uint8_t>(buffer.sources[c]));
        b.setU32(record + 24, static_cast<std::uint32_t>(buffer.indices.size()));
        if (!buffer.indices.empty())
        {
            const Ref indices = b.reserve(2 * buffer.indices.size());
            // Indices are 16 bits, low byte first: 258 is stored as 02 01. Three indices take 6
            // bytes, which reserve pads to 8.
            for (std::size_t j = 0; j < buffer.indices.size(); ++j)
            {
                b.setU8(indices + static_cast<Ref>(2 * j), buffer.indices[j] & 0xff);
                b.setU8(indices + static_cast<Ref>(2 * j + 1), buffer.indices[j] >> 8);
            }
            b.setPointer(record + 28, indices);
        }
        setFloats(b, record + 32, buffer.box.data(), 6);
    }
    setFloats(b, at + 28, geometry.box.data(), 6);
}

// Fills a 32-byte block and returns its offset for the controller's pointer. The pointer at + 28
// stays null when there are no weights.
Ref writeMorph(BdaeBuilder& b, const BdaeMorph& morph)
{
    const Ref data = b.reserve(32);
    b.setText(data, morph.base);
    b.setI32(data + 4, morph.method);
    const Ref targets = b.addArray(data + 16, static_cast<std::uint32_t>(morph.targets.size()), 4);
    for (std::size_t i = 0; i < morph.targets.size(); ++i)
        b.setI32(targets + static_cast<Ref>(4 * i), morph.targets[i]);
    if (!morph.weights.empty())
        b.setPointer(data + 28, addFloats(b, morph.weights.data(), morph.weights.size()));
    return data;
}

// Fills a 116-byte block: the source text, 64 bytes of matrix, then five pairs of count and
// pointer from 68 to 107. Counts are in elements, and an empty list leaves its pointer null.
Ref writeSkin(BdaeBuilder& b, const BdaeSkin& skin)
{
    const Ref data = b.reserve(116);
    b.setText(data, skin.source);
    setFloats(b, data + 4, skin.bindShape.data(), 16);
    b.setTextList(data + 68, skin.joints);
    b.setU32(data + 76, static_cast<std::uint32_t>(skin.inverseBinds.size()));
    if (!skin.inverseBinds.empty())
    {
        const Ref matrices = b.reserve(64 * skin.inverseBinds.size());
        for (std::size_t i = 0; i < skin.inverseBinds.size(); ++i)
            setFloats(b, matrices + static_cast<Ref>(64 * i), skin.inverseBinds[i].data(), 16);
        b.setPointer(data + 80, matrices);
    }
    b.setU32(data + 84, static_cast<std::uint32_t>(skin.weights.size()));
    if (!skin.weights.empty())
        b.setPointer(data + 88, addFloats(b, skin.weights.data(), skin.weights.size()));
    b.setU32(data + 92, static_cast<std::uint32_t>(skin.influenceCounts.size()));
    if (!skin.influenceCounts.empty())
        b.setPointer(data + 96,
                     addBytes(b, skin.influenceCounts.data(), skin.influenceCounts.size()));
    b.setU32(data + 100, static_cast<std::uint32_t>(skin.influences.size()));
    if (!skin.influences.empty())
    {
        // One influence is two 16-bit values, 4 bytes in all: {3, 258} is stored as 03 00 02 01.
        // The count at + 100 is of such pairs.
        const Ref influences = b.reserve(4 * skin.influences.size());
        for (std::size_t i = 0; i < skin.influences.size(); ++i)
            for (int h = 0; h < 2; ++h)
            {
                const Ref at = influences + static_cast<Ref>(4 * i + 2 * h);
                b.setU8(at, skin.influences[i][h] & 0xff);
                b.setU8(at + 1, skin.influences[i][h] >> 8);
            }
        b.setPointer(data + 104, influences);
    }
    return data;
}

Ref writeModularSkin(BdaeBuilder& b, const std::vector<BdaeInstance>& modules)
{
    const Ref data = b.reserve(8);
    const Ref records = b.addArray(data, static_cast<std::uint32_t>(modules.size()), 32);
    for (std::size_t i = 0; i < modules.size(); ++i)
        writeInstanceAt(b, records + static_cast<Ref>(32 * i), modules[i]);
    return data;
}

// Fills a 72-byte record and recurses into the children, as deep as the tree goes. Position takes
// bytes 12 to 23, rotation 24 to 39 and scale 40 to 51.
void writeNode(BdaeBuilder& b, Ref record, const BdaeNode& node)
{
    b.setText(record, node.id);
    b.setText(record + 4, node.name);
    b.setText(record + 8, node.scopeId);
    setFloats(b, record + 12, node.position.data(), 3);
    setFloats(b, record + 24, node.rotation.data(), 4);
    setFloats(b, record + 40, node.scale.data(), 3);
    // The whole child array is reserved before any child is written, so siblings stay 72 bytes
    // apart while their descendants are appended further on.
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

// The order of the sections decides only where their data lands, since each is reached through its
// own slot in the root. A record size passed to rootArray has to match the stride in the loop
// below it, for instance 28 for cameras.
void layOutBdae(const BdaeScene& scene, BdaeBuilder& b)
{
    const Ref root = b.root();
    b.setI32(root + 0x0c, scene.sharedKeyCache ? 1 : 0);
    layOutBdaeAnimations(scene.animation, b);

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
        // Only an image with frames gets the words at 12 and 16 of its record; otherwise both stay
        // zero.
        if (!scene.images[i].frames.empty())
            layOutBdaeImageSequence(scene.images[i].id, scene.images[i].frames, at, b);
    }

    const Ref effects = rootArray(b, BdaeRootArray::Effects, scene.effects.size(), 88);
    for (std::size_t i = 0; i < scene.effects.size(); ++i)
        writeEffect(b, effects + static_cast<Ref>(88 * i), scene.effects[i]);

    const Ref materials = rootArray(b, BdaeRootArray::Materials, scene.materials.size(), 64);
    for (std::size_t i = 0; i < scene.materials.size(); ++i)
        writeMaterial(b, materials + static_cast<Ref>(64 * i), scene.materials[i]);

    const Ref geometries = rootArray(b, BdaeRootArray::Geometries, scene.geometries.size(), 52);
    for (std::size_t i = 0; i < scene.geometries.size(); ++i)
        writeGeometry(b, geometries + static_cast<Ref>(52 * i), scene.geometries[i]);

    const Ref controllers = rootArray(b, BdaeRootArray::Controllers, scene.controllers.size(), 12);
    for (std::size_t i = 0; i < scene.controllers.size(); ++i)
    {
        const BdaeController& controller = scene.controllers[i];
        const Ref at = controllers + static_cast<Ref>(12 * i);
        b.setI32(at, controller.kind);
        b.setText(at + 4, controller.id);
        switch (controller.kind)
        {
        case 0:
            b.setPointer(at + 8, writeSkin(b, controller.skin));
            break;
        case 1:
            b.setPointer(at + 8, writeMorph(b, controller.morph));
            break;
        case 2:
            b.setPointer(at + 8, writeModularSkin(b, controller.modules));
            break;
        default:
            // Any other kind still gets a zeroed 32-byte block, so the pointer is not null.
            b.setPointer(at + 8, b.reserve(32));
            break;
        }
    }

    const Ref emitters = rootArray(b, BdaeRootArray::Emitters, scene.emitters.size(), 144);
    // Only the id is written; the other 140 bytes of each record stay zero.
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
        // Only the url is carried over; the other fields keep the defaults of a new BdaeInstance.
        BdaeInstance instance;
        instance.url = scene.sceneInstances[i].url;
        writeInstance(b, at + 4, instance);
    }
}

// valueCount is in single floats, not vectors: three positions of three floats give 9 values and
// 36 bytes, copied in host byte order.
BdaeSource floatSource(const std::vector<float>& values)
{
    BdaeSource source;
    source.type = 6;
    source.valueCount = static_cast<std::uint32_t>(values.size());
    source.bytes.resize(4 * values.size());
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!values.empty())
        std::memcpy(source.bytes.data(), values.data(), source.bytes.size());
    return source;
}

BdaeSource byteSource(const std::vector<std::uint8_t>& values)
{
    BdaeSource source;
    source.type = 1;
    source.valueCount = static_cast<std::uint32_t>(values.size());
    source.bytes = values;
    return source;
}

// finish has to come last, because the table covers the pointers stored up to that moment.
std::vector<std::uint8_t> encodeBdae(const BdaeScene& scene)
{
    BdaeBuilder builder(scene.version);
    layOutBdae(scene, builder);
    return builder.finish();
}

// Encoding is done in memory before the output call, so the result and the message come from
// writeOutputFile alone.
bool writeBdaeFile(const BdaeScene& scene, const std::string& path, std::string& error)
{
    return writeOutputFile(path, encodeBdae(scene), error);
}

} // namespace writers
