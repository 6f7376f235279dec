/*
 * Checks the path of a report from ReportInput through ReportBuilder::build to a JSON document,
 * and from there to summary lines and printed text. Text helpers come first, then a table that
 * changes one plain input per case, then the summary of an expedition and a real story run. The
 * summary is made from the finished document alone, so tests may edit that document before asking
 * for its lines. The last test covers the ids, time stamps and platform names that go into an
 * input.
 */
#include "core/feedback/report_builder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/feedback/report_input.h"
#include "core/feedback/report_queue.h"
#include "core/story/story_runner.h"
#include "tests/support/story_content.h"

namespace quennor {
namespace {

// A string of its own, since a hex escape inside a longer literal takes in every hex digit that
// follows it.
const std::string ESC = "\x1b";

TEST(ReportBuilderTest, TextCleaningTrimmingAndCutting) {
    struct Case {
        std::string in;
        std::string cleaned;
    };
    // A whole colour sequence goes, a lone escape goes without the letter after it, and a sequence
    // cut off by the end of the text goes up to that end. Of the control characters tab and
    // newline stay. The NUL is added as a char because a literal converted to std::string would
    // stop there. Each bad byte gives its own U+FFFD, so the three bytes of an encoded surrogate
    // give three.
    const Case cases[] = {
        {ESC + "[1;31m" + "word" + ESC + "[0m", "word"},
        {ESC + "x", "x"},
        {"a" + ESC + "[12 ;0", "a"},
        {std::string("a\rb\fc") + '\0' + "d\te\nf", "abcd\te\nf"},
        {"caf\xc3\xa9 \xff\xc3", "caf\xc3\xa9 \xef\xbf\xbd\xef\xbf\xbd"},  // invalid bytes become U+FFFD
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},              // no surrogates
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportBuilder::clean_text(c.in), c.cleaned) << c.in;
    }
    // Blank goes beyond ASCII: these bytes are a no-break space, an ideographic space and a byte
    // order mark.
    EXPECT_TRUE(ReportBuilder::is_blank("\xc2\xa0\xe3\x80\x80\xef\xbb\xbf \n\t"));
    EXPECT_FALSE(ReportBuilder::is_blank(" x "));
    // An em space in front and a paragraph separator behind are trimmed, while the space between
    // the letters stays.
    EXPECT_EQ(ReportBuilder::trimmed("\xe2\x80\x83 a b\xe2\x80\xa9\n"), "a b");
    // Cuts count code points and never split one.
    EXPECT_EQ(ReportBuilder::cut("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9");
}

// The smallest input the cases start from. Game, device, log, screenshot and runner stay unset, so
// a case sets just what it checks.
ReportInput plain_input() {
    ReportInput input;
    input.id = std::string(32, 'a');
    input.created = "2026-01-31T09:05:00Z";
    input.description = "It broke.";
    input.platform = "linux";
    input.screen_id = "start";
    input.screen_size = {1920, 1080};
    input.window_size = {1280, 720};
    return input;
}

TEST(ReportBuilderTest, BuildsTheDocumentWithItsLimits) {
    // One row of the table: change edits a plain input before it is built, check reads the
    // document. A failed ASSERT leaves only the check it stands in, and the loop goes on with the
    // next row.
    struct Case {
        const char* name;
        std::function<void(ReportInput&)> change;
        std::function<void(const Json&)> check;
    };
    // For the screenshot rows: a WebP header takes 12 bytes, RIFF, four bytes of size and WEBP, so
    // 11 bytes are too short and WAVE is the wrong kind. The accepted one has a size of 0, so that
    // field is not held against the real length. Its 13 bytes are four groups of three and one
    // left over, hence the two equals signs at the end of the Base64.
    const std::vector<Case> cases = {
        {"thirteen keys, no run", [](ReportInput&) {},
         [](const Json& r) {
             // The count holds without a run because absent parts are written as null, not left
             // out. Reading them relies on this: operator[] on a const Json needs the key to
             // exist.
             EXPECT_EQ(r.size(), 13u);
             EXPECT_EQ(r["format"], 4);
             EXPECT_TRUE(r["run"].is_null());
             EXPECT_TRUE(r["save"].is_null());
             EXPECT_TRUE(r["screenshot"].is_null());
             EXPECT_EQ(r["profile"]["achievements_total"], 0);
             EXPECT_EQ(ReportBuilder::summary_lines(r).back(), "Not in a run");
         }},
        {"150 log lines keep the last 100, each cut to 300",
         [](ReportInput& in) {
             for (int i = 0; i < 150; ++i) {
                 in.log_lines.push_back(std::to_string(i) + std::string(400, 'x'));
             }
         },
         [](const Json& r) {
             ASSERT_EQ(r["log"].size(), 100u);
             EXPECT_TRUE(r["log"][0].get<std::string>().starts_with("50x"));
             // The last line is "149" and 400 letters, 403 in all before the cut.
             EXPECT_EQ(json::text_length(r["log"][99].get<std::string>()), 300u);
         }},
        {"a description of 2500 is cut to 2000", [](ReportInput& in) { in.description = std::string(2500, 'd'); },
         [](const Json& r) { EXPECT_EQ(r["description"].get<std::string>().size(), 2000u); }},
        {"device texts are cut", [](ReportInput& in) { in.gpu = std::string(250, 'g'); in.model = std::string(150, 'm'); },
         [](const Json& r) {
             EXPECT_EQ(r["device"]["gpu"].get<std::string>().size(), 200u);
             EXPECT_EQ(r["device"]["model"].get<std::string>().size(), 100u);
         }},
        {"11 bytes are no WebP", [](ReportInput& in) { in.screenshot = std::vector<std::uint8_t>(11, 'R'); },
         [](const Json& r) { EXPECT_TRUE(r["screenshot"].is_null()); }},
        {"RIFF without WEBP is no WebP",
         [](ReportInput& in) { in.screenshot = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}; },
         [](const Json& r) { EXPECT_TRUE(r["screenshot"].is_null()); }},
        {"WebP bytes go as Base64",
         [](ReportInput& in) { in.screenshot = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 1}; },
         [](const Json& r) { EXPECT_EQ(r["screenshot"], "UklGRgAAAABXRUJQAQ=="); }},
        {"profile ids: 64 at most, only matching",
         [](ReportInput& in) {
             for (int i = 0; i < 70; ++i) {
                 in.achievements.push_back("ach_" + std::to_string(i));
             }
             // Two ids that do not match go in front of 70 that do. Filtering has to come before
             // the limit: a limit applied first would spend two of the 64 places on them and leave
             // 62.
             in.achievements.insert(in.achievements.begin(), {"ach_Upper", "trophy_x"});
             in.lore = {"lore_a"};
             in.achievements_total = 12;
             in.lore_total = 20;
         },
         [](const Json& r) {
             ASSERT_EQ(r["profile"]["achievements"].size(), 64u);
             EXPECT_EQ(r["profile"]["achievements"][0], "ach_0");
             auto lines = ReportBuilder::summary_lines(r);
             // The count is that of the ids kept in the document, and it is printed as it is even
             // above the total.
             EXPECT_NE(std::find(lines.begin(), lines.end(), "Achievements 64 of 12 · Lore 1 of 20"), lines.end());
         }},
        {"totals 0 show the counts alone",
         [](ReportInput& in) {
             in.achievements = {"ach_a", "ach_b", "ach_c"};
             in.achievements_total = 0;
             in.lore_total = 0;
         },
         [](const Json& r) {
             auto lines = ReportBuilder::summary_lines(r);
             EXPECT_NE(std::find(lines.begin(), lines.end(), "Achievements 3 · Lore 0"), lines.end());
         }},
        {"version line with and without an update",
         [](ReportInput& in) {
             in.game = {{"version", "1.2.0"}, {"build", 14}, {"tag", "1.2.0+14"}, {"build_type", "playtest"},
                        {"base_build", 12}, {"update_build", 14}};
         },
         [](const Json& r) {
             EXPECT_EQ(ReportBuilder::summary_lines(r)[1], "Version 1.2.0 (build 14), playtest, update on base build 12");
             // The document is const here, so the update is taken out of a copy. base_build is
             // still 12, yet the line no longer names it: the update decides.
             Json without = r;
             without["game"]["update_build"] = nullptr;
             EXPECT_EQ(ReportBuilder::summary_lines(without)[1], "Version 1.2.0 (build 14), playtest");
         }},
        {"every string and key cleaned, deep",
         [](ReportInput& in) { in.screen_detail = "a\x01" + ESC + "[0mb"; },
         [](const Json& r) { EXPECT_EQ(r["screen"]["detail"], "ab"); }},
    };
    // Every case gets a new plain input, so no change carries over to the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput input = plain_input();
        c.change(input);
        c.check(ReportBuilder::build(input));
    }
}

TEST(ReportBuilderTest, SummaryLinesOfAnExpeditionStation) {
    Json report = ReportBuilder::build(plain_input());
    report["kind"] = "feedback";
    report["device"]["model"] = "Pad";
    report["device"]["renderer"] = "opengl3";
    report["device"]["touch"] = true;
    // Row and act count from 0 here and from 1 in the lines: row 4 reads "Row 5" and act 1 reads
    // "Act II". The empty location adds no line, the empty row is still named, and the upgraded
    // card gets a plus.
    report["run"] = {{"mode", "expedition"}, {"expedition", {{"id", "survey"}, {"name", "The Survey"}}},
                     {"node", {{"index", 9}, {"row", 4}, {"kind", "elite"}, {"act", 1}}}, {"location", ""},
                     {"health", {30, 50}}, {"sanity", {20, 40}}, {"clues", 2}, {"curiosity", 1},
                     {"row", Json::array()}, {"hand", {{{"name", "Strike"}, {"upgraded", true}}}},
                     {"deck", {{"total", 12}, {"madness", 1}, {"grey", 2}}}};
    auto lines = ReportBuilder::summary_lines(report);
    // The second line is compared with itself, which leaves the version wording to the table above
    // and checks only its place.
    const std::vector<std::string> expected = {"Feedback",
                                               lines[1],
                                               "Linux, 1920x1080",
                                               "Window 1280x720, touch",
                                               "Device: Pad · opengl3",
                                               "Screen: start",
                                               "Achievements 0 · Lore 0",
                                               "Expedition The Survey · Act II · Row 5 · Elite",
                                               "Health 30/50 · Sanity 20/40 · Clues 2 · Curiosity 1",
                                               "Row: empty",
                                               "Hand: Strike+",
                                               "Deck: 12 cards (1 Madness, 2 grey)"};
    EXPECT_EQ(lines, expected);
    // Index 12 is act 13, which is past the numerals and falls back to digits.
    EXPECT_EQ(ReportBuilder::act_numeral(12), "13");
}

TEST(ReportBuilderTest, AStoryRunGivesItsSectionsAndTheSave) {
    testing::StoryContent content;
    auto runner = StoryRunner::new_story(content.story(), content.data(), 7);
    ASSERT_NE(runner, nullptr);
    ReportInput input = plain_input();
    // The input holds a bare pointer, so the runner has to outlive every build from it, the second
    // one further down included.
    input.runner = runner.get();
    // The content object owns the data, so this pointer gets a deleter that does nothing. The
    // default one would delete an object that was never allocated on its own.
    input.data = std::shared_ptr<const GameData>(&content.data(), [](const GameData*) {});
    Json report = ReportBuilder::build(input);
    const Json& run = report["run"];
    EXPECT_EQ(run["mode"], "story");
    EXPECT_EQ(run["story"], content.story().id);
    EXPECT_TRUE(run["expedition"].is_null());
    EXPECT_TRUE(run["node"].is_null());
    EXPECT_FALSE(run["location"].get<std::string>().empty());
    EXPECT_EQ(run["row"].size(), runner->scene()->row().size());
    EXPECT_TRUE(run["hand"].empty());
    EXPECT_EQ(run["deck"]["total"], runner->run().deck().size());
    EXPECT_TRUE(report["save"].is_object());
    // The same report prints byte for byte the same, keys sorted, one tab per level.
    std::string text = ReportBuilder::to_json(report);
    // Builds a second document from the same input, so the save and the run sections must come out
    // equal too, not just the printing.
    EXPECT_EQ(text, ReportBuilder::to_json(ReportBuilder::build(input)));
    EXPECT_TRUE(text.starts_with("{\n\t\"created\""));
}

TEST(ReportInputTest, IdsStampsAndPlatforms) {
    std::string id = ReportInput::new_id();
    EXPECT_TRUE(ReportQueue::is_item_id(id));
    EXPECT_NE(id, ReportInput::new_id());
    EXPECT_TRUE(ReportQueue::is_time_stamp(ReportInput::now_utc()));
    // A fixed count of seconds, so the expected stamp depends on neither the clock nor the time
    // zone.
    EXPECT_EQ(ReportInput::utc_stamp(1769850300), "2026-01-31T09:05:00Z");
    for (auto [os, id_] : std::vector<std::pair<const char*, const char*>>{
             {"Windows", "windows"}, {"FreeBSD", "linux"}, {"Linux", "linux"}, {"macOS", "macos"}, {"Haiku", "other"}}) {
        EXPECT_EQ(ReportInput::platform_id(os), id_);
    }
}

}  // namespace
}  // namespace quennor
