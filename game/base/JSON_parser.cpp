/*
 * Reads JSON one character at a time and reports keys, values and brackets through a callback,
 * without building a tree. A state tells what may come next, a stack of modes tells which brackets
 * are open, and a buffer collects the current string or number. Strings are reported at their
 * closing quote, but numbers and literals only when a comma, closing bracket or comment follows.
 * The first refused character ends the parse for good and its reason is kept. The end of the text
 * has no call of its own: the receiver must check that the outermost bracket was closed.
 */
#include "JSON_parser.h"

#include "ConvertUTF.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{

// What the top of the stack says about the innermost open bracket. An object alternates: MODE_KEY
// until a colon, MODE_OBJECT until the next comma, which is how endString tells a key from a
// string value. MODE_DONE is the bottom entry, on top again once the outermost bracket has closed.
enum Mode : signed char
{
    MODE_ARRAY = 1,
    MODE_DONE = 2,
    MODE_KEY = 3,
    MODE_OBJECT = 4,
};

// The order matters: hexDigit and literal step to the next state by adding one, so the ST_HEX,
// ST_TRUE, ST_FALSE and ST_NULL runs must stay consecutive.
enum State : signed char
{
    ST_START,        // before the top-level value
    ST_AFTER_VALUE,  // a value is complete; a comma or a closing bracket may follow
    ST_OBJECT_START, // behind '{': a key or '}'
    ST_KEY,          // behind a comma in an object: a key
    ST_COLON,        // behind a key
    ST_VALUE,        // behind a colon or a comma in an array
    ST_ARRAY_START,  // behind '[': a value or ']'
    ST_STRING,
    ST_ESCAPE,
    ST_HEX1,
    ST_HEX2,
    ST_HEX3,
    ST_HEX4,
    ST_LOW_BACKSLASH, // a high surrogate was read: its low half must follow at once
    ST_LOW_U,
    ST_MINUS,
    ST_ZERO,
    ST_INTEGER,
    ST_POINT,
    ST_FRACTION,
    ST_EXPONENT_START,
    ST_EXPONENT_SIGN,
    ST_EXPONENT,
    ST_TRUE1,
    ST_TRUE2,
    ST_TRUE3,
    ST_FALSE1,
    ST_FALSE2,
    ST_FALSE3,
    ST_FALSE4,
    ST_NULL1,
    ST_NULL2,
    ST_NULL3,
    ST_COMMENT_START,
    ST_COMMENT,
    ST_COMMENT_STAR,
    ST_REFUSED,
};

constexpr int kInlineStackSize = 128;
constexpr std::size_t kInlineBufferSize = 3500;

} // namespace

// stack and parseBuffer point either into this struct or to the heap, so it must not be copied
// member by member.
struct JsonParserState
{
    JSON_parser_callback callback;
    void* context;
    signed char state;
    signed char stateBeforeComment;
    // The token that has been read but not yet reported; JSON_T_NONE when there is none.
    signed char type;
    signed char error;
    bool allowComments;
    bool floatsAsText;
    // First half of a surrogate pair that waits for its second; 0 when none waits.
    unsigned short highSurrogate;
    unsigned short unit;
    int depth;
    int top;
    signed char* stack;
    int stackCapacity;
    char* parseBuffer;
    std::size_t parseBufferCapacity;
    std::size_t parse_buffer_count;
    signed char staticStack[kInlineStackSize];
    char staticParseBuffer[kInlineBufferSize];
};

void init_JSON_config(JsonParserConfig* config)
{
    if (config == nullptr)
        return;
    std::memset(config, 0, sizeof(*config));
    config->maxDepth = 127;
}

// The settings are copied, so config may go after the call, but the callback context must last as
// long as the parse. The caller ends the parser with delete_JSON_parser.
JsonParserState* new_JSON_parser(const JsonParserConfig* config)
{
    JsonParserConfig defaults;
    init_JSON_config(&defaults);
    if (config == nullptr)
        config = &defaults;

    JsonParserState* jc = new JsonParserState{};
    jc->callback = config->eventCallback;
    jc->context = config->callbackContext;
    jc->allowComments = config->allowComments;
    jc->floatsAsText = config->floatsAsText;
    // 0 would leave no room even for the bottom entry.
    jc->depth = config->maxDepth == 0 ? 1 : config->maxDepth;
    // A limit beyond the inline size gets its whole stack now, so only a parser without a limit
    // ever grows its stack in push.
    if (jc->depth < 0 || jc->depth <= kInlineStackSize)
    {
        jc->stack = jc->staticStack;
        jc->stackCapacity = kInlineStackSize;
    }
    else
    {
        jc->stack = new signed char[static_cast<std::size_t>(jc->depth)];
        jc->stackCapacity = jc->depth;
    }
    jc->parseBuffer = jc->staticParseBuffer;
    jc->parseBufferCapacity = kInlineBufferSize;
    jc->top = -1;
    jc->stack[++jc->top] = MODE_DONE;
    jc->state = ST_START;
    jc->type = JSON_T_NONE;
    return jc;
}

void delete_JSON_parser(JsonParserState* jc)
{
    if (jc == nullptr)
        return;
    if (jc->stack != jc->staticStack)
        delete[] jc->stack;
    if (jc->parseBuffer != jc->staticParseBuffer)
        delete[] jc->parseBuffer;
    delete jc;
}

static bool push(JsonParserState* jc, Mode mode)
{
    // top + 1 is the number of entries in use. With a limit of 20 the bottom entry and 19 brackets
    // fit, and the twentieth bracket is refused.
    if (jc->depth >= 0 && jc->top + 1 >= jc->depth)
    {
        jc->error = JSON_E_TOO_DEEP;
        return false;
    }
    if (jc->top + 1 >= jc->stackCapacity)
    {
        const int capacity = jc->stackCapacity * 2;
        signed char* grown = new signed char[static_cast<std::size_t>(capacity)];
        std::memcpy(grown, jc->stack, static_cast<std::size_t>(jc->stackCapacity));
        if (jc->stack != jc->staticStack)
            delete[] jc->stack;
        jc->stack = grown;
        jc->stackCapacity = capacity;
    }
    jc->stack[++jc->top] = mode;
    return true;
}

static signed char currentMode(const JsonParserState* jc)
{
    return jc->stack[jc->top];
}

static void append(JsonParserState* jc, char c)
{
    // The 2 covers the new character and the terminating zero: the inline 3500 bytes hold 3499
    // characters, and the next one moves the text to 7000 bytes.
    if (jc->parse_buffer_count + 2 > jc->parseBufferCapacity)
    {
        const std::size_t capacity = jc->parseBufferCapacity * 2;
        char* grown = new char[capacity];
        std::memcpy(grown, jc->parseBuffer, jc->parse_buffer_count);
        if (jc->parseBuffer != jc->staticParseBuffer)
            delete[] jc->parseBuffer;
        jc->parseBuffer = grown;
        jc->parseBufferCapacity = capacity;
    }
    jc->parseBuffer[jc->parse_buffer_count++] = c;
    jc->parseBuffer[jc->parse_buffer_count] = '\0';
}

static void clearBuffer(JsonParserState* jc)
{
    jc->parse_buffer_count = 0;
    jc->parseBuffer[0] = '\0';
}

static bool report(JsonParserState* jc, int type, const JSON_value_struct* value)
{
    // A missing callback accepts everything. value is null for brackets and for the literals null,
    // true and false.
    if (jc->callback == nullptr || jc->callback(jc->context, type, value))
        return true;
    jc->error = JSON_E_CALLBACK;
    return false;
}

static bool reportText(JsonParserState* jc, int type)
{
    JSON_value_struct value;
    // The receiver must copy the text during the callback, as the buffer is cleared and reused for
    // the next token.
    value.vu.str.value = jc->parseBuffer;
    value.vu.str.length = jc->parse_buffer_count;
    return report(jc, type, &value);
}

static bool reportNumber(JsonParserState* jc)
{
    JSON_value_struct value;
    if (jc->type == JSON_T_INTEGER)
    {
        // strtoll leaves errno alone on success, so an old ERANGE would be taken for an overflow.
        errno = 0;
        value.vu.integer_value = std::strtoll(jc->parseBuffer, nullptr, 10);
        // 9223372036854775807 passes as an integer; one more sets ERANGE and goes on as a float.
        if (errno != ERANGE)
            return report(jc, JSON_T_INTEGER, &value);
        // Beyond 64 bits an integer keeps its magnitude as a float.
    }
    if (jc->floatsAsText)
        return reportText(jc, JSON_T_FLOAT);
    value.vu.float_value = std::strtold(jc->parseBuffer, nullptr);
    return report(jc, JSON_T_FLOAT, &value);
}

// Reports the number or literal that the following token ends.
static bool reportPending(JsonParserState* jc)
{
    bool accepted = true;
    switch (jc->type)
    {
    case JSON_T_INTEGER:
    case JSON_T_FLOAT:
        accepted = reportNumber(jc);
        break;
    case JSON_T_NULL:
    case JSON_T_TRUE:
    case JSON_T_FALSE:
        accepted = report(jc, jc->type, nullptr);
        break;
    // Strings do not wait here: endString has already reported them and cleared the type.
    default:
        break;
    }
    // Cleared so that one value is not reported twice, by a comment behind it and again by the
    // comma after that.
    jc->type = JSON_T_NONE;
    clearBuffer(jc);
    return accepted;
}

static bool isWhiteSpace(int ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

static bool isDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}

static int hexValue(int ch)
{
    if (isDigit(ch))
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

static bool openContainer(JsonParserState* jc, bool object)
{
    // The event goes out before the depth check, so when nesting is too deep the receiver has seen
    // an opening without a close.
    if (!report(jc, object ? JSON_T_OBJECT_OPEN : JSON_T_ARRAY_OPEN, nullptr))
        return false;
    if (!push(jc, object ? MODE_KEY : MODE_ARRAY))
        return false;
    jc->state = object ? ST_OBJECT_START : ST_ARRAY_START;
    return true;
}

static bool closeContainer(JsonParserState* jc, bool object)
{
    const signed char expected = object ? MODE_OBJECT : MODE_ARRAY;
    const bool empty = jc->state == (object ? ST_OBJECT_START : ST_ARRAY_START);
    const signed char mode = currentMode(jc);
    // An object closes behind a value, in MODE_OBJECT, or directly when empty, still in MODE_KEY.
    // The wrong kind of bracket, as in [1}, is refused.
    if (mode != expected && !(object && empty && mode == MODE_KEY))
        return false;
    // The last number or literal must reach the receiver before its container closes: [1] gives
    // open, 1, close.
    if (!reportPending(jc))
        return false;
    if (!report(jc, object ? JSON_T_OBJECT_CLOSE : JSON_T_ARRAY_CLOSE, nullptr))
        return false;
    --jc->top;
    jc->state = ST_AFTER_VALUE;
    return true;
}

static bool comma(JsonParserState* jc)
{
    const signed char mode = currentMode(jc);
    if (mode != MODE_ARRAY && mode != MODE_OBJECT)
        return false;
    if (!reportPending(jc))
        return false;
    if (mode == MODE_OBJECT)
    {
        // Back to waiting for a key. Neither ST_KEY nor ST_VALUE accepts a closing bracket, so a
        // trailing comma as in [1,] is refused.
        jc->stack[jc->top] = MODE_KEY;
        jc->state = ST_KEY;
    }
    else
        jc->state = ST_VALUE;
    return true;
}

static bool startComment(JsonParserState* jc, signed char resumeState)
{
    if (!jc->allowComments)
        return false;
    // A value directly before the slash ends there, so it is reported before the comment is read.
    if (!reportPending(jc))
        return false;
    jc->stateBeforeComment = resumeState;
    jc->state = ST_COMMENT_START;
    return true;
}

// What ends a number or literal: white space, a comma, a closing bracket or a comment.
static bool endValue(JsonParserState* jc, int ch, bool commentMayFollow)
{
    if (isWhiteSpace(ch))
    {
        // The value stays pending: white space ends it, but the token after that reports it. A
        // second value, as in [1 2], is refused in ST_AFTER_VALUE.
        jc->state = ST_AFTER_VALUE;
        return true;
    }
    switch (ch)
    {
    case ',':
        return comma(jc);
    case ']':
        return closeContainer(jc, false);
    case '}':
        return closeContainer(jc, true);
    case '/':
        return commentMayFollow && startComment(jc, ST_AFTER_VALUE);
    default:
        return false;
    }
}

static bool startValue(JsonParserState* jc, int ch)
{
    switch (ch)
    {
    case '{':
        return openContainer(jc, true);
    case '[':
        return openContainer(jc, false);
    case '"':
        jc->type = JSON_T_STRING;
        jc->state = ST_STRING;
        return true;
    case '-':
        jc->state = ST_MINUS;
        break;
    case '0':
        // A leading zero has its own state, which takes no further digit: 01 is refused.
        jc->state = ST_ZERO;
        break;
    case 't':
        jc->type = JSON_T_TRUE;
        jc->state = ST_TRUE1;
        return true;
    case 'f':
        jc->type = JSON_T_FALSE;
        jc->state = ST_FALSE1;
        return true;
    case 'n':
        jc->type = JSON_T_NULL;
        jc->state = ST_NULL1;
        return true;
    default:
        if (!isDigit(ch))
            return false;
        jc->state = ST_INTEGER;
    }
    jc->type = JSON_T_INTEGER;
    append(jc, static_cast<char>(ch));
    return true;
}

static bool endString(JsonParserState* jc)
{
    const signed char mode = currentMode(jc);
    const bool key = mode == MODE_KEY;
    if (!reportText(jc, key ? JSON_T_MEMBER_KEY : JSON_T_STRING))
        return false;
    jc->type = JSON_T_NONE;
    clearBuffer(jc);
    jc->state = key ? ST_COLON : ST_AFTER_VALUE;
    return true;
}

static bool appendUTF16(JsonParserState* jc, const unsigned short* units, int count)
{
    // A surrogate pair makes 4 bytes in UTF-8 and a single unit at most 3, so 8 are enough.
    unsigned char bytes[8];
    const unsigned short* in = units;
    unsigned char* out = bytes;
    if (ConvertUTF16toUTF8(&in, units + count, &out, bytes + sizeof(bytes), UTF_STRICT) != UTF_OK)
        return false;
    for (const unsigned char* b = bytes; b < out; ++b)
        append(jc, static_cast<char>(*b));
    return true;
}

static bool isHighSurrogate(unsigned short unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

static bool isLowSurrogate(unsigned short unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

static bool finishEscape(JsonParserState* jc)
{
    const unsigned short unit = jc->unit;
    jc->unit = 0;
    if (jc->highSurrogate != 0)
    {
        // D83D followed by DE00 becomes U+1F600, four bytes in UTF-8; a high half followed by any
        // other unit is refused.
        if (!isLowSurrogate(unit))
            return false;
        const unsigned short pair[2] = {jc->highSurrogate, unit};
        jc->highSurrogate = 0;
        jc->state = ST_STRING;
        return appendUTF16(jc, pair, 2);
    }
    if (isHighSurrogate(unit))
    {
        jc->highSurrogate = unit;
        jc->state = ST_LOW_BACKSLASH;
        return true;
    }
    if (isLowSurrogate(unit))
        return false;
    // A NUL would cut the text short for a receiver that reads it as a C string. The error set
    // here stays, because JSON_parser_char fills in a reason only where none is set.
    if (unit == 0)
    {
        jc->error = JSON_E_NUL_CHARACTER;
        return false;
    }
    jc->state = ST_STRING;
    return appendUTF16(jc, &unit, 1);
}

static bool escape(JsonParserState* jc, int ch)
{
    char c;
    switch (ch)
    {
    case '"':
    case '\\':
    case '/':
        c = static_cast<char>(ch);
        break;
    case 'b':
        c = '\b';
        break;
    case 'f':
        c = '\f';
        break;
    case 'n':
        c = '\n';
        break;
    case 'r':
        c = '\r';
        break;
    case 't':
        c = '\t';
        break;
    case 'u':
        jc->state = ST_HEX1;
        return true;
    default:
        return false;
    }
    append(jc, c);
    jc->state = ST_STRING;
    return true;
}

static bool hexDigit(JsonParserState* jc, int ch)
{
    const int value = hexValue(ch);
    if (value < 0)
        return false;
    // Each digit shifts the earlier ones up by four bits: 0, 0, 4, 1 give 0x41, the letter A.
    jc->unit = static_cast<unsigned short>((jc->unit << 4) | value);
    if (jc->state == ST_HEX4)
        return finishEscape(jc);
    ++jc->state;
    return true;
}

static bool literal(JsonParserState* jc, int ch, char expected, bool last)
{
    if (ch != expected)
        return false;
    // startValue took the first letter and set the type; the finished literal stays pending until
    // the following token reports it.
    jc->state = static_cast<signed char>(last ? ST_AFTER_VALUE : jc->state + 1);
    return true;
}

// White space, a comment, or the token the state expects between tokens.
static bool betweenTokens(JsonParserState* jc, int ch)
{
    if (isWhiteSpace(ch))
        return true;
    // The comment hands back the same state, so the parse goes on as if it had not been there.
    if (ch == '/')
        return startComment(jc, jc->state);
    switch (jc->state)
    {
    case ST_START:
        // The outermost value must be an object or array: its closing bracket then reports the
        // last number, for which the end of the text would give no signal.
        return (ch == '{' || ch == '[') && startValue(jc, ch);
    case ST_AFTER_VALUE:
        return endValue(jc, ch, true);
    case ST_OBJECT_START:
        if (ch == '}')
            return closeContainer(jc, true);
        [[fallthrough]];
    case ST_KEY:
        if (ch != '"')
            return false;
        jc->type = JSON_T_STRING;
        jc->state = ST_STRING;
        return true;
    case ST_COLON:
        if (ch != ':' || currentMode(jc) != MODE_KEY)
            return false;
        // From here to the next comma a string in this object is a value, not a key.
        jc->stack[jc->top] = MODE_OBJECT;
        jc->state = ST_VALUE;
        return true;
    case ST_ARRAY_START:
        if (ch == ']')
            return closeContainer(jc, false);
        [[fallthrough]];
    default:
        return startValue(jc, ch);
    }
}

// Accepted characters reach the append at the end; the character that ends the number returns
// through endValue and so stays out of the buffer.
static bool number(JsonParserState* jc, int ch)
{
    switch (jc->state)
    {
    case ST_MINUS:
        if (!isDigit(ch))
            return false;
        jc->state = ch == '0' ? ST_ZERO : ST_INTEGER;
        break;
    case ST_ZERO:
        if (ch != '.')
            return endValue(jc, ch, true);
        jc->type = JSON_T_FLOAT;
        jc->state = ST_POINT;
        break;
    case ST_INTEGER:
    case ST_FRACTION:
        if (ch == '.' && jc->state == ST_INTEGER)
        {
            jc->type = JSON_T_FLOAT;
            jc->state = ST_POINT;
        }
        else if (ch == 'e' || ch == 'E')
        {
            jc->type = JSON_T_FLOAT;
            jc->state = ST_EXPONENT_START;
        }
        else if (!isDigit(ch))
            return endValue(jc, ch, true);
        break;
    case ST_POINT:
        // Digits behind the point may be missing: 1. followed by a comma is reported as the float
        // 1. A comment needs white space before it here, as it does behind an exponent.
        if (ch == 'e' || ch == 'E')
            jc->state = ST_EXPONENT_START;
        else if (isDigit(ch))
            jc->state = ST_FRACTION;
        else
            return endValue(jc, ch, false);
        break;
    case ST_EXPONENT_START:
        if (ch == '+' || ch == '-')
            jc->state = ST_EXPONENT_SIGN;
        else if (isDigit(ch))
            jc->state = ST_EXPONENT;
        else
            return false;
        break;
    case ST_EXPONENT_SIGN:
        if (!isDigit(ch))
            return false;
        jc->state = ST_EXPONENT;
        break;
    default: // ST_EXPONENT
        if (!isDigit(ch))
            return endValue(jc, ch, false);
    }
    append(jc, static_cast<char>(ch));
    return true;
}

static bool comment(JsonParserState* jc, int ch)
{
    switch (jc->state)
    {
    case ST_COMMENT_START:
        if (ch != '*')
            return false;
        jc->state = ST_COMMENT;
        return true;
    case ST_COMMENT:
        if (ch == '*')
            jc->state = ST_COMMENT_STAR;
        return true;
    default: // ST_COMMENT_STAR
        // Another star keeps the state, so that a run of stars before the slash still closes the
        // comment.
        if (ch == '/')
            jc->state = jc->stateBeforeComment;
        else if (ch != '*')
            jc->state = ST_COMMENT;
        return true;
    }
}

static bool consume(JsonParserState* jc, int ch)
{
    switch (jc->state)
    {
    case ST_START:
    case ST_AFTER_VALUE:
    case ST_OBJECT_START:
    case ST_KEY:
    case ST_COLON:
    case ST_VALUE:
    case ST_ARRAY_START:
        return betweenTokens(jc, ch);
    case ST_STRING:
        if (ch == '"')
            return endString(jc);
        if (ch == '\\')
        {
            jc->state = ST_ESCAPE;
            return true;
        }
        // This catches raw tabs, newlines and carriage returns; the other control characters have
        // already been refused in JSON_parser_char.
        if (ch < 0x20)
            return false;
        append(jc, static_cast<char>(ch));
        return true;
    case ST_ESCAPE:
        return escape(jc, ch);
    case ST_HEX1:
    case ST_HEX2:
    case ST_HEX3:
    case ST_HEX4:
        return hexDigit(jc, ch);
    case ST_LOW_BACKSLASH:
        if (ch != '\\')
            return false;
        jc->state = ST_LOW_U;
        return true;
    case ST_LOW_U:
        if (ch != 'u')
            return false;
        // The low half runs through the same digit states; finishEscape recognises it by the
        // waiting highSurrogate.
        jc->state = ST_HEX1;
        return true;
    case ST_MINUS:
    case ST_ZERO:
    case ST_INTEGER:
    case ST_POINT:
    case ST_FRACTION:
    case ST_EXPONENT_START:
    case ST_EXPONENT_SIGN:
    case ST_EXPONENT:
        return number(jc, ch);
    case ST_TRUE1:
        return literal(jc, ch, 'r', false);
    case ST_TRUE2:
        return literal(jc, ch, 'u', false);
    case ST_TRUE3:
        return literal(jc, ch, 'e', true);
    case ST_FALSE1:
        return literal(jc, ch, 'a', false);
    case ST_FALSE2:
        return literal(jc, ch, 'l', false);
    case ST_FALSE3:
        return literal(jc, ch, 's', false);
    case ST_FALSE4:
        return literal(jc, ch, 'e', true);
    case ST_NULL1:
        return literal(jc, ch, 'u', false);
    case ST_NULL2:
        return literal(jc, ch, 'l', false);
    case ST_NULL3:
        return literal(jc, ch, 'l', true);
    case ST_COMMENT_START:
    case ST_COMMENT:
    case ST_COMMENT_STAR:
        return comment(jc, ch);
    default:
        return false;
    }
}

bool JSON_parser_char(JsonParserState* jc, int ch)
{
    if (jc == nullptr || jc->state == ST_REFUSED)
        return false;
    // These are refused in every state, inside comments too.
    const bool control = ch < 0x20 && !isWhiteSpace(ch);
    if (ch < 0 || control || !consume(jc, ch))
    {
        // With only the bottom entry left and a value complete, the outermost bracket has closed,
        // so the refused character is surplus text and the events reported before it form a whole
        // value.
        if (jc->error == JSON_E_NONE)
            jc->error =
                jc->top == 0 && jc->state == ST_AFTER_VALUE ? JSON_E_AFTER_END : JSON_E_SYNTAX;
        jc->state = ST_REFUSED;
        return false;
    }
    return true;
}

JSON_error JSON_parser_error(const JsonParserState* jc)
{
    return jc == nullptr ? JSON_E_SYNTAX : static_cast<JSON_error>(jc->error);
}
