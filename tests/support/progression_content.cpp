/*
 * Builds game data for progression tests and drives a run to its end. The constructor starts from
 * the story fixture's data, puts in a changed balance, writes the test's achievements and tips
 * into a temporary folder and loads them back from there. The issues from both loads go into one
 * list, and each becomes a test failure. The walker reads only the runner, so it works with a run
 * from any source.
 */
#include "tests/support/progression_content.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "core/achievements/achievement_database.h"
#include "core/data/balance_data.h"
#include "core/playtest/run_actions.h"
#include "core/story/legal_actions.h"
#include "core/tips/tip_database.h"
#include "core/tips/tip_validator.h"
#include "tests/support/issue_lines.h"
#include "tests/support/temp_dir.h"

namespace quennor::testing {

// ASSERT_ macros return from the function they stand in, which is why this returns nothing: a
// failed check ends the play here but not the calling test.
void play_to_end(StoryRunner& runner) {
    for (int limit = 2000; !runner.is_finished() && !runner.run().is_over() && limit > 0; --limit) {
        const auto legal = LegalActions::list(runner);
        ASSERT_FALSE(legal.empty());
        // The first entry is the fallback, so a list holding only "fight_end_turn" still gives an
        // action.
        Json action = legal.front();
        for (const Json& listed : legal) {
            if (listed.at("kind") != "fight_end_turn") {
                action = listed;
                break;
            }
        }
        ASSERT_TRUE(RunActions::apply(&runner, action).ok) << json::print_compact(action);
    }
}

// _data is copied from _content, which the class declares first and which is therefore already
// built here.
ProgressionContent::ProgressionContent(const std::string& achievements, const std::string& tips)
    : _data(_content.data()) {
    // The new maximum goes into a copy, so the balance object that _content's data points to keeps
    // its own value.
    auto balance = std::make_shared<BalanceData>(*_data.balance);
    balance->max_sanity = 30;
    _data.balance = balance;

    _dir.write("achievements/fixture.json", Json{{"achievements", Json::parse(achievements)}}.dump());
    auto achievement_db = std::make_shared<AchievementDatabase>();
    auto issues = achievement_db->load_directory((_dir.path() / "achievements").string());

    const Json tips_file = {
        {"words", Json::object()},
        {"sections", Json::parse(R"([{"id": "investigating", "title": "Investigating",
                                       "icon": "tip_section_investigating"}])")},
        {"entries", Json::parse(tips)}};
    _dir.write("tips/tips.json", tips_file.dump());
    auto tip_db = std::make_shared<TipDatabase>();
    // With "[]" the file is still written but not loaded, and the tip database stays empty.
    if (!Json::parse(tips).empty()) {
        // The packaged tree of the story fixture holds only the schemas: tokens and icons come from the source.
        const std::string source = source_root();
        const TipValidator validator(source + "/" + TipValidator::SCHEMA_PATH, source + "/" + TipValidator::TOKENS_PATH,
                                     source + "/" + TipValidator::ICON_FOLDER);
        auto more = tip_db->load_directory((_dir.path() / "tips").string(), &validator);
        issues.insert(issues.end(), more.begin(), more.end());
    }
    // Warnings fail the test as well as errors, since issue_lines gives a line for both.
    for (const std::string& line : issue_lines(issues)) {
        ADD_FAILURE() << "progression fixture: " << line;
    }
    _data.achievements = achievement_db;
    _data.tips = tip_db;
}

}  // namespace quennor::testing
