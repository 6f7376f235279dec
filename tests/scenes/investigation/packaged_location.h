#pragma once
// The packaged story's first location on a screen in the viewport's root, its opening cutscene skipped: the
// row as a new player first meets it.

#include <memory>

#include "core/data/game_data.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/shell/cutscene_player.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"

namespace quennor::testing {

inline InvestigationScreen* packaged_location(HeadlessViewport& viewport) {
    auto data = std::shared_ptr<const GameData>(std::shared_ptr<void>(), &packaged_data());
    auto* screen = viewport.root().add(std::make_unique<InvestigationScreen>());
    screen->save_path = "user://save/run.json";
    screen->profile_path = "user://profile.json";
    screen->start_story(data, "quennor_mere", 20260101);
    viewport.step(2);
    screen->cutscene_player()->skip();
    return screen;
}

}  // namespace quennor::testing
