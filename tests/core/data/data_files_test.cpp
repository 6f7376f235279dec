/*
 * Checks how DataFiles lists folders, reads JSON and loads schemas, using real files in a
 * temporary folder. Reads hand back a document or nothing and append what went wrong to an Issues
 * list, which the tests turn into text and compare whole. The later part covers ReadCache, which
 * takes effect simply by being alive: reads inside its scope share parses, listings and
 * validators, and reads after it go back to the disk.
 */
#include "core/data/data_files.h"

#include <gtest/gtest.h>

#include "core/data/json_schema_validator.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// Comparing the finished lines checks the number, order and wording of issues in one expectation.
std::vector<std::string> described(const Issues& issues) {
    std::vector<std::string> lines;
    for (const auto& issue : issues) {
        lines.push_back(issue.describe());
    }
    return lines;
}

TEST(DataFilesTest, ListsOnlyLowerCaseJsonFilesDirectlyInTheFolderInCodeOrder) {
    testing::TempDir dir;
    dir.write("b.json", "{}");
    dir.write("A.json", "{}");
    dir.write("a.json", "{}");
    dir.write("notes.txt", "");
    dir.write("sub/c.json", "{}");
    Issues issues;
    // The folder is passed with a trailing slash here, yet the paths must equal the ones dir.file
    // builds.
    auto paths = DataFiles::list_json_files(dir.path().string() + "/", issues);
    EXPECT_TRUE(issues.empty());
    // Order is by character code, so "A.json" (65) comes before "a.json" (97). The text file and
    // the file in the subfolder are left out.
    EXPECT_EQ(paths, (std::vector<std::string>{dir.file("A.json"), dir.file("a.json"), dir.file("b.json")}));
}

TEST(DataFilesTest, AFolderWithoutJsonFilesIsAnError) {
    testing::TempDir dir;
    dir.write("a.JSON", "{}");
    dir.write("sub/c.json", "{}");
    // An existing folder with no match and a folder that does not exist give the same message.
    // "a.JSON" does not count because the extension is matched by case.
    for (const std::string& folder : {dir.path().string(), dir.file("missing")}) {
        Issues issues;
        EXPECT_TRUE(DataFiles::list_json_files(folder, issues).empty());
        EXPECT_EQ(described(issues), std::vector<std::string>{folder + ": no JSON files found"});
    }
}

TEST(DataFilesTest, ReadingReportsMissingFilesAndSyntaxErrorsWithTheirLine) {
    testing::TempDir dir;
    auto good = dir.write("good.json", "[1, 2]");
    auto null_file = dir.write("null.json", "null");
    // The value of "b" is absent on the third line, which is the line the message must name.
    auto bad = dir.write("bad.json", "{\n  \"a\": 1,\n  \"b\": }\n");
    auto missing = dir.file("missing.json");
    Issues issues;
    // The missing path is named twice and is reported twice, with issues in the order of the
    // paths. A failed file does not stop the ones after it.
    auto documents = DataFiles::read_documents({good, missing, bad, null_file, missing}, issues);
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].first, good);
    EXPECT_EQ(documents[1].first, null_file);
    // A file holding null is a successful read, so a null document must stay distinct from no
    // document.
    EXPECT_TRUE(documents[1].second.is_null());
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0].describe(), missing + ": file not found");
    EXPECT_EQ(issues[1].file, bad);
    // rfind with position 0 tests for a prefix. The rest of the message is left open and printed
    // on failure.
    EXPECT_EQ(issues[1].message.rfind("invalid JSON at line 3: ", 0), 0u) << issues[1].message;
    EXPECT_EQ(issues[2].describe(), missing + ": file not found");
}

// Whatever a file holds, each of its issues is one line of bounded length that can't drive a terminal.
TEST(DataFilesTest, IssueLinesCutLongValuesEscapeControlsAndNameRepeatedKeys) {
    testing::TempDir dir;
    const std::string huge(1'000'000, 'X');
    // A quoted value is cut after 200 characters and ends in an ellipsis, so a million characters
    // become 201.
    const std::string cut = std::string(200, 'X') + "\u2026";
    auto schema = std::make_shared<JsonSchemaValidator>(Json::parse(R"({"type": "object", "properties": {
        "id": {"type": "string", "pattern": "^[a-z]+$"}, "n": {"type": "integer"}}})"));
    // An empty lines list means that the exact wording is not pinned and only the general limits
    // on length and control characters are checked.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string file = dir.file("a.json");
    const std::vector<Case> cases = {
        {"a 1 MB value", "{\"id\": \"" + huge + "\"}", {file + ": id: \"" + cut + "\" does not match pattern ^[a-z]+$"}},
        {"a 1 MB literal", "{\"n\": " + huge + "}", {}},
        {"an id with a newline", R"({"id": "a\nb"})", {file + ": id: \"a\\nb\" does not match pattern ^[a-z]+$"}},
        {"ESC and a C1 control", "{\"id\": \"\\u001b[2J\u0085\"}",
         {file + ": id: \"\\u001b[2J\\u0085\" does not match pattern ^[a-z]+$"}},
        {"a repeated key", "{\"id\": \"a\",\n\"n\": 1,\n \"id\": \"b\"}",
         {file + ": the key \"id\" is repeated at line 3; the last value is kept"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("a.json", c.text);
        Issues issues;
        auto document = DataFiles::read_json(file, issues);
        if (document) {
            // The validator sees a document and not its path, so the file is filled in here. The
            // loop takes a copy because the issue is changed.
            for (auto issue : schema->validate(*document)) {
                issue.file = file;
                issues.push_back(issue);
            }
        }
        ASSERT_FALSE(issues.empty());
        for (const auto& line : described(issues)) {
            EXPECT_LT(json::text_length(line), 1000u);
            // This covers line breaks and ESC in every case. The C1 control U+0085 is not in the
            // set; its escaping is pinned by the expected line of its own case.
            EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos);
        }
        if (!c.lines.empty()) {
            EXPECT_EQ(described(issues), c.lines);
        }
    }
    // The repeat keeps the last value and the document, which is good apart from the warning.
    Issues issues;
    // This reads what the loop left on disk, so the repeated-key case has to stay last in the
    // table.
    auto kept = DataFiles::read_documents({file}, issues);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].second["id"], "b");
    EXPECT_FALSE(ValidationIssue::has_errors(issues));
}

TEST(DataFilesTest, TooDeepDocumentIsASyntaxError) {
    testing::TempDir dir;
    auto deep = dir.write("deep.json", "{\"a\":\n" + std::string(300, '[') + std::string(300, ']') + "}");
    Issues issues;
    EXPECT_FALSE(DataFiles::read_json(deep, issues));
    EXPECT_EQ(described(issues), std::vector<std::string>{deep + ": invalid JSON at line 2: nesting deeper than 256 levels"});
}

TEST(DataFilesTest, LoadSchemaRefusesNonObjectsAndReportsSchemaErrorsAgainstTheFirstFile) {
    testing::TempDir dir;
    // The reference finds the other schema by its $id, so that schema must be passed along as a
    // further file.
    auto root = dir.write("root.schema.json", R"({"type": "object", "properties": {"c": {"$ref": "card.schema.json#/$defs/card"}}})");
    auto card = dir.write("card.schema.json", R"({"$id": "card.schema.json", "$defs": {"card": {"type": "string", "else": 1}}})");
    auto null_schema = dir.write("null.schema.json", "null");
    auto unsupported = dir.write("unsupported.schema.json", R"({"oneOf": []})");

    Issues issues;
    EXPECT_FALSE(DataFiles::load_schema(root, issues, {card}));
    // The faulty keyword sits in the card schema, but the issue is filed under the root schema's
    // path. The pointer after it tells which schema and definition are meant.
    EXPECT_EQ(described(issues),
              std::vector<std::string>{root + ": card.schema.json#/$defs/card: unsupported keyword \"else\""});

    issues.clear();
    EXPECT_FALSE(DataFiles::load_schema(null_schema, issues));
    EXPECT_EQ(described(issues), std::vector<std::string>{null_schema + ": schema must be a JSON object"});

    // A missing further schema stops everything before any schema is examined.
    issues.clear();
    EXPECT_FALSE(DataFiles::load_schema(root, issues, {unsupported, dir.file("gone.json")}));
    EXPECT_EQ(described(issues), std::vector<std::string>{dir.file("gone.json") + ": file not found"});

    issues.clear();
    // This replaces the earlier card schema at the same path. No cache is alive, so the next load
    // sees the new text.
    auto fixed = dir.write("card.schema.json", R"({"$id": "card.schema.json", "$defs": {"card": {"type": "string"}}})");
    auto validator = DataFiles::load_schema(root, issues, {fixed});
    ASSERT_TRUE(validator);
    EXPECT_TRUE(issues.empty());
    auto found = validator->validate(Json::parse(R"({"c": 3})"));
    ASSERT_EQ(found.size(), 1u);
    // Without a file set, the description starts at the path inside the document.
    EXPECT_EQ(found[0].describe(), "c: expected string, got 3");
}

TEST(DataFilesTest, AReadCacheParsesEachPathOnceAndListsEachFolderOnce) {
    testing::TempDir dir;
    auto first = dir.write("data/a.json", R"({"n": 1})");
    auto bad = dir.write("data/bad.json", "[\n1,\n}");
    auto schema = dir.write("s.schema.json", R"({"type": "object"})");
    // Both pointers are declared outside the cache's block so that they outlive it. Keeping the
    // old objects alive also makes the later inequality checks sound, since a freed address could
    // be used again.
    std::shared_ptr<const Json> shared;
    std::shared_ptr<const JsonSchemaValidator> validator;
    {
        DataFiles::ReadCache cache;
        Issues issues;
        shared = DataFiles::read_shared(first, issues);
        validator = DataFiles::load_schema(schema, issues);
        EXPECT_EQ(DataFiles::list_json_files(dir.file("data"), issues).size(), 2u);
        // Both must be non-null here, or the pointer comparisons below could pass as null equal to
        // null.
        ASSERT_TRUE(shared && validator);
        EXPECT_TRUE(issues.empty());

        // Changed on disk while the cache is alive: every later read still sees what was read first.
        dir.write("data/a.json", R"({"n": 2})");
        dir.write("data/c.json", "{}");
        dir.write("s.schema.json", R"({"type": "array"})");
        // This compares pointers, not contents: the second reader gets the very same document.
        EXPECT_EQ(DataFiles::read_shared(first, issues), shared);
        EXPECT_EQ(DataFiles::read_json(first, issues), Json::parse(R"({"n": 1})"));
        auto documents = DataFiles::read_documents({first, first}, issues);
        // The same path given twice yields one document.
        ASSERT_EQ(documents.size(), 1u);
        EXPECT_EQ(documents[0].second, Json::parse(R"({"n": 1})"));
        EXPECT_EQ(DataFiles::load_schema(schema, issues), validator);
        EXPECT_EQ(DataFiles::list_json_files(dir.file("data"), issues).size(), 2u);
        EXPECT_TRUE(issues.empty());

        // A file that gave issues gives the same issues to every reader.
        Issues once;
        Issues twice;
        EXPECT_FALSE(DataFiles::read_shared(bad, once));
        EXPECT_FALSE(DataFiles::read_json(bad, twice));
        ASSERT_EQ(once.size(), 1u);
        EXPECT_EQ(once[0].message.rfind("invalid JSON at line 3: ", 0), 0u) << once[0].message;
        // The second reader gets no document either, and must still be told why.
        EXPECT_EQ(described(twice), described(once));

        // A cache made while this one is in charge leaves it in charge.
        {
            DataFiles::ReadCache inner;
            EXPECT_EQ(DataFiles::read_shared(first, issues), shared);
        }
        EXPECT_EQ(DataFiles::read_shared(first, issues), shared);
        // Paths stand in the order of first reading, each once. Listing the folder adds nothing,
        // and c.json is absent because it was listed but not read.
        EXPECT_EQ(cache.paths(), (std::vector<std::string>{first, schema, bad}));

        // The first reader by value takes the parse; a second reader has the file parsed once more, and kept.
        auto taken = dir.write("taken.json", "[1]");
        // The count goes up by one for the first read by value and by one for the shared read
        // after it. The last two reads use the kept parse, so the total is before + 2.
        const std::size_t before = cache.parses();
        EXPECT_EQ(DataFiles::read_json(taken, issues), Json::parse("[1]"));
        EXPECT_EQ(cache.parses(), before + 1);
        auto kept = DataFiles::read_shared(taken, issues);
        ASSERT_TRUE(kept);
        EXPECT_EQ(*kept, Json::parse("[1]"));
        EXPECT_EQ(DataFiles::read_json(taken, issues), Json::parse("[1]"));
        EXPECT_EQ(DataFiles::read_shared(taken, issues), kept);
        EXPECT_EQ(cache.parses(), before + 2);
        EXPECT_TRUE(issues.empty());
    }
    // Without a cache every read reads the file afresh.
    Issues issues;
    EXPECT_EQ(DataFiles::read_json(first, issues), Json::parse(R"({"n": 2})"));
    EXPECT_NE(DataFiles::read_shared(first, issues), shared);
    // The listing now finds a.json, bad.json and c.json, where the cached one stayed at two.
    EXPECT_EQ(DataFiles::list_json_files(dir.file("data"), issues).size(), 3u);
    auto fresh = DataFiles::load_schema(schema, issues);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, validator);
    // The file now asks for an array, so an empty object gives one issue. The old validator still
    // accepts it, which shows that it does not depend on the cache or the file any more.
    EXPECT_EQ(fresh->validate(Json::object()).size(), 1u);
    EXPECT_TRUE(validator->validate(Json::object()).empty());
}

}  // namespace
}  // namespace quennor
