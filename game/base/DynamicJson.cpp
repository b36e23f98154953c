/*
 * Builds a tree of values from the events of the character-wise JSON parser. Open constructs lie
 * as markers on a value stack, with a parallel stack of their kinds, and closing one folds
 * everything above its marker into a single value. A finished parse therefore leaves one value and
 * no open kind; if that value is an object, its members are swapped into this one. The key flag is
 * shared by all instances, so two parses must not overlap.
 */
#include "DynamicJson.h"

#include "os.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

// The parser's own bottom entry takes one level, so 20 lets 19 brackets nest.
static constexpr int kMaxDepth = 20;

bool DynamicJson::_s_parser_callback(void* context, int type, const JSON_value_struct* value)
{
    try
    {
        return static_cast<DynamicJson*>(context)->onEvent(type, value);
    }
    // A text the tree cannot hold ends the parse instead of the program.
    catch (const std::exception&)
    {
        return false;
    }
}

bool DynamicJson::onEvent(int type, const JSON_value_struct* value)
{
    switch (type)
    {
    case JSON_T_ARRAY_OPEN:
        s_IsKey = false;
        _m_pushState(ARRAY, "");
        return true;
    case JSON_T_OBJECT_OPEN:
        s_IsKey = false;
        _m_pushState(OBJECT, "");
        return true;
    case JSON_T_MEMBER_KEY:
        s_IsKey = true;
        _m_pushState(MEMBER, std::string(value->vu.str.value));
        return true;
    // A float holds 24 significant bits: 16777217 is stored as 16777216.
    case JSON_T_INTEGER:
        // Read from all 64 bits: the low 32 alone would turn 2147483648 negative.
        return store(static_cast<float>(value->vu.integer_value));
    case JSON_T_FLOAT:
    {
        // A number past the float range would be stored as an infinity.
        const long double number = value->vu.float_value;
        if (!std::isfinite(number) || std::fabs(number) > static_cast<long double>(FLT_MAX))
        {
            refusal_ = "a number is beyond the float range";
            return false;
        }
        return store(static_cast<float>(static_cast<double>(number)));
    }
    case JSON_T_NULL:
        return store(any());
    case JSON_T_TRUE:
        return store(true);
    case JSON_T_FALSE:
        return store(false);
    case JSON_T_STRING:
        // Reading a C string loses nothing here: the parser refuses NUL characters, so the first
        // one is the terminator.
        return store(std::string(value->vu.str.value));
    case JSON_T_ARRAY_CLOSE:
    case JSON_T_OBJECT_CLOSE:
        return !s_IsKey && _m_popState();
    default:
        return false;
    }
}

bool DynamicJson::store(const any& v)
{
    _m_pushValue(v);
    // A value behind a key completes its member at once; one in an array waits on the stack for
    // the closing bracket.
    const bool completed = !s_IsKey || _m_popState();
    s_IsKey = false;
    return completed;
}

void DynamicJson::_m_pushState(int kind, const std::string& key)
{
    switch (kind)
    {
    case ARRAY:
        stack_.push_back(array_delim());
        break;
    case OBJECT:
        stack_.push_back(object_delim());
        break;
    default:
        stack_.push_back(pair_delim{key});
    }
    state_.push_back(kind);
}

void DynamicJson::_m_pushValue(const any& v)
{
    // With a key open the top kind is MEMBER, so OBJECT here means a value without a key. The
    // callback turns the throw into a refused event.
    if (!state_.empty() && state_.back() == OBJECT)
        throw not_well_formed_json();
    stack_.push_back(v);
}

bool DynamicJson::popArray()
{
    // The last marker belongs to the array being closed, because inner arrays have already become
    // single values. A stack of marker, 1, 2 turns into one vector of 1 and 2 in the marker's
    // place.
    auto delimiter =
        std::find_if(stack_.rbegin(), stack_.rend(),
                     [](const any& entry) { return entry.type() == typeid(array_delim); });
    if (delimiter == stack_.rend())
        return false;
    const auto first = delimiter.base();
    std::vector<any> values(std::make_move_iterator(first), std::make_move_iterator(stack_.end()));
    stack_.erase(first - 1, stack_.end());
    stack_.push_back(std::move(values));
    return true;
}

bool DynamicJson::popObject()
{
    JObject object;
    while (!stack_.empty() && stack_.back().type() != typeid(object_delim))
    {
        // Members come off last first, so of a repeated key the first one stays.
        auto member = any_cast<std::pair<std::string, any>>(stack_.back());
        object[member.first] = std::move(member.second);
        stack_.pop_back();
    }
    if (stack_.empty())
        return false;
    stack_.back() = std::move(object);
    return true;
}

bool DynamicJson::popMember()
{
    if (stack_.size() < 2)
        return false;
    // The value lies on top of its key marker; the finished pair takes the marker's slot, where
    // popObject collects it.
    any value = std::move(stack_.back());
    stack_.pop_back();
    std::string key;
    if (const pair_delim* delimiter = any_cast<pair_delim>(&stack_.back()))
        key = delimiter->key;
    stack_.back() = std::pair<std::string, any>(std::move(key), std::move(value));
    return true;
}

bool DynamicJson::_m_popState()
{
    while (!state_.empty())
    {
        const int construct = state_.back();
        const bool closed = construct == ARRAY    ? popArray()
                            : construct == OBJECT ? popObject()
                                                  : popMember();
        if (!closed)
            return false;
        state_.pop_back();
        // Closing a value that sits behind a key also finishes that member, so the loop goes on.
        // In {"a":{}} the first closing brace folds the inner object, then the pair for a, and
        // stops at the outer object, which is still open.
        if (state_.empty() || state_.back() != MEMBER)
            return true;
    }
    return false;
}

void DynamicJson::fail(const char* why)
{
    error_ = why;
    clear();
    irr::os::Printer::log("Bad JSON text", why, irr::ELL_ERROR);
}

const char* DynamicJson::refusal(int parserError) const
{
    switch (parserError)
    {
    case JSON_E_TOO_DEEP:
        return "the text nests too deep";
    case JSON_E_NUL_CHARACTER:
        return "a string holds a NUL character";
    case JSON_E_CALLBACK:
        // Null when the tree refused without a message, as after an exception; the caller then
        // judges by the stacks.
        return refusal_;
    default:
        return nullptr;
    }
}

DynamicJson& DynamicJson::deserializeFrom(JReader& reader)
{
    JsonParserConfig config;
    init_JSON_config(&config);
    config.eventCallback = &DynamicJson::_s_parser_callback;
    config.callbackContext = this;
    config.maxDepth = kMaxDepth;
    config.allowComments = true;
    config.floatsAsText = false;
    s_IsKey = false;
    error_.clear();
    refusal_ = nullptr;

    JsonParserState* parser = new_JSON_parser(&config);
    while (reader && JSON_parser_char(parser, reader.read()))
    {
    }
    const JSON_error refused = JSON_parser_error(parser);
    delete_JSON_parser(parser);
    // Text behind the outermost closing brace also ends in a parser error, but one without a
    // message here, so the finished tree is still taken.
    const char* why = refusal(refused);
    if (why != nullptr)
    {
        fail(why);
        stack_.clear();
        state_.clear();
        s_IsKey = false;
        return *this;
    }

    // Text cut short or malformed used to stop the program here.
    JObject* top =
        stack_.size() == 1 && state_.empty() ? any_cast<JObject>(&stack_.back()) : nullptr;
    // The swap replaces the former members instead of merging; they go when the stack is cleared
    // below.
    if (top != nullptr)
        swap(*top);
    else if (stack_.size() == 1 && state_.empty())
        fail("the top level is not an object");
    else
        fail("the text is cut short or malformed");
    stack_.clear();
    state_.clear();
    s_IsKey = false;
    return *this;
}
