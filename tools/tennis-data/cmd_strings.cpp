// tennis-data strings make SRC OUT.bin | strings dump FILE: string tables
// from UTF-8 text (one string per line), and a table as the game reads it.
#include "Command.h"
#include "InputFile.h"
#include "StringTableWriter.h"

#include "base/ConvertUTF.h"
#include "ui/Text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tennisdata
{

static int runStrings(const Args& args);

TENNIS_DATA_COMMAND(stringsCommand, "strings",
                    "strings make SRC OUT.bin\n       tennis-data strings dump FILE",
                    "make a string table from UTF-8 text, or print one as the game reads it",
                    runStrings);

// The string as one source line: UTF-8 with line feeds and backslashes
// escaped, so that `make` reads it back.
static std::string sourceLine(const UTF16String& text)
{
    std::vector<unsigned char> utf8(text.size() * 4);
    const unsigned short* source = text.data();
    unsigned char* target = utf8.data();
    ConvertUTF16toUTF8(&source, text.data() + text.size(), &target, utf8.data() + utf8.size(),
                       UTF_LENIENT);
    std::string line;
    for (const unsigned char* c = utf8.data(); c != target; ++c)
    {
        if (*c == '\n')
            line += "\\n";
        else if (*c == '\\')
            line += "\\\\";
        else
            line += static_cast<char>(*c);
    }
    return line;
}

static int runStrings(const Args& args)
{
    std::string error;
    std::vector<std::uint8_t> bytes;
    if (args.size() == 3 && args[0] == "make")
    {
        std::vector<std::u16string> strings;
        if (!readInputFile(args[1], bytes, error))
            return fail(error);
        if (!writers::parseStringSource(std::string(bytes.begin(), bytes.end()), strings, error))
            return fail("'" + args[1] + "': " + error);
        // An empty table would replace one that has strings.
        if (strings.empty())
            return fail("'" + args[1] + "' holds no strings");
        if (!writers::writeStringTable(strings, args[2], error))
            return fail(error);
        return 0;
    }
    if (args.size() == 2 && args[0] == "dump")
    {
        std::vector<UTF16String> strings;
        if (!readInputFile(args[1], bytes, error))
            return fail(error);
        if (!parseStringTable(bytes.data(), bytes.size(), args[1].c_str(), strings))
            return fail("'" + args[1] + "' is not a string table the game accepts");
        for (std::size_t i = 0; i < strings.size(); ++i)
            std::printf("%zu\t%s\n", i, sourceLine(strings[i]).c_str());
        return 0;
    }
    return usageError(stringsCommand);
}

} // namespace tennisdata
