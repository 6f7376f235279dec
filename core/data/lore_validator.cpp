/*
 * Checks lore documents in two passes and collects every finding in one list. The first pass runs
 * the schema over each document and notes which file defined each id first. The second, run only
 * with check_refs, looks up each Clue reference among those ids and then looks for entries that
 * neither a Clue card nor an achievement names. It needs the complete set of ids, so it can start
 * only after the last file.
 */
#include "core/data/lore_validator.h"

#include <map>
#include <set>

#include "core/data/document_field.h"
#include "core/data/flagged_paths.h"
#include "core/data/json_schema_validator.h"
#include "platform/format.h"

namespace quennor {

// A problem with the schema is kept and not thrown; validate_documents puts it at the head of its
// result, and with no schema that is the whole result.
LoreValidator::LoreValidator(const std::string& schema_path) {
    _schema = DataFiles::load_schema(schema_path, _setup_issues);
}

Issues LoreValidator::validate_documents(const DataFiles::Documents& documents,
                                         const std::vector<ClueLoreRef>& clue_refs,
                                         const std::vector<std::string>& achievement_ids, bool check_refs) const {
    Issues issues = _setup_issues;
    if (!_schema) {
        return issues;
    }
    std::map<std::string, std::string> files_by_id;  // lore id -> file that defined it
    std::vector<std::string> defined;                // in the order of definition
    for (const auto& [file, document] : documents) {
        auto flagged = FlaggedPaths::check(*_schema, document, file, issues);
        const Json& entries = document_field(document, "entries");
        if (!entries.is_array()) {
            continue;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Json& id = document_field(entries[i], "id");
            std::string id_path = format("entries[%d].id", i);
            // An id the schema check already flagged is passed over here, so one mistake does not
            // bring a second message.
            if (!id.is_string() || flagged.has(id_path)) {
                continue;
            }
            // emplace leaves an existing pair untouched, so first->second is the file of the first
            // definition, for a third copy of the id as well as for the second.
            auto [first, inserted] = files_by_id.emplace(id.get<std::string>(), file);
            if (inserted) {
                defined.push_back(first->first);
            } else {
                issues.push_back(ValidationIssue::make_error(
                    file, first->first, id_path, format(DUPLICATE_ID, files::without_packaged_prefix(first->second))));
            }
        }
    }
    if (!check_refs) {
        return issues;
    }
    std::set<std::string> named;
    for (const auto& ref : clue_refs) {
        named.insert(ref.lore_id);
        if (files_by_id.count(ref.lore_id) == 0) {
            issues.push_back(ValidationIssue::make_error(ref.file, ref.card, "lore_id", format(NOT_A_LORE_ENTRY, ref.lore_id)));
        }
    }
    named.insert(achievement_ids.begin(), achievement_ids.end());
    // Goes through the ids in order of definition and not through the map, which would sort the
    // messages by id.
    for (const auto& id : defined) {
        if (named.count(id) == 0) {
            issues.push_back(ValidationIssue::make_error(files_by_id[id], id, "id", NOTHING_GIVES_IT));
        }
    }
    return issues;
}

}  // namespace quennor
