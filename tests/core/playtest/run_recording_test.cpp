// The run recording format: headers of every format, reading files back, outcomes and the summary.

#include "core/playtest/run_recording.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/story/story_runner.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// Both have the form the header checks accept, 32 lower-case hexadecimal digits; the table of
// refused headers tries the first in upper case and with one digit less. They differ so that an
// install id and a run id cannot be mistaken for each other.
const char* const ID_A = "0123456789abcdef0123456789abcdef";
const char* const ID_B = "fedcba9876543210fedcba9876543210";

// A valid header of the format and mode, as a recorder of that format would have written it.
Json header_of(int format, const std::string& mode = "story") {
    // The keys grow with the format. These are 10; format 2 adds two, format 4 four more, and an
    // expedition gets a boss from 5 and a region from 6. So a story has 10, 12, 12 and then 16
    // keys, and an expedition of format 8 has 18.
    Json header = {{"format", format},
                   {"install_id", ID_A},
                   {"run_id", ID_B},
                   {"tag", "1.0.0+7"},
                   {"build_type", "playtest"},
                   {"platform", "linux"},
                   {"story", "mere"},
                   {"investigator", "doctor"},
                   {"seed", "42"},
                   {"started", "2026-01-31T09:05:00Z"}};
    // Format 3 has the same header keys as format 2, so there is no step for it here.
    if (format >= 2) {
        header["achievements"] = Json::array({"ach_first"});
        header["lore"] = Json::array({"lore_first"});
    }
    if (format >= 4) {
        const bool expedition = mode == "expedition";
        header["mode"] = mode;
        // A story keeps the expedition's keys but leaves them empty, since the keys must be
        // complete for the format. In the other direction an expedition empties the story id that
        // was set above.
        header["expedition"] = expedition ? "fen_survey" : "";
        header["locations"] = expedition ? Json::array({"eel_weir"}) : Json::array();
        header["card_pool"] = expedition ? Json::array({"d_scalpel"}) : Json::array();
        if (expedition) {
            header["story"] = "";
            // Just expeditions get these two keys. A story header with either of them has a key
            // too many and is not valid.
            if (format >= 5) {
                header["boss"] = "the_keeper";
            }
            if (format >= 6) {
                header["region"] = "mere";
            }
        }
    }
    return header;
}

// Objects keep their key order, so documents compare by their sorted text.
std::string sorted(const Json& value) {
    return json::print_sorted(value);
}

std::string line(const Json& value) {
    return RunRecording::line_of(value);
}

TEST(RunRecordingTest, EveryFormatsOwnHeaderIsValidAndOneKeyMoreOrLessIsNot) {
    for (int format = 1; format <= RunRecording::FORMAT; ++format) {
        for (const std::string mode : {"story", "expedition"}) {
            // Modes came in with format 4, so an expedition of an older format does not exist.
            if (format < 4 && mode == "expedition") {
                continue;
            }
            const Json header = header_of(format, mode);
            SCOPED_TRACE(header.dump());
            EXPECT_TRUE(RunRecording::is_valid_header(header));
            // Compares the number of keys as well, so that a key added to a format but not to
            // header_of is noticed here.
            EXPECT_EQ(RunRecording::header_keys(format, mode).size(), header.size());
            Json more = header;
            more["extra"] = "x";
            EXPECT_FALSE(RunRecording::is_valid_header(more));
            Json less = header;
            // This key is in the header of all formats, so taking it out always leaves one too
            // few.
            less.erase("started");
            EXPECT_FALSE(RunRecording::is_valid_header(less));
        }
    }
}

TEST(RunRecordingTest, HeaderChecksRefuseWhatTheFormatDoesNotAdmit) {
    struct Case {
        const char* name;
        Json header;
        bool valid;
    };
    // Takes the header by value and returns the changed copy, so each case is a valid header with
    // one thing altered, and a refusal can have no other cause.
    auto with = [](Json header, const std::string& key, Json value) {
        header[key] = std::move(value);
        return header;
    };
    Json format3_with_mode = header_of(3);
    format3_with_mode["mode"] = "story";
    Json achievements = Json::array();
    for (int i = 0; i < 65; ++i) {
        achievements.push_back("ach_" + std::to_string(i));
    }
    // One id less than the 65 above, so the two cases lie on either side of the limit of 64.
    Json sixty_four = achievements;
    sixty_four.erase(sixty_four.size() - 1);
    // JSON readers may turn whole numbers into floating ones, so 8.0 counts as format 8 while 8.5
    // does not. The seed is the opposite: it has to be text holding a whole number, with a sign
    // allowed, and the number 42 is refused.
    const Case cases[] = {
        {"format 8.0 is known", with(header_of(8), "format", 8.0), true},
        {"format 8.5", with(header_of(8), "format", 8.5), false},
        {"format 9", with(header_of(8), "format", 9), false},
        {"format 0", with(header_of(8), "format", 0), false},
        {"format as text", with(header_of(8), "format", "8"), false},
        {"format 3 with a mode", format3_with_mode, false},
        {"empty region", with(header_of(8, "expedition"), "region", ""), false},
        {"empty boss", with(header_of(8, "expedition"), "boss", ""), false},
        {"story with a card pool", with(header_of(8), "card_pool", Json::array({"d_scalpel"})), false},
        {"story with locations", with(header_of(6), "locations", Json::array({"eel_weir"})), false},
        {"story without its id", with(header_of(8), "story", ""), false},
        {"Expedition with a story id", with(header_of(8, "expedition"), "story", "mere"), false},
        {"another mode", with(header_of(8), "mode", "arena"), false},
        {"65 achievements", with(header_of(8), "achievements", achievements), false},
        {"64 achievements", with(header_of(8), "achievements", sixty_four), true},
        {"an achievement of another pattern", with(header_of(8), "achievements", Json::array({"lore_x"})), false},
        {"upper-case install id", with(header_of(8), "install_id", "0123456789ABCDEF0123456789ABCDEF"), false},
        {"short run id", with(header_of(8), "run_id", "0123456789abcdef0123456789abcde"), false},
        {"seed with a sign", with(header_of(8), "seed", "-17"), true},
        {"seed with a fraction", with(header_of(8), "seed", "1.5"), false},
        {"seed as a number", with(header_of(8), "seed", 42), false},
        {"tag as a number", with(header_of(8), "tag", 7), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunRecording::is_valid_header(c.header), c.valid) << c.name;
    }
    EXPECT_FALSE(RunRecording::is_valid_header(Json::array()));
}

TEST(RunRecordingTest, ReadingDropsATornLastLineAndRejectsDamageElsewhere) {
    const Json header = header_of(8);
    const Json action = {{"type", "action"}, {"n", 1}, {"seconds", 1.5}, {"action", {{"kind", "advance"}}}};
    const Json ending = {{"type", "outcome"}, {"outcome", {{"kind", "ending"}, {"ending", "curious"}}}};
    const Json later = {{"type", "outcome"}, {"outcome", {{"kind", "unfinished"}}}};
    const Json tip = {{"type", "tip"}, {"n", 1}, {"seconds", 2.0}, {"id", "tip_one"}};
    struct Case {
        const char* name;
        std::string text;
        int events;  // -1: no recording
        Json outcome;
    };
    // Just the last line with text in it may be broken, as an interrupted write leaves it; it is
    // dropped and the rest counts. The same damage further up rejects the file. In the last case
    // the tip between the two outcome lines is kept as the one event, and the later outcome
    // replaces the earlier.
    const Case cases[] = {
        {"whole", line(header) + line(action), 1, Json()},
        {"torn last line", line(header) + line(action) + "{\"type\":\"act", 1, Json()},
        {"torn last line, then empty lines", line(header) + line(action) + "{\"ty\n\n\n", 1, Json()},
        {"damage before the last line", line(header) + "{\"type\":\"act\n" + line(action), -1, Json()},
        {"a line that is no object", line(header) + "[1]\n" + line(action), -1, Json()},
        {"first line with a type", line(action) + line(action), -1, Json()},
        {"empty", "", -1, Json()},
        {"header alone, torn", "{\"format\":8", -1, Json()},
        {"empty lines are skipped", line(header) + "\n\n" + line(action), 1, Json()},
        {"two outcome lines, events after them", line(header) + line(ending) + line(tip) + line(later), 1,
         later["outcome"]},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.write("current.jsonl", c.text);
        const Json read = RunRecording::read_jsonl(path);
        if (c.events < 0) {
            // A file that is rejected gives an empty object, the same as a missing file, so
            // callers need a single check.
            EXPECT_EQ(read, Json::object()) << c.name;
            continue;
        }
        // The document has four parts: format, header, events and outcome. The outcome is there
        // even when no line gave one, and is then null.
        ASSERT_EQ(read.size(), 4u) << c.name;
        EXPECT_EQ(read["format"], 8) << c.name;
        EXPECT_EQ(sorted(read["header"]), sorted(header)) << c.name;
        EXPECT_EQ(read["events"].size(), static_cast<std::size_t>(c.events)) << c.name;
        EXPECT_EQ(sorted(read["outcome"]), sorted(c.outcome)) << c.name;
    }
    EXPECT_EQ(RunRecording::read_jsonl(dir.file("missing.jsonl")), Json::object());
}

TEST(RunRecordingTest, ALineIsCompactWithSortedKeys) {
    // The keys go in as type, n, id, seconds and come out in alphabetical order, without spaces
    // and with one newline at the end. Equal events thus give equal lines, whatever order their
    // fields were set in.
    EXPECT_EQ(line(Json{{"type", "tip"}, {"n", 3}, {"id", "tip_a"}, {"seconds", 0.5}}),
              "{\"id\":\"tip_a\",\"n\":3,\"seconds\":0.5,\"type\":\"tip\"}\n");
}

TEST(RunRecordingTest, BuildHistoryAndMadeOn) {
    Json recording = RunRecording::document(header_of(8), Json::array(), Json());
    // With no build event the header's tag alone decides.
    EXPECT_TRUE(RunRecording::made_on(recording, "1.0.0+7"));
    EXPECT_FALSE(RunRecording::made_on(recording, "1.0.0+8"));
    recording["events"].push_back({{"type", "build"}, {"n", 2}, {"from", "1.0.0+7"}, {"to", "1.0.0+7"}});
    // A build event whose "to" is this build still means another build wrote part of it.
    EXPECT_FALSE(RunRecording::made_on(recording, "1.0.0+7"));
    recording["events"].push_back({{"type", "build"}, {"n", 4}, {"from", "1.0.0+7"}, {"to", "1.1.0+9"}});
    // The newest build event gives the tag, by its "to"; the header still says 1.0.0+7.
    EXPECT_EQ(RunRecording::last_tag(recording), "1.1.0+9");
}

TEST(RunRecordingTest, PickingEventsAndOneActExpeditions) {
    // The first number is written as 1.0 on purpose: whole_field has to read it as the whole
    // number 1, and not fall back on its default of 0.
    Json events = Json::array({{{"type", "action"}, {"n", 1.0}},
                               {{"type", "unlock"}, {"n", 1}, {"id", "ach_a"}},
                               {{"type", "tip"}, {"n", 1}, {"id", "tip_a"}},
                               {{"type", "action"}, {"n", 2}}});
    Json recording = RunRecording::document(header_of(6, "expedition"), events, Json());
    EXPECT_EQ(RunRecording::actions(recording).size(), 2u);
    EXPECT_EQ(RunRecording::whole_field(RunRecording::actions(recording)[0], "n", 0), 1);
    EXPECT_EQ(RunRecording::tips(recording).size(), 1u);
    EXPECT_EQ(RunRecording::unlocks(recording), std::vector<std::string>{"ach_a"});
    EXPECT_TRUE(RunRecording::is_one_act_expedition(recording));
    // Just the document's own format changes, the header stays at 6, and the answer turns to
    // false: the format beside the header is what counts. As with headers, 7.0 is taken as 7. A
    // story is never a one-act expedition, whatever its format.
    recording["format"] = 7.0;
    EXPECT_FALSE(RunRecording::is_one_act_expedition(recording));
    EXPECT_FALSE(RunRecording::is_one_act_expedition(RunRecording::document(header_of(6), events, Json())));
}

TEST(RunRecordingTest, ActNumerals) {
    // Acts are counted from 0 and shown from 1, so 9 is X. From the eleventh act on, and below the
    // first, the shown number is in plain digits: 10 gives 11 and -1 gives 0.
    EXPECT_EQ(RunRecording::act_numeral(0), "I");
    EXPECT_EQ(RunRecording::act_numeral(9), "X");
    EXPECT_EQ(RunRecording::act_numeral(10), "11");
    EXPECT_EQ(RunRecording::act_numeral(-1), "0");
}

TEST(RunRecordingTest, ANewHeaderOfARunIsValidMatchesItsRunAndKeepsTheFirst64Ids) {
    const GameData& data = testing::packaged_data();
    auto runner = StoryRunner::new_story(testing::first_story(), data, -9);
    ASSERT_TRUE(runner);
    // This id does not have the form of an achievement and is dropped before the limit is applied.
    // Of the 70 that follow, ach_0 to ach_63 stay. If the limit came first, the list would end at
    // ach_62 with 63 entries.
    std::vector<std::string> achievements{"not_an_achievement"};
    for (int i = 0; i < 70; ++i) {
        achievements.push_back("ach_" + std::to_string(i));
    }
    const Json header = RunRecording::new_header(*runner, ID_A, achievements, {"lore_a", "ach_b"});
    EXPECT_TRUE(RunRecording::is_valid_header(header)) << header.dump();
    EXPECT_EQ(header["format"], RunRecording::FORMAT);
    EXPECT_EQ(header["seed"], "-9");
    ASSERT_EQ(header["achievements"].size(), 64u);
    EXPECT_EQ(header["achievements"][0], "ach_0");
    EXPECT_EQ(header["achievements"][63], "ach_63");
    // The achievement among the lore ids is dropped in the same way.
    EXPECT_EQ(header["lore"], Json::array({"lore_a"}));
    EXPECT_TRUE(RunRecording::header_matches(header, runner.get()));
    // Each new header gets a run id of its own, even for the same runner, so two recordings of one
    // seed stay apart in the queue.
    EXPECT_NE(RunRecording::new_header(*runner, ID_A)["run_id"], header["run_id"]);

    auto other_seed = StoryRunner::new_story(testing::first_story(), data, 9);
    EXPECT_FALSE(RunRecording::header_matches(header, other_seed.get()));
    EXPECT_FALSE(RunRecording::header_matches(header, nullptr));
    Json expedition = header;
    expedition["mode"] = "expedition";
    EXPECT_FALSE(RunRecording::header_matches(expedition, runner.get()));
}

TEST(RunRecordingTest, OutcomesOfARunAndInOlderFormats) {
    const GameData& data = testing::packaged_data();
    auto runner = StoryRunner::new_story(testing::first_story(), data, 5);
    ASSERT_TRUE(runner);
    // A run still in play has no outcome, shown by an empty object. unfinished() is a separate
    // call for whoever stops recording before the end, and it names the place the run has reached.
    EXPECT_EQ(RunRecording::outcome_of(*runner), Json::object());
    const Json unfinished = RunRecording::unfinished(*runner);
    EXPECT_EQ(unfinished["kind"], "unfinished");
    EXPECT_EQ(unfinished["season"], testing::first_story().seasons.front().id);
    EXPECT_EQ(unfinished["location"], runner->scene()->location_id());
    EXPECT_FALSE(unfinished.contains("node"));

    // Takes all the health at once, outside a fight, so the death is recorded with in_fight false.
    runner->run().lose_health(runner->run().health());
    const Json death = RunRecording::outcome_of(*runner);
    EXPECT_EQ(death["kind"], "death");
    EXPECT_EQ(death["in_fight"], false);

    // Acts entered the outcome with format 7, so writing for format 6 takes the act out and keeps
    // the node, while 7 returns the outcome unchanged.
    const Json with_act = {{"kind", "expedition_finished"}, {"node", 9}, {"act", 2}};
    EXPECT_EQ(RunRecording::outcome_in_format(with_act, 6), (Json{{"kind", "expedition_finished"}, {"node", 9}}));
    EXPECT_EQ(RunRecording::outcome_in_format(with_act, 7), with_act);
}

TEST(RunRecordingTest, SummaryLines) {
    Json header = header_of(8, "expedition");
    // One event of each kind that has a summary line. Some numbers are floating on purpose, such
    // as 0.0 and 40.0, and appear as 0 and 40 in the text; the empty season is left out of it.
    Json events = Json::array({
        {{"type", "act"}, {"seconds", 0.0}, {"act", 0}, {"health", 30}, {"sanity", 20}, {"gold", 50}},
        {{"type", "action"}, {"n", 1}, {"seconds", 3.25}, {"action", {{"kind", "map_choose"}, {"index", 1}}}},
        {{"type", "node"},
         {"n", 1},
         {"seconds", 3.25},
         {"act", 0.0},
         {"index", 1},
         {"row", 0},
         {"kind", "fight"},
         {"health", 30},
         {"sanity", 20},
         {"clues", 0}},
        {{"type", "location"},
         {"season", ""},
         {"location", "eel_weir"},
         {"health", 28},
         {"max_health", 30},
         {"sanity", 20},
         {"max_sanity", 20},
         {"clues", 1},
         {"curiosity", 0},
         {"madness", 0},
         {"deck", 12},
         {"seconds", 40.0}},
        {{"type", "unlock"}, {"n", 1}, {"id", "ach_first"}},
        {{"type", "dead_end"}, {"n", 1}, {"seconds", 5}, {"save", Json::object()}},
    });
    Json outcome = {{"kind", "death"},  {"season", ""}, {"location", "eel_weir"},
                    {"in_fight", true}, {"node", 1},    {"act", 0}};
    const auto lines = RunRecording::summary_lines(RunRecording::document(header, events, outcome));
    const std::vector<std::string> expected{
        "Recording of Expedition fen_survey as doctor, seed 42, boss the_keeper",
        "Build 1.0.0+7, playtest, linux; started 2026-01-31T09:05:00Z",
        "1 actions, 3.25 s",
        "Act I begun at 0 s: Health 30, Sanity 20, gold 50",
        "Node 1, Act I, row 1, fight, after action 1: Health 30, Sanity 20, Clues 0",
        "eel_weir: Health 28/30, Sanity 20/20, Clues 1, Curiosity 0, Madness 0, deck 12, 40 s",
        "Unlocked after action 1: ach_first",
        "Dead end after action 1",
        "Outcome: death at node 1 in Act I at eel_weir, in a fight",
    };
    EXPECT_EQ(lines, expected);

    // A story of an old format: no mode, boss or events. The heading then names the story itself,
    // and a null outcome has words of its own.
    const auto story = RunRecording::summary_lines(RunRecording::document(header_of(3), Json::array(), Json()));
    EXPECT_EQ(story.front(), "Recording of mere as doctor, seed 42");
    EXPECT_EQ(story[2], "0 actions, 0 s");
    EXPECT_EQ(story.back(), "Outcome: none yet");
    struct Words {
        Json outcome;
        const char* words;
    };
    // The words follow from the keys the outcome has: node and act, season and location are added
    // if present. Act 2 is shown as III, a node of -1 is printed as it is, an empty location is
    // left out, and an unknown kind appears under its own name.
    const Words words[] = {
        {{{"kind", "ending"}, {"ending", "curious"}}, "Outcome: ending curious"},
        {{{"kind", "expedition_finished"}, {"node", 14}, {"act", 2}},
         "Outcome: Expedition finished at node 14 in Act III"},
        {{{"kind", "insanity"}, {"season", "spring"}, {"location", "eel_weir"}, {"in_fight", false}},
         "Outcome: insanity in spring at eel_weir"},
        {{{"kind", "unfinished"}, {"season", "spring"}, {"location", "eel_weir"}},
         "Outcome: unfinished in spring at eel_weir"},
        {{{"kind", "unfinished"}, {"node", -1}, {"location", ""}}, "Outcome: unfinished at node -1"},
        {{{"kind", "strange"}}, "Outcome: strange"},
    };
    for (const Words& w : words) {
        // All outcomes go with a story header, also the expedition's, since just the last line is
        // compared and that line depends on the outcome alone.
        EXPECT_EQ(RunRecording::summary_lines(RunRecording::document(header_of(8), Json::array(), w.outcome)).back(),
                  w.words);
    }
}

}  // namespace
}  // namespace quennor
