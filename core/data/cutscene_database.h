#pragma once
// The cutscenes by id, in load order. Filled once at start-up by load_directory; empty after an error.

#include <map>
#include <memory>
#include <string>

#include "core/data/cutscene_data.h"
#include "core/data/validation_issue.h"

namespace quennor {

class CutsceneValidator;
class LocationDatabase;

class CutsceneDatabase {
public:
    // Without a location database the story events of conditional lines are not checked.
    [[nodiscard]] Issues load_directory(const std::string& dir_path, const CutsceneValidator& validator,
                                        const LocationDatabase* locations);

    [[nodiscard]] const CutsceneData* get_cutscene(const std::string& id) const;
    [[nodiscard]] bool has_cutscene(const std::string& id) const { return get_cutscene(id) != nullptr; }

private:
    std::map<std::string, std::shared_ptr<const CutsceneData>> _cutscenes;
};

}  // namespace quennor
