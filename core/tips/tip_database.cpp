/*
 * Loads the tips into memory in one all-or-nothing pass and answers lookups from there. A load
 * empties every container, reads the folder's JSON documents, validates them and fills the
 * containers only if no error was found. Each tip is one shared object held both by the ordered
 * list and by the id map, so the two must be changed together. The tip and section getters hand
 * out raw pointers into this storage, which a later load leaves dangling.
 */
#include "core/tips/tip_database.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "core/data/data_files.h"
#include "core/data/document_field.h"
#include "core/tips/tip_validator.h"

namespace quennor {

Issues TipDatabase::load_directory(const std::string& dir_path, const TipValidator* validator) {
    _tips.clear();
    _by_id.clear();
    _sections.clear();
    _words.clear();
    Issues ignored;
    auto paths = DataFiles::list_json_files(dir_path, ignored);
    if (paths.empty()) {
        return {};
    }
    Issues issues;
    auto documents = DataFiles::read_documents(paths, issues);
    // Declared outside the if so that a fallback validator outlives the block that builds it.
    // Building one reads the schema and token files, so this waits until the folder is known to
    // hold JSON.
    std::optional<TipValidator> own;
    if (!validator) {
        validator = &own.emplace();
    }
    Issues found = validator->validate_documents(documents);
    issues.insert(issues.end(), found.begin(), found.end());
    if (ValidationIssue::has_errors(issues)) {
        return issues;
    }
    for (const auto& [path, document] : documents) {
        _words.clear();
        for (const auto& [key, value] : document_field(document, "words").items()) {
            if (value.is_string()) {
                _words[key] = value.get<std::string>();
            }
        }
        for (const auto& section : document_field(document, "sections")) {
            _sections.push_back(std::make_shared<const TipSectionData>(TipSectionData::from_dict(section)));
        }
        for (const auto& entry : document_field(document, "entries")) {
            auto tip = std::make_shared<const TipData>(TipData::from_dict(entry));
            // The first entry with an id wins: a repeat fails to emplace and stays out of _tips
            // too, so size() equals the number of distinct ids.
            if (_by_id.emplace(tip->id, tip).second) {
                _tips.push_back(tip);
            }
        }
    }
    return issues;
}

const TipData* TipDatabase::get_tip(const std::string& id) const {
    auto it = _by_id.find(id);
    return it == _by_id.end() ? nullptr : it->second.get();
}

std::vector<const TipData*> TipDatabase::get_all() const {
    std::vector<const TipData*> all;
    for (const auto& tip : _tips) {
        all.push_back(tip.get());
    }
    return all;
}

std::vector<const TipSectionData*> TipDatabase::sections() const {
    std::vector<const TipSectionData*> all;
    for (const auto& section : _sections) {
        all.push_back(section.get());
    }
    return all;
}

std::vector<const TipData*> TipDatabase::in_section(const std::string& section_id) const {
    std::vector<const TipData*> found;
    for (const auto& tip : _tips) {
        if (tip->section == section_id) {
            found.push_back(tip.get());
        }
    }
    return found;
}

std::string TipDatabase::words(const std::string& key) const {
    auto it = _words.find(key);
    return it == _words.end() ? "" : it->second;
}

}  // namespace quennor
