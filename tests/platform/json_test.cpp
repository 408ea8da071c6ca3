// JSON: kinds kept apart on parsing, order, refusals, and both output layouts.
#include "platform/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellomar::platform {
namespace {

using Type = Variant::Type;

TEST(Json, ParseKeepsIntegersFloatsAndTextApart) {
    struct Case {
        const char* text;
        Variant value;
    };
    // A fraction or an exponent makes a float, even for whole values such as 2.0 and 1e3. Integers
    // hold the full int64_t range, and 18446744073709551615 lies beyond it, so it becomes a
    // double.
    const Case cases[] = {
        {"2", 2},
        {"-7", -7},
        {"2.0", 2.0},
        {"1e3", 1000.0},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"18446744073709551615", 18446744073709551615.0},
        {"\"2\"", "2"},
        {"true", true},
        {"null", Variant()},
        {" [1, 2.5, \"x\", [], {}] ", Array{1, 2.5, "x", Array{}, Dictionary{}}},
        {"\"\\u00e9\\n\"", "\xc3\xa9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<Variant> v = parse_json(c.text);
        ASSERT_TRUE(v);
        // The kind is compared separately, so the test does not depend on whether == tells 2 from
        // 2.0.
        EXPECT_EQ(v->type(), c.value.type());
        EXPECT_EQ(*v, c.value);
    }
}

TEST(Json, ObjectsKeepTheirOrderAndALaterDuplicateWins) {
    std::optional<Variant> v = parse_json(R"({"zeta": 1, "alpha": {"b": 2, "a": 3}, "zeta": 4})");
    ASSERT_TRUE(v && v->is_dictionary());
    // A repeated key keeps its first position but takes the last value: "zeta" stays ahead of
    // "alpha" and holds 4.
    EXPECT_EQ(v->dictionary().keys(), (Array{"zeta", "alpha"}));
    EXPECT_EQ(v->dictionary().get("zeta", {}), Variant(4));
    EXPECT_EQ(v->dictionary().get("alpha", {}).dictionary().keys(), (Array{"b", "a"}));
}

TEST(Json, NotJsonIsRefused) {
    // Among the less obvious ones are a leading zero, a second value after the first, a byte that
    // is not UTF-8, and half of a surrogate pair.
    const char* cases[] = {
        "",   "   ", "{",   "[1,]",  "{\"a\" 1}", "{a: 1}",      "'x'",
        "01", "1 2", "NaN", "[1] x", "\"\xff\"",  "\"\\ud800\"", "tru",
    };
    for (const char* text : cases) EXPECT_FALSE(parse_json(text)) << text;
    // Nesting this deep must end in a refusal and not exhaust the stack.
    std::string deep(100000, '[');
    EXPECT_FALSE(parse_json(deep));
    // Exactly JSON_MAX_DEPTH nested arrays still parse. The extra pair of brackets below makes one
    // level too many.
    std::string at_limit = std::string(JSON_MAX_DEPTH, '[') + std::string(JSON_MAX_DEPTH, ']');
    EXPECT_TRUE(parse_json(at_limit));
    std::string past = "[" + at_limit + "]";
    EXPECT_FALSE(parse_json(past));
}

TEST(Json, CompactOutputKeepsOrder) {
    Dictionary d{{"zeta", 1}, {"alpha", Array{true, Variant(), 2.0, 0.5}}, {"text", "a\"b"}};
    // The float 2.0 keeps its ".0", since a bare 2 would parse back as an integer.
    EXPECT_EQ(to_json(d), R"({"zeta":1,"alpha":[true,null,2.0,0.5],"text":"a\"b"})");
    EXPECT_EQ(to_json(Array{}), "[]");
    EXPECT_EQ(to_json(Dictionary{}), "{}");
}

TEST(Json, IndentedOutputSortsKeysAndIndentsByTwo) {
    // The keys are deliberately out of order: "empty" is added last but is written between "dates"
    // and "frames". Sorting applies inside nested objects too, and an empty object stays on one
    // line.
    Dictionary journal{
        {"counts", Dictionary{{"swipes", 12}, {"room_start:classic:001", 2}}},
        {"dates", Array{"2024-05-01"}},
        {"frames", 7},
        {"play_seconds", 1.5},
        {"empty", Dictionary{}},
    };
    EXPECT_EQ(to_json_indented(journal),
              "{\n"
              "  \"counts\": {\n"
              "    \"room_start:classic:001\": 2,\n"
              "    \"swipes\": 12\n"
              "  },\n"
              "  \"dates\": [\n"
              "    \"2024-05-01\"\n"
              "  ],\n"
              "  \"empty\": {},\n"
              "  \"frames\": 7,\n"
              "  \"play_seconds\": 1.5\n"
              "}");
}

TEST(Json, ValuesWithoutAJsonFormAreWrittenSafely) {
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no infinity or NaN, so both become null and do not survive a round trip as numbers.
    EXPECT_EQ(to_json(Array{inf, std::nan("")}), "[null,null]");
    // The raw string needs its j delimiter because the expected text itself contains a parenthesis
    // followed by a quote, which would end a plain one.
    EXPECT_EQ(to_json(Array{Vector2i(1, 2), Vector2(0.5, 1)}), R"j(["(1, 2)","(0.5, 1.0)"])j");
    EXPECT_EQ(to_json(ByteArray{1, 255}), "[1,255]");
    // Object keys must be text in JSON, so the integer key 3 is written as "3".
    EXPECT_EQ(to_json(Dictionary{{3, "x"}}), R"({"3":"x"})");
    // The invalid byte is replaced by U+FFFD, the three bytes ef bf bd, which keeps the output
    // valid UTF-8.
    EXPECT_EQ(to_json(std::string("a\xff")), "\"a\xef\xbf\xbd\"");
}

TEST(Json, RoundTrip) {
    Variant value = Dictionary{
        {"writes", Array{Dictionary{{"update", Dictionary{{"n", 1}}}, {"exists", false}}}},
        {"f", 0.1},
        {"i", -3}};
    std::optional<Variant> back = parse_json(to_json(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
    // The indented form reorders "writes", "f", "i" to "f", "i", "writes", so this equality also
    // relies on dictionaries comparing without regard to key order.
    back = parse_json(to_json_indented(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
}

}  // namespace
}  // namespace vellomar::platform
