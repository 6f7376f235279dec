#pragma once
// Every location deck by id, in load order, and one index of every location card by id at any depth
// (cards inside hidden cards, horrors that whisper choices summon) into which the Madness illusions are
// added once they have loaded. A saved scene or Pocket finds its cards again through that index. Filled
// once at start-up; empty after an error; read-only once the illusions are in.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/clue_lore_ref.h"
#include "core/data/location_card_data.h"
#include "core/data/location_deck_data.h"
#include "core/data/location_validator.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"

namespace quennor {

class CardDatabase;
class EnemyDatabase;

class LocationDatabase {
public:
    // A fresh validator is made when none is given; without a card or enemy database the checks that need
    // it are skipped.
    [[nodiscard]] Issues load_directory(const std::string& dir_path = files::packaged(LocationValidator::DEFAULT_DIRECTORY),
                                        const CardDatabase* card_db = nullptr,
                                        const LocationValidator* validator = nullptr,
                                        const EnemyDatabase* enemy_db = nullptr);
    [[nodiscard]] Issues load_files(const std::vector<std::string>& paths, const CardDatabase* card_db = nullptr,
                                    const LocationValidator* validator = nullptr,
                                    const EnemyDatabase* enemy_db = nullptr);

    [[nodiscard]] std::shared_ptr<const LocationDeckData> get_deck(const std::string& id) const;
    [[nodiscard]] const std::vector<std::shared_ptr<const LocationDeckData>>& get_all() const { return _decks; }
    // Any location card at any depth, or an added illusion.
    [[nodiscard]] std::shared_ptr<const LocationCardData> get_card(const std::string& id) const;
    // The first deck, in load order, holding the card at any depth; null for an illusion.
    [[nodiscard]] std::shared_ptr<const LocationDeckData> deck_of(const std::string& card_id) const;
    // Every non-empty story event of every whisper choice, sorted, each once.
    [[nodiscard]] std::vector<std::string> story_events() const;
    [[nodiscard]] const std::vector<ClueLoreRef>& clue_lore_refs() const { return _clue_lore_refs; }

    void add_illusions(const std::vector<std::shared_ptr<const LocationIllusionData>>& illusions);

private:
    void clear();
    void index_card(const std::shared_ptr<const LocationCardData>& card);
    void collect_lore(const std::string& file, const LocationCardData& card);

    std::vector<std::shared_ptr<const LocationDeckData>> _decks;
    std::map<std::string, std::shared_ptr<const LocationDeckData>> _decks_by_id;
    std::map<std::string, std::shared_ptr<const LocationCardData>> _cards;
    std::vector<ClueLoreRef> _clue_lore_refs;
};

}  // namespace quennor
