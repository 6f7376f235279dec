#pragma once
// The investigators by id, in load order (sorted file paths). Filled once at start-up; empty after an error.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/investigator_data.h"
#include "core/data/validation_issue.h"

namespace quennor {

class CardDatabase;
class InvestigatorValidator;

class InvestigatorDatabase {
public:
    // Without a card database the starting decks are not looked up.
    [[nodiscard]] Issues load_directory(const std::string& dir_path, const CardDatabase* card_db,
                                        const InvestigatorValidator& validator);

    [[nodiscard]] const InvestigatorData* get_investigator(const std::string& id) const;
    [[nodiscard]] bool has_investigator(const std::string& id) const { return get_investigator(id) != nullptr; }
    [[nodiscard]] const std::vector<std::shared_ptr<const InvestigatorData>>& get_all() const { return _all; }
    [[nodiscard]] std::size_t size() const { return _all.size(); }

private:
    std::map<std::string, std::shared_ptr<const InvestigatorData>> _by_id;
    std::vector<std::shared_ptr<const InvestigatorData>> _all;
};

}  // namespace quennor
