#pragma once
// The investigation screen as the main scene drives it: the fields main sets, the calls it makes and the
// signals it follows. The screen itself (the row, the hand of location actions, the pages of a run's end)
// builds on this; main makes it through its screen factory and shows nothing while there is none.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/control.h"
#include "platform/signal.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor {

class GameData;
class Hud;
class LocationCardData;
class RunState;
class PlayerProfile;
class StoryRunner;

class InvestigationScreen : public engine::Control, public ScreenHooks {
public:
    using Card = std::shared_ptr<const LocationCardData>;

    // One run plaque: the key it is shown under, its caption and icon, and whether it can turn low.
    struct RunPlaque {
        const char* key;
        const char* caption;
        const char* icon;
        bool can_be_low;
    };
    // The run plaques in the order every screen shows them.
    static constexpr std::array<RunPlaque, 4> RUN_PLAQUES{{
        {"health", "Health", "icon_health", true},
        {"sanity", "Sanity", "icon_sanity", true},
        {"clues", "Clues", "icon_clue", false},
        {"curiosity", "Curiosity", "icon_curiosity", false},
    }};

    // The save slot it saves to and deletes.
    std::string save_path;
    std::string profile_path;
    PlayerProfile* profile = nullptr;
    // The runner it shows.
    std::shared_ptr<StoryRunner> runner;

    // A new run seed: the Unix time in milliseconds XOR the microsecond tick count, low 31 bits.
    [[nodiscard]] static std::int64_t new_seed();
    // The story events handed to every cutscene player: the run's, or none without a run.
    [[nodiscard]] static std::vector<std::string> events_of(const RunState* run);
    // Adds to the HUD, in RUN_PLAQUES order, the plaques whose keys are listed (in any order).
    static void add_run_plaques(Hud& hud, const std::vector<std::string>& keys);
    // Shows the run on those of the four plaques the HUD has.
    static void show_run_plaques(Hud& hud, const RunState& run);

    // Makes a new story runner (new_seed() for a negative seed), shows it, saves it and plays its opening.
    virtual void start_story(std::shared_ptr<const GameData> content, const std::string& story_id,
                             std::int64_t seed = -1) = 0;
    // Shows a runner and the page its state calls for.
    virtual void resume(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner) = 0;
    // Reports horrors that struck and cards that went cold while the fight was shown.
    virtual void show_refill(const std::vector<Card>& struck, const std::vector<Card>& cold) = 0;
    // The dead-end panel, with the recorded or the unrecorded wording.
    virtual void show_dead_end(bool recorded) = 0;

    // After a fight began and its engage cutscene ended.
    Signal<std::shared_ptr<StoryRunner>> fight_started;
    // After it deleted the save at save_path, when the player leaves a finished or lost run.
    Signal<> back_to_title_requested;
};

}  // namespace quennor
