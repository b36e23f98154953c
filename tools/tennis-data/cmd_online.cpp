// tennis-data online new OUT [options] | online dump FILE: writes an
// "online.sav" fixture, or prints one as the online client reads it.
#include "Command.h"

#include "OutputFile.h"
#include "net/online/ProfileRecord.h"
#include "printableText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tennisdata
{

// Builds a ProfileRecord from defaults and options and writes its encoded bytes, or decodes such a
// file and prints its fields. Both directions go through the record's own encode and decode, so
// the file layout is not repeated here. setText and parseNumber check each option value before it
// reaches the record.
static int runOnline(const Args& args);

TENNIS_DATA_COMMAND(onlineCommand, "online",
                    "online new OUT [--name N] [--email E] [--flag 0|1] [--country C]\n"
                    "           [--score S] [--version V] [--password P]\n"
                    "       tennis-data online dump FILE",
                    "write an online profile (online.sav), or print one", runOnline);

// N is deduced from the array, and one byte is kept for the closing zero, so a field of 8 takes at
// most 7 bytes. The whole field is cleared first, otherwise "Al" copied over "player" would read
// "Alayer". A value that is too long leaves the field as it was.
template <std::size_t N> static bool setText(char (&field)[N], const std::string& value)
{
    if (value.size() > N - 1)
        return false;
    std::memset(field, 0, N);
    std::memcpy(field, value.data(), value.size());
    return true;
}

// Accepts a decimal number that fills the text to its end and fits 32 bits; value is left alone on
// failure. The lower limit is written as a subtraction because 2147483648 itself does not fit a
// 32-bit long.
static bool parseNumber(const std::string& text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

static int newProfile(const Args& args)
{
    ProfileRecord record;
    setText(record.userName, "player");
    setText(record.email, "player@example.org");
    setText(record.country, "GB");
    record.score = 1000;
    // Options come in pairs after "new" and OUT, hence the start at 2 and the step of 2. If an
    // option is repeated, the last value wins.
    for (std::size_t i = 2; i < args.size(); i += 2)
    {
        if (i + 1 >= args.size())
            return usageError(onlineCommand);
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        bool good = true;
        if (option == "--name")
            good = setText(record.userName, value);
        else if (option == "--email")
            good = setText(record.email, value);
        else if (option == "--country")
            good = setText(record.country, value);
        else if (option == "--password")
            good = setText(record.password, value);
        else if (option == "--flag")
            good = parseNumber(value, record.emailFlag);
        else if (option == "--score")
            good = parseNumber(value, record.score);
        else if (option == "--version")
            good = parseNumber(value, record.version);
        else
            return usageError(onlineCommand);
        if (!good)
            return fail("'" + value + "' does not fit " + option);
    }
    // Encoding starts after all options were accepted, so a bad one writes no file.
    const std::string bytes = record.encode();
    std::string error;
    // The length is passed along with the pointer, so bytes after a zero are written too.
    return writers::writeOutputFile(args[1], bytes.data(), bytes.size(), error) ? 0 : fail(error);
}

static int dumpProfile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!writers::readInputFile(path, writers::LargestInputFile, bytes, error))
        return fail(error);
    const std::string text(bytes.begin(), bytes.end());
    ProfileRecord record;
    if (!record.decode(text))
    {
        // Under four bytes there is no version to report. From four bytes on, the message names
        // the version that decode left in the record.
        if (text.size() < 4)
            return fail(path + ": no profile (" + std::to_string(text.size()) + " bytes)");
        return fail(path + ": profile of version " + std::to_string(record.version) +
                    ", the client reads version 2 only");
    }
    using irr::core::printableText;
    // A file of another size that still decodes is printed and merely marked. Of the password
    // field only its first byte is looked at, to say whether it is filled; the text itself is not
    // shown.
    std::printf(
        "version: %d\nsize: %zu bytes%s\nuser name: %s\ne-mail: %s\ne-mail flag: %d\n"
        "country: %s\nscore: %d\npassword field: %s\n",
        record.version, text.size(), text.size() == ProfileRecord::kSize ? "" : " (not 502)",
        printableText(record.userName).c_str(), printableText(record.email).c_str(),
        record.emailFlag, printableText(record.country).c_str(), record.score,
        record.password[0] != '\0' ? "holds a password (moves to the credential file)" : "empty");
    return 0;
}

static int runOnline(const Args& args)
{
    if (args.size() >= 2 && args[0] == "new")
        return newProfile(args);
    if (args.size() == 2 && args[0] == "dump")
        return dumpProfile(args[1]);
    return usageError(onlineCommand);
}

} // namespace tennisdata
