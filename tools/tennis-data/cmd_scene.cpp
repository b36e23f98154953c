// tennis-data scene: builds the match's scene files one at a time, with the
// code the bundle uses, for inspection with `tennis-data bdae dump`.
#include "Command.h"
#include "CourtSource.h"
#include "OutputFile.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace tennisdata
{

namespace fs = std::filesystem;

static int runScene(const Args& args);

TENNIS_DATA_COMMAND(
    sceneCommand, "scene",
    "scene court INDEX OUT_DIR [--data DATA_DIR]\n"
    "       tennis-data scene NAME OUT [--data DATA_DIR]\n\n"
    "  INDEX     a court, 0 to 6: its inner, outer and collision files go to OUT_DIR\n"
    "  NAME      one scene file of the match by its asset-list name (a court's\n"
    "            inner, outer or collision file, or \"area.bdae\"), written to OUT\n"
    "  DATA_DIR  the bundle's sources (default: data, the repository's folder)",
    "build the match's court and stroke-area scene files", runScene);

static int writeScene(const writers::BdaeScene& scene, const fs::path& path)
{
    std::string error;
    if (!writers::writeBdaeFile(scene, path.string(), error))
        return fail(error);
    return 0;
}

static int runScene(const Args& given)
{
    Args args;
    fs::path dataDir = "data";
    for (std::size_t i = 0; i < given.size(); ++i)
    {
        if (given[i] != "--data")
            args.push_back(given[i]);
        else if (i + 1 < given.size())
            dataDir = given[++i];
        else
            return usageError(sceneCommand, "--data needs a folder");
    }
    const bool court = args.size() == 3 && args[0] == "court";
    if (!court && args.size() != 2)
        return usageError(sceneCommand);
    writers::CourtDescription description;
    std::string error;
    if (!loadCourtDescription(dataDir, description, error))
        return fail(error);
    if (court)
    {
        const std::string& index = args[1];
        if (index.size() != 1 || index[0] < '0' || index[0] > '6')
            return usageError(sceneCommand, "a court is 0 to 6, not '" + index + "'");
        const writers::CourtLook& look =
            description.courts[static_cast<std::size_t>(index[0] - '0')];
        writers::CourtScenes scenes;
        if (!writers::buildCourtScenes(description.dimensions, look, scenes, error))
            return fail(error);
        std::error_code ec;
        fs::create_directories(args[2], ec);
        if (ec)
            return fail("cannot create '" + args[2] + "': " + ec.message());
        const fs::path out = args[2];
        int status = writeScene(scenes.inner, out / look.inner);
        if (status == 0 && scenes.hasOuter)
            status = writeScene(scenes.outer, out / look.outer);
        return status != 0 ? status : writeScene(scenes.collision, out / look.collision);
    }
    const std::string& name = args[0];
    if (name == "area.bdae")
    {
        writers::BdaeScene areas;
        if (!writers::buildStrokeAreas(description.dimensions, areas, error))
            return fail(error);
        return writeScene(areas, args[1]);
    }
    for (const writers::CourtLook& look : description.courts)
    {
        if (name != look.inner && name != look.outer && name != look.collision)
            continue;
        writers::CourtScenes scenes;
        if (!writers::buildCourtScenes(description.dimensions, look, scenes, error))
            return fail(error);
        return writeScene(name == look.inner   ? scenes.inner
                          : name == look.outer ? scenes.outer
                                               : scenes.collision,
                          args[1]);
    }
    return usageError(sceneCommand, "no scene file of the match is named '" + name + "'");
}

} // namespace tennisdata
