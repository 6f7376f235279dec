/*
 * Loads the packaged data into one GameData, in an order that lets later loaders look things up in
 * databases loaded before them. Issues from the steps run into one shared list, which also steers
 * the load: at a gate the code asks whether the list holds an error so far, and if so passes null
 * in place of the earlier databases. The list is not cut down until the last check has run, so
 * once one gate has closed, the gates after it close too. Then repeated schema issues are dropped,
 * the files are counted, and the reporting methods read the finished list.
 */
#include "core/data/game_data.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/achievements/achievement_database.h"
#include "core/achievements/achievement_validator.h"
#include "core/data/archive_data.h"
#include "core/data/audio_data.h"
#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/content_warning_data.h"
#include "core/data/cutscene_database.h"
#include "core/data/cutscene_validator.h"
#include "core/data/data_files.h"
#include "core/data/enemy_database.h"
#include "core/data/enemy_validator.h"
#include "core/data/investigator_database.h"
#include "core/data/investigator_validator.h"
#include "core/data/licences_data.h"
#include "core/data/location_database.h"
#include "core/data/location_validator.h"
#include "core/data/lore_database.h"
#include "core/data/lore_validator.h"
#include "core/data/madness_investigation_database.h"
#include "core/data/madness_investigation_validator.h"
#include "core/data/sound_manifest.h"
#include "core/data/story_database.h"
#include "core/data/story_validator.h"
#include "core/expedition/expedition_database.h"
#include "core/feedback/feedback_config.h"
#include "core/investigation/pocket_use_resolver.h"
#include "core/playtest/recording_config.h"
#include "core/tips/tip_database.h"
#include "core/update/update_config.h"
#include "platform/files.h"
#include "platform/format.h"

namespace quennor {
namespace {

std::string packaged(const char* path) {
    return files::packaged(path);
}

void append(Issues& to, const Issues& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// An issue about a schema file (its work limit) comes with every file that schema checks; it is listed once.
Issues schema_issues_once(Issues issues) {
    std::unordered_set<std::string> seen;
    Issues kept;
    kept.reserve(issues.size());
    for (auto& issue : issues) {
        if (issue.file.ends_with(".schema.json")) {
            // The zero characters keep neighbouring fields apart: without them card "x1" with path
            // "y" and card "x" with path "1y" would give the same key. The leading E or W keeps an
            // error and a warning with equal text as two issues.
            std::string key = (issue.is_error() ? "E" : "W") + issue.file + '\0' + issue.card + '\0' + issue.path +
                              '\0' + issue.message;
            if (!seen.insert(std::move(key)).second) {
                continue;
            }
        }
        kept.push_back(std::move(issue));
    }
    return kept;
}

}  // namespace

// The databases start as empty objects, not null, so code that dereferences them works on a fresh
// GameData. The single-file records, such as the balance and the archive, stay null until
// something fills them.
GameData::GameData()
    : cards(std::make_shared<CardDatabase>()),
      locations(std::make_shared<LocationDatabase>()),
      investigators(std::make_shared<InvestigatorDatabase>()),
      stories(std::make_shared<StoryDatabase>()),
      enemies(std::make_shared<EnemyDatabase>()),
      cutscenes(std::make_shared<CutsceneDatabase>()),
      lore(std::make_shared<LoreDatabase>()),
      achievements(std::make_shared<AchievementDatabase>()),
      tips(std::make_shared<TipDatabase>()),
      expeditions(std::make_shared<ExpeditionDatabase>()),
      madness(std::make_shared<MadnessInvestigationDatabase>()),
      sounds(std::make_shared<SoundManifest>(packaged(SoundManifest::PATH))) {}

std::shared_ptr<const GameData> GameData::load_all() {
    // Every validator builds its own manifests and schemas; within this load each file is parsed once.
    DataFiles::ReadCache read_once;
    auto data = std::make_shared<GameData>();
    // A reference, so what is appended here lands in the returned object and the gates below see
    // it at once.
    Issues& issues = data->issues;
    const std::string manifest = packaged(SoundManifest::PATH);

    // 1. Cards.
    auto cards = std::make_shared<CardDatabase>();
    append(issues, cards->load_directory(packaged(CARD_DIRECTORY), CardValidator()));
    data->cards = cards;

    // 2. Gate A: later steps cross-check against the cards only when they loaded cleanly.
    const CardDatabase* gate_a_cards = ValidationIssue::has_errors(issues) ? nullptr : cards.get();

    // 3. Balance.
    data->balance = BalanceData::load_from_file(packaged(BALANCE_PATH), gate_a_cards, issues);

    // 4. Enemies.
    auto enemies = std::make_shared<EnemyDatabase>();
    // Takes the gate A result as it stood before the balance was read: a balance error does not
    // withdraw the cards here, though it does close gate B.
    append(issues, enemies->load_directory(packaged(ENEMY_DIRECTORY), gate_a_cards, EnemyValidator()));
    data->enemies = enemies;

    // 5. Gate B.
    const EnemyDatabase* gate_b_enemies = ValidationIssue::has_errors(issues) ? nullptr : enemies.get();

    // 6. Locations.
    auto locations = std::make_shared<LocationDatabase>();
    // Only the Pocket uses know which use kinds take an amount.
    auto pocket_uses = PocketUseResolver::create_default();
    LocationValidator location_validator(
        packaged(LocationValidator::SCHEMA_PATH), packaged(ArtManifest::PATH),
        [pocket_uses](const std::string& kind) { return pocket_uses->uses_amount(kind); });
    append(issues, locations->load_directory(packaged(LOCATION_DIRECTORY), gate_a_cards, &location_validator,
                                             gate_b_enemies));

    // 7. Madness rules; their illusion cards join the location card index when the file is clean.
    MadnessInvestigationValidator madness_validator;
    const LocationDatabase* gate_c_locations = ValidationIssue::has_errors(issues) ? nullptr : locations.get();
    auto madness = std::make_shared<MadnessInvestigationDatabase>();
    // Kept apart from `issues` so that the test below looks at this file alone: an error in a card
    // file does not stop clean illusions from being added.
    Issues madness_issues = madness->load_file(packaged(MADNESS_PATH), gate_a_cards, data->balance.get(),
                                               gate_c_locations, madness_validator);
    append(issues, madness_issues);
    if (!ValidationIssue::has_errors(madness_issues)) {
        // Changes the location database, so it has to come before the cutscenes, stories and other
        // later steps that receive that database.
        locations->add_illusions(madness->illusions());
    }
    data->locations = locations;
    data->madness = madness;

    // 8. Investigators.
    auto investigators = std::make_shared<InvestigatorDatabase>();
    append(issues, investigators->load_directory(packaged(INVESTIGATOR_DIRECTORY), gate_a_cards, InvestigatorValidator()));
    data->investigators = investigators;

    // 9. Gate D: the locations count as loaded when nothing so far went wrong.
    const LocationDatabase* gate_d_locations = ValidationIssue::has_errors(issues) ? nullptr : locations.get();

    // 10. Cutscenes.
    auto cutscenes = std::make_shared<CutsceneDatabase>();
    append(issues, cutscenes->load_directory(packaged(CUTSCENE_DIRECTORY), CutsceneValidator(), gate_d_locations));
    data->cutscenes = cutscenes;

    // 11. Lore, with the lore ids that achievements give (always passed).
    auto lore = std::make_shared<LoreDatabase>();
    // Lore loads before achievements, which take the lore database in step 21, so the lore ids are
    // read straight from the achievement folder here instead of from a loaded AchievementDatabase.
    append(issues, lore->load_directory(packaged(LORE_DIRECTORY), LoreValidator(), gate_d_locations,
                                        AchievementDatabase::lore_ids_in_directory(packaged(ACHIEVEMENT_DIRECTORY))));
    data->lore = lore;

    // 12-17. Single-file records and the three service configurations.
    data->content_warning = ContentWarningData::load_from_file(packaged(CONTENT_WARNING_PATH), issues);
    // Errors in these small files count at the later gates too: one error in the licences file,
    // for example, closes gate E, and the stories then load with null in place of the other
    // databases.
    data->licences = LicencesData::load_from_file(packaged(LICENCES_PATH), issues);
    data->archive = ArchiveData::load_from_file(packaged(ARCHIVE_PATH), issues);
    data->update_config = UpdateConfig::load_from_file(packaged(UPDATE_CONFIG_PATH), issues);
    data->feedback = FeedbackConfig::load_from_file(packaged(FEEDBACK_PATH), issues);
    data->recording = RecordingConfig::load_from_file(packaged(RECORDING_PATH), issues);

    // 18. Sounds.
    auto sounds = std::make_shared<SoundManifest>(manifest, &issues);
    data->sounds = sounds;

    // 19. Audio, its sound ids checked against the manifest.
    data->audio = AudioData::load_from_file(packaged(AUDIO_PATH), issues, sounds.get());

    // 20. Gate E, then stories.
    bool gate_e = !ValidationIssue::has_errors(issues);
    auto stories = std::make_shared<StoryDatabase>();
    StoryValidator story_validator(packaged(StoryValidator::SCHEMA_PATH), manifest);
    // The gate covers the five databases together: after an error none of them is passed, even one
    // that loaded without errors itself. The validator is passed either way.
    append(issues, stories->load_directory(packaged(STORY_DIRECTORY), gate_e ? investigators.get() : nullptr,
                                           gate_e ? locations.get() : nullptr, &story_validator,
                                           gate_e ? cards.get() : nullptr, gate_e ? cutscenes.get() : nullptr,
                                           gate_e ? enemies.get() : nullptr));
    data->stories = stories;

    // 21. Gate F, then achievements.
    bool gate_f = !ValidationIssue::has_errors(issues);
    auto achievements = std::make_shared<AchievementDatabase>();
    AchievementValidator achievement_validator(packaged(AchievementValidator::SCHEMA_PATH));
    append(issues, achievements->load_directory(packaged(ACHIEVEMENT_DIRECTORY), &achievement_validator,
                                                gate_f ? stories.get() : nullptr, gate_f ? locations.get() : nullptr,
                                                gate_f ? cards.get() : nullptr, gate_f ? lore.get() : nullptr));
    data->achievements = achievements;

    // 22. Tips; nothing is passed.
    auto tips = std::make_shared<TipDatabase>();
    append(issues, tips->load_directory(packaged(TIPS_DIRECTORY)));
    data->tips = tips;

    // 23. Gate G, then Expeditions.
    bool gate_g = !ValidationIssue::has_errors(issues);
    auto expeditions = std::make_shared<ExpeditionDatabase>();
    append(issues, expeditions->load_directory(packaged(EXPEDITION_DIRECTORY), gate_g ? stories.get() : nullptr,
                                               gate_g ? investigators.get() : nullptr,
                                               gate_g ? locations.get() : nullptr));
    data->expeditions = expeditions;

    // 24. Archive accounts run whatever else went wrong.
    if (data->archive && stories->size() > 0) {
        // Needs both an archive record and at least one story; otherwise the accounts are not
        // compared. An error found here also keeps the final cross-checks from running.
        append(issues, data->archive->check_stories(static_cast<int>(stories->size())));
    }

    // 25. Final cross-checks, only on clean content.
    if (!ValidationIssue::has_errors(issues)) {
        // The condition is tested once for both calls, so story id errors found here do not
        // suppress the achievement card check.
        append(issues, check_story_ids(*locations, *stories));
        append(issues, check_achievement_cards(*data));
    }

    // Has to follow the last append, so that repeats from the late steps are caught as well. The
    // first copy of a repeated issue stays, so the list holds an error afterwards exactly if it
    // held one before.
    issues = schema_issues_once(std::move(issues));

    // 26. File count: every data file present, valid or not.
    Issues ignored;
    // Issues raised while listing go to `ignored`, so counting adds nothing to the report. With
    // three card files and the balance file present and nothing else, the count is 4.
    for (const char* folder : {CARD_DIRECTORY, LOCATION_DIRECTORY, INVESTIGATOR_DIRECTORY, STORY_DIRECTORY,
                               ENEMY_DIRECTORY, CUTSCENE_DIRECTORY, LORE_DIRECTORY, ACHIEVEMENT_DIRECTORY,
                               TIPS_DIRECTORY, EXPEDITION_DIRECTORY}) {
        data->file_count += static_cast<int>(DataFiles::list_json_files(packaged(folder), ignored).size());
    }
    for (const char* file : {BALANCE_PATH, CONTENT_WARNING_PATH, LICENCES_PATH, MADNESS_PATH, AUDIO_PATH,
                             UPDATE_CONFIG_PATH, FEEDBACK_PATH, RECORDING_PATH, ARCHIVE_PATH}) {
        data->file_count += files::is_file(packaged(file)) ? 1 : 0;
    }
    return data;
}

bool GameData::has_errors() const {
    return ValidationIssue::has_errors(issues);
}

std::vector<std::string> GameData::issue_lines() const {
    std::vector<std::string> lines;
    for (const auto& issue : issues) {
        if (issue.is_error()) {
            lines.push_back(ERROR_PREFIX + issue.describe());
        }
    }
    for (const auto& issue : issues) {
        if (!issue.is_error()) {
            lines.push_back(WARNING_PREFIX + issue.describe());
        }
    }
    return lines;
}

std::string GameData::summary() const {
    // Whatever is not an error counts as a warning: 5 issues with 2 errors among them in 40 files
    // read "Data: 2 error(s), 3 warning(s) in 40 file(s)."
    auto errors = ValidationIssue::errors_in(issues).size();
    return format(SUMMARY, errors, issues.size() - errors, file_count);
}

Issues GameData::check_story_ids(const LocationDatabase& locations, const StoryDatabase& stories) {
    Issues found;
    for (const auto& deck : locations.get_all()) {
        // Null decks are passed over. Two decks that name the same missing story give two errors,
        // one under each deck's id.
        if (deck && !stories.has_story(deck->story_id)) {
            found.push_back(ValidationIssue::make_error("", deck->id, "story_id", format(NO_SUCH_STORY, deck->story_id)));
        }
    }
    return found;
}

// Walks the content that refers to cards by id and reports references to cards unlocked by an
// achievement. The databases used here are dereferenced without a test, so they must not be null;
// the constructor sees to that for a fresh GameData.
Issues GameData::check_achievement_cards(const GameData& data) {
    Issues found;
    const CardDatabase& cards = *data.cards;
    auto is_achievement_card = [&cards](const std::string& id) {
        // An empty id means no reference, and an id without a card is no achievement card. Both
        // give false, so this check leaves missing cards unreported.
        const CardData* card = id.empty() ? nullptr : cards.get_card(id);
        return card && card->unlock_source().starts_with(CardValidator::ACHIEVEMENT_PREFIX);
    };
    // `path` is the field name alone, without a list index, so two bad entries in one list give
    // errors that differ only in the card they name.
    auto check = [&](const std::string& used, const std::string& owner, const char* path) {
        if (is_achievement_card(used)) {
            found.push_back(ValidationIssue::make_error("", owner, path, format(ACHIEVEMENT_CARD_USED, used)));
        }
    };
    for (const auto& investigator : data.investigators->get_all()) {
        for (const auto& entry : investigator->starting_deck) {
            check(entry.card_id, investigator->id, "starting_deck");
        }
    }
    for (const auto& card : cards.get_all()) {
        // An achievement card may refer to other achievement cards, so its own references are
        // skipped. An ordinary card that reveals one is reported, under the ordinary card's id.
        if (is_achievement_card(card->id())) {
            continue;
        }
        for (const auto& effect : card->effects()) {
            check(effect.card_id(), card->id(), "effects");
        }
        for (const auto& id : card->reveals_as()) {
            check(id, card->id(), "reveals_as");
        }
        check(card->corrupted_variant(), card->id(), "corrupted_variant");
        check(card->grey_variant(), card->id(), "grey_variant");
    }
    for (const auto& deck : data.locations->get_all()) {
        for (const auto& entry : deck->cards) {
            if (!entry) {
                continue;
            }
            // The callback receives the base type, so the casts pick out the two kinds handled
            // here, items and whispers. Other kinds pass through without a check.
            LocationCardData::visit_all(*entry, [&](const LocationCardData& card) {
                if (const auto* item = dynamic_cast<const LocationItemData*>(&card)) {
                    check(item->grant_card_id, card.id, "grants.card_id");
                }
                if (const auto* whisper = dynamic_cast<const LocationWhisperData*>(&card)) {
                    for (const auto& choice : whisper->choices) {
                        for (const auto& effect : choice.effects) {
                            check(effect.card_id(), card.id, "choices.effects");
                        }
                    }
                }
            });
        }
    }
    for (const auto& enemy_id : data.enemies->ids()) {
        if (const EnemyData* enemy = data.enemies->get_enemy(enemy_id)) {
            for (const auto& intent : enemy->intents) {
                check(intent.card_id, enemy_id, "intents");
            }
        }
    }
    for (const auto* story : data.stories->get_all()) {
        for (const auto& ending : story->endings) {
            for (const auto& id : ending.unlocks) {
                // The ending id is joined to the story id, for example "s1/good", so the error
                // shows which story the ending belongs to.
                check(id, story->id + "/" + ending.id, "unlocks");
            }
        }
    }
    return found;
}

}  // namespace quennor
