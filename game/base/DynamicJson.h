// A JSON object that fills itself from JSON text: objects become JObject,
// arrays std::vector<any>, strings std::string, numbers float, true and
// false bool, null an empty any.
#pragma once

#include "JObject.h"
#include "JReader.h"
#include "JSON_parser.h"

#include <exception>
#include <string>
#include <vector>

// Thrown inside the parse for a value where a key belongs; the parse
// catches it and fails.
class not_well_formed_json : public std::exception
{
};

class DynamicJson : public JObject
{
public:
    DynamicJson() = default;

    // Parses the text (block comments allowed, at most 19 nested objects and
    // arrays) and makes this object its top-level object. Reading ends with
    // that object's close: whatever follows it ("}", a second value, any
    // other text) is ignored. A text that is cut short, malformed, nested too
    // deep, not an object, or that holds a number beyond the float range or
    // "\u0000" before that close leaves this object empty and failed().
    DynamicJson& deserializeFrom(JReader& reader);

    bool failed() const { return !error_.empty(); }
    // Why the last parse failed; empty after a success.
    const std::string& error() const { return error_; }

    // The parser's callback, context the DynamicJson; false (the parse stops)
    // for an event the tree cannot take, exceptions included.
    static bool _s_parser_callback(void* context, int type, const JSON_value_struct* value);

private:
    struct array_delim
    {
    };
    struct object_delim
    {
    };
    struct pair_delim
    {
        std::string key;
    };

    enum Construct
    {
        MEMBER = 0,
        ARRAY = 1,
        OBJECT = 2,
    };

    bool onEvent(int type, const JSON_value_struct* value);
    bool store(const any& v);
    void _m_pushState(int kind, const std::string& key);
    void _m_pushValue(const any& v);
    bool _m_popState();
    bool popArray();
    bool popObject();
    bool popMember();
    void fail(const char* why);
    // The message for a refusal of the parser, or null for a plain syntax error.
    const char* refusal(int parserError) const;

    std::vector<any> stack_;
    std::vector<int> state_;
    std::string error_;
    // Why the last event was refused, when the tree refused it.
    const char* refusal_ = nullptr;

    // True from a key until its value has been stored.
    static inline bool s_IsKey = false;
};
