#pragma once
// An Expedition of the packaged content on a small map made by hand, one station per row, so that a screen
// test stands exactly where it needs: in a shop, or between two acts. The run saves into the test's own user
// folder.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/combat/enemy.h"
#include "core/data/game_data.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/expedition_map.h"
#include "core/playtest/run_actions.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "engine/control.h"
#include "platform/files.h"
#include "scenes/common/ui_theme.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"

namespace quennor::testing {

class ExpeditionRunFixture {
public:
    static constexpr const char* SAVE_PATH = "user://save/expedition.json";

    ExpeditionRunFixture()
        : data(std::shared_ptr<void>(), &packaged_data()),
          document(Json::parse(*files::read_text(files::packaged("data/expeditions/fen_survey.json")))) {}

    // A new run on the map of those station kinds; of `document` as the test changed it when edited.
    void start(const std::vector<std::string>& kinds, bool edited = false, std::int64_t seed = 11) {
        const ExpeditionData* record = data->expeditions->get_expedition("fen_survey");
        if (edited) {
            own = std::make_unique<ExpeditionData>(ExpeditionData::from_dict(document));
            record = own.get();
        }
        ASSERT_NE(record, nullptr);
        ExpeditionStart unlocked = everything_unlocked(*data, *record);
        runner = std::shared_ptr<StoryRunner>(
            StoryRunner::new_expedition(*record, *data, seed, unlocked.unlocked, unlocked.card_pool, {}));
        ASSERT_NE(runner, nullptr);
        Json rows = Json::array();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            Json next = i + 1 < kinds.size() ? Json::array({static_cast<int>(i + 1)}) : Json::array();
            rows.push_back(Json::array({Json{{"kind", kinds[i]}, {"next", next}}}));
        }
        runner->expedition()->map = ExpeditionMap::restored(Json{{"rows", rows}});
    }

    RunActionResult act(const Json& action) { return RunActions::apply(runner.get(), action); }

    // In the shop of a map that begins with one.
    void at_shop(bool edited = false) {
        start({"shop", "boss"}, edited);
        ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
        ASSERT_TRUE(runner->is_shopping());
    }

    // Between the first two acts, the boss beaten and its reward skipped.
    void between_acts() {
        start({"boss"});
        ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
        ASSERT_NE(runner->combat(), nullptr);
        for (const EnemyRef& enemy : runner->combat()->enemies()) {
            enemy->take_damage(100000);
        }
        ASSERT_TRUE(act(RunActions::reward_skip()).ok);
        ASSERT_EQ(runner->next_step(), StoryRunner::Step::BETWEEN_ACTS);
    }

    // A control filling the canvas in the game's theme, as main gives its screens, for a screen to stand in.
    static engine::Control& themed_holder(engine::Node& root) {
        auto* holder = root.make_child<engine::Control>("Holder");
        holder->set_theme(UiTheme::build());
        holder->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        return *holder;
    }

    [[nodiscard]] static bool saved() { return SaveManager::has_save(SAVE_PATH); }
    static void forget_save() { SaveManager::delete_save(SAVE_PATH); }

    UserRoot user;
    std::shared_ptr<const GameData> data;
    Json document;
    std::unique_ptr<ExpeditionData> own;
    std::shared_ptr<StoryRunner> runner;
};

}  // namespace quennor::testing
