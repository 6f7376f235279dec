#pragma once
// Every Expedition of the packaged folder "data/expeditions", by id, in loading order (sorted file paths).
// Filled once at start-up through the Expedition validator; any error in any document leaves it empty, and
// the game then has no Expedition to start.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/validation_issue.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_validator.h"
#include "platform/files.h"

namespace quennor {

class InvestigatorDatabase;
class LocationDatabase;
class StoryDatabase;

class ExpeditionDatabase {
public:
    // The databases are handed on to the validator's cross-checks and may be null, which skips those checks;
    // without a validator a new one is made with the packaged schema.
    [[nodiscard]] Issues load_directory(
        const std::string& dir_path = files::packaged(ExpeditionValidator::DEFAULT_DIRECTORY),
        const StoryDatabase* stories = nullptr, const InvestigatorDatabase* investigators = nullptr,
        const LocationDatabase* locations = nullptr, const ExpeditionValidator* validator = nullptr);

    [[nodiscard]] const ExpeditionData* get_expedition(const std::string& id) const;
    [[nodiscard]] const std::vector<std::shared_ptr<const ExpeditionData>>& get_all() const { return _all; }
    [[nodiscard]] std::size_t size() const { return _all.size(); }

private:
    std::map<std::string, std::shared_ptr<const ExpeditionData>> _by_id;
    std::vector<std::shared_ptr<const ExpeditionData>> _all;
};

}  // namespace quennor
