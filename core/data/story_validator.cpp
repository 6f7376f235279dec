/*
 * Checks story documents in two layers: first the schema, then the rules that need several fields,
 * files or databases. validate_documents() takes each document through both, with a Context that
 * carries the document, the databases and the paths the schema has flagged, so later checks can
 * pass over what is already reported. Region and boss ids are collected in the validator itself,
 * because they must be unique across all documents of a call. check_document() chooses the checks
 * by the type of each field, and a null database turns off the checks that need it.
 */
#include "core/data/story_validator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "core/data/card_database.h"
#include "core/data/cutscene_database.h"
#include "core/data/document_field.h"
#include "core/data/enemy_database.h"
#include "core/data/icon_file.h"
#include "core/data/investigator_database.h"
#include "core/data/json_schema_validator.h"
#include "core/data/location_database.h"
#include "core/data/record_fields.h"
#include "core/data/region_data.h"
#include "core/data/story_data.h"
#include "platform/files.h"
#include "platform/format.h"

namespace quennor {

// The state of one document's checks. Its pointers are borrowed, so the document, the issue list
// and the databases must outlive it. Each issue made by error() carries the file and card set
// here.
struct StoryValidator::Context {
    std::string file;
    const Json* document = nullptr;
    std::string card;  // the story's id
    // The paths of all schema issues for this document, filled before the other checks run.
    std::set<std::string> flagged;
    Issues* issues = nullptr;
    const InvestigatorDatabase* investigators = nullptr;
    const LocationDatabase* locations = nullptr;
    const CardDatabase* cards = nullptr;
    const CutsceneDatabase* cutscenes = nullptr;
    const EnemyDatabase* enemies = nullptr;

    // Matches the exact path only: a flag on "region.id" doesn't make "region" flagged. Use
    // flagged_within() where a problem further inside matters too.
    [[nodiscard]] bool is_flagged(const std::string& path) const { return flagged.count(path) > 0; }
    // A schema issue at the path or anywhere inside it.
    [[nodiscard]] bool flagged_within(const std::string& path) const {
        // The character after the prefix must begin a child. For "region", the flags "region",
        // "region.id" and "region[0]" count, while "region_name" doesn't.
        for (const auto& flag : flagged) {
            if (flag == path || (flag.size() > path.size() && flag.starts_with(path) &&
                                 (flag[path.size()] == '.' || flag[path.size()] == '['))) {
                return true;
            }
        }
        return false;
    }
    void error(const std::string& path, const std::string& message) const {
        issues->push_back(ValidationIssue::make_error(file, card, path, message));
    }
    [[nodiscard]] const Json& field(std::string_view key) const { return document_field(*document, key); }
};

namespace {

// The resulting paths are looked up among the flagged ones as well as reported, so their form,
// such as "seasons[1]", has to agree with the paths of the schema issues.
std::string indexed(const char* pattern, std::size_t index) {
    return format(pattern, index);
}

std::string indexed(const char* pattern, std::size_t first, std::size_t second) {
    return format(pattern, first, second);
}

// The elements of an array; nothing for any other value (a range over an object would give its members).
const Json& elements_of(const Json& value) {
    // Static because a reference to it is returned; a local array would be gone by the time the
    // caller loops over it.
    static const Json none = Json::array();
    return value.is_array() ? value : none;
}

// Lets check_last_pages() accept a cutscene in place of a text. It reads the raw list and passes
// over elements that aren't objects or whose field isn't a string.
bool has_trigger(const Json& cutscenes, const std::string& on, const std::string& field, const std::string& value) {
    if (!cutscenes.is_array()) {
        return false;
    }
    for (const auto& trigger : cutscenes) {
        if (trigger.is_object() && json::string_or(trigger, "on") == on && document_field(trigger, field).is_string() &&
            document_field(trigger, field).get<std::string>() == value) {
            return true;
        }
    }
    return false;
}

}  // namespace

// A constructor can't return issues, so those from loading the schema are kept and open the result
// of each validate_documents() call. The sound manifest is made without an issue list, so its own
// reading problems aren't repeated here.
StoryValidator::StoryValidator(const std::string& schema_path, const std::string& manifest_path)
    : _sounds(manifest_path) {
    _schema = DataFiles::load_schema(schema_path, _setup_issues);
}

Issues StoryValidator::validate_documents(const DataFiles::Documents& documents,
                                          const InvestigatorDatabase* investigators,
                                          const LocationDatabase* locations, const CardDatabase* cards,
                                          const CutsceneDatabase* cutscenes, const EnemyDatabase* enemies) {
    Issues issues = _setup_issues;
    // Without a schema no document is checked at all, and the caller gets just the setup issues.
    if (!_schema) {
        return issues;
    }
    // Emptied for each call; otherwise validating the same documents a second time would report
    // every region and boss as a duplicate of itself.
    _region_ids.clear();
    _boss_ids.clear();
    std::map<std::string, std::string> story_ids;
    for (const auto& [file, document] : documents) {
        Context context;
        context.file = file;
        context.document = &document;
        context.issues = &issues;
        context.investigators = investigators;
        context.locations = locations;
        context.cards = cards;
        context.cutscenes = cutscenes;
        context.enemies = enemies;
        // Read before the schema runs, because the schema's issues carry it too.
        context.card = json::string_or(document, "id");
        for (auto issue : _schema->validate(document)) {
            // An issue that names a file already is about the schema itself (its work limit), not this file.
            if (issue.file.empty()) {
                issue.file = file;
                issue.card = context.card;
            }
            // The path has to be copied before the next line moves the issue away.
            context.flagged.insert(issue.path);
            issues.push_back(std::move(issue));
        }
        // A value that isn't an object has no fields to check, and an issue at the root path ends
        // the document as well. Other schema issues don't: the checks go on around the flagged
        // paths, so one pass reports as much as it can.
        if (!document.is_object() || context.is_flagged("")) {
            continue;
        }
        // Id rule.
        const Json& id = context.field("id");
        if (id.is_string() && !id.get<std::string>().empty() && !context.is_flagged("id")) {
            // The first file to use an id keeps it. For a second one emplace() leaves the map
            // unchanged, and first->second gives the earlier file for the message.
            auto [first, inserted] = story_ids.emplace(id.get<std::string>(), file);
            if (!inserted) {
                context.error("id", format(DUPLICATE_ID, files::without_packaged_prefix(first->second)));
            }
        }
        check_document(context);
    }
    return issues;
}

void StoryValidator::check_document(Context& context) {
    const Json& protagonist = context.field("protagonist");
    if (context.investigators && protagonist.is_string() && !context.is_flagged("protagonist") &&
        !context.investigators->has_investigator(protagonist.get<std::string>())) {
        context.error("protagonist", format(NO_INVESTIGATOR, protagonist.get<std::string>()));
    }
    // Stricter than for the other fields: both checks turn the whole region into a RegionData
    // record, so a single flag anywhere inside it rules them out.
    if (context.field("region").is_object() && !context.flagged_within("region")) {
        check_region(context);
        check_legs(context);
    }
    if (context.field("seasons").is_array()) {
        check_seasons(context);
        // check_season_locations() uses the location database without a test of its own, so this
        // condition must stay.
        if (context.locations) {
            check_season_locations(context);
        }
    }
    if (context.field("endings").is_array()) {
        check_endings(context);
    }
    // Called without a condition, because it looks at three fields and tests the type of each
    // itself.
    check_last_pages(context);
    if (context.field("cutscenes").is_array()) {
        check_triggers(context);
    }
}

// Works on the built record instead of the raw JSON and relies on check_document() having ruled
// out schema issues inside the region. Each rule reports and goes on, so one boss can get several
// messages.
void StoryValidator::check_region(Context& context) {
    RegionData region = RegionData::from_dict(context.field("region"), context.card);
    auto [first_region, new_region] = _region_ids.emplace(region.id, context.file);
    if (!new_region) {
        context.error("region.id",
                      format(DUPLICATE_REGION, region.id, files::without_packaged_prefix(first_region->second)));
    }
    for (std::size_t i = 0; i < region.bosses.size(); ++i) {
        const ExpeditionBoss& boss = region.bosses[i];
        std::string at = indexed("region.bosses[%d]", i);
        // Boss ids share one map across all regions, so a repeat is caught both within a region
        // and between two stories.
        auto [first_boss, new_boss] = _boss_ids.emplace(boss.id, context.file);
        if (!new_boss) {
            context.error(at + ".id",
                          format(DUPLICATE_BOSS, boss.id, files::without_packaged_prefix(first_boss->second)));
        }
        if (!has_icon_file(files::packaged(ICON_DIRECTORY), boss.station_icon)) {
            context.error(at + ".station.icon", format(NOT_AN_ICON, boss.station_icon));
        }
        // The limit itself is allowed; only a longer place is reported.
        if (json::text_length(boss.station_place) > static_cast<std::size_t>(MAX_STATION_PLACE)) {
            context.error(at + ".station.place", format(PLACE_TOO_LONG, boss.station_place, MAX_STATION_PLACE));
        }
        // A boss won by surviving needs at least 1 turn, so 0 is reported. For the other ways to
        // win, turns isn't looked at.
        if (boss.win == ExpeditionBoss::WIN_SURVIVE && boss.turns < 1) {
            context.error(at + ".turns", SURVIVE_NEEDS_TURNS);
        }
        // The key is an index from 0: with 2 enemies, 0 and 1 fit and 2 is reported. The cast
        // keeps the comparison between signed numbers.
        if (boss.win == ExpeditionBoss::WIN_DEFEAT_KEY && boss.key >= static_cast<int>(boss.enemies.size())) {
            context.error(at + ".key", format(KEY_OUTSIDE, boss.key, boss.enemies.size()));
        }
        if (context.enemies) {
            for (const auto& enemy : boss.enemies) {
                if (!context.enemies->has_enemy(enemy)) {
                    context.error(at + ".enemies", format(NO_ENEMY, enemy));
                }
            }
            // The bounds are tested again because they guard the indexing below; a key past the
            // end was reported above, but that didn't end the work on this boss.
            if (boss.win == ExpeditionBoss::WIN_DEFEAT_KEY && boss.key >= 0 &&
                boss.key < static_cast<int>(boss.enemies.size())) {
                const std::string& key_enemy = boss.enemies[static_cast<std::size_t>(boss.key)];
                const EnemyData* enemy = context.enemies->get_enemy(key_enemy);
                // The key enemy has to be one that can be targeted. A null enemy is passed over
                // here, as unknown names are reported in the loop above.
                if (enemy && enemy->untargetable) {
                    context.error(at + ".key", format(KEY_UNTARGETABLE, key_enemy));
                }
            }
        }
    }
}

void StoryValidator::check_legs(Context& context) const {
    RegionData region = RegionData::from_dict(context.field("region"), context.card);
    // Gathered from all seasons, since a leg may use the locations of any of them.
    std::vector<std::string> story_locations;
    for (const auto& season : elements_of(context.field("seasons"))) {
        if (season.is_object() && document_field(season, "locations").is_array()) {
            for (const auto& location : document_strings(document_field(season, "locations"))) {
                story_locations.push_back(location);
            }
        }
    }
    for (std::size_t i = 0; i < region.legs.size(); ++i) {
        const RegionLeg& leg = region.legs[i];
        std::string at = indexed("region.legs[%d]", i);
        // A leg must name a boss of its own region; one from another story's region doesn't count.
        if (!region.boss_by_id(leg.boss)) {
            context.error(at + ".boss", format(NOT_A_BOSS, leg.boss));
        }
        for (const auto& location : leg.locations) {
            if (std::find(story_locations.begin(), story_locations.end(), location) == story_locations.end()) {
                // The deck is looked at only for a location the story lists, so each location of a
                // leg gets at most one message.
                context.error(at + ".locations", format(NOT_A_STORY_LOCATION, location, context.card));
            } else if (context.locations) {
                auto deck = context.locations->get_deck(location);
                // A location whose deck has a finale can't be part of a leg. One without a deck is
                // left to check_season_locations(), which reports it.
                if (deck && !deck->finale.empty()) {
                    context.error(at + ".locations", format(FINALE_IN_LEG, location));
                }
            }
        }
    }
}

void StoryValidator::check_seasons(Context& context) const {
    const Json& seasons = context.field("seasons");
    for (std::size_t i = 0; i < seasons.size(); ++i) {
        const Json& season = seasons[i];
        std::string at = indexed("seasons[%d]", i);
        // The last season is exempt, as no other follows it: of three seasons, 0 and 1 need a
        // rest_text and 2 doesn't.
        if (i + 1 < seasons.size() && season.is_object() && !context.is_flagged(at) && !has_field(season, "rest_text")) {
            context.error(at + ".rest_text", NEEDS_REST_TEXT);
        }
    }
    // A loop of its own, so all rest text issues come before the sound issues in the list.
    for (std::size_t i = 0; i < seasons.size(); ++i) {
        const Json& season = seasons[i];
        std::string at = indexed("seasons[%d].combat_ambience", i);
        if (season.is_object() && !context.is_flagged(at)) {
            // SoundManifest::check() returns nothing for a value that isn't a string, so such a
            // value passes here without a message.
            if (auto issue = _sounds.check(document_field(season, "combat_ambience"), context.file, context.card, at)) {
                // Added directly and not through error(), because the issue may be a mere warning
                // about a missing sound file.
                context.issues->push_back(*issue);
            }
        }
    }
}

void StoryValidator::check_season_locations(Context& context) const {
    const Json& seasons = context.field("seasons");
    // One set for all seasons, so a location is reported when it returns in a later season as well
    // as when it is repeated within one.
    std::set<std::string> listed;
    for (std::size_t i = 0; i < seasons.size(); ++i) {
        const Json& locations = document_field(seasons[i], "locations");
        if (!seasons[i].is_object() || !locations.is_array()) {
            continue;
        }
        for (std::size_t j = 0; j < locations.size(); ++j) {
            std::string at = indexed("seasons[%d].locations[%d]", i, j);
            if (!locations[j].is_string() || context.is_flagged(at)) {
                continue;
            }
            // A reference into the document without a copy; it requires a string, which the test
            // above has made sure of.
            const std::string& id = locations[j].get_ref<const std::string&>();
            auto deck = context.locations->get_deck(id);
            if (!deck) {
                context.error(at, format(NO_DECK, id));
            } else if (deck->story_id != context.card) {
                context.error(at, format(OTHER_STORY, id, deck->story_id));
            }
            // Runs for locations with no deck or another story's deck too, so one entry can get
            // two messages. The first mention is accepted and each later one reported.
            if (!listed.insert(id).second) {
                context.error(at, format(ALREADY_LISTED, id));
            }
        }
    }
}

void StoryValidator::check_endings(Context& context) const {
    const Json& endings = context.field("endings");
    std::vector<std::string> events;
    // Without a location database the list stays empty, so the event check below tests the
    // database and not the list; otherwise every event would be reported as not recorded.
    if (context.locations) {
        events = context.locations->story_events();
    }
    for (std::size_t i = 0; i < endings.size(); ++i) {
        const Json& ending = endings[i];
        std::string at = indexed("endings[%d]", i);
        if (!ending.is_object() || context.is_flagged(at)) {
            continue;
        }
        const Json& event = document_field(ending, "story_event");
        if (context.locations && event.is_string() && !context.is_flagged(at + ".story_event") &&
            std::find(events.begin(), events.end(), event.get<std::string>()) == events.end()) {
            context.error(at + ".story_event", format(EVENT_NOT_RECORDED, event.get<std::string>()));
        }
        // An absent minimum counts as 0, while a bound that isn't a number skips the comparison. A
        // maximum of 2 with a minimum of 5 is reported; 5 with 5 passes, since holds() includes
        // both bounds.
        if (has_field(ending, "curiosity_max") && document_field(ending, "curiosity_max").is_number() &&
            (!has_field(ending, "curiosity_min") || document_field(ending, "curiosity_min").is_number())) {
            int max = record_fields::truncated(ending, "curiosity_max", 0);
            int min = record_fields::truncated(ending, "curiosity_min", 0);
            // An explicit "no upper bound" has nothing to compare; every real maximum is kept to the minimum.
            if (max != StoryEndingData::NO_UPPER_BOUND && max < min) {
                context.error(at + ".curiosity_max", format(MAX_BELOW_MIN, max, min));
            }
        }
        // The last ending is the fallback of StoryData::ending_for(), so it may carry no
        // condition. The fields' presence is tested, not their values: even a curiosity_min of 0
        // is reported.
        if (i + 1 == endings.size() &&
            (has_field(ending, "curiosity_min") || has_field(ending, "curiosity_max") || has_field(ending, "story_event"))) {
            context.error(at, LAST_ENDING_CONDITION);
        }
        const Json& unlocks = document_field(ending, "unlocks");
        if (unlocks.is_array() && context.cards) {
            for (std::size_t j = 0; j < unlocks.size(); ++j) {
                if (unlocks[j].is_string() && !context.cards->has_card(unlocks[j].get<std::string>())) {
                    context.error(indexed("endings[%d].unlocks[%d]", i, j), format(NO_CARD, unlocks[j].get<std::string>()));
                }
            }
        }
    }
}

// Makes sure a story has something to show when it closes: each ending needs a text or a cutscene
// triggered by its id, and each cut-short outcome needs a line or a cutscene.
void StoryValidator::check_last_pages(Context& context) const {
    const Json& cutscenes = context.field("cutscenes");
    const Json& endings = context.field("endings");
    if (endings.is_array()) {
        for (std::size_t i = 0; i < endings.size(); ++i) {
            const Json& ending = endings[i];
            std::string at = indexed("endings[%d]", i);
            if (!ending.is_object() || context.is_flagged(at) || !document_field(ending, "id").is_string()) {
                continue;
            }
            if (!has_field(ending, "text") &&
                !has_trigger(cutscenes, "ending", "ending", document_field(ending, "id").get<std::string>())) {
                context.error(at, NEEDS_ENDING_TEXT);
            }
        }
    }
    const Json& cut_short = context.field("cut_short");
    if (cut_short.is_object() && !context.is_flagged("cut_short")) {
        // The same word is the field name in "cut_short" and the "outcome" of a trigger, so one
        // loop serves both. A story with a death line and a cutscene for insanity passes.
        for (const char* outcome : {"death", "insanity"}) {
            if (!has_field(cut_short, outcome) && !has_trigger(cutscenes, "cut_short", "outcome", outcome)) {
                context.error("cut_short", format(NEEDS_CUT_SHORT_LINE, outcome, outcome));
            }
        }
    }
}

// First collects the season ids, cards and ending ids that triggers may refer to, then checks each
// trigger by its kind. The key is built as in StoryCutsceneData::from_dict(), so the triggers
// reported as duplicates are those StoryData::cutscene_for() couldn't tell apart.
void StoryValidator::check_triggers(Context& context) const {
    const Json& seasons = elements_of(context.field("seasons"));
    std::vector<std::string> season_ids;
    for (const auto& season : seasons) {
        if (season.is_object() && document_field(season, "id").is_string()) {
            season_ids.push_back(document_field(season, "id").get<std::string>());
        }
    }
    // The id of the last element itself: an earlier season never counts as the last one.
    std::optional<std::string> last_season_id;
    // back() needs a list with at least one element, so the empty case is tested first.
    if (!seasons.empty() && document_field(seasons.back(), "id").is_string()) {
        last_season_id = document_field(seasons.back(), "id").get<std::string>();
    }
    // Maps card ids to cards owned elsewhere, so the decks must stay loaded while this method
    // runs. It is filled only with a location database, and the card checks below are skipped
    // without one.
    std::map<std::string, const LocationCardData*> story_cards;
    if (context.locations) {
        for (const auto& season : seasons) {
            if (!season.is_object()) {
                continue;
            }
            for (const auto& location : document_strings(document_field(season, "locations"))) {
                if (auto deck = context.locations->get_deck(location)) {
                    for (const auto& card : deck->cards) {
                        if (card) {
                            LocationCardData::visit_all(*card, [&story_cards](const LocationCardData& inner) {
                                // emplace() keeps the first card met when an id occurs more than
                                // once.
                                story_cards.emplace(inner.id, &inner);
                            });
                        }
                    }
                }
            }
        }
    }
    std::vector<std::string> ending_ids;
    for (const auto& ending : elements_of(context.field("endings"))) {
        if (ending.is_object() && document_field(ending, "id").is_string()) {
            ending_ids.push_back(document_field(ending, "id").get<std::string>());
        }
    }
    auto contains = [](const std::vector<std::string>& list, const std::string& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };

    std::set<std::string> seen;
    const Json& triggers = context.field("cutscenes");
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        const Json& trigger = triggers[i];
        std::string at = indexed("cutscenes[%d]", i);
        // A flag on the trigger or on its "on" skips it, because "on" decides which fields are
        // read next. Flags on its other fields don't.
        if (!trigger.is_object() || context.is_flagged(at) || context.is_flagged(at + ".on") ||
            !document_field(trigger, "on").is_string()) {
            continue;
        }
        const std::string on = document_field(trigger, "on").get<std::string>();
        const Json& cutscene = document_field(trigger, "cutscene");
        if (context.cutscenes && cutscene.is_string() && !context.is_flagged(at + ".cutscene") &&
            !context.cutscenes->has_cutscene(cutscene.get<std::string>())) {
            context.error(at + ".cutscene", format(NO_CUTSCENE, cutscene.get<std::string>()));
        }
        // A "story_start" trigger has no branch below, so its key stays empty and a second one is
        // caught as a duplicate.
        std::string key;
        const Json& card = document_field(trigger, "card");
        if (on == "season_end") {
            if (const Json& season = document_field(trigger, "season"); season.is_string()) {
                key = season.get<std::string>();
                if (!contains(season_ids, key)) {
                    context.error(at + ".season", format(NO_SEASON, key));
                } else if (key == last_season_id) {
                    // The last season's end can't be a trigger. An unset last_season_id equals no
                    // key, so this is reached only when the last season has a string id.
                    context.error(at + ".season", LAST_SEASON_END);
                }
            }
        } else if (on == "whisper_choice") {
            const Json& choice = document_field(trigger, "choice");
            if (card.is_string() && choice.is_string()) {
                const std::string card_id = card.get<std::string>();
                const std::string label = choice.get<std::string>();
                // Set before the database test, so duplicates are found even when the card itself
                // can't be checked.
                key = StoryData::trigger_key_for_choice(card_id, label);
                if (context.locations) {
                    auto found = story_cards.find(card_id);
                    // The cast gives null for a card of another type. A card that wasn't found
                    // gives null too, so the branches below must test for that first to choose the
                    // right message.
                    const auto* whisper =
                        found == story_cards.end() ? nullptr : dynamic_cast<const LocationWhisperData*>(found->second);
                    if (found == story_cards.end()) {
                        context.error(at + ".card", format(NOT_IN_STORY_DECKS, card_id));
                    } else if (!whisper) {
                        // Ends the chain before the choices are read, which need a whisper card.
                        // The label is then compared exactly, upper and lower case included.
                        context.error(at + ".card", format(NOT_A_WHISPER, card_id));
                    } else if (std::none_of(whisper->choices.begin(), whisper->choices.end(),
                                            [&](const WhisperChoiceData& c) { return c.label == label; })) {
                        context.error(at + ".choice", format(NO_SUCH_CHOICE, card_id, label));
                    }
                }
            }
        } else if (on == "horror_engaged") {
            if (card.is_string()) {
                key = card.get<std::string>();
                if (context.locations) {
                    auto found = story_cards.find(key);
                    if (found == story_cards.end()) {
                        context.error(at + ".card", format(NOT_IN_STORY_DECKS, key));
                    } else if (!dynamic_cast<const LocationHorrorData*>(found->second)) {
                        context.error(at + ".card", format(NOT_A_HORROR, key));
                    }
                }
            }
        } else if (on == "ending") {
            if (const Json& ending = document_field(trigger, "ending"); ending.is_string()) {
                key = ending.get<std::string>();
                if (!contains(ending_ids, key)) {
                    context.error(at + ".ending", format(NO_ENDING, key));
                }
            }
        } else if (on == "cut_short") {
            if (const Json& outcome = document_field(trigger, "outcome"); outcome.is_string()) {
                key = outcome.get<std::string>();
                // A flagged outcome has been reported by the schema, so it isn't reported again;
                // its key still counts for the duplicate check.
                if (key != "death" && key != "insanity" && !context.is_flagged(at + ".outcome")) {
                    context.error(at + ".outcome", BAD_OUTCOME);
                }
            }
        }
        // The kind is part of the entry, so a season and an ending that share the id "x" stay
        // apart as "season_end|x" and "ending|x".
        if (!seen.insert(on + "|" + key).second) {
            // The space comes with the key, so a trigger without a key adds none to the message.
            context.error(at, format(DUPLICATE_TRIGGER, on, key.empty() ? std::string() : " " + key));
        }
    }
}

}  // namespace quennor
