#include "tests/support/save_states.h"

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/story_database.h"
#include "core/playtest/run_actions.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "tests/support/random_walk.h"

namespace quennor::testing {

const GameData& packaged_data() {
    static const std::shared_ptr<const GameData> data = GameData::load_all();
    return *data;
}

const StoryData& first_story() {
    return *packaged_data().stories->get_all().front();
}

std::vector<Json> walk_documents(std::int64_t seed) {
    const WalkResult walk = random_walk(first_story(), packaged_data(), seed * 7919, seed);
    std::vector<Json> documents;
    auto runner = StoryRunner::new_story(first_story(), packaged_data(), seed * 7919);
    documents.push_back(SaveManager::to_save(*runner));
    for (const Json& action : walk.actions) {
        if (!RunActions::apply(runner.get(), action).ok) {
            break;
        }
        documents.push_back(SaveManager::to_save(*runner));
    }
    return documents;
}

std::optional<Json> first_document(const std::function<bool(const Json&)>& wanted) {
    for (std::int64_t seed = 1; seed <= 40; ++seed) {
        for (const Json& document : walk_documents(seed)) {
            if (wanted(document)) {
                return document;
            }
        }
    }
    return std::nullopt;
}

}  // namespace quennor::testing
