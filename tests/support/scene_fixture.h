#pragma once
// A run and an investigation scene over test locations of their own (loaded through the real location and
// Madness validators), with the scene's signals written as lines in firing order ("resolved v_note@0",
// "struck v_ghoul@1", "refilled [v_scrap]"). arrange() lays out any row and deck through a save fragment, so
// a test names exactly the cards it plays with.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/location_database.h"
#include "core/data/madness_investigation_database.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/run_state.h"
#include "tests/support/content_root.h"
#include "tests/support/run_content.h"
#include "tests/support/run_events.h"

namespace quennor::testing {

struct SceneOptions {
    std::optional<LeaveRulesData> leave_rules;
    bool madness = false;
    std::optional<HorrorStudyData> horror_study;
    int avoid_percent = 100;
    Json saved = Json::object();  // keys of the fragment that replace the arranged ones
};

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture();

    // A fresh run whose deck holds the given cards (instance ids 1, 2, … in this order).
    void new_run(const std::vector<std::string>& deck = {"strike", "guard"}, std::int64_t seed = 7);
    // A fresh scene at the location, built and started as the story runner does.
    InvestigationSceneState& open(const std::string& location_id, const SceneOptions& options = {});
    // A started scene whose row and deck (bottom first) are exactly these card ids.
    InvestigationSceneState& arrange(const std::string& location_id, const std::vector<std::string>& row,
                                     const std::vector<std::string>& deck = {}, const SceneOptions& options = {});
    // The scene saved and restored in place of the old one; the run stays.
    InvestigationSceneState& reload();

    [[nodiscard]] std::vector<std::string> row_ids() const;
    [[nodiscard]] std::vector<std::string> deck_ids() const;  // bottom first
    [[nodiscard]] std::shared_ptr<const LocationCardData> card(const std::string& id) const;
    [[nodiscard]] std::vector<std::string> take_lines();
    // Plays the first allowed action on the row, else pockets, else uses the Pocket, up to `steps` times,
    // winning fights at once; gives the lines, then the scene's and the run's saves.
    std::vector<std::string> play(int steps);

    RunContent content;
    BalanceData balance = RunContent::balance();
    std::unique_ptr<ContentRoot> root;
    LocationDatabase locations;
    MadnessInvestigationDatabase madness;
    std::unique_ptr<RunState> run;
    std::unique_ptr<InvestigationSceneState> scene;
    RunEvents events;

private:
    InvestigationSceneState& restore(const Json& saved);
    void watch(InvestigationSceneState& watched);
    std::string _location_id;
    SceneOptions _options;
};

}  // namespace quennor::testing
