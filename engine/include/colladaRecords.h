// Typed views of the records of a relocated binary scene image. A view is a
// file and an offset; it is valid only when the whole record lies inside the
// image, and every field read is checked again, so a damaged file reads as
// zeros and nulls instead of reading past the image.
#pragma once

#include "aabbox3d.h"
#include "quaternion.h"
#include "resFile.h"
#include "vector3d.h"

#include <cstring>

namespace irr::collada
{

// A record of `size` bytes at an offset of the image. The file is not owned
// and must outlive every view of it; an invalid view (the record not inside
// the image) reads as zeros and nulls.
class SRecord
{
public:
    SRecord() = default;
    SRecord(const res::File* file, u32 offset, u32 size)
        : File(file && file->fits(offset, size) ? file : nullptr), Offset(File ? offset : 0)
    {
    }

    explicit operator bool() const { return File != nullptr; }
    const res::File* getFile() const { return File; }
    u32 getOffset() const { return Offset; }
    bool operator==(const SRecord& other) const
    {
        return File == other.File && Offset == other.Offset;
    }

    // Fields `at` bytes into the record, read through the file's checks.
    s32 int32(u32 at) const { return File ? File->int32(Offset + at) : 0; }
    u32 word(u32 at) const { return File ? File->word(Offset + at) : 0; }
    f32 float32(u32 at) const { return File ? File->float32(Offset + at) : 0.0f; }
    u8 byte(u32 at) const { return File ? File->byte(Offset + at) : 0; }
    // Null when the slot is null or the text does not end inside the image.
    const c8* text(u32 at) const { return File ? File->text(Offset + at) : nullptr; }
    // Never null: "" stands for a missing text.
    const c8* id(u32 at) const
    {
        const c8* value = text(at);
        return value ? value : "";
    }
    // The count at `at` and the elements the pointer at `at + 4` holds.
    res::Span array(u32 at, u32 elementSize) const
    {
        return File ? File->array(Offset + at, elementSize) : res::Span{};
    }
    // The image offset that the pointer field at `at` holds; false for null.
    bool pointer(u32 at, u32& target) const { return File && File->pointer(Offset + at, target); }
    // The record the pointer field points to; an invalid view when null.
    template <class R> R ref(u32 at) const
    {
        u32 target;
        return pointer(at, target) ? R(File, target) : R();
    }
    template <class R> u32 count(u32 at) const { return array(at, R::Size).Count; }
    // Element `index` of the array at `at`; an invalid view out of range.
    template <class R> R element(u32 at, u32 index) const
    {
        const res::Span span = array(at, R::Size);
        return index < span.Count ? R(File, span.element(index, R::Size)) : R();
    }
    // Three floats in a row.
    core::vector3df vector(u32 at) const
    {
        return core::vector3df(float32(at), float32(at + 4), float32(at + 8));
    }

protected:
    const res::File* File = nullptr;
    u32 Offset = 0;
};

// A record kind of a fixed size: the accessors below name its fields.
template <u32 RecordSize> class SRecordOf : public SRecord
{
public:
    static constexpr u32 Size = RecordSize;
    SRecordOf() = default;
    SRecordOf(const res::File* file, u32 offset) : SRecord(file, offset, RecordSize) {}
};

// Ids compare byte for byte; a URL's first character (the hash sign) is skipped.
inline bool idEquals(const c8* id, const c8* url)
{
    return id && url && url[0] != 0 && std::strcmp(id, url + 1) == 0;
}

struct SChannel : SRecordOf<13>
{
    using SRecordOf::SRecordOf;
    const c8* getTargetId() const { return id(4); }
    s32 getType() const { return int32(8); }
    u8 getTargetIndex() const { return byte(12); }
};

struct SSource : SRecordOf<12>
{
    using SRecordOf::SRecordOf;
    res::Span getElements(u32 elementSize) const { return array(4, elementSize); }
};

struct SSampler : SRecordOf<20>
{
    using SRecordOf::SRecordOf;
    s32 getInterpolation() const { return int32(0); }
    SSource getSource(u32 word) const { return ref<SSource>(4 * word); }
};

struct SAnimation : SRecordOf<32>
{
    // Offset, in the root record, of the array of every record of the kind
    // (likewise for the kinds below).
    static constexpr u32 RootArray = 0x10;
    using SRecordOf::SRecordOf;
    u32 getSourceCount() const { return count<SSource>(4); }
    SSource getSource(u32 i) const { return element<SSource>(4, i); }
    u32 getSamplerCount() const { return count<SSampler>(12); }
    SSampler getSampler(u32 i) const { return element<SSampler>(12, i); }
    SChannel getChannel() const { return ref<SChannel>(24); }
};

struct SCamera : SRecordOf<28>
{
    static constexpr u32 RootArray = 0x24;
    using SRecordOf::SRecordOf;
    const c8* getId() const { return id(0); }
    bool isOrthographic() const { return int32(4) != 0; }
    // Degrees; an orthographic camera keeps its magnification in that field.
    f32 getFieldOfView() const { return float32(8); }
    f32 getMagnification() const { return float32(8); }
    f32 getAspectRatio() const { return float32(12); }
    const c8* getTarget() const { return id(24); }
};

struct SLight : SRecordOf<24>
{
    static constexpr u32 RootArray = 0x2c;
    using SRecordOf::SRecordOf;
    const c8* getId() const { return id(0); }
    // 0 ambient, 1 point, 2 spot, 3 directional. Parameters 0 to 2 are the
    // attenuation; a spot adds its outer cone (3) and falloff (4).
    s32 getKind() const { return int32(8); }
    // Red, green, blue, alpha for channels 0 to 3, scaled by the intensity.
    u8 getColor(u32 channel) const { return byte(12 + channel); }
    f32 getIntensity() const { return float32(16); }
    // Parameter i of the block, 0 when the block or the parameter is missing.
    f32 getParameter(u32 i) const
    {
        u32 block;
        return pointer(20, block) && File->fits(block + 4 * i, 4) ? File->float32(block + 4 * i)
                                                                  : 0.0f;
    }
};

struct SImage : SRecordOf<20>
{
    static constexpr u32 RootArray = 0x34;
    using SRecordOf::SRecordOf;
    const c8* getId() const { return id(0); }
    const c8* getFileName() const { return text(8); }
    s32 getKind() const { return int32(12); }
    // Kind 1: the animation of the sequence, held at byte 4 of its record.
    SAnimation getSequence() const
    {
        u32 sequence;
        return pointer(16, sequence) ? SAnimation(File, sequence + 4) : SAnimation();
    }
};

// A shading slot: a kind byte and a pointer to a colour or a texture list.
struct SShadingSlot : SRecordOf<8>
{
    using SRecordOf::SRecordOf;
    bool isTextured() const { return byte(0) == 1; }
    // Alpha, red, green, blue from the red, green, blue, alpha bytes; false
    // when the colour lies outside the image.
    bool getColor(u32& argb) const
    {
        u32 at;
        if (!pointer(4, at) || !File->fits(at, 4))
            return false;
        argb = u32(File->byte(at + 3)) << 24 | u32(File->byte(at)) << 16 |
               u32(File->byte(at + 1)) << 8 | File->byte(at + 2);
        return true;
    }
    // Textured slots: the number of texture entries and the image of one.
    u32 getTextureCount() const
    {
        u32 list;
        return pointer(4, list) ? File->array(list, 8).Count : 0;
    }
    // Entry, texture reference, image reference, image: three steps.
    SImage getImage(u32 i) const
    {
        u32 list, entry, imageRef, image;
        if (!pointer(4, list))
            return SImage();
        const res::Span entries = File->array(list, 8);
        if (i >= entries.Count || !File->pointer(entries.element(i, 8), entry) ||
            !File->pointer(entry, imageRef) || !File->pointer(imageRef, image))
            return SImage();
        return SImage(File, image);
    }
};

struct SEffect : SRecordOf<88>
{
    static constexpr u32 RootArray = 0x3c;
    using SRecordOf::SRecordOf;
    const c8* getId() const { return id(0); }
    SShadingSlot getAmbient() const { return SShadingSlot(File, Offset + 8); }
    SShadingSlot getDiffuse() const { return SShadingSlot(File, Offset + 16); }
    SShadingSlot getSpecular() const { return SShadingSlot(File, Offset + 24); }
    f32 getShininess() const { return float32(32); }
    SShadingSlot getTransparencySlot() const { return SShadingSlot(File, Offset + 48); }
    f32 getTransparency() const { return float32(56); }
    f32 getEmission() const { return float32(64); }
    bool isDoubleSided() const { return int32(68) != 0; }
};

struct SMaterial : SRecordOf<64>
{
    static constexpr u32 RootArray = 0x44;
    using SRecordOf::SRecordOf;
    const c8* getId() const { return id(0); }
    SEffect getEffect() const { return ref<SEffect>(24); }
    bool isAdditive() const { return int32(28) != 0; }
    // The colour at 32 as alpha, red, green, blue.
    u32 getColor() const
    {
        return u32(byte(35)) << 24 | u32(byte(32)) << 16 | u32(byte(33)) << 8 | byte(34);
    }
    SImage getBaseImage() const { return ref<SImage>(36); }
    SImage getReflectionImage() const { return ref<SImage>(40); }
    f32 getReflectionParameter() const { return float32(44); }
    bool isTransparent() const { return int32(48) == 1; }
    bool hasBackfaceCulling() const { return int32(56) != 0; }
    bool hasFrontfaceCulling() const { return int32(60) != 0; }
};

// The quantisation of a packed component: scale x, y, z, then offset x, y, z.
struct SQuantization : SRecordOf<24>
{
    using SRecordOf::SRecordOf;
};

// One table of a separate-layout geometry: component type, value count, values.
struct SVertexSource : SRecordOf<12>
{
    using SRecordOf::SRecordOf;
    s32 getType() const { return int32(0); }
    u32 getValueCount() const { return word(4); }
    bool getValues(u32& offset) const { return pointer(8, offset); }
};

// The packed layout: one interleaved vertex of fixed size.
struct SPackedVertices : SRecordOf<32>
{
    using SRecordOf::SRecordOf;
    s32 getVertexSize() const { return int32(0); }
    // Entry k of the offset, type and quantisation tables; false when the
    // table or the entry lies outside the image.
    bool getTableEntry(u32 table, u32 k, u32& value) const
    {
        u32 at;
        if (!pointer(table, at) || !File->fits(at + 4 * k, 4))
            return false;
        value = File->word(at + 4 * k);
        return true;
    }
    bool getOffset(u32 k, u32& value) const { return getTableEntry(8, k, value); }
    bool getType(u32 k, u32& value) const { return getTableEntry(16, k, value); }
    SQuantization getQuantization(u32 k) const
    {
        u32 at, record;
        if (!pointer(24, at) || !File->fits(at + 4 * k, 4) || !File->pointer(at + 4 * k, record))
            return SQuantization();
        return SQuantization(File, record);
    }
    bool getData(u32& offset) const { return pointer(28, offset); }
};

// The vertex data of a geometry: separate sources or packed vertices.
struct SMesh : SRecordOf<12>
{
    using SRecordOf::SRecordOf;
    bool isPacked() const { return int32(0) != 0; }
    u32 getPackedVertexCount() const { return word(4); }
    SPackedVertices getPacked() const { return ref<SPackedVertices>(8); }
    SVertexSource getSource(u32 k) const
    {
        u32 table;
        return pointer(8, table) ? SVertexSource(File, table + SVertexSource::Size * k)
                                 : SVertexSource();
    }
};

struct SMeshBuffer : SRecordOf<56>
{
    enum EComponent : u32
    {
        Position = 12,
        Normal = 13,
        TexCoord0 = 16,
        TexCoord1 = 19,
        Color = 22
    };
    using SRecordOf::SRecordOf;
    // The source index of a component, -1 for none.
    s32 getSourceIndex(EComponent component) const { return static_cast<s8>(byte(component)); }
    u32 getIndexCount() const { return word(24); }
    bool getIndices(u32& offset) const { return pointer(28, offset); }
    core::aabbox3df getBox() const { return core::aabbox3df(vector(32), vector(44)); }
};

struct SGeometry : SRecordOf<52>
{
    static constexpr u32 RootArray = 0x4c;
    using SRecordOf::SRecordOf;
    const c8* getId() const { return id(0); }
    SMesh getMesh() const { return SMesh(File, Offset + 8); }
    u32 getBufferCount() const { return count<SMeshBuffer>(20); }
    SMeshBuffer getBuffer(u32 i) const { return element<SMeshBuffer>(20, i); }
    core::aabbox3df getBox() const { return core::aabbox3df(vector(28), vector(40)); }
};

struct SController : SRecordOf<12>
{
    static constexpr u32 RootArray = 0x54;
    enum EKind : s32
    {
        Skin = 0,
        Morph = 1,
        ModularSkin = 2
    };
    using SRecordOf::SRecordOf;
    s32 getKind() const { return int32(0); }
    const c8* getId() const { return id(4); }
    bool getData(u32& offset) const { return pointer(8, offset); }
};

// The data of a morph controller: a base, a method and weighted targets.
struct SMorph : SRecordOf<32>
{
    using SRecordOf::SRecordOf;
    const c8* getBase() const { return id(0); }
    bool isRelative() const { return int32(4) != 0; }
    u32 getTargetCount() const { return array(16, 4).Count; }
    // The geometry that the loaded file's target entry i points to.
    SGeometry getTarget(u32 i) const
    {
        const res::Span targets = array(16, 4);
        u32 geometry;
        if (i >= targets.Count || !File->pointer(targets.element(i, 4), geometry))
            return SGeometry();
        return SGeometry(File, geometry);
    }
    // Initial weight i; false when the weights lie outside the image.
    bool getWeight(u32 i, f32& weight) const
    {
        u32 at;
        if (!pointer(28, at) || !File->fits(at + 4 * i, 4))
            return false;
        weight = File->float32(at + 4 * i);
        return true;
    }
};

struct SEmitter : SRecordOf<144>
{
    static constexpr u32 RootArray = 0x5c;
    using SRecordOf::SRecordOf;
    const c8* getId() const { return id(0); }
};

struct SForce : SRecordOf<16>
{
    static constexpr u32 RootArray = 0x64;
    using SRecordOf::SRecordOf;
    const c8* getId() const { return id(0); }
    s32 getKind() const { return int32(8); }
};

// A list of texts: a count and a pointer to that many text slots.
struct SStringList : SRecordOf<8>
{
    using SRecordOf::SRecordOf;
    u32 size() const { return array(0, 4).Count; }
    const c8* operator[](u32 i) const
    {
        const res::Span span = array(0, 4);
        return i < span.Count ? File->text(span.element(i, 4)) : nullptr;
    }
};

// The data of a skin controller.
struct SSkin : SRecordOf<116>
{
    using SRecordOf::SRecordOf;
    const c8* getSource() const { return id(0); }
    // Element i (0 to 15) of the bind-shape matrix.
    f32 getBindShape(u32 i) const { return float32(4 + 4 * i); }
    SStringList getJoints() const { return SStringList(File, Offset + 68); }
    bool getInverseBinds(u32& at) const { return pointer(80, at); }
    u32 getWeightCount() const { return word(84); }
    bool getWeights(u32& at) const { return pointer(88, at); }
    bool getInfluenceCounts(u32& at) const { return pointer(96, at); }
    u32 getInfluenceCount() const { return word(100); }
    bool getInfluences(u32& at) const { return pointer(104, at); }
};

struct SMaterialBinding : SRecordOf<20>
{
    using SRecordOf::SRecordOf;
    const c8* getFile() const { return text(0); }
    const c8* getUrl() const { return text(4); }
    s32 getIndex() const { return int32(8); }
};

// The instance records of geometries, controllers and emitters; camera, light
// and force instances carry only the first two fields.
struct SInstance : SRecordOf<8>
{
    using SRecordOf::SRecordOf;
    const c8* getFile() const { return text(0); }
    const c8* getUrl() const { return text(4); }
    u32 getBindingCount() const { return count<SMaterialBinding>(12); }
    SMaterialBinding getBinding(u32 i) const { return element<SMaterialBinding>(12, i); }
    s32 getRenderingLayer() const { return int32(20); }
    SStringList getForces() const { return SStringList(File, Offset + 24); }
};
using SInstanceGeometry = SInstance;
using SInstanceController = SInstance;
using SInstanceEmitter = SInstance;

struct SNodeInstance : SRecordOf<8>
{
    enum EKind : s32
    {
        Camera = 1,
        Controller = 2,
        Geometry = 3,
        Light = 4,
        Emitter = 9,
        Force = 10
    };
    using SRecordOf::SRecordOf;
    s32 getKind() const { return int32(0); }
    SInstance getInstance() const { return ref<SInstance>(4); }
};

struct SNode : SRecordOf<72>
{
    using SRecordOf::SRecordOf;
    const c8* getId() const { return id(0); }
    const c8* getName() const { return id(4); }
    const c8* getScopeId() const { return id(8); }
    core::vector3df getPosition() const { return vector(12); }
    core::quaternion getRotation() const
    {
        return core::quaternion(float32(24), float32(28), float32(32), float32(36));
    }
    core::vector3df getScale() const { return vector(40); }
    u32 getChildCount() const { return count<SNode>(52); }
    SNode getChild(u32 i) const { return element<SNode>(52, i); }
    u32 getInstanceCount() const { return count<SNodeInstance>(60); }
    SNodeInstance getInstance(u32 i) const { return element<SNodeInstance>(60, i); }
    // The user-property data inside the image, or null.
    const void* getUserProperty() const
    {
        u32 at;
        return pointer(68, at) && at < File->getSize() ? File->getImage() + at : nullptr;
    }
    const c8* getUserPropertyStr() const
    {
        u32 at;
        return pointer(68, at) ? File->text(at) : nullptr;
    }
};

struct SVisualScene : SRecordOf<16>
{
    static constexpr u32 RootArray = 0x6c;
    using SRecordOf::SRecordOf;
    const c8* getId() const { return id(0); }
    const c8* getName() const { return id(4); }
    u32 getNodeCount() const { return count<SNode>(8); }
    SNode getNode(u32 i) const { return element<SNode>(8, i); }
};

struct SSceneInstance : SRecordOf<8>
{
    static constexpr u32 RootArray = 0x74;
    static constexpr s32 VisualScene = 6;
    using SRecordOf::SRecordOf;
    s32 getKind() const { return int32(0); }
    SInstance getInstance() const { return ref<SInstance>(4); }
};

// The clip library: a count and a pointer of clip records, held inside the root.
struct SLibraryAnimationClips : SRecordOf<8>
{
    using SRecordOf::SRecordOf;
};

// The root record: every other record is reached through its arrays.
struct SCollada : SRecordOf<0x7c>
{
    using SRecordOf::SRecordOf;
    const c8* getVersion() const { return text(0); }
    bool isPostLoaded() const { return int32(8) != 0; }
    bool hasSharedKeyCache() const { return int32(12) != 0; }
    bool hasEventsTable() const
    {
        u32 at;
        return pointer(0x18, at);
    }
    SLibraryAnimationClips getClipLibrary() const
    {
        return SLibraryAnimationClips(File, Offset + 0x1c);
    }
    template <class R> u32 count() const { return SRecord::count<R>(R::RootArray); }
    template <class R> R get(u32 i) const { return element<R>(R::RootArray, i); }
    template <class R> res::Span span() const { return array(R::RootArray, R::Size); }
    // The first record whose id equals the URL after its first character.
    template <class R> R find(const c8* url) const
    {
        const u32 n = count<R>();
        for (u32 i = 0; i < n; ++i)
            if (R record = get<R>(i); idEquals(record.getId(), url))
                return record;
        return R();
    }
    // The first record whose id equals the text itself.
    template <class R> R findId(const c8* id) const
    {
        const u32 n = count<R>();
        for (u32 i = 0; id && i < n; ++i)
            if (R record = get<R>(i); std::strcmp(record.getId(), id) == 0)
                return record;
        return R();
    }
    // The index of a record of this root's array R, or -1.
    template <class R> s32 indexOf(const R& record) const
    {
        const res::Span all = span<R>();
        if (!record || record.getOffset() < all.Offset)
            return -1;
        const u32 delta = record.getOffset() - all.Offset;
        return delta % R::Size == 0 && delta / R::Size < all.Count ? s32(delta / R::Size) : -1;
    }
};

} // namespace irr::collada
