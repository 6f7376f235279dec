/*
 * Loads location decks from JSON files and indexes their cards by id, nested ones included. A load
 * first empties the database, then validates all documents together, and builds decks only when no
 * error was found, so content is never partly loaded. The lookups share the deck list and the two
 * id maps filled by that load. Illusions are added to the card map separately and must be added
 * after a load, because the next one clears them.
 */
#include "core/data/location_database.h"

#include <algorithm>
#include <set>

#include "core/data/data_files.h"

namespace quennor {

namespace {

bool holds(const LocationCardData& card, const std::string& id) {
    bool found = false;
    // The walk cannot stop early, so the "or" keeps an earlier match from being overwritten by
    // later cards.
    LocationCardData::visit_all(card, [&](const LocationCardData& inner) { found = found || inner.id == id; });
    return found;
}

}  // namespace

Issues LocationDatabase::load_directory(const std::string& dir_path, const CardDatabase* card_db,
                                        const LocationValidator* validator, const EnemyDatabase* enemy_db) {
    Issues issues;
    auto paths = DataFiles::list_json_files(dir_path, issues);
    auto loaded = load_files(paths, card_db, validator, enemy_db);
    issues.insert(issues.end(), loaded.begin(), loaded.end());
    // load_files sees only its own issues. An error from listing the directory must also empty the
    // database, even if the files that were found loaded well.
    if (ValidationIssue::has_errors(issues)) {
        clear();
    }
    return issues;
}

Issues LocationDatabase::load_files(const std::vector<std::string>& paths, const CardDatabase* card_db,
                                    const LocationValidator* validator, const EnemyDatabase* enemy_db) {
    clear();
    Issues issues;
    auto documents = DataFiles::read_documents(paths, issues);
    // Declared outside the if so that the stand-by validator outlives the call that uses it
    // through the plain pointer.
    std::unique_ptr<LocationValidator> fresh;
    if (!validator) {
        fresh = std::make_unique<LocationValidator>();
        validator = fresh.get();
    }
    auto found = validator->validate_documents(documents, card_db, enemy_db);
    issues.insert(issues.end(), found.begin(), found.end());
    // Nothing has been built yet, so this return leaves the database empty. Issues that are not
    // errors let the load go on and are returned with it.
    if (ValidationIssue::has_errors(issues)) {
        return issues;
    }
    for (const auto& [path, document] : documents) {
        auto deck = std::make_shared<const LocationDeckData>(LocationDeckData::from_dict(document));
        // The first deck with an id wins; a later one is skipped whole, so its cards and lore are
        // not indexed either.
        if (!_decks_by_id.emplace(deck->id, deck).second) {
            continue;
        }
        _decks.push_back(deck);
        for (const auto& card : deck->cards) {
            index_card(card);
            collect_lore(path, *card);
        }
    }
    return issues;
}

void LocationDatabase::clear() {
    _decks.clear();
    _decks_by_id.clear();
    _cards.clear();
    _clue_lore_refs.clear();
}

void LocationDatabase::index_card(const std::shared_ptr<const LocationCardData>& card) {
    if (!card) {
        return;
    }
    // emplace keeps the card already stored under this id, so the first one indexed is the one
    // get_card returns.
    _cards.emplace(card->id, card);
    for (const auto& inner : card->inner_cards()) {
        index_card(inner);
    }
}

// Records a clue's lore together with its file, following hidden cards down to a clue at any
// depth. Whisper choices are not followed, as they can summon only horrors.
void LocationDatabase::collect_lore(const std::string& file, const LocationCardData& card) {
    if (const auto* clue = dynamic_cast<const LocationClueData*>(&card)) {
        if (!clue->lore_id.empty()) {
            _clue_lore_refs.push_back({file, clue->id, clue->lore_id});
        }
    } else if (const auto* hidden = dynamic_cast<const LocationHiddenData*>(&card)) {
        if (hidden->contains) {
            collect_lore(file, *hidden->contains);
        }
    }
}

std::shared_ptr<const LocationDeckData> LocationDatabase::get_deck(const std::string& id) const {
    auto it = _decks_by_id.find(id);
    return it == _decks_by_id.end() ? nullptr : it->second;
}

std::shared_ptr<const LocationCardData> LocationDatabase::get_card(const std::string& id) const {
    auto it = _cards.find(id);
    return it == _cards.end() ? nullptr : it->second;
}

// Finds nested cards too, and returns the first match in load order. An illusion known only
// through add_illusions is in no deck and gives null.
std::shared_ptr<const LocationDeckData> LocationDatabase::deck_of(const std::string& card_id) const {
    for (const auto& deck : _decks) {
        for (const auto& card : deck->cards) {
            if (card && holds(*card, card_id)) {
                return deck;
            }
        }
    }
    return nullptr;
}

std::vector<std::string> LocationDatabase::story_events() const {
    // The set removes repeats and sorts the names, so the result does not depend on the order of
    // the card map. Whispers inside hidden cards count, as index_card put them there.
    std::set<std::string> events;
    for (const auto& [id, card] : _cards) {
        if (const auto* whisper = dynamic_cast<const LocationWhisperData*>(card.get())) {
            for (const auto& choice : whisper->choices) {
                if (!choice.story_event.empty()) {
                    events.insert(choice.story_event);
                }
            }
        }
    }
    return {events.begin(), events.end()};
}

void LocationDatabase::add_illusions(const std::vector<std::shared_ptr<const LocationIllusionData>>& illusions) {
    for (const auto& illusion : illusions) {
        if (illusion) {
            // An id already taken by a deck's card keeps that card, and the illusion is not added.
            _cards.emplace(illusion->id, illusion);
        }
    }
}

}  // namespace quennor
