#pragma once
// The Expedition's screens as the main scene drives them: the map, the deck page, the shop and the page
// between acts, each with the fields main sets, the calls it makes and the signals it follows. The screens
// themselves build on these; main makes them through its screen factories.

#include <memory>
#include <string>
#include <vector>

#include "core/cards/card_instance.h"
#include "engine/control.h"
#include "platform/signal.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor {

class CardDatabase;
class ExpeditionNode;
class ExpeditionState;
class GameData;
class StoryRunner;

class MapScreen : public engine::Control, public ScreenHooks {
public:
    // The current act's word (or "Act %s" with its Roman numeral), "of" the Roman total when there are
    // several acts.
    [[nodiscard]] static std::string act_of_total(const ExpeditionState& state);
    // 1 before the act's first choice; else the current station's row + 1, one more once that station is
    // done or the runner is back at the map, never more than the map's rows.
    [[nodiscard]] static int row_of(const ExpeditionState& state);

    std::string save_path;
    std::shared_ptr<StoryRunner> runner;
    // Draws the map and saves the run; takes the map step itself when it is due.
    virtual void setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner) = 0;

    // After a station was chosen and the run saved.
    Signal<const ExpeditionNode&> node_chosen;
    // Each after saving the run.
    Signal<> back_to_title_requested;
    Signal<> journal_requested;
    Signal<> deck_requested;
    // The report button stands left of it; none while the screen has no journal button.
    [[nodiscard]] virtual const engine::Control* journal_button() const { return nullptr; }
};

class DeckPage : public engine::Control, public ScreenHooks {
public:
    virtual void open(const std::vector<CardRef>& cards, const CardDatabase* database) = 0;
    Signal<> back_requested;
};

class ShopScreen : public engine::Control, public ScreenHooks {
public:
    std::string save_path;
    virtual void setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner) = 0;
    // After the leave action succeeded and the run was saved.
    Signal<> left;
    // The report button stands left of it; none while the screen has no HUD.
    [[nodiscard]] virtual const engine::Control* hud() const { return nullptr; }
};

class BetweenActsPage : public engine::Control, public ScreenHooks {
public:
    // The between-acts page title with {act} filled by the current act's word.
    [[nodiscard]] static std::string title_for(const ExpeditionState& state);

    std::string save_path;
    virtual void setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner) = 0;
    // After the next act was begun and the run saved.
    Signal<> went_on;
};

}  // namespace quennor
