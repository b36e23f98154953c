// tennis-data: the bundle builder and inspector.
#include "Command.h"

#include "OutputFile.h"
#include "TennisVersion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace tennisdata
{

// Keeps the list of registered commands and hands the process arguments to one of them. The list
// is built on first use, so a registration that runs before main finds it ready whatever order the
// source files initialize in. main answers version and help requests itself, then looks up the
// verb, splits the options and runs the command, whose result becomes the exit status. usageError
// supplies 2 and fail supplies 1 for that status.
static std::vector<Command>& commands()
{
    static std::vector<Command> all;
    return all;
}

bool registerCommand(const Command& command)
{
    commands().push_back(command);
    return true;
}

int usageError(const Command& command)
{
    std::fprintf(stderr, "usage: tennis-data %s\n", command.usage);
    return 2;
}

int usageError(const Command& command, const std::string& message)
{
    std::fprintf(stderr, "tennis-data %s: %s\n", command.name, message.c_str());
    return usageError(command);
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "tennis-data: %s\n", message.c_str());
    return 1;
}

static void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: tennis-data COMMAND [ARGS...]\n"
                      "       tennis-data help COMMAND    (or COMMAND --help) explains a command\n"
                      "       tennis-data --version\n\ncommands:\n");
    std::vector<Command> sorted = commands();
    // A copy is sorted, so the registry keeps the order that findCommand searches, and the listing
    // does not depend on registration order.
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const Command& c : sorted)
        std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
}

// The pointer refers into the registry vector and could dangle after a further registerCommand
// call.
static const Command* findCommand(std::string_view name)
{
    for (const Command& c : commands())
        if (name == c.name)
            return &c;
    return nullptr;
}

static int unknownCommand(std::string_view name)
{
    // The name is a string_view, which need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "tennis-data: unknown command '%.*s'. Try 'tennis-data help'.\n",
                 static_cast<int>(name.size()), name.data());
    return 2;
}

static int explain(const Command& command)
{
    std::printf("tennis-data %s: %s\n\nusage: tennis-data %s\n", command.name, command.summary,
                command.usage);
    return 0;
}

static bool asksForHelp(const Args& args)
{
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// "--name=value" is taken as "--name value", so every verb accepts both.
static Args splitOptions(char** first, char** last)
{
    Args args;
    for (char** at = first; at != last; ++at)
    {
        std::string argument = *at;
        std::size_t equals = argument.find('=');
        // Only the first '=' splits, and a name must follow the dashes: "--mount=a=b" becomes
        // "--mount" and "a=b", while "--=x" and "a=b" stay whole.
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos && equals > 2)
        {
            args.push_back(argument.substr(0, equals));
            args.push_back(argument.substr(equals + 1));
        }
        else
        {
            args.push_back(std::move(argument));
        }
    }
    return args;
}

} // namespace tennisdata

int main(int argc, char** argv)
{
    using namespace tennisdata;
    if (argc < 2)
    {
        printUsage(stderr);
        return 2;
    }
    const std::string_view verb = argv[1];
    if (verb == "--version")
    {
        if (*TENNIS_GIT_DESCRIBE)
            std::printf("tennis-data %s (%s)\n", TENNIS_VERSION, TENNIS_GIT_DESCRIBE);
        else
            std::printf("tennis-data %s\n", TENNIS_VERSION);
        return 0;
    }
    if (verb == "help" || verb == "--help" || verb == "-h")
    {
        // Help that was asked for goes to stdout with status 0; running without a command prints
        // the same list to stderr with status 2.
        if (argc == 2)
        {
            printUsage(stdout);
            return 0;
        }
        const Command* command = argc == 3 ? findCommand(argv[2]) : nullptr;
        if (argc == 3 && !command)
            return unknownCommand(argv[2]);
        if (!command)
        {
            std::fprintf(stderr, "usage: tennis-data help [COMMAND]\n");
            return 2;
        }
        return explain(*command);
    }
    const Command* command = findCommand(verb);
    if (!command)
        return unknownCommand(verb);
    const Args args = splitOptions(argv + 2, argv + argc);
    // Checked over all arguments after splitting, so --help wins wherever it stands and the
    // command is not run.
    if (asksForHelp(args))
        return explain(*command);
    writers::guardInputsFromReplacement();
    return command->run(args);
}
