/*
 * Turns a court description into a list of named files: scenes, a field record and textures.
 * buildPlayfieldFiles drives the work, calling buildCourtScenes for each court and then adding the
 * files that the courts share. A step that fails returns false with a text in error, and the first
 * failure ends the run, leaving in the list what was added before it.
 */
#include "CourtScenes.h"

#include "BtexWriter.h"
#include "CourtSceneParts.h"
#include "CourtTextures.h"
#include "RecordWriter.h"

namespace writers
{

using namespace court;

bool buildCourtScenes(const CourtDimensions& d, const CourtLook& look, CourtScenes& scenes,
                      std::string& error)
{
    const float sideWall = 1.2f, endWall = 2.6f, thickness = 0.15f;
    // The stands come before the plan, because the plan's light is built from their boxes. The
    // plan and its Lighting keep references to d and look, so they must not outlive the caller's
    // objects; here the plan ends with the function.
    std::vector<Stand> stands = standsFor(d, look, sideWall, endWall, thickness);
    CourtPlan plan{d,
                   look,
                   d.groundWidth / 2,
                   endWallDistance(d),
                   sideWall,
                   endWall,
                   thickness,
                   stands,
                   Lighting(look, blockersOf(stands))};
    SceneAssembler inner, outer, collision;
    buildInner(inner, plan);
    buildStands(inner, plan);
    scenes.hasOuter = !look.outer.empty();
    // A court without an outer file still gets its sky or hall, built into the inner scene, and
    // scenes.outer is then left untouched.
    buildOuter(scenes.hasOuter ? outer : inner, plan);
    buildCollision(collision, plan);
    return inner.finish(scenes.inner, error) &&
           (!scenes.hasOuter || outer.finish(scenes.outer, error)) &&
           collision.finish(scenes.collision, error);
}

bool buildStrokeAreas(const CourtDimensions& d, BdaeScene& scene, std::string& error)
{
    // Subtracting the line width moves each limit to the inner edge of its line, so the areas stop
    // short of the paint. All four lie on the half with positive y.
    const float w = d.lineWidth, sx = d.singlesWidth / 2 - w, by = d.courtLength / 2 - w;
    const float sy = d.serviceLineDistance - w;
    // The two service boxes, then the deep corners the practice aims at.
    const Rect areas[] = {{-sx, 0.3f, -w / 2, sy},
                          {w / 2, 0.3f, sx, sy},
                          {-sx, by - 3.2f, -sx + 2.6f, by},
                          {sx - 2.6f, by - 3.2f, sx, by}};
    SceneAssembler assembler;
    const std::int32_t material = assembler.material("area", AreaTextureName, true);
    for (std::size_t i = 0; i < std::size(areas); ++i)
    {
        const Rect& r = areas[i];
        // The mesh is centred on its own origin and its group carries the position: with sx =
        // 4.065 the third area spans x -4.065 to -1.465, so hx is 1.3 and the group stands at x =
        // -2.765.
        const float hx = (r.x1 - r.x0) / 2, hy = (r.y1 - r.y0) / 2;
        MeshBuilder mesh("area_" + std::to_string(i) + "_mesh");
        mesh.useMaterial(material);
        const Rgb yellow{1.0f, 0.86f, 0.2f};
        mesh.quad({Vec3{-hx, -hy, 0}, Vec3{hx, -hy, 0}, Vec3{hx, hy, 0}, Vec3{-hx, hy, 0}},
                  {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}},
                  {yellow, yellow, yellow, yellow});
        // Lifted off the court by its group, so that the mesh's own box
        // holds the ground points the tutorial measures against it.
        assembler.add(
            assembler.mesh("area_" + std::to_string(i), mesh, {r.x0 + hx, r.y0 + hy, 0.02f}));
    }
    return assembler.finish(scene, error);
}

// Packs six of the court's measurements into one FIELD record. bytes is replaced only after
// encoding succeeds, so a failure leaves it as it was.
bool encodeFieldRecord(const CourtDimensions& d, std::vector<std::uint8_t>& bytes,
                       std::string& error)
{
    const RecordFormat* format = findRecordFormat("FIELD");
    if (!format)
    {
        error = "no FIELD record format";
        return false;
    }
    const RecordValues values{
        {"groundWidth", {d.groundWidth}},   {"serviceLineDistance", {d.serviceLineDistance}},
        {"singlesWidth", {d.singlesWidth}}, {"courtLength", {d.courtLength}},
        {"doublesWidth", {d.doublesWidth}}, {"groundLength", {d.groundLength}}};
    std::vector<unsigned char> record;
    if (!encodeRecord(*format, {values}, record, error))
        return false;
    bytes.assign(record.begin(), record.end());
    return true;
}

static bool addPng(const std::string& name, const PngImage& image, std::vector<NamedFile>& files,
                   std::string& error)
{
    NamedFile file{name, {}};
    if (!encodePng(image, file.bytes, error))
    {
        error = name + ": " + error;
        return false;
    }
    files.push_back(std::move(file));
    return true;
}

// A native texture file with every mip level down to 1 x 1, in the 16 bits
// per pixel the game gives its match textures.
static bool addMipMapped(const std::string& name, const PngImage& image,
                         std::vector<NamedFile>& files, std::string& error)
{
    // The loop below steps through three bytes per pixel, so another colour layout would be
    // misread.
    if (image.color != PngColor::Rgb)
    {
        error = name + ": not an RGB picture";
        return false;
    }
    std::vector<std::uint8_t> rgba;
    rgba.reserve(image.pixels.size() / 3 * 4);
    // Widens RGB to RGBA with full alpha: two pixels in 6 bytes become 8 bytes. The i + 2 bound
    // drops an incomplete last pixel.
    for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3)
        rgba.insert(rgba.end(), {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], 255});
    BtexTexture texture;
    if (!makeBtexTexture(rgba, image.width, image.height, BtexPixelType::Rgb565, true, texture,
                         error))
    {
        error = name + ": " + error;
        return false;
    }
    files.push_back({name, encodeBtex(texture)});
    return true;
}

bool buildPlayfieldFiles(const CourtDescription& description, std::vector<NamedFile>& files,
                         std::string& error)
{
    for (const CourtLook& look : description.courts)
    {
        CourtScenes scenes;
        if (!buildCourtScenes(description.dimensions, look, scenes, error))
        {
            // The index in front tells which of several courts failed.
            error = "court " + std::to_string(look.index) + ": " + error;
            return false;
        }
        files.push_back({look.inner, encodeBdae(scenes.inner)});
        if (scenes.hasOuter)
            files.push_back({look.outer, encodeBdae(scenes.outer)});
        files.push_back({look.collision, encodeBdae(scenes.collision)});
        // The names come from the same functions that addStands and addWalls use for their
        // materials, so the scenes and the texture files agree.
        if (!addMipMapped(crowdTextureName(look), crowdTexture(look), files, error) ||
            !addMipMapped(boardsTextureName(look), boardsTexture(look), files, error))
            return false;
    }
    BdaeScene areas;
    if (!buildStrokeAreas(description.dimensions, areas, error))
        return false;
    files.push_back({"area.bdae", encodeBdae(areas)});
    NamedFile field{"Field.json", {}};
    if (!encodeFieldRecord(description.dimensions, field.bytes, error))
        return false;
    files.push_back(std::move(field));
    // The surface, net and area textures don't depend on a look, so they are added once, after the
    // loop over the courts.
    for (CourtSurface surface : {CourtSurface::Grass, CourtSurface::Clay, CourtSurface::Hard})
        if (!addMipMapped(surfaceTextureName(surface), surfaceTexture(surface), files, error))
            return false;
    return addPng(NetTextureName, netTexture(), files, error) &&
           addPng(AreaTextureName, areaTexture(), files, error);
}

} // namespace writers
