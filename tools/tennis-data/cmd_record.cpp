// tennis-data record make KIND SRC OUT | record dump KIND FILE: a binary
// record file from a JSON text of named fields, and a record file's fields
// as the game's record reader gives them.
#include "Command.h"
#include "InputFile.h"
#include "JsonText.h"
#include "OutputFile.h"
#include "RecordSource.h"
#include "RecordWriter.h"

#include "base/DynamicJson.h"
#include "base/Json.h"
#include "base/JsonReader.h"
#include "base/JsonRecords.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <system_error>

namespace tennisdata
{

// Turns JSON texts of named numbers into binary game records, and prints such records back as
// text. For make, makeRecord picks the RecordFormat of the kind, gathers names and numbers into
// one RecordValues per element, and has encodeRecord lay out the bytes. For dump, the game's own
// Json reader fills a record structure, whose raw bytes go through decodeRecord and recordText.
// generateRecordEntries runs the same makeRecord over a folder of sources and hands the results on
// as zip entries. Failures travel up as a false return with the message in error.
static int runRecord(const Args& args);

TENNIS_DATA_COMMAND(recordCommand, "record",
                    "record make KIND SRC OUT\n"
                    "       tennis-data record dump KIND FILE",
                    "make a binary record file from named fields, or print one's fields",
                    runRecord);

namespace fs = std::filesystem;

// Appends to `out` without clearing it, so after a failure part of a list may already be there. A
// lone number counts as a list of one: 5 and [5] give the same values. The tree holds numbers as
// float, so whole numbers above 16777216 may arrive rounded although `out` holds doubles.
static bool readNumbers(const any& value, const std::string& name, std::vector<double>& out,
                        std::string& error)
{
    if (const float* number = any_cast<float>(&value))
    {
        out.push_back(*number);
        return true;
    }
    const auto* list = any_cast<std::vector<any>>(&value);
    if (list == nullptr)
    {
        error = name + " must be a number or a list of numbers";
        return false;
    }
    for (const any& item : *list)
    {
        const float* number = any_cast<float>(&item);
        if (number == nullptr)
        {
            error = name + " must hold numbers only";
            return false;
        }
        out.push_back(*number);
    }
    return true;
}

// The fields of one element.
static bool readElement(const JObject& object, writers::RecordValues& values, std::string& error)
{
    // values[key] makes the entry before its numbers are read, so an empty list still leaves a
    // field with no values. "kind" is skipped because it names the record and is not one of its
    // fields.
    for (const auto& [key, member] : object)
        if (key != "kind" && !readNumbers(member, key, values[key], error))
            return false;
    return true;
}

// The record's bytes from its JSON source; the source's "kind", when given,
// must agree with `kind`.
static bool makeRecord(const std::string& kind, const std::vector<std::uint8_t>& text,
                       const std::string& sourceName, std::vector<unsigned char>& bytes,
                       std::string& error)
{
    const writers::RecordFormat* format = writers::findRecordFormat(kind);
    if (format == nullptr)
    {
        error = "unknown record kind '" + kind + "' (known: " + writers::recordKindNames() + ")";
        return false;
    }
    DynamicJson tree;
    const std::string_view chars(reinterpret_cast<const char*>(text.data()), text.size());
    if (!parseJsonText(chars, tree, sourceName, error))
        return false;
    // "kind" may be left out, since the caller has already chosen one; a "kind" that is not a
    // string is refused like a wrong one.
    const auto named = tree.find("kind");
    if (named != tree.end())
    {
        const auto* name = any_cast<std::string>(&named->second);
        if (name == nullptr || *name != kind)
        {
            error = "'" + sourceName + "' describes another kind of record than " + kind;
            return false;
        }
    }
    std::vector<writers::RecordValues> elements;
    // Without a list key the top-level object is itself the single element. With one, the named
    // list holds an object per element, and its order becomes the order of the elements.
    if (format->listKey == nullptr)
    {
        elements.emplace_back();
        if (!readElement(tree, elements.back(), error))
            return false;
    }
    else
    {
        const auto list = tree.find(format->listKey);
        const auto* items =
            list != tree.end() ? any_cast<std::vector<any>>(&list->second) : nullptr;
        // Covers both a missing list and a member of that name that is not a list. An empty list
        // passes and leaves no elements for encodeRecord.
        if (items == nullptr)
        {
            error = "'" + sourceName + "' needs the list \"" + format->listKey + "\"";
            return false;
        }
        for (const any& item : *items)
        {
            const auto* object = any_cast<JObject>(&item);
            if (object == nullptr)
            {
                error = std::string(format->listKey) + " must hold objects";
                return false;
            }
            elements.emplace_back();
            if (!readElement(*object, elements.back(), error))
                return false;
        }
        // In a list format the fields beside the list are not read into an element, so without
        // this check a misspelt or misplaced name would be dropped silently.
        for (const auto& [key, member] : tree)
            if (key != "kind" && key != format->listKey)
            {
                error = std::string(kind) + " has no field '" + key + "'";
                return false;
            }
    }
    if (!writers::encodeRecord(*format, elements, bytes, error))
    {
        error = "'" + sourceName + "': " + error;
        return false;
    }
    return true;
}

// Gives the structure's bytes as they lie in memory, padding included, so that decodeRecord can
// take them apart by the format. Record{} zeroes the fields first, so one the reader does not set
// has a definite value.
template <class Record>
static bool readRecord(irr::io::IReadFile* file, std::vector<unsigned char>& bytes)
{
    Json reader(file);
    Record record{};
    if (!reader.read(record))
        return false;
    const auto* begin = reinterpret_cast<const unsigned char*>(&record);
    bytes.assign(begin, begin + sizeof(Record));
    return true;
}

// The record as the game's reader gives it; false when the reader refuses.
static bool readRecordFile(const std::string& kind, irr::io::IReadFile* file,
                           std::vector<unsigned char>& bytes)
{
    // These names must match the kinds findRecordFormat knows. A kind added there but not here
    // could be made, while its dump would end in "holds no record".
    if (kind == "KEYBOARDLAYOUT_LITE")
        return readRecord<json::KEYBOARDLAYOUT_LITE>(file, bytes);
    if (kind == "FIELD")
        return readRecord<json::FIELD>(file, bytes);
    if (kind == "MAINMENU")
        return readRecord<json::MAINMENU>(file, bytes);
    if (kind == "IGM")
        return readRecord<json::IGM>(file, bytes);
    if (kind == "SPLASH")
        return readRecord<json::SPLASH>(file, bytes);
    return false;
}

static int runMake(const Args& args)
{
    std::vector<std::uint8_t> text;
    std::vector<unsigned char> bytes;
    std::string error;
    // The whole record is built in memory before the output is touched, so a source with a mistake
    // leaves an existing OUT as it was.
    if (!readInputFile(args[2], text, error) || !makeRecord(args[1], text, args[2], bytes, error))
        return fail(error);
    // A stream opened on a FIFO waited for a reader for ever.
    if (!writers::writeOutputFile(args[3], bytes.data(), bytes.size(), error))
        return fail(error);
    return 0;
}

static int runDump(const Args& args)
{
    // Looked up before the file is opened, so a misspelt kind is reported as such and not as a
    // file without a record.
    const writers::RecordFormat* format = writers::findRecordFormat(args[1]);
    if (format == nullptr)
        return fail("unknown record kind '" + args[1] + "' (known: " + writers::recordKindNames() +
                    ")");
    // A pipe, a device or a folder was said to hold no record, not what it is.
    InputFile input;
    std::string error;
    if (!input.open(args[2], error))
        return fail(error);
    std::vector<unsigned char> bytes;
    if (!readRecordFile(args[1], input.file(), bytes))
        return fail("'" + args[2] + "' holds no " + args[1] + " record");
    std::vector<writers::RecordValues> elements;
    if (!writers::decodeRecord(*format, bytes, elements, error))
        return fail(error);
    // fputs and not printf, so a percent sign in the text cannot act as a format.
    std::fputs(writers::recordText(*format, elements).c_str(), stdout);
    return 0;
}

static int runRecord(const Args& args)
{
    // The counts include the action word: make KIND SRC OUT is four arguments, dump KIND FILE
    // three.
    if (args.size() == 4 && args[0] == "make")
        return runMake(args);
    if (args.size() == 3 && args[0] == "dump")
        return runDump(args);
    return usageError(recordCommand);
}

// Appends an entry per .json file directly in the "records" folder. A folder that cannot be opened
// leaves the loop empty, which counts as success with nothing added. After a failure the entries
// of earlier sources stay in `entries`.
bool generateRecordEntries(const fs::path& dataDir, std::vector<writers::ZipEntry>& entries,
                           std::string& error)
{
    const fs::path folder = dataDir / "records";
    std::error_code ec;
    std::vector<fs::path> sources;
    for (const fs::directory_entry& file : fs::directory_iterator(folder, ec))
        if (file.is_regular_file(ec) && file.path().extension() == ".json")
            sources.push_back(file.path());
    // Directory order is unspecified; sorting gives the entries the same order on each machine and
    // run.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& source : sources)
    {
        std::vector<std::uint8_t> text;
        if (!readInputFile(source.string(), text, error))
            return false;
        // The length is passed as an int, so it is capped before the cast, which could otherwise
        // turn it negative.
        JsonReader reader(text.data(),
                          static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)));
        DynamicJson tree;
        // This parse serves to find the kind; makeRecord parses the text again for the fields.
        // `kind` points into this tree, which therefore has to live until makeRecord returns.
        tree.deserializeFrom(reader);
        const auto named = tree.find("kind");
        const auto* kind = named != tree.end() ? any_cast<std::string>(&named->second) : nullptr;
        if (kind == nullptr)
        {
            // Built in one named string: g++ 12 warns, wrongly, of an
            // overlapping copy in the chained temporaries of a sum.
            const std::string file = source.string();
            const std::string reason =
                tree.failed() ? tree.error() : std::string("no \"kind\" is given");
            std::string message(1, '\'');
            message.append(file).append("': ").append(reason);
            error = message;
            return false;
        }
        writers::ZipEntry entry;
        // The entry keeps the source's file name without its folder: records/court.json becomes
        // court.json, though its data is now the binary record.
        entry.name = source.filename().string();
        std::vector<unsigned char> bytes;
        if (!makeRecord(*kind, text, source.string(), bytes, error))
            return false;
        entry.data.assign(bytes.begin(), bytes.end());
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace tennisdata
