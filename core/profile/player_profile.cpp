/*
 * Reads the profile file into eight id lists, writes them back, and holds the rules by which play
 * adds to them. Loading goes through version check, migration and schema validation before the
 * first id is taken, so a document that fails a step leaves the lists empty. The reason may stay
 * in _refusal, which makes save return it instead of writing over the file. The record_ methods
 * change a profile and save it; the other changes stay in memory until the caller saves. The last
 * methods derive earned achievements, finished stories and Expedition locations from the lists and
 * the game data.
 */
#include "core/profile/player_profile.h"

#include <cmath>
#include <map>
#include <memory>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "core/achievements/achievement_data.h"
#include "core/achievements/achievement_database.h"
#include "core/data/data_files.h"
#include "core/data/game_data.h"
#include "core/data/json_schema_validator.h"
#include "core/data/location_database.h"
#include "core/data/location_deck_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/user_file.h"

namespace quennor {
namespace {

constexpr const char* PLAYER_PROFILE_OWNER = "PlayerProfile";
constexpr const char* SCHEMA_UNREADABLE = "the profile schema can't be used (%s); the profile won't be saved";

// One migration step: a document at version `to` - 1 (the first step: below 2) gains these empty lists.
struct MigrationStep {
    int to;
    std::vector<const char*> added;
};

// Steps must stay in ascending order, because migrate goes through them once and each one prepares
// the version the next looks for.
const std::vector<MigrationStep>& migration_steps() {
    static const std::vector<MigrationStep> steps{
        {2, {"cutscenes", "cutscene_events"}},
        {3, {"achievements", "lore"}},
        {4, {"tips_met", "tips_seen"}},
        {5, {"locations"}},
    };
    return steps;
}

// The profile schema, read once per process for each place the packaged tree resolves it to (tests point
// the packaged tree elsewhere); null, with one error line, when it cannot be read or is not a usable schema.
std::shared_ptr<const JsonSchemaValidator> profile_schema() {
    // A failed load is stored as null too, so it is neither tried nor logged again for that place.
    static std::map<std::string, std::shared_ptr<const JsonSchemaValidator>> by_location;
    std::string path = files::packaged(PlayerProfile::SCHEMA_PATH);
    auto os_path = files::to_os_path(path);
    std::string key = os_path ? os_path->string() : path;
    auto found = by_location.find(key);
    if (found == by_location.end()) {
        Issues issues;
        found = by_location.emplace(key, DataFiles::load_schema(path, issues)).first;
        if (!found->second) {
            // A packaging fault: said once, since every profile of the process is kept and refused saving.
            log::error(PLAYER_PROFILE_OWNER,
                       format(SCHEMA_UNREADABLE, issues.empty() ? path : issues.front().describe()));
        }
    }
    return found->second;
}

// Serves both as the kind of an achievement and as the key in its condition that names the ending.
constexpr const char* ENDING_KIND = "ending";

// Whether the player has seen an ending cutscene of the story: that of `ending`, or of any ending for null.
bool saw_ending(const StoryData& story, const IdList& cutscenes, const std::string* ending = nullptr) {
    for (const auto& trigger : story.cutscenes) {
        if (trigger.on == StoryCutsceneData::Trigger::ENDING && (!ending || trigger.key == *ending) &&
            cutscenes.contains(trigger.cutscene)) {
            return true;
        }
    }
    return false;
}

}  // namespace

PlayerProfile PlayerProfile::load_from(const std::string& path) {
    PlayerProfile profile;
    auto text = UserFile::read(path, UNREADABLE_LINE, profile._refusal);
    if (!text) {
        return profile;
    }
    // Returns a copy of the profile, still empty at this point because the lists are filled last.
    auto set_aside = [&] {
        UserFile::set_aside(path, SET_ASIDE_LINE, profile._refusal);
        return profile;
    };
    auto document = json::parse(*text);
    if (!document || !document->is_object()) {
        return set_aside();
    }
    auto version = document->find("version");
    // A file from a newer version is left where it is and only blocks saving, whereas a missing,
    // non-numeric or too low version sets the file aside. Comparing with VERSION + 1 lets a
    // fraction just above VERSION go on to the schema check.
    if (version != document->end() && version->is_number() && version->get<double>() >= VERSION + 1) {
        profile._refusal = WriteError::UNAVAILABLE;
        return profile;
    }
    if (version == document->end() || !version->is_number() || version->get<double>() < 1) {
        return set_aside();
    }
    auto schema = profile_schema();
    // Without a schema the file can't be judged, so it is not set aside; the refusal keeps it from
    // being overwritten.
    if (!schema) {
        profile._refusal = WriteError::CANT_CHECK;
        return profile;
    }
    // Migration comes before validation, so one schema of the current form serves older files as
    // well.
    Json migrated = migrate(*document);
    if (!schema->validate(migrated).empty()) {
        return set_aside();
    }
    // Filled only after validation: get<std::string> throws on an entry of another type. Going
    // through add also drops ids repeated in the file.
    auto lists = profile.lists();
    for (std::size_t i = 0; i < LIST_KEYS.size(); ++i) {
        for (const auto& id : migrated[LIST_KEYS[i]]) {
            lists[i]->add(id.get<std::string>());
        }
    }
    return profile;
}

// Works on a copy and returns it unchanged when there is no numeric version from 1 to below
// VERSION; load_from leaves judging such a document to its own checks and the schema.
Json PlayerProfile::migrate(const Json& document) {
    Json migrated = document;
    auto version = migrated.find("version");
    if (!migrated.is_object() || version == migrated.end() || !version->is_number()) {
        return migrated;
    }
    double number = version->get<double>();
    // Written as a negation so that a NaN, for which both comparisons are false, is turned away
    // before the cast to int.
    if (!(number >= 1 && number < VERSION)) {
        return migrated;
    }
    int whole = static_cast<int>(std::trunc(number));
    for (const auto& step : migration_steps()) {
        // Each step that runs raises `whole`, which lets the next one match. A document at 3 skips
        // the steps to 2 and 3, gains the tip lists at 4 and then "locations" at 5. A version of
        // 1.5 is cut to 1 and starts with the first step.
        bool runs = step.to == 2 ? whole < 2 : whole == step.to - 1;
        if (!runs) {
            continue;
        }
        for (const char* key : step.added) {
            // Replaces a value already stored under the key: a list that its version did not have
            // yet starts empty.
            migrated[key] = Json::array();
        }
        migrated["version"] = step.to;
        whole = step.to;
    }
    return migrated;
}

WriteError PlayerProfile::save(const std::string& path) const {
    // Checked before the path, so a refused profile reports its refusal even when there is nowhere
    // to write.
    if (_refusal != WriteError::OK) {
        return _refusal;
    }
    // A profile without a path lives in memory only, and saving it counts as a success.
    if (path.empty()) {
        return WriteError::OK;
    }
    return UserFile::write_document(path, to_document());
}

Json PlayerProfile::to_document() const {
    Json document = Json::object();
    document["version"] = VERSION;
    auto lists = this->lists();
    for (std::size_t i = 0; i < LIST_KEYS.size(); ++i) {
        document[LIST_KEYS[i]] = lists[i]->items();
    }
    return document;
}

bool PlayerProfile::unlock(const std::string& card_id) {
    return _unlocks.add(card_id);
}

// Returns the ids that were new, in the order given; an id repeated in card_ids is reported once.
std::vector<std::string> PlayerProfile::unlock(const std::vector<std::string>& card_ids) {
    std::vector<std::string> added;
    for (const auto& id : card_ids) {
        if (_unlocks.add(id)) {
            added.push_back(id);
        }
    }
    return added;
}

bool PlayerProfile::find_lore(const std::string& id) {
    return _lore.add(id);
}

bool PlayerProfile::meet_tip(const std::string& id) {
    return _tips_met.add(id);
}

bool PlayerProfile::see_tip(const std::string& id) {
    return _tips_seen.add(id);
}

bool PlayerProfile::open_location(const std::string& id) {
    return _locations.add(id);
}

bool PlayerProfile::add_cutscene(const std::string& id, const std::vector<std::string>& events_shown) {
    bool added = _cutscenes.add(id);
    for (const auto& event : events_shown) {
        // The add stands left of || on purpose: the other way round, short-circuiting would skip
        // every event after the first new one.
        added = _cutscene_events.add(event) || added;
    }
    return added;
}

bool PlayerProfile::earn(const AchievementData* achievement) {
    // Adding the id is also the test for a first time, so the lore and cards below are granted
    // once per profile. The null test has to come before achievement->id is read.
    if (!achievement || !_achievements.add(achievement->id)) {
        return false;
    }
    for (const auto& id : achievement->unlock_lore) {
        find_lore(id);
    }
    unlock(achievement->unlock_cards);
    return true;
}

// Tips met are kept; only the record of having seen them goes.
void PlayerProfile::forget_seen_tips() {
    _tips_seen.clear();
}

std::vector<std::string> PlayerProfile::record_ending(const StoryEndingData* ending, const std::string& path,
                                                      PlayerProfile* into) {
    if (!ending || ending->unlocks.empty()) {
        return {};
    }
    PlayerProfile loaded;
    // With `into` the caller's profile is changed and `path` is only written to; without it the
    // profile is first loaded from `path`. `loaded` is declared outside the expression because the
    // reference may refer to it until the end of the method.
    PlayerProfile& profile = into ? *into : (loaded = load_from(path));
    auto added = profile.unlock(ending->unlocks);
    // The file is written only when an id was new, so reaching the same ending again leaves it
    // alone.
    if (!added.empty()) {
        (void)profile.save(path);
    }
    return added;
}

bool PlayerProfile::record_cutscene(const std::string& id, const std::vector<std::string>& events_shown,
                                    const std::string& path, PlayerProfile* into) {
    PlayerProfile loaded;
    PlayerProfile& profile = into ? *into : (loaded = load_from(path));
    // False means either that nothing was new, in which case no save is tried, or that the save
    // did not succeed.
    return profile.add_cutscene(id, events_shown) && profile.save(path) == WriteError::OK;
}

// Grants ending achievements whose cutscene the profile already holds, for example after such an
// achievement joins the content. Going through earn brings their lore and cards too. A second call
// with the same data finds nothing left to grant.
std::vector<std::string> PlayerProfile::backfill(const GameData& data) {
    std::vector<std::string> earned;
    if (!data.achievements || !data.stories) {
        return earned;
    }
    for (const AchievementData* achievement : data.achievements->get_all()) {
        if (achievement->kind() != ENDING_KIND || has_achievement(achievement->id)) {
            continue;
        }
        const StoryData* story = data.stories->get_story(achievement->story_id);
        std::string ending = json::string_or(achievement->condition(), ENDING_KIND);
        if (story && saw_ending(*story, _cutscenes, &ending) && earn(achievement)) {
            earned.push_back(achievement->id);
        }
    }
    return earned;
}

// Either sign is enough: an earned ending achievement or a seen ending cutscene. The result
// follows the order of the story database, not the order in which stories were finished.
std::vector<std::string> PlayerProfile::completed_stories(const GameData& data) const {
    std::vector<std::string> finished;
    if (!data.stories) {
        return finished;
    }
    std::unordered_set<std::string> earned_endings;  // stories of the ending achievements earned
    if (data.achievements) {
        for (const auto& id : _achievements.items()) {
            const AchievementData* achievement = data.achievements->get_achievement(id);
            // An earned id that the data no longer knows gives null and is passed over.
            if (achievement && achievement->kind() == ENDING_KIND) {
                earned_endings.insert(achievement->story_id);
            }
        }
    }
    for (const StoryData* story : data.stories->get_all()) {
        if (earned_endings.contains(story->id) || saw_ending(*story, _cutscenes)) {
            finished.push_back(story->id);
        }
    }
    return finished;
}

std::vector<std::string> PlayerProfile::expedition_locations(const GameData& data) const {
    IdList taken;
    if (!data.locations) {
        return {};
    }
    for (const auto& story_id : completed_stories(data)) {
        // data.stories needs no null test here: without it completed_stories returns nothing and
        // the loop does not run.
        const StoryData* story = data.stories->get_story(story_id);
        if (!story) {
            continue;
        }
        for (const auto& season : story->seasons) {
            for (const auto& location : season.locations) {
                auto deck = data.locations->get_deck(location);
                // Only locations whose deck has no finale are taken. `taken` keeps one that
                // several seasons or stories share from appearing twice, at its first position.
                if (deck && deck->finale.empty()) {
                    taken.add(location);
                }
            }
        }
    }
    return taken.items();
}

// The order must match LIST_KEYS, since loading and saving pair the two by index; a swapped pair
// would put ids from existing files into the wrong list. A key added without a pointer here still
// compiles and leaves a null at the end. The const overload below needs the same order.
std::array<IdList*, PlayerProfile::LIST_KEYS.size()> PlayerProfile::lists() {
    return {&_unlocks, &_cutscenes, &_cutscene_events, &_achievements, &_lore, &_tips_met, &_tips_seen, &_locations};
}

std::array<const IdList*, PlayerProfile::LIST_KEYS.size()> PlayerProfile::lists() const {
    return {&_unlocks, &_cutscenes, &_cutscene_events, &_achievements, &_lore, &_tips_met, &_tips_seen, &_locations};
}

}  // namespace quennor
