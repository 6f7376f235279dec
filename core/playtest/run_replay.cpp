/*
 * Replaying goes in stages: the header is checked, a runner is built for its mode, and the
 * recorded actions are applied one by one. A problem in the first two stages returns early through
 * not_started, so the caller gets no runner. A refused action ends the third stage but still hands
 * over the run as far as it got. Differences between builds become warnings and do not stop a
 * replay.
 */
#include "core/playtest/run_replay.h"

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/playtest/run_actions.h"
#include "core/playtest/run_recording.h"
#include "core/version/game_version.h"
#include "platform/format.h"

namespace quennor {

namespace {

// Runner stays null, applied stays 0 and warnings stay empty: a replay that never starts gives its
// message alone.
RunReplayResult not_started(std::string message) {
    RunReplayResult result;
    result.failed_at = 0;
    result.message = std::move(message);
    return result;
}

// The seed of integer text ("+7" included); none beyond the range of a run seed.
std::optional<std::int64_t> seed_of(const std::string& text) {
    if (!RunRecording::is_integer_text(text)) {
        return std::nullopt;
    }
    // int64_from_text is given the digits without a plus: "+7" arrives as "7", while "-7" goes
    // through unchanged.
    return json::int64_from_text(text.front() == '+' ? std::string_view(text).substr(1) : std::string_view(text));
}

// Entries that are not text are dropped without a message: ["a", 3, "b"] gives "a" and "b".
std::vector<std::string> strings_of(const Json& list) {
    std::vector<std::string> ids;
    for (const Json& entry : list) {
        if (entry.is_string()) {
            ids.push_back(entry.get<std::string>());
        }
    }
    return ids;
}

}  // namespace

RunReplayResult RunReplay::replay(const Json& recording, const GameData& data, int until) {
    // The is_object test must come first, since value() throws on anything but an object. A
    // recording of another type gives a null header, which the next check refuses.
    const Json header = recording.is_object() ? recording.value("header", Json()) : Json();
    if (!header.is_object() || !RunRecording::is_known_format(recording.value("format", Json()))) {
        return not_started(format(NOT_A_RECORDING, RunRecording::FORMAT));
    }
    // Indexing "format" on a const document needs the key to exist; the format check above has
    // already established that.
    if (RunRecording::is_one_act_expedition(recording)) {
        return not_started(format(ONE_ACT, RunRecording::format_of(recording["format"])));
    }
    const std::string seed_text = json::string_or(header, "seed");
    auto seed = seed_of(seed_text);
    if (!seed) {
        // Fetched again as JSON for the message, because the seed may be missing or not be text. A
        // missing one is shown as null.
        const Json shown = header.value("seed", Json());
        return not_started(format(NOT_WHOLE_SEED, shown.is_string() ? seed_text : json::print_compact(shown)));
    }
    const std::string mode = RunRecording::mode_of(header);
    const std::string investigator = json::string_or(header, "investigator");
    std::unique_ptr<StoryRunner> runner;
    // Headers older than FIRST_MODE_FORMAT have no "mode"; mode_of gives "story" for them, so they
    // take this branch.
    if (mode == RunRecording::STORY) {
        const std::string story_id = json::string_or(header, "story");
        const StoryData* story = data.stories ? data.stories->get_story(story_id) : nullptr;
        if (story == nullptr) {
            return not_started(format(NO_STORY, story_id));
        }
        // The runner gets the story but not the header's investigator, so a protagonist that
        // differs from the recorded one has to be caught here.
        if (story->protagonist != investigator) {
            return not_started(format(PLAYED_AS, story_id, story->protagonist, investigator));
        }
        runner = StoryRunner::new_story(*story, data, *seed);
        if (!runner) {
            return not_started(format(NO_STORY, story_id));
        }
    } else if (mode == RunRecording::EXPEDITION) {
        const std::string expedition_id = json::string_or(header, "expedition");
        const ExpeditionData* expedition = data.expeditions ? data.expeditions->get_expedition(expedition_id) : nullptr;
        if (expedition == nullptr) {
            return not_started(format(NO_EXPEDITION, expedition_id));
        }
        if (expedition->investigator != investigator) {
            return not_started(format(PLAYED_AS, expedition_id, expedition->investigator, investigator));
        }
        const Json locations = header.value("locations", Json());
        const Json pool = header.value("card_pool", Json());
        // Empty arrays pass; a missing key or another type does not.
        if (!locations.is_array() || !pool.is_array()) {
            return not_started(NO_UNLOCKED);
        }
        // Stays empty when no region of that name is found; the run is then built without one
        // rather than refused.
        std::vector<const RegionData*> regions;
        if (const RegionData* region = ExpeditionContent::region_named(data, json::string_or(header, "region"))) {
            regions.push_back(region);
        }
        runner =
            StoryRunner::new_expedition(*expedition, data, *seed, strings_of(locations), strings_of(pool), regions);
        if (!runner) {
            return not_started(format(NO_MAP, expedition_id, seed_text));
        }
    } else {
        return not_started(format(OTHER_MODE, mode));
    }

    RunReplayResult result;
    // Holds unless an action is refused, so a replay cut short by `until` also counts as
    // succeeded.
    result.failed_at = -1;
    // Covers the whole recording, including build changes after `until`.
    result.warnings = warnings_of(recording);
    for (const Json& event : RunRecording::actions(recording)) {
        const int n = RunRecording::whole_field(event, "n", 0);
        // The first number above `until` ends the loop, which relies on ascending numbers: with
        // `until` at 3, the order 1, 2, 5, 3 applies only 1 and 2.
        if (until >= 0 && n > until) {
            break;
        }
        const Json action = event.contains("action") && event["action"].is_object() ? event["action"] : Json::object();
        RunActionResult applied = RunActions::apply(runner.get(), action);
        if (!applied.ok) {
            // Later actions were chosen in a state this run has not reached, so none is tried
            // after a refusal. If 1 and 2 apply and 3 is refused, applied is 2 and failed_at is 3.
            result.failed_at = n;
            result.message = format(REFUSED_ACTION, n, json::print_sorted_compact(action),
                                    applied.message.empty() ? std::string(REFUSED) : applied.message);
            break;
        }
        ++result.applied;
    }
    result.runner = std::move(runner);
    return result;
}

// The two kinds of warning are independent. A recording begun on build A, changed to B after
// action 12 and replayed on B gives both: one because its header names A, one for the change. Each
// advises replaying on A.
std::vector<std::string> RunReplay::warnings_of(const Json& recording, const std::string& tag) {
    const std::string current = tag.empty() ? GameVersion::tag() : tag;
    std::vector<std::string> warnings;
    const Json header = recording.is_object() ? recording.value("header", Json()) : Json();
    const std::string recorded = json::string_or(header, "tag");
    if (recorded != current) {
        warnings.push_back(format(OTHER_BUILD, recorded, current, recorded));
    }
    for (const Json& event : RunRecording::events_of(recording, "build")) {
        const std::string from = json::string_or(event, "from");
        warnings.push_back(
            format(BUILD_CHANGED, from, json::string_or(event, "to"), RunRecording::whole_field(event, "n", 0), from));
    }
    return warnings;
}

}  // namespace quennor
