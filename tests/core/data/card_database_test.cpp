/*
 * Loads card files from a temporary packaged root into a CardDatabase and checks the order, the
 * lookups and what survives a bad file. card() and file_of() build the text, a test writes it
 * under data/cards, and load() then runs the validator and the database over that folder. Errors
 * leave the database empty, while warnings are returned beside the loaded cards.
 */
#include "core/data/card_database.h"

#include <gtest/gtest.h>

#include "core/data/card_validator.h"
#include "tests/support/issue_lines.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// extra is spliced in after the last field, so it must start with a comma. It may repeat a key
// already given, which one test relies on.
std::string card(const std::string& id, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "name": "N", "class": "neutral", "type": "skill", "rarity": "common",
        "cost": 1, "sanity_cost": 0, "target": "none", "tags": [], "effects": [], "text": "T",
        "unlock_source": "starter", "art_id": "art")" + extra + "}";
}

std::string file_of(std::initializer_list<std::string> cards) {
    std::string text = R"({"cards": [)";
    bool first = true;
    for (const auto& c : cards) {
        text += (first ? "" : ",") + c;
        first = false;
    }
    return text + "]}";
}

class CardDatabaseTest : public ::testing::Test {
protected:
    // Gives the temporary root the one art id that card() uses and a copy of the real card schema.
    // Without them each load would report issues that have nothing to do with the test.
    CardDatabaseTest() : _root(_dir.path()) {
        _dir.write("assets/manifest.json", R"({"assets": {"art": {"path": "a.png"}}})");
        _dir.write("data/schemas/card.schema.json",
                   *files::read_text(testing::fixture("../../data/schemas/card.schema.json")));
    }

    // Write the files first: the folder is read at the time of this call. A second load() replaces
    // what the first one left.
    Issues load() {
        CardValidator validator;
        return _database.load_directory(files::packaged(CardValidator::DEFAULT_CARD_DIRECTORY), validator);
    }

    // Must be declared before _root, which is built from its path; members are initialised in
    // declaration order.
    testing::TempDir _dir;
    testing::PackagedRoot _root;
    CardDatabase _database;
};

TEST_F(CardDatabaseTest, KeepsSortedFileOrderThenEntryOrder) {
    // b.json is written first on purpose, so that the result shows sorting by file name and not
    // order of creation. Within a file the entries stay as written, a2 before a1.
    _dir.write("data/cards/b.json", file_of({card("b2"), card("b1")}));
    _dir.write("data/cards/a.json", file_of({card("a2", R"(, "corrupted_variant": "a1")"), card("a1")}));
    EXPECT_TRUE(load().empty());
    std::vector<std::string> ids;
    for (const auto& c : _database.get_all()) {
        ids.push_back(c->id());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"a2", "a1", "b2", "b1"}));
    EXPECT_EQ(_database.size(), 4u);
    ASSERT_NE(_database.get_card("b1"), nullptr);
    EXPECT_EQ(_database.get_card("b1")->id(), "b1");
    EXPECT_EQ(_database.get_card("zz"), nullptr);
    EXPECT_TRUE(_database.has_card("a2"));
    // a1 counts as corrupted because a2 names it as its corrupted_variant; a2 itself does not.
    // Cards without a variant must not make the empty id count.
    EXPECT_TRUE(_database.is_corrupted("a1"));
    EXPECT_FALSE(_database.is_corrupted("a2"));
    EXPECT_FALSE(_database.is_corrupted(""));
}

TEST_F(CardDatabaseTest, OneUnreadableFileLeavesTheDatabaseEmpty) {
    _dir.write("data/cards/a.json", file_of({card("a1")}));
    _dir.write("data/cards/b.json", "{\"cards\": [");
    auto lines = testing::issue_lines(load());
    ASSERT_EQ(lines.size(), 1u);
    // Only the start of the line is compared, leaving out the parser's own wording after it.
    EXPECT_TRUE(lines[0].starts_with("error: data/cards/b.json: invalid JSON at line 1: ")) << lines[0];
    // a.json was valid, yet its card is not kept either: loading is all or nothing.
    EXPECT_EQ(_database.size(), 0u);
    EXPECT_EQ(_database.get_card("a1"), nullptr);
}

TEST_F(CardDatabaseTest, WarningsDoNotStopLoadingAndAnEmptyFolderIsAnError) {
    // card() already sets "art_id" to "art", so the extra one is the repeat. Its value wins, and
    // as the manifest lacks it, a second warning follows.
    _dir.write("data/cards/a.json", file_of({card("a1", R"(, "art_id": "missing_art")")}));
    // The card names its art twice: the last one is kept, and said.
    EXPECT_EQ(testing::issue_lines(load()),
              (std::vector<std::string>{
                  "warning: data/cards/a.json: the key \"art_id\" is repeated at line 3; the last value is kept",
                  "warning: data/cards/a.json: a1: art_id: \"missing_art\" is not in assets/manifest.json"}));
    EXPECT_EQ(_database.size(), 1u);

    // The folder remains but holds no file. The failed load also clears the card from the earlier
    // one, so no stale entry is left.
    std::filesystem::remove(_dir.path() / "data/cards/a.json");
    EXPECT_EQ(testing::issue_lines(load()), std::vector<std::string>{"error: data/cards: no JSON files found"});
    EXPECT_EQ(_database.size(), 0u);
}

}  // namespace
}  // namespace quennor
