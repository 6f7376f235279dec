/*
 * Loads a folder of lore files into a map for lookup by id and a list that keeps the load order,
 * both sharing the same entry objects. load_directory empties the tables, has the validator check
 * the files together with the Clue references, and fills the tables only when documents come back.
 * The lookups return raw pointers into those shared entries, so a pointer must not be kept across
 * another load_directory.
 */
#include "core/data/lore_database.h"

#include <algorithm>

#include "core/data/validated_folder.h"
#include "core/data/document_field.h"
#include "core/data/location_database.h"
#include "core/data/lore_validator.h"

namespace quennor {

Issues LoreDatabase::load_directory(const std::string& dir_path, const LoreValidator& validator,
                                    const LocationDatabase* locations,
                                    const std::vector<std::string>& achievement_ids) {
    // Cleared before anything can fail, so the early return below leaves empty tables and not
    // those of a previous load.
    _entries.clear();
    _order.clear();
    _clue_lore_ids.clear();
    Issues issues;
    std::vector<ClueLoreRef> refs;
    if (locations) {
        refs = locations->clue_lore_refs();
    }
    auto documents = validated_folder(dir_path, issues, [&](const DataFiles::Documents& read) {
        return validator.validate_documents(read, refs, achievement_ids, locations != nullptr);
    });
    if (!documents) {
        return issues;
    }
    for (const auto& [path, document] : *documents) {
        std::string story_id = json::string_or(document, "story_id");
        for (const auto& item : document_field(document, "entries")) {
            auto entry = std::make_shared<const LoreData>(LoreData::from_dict(item, story_id));
            // The first entry with an id wins. The list grows only when the map accepted the
            // entry, so both hold the same entries and size() agrees with the map.
            if (_entries.emplace(entry->id, entry).second) {
                _order.push_back(entry);
            }
        }
    }
    for (const auto& ref : refs) {
        _clue_lore_ids.push_back(ref.lore_id);
    }
    // unique removes only neighbouring equals, so the sort must come first: b, a, b becomes a, b,
    // b and then a, b.
    std::sort(_clue_lore_ids.begin(), _clue_lore_ids.end());
    _clue_lore_ids.erase(std::unique(_clue_lore_ids.begin(), _clue_lore_ids.end()), _clue_lore_ids.end());
    return issues;
}

const LoreData* LoreDatabase::get_entry(const std::string& id) const {
    auto it = _entries.find(id);
    return it == _entries.end() ? nullptr : it->second.get();
}

std::vector<const LoreData*> LoreDatabase::for_story(const std::string& story_id) const {
    std::vector<const LoreData*> entries;
    for (const auto& entry : _order) {
        if (entry->story_id == story_id) {
            entries.push_back(entry.get());
        }
    }
    return entries;
}

}  // namespace quennor
