#pragma once
// The investigation screen as the main scene drives it: the fields main sets, the calls it makes and the
// signals it follows. The screen itself (the row, the hand of location actions, the pages of a run's end)
// builds on this; main makes it through its screen factory and shows nothing while there is none.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/control.h"
#include "platform/signal.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor {

class GameData;
class LocationCardData;
class PlayerProfile;
class StoryRunner;

class InvestigationScreen : public engine::Control, public ScreenHooks {
public:
    using Card = std::shared_ptr<const LocationCardData>;

    // The save slot it saves to and deletes.
    std::string save_path;
    std::string profile_path;
    PlayerProfile* profile = nullptr;
    // The runner it shows.
    std::shared_ptr<StoryRunner> runner;

    // A new run seed: the Unix time in milliseconds XOR the microsecond tick count, low 31 bits.
    [[nodiscard]] static std::int64_t new_seed();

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
