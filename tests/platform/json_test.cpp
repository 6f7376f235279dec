/*
 * Checks the JSON layer from text to value and back: parsing with error lines and repeated keys,
 * sorted and compact printing, message escaping, and typed reads of numbers, texts and members.
 * Parsing reports failure through an empty result and an optional error record, so most tests
 * first check the result and then look at the line or message. Printing is checked by parsing its
 * output again. Invalid UTF-8 gets two treatments: messages show the bytes as escapes, printed
 * documents hold a replacement character.
 */
#include "platform/json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quennor {
namespace {

TEST(JsonParseTest, KeepsKeyOrderAndPrintsSortedOrCompact) {
    auto value = json::parse(R"({"b": 1, "a": [true, null], "c": {"z": 2, "y": 3}})");
    ASSERT_TRUE(value);
    // Iteration follows the order of the text, b before a; sorting happens only in print_sorted,
    // and there at each depth, as y before z shows.
    EXPECT_EQ(value->begin().key(), "b");
    EXPECT_EQ(json::print_compact(*value), R"({"b":1,"a":[true,null],"c":{"z":2,"y":3}})");
    EXPECT_EQ(json::print_sorted(*value),
              "{\n    \"a\": [\n        true,\n        null\n    ],\n    \"b\": 1,\n    \"c\": {\n"
              "        \"y\": 3,\n        \"z\": 2\n    }\n}");
}

TEST(JsonPrintTest, PrintedValuesReadBackAsTheSameValue) {
    // Inputs the fuzzer has met, with the awkward numbers and texts around them.
    const char* texts[] = {
        "[14223372036854775610, -0, -91]",
        "[-0.0, 1e308, 5e-324, 18446744073709551615, -9223372036854775808, 0.1]",
        R"({"\u00e9\ud83d\ude00": "\u0000\t\"", "": {"b": [], "a": {}}})",
    };
    // The first number of the first text is above INT64_MAX but fits an unsigned 64-bit integer,
    // so it must not turn into a rounded double or a negative number on the way.
    for (const char* text : texts) {
        auto value = json::parse(text);
        ASSERT_TRUE(value) << text;
        for (const auto& printed : {json::print_sorted(*value), json::print_compact(*value)}) {
            auto again = json::parse(printed);
            ASSERT_TRUE(again) << printed;
            EXPECT_EQ(json::print_sorted(*again), json::print_sorted(*value)) << text;
            // Goes through the library's default type, which keeps object keys sorted, so this
            // compares values and leaves key order out.
            EXPECT_EQ(nlohmann::json::parse(json::print_compact(*again)), nlohmann::json::parse(json::print_compact(*value)))
                << text;
        }
    }
}

TEST(JsonParseTest, ReportsTheLineOfASyntaxError) {
    struct Case {
        const char* text;
        int line;
    };
    for (const Case& c : {Case{"{\n  \"a\": 1,\n  \"b\": ]\n}", 3}, Case{"[1, 2", 1}, Case{"\n\n\nnope", 4},
                          Case{"{\"a\": 1}\n\n   x", 3}}) {
        json::ParseError error;
        EXPECT_FALSE(json::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.message.empty());
        // The library starts its own messages with a tag holding this text; the reported message
        // must come without it.
        EXPECT_EQ(error.message.find("json.exception"), std::string::npos) << error.message;
    }
}

TEST(JsonParseTest, RefusesNestingBeyond256LevelsWithItsLine) {
    // Exactly 256 open arrays are still accepted, so the limit is inclusive.
    std::string ok = std::string(256, '[') + std::string(256, ']');
    EXPECT_TRUE(json::parse(ok));

    std::string deep = "{\"a\":\n\"[[[ in a string\",\n\"b\":" + std::string(300, '[') + std::string(300, ']') + "}";
    json::ParseError error;
    EXPECT_FALSE(json::parse(deep, &error));
    EXPECT_EQ(error.message, json::TOO_DEEP_MESSAGE);
    EXPECT_EQ(error.line, 3);
}

TEST(JsonParseTest, TheWholeTextIsParsedAndARawNulIsAnErrorOnItsOwnLine) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        int line;
        bool nul_message;
    };
    for (const Case& c : {Case{"123\0garbage"s, 1, true}, Case{"{\"a\": 1}\n\n\0"s, 3, true},
                          Case{"[\"a\0b\"]"s, 1, true}, Case{"[1,\n\0"s, 2, true},
                          // An error before the NUL is the parser's own.
                          Case{"[1,\nx,\n\0"s, 2, false}}) {
        json::ParseError error;
        EXPECT_FALSE(json::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.message == json::NUL_BYTE_MESSAGE, c.nul_message) << error.message;
    }
}

TEST(JsonParseTest, ANumberOutOfRangeIsReportedOnItsOwnLine) {
    json::ParseError error;
    EXPECT_FALSE(json::parse("{\n\"a\": 1,\n\n\n\n\n\n\"b\":\n1e400\n}", &error));
    EXPECT_EQ(error.line, 9);
    EXPECT_NE(error.message.find("1e400"), std::string::npos) << error.message;
}

TEST(JsonParseTest, MessagesShowInvalidBytesEscaped) {
    for (const char* text : {"[\xff]", "[\"\xc3\x28\"]", "{\"\xed\xa0\x80\": 1}"}) {
        json::ParseError error;
        EXPECT_FALSE(json::parse(text, &error));
        // Escaping the message a second time changes nothing, which shows that no invalid byte is
        // left in it.
        EXPECT_EQ(json::escape_invalid_utf8(error.message), error.message) << error.message;
        EXPECT_NE(error.message.find("\\x"), std::string::npos) << error.message;
    }
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Each byte that isn't part of a valid sequence becomes its own escape with two uppercase hex
    // digits, while valid text around it, such as the z after 0x80, is kept.
    for (const Case& c : {Case{"plain \u00e9\u2192\U0001F56F", "plain \u00e9\u2192\U0001F56F"},
                          Case{"a\xff", "a\\xFF"}, Case{"\xc0\x80", "\\xC0\\x80"},  // overlong
                          Case{"\xed\xa0\x80", "\\xED\\xA0\\x80"},                  // surrogate
                          Case{"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},         // beyond U+10FFFF
                          Case{"\xe2\x88", "\\xE2\\x88"}, Case{"\x80z", "\\x80z"}}) {
        EXPECT_EQ(json::escape_invalid_utf8(c.text), c.escaped) << c.text;
    }
}

TEST(JsonMessageTextTest, ControlsAreEscapedAndTheWrittenFormIsCut) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string written;
    };
    // The limit counts code points of the written form, not bytes of the input: four two-byte
    // letters at limit 3 leave three and an ellipsis. With "ab" and an ESC at limit 5, the escape
    // needs six characters where three are left, so it is dropped whole.
    const std::vector<Case> cases = {
        {"plain \u00e9\u2192", 200, "plain \u00e9\u2192"},
        {"a\nb\tc\rd", 200, "a\\nb\\tc\\rd"},
        {std::string("\x1b[31m\x7f\x01", 7) + "\u0085\u009f\u00a0", 200, "\\u001b[31m\\u007f\\u0001\\u0085\\u009f\u00a0"},
        {std::string("a\0b", 3), 200, "a\\u0000b"},
        {"a\xff", 200, "a\\xFF"},
        {"abcdef", 3, "abc\u2026"},
        {"abc", 3, "abc"},
        {"\u00e9\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u00e9\u2026"},
        // An escape is never cut in two.
        {"ab\x1b", 5, "ab\u2026"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::message_text(c.text, c.limit), c.written) << c.text;
    }
    // The bound leaves room for 200 characters and the ellipsis, though each of the million input
    // bytes would need six characters.
    EXPECT_LE(json::text_length(json::message_text(std::string(1'000'000, '\x1b'))), 201u);
}

TEST(JsonParseTest, RepeatedKeysAreToldWithTheirLines) {
    std::vector<json::RepeatedKey> repeated;
    // The colon and escaped quote inside "s", and the "a" that is an array element, must not be
    // taken for keys. Each entry carries the line of the later occurrence, in the order of the
    // text.
    auto document = json::parse("{\"a\": {\"b\": 1, \"s\": \"x:\\\"y\", \"b\": 2},\n\n  \"a\": [\"a\", {\"c\": 0,\n \"c\": 1}]}",
                                nullptr, &repeated);
    ASSERT_TRUE(document);
    ASSERT_EQ(repeated.size(), 3u);
    EXPECT_EQ(repeated[0].key, "b");
    EXPECT_EQ(repeated[0].line, 1);
    EXPECT_EQ(repeated[1].key, "a");
    EXPECT_EQ(repeated[1].line, 3);
    EXPECT_EQ(repeated[2].key, "c");
    EXPECT_EQ(repeated[2].line, 4);
    EXPECT_EQ((*document)["a"][1]["c"], 1);
}

TEST(JsonParseTest, LargeDocumentsReadInLinearTime) {
    // Quadratic reading (a rescan per closed object, a key search per member) takes minutes at these sizes.
    constexpr int COUNT = 60'000;
    std::string objects = "[";
    std::string members = "{";
    for (int i = 0; i < COUNT; ++i) {
        objects += i == 0 ? "{}" : ",{}";
        members += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    auto array = json::parse(objects + "]");
    ASSERT_TRUE(array);
    EXPECT_EQ(array->size(), static_cast<std::size_t>(COUNT));
    // Writing k7 again after 60,000 members must replace its value without adding a member, so the
    // size stays at COUNT and the last member is still the one added by the loop.
    auto object = json::parse(members + ",\"k7\":-1}");
    ASSERT_TRUE(object);
    ASSERT_EQ(object->size(), static_cast<std::size_t>(COUNT));
    // A repeated key keeps its first place and takes the last value, in small objects as in large ones.
    EXPECT_EQ(std::next(object->begin(), 7).key(), "k7");
    EXPECT_EQ((*object)["k7"], -1);
    EXPECT_EQ(object->back(), COUNT - 1);
    EXPECT_EQ(json::print_compact(*json::parse(R"({"a": 1, "b": 2, "a": 3})")), R"({"a":3,"b":2})");
}

TEST(JsonPrintTest, InvalidUtf8IsPrintedWithReplacementNeverThrown) {
    Json value = {{"b", "ok"}, {"a", std::string("bad \xff byte")}};
    std::string printed;
    // The library's own dump throws on invalid UTF-8 by default. Here the byte 0xff becomes
    // U+FFFD, the three bytes ef bf bd.
    EXPECT_NO_THROW(printed = json::print_sorted(value));
    EXPECT_EQ(printed, "{\n    \"a\": \"bad \xef\xbf\xbd byte\",\n    \"b\": \"ok\"\n}");
}

TEST(JsonParseTest, NullDocumentIsAValue) {
    auto value = json::parse("null");
    // The result's truth tells whether parsing succeeded, not what was parsed, so a null document
    // must still give a filled result.
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->is_null());
}

TEST(JsonNumbersTest, WholeNumbersAreRangeCheckedBeforeConversion) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    // Converting a double outside the integer's range is undefined in C++, so 9.3e18 must be
    // refused before the cast. 2.0 counts as whole, and 9223372036854775808 is one above the
    // largest value.
    for (const Case& c : {Case{"2", 2}, Case{"2.0", 2}, Case{"-7", -7}, Case{"2.5", std::nullopt},
                          Case{"1e300", std::nullopt}, Case{"9223372036854775807", INT64_MAX},
                          Case{"9223372036854775808", std::nullopt}, Case{"9.3e18", std::nullopt},
                          Case{"-9223372036854775808", INT64_MIN}, Case{"\"3\"", std::nullopt},
                          Case{"true", std::nullopt}}) {
        auto value = json::parse(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(json::whole_number(*value), c.expected) << c.text;
    }
    // The optional bounds narrow the range further: 11 is whole but above 10. Likewise 3000000000
    // fits 64 bits but not an int.
    EXPECT_EQ(json::whole_number(*json::parse("11"), 0, 10), std::nullopt);
    EXPECT_EQ(json::whole_int(*json::parse("3000000000")), std::nullopt);
    EXPECT_EQ(json::whole_int(*json::parse("-4.0")), -4);
    EXPECT_TRUE(json::is_whole(*json::parse("2.0")));
    EXPECT_FALSE(json::is_whole(*json::parse("2.5")));
}

TEST(JsonNumbersTest, SixtyFourBitNumbersTravelAsDecimalText) {
    EXPECT_EQ(json::int64_to_text(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(json::int64_from_text("-9223372036854775808"), INT64_MIN);
    // The whole text has to be one number in range: blanks, trailing letters, a fraction or a
    // second sign give no value instead of a partial read.
    for (const char* bad : {"", "12x", " 1", "9223372036854775808", "1.0", "+-1"}) {
        EXPECT_EQ(json::int64_from_text(bad), std::nullopt) << bad;
    }
}

TEST(JsonTextTest, LengthCountsCodePoints) {
    EXPECT_EQ(json::text_length(""), 0u);
    EXPECT_EQ(json::text_length("abc"), 3u);
    EXPECT_EQ(json::text_length("\u2212\u00d7\u2192\u00b7"), 4u);
    // Six code points in ten bytes: the accented letter takes two bytes and the last sign four.
    EXPECT_EQ(json::text_length("caf\u00e9 \U0001F56F"), 6u);
    EXPECT_EQ(json::text_length("\xe2\x88"), 2u);  // a cut sequence counts byte by byte
}

TEST(JsonReadTest, TypedReadsFallBackOnMissingOrOtherKinds) {
    auto value = *json::parse(R"({"s": "x", "n": 2.0, "f": 2.5, "b": true})");
    EXPECT_EQ(json::string_or(value, "s"), "x");
    EXPECT_EQ(json::string_or(value, "n", "d"), "d");
    // A number written as 2.0 still reads as the integer 2, while 2.5 isn't rounded and gives the
    // fallback.
    EXPECT_EQ(json::int_or(value, "n", -1), 2);
    EXPECT_EQ(json::int_or(value, "f", -1), -1);
    EXPECT_DOUBLE_EQ(json::number_or(value, "f"), 2.5);
    EXPECT_TRUE(json::bool_or(value, "b"));
    EXPECT_FALSE(json::bool_or(Json::array(), "b"));
}

}  // namespace
}  // namespace quennor
