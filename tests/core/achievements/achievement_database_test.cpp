/*
 * Checks achievement entries at three levels: the validator on hand-made documents, the database
 * on small folders, and the packaged content as a whole. Most validator tests build entries with
 * the two entry helpers, change a key or two, and compare the complete list of issue texts, so an
 * extra issue or a changed order fails as surely as a missing one. Rules that look up stories,
 * cards, decks or lore take part only when those databases are handed in. The last tests follow
 * achievement cards from the entry that unlocks them into the reward pools.
 */
#include "core/achievements/achievement_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/achievements/achievement_validator.h"
#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/location_database.h"
#include "core/data/lore_database.h"
#include "core/data/story_database.h"
#include "core/rewards/card_reward.h"
#include "tests/support/content_root.h"
#include "tests/support/content_tree.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// A story achievement that passes every rule, with and without the packaged databases.
Json story_entry(const std::string& id, Json condition) {
    return {{"id", id},
            {"name", "N"},
            {"hint", "H"},
            {"mode", "story"},
            {"story_id", "quennor_mere"},
            {"condition", std::move(condition)}};
}

// Leaves out story_id, since an Expedition entry that has one is reported.
Json expedition_entry(const std::string& id) {
    return {{"id", id},
            {"name", "N"},
            {"hint", "H"},
            {"mode", "expedition"},
            {"condition", {{"kind", "expedition_finished"}}}};
}

// One document per file, each holding that file's entries.
DataFiles::Documents documents_of(const std::vector<std::vector<Json>>& files_entries) {
    DataFiles::Documents documents;
    for (std::size_t i = 0; i < files_entries.size(); ++i) {
        // The position in the outer list becomes the file name: the first list is a0.json, the
        // second a1.json. The expected messages quote these names.
        documents.emplace_back(files::packaged("data/achievements/a" + std::to_string(i) + ".json"),
                               Json{{"achievements", files_entries[i]}});
    }
    return documents;
}

// Runs the validator and gives its issues as text, in the order they were raised. Without data the
// validator gets the documents alone, which leaves out the rules that compare with other
// databases.
std::vector<std::string> lines(const std::vector<std::vector<Json>>& files_entries, const GameData* data = nullptr) {
    AchievementValidator validator;
    auto issues = data ? validator.validate_documents(documents_of(files_entries), data->stories.get(),
                                                      data->locations.get(), data->cards.get(), data->lore.get())
                       : validator.validate_documents(documents_of(files_entries));
    return testing::described(issues);
}

TEST(AchievementLoreIdsTest, CollectsLoreIdsOnceInFirstSeenOrderAndSkipsOddShapes) {
    testing::TempDir dir;
    // Of this file mere_map, bell and keeper are kept. The number 3, the entry without lore and
    // the entry that is no object are passed over, and the second "bell" is not repeated.
    dir.write("a.json", R"({"achievements": [
        {"id": "x", "unlocks": {"lore": ["mere_map", "bell", 3]}},
        {"id": "y", "unlocks": {"cards": ["c"]}},
        "not an object",
        {"id": "z", "unlocks": {"lore": ["bell", "keeper"]}}]})");
    // This and the next three files each spoil another level: the list, the root, the JSON itself
    // and the lore value. None of them may stop the reading, so "ferry" in the last file is still
    // found.
    dir.write("b.json", R"({"achievements": {"not": "an array"}})");
    dir.write("c.json", R"([{"unlocks": {"lore": ["never"]}}])");
    dir.write("d.json", "{ broken");
    dir.write("e.json", R"({"achievements": [{"unlocks": {"lore": "not a list"}}, {"unlocks": {"lore": ["ferry"]}}]})");
    EXPECT_EQ(AchievementDatabase::lore_ids_in_directory(dir.path().string()),
              (std::vector<std::string>{"mere_map", "bell", "keeper", "ferry"}));
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(AchievementDatabase::lore_ids_in_directory(dir.file("missing")).empty());
}

TEST(AchievementValidatorTest, RulesWithoutTheOtherDatabases) {
    struct Case {
        const char* name;
        std::vector<Json> entries;
        std::vector<std::string> expected;
    };
    // Breaks three rules at once, and each gets its own issue, so the first one found does not end
    // the checking of the entry.
    Json hidden = expedition_entry("ach_hidden");
    hidden["secret"] = true;
    hidden["story_id"] = "quennor_mere";
    // The empty list is written as Json::array() because a pair of empty braces would not make an
    // array.
    hidden["unlocks"] = {{"cards", {"n_keepers_lamp"}}, {"lore", Json::array()}};
    Json first = story_entry("ach_first", {{"kind", "cut_short"}});
    first["unlocks"] = {{"cards", {"n_keepers_lamp"}}};
    Json second = story_entry("ach_second", {{"kind", "lore_found"}});
    second["unlocks"] = {{"cards", {"n_keepers_lamp"}}};
    // A third entry is needed to tell the first unlocker from the latest one: its message must
    // name ach_first, not ach_second.
    Json third = story_entry("ach_third", {{"kind", "lore_found"}});
    third["unlocks"] = {{"cards", {"n_keepers_lamp"}}};
    // An unlocks object whose list is empty unlocks nothing, so an Expedition entry may carry it.
    Json empty_unlocks = expedition_entry("ach_empty");
    empty_unlocks["unlocks"] = {{"cards", Json::array()}};
    const std::string at = "E data/achievements/a0.json: ";
    const Case cases[] = {
        {"clean entries of both modes",
         {story_entry("ach_a", {{"kind", "cut_short"}}), expedition_entry("ach_b"), empty_unlocks},
         {}},
        {"an Expedition entry that is secret, has a story and unlocks a card",
         {hidden},
         {at + "ach_hidden: achievements[0].secret: only a story achievement can be secret",
          at + "ach_hidden: achievements[0].story_id: an Expedition achievement belongs to no story",
          at + "ach_hidden: achievements[0].unlocks: an Expedition achievement has no unlocks yet"}},
        {"a card unlocked three times names the first unlocker each time",
         {first, second, third},
         {at + "ach_second: achievements[1].unlocks.cards: \"n_keepers_lamp\" is already unlocked by ach_first",
          at + "ach_third: achievements[2].unlocks.cards: \"n_keepers_lamp\" is already unlocked by ach_first"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lines({c.entries}), c.expected) << c.name;
    }
    // The same id in a second file: the message stands at the later entry and names the earlier
    // file. The repeated entry is still checked against the other rules, hence the second issue.
    Json repeated = expedition_entry("ach_a");
    repeated["secret"] = true;
    EXPECT_EQ(
        lines({{story_entry("ach_a", {{"kind", "cut_short"}})}, {repeated}}),
        (std::vector<std::string>{
            "E data/achievements/a1.json: ach_a: achievements[0].id: duplicate id, first defined in "
            "data/achievements/a0.json",
            "E data/achievements/a1.json: ach_a: achievements[0].secret: only a story achievement can be secret"}));
}

TEST(AchievementValidatorTest, TheSchemaRequiresEachKindsKeysAndHidesTheEntryFromTheRules) {
    struct Case {
        Json condition;
        std::string expected;
    };
    // Unlike the rule messages, these carry no achievement id, only the path inside the document.
    const std::string at = "E data/achievements/a0.json: achievements[0].condition";
    const Case cases[] = {
        {{{"kind", "ending"}}, at + ": missing required field \"ending\""},
        {{{"kind", "study"}}, at + ": missing required field \"card\""},
        {{{"kind", "choice"}, {"card", "sb_the_bell_rope"}}, at + ": missing required field \"choice\""},
        {{{"kind", "sequence"}}, at + ": missing required field \"steps\""},
        {{{"kind", "all_in_run"}, {"of", {{{"kind", "study"}}}}}, at + ".of[0]: missing required field \"card\""},
        {{{"kind", "count"}, {"at_least", 2}}, at + ": missing required field \"event\""},
        {{{"kind", "expedition_boss"}}, at + ": missing required field \"boss\""},
        {{{"kind", "take_gold_noted"}, {"at_least", "two"}}, at + ".at_least: expected integer, got \"two\""},
        {{{"kind", "finish_with"}, {"no_madness", 1}}, at + ".no_madness: expected boolean, got 1"},
        {{{"kind", "won_a_fight"}},
         at + ".kind: \"won_a_fight\" is not one of: ending, cut_short, sequence, study, "
              "choice, all_in_run, take_gold_noted, use_kinds, finish_with, count, "
              "summons_beaten, lore_found, expedition_finished, expedition_boss"},
        {Json::object(), at + ": missing required field \"kind\""},
    };
    for (const auto& c : cases) {
        // A secret Expedition entry would be a rule error, but the schema issue hides the entry.
        Json entry = story_entry("ach_a", c.condition);
        // Without the schema issue this entry would be reported for being secret. One expected
        // line per case therefore shows both that the schema spoke and that the rules did not.
        entry["mode"] = "expedition";
        entry.erase("story_id");
        entry["secret"] = true;
        EXPECT_EQ(lines({{entry}}), std::vector<std::string>{c.expected}) << c.condition.dump();
    }
    // Whether story_id is required depends on the mode: the Expedition entries above lack it and
    // are not reported for it.
    Json story_without_id = story_entry("ach_a", {{"kind", "cut_short"}});
    story_without_id.erase("story_id");
    EXPECT_EQ(
        lines({{story_without_id}}),
        std::vector<std::string>{"E data/achievements/a0.json: achievements[0]: missing required field \"story_id\""});
}

class AchievementContentTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test goes on to judge content that did not
    // load cleanly.
    void SetUp() override { ASSERT_FALSE(_data->has_errors()); }
    std::shared_ptr<const GameData> _data = GameData::load_all();
    // The achievement that the packaged achievement card names, so that the card raises nothing.
    Json _keeper = [] {
        Json keeper = story_entry("ach_the_lamp_keeper", {{"kind", "ending"}, {"ending", "the_lamp_keeper"}});
        // Without this unlock the validator would add an issue for the card to every list, as the
        // test of unlock sources shows.
        keeper["unlocks"] = {{"cards", {"n_keepers_lamp"}}};
        return keeper;
    }();
};

TEST_F(AchievementContentTest, RulesThatNeedTheOtherDatabases) {
    struct Case {
        const char* name;
        Json condition;
        std::vector<std::string> expected;
    };
    // Here the id of the entry is part of the prefix, because these are rule messages, raised for
    // entries that passed the schema.
    const std::string at = "E data/achievements/a0.json: ach_a: achievements[0]";
    // The label is compared exactly: this one passes, while the last case differs only in its
    // small first letter and is reported.
    Json choose = {{"kind", "choice"}, {"card", "sb_the_bell_rope"}, {"choice", "Ring the drowned bell"}};
    const Case cases[] = {
        {"clean conditions",
         {{"kind", "sequence"}, {"steps", {choose, {{"kind", "study"}, {"card", "cs_font_carvings"}}}}},
         {}},
        {"an ending of no story",
         {{"kind", "ending"}, {"ending", "the_flood"}},
         {at + ".condition.ending: \"the_flood\" is not an ending of quennor_mere"}},
        {"a study of a card that is no Clue card",
         {{"kind", "study"}, {"card", "sb_the_bell_rope"}},
         {at + ".condition.card: \"sb_the_bell_rope\" is not a Clue card"}},
        {"nested choices of a clue card and of an unknown label",
         {{"kind", "all_in_run"},
          {"of",
           {{{"kind", "choice"}, {"card", "cs_font_carvings"}, {"choice", "x"}},
            {{"kind", "choice"}, {"card", "sb_the_bell_rope"}, {"choice", "ring the drowned bell"}}}}},
         {at + ".condition.of[0].card: \"cs_font_carvings\" is not a Whisper card",
          at + ".condition.of[1].choice: \"sb_the_bell_rope\" has no choice labelled \"ring the drowned bell\""}},
    };
    for (const auto& c : cases) {
        // The keeper goes second, so the entry under test stays at achievements[0], as the
        // expected paths say.
        EXPECT_EQ(lines({{story_entry("ach_a", c.condition), _keeper}}, _data.get()), c.expected) << c.name;
    }
    // An unknown story gives one issue only, because cut_short names no ending or card to look up
    // in it. Of the two lore ids just the unwritten one is reported.
    Json lost = story_entry("ach_a", {{"kind", "cut_short"}});
    lost["story_id"] = "the_flood";
    lost["unlocks"] = {{"lore", {"lore_the_bell", "lore_unwritten"}}};
    EXPECT_EQ(lines({{lost, _keeper}}, _data.get()),
              (std::vector<std::string>{at + ".story_id: \"the_flood\" does not match any story",
                                        at + ".unlocks.lore: \"lore_unwritten\" is not a lore entry"}));
}

TEST_F(AchievementContentTest, AStepThatNamesACardOfAnotherStorysDeck) {
    // The mere bed's deck moved to another story: its clue card is then in no deck of the story.
    testing::ContentTree tree;
    // Only the copy in the temporary tree is edited. The card itself stays as it was; what changes
    // is the story its deck belongs to.
    Json deck = Json::parse(tree.read("data/locations/mere_bed.json"));
    deck["story_id"] = "elsewhere";
    tree.write("data/locations/mere_bed.json", deck.dump());
    std::shared_ptr<const GameData> moved;
    {
        // Packaged paths lead to the edited tree while this object lives, so the reload happens
        // inside the block. The result is declared outside to remain usable afterwards.
        testing::PackagedRoot packaged(tree.root());
        moved = GameData::load_all();
    }
    Json condition = {
        {"kind", "sequence"},
        {"steps",
         {{{"kind", "study"}, {"card", "cs_font_carvings"}}, {{"kind", "study"}, {"card", "mb_circle_of_lanterns"}}}}};
    AchievementValidator validator;
    // The stories come from the untouched data and only the locations from the edited set. No card
    // or lore database is passed, so the keeper entry is not needed here.
    auto issues = validator.validate_documents(documents_of({{story_entry("ach_a", condition)}}), _data->stories.get(),
                                               moved->locations.get());
    // The first step names a card whose deck was not moved, so the issue must point at steps[1]
    // alone.
    EXPECT_EQ(testing::described(issues),
              std::vector<std::string>{"E data/achievements/a0.json: ach_a: achievements[0].condition.steps[1].card: "
                                       "\"mb_circle_of_lanterns\" is in no deck of quennor_mere"});
}

TEST_F(AchievementContentTest, AchievementCardsAreUnlockedByTheAchievementTheirSourceNames) {
    // The keeper entry deliberately lists no unlocks here, although the card names it as its
    // source.
    Json keeper = story_entry("ach_the_lamp_keeper", {{"kind", "ending"}, {"ending", "the_lamp_keeper"}});
    Json thief = story_entry("ach_thief", {{"kind", "cut_short"}});
    // One card for each way to be wrong: it belongs to another achievement, it comes from rewards,
    // or it does not exist.
    thief["unlocks"] = {{"cards", {"n_keepers_lamp", "n_prayer", "n_no_such_card"}}};
    const std::string at = "E data/achievements/a0.json: ach_thief: achievements[1].unlocks.cards: ";
    // This issue starts with the card's id instead of a file path, since no entry in the documents
    // is at fault for a card that nobody unlocks.
    EXPECT_EQ(lines({{keeper}}, _data.get()),
              std::vector<std::string>{"E n_keepers_lamp: unlock_source: no achievement unlocks it "
                                       "(\"ach_the_lamp_keeper\" must list it under unlocks.cards)"});
    // The lamp is reported from both sides: once at the entry that unlocks it wrongly, and once at
    // the card, whose source names the keeper. The card's issue comes after those of the entries.
    EXPECT_EQ(
        lines({{keeper, thief}}, _data.get()),
        (std::vector<std::string>{
            at + "\"n_keepers_lamp\" has unlock_source \"achievement:ach_the_lamp_keeper\", not "
                 "\"achievement:ach_thief\"",
            at + "\"n_prayer\" has unlock_source \"reward\", not \"achievement:ach_thief\"",
            at + "\"n_no_such_card\" is not a card",
            "E n_keepers_lamp: unlock_source: unlock_source names \"ach_the_lamp_keeper\" but ach_thief unlocks it"}));
}

TEST(AchievementDatabaseTest, AnEmptyFolderGivesOneIssueAndAnEmptyDatabase) {
    testing::ContentRoot root({}, {});
    // A file of another type does not count, so a folder with nothing but this one is treated as
    // empty.
    root.write("data/achievements/readme.txt", "not JSON");
    AchievementDatabase database;
    auto issues = database.load_directory(files::packaged("data/achievements/"));
    EXPECT_EQ(testing::described(issues), std::vector<std::string>{"E data/achievements/: no JSON files found"});
    EXPECT_EQ(database.size(), 0);
}

TEST(AchievementDatabaseTest, RecordsInFileThenEntryOrderAndEmptyAfterAnyError) {
    testing::ContentRoot root({}, {});
    Json later = story_entry("ach_later", {{"kind", "study"}, {"card", "cs_font_carvings"}});
    later["secret"] = true;
    later["unlocks"] = {{"lore", {"lore_the_bell"}}, {"cards", {"n_keepers_lamp"}}};
    // The later file is written first, so the order of the ids can only come from the file names,
    // not from the order of writing.
    root.write("data/achievements/b.json", Json{{"achievements", {later}}}.dump());
    root.write("data/achievements/a.json", Json{{"achievements", {expedition_entry("ach_first")}}}.dump());
    AchievementDatabase database;
    ASSERT_TRUE(database.load_directory(files::packaged("data/achievements/")).empty());
    EXPECT_EQ(database.ids(), (std::vector<std::string>{"ach_first", "ach_later"}));
    ASSERT_EQ(database.get_all().size(), 2u);
    const AchievementData* first = database.get_all()[0];
    // The entry has neither key: a missing secret reads as false and a missing story_id as empty
    // text.
    EXPECT_FALSE(first->secret);
    EXPECT_EQ(first->story_id, "");
    EXPECT_EQ(first->kind(), "expedition_finished");
    const AchievementData* record = database.get_achievement("ach_later");
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->secret);
    EXPECT_TRUE(record->is_story());
    EXPECT_TRUE(record->is_available());
    EXPECT_EQ(record->condition()["card"], "cs_font_carvings");
    EXPECT_EQ(record->unlock_lore, std::vector<std::string>{"lore_the_bell"});
    EXPECT_EQ(record->unlock_cards, std::vector<std::string>{"n_keepers_lamp"});
    // An unknown id gives a null pointer, which callers have to check.
    EXPECT_EQ(database.get_achievement("ach_none"), nullptr);

    // Two files are still good, but one broken file empties the whole database, including the
    // records of the earlier load.
    root.write("data/achievements/c.json", "{ broken");
    EXPECT_FALSE(database.load_directory(files::packaged("data/achievements/")).empty());
    EXPECT_EQ(database.size(), 0);
    EXPECT_TRUE(database.get_all().empty());
}

TEST_F(AchievementContentTest, PackagedAchievementsCoverEveryKindAndFeedTheExpeditionPool) {
    std::set<std::string> kinds;
    // Declared as a std::function so that the lambda can call itself by name; conditions nest, so
    // a kind used only inside a sequence or an all_in_run still counts.
    std::function<void(const Json&)> collect = [&](const Json& condition) {
        kinds.insert(condition["kind"].get<std::string>());
        for (const char* key : {"steps", "of"}) {
            // The condition is const, and reading a key it lacks with [] is not allowed, so the
            // key is checked first.
            if (condition.contains(key)) {
                for (const auto& nested : condition[key]) {
                    collect(nested);
                }
            }
        }
    };
    std::map<std::string, int> unlockers;
    bool has_expedition = false;
    for (const auto* achievement : _data->achievements->get_all()) {
        collect(achievement->condition());
        has_expedition = has_expedition || achievement->mode == AchievementData::MODE_EXPEDITION;
        for (const auto& card : achievement->unlock_cards) {
            // The first mention of a card starts from 0, so two achievements unlocking the same
            // card give 2 and fail the check below.
            ++unlockers[card];
        }
    }
    EXPECT_EQ(kinds.size(), 14u);
    EXPECT_TRUE(has_expedition);
    for (const auto& ending : _data->stories->get_story("quennor_mere")->endings) {
        bool earned = false;
        // Looks only at the outermost kind: an ending that appears just as a step of a sequence
        // does not count as earned by its own achievement.
        for (const auto* achievement : _data->achievements->get_all()) {
            earned = earned || (achievement->kind() == "ending" && achievement->condition()["ending"] == ending.id);
        }
        EXPECT_TRUE(earned) << ending.id;
    }
    // Card rewards of stories leave every achievement card out; at least one such card exists, unlocked by
    // exactly one story achievement, for the Expedition's pool.
    const auto& locked = _data->balance->locked_unlock_prefixes;
    int achievement_cards = 0;
    for (const auto& card : _data->cards->get_all()) {
        if (!card->unlock_source().starts_with(CardValidator::ACHIEVEMENT_PREFIX)) {
            continue;
        }
        ++achievement_cards;
        // A card that no achievement unlocks is not in the map and reads as 0, so this catches a
        // missing unlocker as well as a double one.
        EXPECT_EQ(unlockers[card->id()], 1) << card->id();
        // The source must begin with one of the balance's locked prefixes; this ties the cards'
        // sources to the list that the balance data sets.
        EXPECT_TRUE(std::any_of(locked.begin(), locked.end(), [&](const std::string& prefix) {
            return card->unlock_source().starts_with(prefix);
        })) << card->id();
    }
    EXPECT_GE(achievement_cards, 1);
}

TEST_F(AchievementContentTest, PackagedRewardPoolsHoldAnAchievementCardOnlyWhenItIsUnlocked) {
    std::vector<std::string> achievement_cards;
    for (const auto& card : _data->cards->get_all()) {
        if (card->unlock_source().starts_with(CardValidator::ACHIEVEMENT_PREFIX)) {
            achievement_cards.push_back(card->id());
        }
    }
    // Like the check on investigators below, this keeps the loops from passing because they had
    // nothing to look at.
    ASSERT_FALSE(achievement_cards.empty());
    // A pool entry is a pair whose first part is the card id; the second part does not matter
    // here.
    const auto holds = [](const CardReward::Pool& pool, const std::string& id) {
        return std::any_of(pool.begin(), pool.end(), [&](const auto& entry) { return entry.first == id; });
    };
    ASSERT_FALSE(_data->investigators->get_all().empty());
    for (const auto& investigator : _data->investigators->get_all()) {
        // A story's rewards pass no unlocked list.
        const auto story_pool = CardReward::pool(*_data->cards, *_data->balance, investigator->archetype, {});
        EXPECT_FALSE(story_pool.empty()) << investigator->id;
        // An Expedition passes the cards the player has unlocked.
        const auto expedition_pool =
            CardReward::pool(*_data->cards, *_data->balance, investigator->archetype, achievement_cards);
        // Both pools are built from the same cards, balance and archetype, so the unlocked list is
        // the single difference that can bring a card in.
        for (const auto& id : achievement_cards) {
            EXPECT_FALSE(holds(story_pool, id)) << investigator->id << " " << id;
            EXPECT_TRUE(holds(expedition_pool, id)) << investigator->id << " " << id;
        }
    }
}

}  // namespace
}  // namespace quennor
