/*
 * Turns a StoryRunner into one JSON document and a saved document back into a runner. Loading
 * passes through gates in a fixed order: read, parse, version, kind, migration, schema, two phases
 * of checks, then the rebuild. A gate that fails ends the load with its own status, so a later
 * step can rely on what the earlier ones proved. The rebuild leans on this most, as it indexes the
 * document and converts values without asking again. The compiled schema is the one state shared
 * between loads.
 */
#include "core/save/save_manager.h"

#include <map>
#include <nlohmann/json.hpp>

#include "core/achievements/achievement_database.h"
#include "core/combat/combat.h"
#include "core/data/data_files.h"
#include "core/data/document_field.h"
#include "core/data/game_data.h"
#include "core/data/json_schema_validator.h"
#include "core/data/location_database.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_row_rule.h"
#include "core/expedition/expedition_state.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/rewards/card_reward.h"
#include "core/run_state.h"
#include "core/save/save_checks.h"
#include "core/save/save_migrations.h"
#include "core/story/story_runner.h"
#include "core/version/game_version.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/user_file.h"

namespace quennor {
namespace {

// The save schema for each place the packaged tree resolves it to (tests point the tree elsewhere); a failed
// read is not held, so the next load reads the file again.
std::map<std::string, std::shared_ptr<const JsonSchemaValidator>>& held_schemas() {
    static std::map<std::string, std::shared_ptr<const JsonSchemaValidator>> held;
    return held;
}

std::shared_ptr<const JsonSchemaValidator> save_schema(Issues& issues) {
    // The key is the resolved location, so pointing the tree elsewhere selects another entry
    // instead of reusing the old schema. A path that cannot be resolved falls back to the packaged
    // path itself.
    auto os_path = files::to_os_path(SaveManager::SCHEMA_PATH);
    std::string key = os_path ? os_path->string() : SaveManager::SCHEMA_PATH;
    auto& held = held_schemas();
    if (auto found = held.find(key); found != held.end()) {
        return found->second;
    }
    auto schema = DataFiles::load_schema(SaveManager::SCHEMA_PATH, issues);
    if (schema) {
        held.emplace(key, schema);
    }
    return schema;
}

// Fills in the path just where an issue names no file, so issues that already name one, such as
// the schema file, keep it.
Issues with_file(Issues issues, const std::string& path) {
    for (auto& issue : issues) {
        if (issue.file.empty()) {
            issue.file = path;
        }
    }
    return issues;
}

// The text of a whole version above VERSION, as the message shows it; nullopt for any other value. A whole
// version beyond the 64-bit range is still a newer one, shown as its JSON text.
std::optional<std::string> newer_version(const Json& version) {
    if (!json::is_whole(version)) {
        return std::nullopt;
    }
    // The second argument is the lowest value accepted. If VERSION were 7, 8 comes back as "8",
    // while 7 yields nothing here and also fails the comparison below. A number like 1e30 does not
    // fit 64 bits, so the comparison as a double catches it.
    if (auto whole = json::whole_number(version, SaveManager::VERSION + 1)) {
        return std::to_string(*whole);
    }
    if (version.get<double>() > SaveManager::VERSION) {
        return json::print_compact(version);
    }
    return std::nullopt;
}

// ---- Expedition runners

const ExpeditionState* expedition_of(const StoryRunner& runner) {
    return runner.expedition();
}

// The avoid percent of the Expedition's difficulty rule for the row of the current station (row 0 without one),
// as the runner gives a station scene.
int node_avoid_percent(const ExpeditionState& expedition) {
    const ExpeditionNode* node = expedition.current();
    return expedition.expedition ? StoryRunner::node_avoid_percent(*expedition.expedition, node ? node->row : 0)
                                 : ExpeditionRowRule::DEFAULT_AVOID_PERCENT;
}

}  // namespace

// Writes the same ten keys whatever the runner is doing, with null for a part that is not active.
// The rebuild reads these keys through a const document, where indexing cannot add a missing one,
// so a key must not be left out when its part is absent.
Json SaveManager::to_save(const StoryRunner& runner) {
    Json document = Json::object();
    document["version"] = VERSION;
    document["build"] = GameVersion::build();
    document["story"] = runner.to_save();
    document["run"] = runner.run().to_save();
    document["scene"] = runner.scene() ? runner.scene()->to_save() : Json(nullptr);
    document["combat"] = runner.combat() ? runner.combat()->to_save() : Json(nullptr);
    document["reward"] = runner.reward() ? runner.reward()->to_save() : Json(nullptr);
    // The object itself says that a rest is under way: a rest with nothing greyed saves an object
    // with an empty list, which differs from null.
    document["rest"] = runner.rest() ? Json{{"greyed", runner.rest_greyed()}} : Json(nullptr);
    document["achievements"] = runner.achievement_progress.to_save();
    const ExpeditionState* expedition = expedition_of(runner);
    document["expedition"] = expedition ? expedition->to_save() : Json(nullptr);
    return document;
}

WriteError SaveManager::save(const StoryRunner& runner, const std::string& path) {
    return UserFile::write_document(path, to_save(runner));
}

bool SaveManager::has_save(const std::string& path) {
    return files::exists(path);
}

void SaveManager::delete_save(const std::string& path) {
    if (files::exists(path)) {
        (void)files::remove(path);
    }
}

// Looks at the version alone, without migration or schema. A file that is missing, unreadable, not
// JSON or not an object counts as not newer. The build number plays no part here, although a load
// may answer NEWER because of it.
bool SaveManager::is_newer_save(const std::string& path) {
    if (!files::exists(path)) {
        return false;
    }
    auto text = files::read_text(path);
    auto document = text ? json::parse(*text) : std::nullopt;
    if (!document || !document->is_object()) {
        return false;
    }
    auto version = document->find("version");
    return version != document->end() && newer_version(*version).has_value();
}

// Runs before the schema check, so it tests types itself. A null or absent "expedition" means a
// story save, and so does a document that is not an object.
SaveManager::Kind SaveManager::kind_of(const Json& document) {
    if (document.is_object()) {
        auto expedition = document.find("expedition");
        if (expedition != document.end() && expedition->is_object()) {
            return Kind::EXPEDITION;
        }
    }
    return Kind::STORY;
}

Json SaveManager::migrate(const Json& document) {
    return SaveMigrations::migrate(document, VERSION);
}

// Adds at most one issue and leaves its file empty for the caller to fill in. An older whole
// version passes, since migration deals with it afterwards.
void SaveManager::check_version(const Json& document, Issues& issues) {
    auto version = document.is_object() ? document.find("version") : document.end();
    if (!document.is_object() || version == document.end() || version->is_null()) {
        issues.push_back(ValidationIssue::make_error("", "", "version", NO_VERSION));
    } else if (!json::is_whole(*version)) {
        issues.push_back(
            ValidationIssue::make_error("", "", "version", format(NOT_A_VERSION, json::print_compact(*version))));
    } else if (auto shown = newer_version(*version)) {
        issues.push_back(ValidationIssue::make_error("", "", "version", format(NEWER_VERSION, *shown, VERSION)));
    }
}

SaveLoadResult SaveManager::load_save(const std::string& path, const GameData& data, Kind kind) {
    auto read = files::read_file(path);
    // A default result has the status NO_SAVE and no issues, so a missing file is not an error.
    if (read.failure == ReadFailure::MISSING) {
        return SaveLoadResult();
    }
    if (read.failure == ReadFailure::CANT_READ) {
        return SaveLoadResult::unread(
            {ValidationIssue::make_error(path, "", "", format(DataFiles::CANT_READ, read.reason))});
    }
    Issues issues;
    // From here the file was read, so a text that does not parse is a plain FAILED without the
    // unreadable flag.
    auto document = DataFiles::parse_text(path, *read.text, issues);
    if (!document) {
        return SaveLoadResult::failed(with_file(std::move(issues), path));
    }
    return load_document(*document, path, data, kind);
}

SaveLoadResult SaveManager::load_document(const Json& document, const std::string& path, const GameData& data,
                                          Kind kind) {
    if (!document.is_object()) {
        return SaveLoadResult::failed({ValidationIssue::make_error(path, "", "", NOT_AN_OBJECT)});
    }
    Issues issues;
    check_version(document, issues);
    if (!issues.empty()) {
        issues = with_file(std::move(issues), path);
        // The version issue does not say which case it was, so the version is tested again: a
        // higher one gives NEWER, a missing or malformed one gives FAILED.
        auto version = document.find("version");
        bool newer = version != document.end() && newer_version(*version).has_value();
        return newer ? SaveLoadResult::newer(std::move(issues)) : SaveLoadResult::failed(std::move(issues));
    }
    // Asked after the version, so that a newer document is reported as newer and not judged by its
    // kind, and before the content checks, so that a save of the other kind is not reported as
    // broken. Kind::ANY skips the question.
    if (kind != Kind::ANY && kind_of(document) != kind) {
        return SaveLoadResult::other_kind({ValidationIssue::make_error(path, "", "expedition", OTHER_KIND)});
    }
    // The steps below work on this copy. The first phase of checks may write to it, and the
    // rebuild must see that change, so none of them may go back to `document`.
    Json migrated = migrate(document);
    // The schema has not run yet, so the type is tested before get<bool>, which throws on another
    // type. Testing the marker first also keeps a retired save from being reported as invalid.
    if (auto retired = migrated.find("retired"); retired != migrated.end() && retired->is_boolean() && retired->get<bool>()) {
        return SaveLoadResult::retired();
    }
    // The same issue list is handed to the schema loading, so an error reported there stops the
    // load at the next test just as an error in the save does.
    if (auto schema = save_schema(issues)) {
        Issues found = schema->validate(migrated);
        issues.insert(issues.end(), found.begin(), found.end());
    }
    if (ValidationIssue::has_errors(issues)) {
        return verdict(migrated, std::move(issues), path);
    }
    // The second phase takes the document as const and must come after this one, which may fill in
    // the region. Issues that are not errors let the load go on, and a loaded result does not
    // carry them.
    SaveChecks::phase_one(migrated, data, issues);
    if (ValidationIssue::has_errors(issues)) {
        return verdict(migrated, std::move(issues), path);
    }
    SaveChecks::phase_two(migrated, data, issues);
    if (ValidationIssue::has_errors(issues)) {
        return verdict(migrated, std::move(issues), path);
    }
    auto runner = rebuild(migrated, data);
    if (!runner) {
        // The checks passed what the rules then refused: a gap in the checks, reported rather than hidden.
        return SaveLoadResult::failed({ValidationIssue::make_error(path, "", "", SaveChecks::NOT_REBUILT)});
    }
    return SaveLoadResult::loaded(std::move(runner));
}

// Chooses the status once errors were found. With this build at 100, a save from build 120 becomes
// NEWER, and its build issue goes in front so that the summary shows it first. An equal, older or
// missing build gives FAILED. A save from a later build that passes the checks never gets here and
// loads normally.
SaveLoadResult SaveManager::verdict(const Json& document, Issues issues, const std::string& path) {
    std::int64_t this_build = GameVersion::build();
    auto build = document.find("build");
    auto whole = build != document.end() ? json::whole_number(*build) : std::nullopt;
    if (whole && *whole > this_build) {
        issues.insert(issues.begin(), ValidationIssue::make_error(path, "", "build", format(NEWER_BUILD, *whole, this_build)));
        return SaveLoadResult::newer(with_file(std::move(issues), path));
    }
    return SaveLoadResult::failed(with_file(std::move(issues), path));
}

// Expects a document that passed the schema and both phases, since the conversions below do not
// test types. Balance, cards and locations are required; stories, madness and achievements may be
// absent. The order follows the dependencies: the run, the scene built on it, the runner that
// takes both, and then the fight, which needs the runner's run. A part that cannot be restored
// gives null for the whole.
std::unique_ptr<StoryRunner> SaveManager::rebuild(const Json& document, const GameData& data) {
    if (!data.balance || !data.cards || !data.locations) {
        return nullptr;
    }
    auto run = RunState::restored(*data.balance, *data.cards, data.locations.get(), document["run"]);
    if (!run) {
        return nullptr;
    }
    const Json& story_position = document["story"];
    const std::string story_id = story_position["id"].get<std::string>();
    // Stays null when the save names no story or no stories are loaded; the calls below receive
    // that null as it is.
    const StoryData* story = story_id.empty() || !data.stories ? nullptr : data.stories->get_story(story_id);
    const int season = json::whole_int(story_position["season"]).value_or(0);
    const int location = json::whole_int(story_position["location"]).value_or(0);

    std::optional<ExpeditionState> expedition;
    if (kind_of(document) == Kind::EXPEDITION) {
        expedition = ExpeditionState::restored(document["expedition"], data);
    }

    std::unique_ptr<InvestigationSceneState> scene;
    if (const Json& saved_scene = document["scene"]; !saved_scene.is_null()) {
        std::shared_ptr<const LocationDeckData> deck;
        std::optional<LeaveRulesData> leave_rules;
        // The value for a story scene. An Expedition replaces it with the percent for its current
        // station.
        int avoid_percent = 100;
        if (expedition) {
            // An Expedition scene takes its deck from the node deck saved in the expedition state,
            // whereas a story scene looks its deck up by the location saved in the scene.
            deck = ExpeditionContent::saved_deck(expedition->node_deck, *data.locations);
            leave_rules = StoryRunner::node_leave_rules(expedition->expedition);
            avoid_percent = node_avoid_percent(*expedition);
        } else {
            deck = data.locations->get_deck(saved_scene["location"].get<std::string>());
            leave_rules = StoryRunner::leave_rules_for(story);
        }
        scene = InvestigationSceneState::restored(deck, *run, *data.locations, saved_scene, nullptr,
                                                  data.madness.get(),
                                                  StoryRunner::horror_study_for(story, season, *data.balance),
                                                  leave_rules, avoid_percent);
        if (!scene) {
            return nullptr;
        }
    }
    // The run, the scene and the expedition state are moved into the runner, so whatever is
    // derived from the locals, such as the deck and the leave rules, has to be worked out before
    // this point.
    auto runner = expedition
                      ? StoryRunner::restored_expedition(std::move(*expedition), std::move(run), std::move(scene), &data)
                      : StoryRunner::restored(story, season, location, std::move(run), std::move(scene), &data);
    if (!runner) {
        return nullptr;
    }
    std::unique_ptr<Combat> combat;
    if (const Json& saved_combat = document["combat"]; !saved_combat.is_null()) {
        // Uses the runner's run, because the local one was moved from above; the reward below does
        // the same.
        combat = Combat::restored(saved_combat, runner->run(), data);
        if (!combat) {
            return nullptr;
        }
    }
    std::optional<CardReward> reward;
    if (const Json& saved_reward = document["reward"]; !saved_reward.is_null()) {
        reward = CardReward::restored(saved_reward, runner->run());
        if (!reward) {
            return nullptr;
        }
    }
    // Both parts go over in one call and either may be empty: a save with just a reward passes a
    // null combat.
    if (combat || reward) {
        runner->restore_fight(std::move(combat), std::move(reward));
    }
    const Json& rest = document["rest"];
    // The first argument tells a rest with nothing greyed (true, empty list) from no rest at all
    // (false, empty list).
    runner->restore_rest(!rest.is_null(), rest.is_null() ? std::vector<std::string>{} : document_strings(rest["greyed"]));
    std::vector<std::string> achievement_ids = data.achievements ? data.achievements->ids() : std::vector<std::string>{};
    runner->achievement_progress = AchievementProgress::restored(document["achievements"], achievement_ids);
    return runner;
}

// An empty string tells the caller that the file could not be moved.
std::string SaveManager::set_aside(const std::string& path) {
    return UserFile::move_aside(path, UserFile::CORRUPT).value_or("");
}

// Uses a different marker from set_aside, so retired saves stay distinguishable from corrupt ones.
// Whatever stopped the move, the answer is CANT_RENAME.
WriteError SaveManager::retire(const std::string& path) {
    return UserFile::move_aside(path, UserFile::RETIRED) ? WriteError::OK : WriteError::CANT_RENAME;
}

std::string SaveManager::region_for_saved(const Json& locations, const GameData& data) {
    auto regions = ExpeditionContent::regions_at(data, document_strings(locations));
    // regions_at lists the regions in story-id order, so the first is that of the lowest story id.
    return regions.empty() || !regions.front() ? "" : regions.front()->id;
}

// Needed when the schema's content changes at the same location, since the key would still match.
// A validator that a caller still holds stays alive through its shared_ptr.
void SaveManager::forget_schema() {
    held_schemas().clear();
}

}  // namespace quennor
