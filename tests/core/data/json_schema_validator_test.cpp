/*
 * Pins down which schemas JsonSchemaValidator accepts, what it reports for a value, and how it
 * limits its own work. A validator gets its schema at construction and collects problems with it
 * in schema_errors(); validate() then returns one issue per failure in a value. The tests check
 * the first list before they trust the second. Message texts and their order are compared exactly,
 * so a change of wording or of the order of checks shows up here. Later tests cover references,
 * recursion, large inputs and the static helpers for formatting and equality.
 */
#include "core/data/json_schema_validator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/data/data_files.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// Returns the described issues for one schema and value, both given as JSON text. It uses EXPECT
// rather than ASSERT because a fatal assertion needs a function that returns void.
std::vector<std::string> check(const char* schema, const char* value) {
    JsonSchemaValidator validator(Json::parse(schema));
    EXPECT_TRUE(validator.schema_errors().empty()) << schema;
    std::vector<std::string> lines;
    for (const auto& issue : validator.validate(Json::parse(value))) {
        EXPECT_TRUE(issue.is_error());
        // The validator was built from text with no file name, so describe() yields just the path
        // inside the value and the message.
        EXPECT_TRUE(issue.file.empty() && issue.card.empty());
        lines.push_back(issue.describe());
    }
    return lines;
}

using Lines = std::vector<std::string>;

// An empty expected list means the value passes. Failures come out in a fixed order: for required,
// additionalProperties and maxProperties failing together, the missing field is first, then the
// unknown one, then the count. With failing members, cards is reported before deck as in the
// schema, although the value lists deck first.
TEST(JsonSchemaValidatorTest, ValidationMessagesAndOrder) {
    struct Case {
        const char* schema;
        const char* value;
        Lines expected;
    };
    const Case cases[] = {
        {R"({"type": "integer"})", "3.0", {}},
        {R"({"type": "integer"})", "3.5", {"expected integer, got 3.5"}},
        {R"({"type": "integer"})", R"("3")", {"expected integer, got \"3\""}},
        {R"({"type": ["string", "null"]})", "true", {"expected string or null, got true"}},
        {R"({"type": "number"})", "false", {"expected number, got false"}},
        // A wrong type stops the schema: no "missing required field" after it.
        {R"({"type": "object", "required": ["id"]})", "[1]", {"expected object, got [1]"}},
        {R"({"const": 2})", "2.0", {}},
        {R"({"const": "x"})", "1", {"1 must be \"x\""}},
        {R"({"enum": ["attack", 2, null]})", R"("skill")", {"\"skill\" is not one of: attack, 2, null"}},
        {R"({"pattern": "b"})", R"("abc")", {}},
        {R"({"pattern": "^b"})", R"("abc")", {"\"abc\" does not match pattern ^b"}},
        {R"({"minLength": 2, "maxLength": 3})", "\"\u2192\"", {"length 1 is below the minimum of 2"}},
        {R"({"maxLength": 3})", "\"abcd\"", {"length 4 is above the maximum of 3"}},
        {R"({"minimum": 1, "maximum": 9.5})", "0.5", {"0.5 is below the minimum of 1"}},
        {R"({"maximum": 9.5})", "10.0", {"10 is above the maximum of 9.5"}},
        {R"({"minimum": 0})", "true", {}},
        {R"({"required": ["a", "b"], "additionalProperties": false, "properties": {"a": {}}, "maxProperties": 1})",
         R"({"z": 1, "a": 2})",
         {"missing required field \"b\"", "unknown field \"z\"", "has 2 fields, maximum is 1"}},
        {R"({"minProperties": 1})", "{}", {"has 0 fields, minimum is 1"}},
        // Members defined only inside allOf are unknown to the outer schema.
        {R"({"additionalProperties": false, "allOf": [{"properties": {"a": {}}}]})", R"({"a": 1})",
         {"unknown field \"a\""}},
        {R"({"minItems": 2, "maxItems": 3})", "[1]", {"has 1 items, minimum is 2"}},
        {R"({"maxItems": 1})", "[1, 2]", {"has 2 items, maximum is 1"}},
        {R"({"uniqueItems": true})", "[1, 1.0, 1]", {"duplicate item 1", "duplicate item 1"}},
        {R"({"uniqueItems": true})", R"([{"a": [1]}, {"a": [1.0]}, "1"])", {R"(duplicate item {"a":[1.0]})"}},
        // Every element equal to an earlier one, reported in list order, whatever the kinds around it.
        {R"({"uniqueItems": true})",
         R"([3, "a", {"x": 1, "y": [2]}, true, 3.0, null, [1, "b"], {"y": [2.0], "x": 1}, "a", [1.0, "b"], null, true, 2])",
         {"duplicate item 3", R"(duplicate item {"y":[2.0],"x":1})", "duplicate item \"a\"", R"(duplicate item [1.0,"b"])",
          "duplicate item null", "duplicate item true"}},
        {R"({"uniqueItems": true})", R"([{"a": 1}, {"a": 1, "b": 2}, {"b": 1}, [1], [1, 2], "1", 1, false])", {}},
        // "$" matches only at the very end, so an id pattern lets no trailing newline through.
        // A newline in the value is written escaped, so that the message stays one line.
        {R"({"pattern": "^[a-z0-9_]+$"})", R"("abc\n")", {"\"abc\\n\" does not match pattern ^[a-z0-9_]+$"}},
        {R"({"pattern": "^[a-z0-9_]+$"})", R"("abc")", {}},
        {R"({"items": {"type": "string"}})", R"(["a", 2, 3])", {"[1]: expected string, got 2", "[2]: expected string, got 3"}},
        {R"({"properties": {"cards": {"items": {"type": "string"}}, "deck": {"properties": {"n": {"type": "integer"}}}}})",
         R"({"deck": {"n": "x"}, "cards": [0, "b"]})",
         {"cards[0]: expected string, got 0", "deck.n: expected integer, got \"x\""}},
        {R"({"allOf": [{"minimum": 5}, {"maximum": 1}]})", "3", {"3 is below the minimum of 5", "3 is above the maximum of 1"}},
        {R"({"if": {"properties": {"kind": {"const": "horror"}}}, "then": {"required": ["enemy"]}})",
         R"({"kind": "horror"})",
         {"missing required field \"enemy\""}},
        {R"({"if": {"properties": {"kind": {"const": "horror"}}}, "then": {"required": ["enemy"]}})",
         R"({"kind": "clue"})",
         {}},
        {R"({"if": {"required": ["x"]}})", "{}", {}},
        {R"({"$defs": {"id": {"type": "string"}}, "$ref": "#/$defs/id", "type": "object"})", "5",
         {"expected string, got 5", "expected object, got 5"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check(c.schema, c.value), c.expected) << c.schema << " with " << c.value;
    }
}

// Problems in a schema are gathered by the constructor and do not throw. Each line begins with a
// pointer to the faulty subschema, where # is the root.
TEST(JsonSchemaValidatorTest, SchemaErrors) {
    struct Case {
        const char* schema;
        Lines expected;
    };
    // A reference must lead to a whole document or into $defs to be accepted in these tests:
    // "#/allOf/0" is refused although a schema stands at that place.
    const Case cases[] = {
        {R"({"else": {}})", {"#: unsupported keyword \"else\""}},
        {R"({"properties": {"a": {"anyOf": [], "not": {}}}})",
         {"#/properties/a: unsupported keyword \"anyOf\"", "#/properties/a: unsupported keyword \"not\""}},
        {R"({"additionalProperties": {}})", {"#: only boolean additionalProperties is supported"}},
        {R"({"type": "float"})", {"#: unsupported type \"float\""}},
        {R"({"type": []})", {"#: unsupported type []"}},
        {R"({"items": {"type": ["string", "text"]}})", {"#/items: unsupported type [\"string\",\"text\"]"}},
        {R"({"$ref": "#/$defs/none"})", {"#: cannot resolve $ref \"#/$defs/none\""}},
        {R"({"allOf": [{"type": "string"}], "$defs": {"x": {"$ref": "#/allOf/0"}}})",
         {"#/$defs/x: cannot resolve $ref \"#/allOf/0\""}},
        {R"({"$ref": "#named"})", {"#: cannot resolve $ref \"#named\""}},
        {R"({"pattern": "(open"})", {"#: invalid pattern \"(open\""}},
        {R"({"$defs": {"a": 3}, "if": [], "exclusiveMinimum": 1})",
         {"#/$defs/a: schema must be an object", "#/if: schema must be an object",
          "#: unsupported keyword \"exclusiveMinimum\""}},
    };
    for (const auto& c : cases) {
        JsonSchemaValidator validator(Json::parse(c.schema));
        EXPECT_EQ(validator.schema_errors(), c.expected) << c.schema;
    }
    // The second argument holds further documents that references may reach. They are looked up by
    // $id, so one without it is an error.
    JsonSchemaValidator no_id(Json::parse("{}"), {Json::parse(R"({"type": "string"})")});
    EXPECT_EQ(no_id.schema_errors(), Lines{"other schemas need an $id"});
}

TEST(JsonSchemaValidatorTest, ReferencesAcrossDocuments) {
    Json card = Json::parse(R"({"$id": "schemas/card.schema.json",
        "$defs": {"effect": {"type": "object", "required": ["op"], "properties": {"op": {"$ref": "#/$defs/op"}}},
                  "op": {"enum": ["damage", "block"]}, "a~b/c": {"type": "integer"}}})");
    // "card.schema.json" is not registered as written, but under the referring schema's directory it is.
    Json location = Json::parse(R"({"$id": "schemas/location.schema.json", "type": "object",
        "properties": {"effects": {"items": {"$ref": "card.schema.json#/$defs/effect"}},
                       "odd": {"$ref": "schemas/card.schema.json#/$defs/a~0b~1c"},
                       "whole": {"$ref": "card.schema.json"}}})");
    // card is only there to be referred to; values are checked against location.
    JsonSchemaValidator validator(location, {card});
    ASSERT_TRUE(validator.schema_errors().empty()) << validator.schema_errors()[0];
    Lines lines;
    // "heal" fails through two references: location leads to effect in the card document, and
    // effect's own "#/$defs/op" must then resolve within that document, since location has no
    // $defs. The member "whole" is absent from the value, so its reference only has to resolve.
    for (const auto& issue : validator.validate(Json::parse(R"({"effects": [{"op": "heal"}, {}], "odd": "x"})"))) {
        lines.push_back(issue.describe());
    }
    EXPECT_EQ(lines, (Lines{"effects[0].op: \"heal\" is not one of: damage, block",
                            "effects[1]: missing required field \"op\"", "odd: expected integer, got \"x\""}));
}

TEST(JsonSchemaValidatorTest, PointerStepsUnescapeOnceOverTheirOwnText) {
    struct Case {
        const char* reference;
        int member;  // the "const" of the member the reference names
    };
    // In a JSON pointer ~1 stands for / and ~0 for ~. "~01" must become "~1", member 2; replacing
    // ~0 first and then ~1 over the result would turn it into "/", member 4.
    for (const Case& c : {Case{"#/$defs/~00", 1}, Case{"#/$defs/~01", 2}, Case{"#/$defs/~0", 3},
                          Case{"#/$defs/~1", 4}}) {
        Json schema = Json::parse(R"({"$defs": {"~0": {"const": 1}, "~1": {"const": 2}, "~": {"const": 3},
                                                "/": {"const": 4}}})");
        // Indexing creates the missing properties and v objects on the way.
        schema["properties"]["v"]["$ref"] = c.reference;
        JsonSchemaValidator validator(schema);
        ASSERT_TRUE(validator.schema_errors().empty()) << c.reference;
        for (int value = 1; value <= 4; ++value) {
            // Trying all four values shows which definition was reached, because exactly one const
            // may accept its value.
            EXPECT_EQ(validator.validate(Json{{"v", value}}).empty(), value == c.member) << c.reference << " " << value;
        }
    }
}

TEST(JsonSchemaValidatorTest, UniqueItemsOnALongListFindsItsDuplicates) {
    // Comparing every pair takes minutes at this size; sorting does not.
    Json tags = Json::array();
    for (int i = 0; i < 50'000; ++i) {
        tags.push_back("tag_" + std::to_string(i));
    }
    // Only tag_17 occurs twice, so one issue is due, for the later copy.
    tags.push_back("tag_17");
    JsonSchemaValidator validator(Json::parse(R"({"uniqueItems": true})"));
    auto issues = validator.validate(tags);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].message, "duplicate item \"tag_17\"");
}

TEST(JsonSchemaValidatorTest, RecursiveSchemasWorkAndEndlessReferenceLoopsAreRefused) {
    // A card may hold a card: recursion that descends into the value is fine.
    JsonSchemaValidator nested(Json::parse(
        R"({"type": "object", "properties": {"inner": {"$ref": "#"}, "id": {"type": "string"}}})"));
    ASSERT_TRUE(nested.schema_errors().empty());
    // Three inner steps, then an id of the wrong type, so the path must show every level passed
    // through.
    Json value = Json::parse(R"({"inner": {"inner": {"inner": {"id": 1}}}})");
    ASSERT_EQ(nested.validate(value).size(), 1u);
    EXPECT_EQ(nested.validate(value)[0].path, "inner.inner.inner.id");

    // Neither loop moves into the value: the first schema is its own target, and in the second a
    // leads to b, whose allOf leads back to a. Following them would never end, whatever the value.
    for (const char* looping : {R"({"$ref": "#"})", R"({"$defs": {"a": {"$ref": "#/$defs/b"}, "b": {"allOf": [{"$ref": "#/$defs/a"}]}}})"}) {
        JsonSchemaValidator validator(Json::parse(looping));
        ASSERT_FALSE(validator.schema_errors().empty()) << looping;
        EXPECT_NE(validator.schema_errors()[0].find("leads back here"), std::string::npos) << validator.schema_errors()[0];
        EXPECT_TRUE(validator.validate(Json::parse("{}")).empty());  // and validating anyway still ends
    }
}

// Definition i names definition i + 1 twice, so each level doubles the checks a value costs.
Json doubling_schema(int levels) {
    Json defs = Json::object();
    for (int i = 0; i < levels; ++i) {
        std::string next = "#/$defs/d" + std::to_string(i + 1);
        // The braces build an object with one allOf member, an array of two equal $ref objects.
        defs["d" + std::to_string(i)] = {{"allOf", {{{"$ref", next}}, {{"$ref", next}}}}};
    }
    // The last definition ends the chain with a real check. A value that is no string fails it
    // once per route, so 3 levels give 2 * 2 * 2 = 8 issues.
    defs["d" + std::to_string(levels)] = {{"type", "string"}};
    return {{"$defs", defs}, {"$ref", "#/$defs/d0"}};
}

TEST(JsonSchemaValidatorTest, WorkThatRepeatsPerLevelStopsWithAnErrorOfItsOwn) {
    const std::string stopped = "validation stopped after ";
    struct Case {
        const char* what;
        Json schema;
        Json value;
    };
    // Each object level checks its member once through "properties" and twice more through "allOf".
    Json nested = "leaf";
    // After 30 wraps, with three checks of the member at each level, the leaf would be visited
    // 3^30 times, about 2 * 10^14.
    for (int i = 0; i < 30; ++i) {
        nested = {{"a", nested}};
    }
    // In the first case the schema alone multiplies the work, 2^22 or about 4 million routes for
    // the single value 1. In the second the depth of the value drives it.
    const Case cases[] = {
        {"allOf naming the next definition twice", doubling_schema(22), 1},
        {"every level of the value multiplies", Json::parse(R"({"properties": {"a": {"$ref": "#"}},
            "allOf": [{"$ref": "#/$defs/x"}, {"$ref": "#/$defs/x"}],
            "$defs": {"x": {"properties": {"a": {"$ref": "#"}}}}})"), nested},
    };
    for (const auto& c : cases) {
        JsonSchemaValidator validator(c.schema);
        ASSERT_TRUE(validator.schema_errors().empty()) << c.what;
        auto issues = validator.validate(c.value);
        // The stop error stands alone, even though the value 1 would fail the string check on
        // every route in the first case.
        ASSERT_EQ(issues.size(), 1u) << c.what;
        // rfind with position 0 tests for a prefix: nothing, not even a path, comes before the
        // text.
        EXPECT_EQ(issues[0].describe().rfind(stopped, 0), 0u) << issues[0].describe();
    }
    // A few levels stay well inside the bound and report every failure as usual.
    EXPECT_EQ(JsonSchemaValidator(doubling_schema(3)).validate(1).size(), 8u);
}

// The error is the schema's: it names the schema file and the place that repeats, the same for every
// document the schema checks, so that a load lists it once.
TEST(JsonSchemaValidatorTest, TheWorkLimitBlamesTheSchemaFileAndItsPlace) {
    testing::TempDir dir;
    const std::string path = dir.write("deep.schema.json", doubling_schema(22).dump());
    Issues setup;
    auto validator = DataFiles::load_schema(path, setup);
    ASSERT_NE(validator, nullptr);
    ASSERT_TRUE(setup.empty());
    auto first = validator->validate(1);
    ASSERT_EQ(first.size(), 1u);
    // Loading through DataFiles gives the validator its file name; the validators built from text
    // in the test above report the same error without one.
    EXPECT_EQ(first[0].file, path);
    // The path tells a place in the value, which is not at fault here; the place in the schema is
    // part of the message.
    EXPECT_EQ(first[0].path, "");
    EXPECT_NE(first[0].message.find(" at #/$defs/"), std::string::npos) << first[0].message;
    // Equal issues for 1 and 2 mean that the error carries nothing of the value.
    EXPECT_EQ(validator->validate(2), first);
}

// Guards the other side of the work limit: 50,000 items with several checks each are honest work
// and must not be stopped. From 5 upwards the then branch applies as well, and 49,999 is far below
// its maximum of 1e9.
TEST(JsonSchemaValidatorTest, ALargeDocumentGetsWorkInProportion) {
    JsonSchemaValidator validator(Json::parse(R"({"type": "array", "uniqueItems": true,
        "items": {"allOf": [{"type": "integer"}, {"minimum": 0}, {"if": {"minimum": 5}, "then": {"maximum": 1e9}}]}})"));
    Json numbers = Json::array();
    for (int i = 0; i < 50000; ++i) {
        numbers.push_back(i);
    }
    EXPECT_TRUE(validator.validate(numbers).empty());
    // -1 breaks only minimum 0: it is unique, and being below 5 it skips the then branch.
    numbers.push_back(-1);
    EXPECT_EQ(validator.validate(numbers).size(), 1u);
}

// A matcher that recurses for each character can run out of stack on long input, so both a match
// and a mismatch are tried.
TEST(JsonSchemaValidatorTest, LongStringsAgainstPatternsDoNotCrash) {
    JsonSchemaValidator validator(Json::parse(R"({"pattern": "^(https://.+)?$"})"));
    std::string url(2008, 'x');
    // Overwrites the first 8 characters, which leaves 2,000 for the .+ part.
    url.replace(0, 8, "https://");
    Json long_text = url;
    EXPECT_TRUE(validator.validate(long_text).empty());
    Json bad = std::string(100000, 'x');
    EXPECT_EQ(validator.validate(bad).size(), 1u);
}

TEST(JsonSchemaValidatorTest, FormatsValuesTheWayMessagesShowThem) {
    // A bare whole number loses its fraction, while numbers inside an array or object keep theirs,
    // as the duplicate item messages with [2.0] show.
    EXPECT_EQ(JsonSchemaValidator::format_value(Json::parse("3.0")), "3");
    EXPECT_EQ(JsonSchemaValidator::format_value(Json::parse("2.5")), "2.5");
    EXPECT_EQ(JsonSchemaValidator::format_value(Json::parse("1e15")), "1e+15");
    // Inner quotes are not escaped, unlike the newline in the pattern case above.
    EXPECT_EQ(JsonSchemaValidator::format_value(Json("a \"q\"")), "\"a \"q\"\"");
    EXPECT_EQ(JsonSchemaValidator::format_value(Json::parse("null")), "null");
    EXPECT_EQ(JsonSchemaValidator::format_value(Json::parse(R"({"b": [1, true]})")), R"({"b":[1,true]})");
    EXPECT_TRUE(JsonSchemaValidator::values_equal(Json::parse("1"), Json::parse("1.0")));
    // Numbers compare by value across integer and float, but a boolean never equals a number.
    EXPECT_FALSE(JsonSchemaValidator::values_equal(Json::parse("1"), Json::parse("true")));
    // Member order does not matter, and the numeric rule holds inside objects too.
    EXPECT_TRUE(JsonSchemaValidator::values_equal(Json::parse(R"({"a": 1, "b": 2})"), Json::parse(R"({"b": 2, "a": 1.0})")));
}

}  // namespace
}  // namespace quennor
