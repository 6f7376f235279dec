#include "tests/support/save_states.h"

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/location_database.h"
#include "core/data/location_deck_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/expedition_state.h"
#include "core/expedition/map_generator.h"
#include "core/rng.h"
#include "core/run_state.h"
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

Json expedition_document(std::int64_t seed) {
    const GameData& data = packaged_data();
    const ExpeditionData& expedition = *data.expeditions->get_all().front();
    Rng rng(seed);
    auto map = MapGenerator::generate_with(expedition.map, rng);
    std::vector<std::string> locations;
    for (const auto& deck : data.locations->get_all()) {
        locations.push_back(deck->id);
    }
    auto regions = ExpeditionContent::regions_at(data, locations);
    auto state = ExpeditionState::begun(expedition, std::move(*map), locations, {}, regions.empty() ? nullptr : regions.front());
    auto run = RunState::for_investigator(*data.investigators->get_investigator(expedition.investigator),
                                          *data.balance, *data.cards, seed);
    Json document = SaveManager::to_save(*StoryRunner::new_story(first_story(), data, seed));
    document["story"] = Json{{"id", ""}, {"season", 0}, {"location", 0}};
    document["run"] = run->to_save();
    document["scene"] = nullptr;
    document["expedition"] = state.to_save();
    return document;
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
