#pragma once
// The fight screen as the main scene drives it: the fields main sets, the calls it makes and the signals
// it follows. The fight's own screen builds on this; main makes it through its screen factory.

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

class CombatScreen : public engine::Control, public ScreenHooks {
public:
    using Card = std::shared_ptr<const LocationCardData>;

    std::string save_path;
    std::string profile_path;
    PlayerProfile* profile = nullptr;
    // The location cards that struck or went cold in the runner's scene while the fight was shown.
    std::vector<Card> struck_after_fight;
    std::vector<Card> cold_after_fight;

    // Shows the runner's fight, its results when it is lost, or its reward when one is open.
    virtual void show_runner(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner) = 0;
    // A text as the fight's journal line.
    virtual void show_journal(const std::string& text) = 0;

    // After the runner ended the fight, its reward was taken or skipped, and the run was saved.
    Signal<> fight_finished;
    // After it deleted the save at save_path, from a lost or finished run's results or ending page.
    Signal<> back_to_title_requested;
};

}  // namespace quennor
