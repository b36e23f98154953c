#include "ClipContent.h"

#include "A2DWriter.h"
#include "BundleSource.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tennisdata
{

namespace fs = std::filesystem;

namespace
{

struct ClipParameters
{
    std::string family;
    float ticks = 10;
    int children = 3;
    float fromX = 0, fromY = 0;
    float scale = 1;
    bool bubble = false;
    // -1: as the family has it; 0 or 1: a still or a looping clip.
    int loop = -1;
    // A clip whose owner binds its channels its own way lists what each child
    // draws (an image entry, a text entry or a painter) and where it stands.
    struct ChildUse
    {
        int frame = -1, text = -1, painter = -1;
        float x = 0, y = 0, scale = 1;
    };
    std::vector<ChildUse> uses;
};

writers::A2DKey key(float time, int frame, int text)
{
    writers::A2DKey k;
    k.KeyTime = time;
    k.AFrameIndex = frame;
    k.TextIndex = text;
    return k;
}

// The channel with its two end keys shaped by the family: a slide from
// (fromX, fromY), a fade in or out, a press (scale), a pop, or a still.
writers::A2DChannel shapedChannel(const ClipParameters& p, int frame, int text, bool root)
{
    writers::A2DChannel channel;
    writers::A2DKey first = key(0, frame, text), last = key(p.ticks, frame, text);
    const std::string& f = p.family;
    if (root && (f == "slideIn" || f == "fadeIn" || f == "show"))
    {
        first.ColorA = 0;
        first.X = p.fromX;
        first.Y = p.fromY;
        first.ScaleX = first.ScaleY = p.scale;
    }
    else if (root && (f == "fadeOut" || f == "hide"))
    {
        last.ColorA = 0;
        last.X = p.fromX;
        last.Y = p.fromY;
        last.ScaleX = last.ScaleY = p.scale;
    }
    else if (root && f == "touchIn")
    {
        last.ScaleX = last.ScaleY = p.scale;
    }
    else if (root && f == "touchOut")
    {
        first.ScaleX = first.ScaleY = p.scale;
    }
    else if (root && f == "touch")
    {
        first.ScaleX = first.ScaleY = last.ScaleX = last.ScaleY = p.scale;
    }
    channel.keys.push_back(first);
    if (root && (f == "show" || f == "popup"))
    {
        // Overshoot, settle, and for a pop-up hold and fade away.
        writers::A2DKey grow = first;
        grow.KeyTime = p.ticks * 0.25f;
        grow.ColorA = 1;
        grow.X = grow.Y = 0;
        grow.ScaleX = grow.ScaleY = 1.15f;
        if (f == "popup")
        {
            channel.keys.front().ScaleX = channel.keys.front().ScaleY = 0.4f;
            channel.keys.front().ColorA = 0;
        }
        writers::A2DKey settle = grow;
        settle.KeyTime = p.ticks * 0.4f;
        settle.ScaleX = settle.ScaleY = 1;
        channel.keys.push_back(grow);
        channel.keys.push_back(settle);
        if (f == "popup")
        {
            writers::A2DKey hold = settle;
            hold.KeyTime = p.ticks * 0.85f;
            channel.keys.push_back(hold);
            last.ColorA = 0;
        }
    }
    if (!root && (f == "touch" || f == "touchIn"))
    {
        // The highlight brightens while pressed.
        channel.keys.front().ColorR = channel.keys.front().ColorG = 1;
    }
    channel.keys.push_back(last);
    return channel;
}

// The convention the screens rely on when they change channels in place
// (data/a2d/README.md): the root moves, fades and scales the whole and
// draws nothing; child 0: image entry 0; child 1: text entry 0; child 2:
// image entry 1 (the pressed look) in the touch families, image entry 2
// (the overlay) otherwise; child 3 of a clip with a bubble: text entry 1 (a
// pressed key's bubble); further children show nothing until a screen gives
// them a text, an image or a painter.
writers::A2DClip buildClip(const ClipParameters& p)
{
    writers::A2DClip clip;
    clip.IsLoop = p.loop >= 0 ? p.loop != 0 : p.family == "default" || p.family == "touch";
    clip.TimeRange = p.ticks;
    clip.root = shapedChannel(p, -1, -1, true);
    const bool pressed = p.family == "touch" || p.family == "touchIn" || p.family == "touchOut";
    for (int i = 0; i < p.children; ++i)
    {
        const int frame = i == 0 ? 0 : (i == 2 ? (pressed ? 1 : 2) : -1);
        const int text = i == 1 ? 0 : (i == 3 && p.bubble ? 1 : -1);
        clip.children.push_back(shapedChannel(p, frame, text, false));
    }
    if (!p.uses.empty())
    {
        clip.children.clear();
        for (const ClipParameters::ChildUse& use : p.uses)
        {
            writers::A2DChannel channel = shapedChannel(p, use.frame, use.text, false);
            for (writers::A2DKey& k : channel.keys)
            {
                k.ISelfPainterIndex = use.painter;
                k.X = use.x;
                k.Y = use.y;
                k.ScaleX = k.ScaleY = use.scale;
            }
            clip.children.push_back(std::move(channel));
        }
    }
    if (p.family == "change" && p.children > 5)
    {
        // A page change: channel 4 leaves to the left, channel 5 comes in
        // from the right.
        clip.children[4].keys.back().X = -480;
        clip.children[5].keys.front().X = 480;
    }
    return clip;
}

// A clip's "layout": one entry per child channel, [x, y, frame, text,
// painter], placing every key of that child and choosing what it draws
// (-1 for nothing), optionally followed by the red, green and blue (0 to 1)
// it is tinted with; children beyond the clip's count are added as copies of
// child 0. A panel with many parts (the player selection's info panel) is
// laid out so.
bool applyChildLayout(const JObject& object, writers::A2DClip& clip, std::string& error)
{
    const auto it = object.find("layout");
    if (it == object.end())
        return true;
    const auto* rows = any_cast<std::vector<any>>(&it->second);
    if (rows == nullptr || rows->size() > 64 || clip.children.empty())
    {
        error = "\"layout\" must be a list of at most 64 children of a clip with children";
        return false;
    }
    for (std::size_t i = 0; i < rows->size(); ++i)
    {
        const auto* row = any_cast<std::vector<any>>(&(*rows)[i]);
        float values[8] = {0, 0, 0, 0, 0, 1, 1, 1};
        const std::size_t count = row != nullptr ? row->size() : 0;
        bool valid = count == 5 || count == 8;
        for (std::size_t v = 0; valid && v < count; ++v)
        {
            const float* number = any_cast<float>(&(*row)[v]);
            valid = number != nullptr && std::isfinite(*number) && std::fabs(*number) <= 4096;
            values[v] = valid ? *number : 0.0f;
        }
        if (!valid)
        {
            error = "layout child " + std::to_string(i) + " must be five or eight numbers";
            return false;
        }
        if (i >= clip.children.size())
            clip.children.push_back(clip.children.front());
        for (writers::A2DKey& k : clip.children[i].keys)
        {
            k.X = values[0];
            k.Y = values[1];
            k.AFrameIndex = static_cast<int>(values[2]);
            k.TextIndex = static_cast<int>(values[3]);
            k.ISelfPainterIndex = static_cast<int>(values[4]);
            if (count < 8)
                continue;
            k.ColorR = std::clamp(values[5], 0.0f, 1.0f);
            k.ColorG = std::clamp(values[6], 0.0f, 1.0f);
            k.ColorB = std::clamp(values[7], 0.0f, 1.0f);
        }
    }
    return true;
}

constexpr const char* ClipFamilies[] = {"slideIn", "fadeIn",  "fadeOut",  "default",
                                        "touch",   "touchIn", "touchOut", "show",
                                        "hide",    "change",  "popup"};

} // namespace

bool generateClipContent(const fs::path& dataDir, std::vector<writers::ZipEntry>& entries,
                         std::string& error)
{
    const fs::path path = dataDir / "a2d" / "clips.json";
    // Named once: a literal joined to a temporary string draws GCC 12's
    // -Wrestrict false positive.
    const std::string file = path.string();
    return forEachListedObject(
        path, "clips", "clip",
        [&](const JObject& listed)
        {
            const JObject* object = &listed;
            ClipParameters p;
            const std::string name = textOr(*object, "name", "");
            p.family = textOr(*object, "family", "");
            p.ticks = numberOr(*object, "ticks", p.ticks);
            p.children =
                static_cast<int>(numberOr(*object, "children", static_cast<float>(p.children)));
            p.fromX = numberOr(*object, "fromX", 0);
            p.fromY = numberOr(*object, "fromY", 0);
            p.scale = numberOr(*object, "scale", 1);
            p.bubble = numberOr(*object, "bubble", 0) != 0;
            p.loop = object->count("loop") != 0 ? (numberOr(*object, "loop", 0) != 0 ? 1 : 0) : -1;
            if (const auto it = object->find("channels"); it != object->end())
                if (const auto* uses = any_cast<std::vector<any>>(&it->second))
                    for (const any& item : *uses)
                    {
                        const JObject* use = any_cast<JObject>(&item);
                        if (use == nullptr)
                            continue;
                        ClipParameters::ChildUse child;
                        child.frame = static_cast<int>(numberOr(*use, "frame", -1));
                        child.text = static_cast<int>(numberOr(*use, "text", -1));
                        child.painter = static_cast<int>(numberOr(*use, "painter", -1));
                        child.x = numberOr(*use, "x", 0);
                        child.y = numberOr(*use, "y", 0);
                        child.scale = numberOr(*use, "scale", 1);
                        p.uses.push_back(child);
                    }
            const std::string form = textOr(*object, "form", "binary");
            if (name.rfind("A2D_", 0) != 0 ||
                std::find(std::begin(ClipFamilies), std::end(ClipFamilies), p.family) ==
                    std::end(ClipFamilies) ||
                p.ticks <= 0 || p.ticks > 10000 || p.children < 0 || p.children > 64 ||
                (form != "binary" && form != "json"))
            {
                error = "'" + file + "': clip '" + name +
                        "' needs an A2D_ name, a known family, 1 to 10000 ticks, 0 to 64 children "
                        "and the form \"binary\" or \"json\"";
                return false;
            }
            writers::A2DClip clip = buildClip(p);
            if (!applyChildLayout(*object, clip, error))
            {
                error = "'" + file + "': clip '" + name + "': " + error;
                return false;
            }
            writers::ZipEntry entry;
            entry.name = name;
            if (form == "json")
            {
                const std::string json = writers::encodeA2DJson(clip);
                entry.data.assign(json.begin(), json.end());
            }
            else if (!writers::encodeA2DBinary(clip, entry.data, error))
            {
                error = name + ": " + error;
                return false;
            }
            entries.push_back(std::move(entry));
            return true;
        },
        error);
}

} // namespace tennisdata
