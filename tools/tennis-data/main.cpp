// tennis-data: the bundle builder and inspector.
#include "Command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tennisdata
{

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

int fail(const std::string& message)
{
    std::fprintf(stderr, "tennis-data: %s\n", message.c_str());
    return 1;
}

static void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: tennis-data COMMAND [ARGS...]\n\ncommands:\n");
    std::vector<Command> sorted = commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const Command& c : sorted)
        std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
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
    const std::string verb = argv[1];
    if (verb == "help" || verb == "--help" || verb == "-h")
    {
        printUsage(stdout);
        return 0;
    }
    for (const Command& c : commands())
    {
        if (verb == c.name)
            return c.run(Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "tennis-data: unknown command '%s'\n", verb.c_str());
    printUsage(stderr);
    return 2;
}
