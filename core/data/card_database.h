#pragma once
// Every card kind, loaded from the card folder through the card validator and kept in loading order
// (sorted file paths, then each file's entries in order): card rewards and shops walk that order, so it is
// part of what makes a run repeatable from its seed. One error anywhere leaves the database empty.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/data/card_data.h"
#include "core/data/validation_issue.h"

namespace quennor {

class CardValidator;

class CardDatabase {
public:
    // Lists the folder's JSON files, validates them all and loads the cards when no error was found.
    Issues load_directory(const std::string& dir_path, const CardValidator& validator);
    // The same for an explicit list of files, in the order given.
    Issues load_files(const std::vector<std::string>& paths, const CardValidator& validator);

    // Null when absent.
    [[nodiscard]] const CardData* get_card(const std::string& id) const;
    [[nodiscard]] bool has_card(const std::string& id) const;
    // True when some card names this id as its corrupted variant; false for the empty id.
    [[nodiscard]] bool is_corrupted(const std::string& id) const;
    [[nodiscard]] const std::vector<std::shared_ptr<const CardData>>& get_all() const { return _cards; }
    [[nodiscard]] std::size_t size() const { return _cards.size(); }

private:
    void clear();

    std::vector<std::shared_ptr<const CardData>> _cards;
    std::unordered_map<std::string, std::size_t> _index;  // id to position in _cards
    std::unordered_set<std::string> _corrupted_ids;
};

}  // namespace quennor
