/*
 * Checks the rules for tip files, the database that loads them, and the rendering of their text.
 * The fixture builds a small content folder on disk, and the rule tests each change one aspect of
 * a valid base document and compare the complete, ordered list of issue lines. The database test
 * reuses that folder and base document to load no file, one file and then two, on the same object.
 * The remaining tests call the text and value helpers directly, and the last one loads the
 * packaged content, so changes to the shipped tips or balance can fail it.
 */
#include "core/tips/tip_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "core/data/balance_data.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/tips/tip_text.h"
#include "core/tips/tip_validator.h"
#include "core/tips/tip_values.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

// A tips file that passes every rule: two sections, each used, and a note of each subject.
const char* BASE_TIPS = R"({
  "words": {"how_to_play": "How to Play", "met": "Met"},
  "sections": [
    {"id": "digging", "title": "Digging", "icon": "spade"},
    {"id": "mind", "title": "Mind", "icon": "spade"}
  ],
  "entries": [
    {"id": "clues", "section": "digging", "title": "Clues", "text": "{Tap} a clue, then {tap} again.",
     "icon": "spade", "trigger": {"kind": "clue_on_row"}, "note": true, "subject": "row"},
    {"id": "madness", "section": "mind", "title": "Madness", "text": "Below {sanity}.", "icon": "spade",
     "trigger": {"kind": "sanity_threshold"}, "note": true, "subject": "docked"},
    {"id": "study", "section": "digging", "title": "Study", "text": "Read it.", "icon": "spade",
     "trigger": {"kind": "action", "actions": [{"kind": "scene_act", "act": "STUDY"}, {"kind": "scene_leave"}]},
     "note": false}
  ]
})";

// The tests share one content root per test, and files::packaged paths lead into it: what a test
// writes under data/ is what the validator and the database read. The spade is the one icon that
// exists here, so a case can use any other name to provoke the icon rule.
class TipValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root.write("assets/ui/icons/spade.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        // The fraction is deliberate for the cases below: 40.9 acts as a limit of 40, so a text of
        // 40 characters passes and one of 41 is reported as over 40.
        _root.write("data/theme_tokens.json", R"({"components": {"tip_note": {"max_chars": 40.9}}})");
    }

    // Validates in-memory documents as if they had been read from data/tips/t0.json, t1.json and
    // so on. The invented path matters because it opens each issue line, and the expected strings
    // are built on it.
    std::vector<std::string> lines(const std::vector<Json>& documents) const {
        DataFiles::Documents read;
        for (std::size_t i = 0; i < documents.size(); ++i) {
            read.emplace_back(files::packaged("data/tips/t" + std::to_string(i) + ".json"), documents[i]);
        }
        return testing::described(TipValidator().validate_documents(read));
    }

    testing::ContentRoot _root{{}, {}};
};

// Each case edits its own fresh parse of the base document, so no change leaks into the next one.
// Expected lines are compared as a whole vector: an extra issue, a lost one or a different order
// fails the case.
TEST_F(TipValidatorTest, RulesOfSectionsAndEntries) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::vector<std::string> expected;
    };
    const std::string at = "E data/tips/t0.json: ";
    const Case cases[] = {
        {"base passes", [](Json&) {}, {}},
        {"ids shared by sections and entries, and an unknown section",
         [](Json& t) {
             // Sections and entries share one set of ids, so an entry called digging clashes with
             // the section of that name. The issue lines name entries by their changed ids. Moving
             // entry 2 away does not leave digging unused, since entry 0 still sits in it, and so
             // no such line is expected.
             t["entries"][1]["id"] = "digging";
             t["entries"][2]["id"] = "clues";
             t["entries"][2]["section"] = "reading";
         },
         {at + "digging: entries[1].id: duplicate id, first defined in data/tips/t0.json",
          at + "clues: entries[2].id: duplicate id, first defined in data/tips/t0.json",
          at + "clues: entries[2].section: \"reading\" is not a section"}},
        {"icons that are missing or try to leave the icon folder, and a section nobody uses",
         [](Json& t) {
             // The sections' icon issue comes before the entries' one, and the unused section is
             // reported after both. Mind loses its only entry through the move to digging.
             t["sections"][1]["icon"] = "shovel";
             t["entries"][0]["icon"] = "../spade";
             t["entries"][1]["section"] = "digging";
         },
         {at + "mind: sections[1].icon: icon \"shovel\" is not in assets/ui/icons/",
          at + "clues: entries[0].icon: icon \"../spade\" is not in assets/ui/icons/",
          at + "mind: id: section has no entry"}},
        {"the click form is measured, with two digits for the sanity value",
         [](Json& t) {
             // 41 characters in the click form, 39 in the touch form.
             t["entries"][0]["text"] = "{tap} " + std::string(35, 'x');
             // 46 as written, 40 with "40" in place of the placeholder: exactly the limit.
             t["entries"][1]["text"] = "{sanity} " + std::string(37, 'x');
         },
         {at + "clues: entries[0].text: 41 characters, over the note's 40"}},
        {"lengths count code points",
         [](Json& t) {
             // An em dash is one code point but three bytes in UTF-8, so this text is 40 long by
             // the first count, exactly the limit, and 120 by the second.
             std::string dashes;
             for (int i = 0; i < 40; ++i) {
                 dashes += "\u2014";
             }
             t["entries"][2]["text"] = dashes;
         },
         {}},
        {"braces and a sanity value outside a threshold entry",
         [](Json& t) {
             // Placeholders are case sensitive: {Tap} exists, {Sanity} does not. The third text is
             // spelled correctly and fails for another reason, its entry having an action trigger.
             t["entries"][0]["text"] = "{Sanity} left";
             t["entries"][1]["text"] = "lone }";
             t["entries"][2]["text"] = "At {sanity}.";
         },
         {at + "clues: entries[0].text: a brace that is not {tap}, {Tap} or {sanity}",
          at + "madness: entries[1].text: a brace that is not {tap}, {Tap} or {sanity}",
          at + "study: entries[2].text: {sanity} only belongs in a sanity_threshold entry"}},
        {"a placeholder that only taking out another one would spell",
         [](Json& t) { t["entries"][0]["text"] = "{{tap}sanity}"; },
         {at + "clues: entries[0].text: a brace that is not {tap}, {Tap} or {sanity}"}},
        {"action kinds and acts",
         [](Json& t) {
             // The checks on an action are independent of each other. The first has a known kind
             // and a known act that may not go together, the second only a lower-case act, and the
             // third breaks three rules at once and yields three lines. The fourth is valid and
             // must add nothing.
             t["entries"][2]["trigger"]["actions"] = {{{"kind", "fight_play"}, {"act", "STUDY"}},
                                                      {{"kind", "scene_act"}, {"act", "study"}},
                                                      {{"kind", "dig"}, {"act", "DIG"}},
                                                      {{"kind", "scene_act"}, {"act", "NOTE"}}};
         },
         {at + "study: entries[2].trigger.actions[0].act: only a scene_act names an act",
          at + "study: entries[2].trigger.actions[1].act: \"study\" is not a LocationAction kind",
          at + "study: entries[2].trigger.actions[2].kind: \"dig\" is not a RunActions kind",
          at + "study: entries[2].trigger.actions[2].act: only a scene_act names an act",
          at + "study: entries[2].trigger.actions[2].act: \"DIG\" is not a LocationAction kind"}},
        {"subjects that fit, do not fit, or stand on an entry that is no note",
         [](Json& t) {
             t["entries"][0]["trigger"]["kind"] = "fight_started";
             t["entries"][1]["trigger"]["kind"] = "fight_started";
             // The base text holds {sanity}, which is only allowed with a sanity_threshold
             // trigger. Without new words the changed trigger would add an issue of its own. The
             // docked subject itself fits fight_started, so this entry yields no line.
             t["entries"][1]["text"] = "Fight.";
             t["entries"][2]["subject"] = "hand";
         },
         {at + "clues: entries[0].subject: subject \"row\" does not fit trigger \"fight_started\"",
          at + "study: entries[2].subject: only a note has a subject"}},
        {"a schema problem hides the entry from the rules, and the section stays unused",
         [](Json& t) {
             // Only the subject is reported, not the missing shovel icon, because an entry that
             // fails the schema is not put through the later rules. It does not count as a user of
             // its section either, which leaves mind empty.
             t["entries"][1]["subject"] = "screen";
             t["entries"][1]["icon"] = "shovel";
         },
         {at + "entries[1].subject: \"screen\" is not one of: row, hand, enemy, leave, docked",
          at + "mind: id: section has no entry"}},
        {"a section with a schema problem is passed over: no icon check, and its entries find no section",
         [](Json& t) {
             // The bad section drops out of the known sections, so madness points at nothing. It
             // is also not reported as unused, since that check covers only the sections that
             // passed the schema.
             t["sections"][1]["title"] = "";
             t["sections"][1]["icon"] = "shovel";
         },
         {at + "sections[1].title: length 0 is below the minimum of 1",
          at + "madness: entries[1].section: \"mind\" is not a section"}},
        {"the schema's own demands",
         [](Json& t) {
             // Every entry gets a schema problem here: a string where an action object belongs, an
             // action trigger without its list, and an unknown trigger kind. With none of them
             // left to count, both sections are reported as unused.
             t.erase("words");
             t["entries"][2]["trigger"] = {{"kind", "action"}, {"actions", {"scene_leave"}}};
             t["entries"][0]["trigger"] = {{"kind", "action"}};
             t["entries"][1]["trigger"]["kind"] = "sanity_lost";
         },
         {at + "missing required field \"words\"", at + "entries[0].trigger: missing required field \"actions\"",
          at + "entries[1].trigger.kind: \"sanity_lost\" is not one of: run_started, clue_on_row, clue_going_cold, "
               "leave_locked, horror_on_row, summoned_on_row, fight_started, sanity_threshold, madness_in_hand, "
               "consumable_on_row, decay, rest_offered, action",
          at + "entries[2].trigger.actions[0]: expected object, got \"scene_leave\"",
          at + "digging: id: section has no entry", at + "mind: id: section has no entry"}},
    };
    for (const auto& c : cases) {
        Json tips = Json::parse(BASE_TIPS);
        c.change(tips);
        EXPECT_EQ(lines({tips}), c.expected) << c.name;
    }
}

// A limit given as a string counts as missing, just like an absent one, while a token file that is
// an array yields no issue from this validator. In none of these cases may the long text below add
// a length issue.
TEST_F(TipValidatorTest, SetupIssuesOfTheTokenFile) {
    struct Case {
        const char* tokens;  // null: no token file
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {R"({"components": {"tip_note": {"max_chars": "40"}}})",
         {"E data/theme_tokens.json: components.tip_note.max_chars: missing"}},
        {R"({"components": {}})", {"E data/theme_tokens.json: components.tip_note.max_chars: missing"}},
        {"[1, 2]", {}},
        {nullptr, {"E data/theme_tokens.json: file not found"}},
    };
    for (const auto& c : cases) {
        if (c.tokens) {
            _root.write("data/theme_tokens.json", c.tokens);
        } else {
            // SetUp has already written a token file, so the missing-file case has to delete it
            // from disk.
            std::filesystem::remove(files::to_os_path(files::packaged("data/theme_tokens.json")).value());
        }
        Json tips = Json::parse(BASE_TIPS);
        tips["entries"][2]["text"] = std::string(300, 'x');  // no limit, so no length rule
        EXPECT_EQ(lines({tips}), c.expected) << (c.tokens ? c.tokens : "no token file");
    }
}

// One database object is used throughout, so each load also shows what happens to the contents of
// the load before. A folder with no tips file is no error and gives an empty database.
TEST_F(TipValidatorTest, TheDatabaseLoadsOneFileOrNone) {
    TipDatabase database;
    EXPECT_TRUE(database.load_directory(files::packaged("data/tips/")).empty());
    EXPECT_EQ(database.size(), 0);

    _root.write("data/tips/tips.json", BASE_TIPS);
    ASSERT_TRUE(database.load_directory(files::packaged("data/tips/")).empty());
    ASSERT_EQ(database.size(), 3);
    EXPECT_EQ(database.get_all()[0]->id, "clues");
    EXPECT_EQ(database.sections().size(), 2u);
    EXPECT_EQ(database.sections()[1]->title, "Mind");
    // Entries come back in file order with other sections skipped: clues and study, the first and
    // third entries, become indices 0 and 1.
    auto digging = database.in_section("digging");
    ASSERT_EQ(digging.size(), 2u);
    EXPECT_EQ(digging[1]->id, "study");
    const TipData* study = database.get_tip("study");
    ASSERT_TRUE(study);
    EXPECT_EQ(study->trigger_kind, "action");
    EXPECT_EQ(study->trigger()["actions"][0]["act"], "STUDY");
    EXPECT_FALSE(study->note);
    // The study entry has no subject field, which reads back as an empty string. Unknown words are
    // handled alike below.
    EXPECT_EQ(study->subject, "");
    EXPECT_EQ(database.get_tip("madness")->subject, "docked");
    EXPECT_FALSE(database.has_tip("digging"));
    EXPECT_EQ(database.words("how_to_play"), "How to Play");
    EXPECT_EQ(database.words("back"), "");

    // A second file makes the whole folder refused, even though each file is valid alone. The
    // three tips, the sections and the words loaded before must be gone too, not kept as a
    // fallback.
    _root.write("data/tips/more.json", BASE_TIPS);
    auto issues = database.load_directory(files::packaged("data/tips/"));
    ASSERT_FALSE(issues.empty());
    EXPECT_EQ(issues[0].describe(), "data/tips/: there is one tips file, not 2");
    EXPECT_EQ(database.size(), 0);
    EXPECT_TRUE(database.sections().empty());
    EXPECT_EQ(database.words("how_to_play"), "");
}

TEST(TipTextTest, PlaceholdersAndThresholdPoints) {
    const std::string text = "{Tap} to see {sanity}; {tap} {tap}.";
    // The flag picks the touch wording when true and the click wording when false. A {sanity}
    // without a value stays in the text as written, whether the values are left out or empty.
    EXPECT_EQ(TipText::render(text, true), "Tap to see {sanity}; tap tap.");
    EXPECT_EQ(TipText::render(text, false, Json{{"sanity", "23"}}), "Click to see 23; click click.");
    EXPECT_EQ(TipText::render(text, false, Json::object()), "Click to see {sanity}; click click.");
    EXPECT_EQ(TipText::render("{tap}{tap}", false, Json{{"sanity", "{tap}"}}), "clickclick");
    // The sanity value is put in last, as it stands.
    EXPECT_EQ(TipText::render("{tap}{sanity}{Tap}", true, Json{{"sanity", "{tap}"}}), "tap{tap}Tap");

    // Halves round away from zero: 30 at 75 percent is 22.5 and gives 23, 45 at 50 percent is also
    // 22.5 and gives 23, and -30 at 75 percent gives -23.
    EXPECT_EQ(TipValues::threshold_points(30, 75), 23);
    EXPECT_EQ(TipValues::threshold_points(30, 50), 15);
    EXPECT_EQ(TipValues::threshold_points(45, 50), 23);
    EXPECT_EQ(TipValues::threshold_points(-30, 75), -23);
    EXPECT_EQ(TipValues::threshold_points(45, 0), 0);

    EXPECT_EQ(TipValues::page_values(nullptr), Json::object());
    GameData empty;
    EXPECT_EQ(TipValues::page_values(&empty), Json::object());
    // Without investigators, or with none loaded, the balance's maximum sanity counts.
    auto balance = std::make_shared<BalanceData>();
    balance->max_sanity = 30;
    // The first percentage in the list is the one used: 75 percent of 30 is 22.5, shown as 23,
    // whereas 50 percent would show 15.
    balance->madness_threshold_percents = {75, 50};
    GameData without_investigators;
    without_investigators.balance = balance;
    EXPECT_EQ(TipValues::page_values(&without_investigators), Json({{"sanity", "23"}}));
    without_investigators.investigators = std::make_shared<InvestigatorDatabase>();
    EXPECT_EQ(TipValues::page_values(&without_investigators), Json({{"sanity", "23"}}));
}

TEST(TipContentTest, PackagedTipsUseEveryTriggerAndPageValuesComeFromTheFirstInvestigator) {
    auto data = GameData::load_all();
    ASSERT_FALSE(data->has_errors());
    std::set<std::string> kinds;
    for (const auto* tip : data->tips->get_all()) {
        kinds.insert(tip->trigger_kind);
    }
    // The set drops repeats, so 13 means that the packaged tips use 13 different trigger kinds, as
    // many as the schema message above lists. Removing the last tip of a kind fails this test.
    EXPECT_EQ(kinds.size(), 13u);
    EXPECT_FALSE(data->tips->words("settings_toggle").empty());
    // Edith Marlowe, the first investigator, has the balance's 55 Sanity; the first threshold is 75%.
    EXPECT_EQ(TipValues::page_values(data.get()), Json({{"sanity", "41"}}));
}

}  // namespace
}  // namespace quennor
