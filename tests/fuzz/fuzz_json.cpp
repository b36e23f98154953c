// links: game_base engine_core engine_io
// The JSON text reader over arbitrary text: the tree builder and the bare
// parser with every option.
#include "base/DynamicJson.h"
#include "base/JSON_parser.h"
#include "base/JsonReader.h"

#include <cstddef>
#include <cstdint>

static bool acceptEverything(void*, int, const JSON_value_struct*)
{
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    JsonReader reader(data, static_cast<int>(size));
    DynamicJson tree;
    tree.deserializeFrom(reader);
    tree.getValue("a.b.c");

    JsonParserConfig config;
    init_JSON_config(&config);
    config.eventCallback = &acceptEverything;
    config.maxDepth = size > 0 && (data[0] & 1) != 0 ? -1 : 200;
    config.allowComments = size > 1 && (data[1] & 1) != 0;
    config.floatsAsText = size > 2 && (data[2] & 1) != 0;
    JsonParserState* parser = new_JSON_parser(&config);
    for (std::size_t i = 0; i < size; ++i)
        if (!JSON_parser_char(parser, data[i]))
            break;
    delete_JSON_parser(parser);
    return 0;
}
