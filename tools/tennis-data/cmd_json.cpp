// tennis-data json FILE: parses JSON text as the game does and prints the
// value tree, or the error.
#include "Command.h"

#include "OutputFile.h"
#include "base/DynamicJson.h"
#include "base/JsonReader.h"
#include "printableText.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tennisdata
{

// Reads the whole file, lets the game's own JSON classes build the tree, and prints it by
// recursion. printObject and printValue call each other, passing the depth down; each starts where
// the caller left the cursor and ends its line.
static int runJson(const Args& args);

TENNIS_DATA_COMMAND(jsonCommand, "json",
                    "json FILE\n\n"
                    "  FILE  JSON text; its value tree is printed, or where it goes wrong",
                    "parse JSON text and print its value tree", runJson);

// Far more than any JSON file of the game holds.
constexpr std::size_t LargestJsonText = 16u << 20;

// The star takes the field width from the argument and pads an empty string to it: depth 3 gives
// six spaces, depth 0 none.
static void indent(int depth)
{
    std::printf("%*s", 2 * depth, "");
}

static void printValue(const any& value, int depth);

static void printObject(const JObject& object, int depth)
{
    std::printf("{\n");
    for (const auto& [key, member] : object)
    {
        indent(depth + 1);
        std::printf("\"%s\": ", irr::core::printableText(key, true).c_str());
        printValue(member, depth + 1);
    }
    indent(depth);
    std::printf("}\n");
}

// The pointer form of any_cast gives null for another type, so the chain tries one type after the
// other and a type outside it prints "?". Nine significant digits are enough to tell any two
// floats apart, which is why 0.1 shows as 0.100000001.
static void printValue(const any& value, int depth)
{
    if (value.empty())
        std::printf("null\n");
    else if (const float* number = any_cast<float>(&value))
        std::printf("%.9g\n", static_cast<double>(*number));
    else if (const bool* flag = any_cast<bool>(&value))
        std::printf("%s\n", *flag ? "true" : "false");
    else if (const std::string* text = any_cast<std::string>(&value))
        std::printf("\"%s\"\n", irr::core::printableText(*text, true).c_str());
    else if (const JObject* object = any_cast<JObject>(&value))
        printObject(*object, depth);
    else if (const std::vector<any>* list = any_cast<std::vector<any>>(&value))
    {
        std::printf("[\n");
        for (const any& element : *list)
        {
            indent(depth + 1);
            printValue(element, depth + 1);
        }
        indent(depth);
        std::printf("]\n");
    }
    else
        std::printf("?\n");
}

static int runJson(const Args& args)
{
    if (args.size() != 1)
        return usageError(jsonCommand);
    std::vector<std::uint8_t> text;
    std::string error;
    if (!writers::readInputFile(args[0], LargestJsonText, text, error))
        return fail(error);
    // The size limit of 16 MiB passed to the read above keeps this length well within int.
    JsonReader reader(text.data(), static_cast<int>(text.size()));
    DynamicJson tree;
    tree.deserializeFrom(reader);
    // Checked before printing, so a text that goes wrong halfway gives the error and no partial
    // tree.
    if (tree.failed())
        return fail("'" + args[0] + "': " + tree.error());
    // The top level is printed as an object, at depth 0.
    printObject(tree, 0);
    return 0;
}

} // namespace tennisdata
