/*
 * Fills the card list in two stages: all files are read and validated first, and cards are built
 * only if that raised no error. The list, the id index and the set of corrupted ids are filled
 * together and cleared together, so a position in the index is valid for the list.
 */
#include "core/data/card_database.h"

#include "core/data/card_validator.h"
#include "core/data/data_files.h"

namespace quennor {

Issues CardDatabase::load_directory(const std::string& dir_path, const CardValidator& validator) {
    Issues issues;
    auto paths = DataFiles::list_json_files(dir_path, issues);
    Issues loaded = load_files(paths, validator);
    issues.insert(issues.end(), loaded.begin(), loaded.end());
    // Needed for errors from listing the folder: load_files does not see those and may have loaded
    // cards.
    if (ValidationIssue::has_errors(issues)) {
        clear();
    }
    return issues;
}

Issues CardDatabase::load_files(const std::vector<std::string>& paths, const CardValidator& validator) {
    clear();
    Issues issues;
    auto documents = DataFiles::read_documents(paths, issues);
    Issues checked = validator.validate_documents(documents);
    issues.insert(issues.end(), checked.begin(), checked.end());
    if (ValidationIssue::has_errors(issues)) {
        return issues;
    }
    for (const auto& [path, document] : documents) {
        auto cards = document.find("cards");
        if (cards == document.end() || !cards->is_array()) {
            continue;
        }
        for (const auto& entry : *cards) {
            auto card = CardData::from_dict(entry);
            if (!card || _index.contains(card->id())) {
                continue;
            }
            // The position is taken before the card is appended, so the first card gets 0.
            // Emplacing after push_back would leave each index one too high.
            _index.emplace(card->id(), _cards.size());
            if (!card->corrupted_variant().empty()) {
                _corrupted_ids.insert(card->corrupted_variant());
            }
            _cards.push_back(std::move(card));
        }
    }
    return issues;
}

// The pointer is borrowed from the database and must not be kept across a reload, which clears the
// list.
const CardData* CardDatabase::get_card(const std::string& id) const {
    auto it = _index.find(id);
    return it == _index.end() ? nullptr : _cards[it->second].get();
}

bool CardDatabase::has_card(const std::string& id) const {
    return _index.contains(id);
}

bool CardDatabase::is_corrupted(const std::string& id) const {
    return !id.empty() && _corrupted_ids.contains(id);
}

void CardDatabase::clear() {
    _cards.clear();
    _index.clear();
    _corrupted_ids.clear();
}

}  // namespace quennor
