// The JSON text reader: its grammar and deviations, the value tree and the
// dotted-path lookups.
#include "base/DynamicJson.h"
#include "base/JSON_parser.h"
#include "base/JsonReader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Tests JSON reading at two levels. accepts feeds a text character by character to the parser
// alone, with record copying each event into an Event, so grammar, depth and event order show
// without a tree. parse takes the full path through JsonReader into a DynamicJson, and number then
// fetches floats from it by path. The levels can differ on one text: the parser takes a top-level
// array, the tree refuses it.
struct Event
{
    int type;
    std::string text;
    long long integer = 0;
    long double number = 0;
};

// value is read only for the types handled below; other events keep zero and empty text. Returning
// true lets the parser go on.
bool record(void* context, int type, const JSON_value_struct* value)
{
    Event event{type, ""};
    if (type == JSON_T_STRING || type == JSON_T_MEMBER_KEY)
        event.text.assign(value->vu.str.value, value->vu.str.length);
    if (type == JSON_T_INTEGER)
        event.integer = value->vu.integer_value;
    if (type == JSON_T_FLOAT)
        event.number = value->vu.float_value;
    static_cast<std::vector<Event>*>(context)->push_back(event);
    return true;
}

// Whether the parser takes every character of the text.
bool accepts(const std::string& text, std::vector<Event>* events = nullptr, int maxDepth = 20)
{
    std::vector<Event> ignored;
    JsonParserConfig config;
    init_JSON_config(&config);
    config.eventCallback = &record;
    config.callbackContext = events != nullptr ? events : &ignored;
    config.maxDepth = maxDepth;
    config.allowComments = true;
    JsonParserState* parser = new_JSON_parser(&config);
    bool all = true;
    // Only refused characters count. The parser is not asked whether the text is complete, so an
    // unclosed "[" passes here. The cast makes bytes from 0x80 up negative even where plain char
    // is unsigned.
    for (char c : text)
        if (!JSON_parser_char(parser, static_cast<signed char>(c)))
        {
            all = false;
            break;
        }
    delete_JSON_parser(parser);
    return all;
}

DynamicJson parse(const std::string& text)
{
    JsonReader reader(text.data(), static_cast<int>(text.size()));
    DynamicJson tree;
    tree.deserializeFrom(reader);
    return tree;
}

// The pointer form of any_cast gives null instead of throwing, so a missing path or a value of
// another type comes back as -12345.
float number(DynamicJson& tree, const char* path)
{
    const float* value = any_cast<float>(&tree.getValue(path));
    return value != nullptr ? *value : -12345.0f;
}

} // namespace

TEST(JsonText, GrammarAndDeviations)
{
    // A high surrogate needs an escaped low one right behind it: d83d with de00 passes, while d83d
    // before x or 0041 fails, and so does de00 alone.
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        {"{}", true},
        {"[]", true},
        {" \t\r\n{ \"a\" : [ 1 , -2.5e+3 , true , false , null , \"s\" ] } ", true},
        {"{\"a\":0e5}", false}, // nothing but a point may follow a leading zero
        {"{\"a\":1.}", true},   // a point may end a number
        {"{\"a\":1.e5}", true}, // or be followed by an exponent
        {"{\"a\":-}", false},
        {"{\"a\":01}", false},
        {"{\"a\":1e}", false},
        {"{\"a\":+1}", false},
        {"{\"a\":/* c */1}", true},
        {"{\"a\":1/* behind a number */}", true},
        {"{\"a\":1./* behind a point */}", false},
        {"{\"a\":1e5/* behind an exponent */}", false},
        {"/* before */{}", true},
        {"{\"a\":1 // line\n}", false},
        {"{\"a\":\"tab\there\"}", false},
        {"{\"a\":\"\\q\"}", false},
        {"{\"a\":1,}", false},
        {"[1,]", false},
        {"{\"a\"}", false},
        {"{,}", false},
        {"1", false},
        {"\"text\"", false},
        {"{\"a\":tru}", false},
        {"{\"a\":nul}", false},
        {"{\"a\":truex}", false},
        {"{\"a\":\"\\u00e9\"}", true},
        {"{\"a\":\"\\ud83d\\ude00\"}", true},
        {"{\"a\":\"\\ud83dx\"}", false},
        {"{\"a\":\"\\ud83d\\u0041\"}", false},
        {"{\"a\":\"\\ude00\"}", false},
        {"{\"a\":\"\\u00g0\"}", false},
        {"{\"\xc3\xa9\":1}", false}, // bytes from 0x80 up arrive negative
        {"{} {", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accepts(c.text), c.accepted) << c.text;
}

TEST(JsonText, NestingStopsAtTheDepthLimit)
{
    // The limit itself is out of reach: at 20, nineteen open brackets pass and the twentieth is
    // refused.
    EXPECT_TRUE(accepts(std::string(19, '[') + std::string(19, ']')));
    EXPECT_FALSE(accepts(std::string(20, '[')));
    // A depth of -1 lifts the limit, while 0 is a real limit that refuses the first bracket.
    EXPECT_TRUE(accepts(std::string(300, '[') + std::string(300, ']'), nullptr, -1));
    EXPECT_FALSE(accepts("[", nullptr, 0));
}

TEST(JsonText, EventsCarryTheirValues)
{
    std::vector<Event> events;
    ASSERT_TRUE(accepts("{\"k\":[12,-7.25,\"a\\n\\u00e9\\ud83d\\ude00\"]}", &events));
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].type, JSON_T_OBJECT_OPEN);
    EXPECT_EQ(events[1].type, JSON_T_MEMBER_KEY);
    EXPECT_EQ(events[1].text, "k");
    EXPECT_EQ(events[2].type, JSON_T_ARRAY_OPEN);
    EXPECT_EQ(events[3].type, JSON_T_INTEGER);
    EXPECT_EQ(events[3].integer, 12);
    EXPECT_EQ(events[4].type, JSON_T_FLOAT);
    EXPECT_EQ(events[4].number, -7.25L);
    EXPECT_EQ(events[5].type, JSON_T_STRING);
    // The escape 00e9 becomes the bytes c3 a9. The pair d83d, de00 joins to 0x10000 + (0x3d << 10)
    // + 0x200 = 0x1f600, which takes the four bytes f0 9f 98 80.
    EXPECT_EQ(events[5].text, "a\n\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(events[6].type, JSON_T_ARRAY_CLOSE);
    EXPECT_EQ(events[7].type, JSON_T_OBJECT_CLOSE);
}

TEST(JsonText, LongStringsOutgrowTheInlineBuffer)
{
    const std::string longText(20000, 'x');
    std::vector<Event> events;
    ASSERT_TRUE(accepts("[\"" + longText + "\"]", &events));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].text, longText);
}

TEST(JsonText, NumbersBecomeFloats)
{
    DynamicJson tree = parse("{\"i\":3,\"big\":2147483648,\"huge\":-9007199254740993,"
                             "\"e\":1e2,\"p\":1.,\"f\":-0.5,\"c\":5/* note */}");
    ASSERT_FALSE(tree.failed()) << tree.error();
    EXPECT_EQ(number(tree, "i"), 3.0f);
    // This is 2^31, one past the largest signed 32-bit integer.
    EXPECT_EQ(number(tree, "big"), 2147483648.0f) << "all 64 bits count";
    // -(2^53 + 1) has no exact float; the value and the literal both round to -2^53, so they
    // compare equal.
    EXPECT_EQ(number(tree, "huge"), -9007199254740993.0f);
    EXPECT_EQ(number(tree, "e"), 100.0f);
    EXPECT_EQ(number(tree, "p"), 1.0f);
    EXPECT_EQ(number(tree, "f"), -0.5f);
    EXPECT_EQ(number(tree, "c"), 5.0f);
}

TEST(JsonText, TheTreeHoldsEveryKindOfValue)
{
    // The path x.y fits two values here, the member named "x.y" and the y inside x. The first
    // wins, so the nested one is reached by taking x out first.
    DynamicJson tree = parse("{\"x\":{\"y\":true},\"x.y\":\"direct\",\"list\":[1,\"two\",null,"
                             "[false],{\"in\":4}],\"a\":1,\"a\":2,\"n\":null} /* end */\n");
    ASSERT_FALSE(tree.failed()) << tree.error();
    EXPECT_EQ(any_cast<std::string>(tree.getValue("x.y")), "direct") << "whole key first";
    EXPECT_TRUE(any_cast<bool>(any_cast<JObject>(tree.getValue("x")).getValue("y")));
    EXPECT_TRUE(tree.getValue("x.z").empty());
    EXPECT_TRUE(tree.getValue("y").empty());
    EXPECT_TRUE(tree.getValue("list.0").empty()) << "arrays cannot be entered";
    EXPECT_EQ(number(tree, "a"), 1.0f) << "a repeated key keeps its first value";
    // A null member and a missing one both look empty through getValue; find tells them apart.
    EXPECT_TRUE(tree.getValue("n").empty());
    EXPECT_NE(tree.find("n"), tree.end());

    const auto list = any_cast<std::vector<any>>(tree.getValue("list"));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(any_cast<float>(list[0]), 1.0f);
    EXPECT_EQ(any_cast<std::string>(list[1]), "two");
    EXPECT_TRUE(list[2].empty());
    EXPECT_FALSE(any_cast<bool>(any_cast<std::vector<any>>(list[3]).at(0)));
    EXPECT_EQ(any_cast<float>(any_cast<JObject>(list[4]).getValue("in")), 4.0f);

    // Values are not converted: a is stored as a float, so asking for a bool throws instead of
    // comparing it with zero.
    EXPECT_THROW(any_cast<bool>(tree.getValue("a")), bad_any_cast);
    EXPECT_STREQ(bad_any_cast().what(), "bad_any_cast: failed conversion using any_cast");
}

TEST(JsonText, BadTextFailsWithoutStoppingTheProgram)
{
    // Unlike in accepts, the end of the text matters here: an object cut short fails although each
    // of its characters is allowed.
    const char* texts[] = {"",
                           "{\"a\":1",
                           "{\"a\":",
                           "[1,2]",
                           "{\"a\":0e5}",
                           "{\"a\":[1,{",
                           "not json",
                           "{\"a\":\"\\ude00\"}",
                           "{\"a\":1 // no\n}"};
    for (const char* text : texts)
    {
        DynamicJson tree;
        // An old member is planted so that the emptiness check proves a failure clears earlier
        // content too.
        tree["old"] = 1.0f;
        JsonReader reader(text, static_cast<int>(std::string(text).size()));
        tree.deserializeFrom(reader);
        EXPECT_TRUE(tree.failed()) << text;
        EXPECT_TRUE(tree.empty()) << text;
    }
    // A null pointer counts as no text, whatever length comes with it.
    JsonReader nothing(nullptr, 10);
    DynamicJson tree;
    EXPECT_TRUE(tree.deserializeFrom(nothing).failed());

    // The same tree parses again after a failure.
    const std::string good = "{\"b\":2}";
    JsonReader reader(good.data(), static_cast<int>(good.size()));
    EXPECT_FALSE(tree.deserializeFrom(reader).failed());
    EXPECT_EQ(number(tree, "b"), 2.0f);
}

// Values the tree cannot hold as they stand fail the text, each with its reason.
TEST(JsonText, RefusalsSayWhy)
{
    // The largest float is about 3.403e38, so 3.4e38 fits and 1e39 does not. Fifty nines, written
    // as an integer, meet the same limit. Nineteen brackets inside the object make 20 levels in
    // all, which is refused.
    const struct
    {
        std::string text;
        const char* error; // null: accepted
    } cases[] = {
        {"{\"a\":3.4e38,\"b\":-3.4e38,\"c\":1e-60}", nullptr},
        {"{\"a\":1e39}", "a number is beyond the float range"},
        {"{\"a\":[-1e39]}", "a number is beyond the float range"},
        {"{\"a\":1e99999}", "a number is beyond the float range"},
        {"{\"a\":" + std::string(50, '9') + "}", "a number is beyond the float range"},
        {"{\"a\":\"A\\u0000B\"}", "a string holds a NUL character"},
        {"{\"\\u0000\":1}", "a string holds a NUL character"},
        {"{\"a\":1} \n/* note */\n", nullptr},
        {"{\"a\":" + std::string(19, '[') + std::string(19, ']') + "}", "the text nests too deep"},
        {"{\"a\":1", "the text is cut short or malformed"},
    };
    for (const auto& c : cases)
    {
        DynamicJson tree = parse(c.text);
        if (c.error == nullptr)
            EXPECT_FALSE(tree.failed()) << c.text << ": " << tree.error();
        else
            EXPECT_EQ(tree.error(), c.error) << c.text;
    }
    DynamicJson tiny = parse("{\"c\":1e-60}");
    EXPECT_EQ(number(tiny, "c"), 0.0f) << "too small for a float is zero, not an error";
}

// Once the top-level object is closed, whatever follows ends reading and the
// object stands, whichever character comes first.
TEST(JsonText, TextAfterTheTopLevelObjectIsIgnored)
{
    // The last tail is a single zero byte. It needs its explicit length, since a plain "\0"
    // literal would give an empty string.
    const std::string tails[] = {
        " trailing",         "x", "/x", "{}", ",", "}", "]", "\"b\":2", " // line", "/* open",
        std::string("\0", 1)};
    for (const std::string& tail : tails)
    {
        DynamicJson tree = parse("{\"a\":1}" + tail);
        EXPECT_FALSE(tree.failed()) << tail << ": " << tree.error();
        EXPECT_EQ(number(tree, "a"), 1.0f) << tail;
        // If the tail with a "b" member were read, this would give 2.
        EXPECT_EQ(number(tree, "b"), -12345.0f) << "read past the object: " << tail;
    }
}

TEST(JsonText, TheReaderGivesSignedBytes)
{
    const unsigned char bytes[] = {'a', 0xE9};
    JsonReader reader(bytes, 2);
    EXPECT_TRUE(static_cast<bool>(reader));
    EXPECT_EQ(reader.read(), 'a');
    // 0xE9 is 233, which as a signed byte is 233 - 256 = -23.
    EXPECT_EQ(reader.read(), static_cast<signed char>(0xE9));
    EXPECT_FALSE(static_cast<bool>(reader));
    // A read past the end gives 0, as a zero byte in the text would, so the end is told by testing
    // the reader itself.
    EXPECT_EQ(reader.read(), 0);
    char block[4];
    JsonReader again(bytes, 2);
    EXPECT_EQ(again.read(block, 4), 2);
    EXPECT_FALSE(static_cast<bool>(again));
}
