/*
 * Defines the shape of a recording: it builds headers, events and outcomes from a live runner,
 * checks headers, reads files back and puts a recording into words. `line_of` prints one object
 * per line; `parse_jsonl` reads such lines and `document` joins them into one object with format,
 * header, events and outcome. The other readers, such as `events_of`, `last_tag` and
 * `summary_lines`, work on that object. The format number decides which header keys are required
 * and whether an outcome may name an act. Readers of documents mostly answer a wrong shape with an
 * empty value or a fallback.
 */
#include "core/playtest/run_recording.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/data/story_data.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_node.h"
#include "core/feedback/report_builder.h"
#include "core/feedback/report_input.h"
#include "core/playtest/recording_consent.h"
#include "core/story/story_runner.h"
#include "core/version/game_version.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/os.h"
#include "platform/regex.h"

namespace quennor {

namespace {

// Each fixed pattern compiled once; the patterns are constants, so compiling cannot fail.
bool matches(const char* pattern, const Json& value) {
    static std::vector<std::pair<const char*, Regex>> compiled;
    if (!value.is_string()) {
        return false;
    }
    // Entries are found by the address of the pattern, not its text, so callers have to pass
    // constants that live as long as the program. A temporary string would leave a dangling key
    // behind.
    auto found =
        std::find_if(compiled.begin(), compiled.end(), [&](const auto& entry) { return entry.first == pattern; });
    if (found == compiled.end()) {
        compiled.emplace_back(pattern, *Regex::compile(pattern));
        found = std::prev(compiled.end());
    }
    return found->second.full_match(value.get_ref<const std::string&>());
}

// An array of at most `limit` strings, each matching the pattern.
bool is_id_list(const Json& value, std::size_t limit, const char* pattern) {
    // An empty array passes, so a caller that needs ids, or needs none, has to check that
    // separately, as the story branch of `is_valid_header` does with `is_empty_list`.
    if (!value.is_array() || value.size() > limit) {
        return false;
    }
    return std::all_of(value.begin(), value.end(), [&](const Json& entry) { return matches(pattern, entry); });
}

bool is_empty_list(const Json& value) {
    return value.is_array() && value.empty();
}

Json string_list(const std::vector<std::string>& ids) {
    Json list = Json::array();
    for (const auto& id : ids) {
        list.push_back(id);
    }
    return list;
}

std::string season_id(const StoryRunner& runner) {
    const StorySeasonData* season = runner.current_season();
    return season != nullptr ? season->id : "";
}

std::string location_id(const StoryRunner& runner) {
    const InvestigationSceneState* scene = runner.scene();
    return scene != nullptr ? scene->location_id() : "";
}

void add_position(Json& outcome, const StoryRunner& runner) {
    // Only an Expedition has a node and an act. `outcome_words` relies on this: the presence of
    // "node" picks the wording.
    if (const ExpeditionState* expedition = runner.expedition()) {
        outcome["node"] = expedition->at;
        outcome["act"] = expedition->act;
    }
}

// A value as the summary shows it: text as it stands, whole numbers as integers, other numbers as they are.
std::string shown(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (json::is_whole(value)) {
        // A number for which `whole_number` gives nothing falls through to the JSON printing below
        // instead of being lost.
        if (auto whole = json::whole_number(value)) {
            return json::int64_to_text(*whole);
        }
    }
    // Null would print as the word null; a summary line shows a gap instead, the same as for a
    // missing key.
    if (value.is_null()) {
        return "";
    }
    return json::print_compact(value);
}

std::string shown(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return "";
    }
    auto found = object.find(key);
    return found != object.end() ? shown(*found) : "";
}

// Tells a missing or unusable number from a real one, which `whole_field` with its fallback
// cannot. The summary uses it to leave out the act where an event or outcome has none.
bool has_whole(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return false;
    }
    auto found = object.find(key);
    return found != object.end() && json::whole_int(*found).has_value();
}

std::string act_words(const Json& object) {
    return RunRecording::act_numeral(RunRecording::whole_field(object, "act", 0));
}

std::string event_line(const Json& event) {
    const std::string type = json::string_or(event, "type");
    if (type == "location") {
        std::string season = json::string_or(event, "season");
        // Without a season the place is the location alone, so no separator is left hanging in
        // front of it.
        std::string place =
            season.empty() ? shown(event, "location") : format("%s · %s", season, shown(event, "location"));
        return format("%s: Health %s/%s, Sanity %s/%s, Clues %s, Curiosity %s, Madness %s, deck %s, %s s", place,
                      shown(event, "health"), shown(event, "max_health"), shown(event, "sanity"),
                      shown(event, "max_sanity"), shown(event, "clues"), shown(event, "curiosity"),
                      shown(event, "madness"), shown(event, "deck"), shown(event, "seconds"));
    }
    if (type == "build") {
        return format("Build changed after action %s: %s to %s", shown(event, "n"), shown(event, "from"),
                      shown(event, "to"));
    }
    if (type == "dead_end") {
        return format("Dead end after action %s", shown(event, "n"));
    }
    if (type == "unlock") {
        return format("Unlocked after action %s: %s", shown(event, "n"), shown(event, "id"));
    }
    if (type == "tip") {
        return format("Tip shown after action %s, %s s: %s", shown(event, "n"), shown(event, "seconds"),
                      shown(event, "id"));
    }
    if (type == "node") {
        std::string act = has_whole(event, "act") ? format("Act %s, ", act_words(event)) : "";
        // Rows are shown counting from 1: a stored row 0 reads "row 1", and so does an event
        // without a usable row.
        return format("Node %s, %srow %d, %s, after action %s: Health %s, Sanity %s, Clues %s", shown(event, "index"),
                      act, RunRecording::whole_field(event, "row", 0) + 1, shown(event, "kind"), shown(event, "n"),
                      shown(event, "health"), shown(event, "sanity"), shown(event, "clues"));
    }
    if (type == "act") {
        return format("Act %s begun at %s s: Health %s, Sanity %s, gold %s", act_words(event), shown(event, "seconds"),
                      shown(event, "health"), shown(event, "sanity"), shown(event, "gold"));
    }
    // Actions and unknown types have no line of their own; `summary_lines` leaves out the empty
    // text.
    return "";
}

std::string outcome_words(const Json& outcome) {
    if (!outcome.is_object()) {
        return "none yet";
    }
    const std::string kind = shown(outcome, "kind");
    const std::string act = has_whole(outcome, "act") ? format(" in Act %s", act_words(outcome)) : "";
    const std::string fight = json::bool_or(outcome, "in_fight") ? ", in a fight" : "";
    // Comes before the checks by kind because a death or an unfinished run on an Expedition has a
    // node too and would otherwise be worded by season. {"kind": "k", "node": 5, "location":
    // "mill"} reads "k at node 5 at mill". A finished Expedition is let through to its own wording
    // below.
    if (outcome.contains("node") && kind != RunRecording::EXPEDITION_FINISHED) {
        std::string location = shown(outcome, "location");
        return format("%s at node %s%s%s%s", kind, shown(outcome, "node"), act,
                      location.empty() ? "" : format(" at %s", location), fight);
    }
    if (kind == RunRecording::ENDING) {
        return format("ending %s", shown(outcome, "ending"));
    }
    if (kind == RunRecording::EXPEDITION_FINISHED) {
        return format("Expedition finished at node %s%s", shown(outcome, "node"), act);
    }
    if (kind == RunRecording::DEATH || kind == RunRecording::INSANITY) {
        return format("%s in %s at %s%s", kind, shown(outcome, "season"), shown(outcome, "location"), fight);
    }
    if (kind == RunRecording::UNFINISHED) {
        return format("unfinished in %s at %s", shown(outcome, "season"), shown(outcome, "location"));
    }
    // A kind not listed above is shown as it is; the caller of `finish` can supply such a kind.
    return kind;
}

}  // namespace

Json RunRecording::new_header(const StoryRunner& runner, const std::string& install_id,
                              const std::vector<std::string>& achievements, const std::vector<std::string>& lore) {
    auto run_bytes = crypto::random_bytes(RUN_ID_BYTES);
    const ExpeditionState* expedition = runner.expedition();
    const bool is_expedition = expedition != nullptr;
    Json header = Json::object();
    header["format"] = FORMAT;
    header["install_id"] = install_id;
    // Without secure random bytes the id is empty, which no header check accepts.
    header["run_id"] = run_bytes ? crypto::to_hex(*run_bytes) : "";
    header["tag"] = GameVersion::tag();
    header["build_type"] = GameVersion::build_type_name(GameVersion::build_type());
    header["platform"] = ReportInput::platform_id(os::system_name());
    header["story"] = runner.story() != nullptr ? runner.story()->id : "";
    header["investigator"] = runner.run().investigator_id();
    // The seed is kept as text, so a 64-bit value survives JSON readers that hold numbers as
    // doubles, which are exact only up to 2^53. `header_matches` compares the same text.
    header["seed"] = json::int64_to_text(runner.run().rng().seed());
    header["started"] = ReportInput::now_utc();
    header["achievements"] = string_list(ReportBuilder::profile_ids(achievements, ReportBuilder::ACHIEVEMENT_PATTERN));
    header["lore"] = string_list(ReportBuilder::profile_ids(lore, ReportBuilder::LORE_PATTERN));
    header["mode"] = is_expedition ? EXPEDITION : STORY;
    header["expedition"] = is_expedition && expedition->expedition != nullptr ? expedition->expedition->id : "";
    header["locations"] = is_expedition ? string_list(expedition->locations) : Json::array();
    header["card_pool"] = is_expedition ? string_list(expedition->card_pool) : Json::array();
    // `is_valid_header` demands the exact set of keys, so a story header must not carry these two,
    // not even empty.
    if (is_expedition) {
        header[BOSS_KEY] = expedition->boss;
        header[REGION_KEY] = expedition->region;
    }
    return header;
}

std::string RunRecording::mode_of(const Json& header) {
    // A header without a mode counts as a story run, so callers need no separate case for headers
    // that lack the key.
    return json::string_or(header, "mode", STORY);
}

bool RunRecording::is_known_format(const Json& value) {
    return format_of(value) != 0;
}

int RunRecording::format_of(const Json& value) {
    // Every whole number from the first to the last entry is accepted, so `FORMATS` has to stay
    // ascending and without gaps. The result 0 stands for an unknown format, and callers test for
    // it.
    auto format = json::whole_number(value, FORMATS.front(), FORMATS.back());
    return format ? static_cast<int>(*format) : 0;
}

std::vector<std::string> RunRecording::header_keys(int format, std::string_view mode) {
    std::vector<std::string> keys;
    auto take = [&keys](const auto& list) { keys.assign(list.begin(), list.end()); };
    if (format == 1) {
        take(HEADER_KEYS_V1);
    } else if (format == 2 || format == 3) {
        take(HEADER_KEYS_V3);
    } else if (format >= FIRST_MODE_FORMAT && format <= FORMAT) {
        take(HEADER_KEYS);
        // The two Expedition keys came one format apart: an Expedition of format 4 has neither,
        // format 5 adds the boss and format 6 adds the region as well. A story gets the plain list
        // in each of them, and an unknown format gets no keys.
        if (mode == EXPEDITION && format >= 5) {
            keys.emplace_back(BOSS_KEY);
        }
        if (mode == EXPEDITION && format >= 6) {
            keys.emplace_back(REGION_KEY);
        }
    }
    return keys;
}

bool RunRecording::is_integer_text(std::string_view text) {
    // One sign is allowed, and at least one digit must follow: "-12" and "+7" pass, "-" and the
    // empty text do not. The size of the number is not checked.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool RunRecording::is_valid_header(const Json& header) {
    if (!header.is_object()) {
        return false;
    }
    const int format = format_of(header.contains("format") ? header["format"] : Json());
    if (format == 0) {
        return false;
    }
    const std::string mode = mode_of(header);
    const auto keys = header_keys(format, mode);
    // Equal counts together with every expected key being present leave no room for an extra key,
    // so a header with an unknown key is refused too.
    if (header.size() != keys.size() ||
        !std::all_of(keys.begin(), keys.end(), [&](const std::string& key) { return header.contains(key); })) {
        return false;
    }
    // This loop must run before the checks below: they read values with `get<std::string>()`,
    // which throws on anything but a string.
    for (const auto& [key, value] : header.items()) {
        bool valid = true;
        if (key == "achievements") {
            valid = is_id_list(value, ReportBuilder::MAX_PROFILE_IDS, ReportBuilder::ACHIEVEMENT_PATTERN);
        } else if (key == "lore") {
            valid = is_id_list(value, ReportBuilder::MAX_PROFILE_IDS, ReportBuilder::LORE_PATTERN);
        } else if (key == "locations") {
            valid = is_id_list(value, MAX_HEADER_LOCATIONS, LOCATION_PATTERN);
        } else if (key == "card_pool") {
            valid = is_id_list(value, MAX_HEADER_CARDS, CARD_PATTERN);
        } else if (key == BOSS_KEY || key == REGION_KEY) {
            valid = matches(BOSS_PATTERN, value);
        } else if (key != "format") {
            valid = value.is_string();
        }
        if (!valid) {
            return false;
        }
    }
    if (!RecordingConsent::is_install_id(header["install_id"].get<std::string>()) ||
        !RecordingConsent::is_install_id(header["run_id"].get<std::string>())) {
        return false;
    }
    // The two modes exclude each other. An Expedition has an empty story and a well-formed
    // Expedition id; a story run has a story id, no Expedition and two empty lists. Any other mode
    // is refused. Formats before `FIRST_MODE_FORMAT` skip this.
    if (format >= FIRST_MODE_FORMAT) {
        if (mode == EXPEDITION) {
            if (!header["story"].get<std::string>().empty() || !matches(EXPEDITION_PATTERN, header["expedition"])) {
                return false;
            }
        } else if (mode == STORY) {
            if (header["story"].get<std::string>().empty() || !header["expedition"].get<std::string>().empty() ||
                !is_empty_list(header["locations"]) || !is_empty_list(header["card_pool"])) {
                return false;
            }
        } else {
            return false;
        }
    }
    return is_integer_text(header["seed"].get<std::string>());
}

bool RunRecording::header_matches(const Json& header, const StoryRunner* runner) {
    if (runner == nullptr || !header.is_object()) {
        return false;
    }
    // A run is recognised by its investigator, its seed and the id of its story or Expedition. The
    // tag takes no part, so a recording begun on another build can still match and be resumed.
    if (json::string_or(header, "investigator") != runner->run().investigator_id()) {
        return false;
    }
    auto seed = header.find("seed");
    if (seed == header.end() || !seed->is_string() ||
        seed->get<std::string>() != json::int64_to_text(runner->run().rng().seed())) {
        return false;
    }
    const std::string mode = mode_of(header);
    if (mode == STORY) {
        return runner->story() != nullptr && runner->story()->id == json::string_or(header, "story");
    }
    if (mode == EXPEDITION) {
        const ExpeditionState* expedition = runner->expedition();
        return expedition != nullptr && expedition->expedition != nullptr &&
               expedition->expedition->id == json::string_or(header, "expedition");
    }
    // A mode that is neither of the two matches no runner.
    return false;
}

std::string RunRecording::last_tag(const Json& recording) {
    std::string tag = json::string_or(recording.is_object() ? recording.value("header", Json()) : Json(), "tag");
    // Events are in the order of the file, so the last build change wins: a header tag A followed
    // by A to B and B to C gives C.
    for (const Json& event : events_of(recording, "build")) {
        tag = json::string_or(event, "to");
    }
    return tag;
}

bool RunRecording::made_on(const Json& recording, const std::string& tag) {
    if (!recording.is_object() || !recording.contains("header")) {
        return false;
    }
    // Stricter than comparing `last_tag`: a recording that went from A to B and back to A ends on
    // tag A, yet some of its actions were played on B, so it does not count as made on A.
    return json::string_or(recording["header"], "tag") == tag && events_of(recording, "build").empty();
}

Json RunRecording::read_jsonl(const std::string& path) {
    auto text = files::read_text(path);
    // A file that can't be read gives the same empty object as a broken one, so callers need only
    // one check with `empty()`.
    return text ? parse_jsonl(*text) : Json::object();
}

Json RunRecording::parse_jsonl(std::string_view text) {
    std::vector<Json> objects;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // After a last line without a line break this is one past the end of the text, which ends
        // the loop and makes the search for later text below find nothing.
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        auto parsed = json::parse(line);
        if (!parsed || !parsed->is_object()) {
            // Only a torn last line (nothing but empty lines after it) is forgiven.
            if (text.find_first_not_of('\n', start) == std::string_view::npos) {
                break;
            }
            // A broken line with text after it rejects the whole recording. A torn last line costs
            // only itself: after a header, one action and half an event, the header and the action
            // are kept.
            return Json::object();
        }
        objects.push_back(std::move(*parsed));
    }
    // The header is the one object without a "type", so a first line that has one means the header
    // is missing.
    if (objects.empty() || objects.front().contains("type")) {
        return Json::object();
    }
    Json events = Json::array();
    Json outcome;
    for (std::size_t i = 1; i < objects.size(); ++i) {
        Json& object = objects[i];
        // The outcome is taken out of the events; if several such lines exist, the last one
        // counts. Without any it stays null, which `resume` reads as a recording still open.
        if (json::string_or(object, "type") == OUTCOME) {
            outcome = object.value(OUTCOME, Json());
        } else {
            events.push_back(std::move(object));
        }
    }
    return document(objects.front(), events, outcome);
}

Json RunRecording::document(const Json& header, const Json& events, const Json& outcome) {
    Json doc = Json::object();
    // The format is copied beside the header because readers such as `is_one_act_expedition` take
    // it from there.
    doc["format"] = header.is_object() ? header.value("format", Json()) : Json();
    doc["header"] = header;
    doc["events"] = events;
    doc["outcome"] = outcome;
    return doc;
}

Json RunRecording::events_of(const Json& recording, std::string_view type) {
    // The result is an array in every case, empty when the recording has the wrong shape, so
    // callers can loop over it or ask for its size without checks. The events are copies in their
    // recorded order.
    Json picked = Json::array();
    if (!recording.is_object()) {
        return picked;
    }
    auto events = recording.find("events");
    if (events == recording.end() || !events->is_array()) {
        return picked;
    }
    for (const Json& event : *events) {
        if (event.is_object() && json::string_or(event, "type") == type) {
            picked.push_back(event);
        }
    }
    return picked;
}

Json RunRecording::actions(const Json& recording) {
    return events_of(recording, "action");
}

Json RunRecording::tips(const Json& recording) {
    return events_of(recording, "tip");
}

std::vector<std::string> RunRecording::unlocks(const Json& recording) {
    std::vector<std::string> ids;
    for (const Json& event : events_of(recording, "unlock")) {
        ids.push_back(shown(event, "id"));
    }
    return ids;
}

// A missing key, a value that is not a usable whole number and a non-object all give the fallback,
// so the caller picks one that suits its test. `events_through`, for instance, passes `until + 1`
// so that a bad number counts as too late.
int RunRecording::whole_field(const Json& object, std::string_view key, int fallback) {
    if (!object.is_object()) {
        return fallback;
    }
    auto found = object.find(key);
    if (found == object.end()) {
        return fallback;
    }
    return json::whole_int(*found).value_or(fallback);
}

Json RunRecording::outcome_of(const StoryRunner& runner) {
    const RunState& run = runner.run();
    // A run that is over comes first, so a death or the like is reported even if an Expedition is
    // finished or an ending is set as well.
    if (run.is_over()) {
        Json outcome = Json::object();
        outcome["kind"] = RunState::outcome_key(run.outcome());
        outcome["season"] = season_id(runner);
        outcome["location"] = location_id(runner);
        const Combat* combat = runner.combat();
        // A won fight may still be held by the runner, so its mere presence is not enough; only
        // one that was not won counts as being in a fight.
        outcome["in_fight"] = combat != nullptr && combat->outcome() != Combat::Outcome::WON;
        add_position(outcome, runner);
        return outcome;
    }
    if (const ExpeditionState* expedition = runner.expedition(); expedition != nullptr && expedition->finished) {
        return Json{{"kind", EXPEDITION_FINISHED}, {"node", expedition->at}, {"act", expedition->act}};
    }
    if (const StoryEndingData* ending = runner.ending()) {
        return Json{{"kind", ENDING}, {"ending", ending->id}};
    }
    // The empty object means that the run is still going. The recorder tests for it with `empty()`
    // before it falls back to `unfinished`.
    return Json::object();
}

Json RunRecording::unfinished(const StoryRunner& runner) {
    Json outcome = Json{{"kind", UNFINISHED}, {"season", season_id(runner)}, {"location", location_id(runner)}};
    add_position(outcome, runner);
    return outcome;
}

Json RunRecording::outcome_in_format(const Json& outcome, int format) {
    // Recordings of earlier formats have no act in their outcome. For them {"kind": "k", "node":
    // 4, "act": 1} loses its act; other outcomes are returned as they are.
    if (format < FIRST_ACT_FORMAT && outcome.is_object() && outcome.contains("act")) {
        Json copy = outcome;
        copy.erase("act");
        return copy;
    }
    return outcome;
}

bool RunRecording::is_one_act_expedition(const Json& recording) {
    if (!recording.is_object()) {
        return false;
    }
    auto header = recording.find("header");
    if (header == recording.end() || !header->is_object() || mode_of(*header) != EXPEDITION) {
        return false;
    }
    const int format = format_of(recording.value("format", Json()));
    // An unknown format gives 0, which would also be below `FIRST_ACT_FORMAT`, so it has to be
    // ruled out first.
    return format != 0 && format < FIRST_ACT_FORMAT;
}

Json RunRecording::node_event(const StoryRunner& runner, const ExpeditionNode& node, double seconds) {
    const RunState& run = runner.run();
    Json event = Json::object();
    event["type"] = "node";
    event["seconds"] = seconds;
    // Outside an Expedition the act is 0. The event has no `n` yet; the recorder adds it when the
    // action's line is written, and removes the act for earlier formats.
    event["act"] = runner.expedition() != nullptr ? runner.expedition()->act : 0;
    event["index"] = node.index;
    event["row"] = node.row;
    event["kind"] = node.kind;
    event["health"] = run.health();
    event["sanity"] = run.sanity();
    event["clues"] = run.clues();
    return event;
}

Json RunRecording::act_event(double seconds, int act, int health, int sanity, int gold) {
    return Json{{"type", "act"},    {"seconds", seconds}, {"act", act},
                {"health", health}, {"sanity", sanity},   {"gold", gold}};
}

Json RunRecording::location_event(const StoryRunner& runner, double seconds) {
    const RunState& run = runner.run();
    Json event = Json::object();
    event["type"] = "location";
    event["season"] = season_id(runner);
    event["location"] = location_id(runner);
    event["health"] = run.health();
    event["max_health"] = run.max_health();
    event["sanity"] = run.sanity();
    event["max_sanity"] = run.max_sanity();
    event["clues"] = run.clues();
    event["curiosity"] = run.curiosity();
    event["madness"] = run.madness_cards();
    event["deck"] = run.deck().size();
    // Here the seconds are the time spent in the location, worked out by the recorder, while in
    // node and act events they are the run clock. A location entered at 40 s and ended at 100 s
    // gets 60.
    event["seconds"] = seconds;
    return event;
}

std::string RunRecording::act_numeral(int act) {
    return ReportBuilder::act_numeral(act);
}

std::vector<std::string> RunRecording::summary_lines(const Json& recording) {
    std::vector<std::string> lines;
    // Anything but an object is replaced by an empty one, so the lines below still come out, with
    // gaps where values are missing.
    const Json header = recording.is_object() ? recording.value("header", Json::object()) : Json::object();
    const std::string run =
        mode_of(header) == STORY ? shown(header, "story") : format("Expedition %s", shown(header, "expedition"));
    const std::string boss =
        header.is_object() && header.contains(BOSS_KEY) ? format(", boss %s", shown(header, BOSS_KEY)) : "";
    lines.push_back(
        format("Recording of %s as %s, seed %s%s", run, shown(header, "investigator"), shown(header, "seed"), boss));
    lines.push_back(format("Build %s, %s, %s; started %s", shown(header, "tag"), shown(header, "build_type"),
                           shown(header, "platform"), shown(header, "started")));
    const Json actions_list = actions(recording);
    // The time shown is that of the last action, not of the end of the run: actions at 5 s and 12
    // s give "2 actions, 12 s", even if the outcome came later.
    const std::string seconds = actions_list.empty() ? "0" : shown(actions_list.back(), "seconds");
    lines.push_back(format("%d actions, %s s", static_cast<int>(actions_list.size()), seconds));
    if (recording.is_object() && recording.contains("events") && recording["events"].is_array()) {
        for (const Json& event : recording["events"]) {
            std::string line = event.is_object() ? event_line(event) : "";
            if (!line.empty()) {
                lines.push_back(std::move(line));
            }
        }
    }
    // A recording without an outcome passes null here, which reads "none yet".
    lines.push_back("Outcome: " + outcome_words(recording.is_object() ? recording.value(OUTCOME, Json()) : Json()));
    return lines;
}

std::string RunRecording::line_of(const Json& value) {
    // JSON escapes line breaks inside strings and the compact form adds none, so each value takes
    // exactly one line. `parse_jsonl` depends on that when it splits the text.
    return json::print_sorted_compact(value) + "\n";
}

}  // namespace quennor
