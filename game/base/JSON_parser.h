// A push parser of JSON text: fed one character at a time, it checks the
// syntax and reports each bracket, key and scalar value to a callback.
// Beyond plain JSON it accepts block comments (when allowed) and numbers
// such as "1." and "1.e5"; it refuses "0e5".
#pragma once

#include <cstddef>
#include <cstdint>

enum JSON_type
{
    JSON_T_NONE = 0,
    JSON_T_ARRAY_OPEN = 1,
    JSON_T_ARRAY_CLOSE = 2,
    JSON_T_OBJECT_OPEN = 3,
    JSON_T_OBJECT_CLOSE = 4,
    JSON_T_INTEGER = 5,
    JSON_T_FLOAT = 6,
    JSON_T_NULL = 7,
    JSON_T_TRUE = 8,
    JSON_T_FALSE = 9,
    JSON_T_STRING = 10,
    JSON_T_MEMBER_KEY = 11,
};

struct JSON_value_struct
{
    union
    {
        std::int64_t integer_value;
        long double float_value;
        struct
        {
            const char* value; // zero-terminated
            std::size_t length;
        } str;
    } vu;
};

// Returns true to go on parsing.
using JSON_parser_callback = bool (*)(void* context, int type, const JSON_value_struct* value);

struct JsonParserConfig
{
    JSON_parser_callback eventCallback;
    void* callbackContext;
    int maxDepth;
    bool allowComments;
    bool floatsAsText;
};

// Why the parser refused a character.
enum JSON_error
{
    JSON_E_NONE = 0,
    JSON_E_SYNTAX = 1,
    JSON_E_TOO_DEEP = 2,
    JSON_E_NUL_CHARACTER = 3, // "\u0000" would cut the zero-terminated string short
    JSON_E_CALLBACK = 4,
    JSON_E_AFTER_END = 5, // more than white space or comments after the top-level value
};

struct JsonParserState;

// Zeroes the configuration, with a depth limit of 127.
void init_JSON_config(JsonParserConfig* config);

// A null configuration means the defaults. A negative maxDepth means no limit.
JsonParserState* new_JSON_parser(const JsonParserConfig* config);
void delete_JSON_parser(JsonParserState* jc);

// Consumes one character. False means it was refused (a syntax error, too
// deep, refused by the callback); the parser then refuses everything after.
bool JSON_parser_char(JsonParserState* jc, int ch);
// The reason of the first refusal, JSON_E_NONE while nothing was refused.
JSON_error JSON_parser_error(const JsonParserState* jc);
