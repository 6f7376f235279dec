/*
 * Collects the issues of a set of achievement documents in two stages. For each document in turn,
 * the schema check runs first and its flagged paths decide which entries the rules then look at.
 * While the entries are checked, a Run records in maps which ids were defined and which
 * achievement unlocks each card. The test from the card side reads those maps, so it can run only
 * after the last document. Problems are appended to one shared list and the checking goes on.
 */
#include "core/achievements/achievement_validator.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "core/achievements/achievement_data.h"
#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/document_field.h"
#include "core/data/flagged_paths.h"
#include "core/data/json_schema_validator.h"
#include "core/data/location_database.h"
#include "core/data/lore_database.h"
#include "core/data/story_database.h"
#include "platform/format.h"

namespace quennor {

// One validation: the databases handed in, the ids seen so far and who unlocks each card.
class AchievementValidator::Run {
public:
    // Keeps a reference to `issues`, so the caller's list must outlive the Run.
    Run(const StoryDatabase* stories, const LocationDatabase* locations, const CardDatabase* cards,
        const LoreDatabase* lore, Issues& issues)
        : _stories(stories), _locations(locations), _cards(cards), _lore(lore), _issues(issues) {}

    // May be called once per document; the maps carry over between calls, which is how duplicates
    // are found across files.
    void check_document(const std::string& file, const Json& document, const FlaggedPaths& flagged) {
        const Json& entries = document_field(document, "achievements");
        // Without an array there are no entries to walk, so the document adds nothing to the maps
        // and no issue is raised here.
        if (!entries.is_array()) {
            return;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The same text serves as the key for the flagged paths and as the start of each issue
            // path, such as "achievements[2].story_id" for the third entry.
            const std::string at = format("achievements[%d]", i);
            // An entry passed over here records no id and no unlocks, so a card that only it lists
            // counts as unlocked by nobody in check_card_sources().
            if (entries[i].is_object() && !flagged.marks_item(at)) {
                check_entry(file, entries[i], at);
            }
        }
    }

    // Every achievement card must be unlocked by the achievement its source names, and by no other.
    void check_card_sources() {
        // Needs every document to have gone through check_document() first, as a card listed only
        // in a later file would otherwise be reported.
        if (!_cards) {
            return;
        }
        const std::string prefix = CardValidator::ACHIEVEMENT_PREFIX;
        for (const auto& card : _cards->get_all()) {
            if (!card->unlock_source().starts_with(prefix)) {
                continue;
            }
            // What follows the prefix is the achievement id that the card itself names.
            const std::string named = card->unlock_source().substr(prefix.size());
            auto unlocker = _unlocker.find(card->id());
            if (unlocker == _unlocker.end()) {
                // Built directly and not through error(), whose _file and _id would still be those
                // of the last entry checked. These issues belong to a card, so they carry its id
                // and no file.
                _issues.push_back(
                    ValidationIssue::make_error("", card->id(), "unlock_source", format(NOBODY_UNLOCKS, named)));
            } else if (unlocker->second != named) {
                // The comparison is with the last achievement to list the card. If "a" and then
                // "b" list it and its source names "a", the issue says that "b" unlocks it,
                // besides the one raised when "b" listed it again.
                _issues.push_back(ValidationIssue::make_error("", card->id(), "unlock_source",
                                                              format(OTHER_UNLOCKER, named, unlocker->second)));
            }
        }
    }

private:
    // Files the issue under the entry being checked, so it is valid only after check_entry() has
    // set _file and _id.
    void error(const std::string& path, const std::string& message) {
        _issues.push_back(ValidationIssue::make_error(_file, _id, path, message));
    }

    void check_entry(const std::string& file, const Json& entry, const std::string& at) {
        _file = file;
        _id = json::string_or(entry, "id");
        // emplace() leaves an existing record alone, so a third definition of an id still names
        // the file of the first. The duplicate entry goes on through the other rules.
        auto [first, inserted] = _defined_in.emplace(_id, file);
        if (!inserted) {
            error(at + ".id", format(DUPLICATE_ID, files::without_packaged_prefix(first->second)));
        }
        const bool story_mode = json::string_or(entry, "mode") == AchievementData::MODE_STORY;
        const Json& unlocks = document_field(entry, "unlocks");
        const auto lore_ids = document_strings(document_field(unlocks, "lore"));
        const auto card_ids = document_strings(document_field(unlocks, "cards"));
        if (json::bool_or(entry, "secret", false) && !story_mode) {
            error(at + ".secret", SECRET_NEEDS_STORY);
        }
        // Stays null for a non-story entry, without a story database and for an unknown story id.
        // The condition checks then skip what depends on the story, so one wrong story_id doesn't
        // bring a further issue for each ending or card named.
        const StoryData* story = nullptr;
        if (!story_mode) {
            if (has_field(entry, "story_id")) {
                error(at + ".story_id", EXPEDITION_HAS_STORY);
            }
            if (!lore_ids.empty() || !card_ids.empty()) {
                error(at + ".unlocks", EXPEDITION_HAS_UNLOCKS);
            }
        } else if (_stories) {
            const std::string story_id = json::string_or(entry, "story_id");
            story = _stories->get_story(story_id);
            if (!story) {
                error(at + ".story_id", format(NO_SUCH_STORY, story_id));
            }
        }
        check_condition(document_field(entry, "condition"), at + ".condition", story);
        if (_lore) {
            for (const auto& id : lore_ids) {
                if (!_lore->has_entry(id)) {
                    error(at + ".unlocks.lore", format(NOT_A_LORE_ENTRY, id));
                }
            }
        }
        // Runs for non-story entries too, although their unlocks were already reported, so the
        // card is still recorded as having an unlocker.
        for (const auto& id : card_ids) {
            check_unlocked_card(id, at + ".unlocks.cards");
        }
    }

    // Compares from the achievement's side what check_card_sources() compares from the card's
    // side; this one catches a listed card whose source names something else or nothing.
    void check_unlocked_card(const std::string& card_id, const std::string& path) {
        // A card listed twice within one entry also fails here, and the issue then names that same
        // entry as the one that already unlocks it.
        auto [first, inserted] = _first_unlocker.emplace(card_id, _id);
        if (!inserted) {
            error(path, format(ALREADY_UNLOCKED, card_id, first->second));
        }
        // Recorded before the database is consulted, and overwritten on each listing, unlike
        // _first_unlocker.
        _unlocker[card_id] = _id;
        if (!_cards) {
            return;
        }
        const CardData* card = _cards->get_card(card_id);
        if (!card) {
            error(path, format(NOT_A_CARD, card_id));
            return;
        }
        const std::string expected = CardValidator::ACHIEVEMENT_PREFIX + _id;
        if (card->unlock_source() != expected) {
            error(path,
                  format(WRONG_UNLOCK_SOURCE, card_id, card->unlock_source(), CardValidator::ACHIEVEMENT_PREFIX, _id));
        }
    }

    // Calls itself for nested conditions, with `at` growing on the way down, for example to
    // "achievements[0].condition.steps[1].card". The same story is handed to each level. A kind
    // with no branch below gets no check here.
    void check_condition(const Json& condition, const std::string& at, const StoryData* story) {
        const std::string kind = json::string_or(condition, "kind");
        if (kind == "ending") {
            const std::string ending = json::string_or(condition, "ending");
            if (story && !has_ending(*story, ending)) {
                error(at + ".ending", format(NOT_AN_ENDING, ending, story->id));
            }
        } else if (kind == "study" && _locations) {
            const std::string card_id = json::string_or(condition, "card");
            // dynamic_cast gives null for a null pointer as well as for a card of another type, so
            // both cases end in the same issue.
            if (!dynamic_cast<const LocationClueData*>(_locations->get_card(card_id).get())) {
                error(at + ".card", format(NOT_A_CLUE, card_id));
            } else {
                check_card_in_story(card_id, at, story);
            }
        } else if (kind == "choice" && _locations) {
            const std::string card_id = json::string_or(condition, "card");
            const auto* whisper = dynamic_cast<const LocationWhisperData*>(_locations->get_card(card_id).get());
            if (!whisper) {
                // Without a whisper there are no choices to search, so the label and the deck go
                // unchecked.
                error(at + ".card", format(NOT_A_WHISPER, card_id));
                return;
            }
            const std::string label = json::string_or(condition, "choice");
            bool labelled = false;
            for (const auto& choice : whisper->choices) {
                labelled = labelled || choice.label == label;
            }
            // The deck is looked at only once the label is found, so a choice condition yields at
            // most one issue.
            if (!labelled) {
                error(at + ".choice", format(NO_SUCH_CHOICE, card_id, label));
            } else {
                check_card_in_story(card_id, at, story);
            }
        } else if (kind == "sequence" || kind == "all_in_run") {
            // The key is used both to fetch the list and to build the path of its items, which
            // keeps the two in step.
            const char* key = kind == "sequence" ? "steps" : "of";
            const Json& nested = document_field(condition, key);
            if (nested.is_array()) {
                for (std::size_t i = 0; i < nested.size(); ++i) {
                    check_condition(nested[i], format("%s.%s[%d]", at, key, i), story);
                }
            }
        }
    }

    // A card that a story's condition names must lie in one of that story's location decks.
    void check_card_in_story(const std::string& card_id, const std::string& at, const StoryData* story) {
        if (!story) {
            return;
        }
        // _locations is used without a null test: both callers are in branches entered only when
        // it is set.
        auto deck = _locations->deck_of(card_id);
        // A card in no deck and a card in another story's deck are reported alike.
        if (!deck || deck->story_id != story->id) {
            error(at + ".card", format(IN_NO_DECK, card_id, story->id));
        }
    }

    [[nodiscard]] static bool has_ending(const StoryData& story, const std::string& id) {
        for (const auto& ending : story.endings) {
            if (ending.id == id) {
                return true;
            }
        }
        return false;
    }

    // The four databases are borrowed and each may be null, so each use depends on a test made
    // here or by the caller.
    const StoryDatabase* _stories;
    const LocationDatabase* _locations;
    const CardDatabase* _cards;
    const LoreDatabase* _lore;
    // The same list that the schema check appends to, so a document's schema issues come before
    // its rule issues.
    Issues& _issues;
    // _file and _id are set at the start of check_entry() and hold for the checks it calls.
    std::string _file;
    std::string _id;
    std::map<std::string, std::string> _defined_in;      // achievement id -> file of its first definition
    std::map<std::string, std::string> _first_unlocker;  // card id -> the first achievement to unlock it
    std::map<std::string, std::string> _unlocker;        // card id -> the last achievement to unlock it
};

// Loading happens in the body, when both members already exist: _setup_issues is declared after
// _schema, so an initializer for _schema would hand over a list not yet constructed.
AchievementValidator::AchievementValidator(const std::string& schema_path) {
    _schema = DataFiles::load_schema(schema_path, _setup_issues);
}

Issues AchievementValidator::validate_documents(const DataFiles::Documents& documents, const StoryDatabase* stories,
                                                const LocationDatabase* locations, const CardDatabase* cards,
                                                const LoreDatabase* lore) const {
    // Starts from a copy, so each call reports the setup issues again and leaves the validator
    // unchanged.
    Issues issues = _setup_issues;
    // With no schema nothing can be flagged, so the rules don't run either and only the setup
    // issues come back.
    if (!_schema) {
        return issues;
    }
    Run run(stories, locations, cards, lore, issues);
    for (const auto& [file, document] : documents) {
        auto flagged = FlaggedPaths::check(*_schema, document, file, issues);
        run.check_document(file, document, flagged);
    }
    run.check_card_sources();
    return issues;
}

}  // namespace quennor
