// The packaged story played in a real window from the first start to an ending, by a scripted player: the
// content warning, the title, the archive, New story, every cutscene, location, fight, reward page, result page
// and rest on the way. It chooses what to do as the bench's balanced player does and does it by the screens'
// own controls only: real mouse clicks and keys through xdotool, every other tap a pushed touch event, the end
// of each turn by holding Space or Return. A picture of every page on the way goes to the folder named by
// QUENNOR_STORY_HARNESS; it runs only when that is set:
//   QUENNOR_STORY_HARNESS=/tmp/story SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a
//     -s "-screen 0 1920x1080x24" build/tests/scenes_tests --gtest_filter='StoryWindow*'
// QUENNOR_STORY_SIZES picks the window sizes ("1280x720,1920x1080" by default).

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/cards/deck_state.h"
#include "core/combat/combat.h"
#include "core/combat/combat_context.h"
#include "core/data/card_data.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/story_data.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/investigation/location_action.h"
#include "core/playtest/run_actions.h"
#include "core/rng.h"
#include "core/run_state.h"
#include "core/story/legal_actions.h"
#include "core/story/season_rest.h"
#include "core/story/story_runner.h"
#include "platform/format.h"
#include "platform/os.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/combat/reward_panel.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/deck_chooser.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/investigation/dead_end_panel.h"
#include "scenes/investigation/ending_panel.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/investigation/location_card_view.h"
#include "scenes/investigation/pocket_slot.h"
#include "scenes/investigation/rest_panel.h"
#include "scenes/investigation/results_panel.h"
#include "scenes/playtest/consent_screen.h"
#include "scenes/shell/archive_screen.h"
#include "scenes/shell/cutscene_player.h"
#include "scenes/shell/main_scene.h"
#include "scenes/shell/screen_hooks.h"
#include "scenes/shell/story_folder.h"
#include "scenes/shell/tip_layer.h"
#include "scenes/shell/tip_note.h"
#include "scenes/start/content_warning_screen.h"
#include "scenes/start/start_screen.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/story_players.h"
#include "tests/support/user_root.h"
#include "tests/support/window_player.h"

namespace quennor {
namespace {

using engine::Vec2;

// Reads "WxH" items parted by commas and keeps their order. An item that does not parse or has a
// side of zero or less is dropped: "1280x720,wide,0x600" leaves only 1280 by 720.
std::vector<std::pair<int, int>> window_sizes() {
    std::vector<std::pair<int, int>> sizes;
    std::stringstream list(os::env("QUENNOR_STORY_SIZES").value_or("1280x720,1920x1080"));
    std::string item;
    while (std::getline(list, item, ',')) {
        int width = 0;
        int height = 0;
        if (std::sscanf(item.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
            sizes.emplace_back(width, height);
        }
    }
    return sizes;
}

// Finds a card by its instance id, as actions name cards that way. Empty entries are passed over,
// and null comes back when the card is not in the hand, which callers must check before using it.
CardRef hand_card(const RunState& run, std::int64_t id) {
    for (const CardRef& card : run.deck().get_pile(DeckState::Pile::HAND)) {
        if (card && card->instance_id() == id) {
            return card;
        }
    }
    return nullptr;
}

// The screen's kind and the page it reports open, as a picture's name.
std::string page_of(engine::Control* screen) {
    std::string kind = "other";
    if (screen == nullptr) {
        kind = "none";
    } else if (dynamic_cast<ContentWarningScreen*>(screen)) {
        kind = "warning";
    } else if (dynamic_cast<ConsentScreen*>(screen)) {
        kind = "consent";
    } else if (dynamic_cast<StartScreen*>(screen)) {
        kind = "title";
    } else if (dynamic_cast<ArchiveScreen*>(screen)) {
        kind = "archive";
    } else if (dynamic_cast<InvestigationScreen*>(screen)) {
        kind = "investigation";
    } else if (dynamic_cast<CombatScreen*>(screen)) {
        kind = "fight";
    }
    // A cast from a null screen gives null again, so "none" never gets a detail. A screen that has
    // the hooks but reports nothing keeps its bare kind.
    const auto* hooks = dynamic_cast<const ScreenHooks*>(screen);
    const std::string detail = hooks ? hooks->report_detail() : std::string();
    return detail.empty() ? kind : kind + "_" + detail;
}

// Takes null, so a panel or button that may not exist can be asked about directly. A control under
// a hidden parent counts as not visible.
bool visible(const engine::Control* control) {
    return control != nullptr && control->is_visible_in_tree();
}

// The scripted player: what it sees on the current screen decides the next gesture.
class StoryPlayer {
public:
    // The main scene is kept by reference and must outlive the player.
    StoryPlayer(testing::HeadlessViewport& viewport, MainScene& main, std::string folder, float scale)
        : _window{viewport, std::move(folder), scale}, _main(main) {}

    testing::WindowPlayer& window() { return _window; }
    const std::string& log() const { return _log; }
    int fights() const { return _fights; }
    int turns() const { return _turns; }
    int touches() const { return _touches; }
    int holds() const { return _holds; }
    bool rested() const { return _rested; }
    const std::string& ending() const { return _ending; }

    // One gesture for what the screen shows; false when the ending page is up (the run is over).
    bool step() {
        engine::Control* screen = _main.current_screen();
        // The picture comes before the gesture, while the page is still up.
        picture(screen);
        // A first-time note is read, then put away with its own button.
        TipNote* tip = _main.tip_layer() ? _main.tip_layer()->note() : nullptr;
        // The note goes first and uses up the whole step; the screen beneath gets its gesture on a
        // later one.
        if (tip != nullptr && visible(tip) && visible(tip->got_it_button())) {
            // Pictures the first, fifth, ninth and so on, as the counter is read before it grows.
            if (_tips++ % 4 == 0) {
                (void)_window.shot("tip");
            }
            tap(tip->got_it_button());
            return true;
        }
        if (auto* warning = dynamic_cast<ContentWarningScreen*>(screen)) {
            tap(warning->continue_button);
        } else if (auto* consent = dynamic_cast<ConsentScreen*>(screen)) {
            tap(consent->decline_button);
        } else if (auto* start = dynamic_cast<StartScreen*>(screen)) {
            tap(start->archive_button());
        } else if (auto* archive = dynamic_cast<ArchiveScreen*>(screen)) {
            on_archive(*archive);
        } else if (auto* scene = dynamic_cast<InvestigationScreen*>(screen)) {
            // Only an investigation or a fight can show an ending, so only these two branches pass
            // on an answer that may be false.
            return on_investigation(*scene);
        } else if (auto* fight = dynamic_cast<CombatScreen*>(screen)) {
            return on_fight(*fight);
        } else {
            // Also reached when there is no current screen. Waiting gives the scene time to bring
            // one up, and the test's limit on unchanged states stops an endless wait.
            note("a screen the player does not know");
            _window.pump(0.5);
        }
        return true;
    }

    // The runner's state and what it lets the player do, to see whether a gesture did anything.
    std::string state() const {
        // The test compares this text before and after each gesture. Without a runner it is the
        // page name alone; with one it adds, for example, " h10 s8 c2" and each legal action. A
        // gesture that only selects a card may leave it the same, which is why one unchanged
        // answer does not yet mean the player is stuck.
        const std::shared_ptr<StoryRunner> runner = _main.current_runner();
        std::string seen = page_of(_main.current_screen());
        if (runner) {
            seen += format(" h%d s%d c%d", runner->run().health(), runner->run().sanity(), runner->run().clues());
            for (const Json& action : LegalActions::list(*runner)) {
                seen += " " + json::print_compact(action);
            }
        }
        return seen;
    }

    void note(const std::string& line) { _log += line + "\n"; }

private:
    // Every other tap by touch, the rest by the mouse.
    void tap(Vec2 at) {
        // Flipped before use, so the first tap is a touch, the second a click.
        _by_touch = !_by_touch;
        if (_by_touch) {
            ++_touches;
            _window.touch_tap(at);
        } else {
            _window.click(at);
        }
    }
    void tap(const engine::Control* control) {
        // A missing control is logged and waited out instead of ending the play. This lets callers
        // hand over the result of a lookup unchecked.
        if (control == nullptr) {
            note("no control to tap");
            _window.pump(0.25);
            return;
        }
        // The point is in the scene's own units; the scale to the real window was given to the
        // window player on construction.
        tap(control->global_rect().center());
    }
    void settle(double seconds = 0.4) { _window.pump(seconds); }

    void picture(engine::Control* screen) {
        std::string page = page_of(screen);
        // Only a change of page takes a picture, so staying on a page gives one, and coming back
        // to it later gives another. The full name is compared, though the file name uses just its
        // first 40 characters.
        if (page != _last_page) {
            _last_page = page;
            std::string name;
            for (char c : page.substr(0, 40)) {
                // The cast is needed because isalnum is undefined for negative char values.
                // Anything but a letter or digit becomes an underscore.
                name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
            }
            (void)_window.shot(name);
        }
    }

    // The next action of the balanced policy, or a null Json when no run is going. It is asked at
    // most once in a step, and the handlers pass the answer on.
    Json next_action() {
        const std::shared_ptr<StoryRunner> runner = _main.current_runner();
        if (!runner) {
            return nullptr;
        }
        return testing::next_action(*runner, testing::Policy::BALANCED, _rng);
    }

    // One tap for each visit. Starting over comes before a new story, and a folder is tapped only
    // when neither button shows; the next step then looks again at what that brought up.
    void on_archive(ArchiveScreen& archive) {
        if (visible(archive.start_over_button)) {
            tap(archive.start_over_button);
        } else if (visible(archive.new_story_button)) {
            tap(archive.new_story_button);
        } else if (!archive.folders().empty()) {
            tap(archive.folders().front());
        }
    }

    // A run cut short goes back to the title and starts again; an ending ends the play.
    bool on_ending(engine::Control& back) {
        // Held for the whole method, so the runner stays alive even if Back makes the scene let go
        // of it.
        const std::shared_ptr<StoryRunner> runner = _main.current_runner();
        const StoryEndingData* ending = runner ? runner->ending() : nullptr;
        (void)_window.shot(ending ? "ending_" + ending->id : "cut_short");
        if (ending != nullptr) {
            // The id is copied before Back is tapped. After the tap the ending pointer is only
            // compared with null, never read through.
            _ending = ending->id;
        } else {
            note("cut short: a new story");
        }
        tap(&back);
        settle(1.0);
        // True lets the play go on after a run cut short; false ends the test's loop.
        return ending == nullptr;
    }

    // Returns true when a cutscene took the gesture, and the caller must then do nothing more in
    // this step, as the page below is not yet in use.
    bool skip_cutscene(CutscenePlayer* player) {
        if (player == nullptr || !player->is_playing()) {
            return false;
        }
        // The first cutscene is tapped through panel by panel, the others skipped.
        if (!_tapped_cutscene && player->cutscene() != nullptr) {
            // One panel for each step. The mark is set only once a tap has ended the playing, so a
            // cutscene of several panels keeps being tapped on the following steps.
            tap(player->frame());
            if (!player->is_playing()) {
                _tapped_cutscene = true;
            }
            return true;
        }
        tap(player->skip_button);
        return true;
    }

    // Whatever covers the scene is dealt with first, in a fixed order: cutscene, ending, dead end,
    // rest, results. Only when none of them is up does the policy's action go to the cards and
    // buttons of the scene itself.
    bool on_investigation(InvestigationScreen& screen) {
        if (skip_cutscene(screen.cutscene_player())) {
            return true;
        }
        if (visible(&screen.ending_page())) {
            return on_ending(*screen.ending_page().back_button);
        }
        if (visible(&screen.dead_end_page())) {
            note("a dead end");
            tap(screen.dead_end_page().leave_button);
            return true;
        }
        const Json action = next_action();
        if (visible(&screen.rest_page())) {
            on_rest(screen.rest_page(), action);
            return true;
        }
        if (visible(&screen.results_page())) {
            tap(screen.results_page().action_button);
            settle();
            return true;
        }
        // Nothing to do at present, or no runner: let time pass and look again on the next step.
        if (action.is_null()) {
            settle();
            return true;
        }
        const std::string kind = action.value("kind", "");
        const InvestigationSceneState* scene = screen.runner ? screen.runner->scene() : nullptr;
        if (kind == "scene_leave" || kind == "escape") {
            tap(screen.leave_button);
            // Leaving can take two taps. If the first only armed the button, the second confirms;
            // if the first was enough, there is no second.
            if (screen.leave_armed()) {
                tap(screen.leave_button);
            }
        } else if (scene != nullptr && (kind == "scene_act" || kind == "scene_pocket" || kind == "scene_use_now")) {
            const auto index = action.at("index").get<std::int64_t>();
            // The action counts cards in the runner's scene, while the taps go to the views on the
            // screen. When the row has no such view, the step waits and the action is chosen anew
            // next time.
            if (index < 0 || index >= static_cast<std::int64_t>(screen.card_views().size())) {
                note("no card " + std::to_string(index) + " on the row");
                settle();
                return true;
            }
            // The buttons read further down belong to the selected card, so it must be the right
            // one by then. A card already selected is not tapped again.
            if (screen.selection() != index) {
                tap(screen.card_views()[static_cast<std::size_t>(index)]);
            }
            std::size_t button = 0;
            // The buttons stand in the order of this list, followed by the one for pocketing and
            // then the one for using now. With two actions offered, those are buttons 0 and 1,
            // pocketing is 2 and using now is 3.
            const auto actions = scene->actions(static_cast<int>(index));
            if (kind == "scene_act") {
                const auto wanted = LocationAction::from_dict(action.at("action"));
                // What the action names: its kind, pay and choice (the list's own also carries a price).
                auto same = [&wanted](const LocationAction& offered) {
                    return wanted && offered.kind == wanted->kind && offered.pay == wanted->pay &&
                           offered.choice == wanted->choice;
                };
                while (button < actions.size() && !same(actions[button])) {
                    ++button;
                }
            } else {
                button = actions.size() + (kind == "scene_use_now" ? 1 : 0);
            }
            const auto buttons = screen.action_buttons();
            // Too few buttons are noted with the action that wanted one, and the step ends without
            // a press.
            if (button >= buttons.size()) {
                note("no button for " + json::print_compact(action));
                settle();
                return true;
            }
            // Item and targets are both read before the button is tapped, because the tap starts
            // the use and the scene may then answer differently. The item is null for a card of
            // another type.
            const auto* item =
                dynamic_cast<const LocationItemData*>(scene->row()[static_cast<std::size_t>(index)].get());
            const std::vector<int> targets = scene->use_now_targets(static_cast<int>(index));
            tap(buttons[button]);
            if (kind == "scene_use_now") {
                choose_target(screen, item, targets, action.at("target").get<std::int64_t>());
            }
        } else if (kind == "scene_use_pocket") {
            const std::vector<int> targets = scene ? scene->pocket_targets() : std::vector<int>{};
            const LocationItemData* item = screen.runner->run().pocket().get();
            // As with a row card, the pocket is tapped only when it is not yet the selection; its
            // first button then uses the item.
            if (screen.selection() != InvestigationScreen::POCKET_SELECTED) {
                tap(&screen.pocket_slot());
            }
            const auto buttons = screen.action_buttons();
            if (!buttons.empty()) {
                tap(buttons.front());
            }
            // Does nothing when the use asked for no target.
            choose_target(screen, item, targets, action.at("target").get<std::int64_t>());
        } else if (kind == "advance") {
            tap(screen.results_page().action_button);
        } else {
            note("an action the investigation screen does not show: " + json::print_compact(action));
        }
        settle();
        return true;
    }

    // The target of a use: a row card, or for a silencing a Madness card, by its illusion on the row or by
    // its named button (those come first in the choosing bar, in the order of the use's targets).
    void choose_target(InvestigationScreen& screen, const LocationItemData* item, const std::vector<int>& targets,
                       std::int64_t target) {
        // Leaves at once unless the screen is waiting for a choice, so callers may call it after
        // any use.
        const InvestigationSceneState* scene = screen.runner ? screen.runner->scene() : nullptr;
        if (!screen.choosing() || scene == nullptr || item == nullptr) {
            return;
        }
        const int rows = static_cast<int>(screen.card_views().size());
        // For every other kind of use the target is simply the place on the row.
        if (item->use_kind != "silence_madness") {
            if (target >= 0 && target < rows) {
                tap(screen.card_views()[static_cast<std::size_t>(target)]);
            }
            return;
        }
        // Here the target is an acting index, not a place on the row, so each row card is asked
        // which acting index it stands for.
        for (int i = 0; i < rows; ++i) {
            if (scene->acting_index_for_row(i) == target) {
                tap(screen.card_views()[static_cast<std::size_t>(i)]);
                return;
            }
        }
        // Reached only when no row card stands for the target. The button's place is the number of
        // targets before it that have no row card either. With targets 0, 5 and 6, where only 0 is
        // on the row, target 6 gets button 1: 0 adds nothing and 5 adds one.
        std::size_t button = 0;
        for (int each : targets) {
            bool on_row = false;
            for (int i = 0; i < rows; ++i) {
                on_row = on_row || scene->acting_index_for_row(i) == each;
            }
            if (each == target) {
                break;
            }
            button += on_row ? 0 : 1;
        }
        const auto buttons = screen.action_buttons();
        // A place beyond the buttons becomes null, which the tap logs.
        tap(button < buttons.size() ? buttons[button] : nullptr);
    }

    // A rest may take several steps: one taps the choice, and if that opens a picker, a later one
    // picks the card and confirms. Without an action the choice falls back to "health".
    void on_rest(RestPanel& rest, const Json& action) {
        _rested = true;
        std::string choice = action.is_object() ? action.value("choice", "health") : "health";
        if (rest.picking()) {
            // An action that names no card gives -1.
            const auto id = action.is_object() ? action.value("card", std::int64_t{-1}) : std::int64_t{-1};
            for (HandCardView* view : rest.picker().card_views()) {
                CardRef card = rest.card_of(view);
                if (card && card->instance_id() == id) {
                    tap(view);
                    break;
                }
            }
            tap(&rest.picker().confirm_button());
            settle();
            return;
        }
        std::string lead;
        if (auto named = SeasonRest::choice_named(choice)) {
            std::string_view label = RestPanel::LABELS[static_cast<std::size_t>(*named)];
            // The label is a pattern, while the button shows it filled in, so only the part before
            // the first colon or percent sign can be compared. A label such as "Sleep: +%d" would
            // give "Sleep", which matches a button reading "Sleep: +12".
            lead = std::string(label.substr(0, label.find_first_of(":%")));
        }
        for (CaptionButton* button : rest.choice_buttons()) {
            // Tests whether the text begins with the lead. Every text begins with an empty one, so
            // an empty lead must be ruled out first.
            if (!lead.empty() && button->text().rfind(lead, 0) == 0) {
                tap(button);
                settle();
                return;
            }
        }
        // Takes the first button rather than none, so that the rest can still be left.
        note("no rest button for " + choice);
        tap(rest.choice_buttons().empty() ? nullptr : rest.choice_buttons().front());
        settle();
    }

    // Same order of work as in an investigation: what covers the fight comes first, then any
    // running presentation, and the policy is asked only in the player's own phase.
    bool on_fight(CombatScreen& screen) {
        if (skip_cutscene(screen.cutscene_player())) {
            return true;
        }
        if (visible(screen.ending_panel)) {
            return on_ending(*screen.ending_panel->back_button);
        }
        if (visible(screen.reward_panel)) {
            on_reward(*screen.reward_panel);
            return true;
        }
        if (visible(screen.results_panel)) {
            tap(screen.results_panel->action_button);
            settle();
            return true;
        }
        if (screen.presenting()) {
            // Every other enemy turn is watched to its end, the others skipped by a click.
            if (_turns % 2 == 0) {
                // A plain click in place of a tap, so it does not disturb the turns of mouse and
                // touch. The count is of turns already ended: after the first the presentation is
                // watched, after the second it is clicked away.
                _window.click({640, 330});
            } else {
                settle(0.5);
            }
            return true;
        }
        Combat* combat = screen.combat();
        if (combat == nullptr || combat->phase() != Combat::Phase::PLAYER) {
            settle(0.25);
            return true;
        }
        // A new fight shows by a different object or by a turn number that went down. The second
        // test is needed because a new fight may be placed at the address of the old one.
        if (combat != _fight_of || combat->turn() < _fight_turn) {
            _fight_of = combat;
            ++_fights;
            (void)_window.shot(format("fight_%d", _fights));
        }
        _fight_turn = combat->turn();
        const Json action = next_action();
        const std::string kind = action.is_object() ? action.value("kind", "") : "";
        const RunState& run = screen.runner()->run();
        if (kind == "fight_play") {
            CardRef card = hand_card(run, action.at("card").get<std::int64_t>());
            HandCardView* view = card ? screen.view_of(card) : nullptr;
            if (view == nullptr) {
                note("no hand card for " + json::print_compact(action));
                settle();
                return true;
            }
            // Playing takes two taps: the card, then its enemy. For a target that is no enemy's
            // index the card itself is tapped again, provided it still has a view.
            tap(view);
            const auto target = action.at("target").get<std::int64_t>();
            const auto& enemies = combat->enemies();
            if (target >= 0 && target < static_cast<std::int64_t>(enemies.size())) {
                EnemyView* plate = screen.plate_of(enemies[static_cast<std::size_t>(target)]);
                if (plate != nullptr) {
                    tap(plate->mount_rect().center());
                }
            } else if (screen.view_of(card) != nullptr) {
                tap(screen.view_of(card));
            }
        } else if (kind == "fight_use_pocket") {
            tap(screen.pocket_slot);
            // Only a use that asks for a hand card reads the action's card entry; reading it
            // otherwise could throw, as the entry need not be there.
            if (screen.pocket_choosing()) {
                CardRef card = hand_card(run, action.at("card").get<std::int64_t>());
                tap(card ? screen.view_of(card) : nullptr);
            }
        } else {
            // The end of the turn on its hold keys, Space and Return by turns.
            ++_turns;
            ++_holds;
            // The count has already grown here, so the first turn is ended with Return, the second
            // with Space. Any action other than a play or a pocket use lands here, a missing one
            // included.
            if (!_window.hold_key(_turns % 2 == 0 ? "space" : "Return", 1.0)) {
                note("xdotool could not hold the end-turn key");
            }
            // Turns 1, 7, 13 and so on.
            if (_turns % 6 == 1) {
                (void)_window.shot(format("enemy_turn_%d", _turns));
            }
        }
        settle(0.2);
        return true;
    }

    // Taking a card needs it selected first and then the take button. Steadying is done only if
    // its button shows; everything else, a missing action too, skips the reward.
    void on_reward(RewardPanel& reward) {
        const Json action = next_action();
        const std::string kind = action.is_object() ? action.value("kind", "") : "";
        if (kind == "reward_take") {
            const auto index = action.at("index").get<std::int64_t>();
            if (index >= 0 && index < static_cast<std::int64_t>(reward.offered().size())) {
                tap(reward.offered()[static_cast<std::size_t>(index)]);
                tap(reward.take_button);
            }
        } else if (kind == "reward_steady" && visible(reward.steady_button)) {
            tap(reward.steady_button);
        } else {
            tap(reward.skip_button);
        }
        settle();
    }

    testing::WindowPlayer _window;
    MainScene& _main;
    // A fixed seed, and a new player is made for each window size, so each one starts from the
    // same random state.
    Rng _rng{7};
    // No page has this name, so the first page seen is always pictured.
    std::string _last_page = "-";
    std::string _log;
    // Only compared, never read through, as the fight may be gone by the next step.
    const Combat* _fight_of = nullptr;
    int _fight_turn = 0;
    int _tips = 0;
    bool _by_touch = false;
    bool _tapped_cutscene = false;
    std::string _ending;
    bool _rested = false;
    int _fights = 0;
    int _turns = 0;
    int _touches = 0;
    int _holds = 0;
};

TEST(StoryWindow, TheStoryPlayedFromTheTitleToAnEndingByMouseTouchAndHoldKeys) {
    const std::string out = os::env("QUENNOR_STORY_HARNESS").value_or("");
    // Unset and empty are treated alike: the test is skipped, not failed.
    if (out.empty()) {
        GTEST_SKIP() << "the story in a real window runs with QUENNOR_STORY_HARNESS set";
    }
    for (auto [width, height] : window_sizes()) {
        SCOPED_TRACE(format("%dx%d", width, height));
        const std::string folder = format("%s/%dx%d", out, width, height);
        std::filesystem::create_directories(folder);
        // Made before the viewport and so destroyed after it: the scene is gone before its user
        // root is.
        testing::UserRoot user;
        testing::HeadlessViewport viewport(true, width, height);
        auto made = std::make_unique<MainScene>();
        // A shared pointer with an empty owner: it points at the packaged data but never frees it,
        // so that data must outlive the scene.
        made->game_data = {std::shared_ptr<void>(), &testing::packaged_data()};
        made->user_args = {};
        made->debug_build = false;
        // The settings above are made before this, as the scene may start working once it is in
        // the tree. The tree owns it from here on and the raw pointer only looks.
        MainScene* main = viewport.root().add(std::move(made));
        // Width alone sets the scale: 1280 gives 1 and 1920 gives 1.5.
        StoryPlayer player(viewport, *main, folder, static_cast<float>(width) / 1280.0f);
        // Without the window no gesture can arrive, so a failure leaves the whole test, later
        // sizes included.
        ASSERT_TRUE(player.window().attach());
        std::string before = player.state();
        int unchanged = 0;
        bool playing = true;
        // The cap bounds a run that keeps changing but never ends.
        for (int gesture = 0; gesture < 8000 && playing; ++gesture) {
            playing = player.step();
            const std::string after = player.state();
            // Counts answers in a row that changed nothing; one change sets it back to zero.
            // Eleven are put up with, since waiting and selecting are normal, and the twelfth ends
            // the play.
            unchanged = after == before ? unchanged + 1 : 0;
            before = after;
            if (unchanged >= 12) {
                player.note("stuck on: " + after);
                (void)player.window().shot("stuck");
                break;
            }
        }
        // Gives Back time to bring the title up, which the last check below looks for.
        player.window().pump(1.0);
        (void)player.window().shot("after_the_ending");
        std::printf("%dx%d: ending %s, %d fights, %d turns ended by holding a key, %d touch taps, rested %d\n%s", width,
                    height, player.ending().c_str(), player.fights(), player.holds(), player.touches(),
                    player.rested() ? 1 : 0, player.log().c_str());
        // Stopping as stuck or at the cap leaves the ending empty, so both fail here with the log.
        // These checks do not stop the test, and the next window size is still played.
        EXPECT_FALSE(player.ending().empty()) << "no ending reached:\n" << player.log();
        EXPECT_TRUE(player.rested());
        EXPECT_GT(player.fights(), 0);
        EXPECT_GT(player.touches(), 0);
        EXPECT_GT(player.holds(), 0);
        EXPECT_NE(dynamic_cast<StartScreen*>(main->current_screen()), nullptr) << "Back did not lead to the title";
    }
}

}  // namespace
}  // namespace quennor
