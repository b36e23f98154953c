// Writes binary scene files (".bdae"): one image of 4-byte aligned records
// that point at each other through 4-byte slots, each listed in the
// relocation table that follows the 32-byte header.
//
// BdaeBuilder lays out raw records; BdaeScene describes a whole file in
// readable terms and encodeBdae lays it out with the builder.
#pragma once

#include "BdaeAnimationWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

// Offsets are those of the image the engine keeps: the file without its
// relocation table (the header stays at 0, the first record follows at 32).
class BdaeBuilder
{
public:
    using Ref = std::uint32_t;
    static constexpr Ref RootSize = 0x7c;

    // The header, and the root record at 32 with its version text.
    explicit BdaeBuilder(const std::string& version = "0,0,0,215");

    Ref root() const { return 32; }
    // Zeroed room at the end, 4-byte aligned.
    Ref reserve(std::size_t bytes);
    void setU32(Ref at, std::uint32_t value);
    void setI32(Ref at, std::int32_t value) { setU32(at, static_cast<std::uint32_t>(value)); }
    void setF32(Ref at, float value);
    void setU8(Ref at, std::uint8_t value);
    // Writes the offset of target into slot and lists the slot.
    void setPointer(Ref slot, Ref target);
    // A zero-terminated text; with slot, pointed to from there.
    Ref addText(const std::string& text);
    void setText(Ref slot, const std::string& text) { setPointer(slot, addText(text)); }
    // A count at countAt and a pointer to `count` zeroed records of
    // recordSize bytes after it; returns the first record (0 when empty).
    Ref addArray(Ref countAt, std::uint32_t count, std::uint32_t recordSize);
    // A list of texts: count at countAt, pointer to count text slots.
    void setTextList(Ref countAt, const std::vector<std::string>& texts);

    std::size_t imageSize() const { return Image.size(); }
    const std::vector<Ref>& slots() const { return Slots; }
    // The file: header, relocation table (entry 0 = 20, then every listed
    // slot in the order listed), then the records.
    std::vector<std::uint8_t> finish() const;

private:
    std::vector<std::uint8_t> Image;
    std::vector<Ref> Slots;
};

// Offsets of the root record's arrays (count, then pointer).
enum class BdaeRootArray : std::uint32_t
{
    Animations = 0x10,
    Cameras = 0x24,
    Lights = 0x2c,
    Images = 0x34,
    Effects = 0x3c,
    Materials = 0x44,
    Geometries = 0x4c,
    Controllers = 0x54,
    Emitters = 0x5c,
    Forces = 0x64,
    VisualScenes = 0x6c,
    SceneInstances = 0x74
};

struct BdaeCamera
{
    std::string id;
    bool orthographic = false;
    float fieldOfView = 45.0f; // horizontal, degrees; the magnification when orthographic
    float aspectRatio = 1.5f;
    std::string target; // "#" and the target node's id, or empty
};

enum class BdaeLightKind : std::int32_t
{
    Ambient = 0,
    Point = 1,
    Spot = 2,
    Directional = 3
};

struct BdaeLight
{
    std::string id;
    std::int32_t kind = 1;
    std::array<std::uint8_t, 4> color{255, 255, 255, 255};
    float intensity = 1.0f;
    // Point: constant, linear, quadratic attenuation; spot: those, the
    // cut-off in degrees and the fall-off exponent.
    std::vector<float> parameters;
};

struct BdaeImage
{
    std::string id;
    std::string fileName;
    // Frames make the image a sequence whose texture an animation switches:
    // each frame's texture shows from its time until the next frame's.
    std::vector<BdaeImageFrame> frames{};
};

struct BdaeEmitter
{
    std::string id;
};

struct BdaeForce
{
    std::string id;
    std::int32_t kind = 0; // 0 gravity, 1 wind, 2 deflector
};

struct BdaeMaterialBinding
{
    std::string file; // empty: this file
    std::string url;
    std::int32_t index = 0;
};

enum class BdaeInstanceKind : std::int32_t
{
    Camera = 1,
    Controller = 2,
    Geometry = 3,
    Light = 4,
    Emitter = 9,
    Force = 10
};

struct BdaeInstance
{
    std::int32_t kind = 3;
    std::string url; // "#" and the instanced record's id
    std::string file;
    std::vector<BdaeMaterialBinding> bindings;
    std::int32_t renderingLayer = 0;
    std::vector<std::string> forces; // "#" and a node's id, emitters only
};

// A shading slot: a colour, or a list of textures (indices into the
// scene's images; the writer builds the reference tables).
struct BdaeShadingSlot
{
    bool textured = false;
    std::array<std::uint8_t, 4> color{255, 255, 255, 255}; // red, green, blue, alpha
    std::vector<std::int32_t> images;
};

struct BdaeEffect
{
    std::string id;
    BdaeShadingSlot ambient;
    BdaeShadingSlot diffuse;
    BdaeShadingSlot specular;
    float shininess = 0.0f;
    bool transparencyTextured = false;
    float transparency = 1.0f;
    float emission = 0.0f;
    bool doubleSided = false;
};

struct BdaeMaterial
{
    std::string id;
    std::int32_t effect = 0; // index into the scene's effects
    bool additive = false;
    std::array<std::uint8_t, 4> color{255, 255, 255, 255};
    std::int32_t baseImage = -1; // index into the scene's images, -1 none
    std::int32_t reflectionImage = -1;
    float reflectionParameter = 0.0f;
    std::int32_t transparent = 0;
    bool backfaceCulling = true;
    bool frontfaceCulling = false;
};

// Component types of vertex data: 0 signed byte, 1 unsigned byte, 2 signed
// short, 3 unsigned short, 6 float.
struct BdaeSource
{
    std::int32_t type = 6;
    std::uint32_t valueCount = 0;
    std::vector<std::uint8_t> bytes;
};
BdaeSource floatSource(const std::vector<float>& values);
BdaeSource byteSource(const std::vector<std::uint8_t>& values);

struct BdaeMeshBuffer
{
    // Source indices of position, normal, first and second texture
    // coordinates and colour; -1 for none.
    std::array<std::int8_t, 5> sources{0, -1, -1, -1, -1};
    std::vector<std::uint16_t> indices;
    std::array<float, 6> box{-1, -1, -1, 1, 1, 1};
};

// The packed layout: one interleaved vertex of `vertexSize` bytes.
struct BdaePackedComponent
{
    std::int32_t offset = 0;
    std::int32_t type = 6;
    bool quantised = false;
    std::array<float, 6> quantisation{1, 1, 1, 0, 0, 0}; // scale x, y, z, offset x, y, z
};

struct BdaeGeometry
{
    std::string id;
    bool packed = false;
    std::vector<BdaeSource> sources;             // separate layout
    std::int32_t vertexSize = 0;                 // packed layout
    std::uint32_t vertexCount = 0;               // packed layout
    std::vector<BdaePackedComponent> components; // packed layout, by source index
    std::vector<std::uint8_t> vertexData;        // packed layout
    std::vector<BdaeMeshBuffer> buffers;
    std::array<float, 6> box{-1, -1, -1, 1, 1, 1};
};

struct BdaeMorph
{
    std::string base;                  // "#" and a geometry's or controller's id
    std::int32_t method = 0;           // 0 normalised, else relative
    std::vector<std::int32_t> targets; // indices into the scene's geometries
    std::vector<float> weights;
};

struct BdaeSkin
{
    std::string source; // "#" and the skinned geometry's id
    std::array<float, 16> bindShape{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<std::string> joints; // scope ids
    std::vector<std::array<float, 16>> inverseBinds;
    std::vector<float> weights;
    std::vector<std::uint8_t> influenceCounts;            // per vertex
    std::vector<std::array<std::uint16_t, 2>> influences; // joint index, weight index
};

struct BdaeController
{
    std::int32_t kind = 0; // 0 skin, 1 morph, 2 modular skin
    std::string id;
    BdaeMorph morph;
    BdaeSkin skin;
    std::vector<BdaeInstance> modules; // modular skin: instance records
};

struct BdaeNode
{
    std::string id;
    std::string name;
    std::string scopeId;
    std::array<float, 3> position{0, 0, 0};
    std::array<float, 4> rotation{0, 0, 0, 1}; // x, y, z, w
    std::array<float, 3> scale{1, 1, 1};
    std::vector<BdaeInstance> instances;
    std::vector<BdaeNode> children;
    std::string userProperty; // the text of the property data; empty: none
};

struct BdaeVisualScene
{
    std::string id;
    std::string name;
    std::vector<BdaeNode> nodes;
};

struct BdaeSceneInstance
{
    std::int32_t kind = 6;
    std::string url;
};

struct BdaeScene
{
    std::string version = "0,0,0,215";
    bool sharedKeyCache = false;
    std::vector<BdaeCamera> cameras;
    std::vector<BdaeLight> lights;
    std::vector<BdaeImage> images;
    std::vector<BdaeEffect> effects;
    std::vector<BdaeMaterial> materials;
    std::vector<BdaeGeometry> geometries;
    std::vector<BdaeController> controllers;
    std::vector<BdaeEmitter> emitters;
    std::vector<BdaeForce> forces;
    std::vector<BdaeVisualScene> visualScenes;
    std::vector<BdaeSceneInstance> sceneInstances;
    BdaeAnimations animation;
};

// Lays the scene's records out with the builder; the file is
// builder.finish().
void layOutBdae(const BdaeScene& scene, BdaeBuilder& builder);
std::vector<std::uint8_t> encodeBdae(const BdaeScene& scene);

bool writeBdaeFile(const BdaeScene& scene, const std::string& path, std::string& error);

} // namespace writers
