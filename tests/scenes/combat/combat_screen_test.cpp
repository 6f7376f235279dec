/*
 * Drives a CombatScreen in a headless viewport against real Combat and RunState objects, then
 * compares what the rules hold with what the screen shows. Input comes either as signals emitted
 * straight from the table's pieces, which skips hit testing, or as pointer and key events where
 * the routing itself is under test. CombatScreenTest runs fights without a runner on small test
 * content, the runner and Expedition fixtures play a run up to a fight and also watch the save
 * file, and the gallery tests at the end compare pictures. Time passes only through viewport.step,
 * so animations stand still between steps.
 */
#include "scenes/combat/combat_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/cards/card_instance.h"
#include "core/combat/combat_context.h"
#include "core/combat/enemy.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_state.h"
#include "core/playtest/run_actions.h"
#include "core/rewards/card_reward.h"
#include "core/run_state.h"
#include "core/save/save_load_result.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "engine/button.h"
#include "engine/canvas_layer.h"
#include "engine/key.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "platform/files.h"
#include "platform/format.h"
#include "scenes/audio/audio_player.h"
#include "scenes/combat/combat_animator.h"
#include "scenes/combat/end_turn_button.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/combat/hand_row.h"
#include "scenes/combat/narration_slip.h"
#include "scenes/combat/paper_slip.h"
#include "scenes/combat/pile_button.h"
#include "scenes/combat/reward_panel.h"
#include "scenes/combat/status_chip.h"
#include "scenes/combat/survive_box.h"
#include "scenes/combat/turn_ledger.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/delta_tab.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/round_stamp.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/investigation/ending_panel.h"
#include "scenes/investigation/pocket_slot.h"
#include "scenes/investigation/results_panel.h"
#include "scenes/shell/cutscene_player.h"
#include "tests/scenes/combat/packaged_fight.h"
#include "tests/scenes/common/gallery_check.h"
#include "tests/scenes/expedition/expedition_run_fixture.h"
#include "tests/support/fight_fixture.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/packaged_root.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"
#include "scenes/common/tooltip.h"
#include "engine/canvas_layer.h"
#include "scenes/combat/intent_view.h"

namespace quennor {

namespace {

using Pile = DeckState::Pile;
using engine::Vec2;

// Stands in the tree as the audio player and writes down the id of an effect where it would be
// played, so a test can compare which sounds were asked for and in what order. It keeps a
// reference to the caller's vector, which therefore has to be there whenever a sound is played.
class SoundLog : public AudioPlayer {
public:
    explicit SoundLog(std::vector<std::string>& log) : _log(log) {}

protected:
    void play_effect(std::string_view id) override { _log.emplace_back(id); }

private:
    std::vector<std::string>& _log;
};

// Enemies that put cards into the deck, beside the fight fixture's own: the scribe a Madness card into the
// discard, the copyist one into the draw pile.
std::vector<Json> screen_enemies() {
    std::vector<Json> enemies = testing::fight_enemies();
    // Both enemies hold a single intent, so adding the card is all they can do on their turn. A
    // test can then tie an inserted card to its enemy by the pile alone: discard for the scribe,
    // draw for the copyist.
    for (const auto& [id, pile] : {std::pair{"scribe", "discard"}, std::pair{"copyist", "draw"}}) {
        Json intent{{"type", "add_card"}, {"card_id", "m_one"}, {"pile", pile}};
        // The name repeats the id, which lets a test search the ledger's text for "copyist" to
        // learn whose step is shown.
        enemies.push_back(Json{{"id", id},
                               {"name", id},
                               {"max_health", 30},
                               {"art_id", "art"},
                               {"intent_order", "sequence"},
                               {"intents", Json::array({intent})}});
    }
    return enemies;
}

// A fight without runner on a fresh screen. A test calls show() first, acts through the tap, drop
// and end_turn helpers, and reads the result from run and combat on the rules' side and from the
// screen's pieces on the other. The members are built in the order they are declared and that
// order matters: packaged data first, then the test content, then the fight, which is made in
// show().
class CombatScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewport.root().add(std::make_unique<SoundLog>(sounds));
        // reduced_motion is a static, shared by the tests of the process. It is put back here and
        // in TearDown, which gtest also runs after a failed ASSERT, so a test that turns it on
        // cannot settle the animations of the next one.
        AccentMaterial::reduced_motion = false;
    }
    void TearDown() override { AccentMaterial::reduced_motion = false; }

    // A started fight without runner on a fresh screen, of a run that lost health and sanity before it.
    void show(const std::vector<std::string>& deck, const std::vector<std::string>& enemies,
              Combat::WinCondition win = Combat::WinCondition::DEFEAT_ALL, int survive = 0, int health_lost = 0,
              int sanity_lost = 0) {
        run = std::make_unique<RunState>(balance, content.cards(), "tester", deck, 42);
        // The losses come before the Combat is made, so the fight starts from the lowered values.
        // With 8 and 3 lost, a run of 50 health and 40 sanity enters at 42 and 37, the left-hand
        // numbers the results page shows later.
        run->lose_health(health_lost);
        run->lose_sanity(sanity_lost);
        std::vector<const EnemyData*> records;
        for (const auto& id : enemies) {
            records.push_back(content.enemy(id));
        }
        combat = std::make_unique<Combat>(*run, content.cards(), balance, records, win, survive);
        ASSERT_TRUE(combat->start());
        screen = viewport.root().make_child<CombatScreen>();
        screen->save_path = "user://save/run.json";
        screen->show_combat(combat.get());
        // One frame lets the screen lay itself out. Tests that read positions or send the pointer
        // to a card or plate depend on it.
        viewport.step();
        // The opening shuffle and draws have been logged by now. Clearing them leaves the log to
        // the sounds of the test's own actions.
        sounds.clear();
    }

    // Finds the first shown card with this id, so in a hand of five guards it is the leftmost in
    // the views' order. Playing a card changes the hand; look the view up again afterwards instead
    // of keeping the pointer.
    HandCardView* view(const std::string& card_id) const {
        for (HandCardView* shown : screen->hand_views()) {
            if (shown->card->card_id() == card_id) {
                return shown;
            }
        }
        ADD_FAILURE() << "no " << card_id << " in the hand";
        return nullptr;
    }
    // Emits the view's own signal, so the screen answers inside the call and no pointer, frame or
    // hit test is involved. Two taps in a row on the same id reach the same view as long as the
    // first did not change the hand.
    void tap(const std::string& card_id) {
        HandCardView* shown = view(card_id);
        shown->tapped.emit(shown);
    }
    // Plates stand in the order of combat->enemies(), so one index serves for both lists.
    void tap_plate(std::size_t index) { screen->plates()[index]->tapped.emit(screen->plates()[index]); }
    // A hidden slip counts as no message, whatever text it still holds. Without the visibility
    // check an old sentence could pass for a new one.
    std::string message() const { return screen->message_slip->is_visible() ? screen->message_slip->text() : ""; }
    std::string hint() const { return screen->hint_slip->is_visible() ? screen->hint_slip->text() : ""; }
    // Reads the deck's hand pile and not the views, so that the rules' hand can be held against
    // what the screen shows.
    std::vector<std::string> hand() const {
        std::vector<std::string> ids;
        for (const auto& copy : run->deck().get_pile(Pile::HAND)) {
            ids.push_back(copy->card_id());
        }
        return ids;
    }
    // Follows the two steps of a drag's end: the screen is asked whether it takes the payload at
    // this point, and the drop follows only on a yes. A point the screen refuses therefore changes
    // nothing and reports no failure; the test has to check the outcome.
    void drop(const std::string& card_id, Vec2 at) {
        std::any payload = HandCardDrag{view(card_id)->card};
        if (screen->can_drop(at, payload)) {
            screen->drop(at, payload);
        }
    }
    // Emits what the button sends once its hold is complete, so the turn ends without the time a
    // real hold takes.
    void end_turn() { screen->end_turn_button->confirmed.emit(); }

    testing::UserRoot user;
    testing::HeadlessViewport viewport{false};
    // The theme and the packaged data are read before the test content takes the packaged root.
    bool packaged_read = ThemeTokens::shared() != nullptr && testing::packaged_data().cards != nullptr;
    // Has to be read before the content member below is built, since that one puts its own folder
    // in the packaged root's place. packaged_again then sets the root back to the path kept here;
    // declared after the content, this member would hold the test's folder instead.
    std::filesystem::path packaged = files::packaged_root();
    testing::RunContent content{testing::fight_cards(), screen_enemies()};
    // The test content is loaded; the table draws with the packaged fonts and art.
    testing::PackagedRoot packaged_again{packaged};
    BalanceData balance = testing::RunContent::balance();
    // Declared before the combat, which is built on *run. Members are destroyed in reverse order,
    // so the fight goes first and does not outlast its run.
    std::unique_ptr<RunState> run;
    std::unique_ptr<Combat> combat;
    // Owned by the viewport's tree. After free_later and a step it points at nothing until show()
    // makes the next screen.
    CombatScreen* screen = nullptr;
    std::vector<std::string> sounds;
};

// ---- Playing ----

TEST_F(CombatScreenTest, OpeningShufflesThenDrawsOncePerHandCard) {
    // Built by hand because show() clears the log after the screen has opened, and the opening is
    // what is tested here.
    run = std::make_unique<RunState>(balance, content.cards(), "tester",
                                     std::vector<std::string>{"guard", "guard", "strike", "keep", "burn", "guard"}, 42);
    combat = std::make_unique<Combat>(*run, content.cards(), balance,
                                      std::vector<const EnemyData*>{content.enemy("brute")});
    ASSERT_TRUE(combat->start());
    // Cleared after the fight has started and before the screen exists, so what follows in the log
    // comes from show_combat alone.
    sounds.clear();
    screen = viewport.root().make_child<CombatScreen>();
    screen->show_combat(combat.get());
    // One shuffle, then as many draw sounds as there are cards in the hand: a hand of five gives
    // six entries. Taking the count from hand() keeps the test independent of the balance's hand
    // size.
    std::vector<std::string> expected{"sfx_card_shuffle"};
    expected.insert(expected.end(), hand().size(), "sfx_card_draw");
    EXPECT_EQ(sounds, expected);
    EXPECT_EQ(screen->hand_views().size(), hand().size());
}

TEST_F(CombatScreenTest, TapTapPlaysACardWithoutTarget) {
    // Five copies of one card make the order of the draw irrelevant.
    show({"guard", "guard", "guard", "guard", "guard"}, {"brute"});
    tap("guard");
    EXPECT_TRUE(screen->selected_card());
    EXPECT_EQ(hint(), "Tap the card again to play it, or drag it above the line.");
    // The first tap has only selected the card. The second plays it, which gives the 5 block
    // checked below and ends the selection.
    tap("guard");
    EXPECT_EQ(message(), "Played guard.");
    EXPECT_EQ(combat->context().block(), 5);
    EXPECT_FALSE(screen->selected_card());
    // Without a runner nothing is saved.
    EXPECT_FALSE(files::exists(screen->save_path));
}

TEST_F(CombatScreenTest, AnEnemyCardGoesBackOrPlaysOnATappedPlate) {
    show({"strike", "guard", "guard", "guard", "guard"}, {"brute", "wall"});
    tap("strike");
    EXPECT_TRUE(screen->plates()[0]->highlighted());
    EXPECT_EQ(hint(), "Tap an enemy to strike, or the card to put it back.");
    tap("strike");
    EXPECT_FALSE(screen->selected_card());
    // The second tap put the card back: the brute still has its full 20 health, so nothing was
    // played. The strike can then be selected again and spent on the other plate.
    EXPECT_EQ(combat->enemies()[0]->health(), 20);
    tap("strike");
    tap_plate(1);
    EXPECT_EQ(combat->enemies()[1]->health(), 19);
    EXPECT_EQ(message(), "Played strike.");
}

TEST_F(CombatScreenTest, AnUnplayableCardLiftsWithItsRefusalAndLowersAgain) {
    show({"dear", "guard", "guard", "guard", "guard"}, {"brute"});
    tap("dear");
    // A card the rules refuse becomes the inspected one and not the selected one. It lifts in the
    // same way, but a tap on a plate cannot play it.
    EXPECT_EQ(screen->inspected_card(), view("dear")->card);
    EXPECT_TRUE(view("dear")->selected());
    // Compared with the rules' own answer and not with a fixed sentence, so the wording can change
    // in one place.
    EXPECT_EQ(message(), combat->can_play(view("dear")->card).message());
    EXPECT_EQ(screen->message_slip->colour(), kit::colour("rust-700"));
    tap("dear");
    EXPECT_FALSE(screen->inspected_card());
    EXPECT_FALSE(view("dear")->selected());
    tap("dear");
    tap_plate(0);
    // A tap on a plate lowers the card as a second tap on it does. The hand still counts five, so
    // the refused card was not spent.
    EXPECT_FALSE(screen->inspected_card());
    EXPECT_EQ(hand().size(), 5U);
}

TEST_F(CombatScreenTest, DropsAboveTheLinePlayAndBelowDoNothing) {
    show({"guard", "strike", "guard", "guard", "guard"}, {"brute"});
    // The height grows downwards, so line + 40 lies below the line, towards the hand, and line -
    // 40 lies above it, where a drop plays the card.
    float line = screen->table_layout()->play_line_y();
    drop("guard", {600, line + 40});
    EXPECT_EQ(combat->context().block(), 0);
    drop("guard", {600, line - 40});
    EXPECT_EQ(combat->context().block(), 5);
    // An enemy card off every plate: the rules' refusal.
    drop("strike", {40, line - 40});
    EXPECT_EQ(message(), "Choose an enemy.");
    // A card without target dropped on a plate plays without target.
    EnemyView* plate = screen->plates()[0];
    // The plate has its own drop signal, apart from the screen's can_drop and drop used above. The
    // second guard arrives by this way and takes the block from 5 to 10.
    plate->card_dropped.emit(plate, view("guard")->card, plate->global_rect().center());
    EXPECT_EQ(combat->context().block(), 10);
}

TEST_F(CombatScreenTest, ADraggedCardReleasedAboveTheLinePlays) {
    show({"guard", "guard", "guard", "guard", "guard"}, {"brute"});
    // The whole way through real pointer events, unlike the drop() helper: press on the last card,
    // move, release 90 px above the line.
    Vec2 from = screen->hand_views().back()->global_rect().center();
    Vec2 to{640, screen->table_layout()->play_line_y() - 90};
    viewport.mouse_button(from, true);
    viewport.step();
    // The way is cut into eight moves with a frame after each, as a hand would make it, so the
    // drag is under way well before the release. The line it has to cross shows during the drag
    // and is gone after it.
    for (int i = 1; i <= 8; ++i) {
        viewport.mouse_move(from + (to - from) * (static_cast<float>(i) / 8.0f), 1);
        viewport.step();
    }
    EXPECT_TRUE(screen->play_line->is_visible());
    viewport.mouse_button(to, false);
    viewport.step();
    EXPECT_EQ(combat->context().block(), 5);
    EXPECT_FALSE(screen->play_line->is_visible());
}

TEST_F(CombatScreenTest, UnknowableSaysWhatItWasAndAWinningPlaySaysNothing) {
    show({"omen", "smite", "guard", "guard", "guard"}, {"brute"});
    tap("omen");
    tap("omen");
    EXPECT_EQ(message(), "Played omen: it was steady.");
    tap("smite");
    tap_plate(0);
    EXPECT_EQ(combat->outcome(), Combat::Outcome::WON);
    // The winning play leaves the message empty, since the results page opens inside the same call
    // and speaks for the fight.
    EXPECT_EQ(message(), "");
    // Without runner the fight ends on its results.
    EXPECT_TRUE(screen->results_panel->is_visible());
    EXPECT_EQ(screen->results_panel->title_text(), "You won the fight.");
    EXPECT_EQ(screen->results_panel->lines_text(), "Health: 50 \u2192 50\nSanity: 40 \u2192 40\nTurns: 1");
}

// An unknowable card is played by tapping it again or by tapping a plate after it; both name what it was.
TEST_F(CombatScreenTest, AnUnknowableCardPlaysByASecondTapOrAPlate) {
    for (bool on_plate : {false, true}) {
        SCOPED_TRACE(on_plate ? "plate" : "card");
        show({"omen", "guard", "guard", "guard", "guard"}, {"brute"});
        tap("omen");
        if (on_plate) {
            tap_plate(0);
        } else {
            tap("omen");
        }
        EXPECT_EQ(message(), "Played omen: it was steady.");
        EXPECT_FALSE(screen->selected_card());
        // free_later leaves the screen in place until the tree's next frame. The step removes it,
        // so the second pass does not run with two screens in the viewport.
        screen->free_later();
        viewport.step();
    }
}

// Looks for a Tooltip among the direct children of the node's canvas layers, two levels down and
// no further, and returns the first one found. A piece without one gives null, which the callers
// assert against before using it.
Tooltip* tooltip_on(engine::Node& node) {
    for (int i = 0; i < node.child_count(); ++i) {
        if (auto* layer = dynamic_cast<engine::CanvasLayer*>(node.child(i))) {
            for (int j = 0; j < layer->child_count(); ++j) {
                if (auto* tooltip = dynamic_cast<Tooltip*>(layer->child(j))) {
                    return tooltip;
                }
            }
        }
    }
    return nullptr;
}

// The pointer rests on an inner piece of the plaque or badge, so the tree's leave notice goes to that piece
// alone: a jump straight off the table piece must still close its tooltip.
TEST_F(CombatScreenTest, ATooltipClosesWhenThePointerJumpsOffItsPiece) {
    show({"guard", "guard", "guard", "guard", "guard"}, {"brute"});
    struct Case {
        const char* name;
        engine::Control* piece;
        Tooltip* tooltip;
    };
    const Case cases[] = {
        {"resolve plaque", screen->plaque("resolve"), tooltip_on(*screen->plaque("resolve"))},
        {"health plaque", screen->plaque("health"), tooltip_on(*screen->plaque("health"))},
        {"intent badge", screen->plates()[0]->intent_view, screen->plates()[0]->intent_tooltip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.tooltip, nullptr);
        Vec2 at = c.piece->global_rect().center();
        // The pointer first lands 3 px beside the centre and then moves onto it, so it arrives as
        // a movement within the piece. The 60 frames that follow give the tooltip time to open,
        // and the assertion makes sure it did: a tooltip that had not opened would pass the last
        // check for nothing.
        viewport.mouse_move(at - Vec2{3, 0});
        viewport.step();
        viewport.mouse_move(at);
        viewport.step(60);
        ASSERT_TRUE(c.tooltip->is_open());
        // A single move to the far corner, with no positions in between that would cross the edge
        // of the piece.
        viewport.mouse_move({5, 700});
        viewport.step();
        EXPECT_FALSE(c.tooltip->is_open());
    }
}

// Two ways a table piece's tooltip lost its piece while the tree told the piece nothing: a long press on the
// badge's icon that the plate behind took (the release and the hover went to the plate), and a pile page
// shown over the table while the pointer rested on a plaque's figures (the table held still under it).
TEST_F(CombatScreenTest, ATooltipClosesWhenItsPieceLosesThePointerUnannounced) {
    show({"guard", "guard", "guard", "guard", "guard"}, {"brute"});
    EnemyView* plate = screen->plates()[0];
    // The press has to land on the icon inside the badge and not merely on the badge, because it
    // is the icon's press that the plate behind takes over.
    auto* icon = dynamic_cast<engine::Control*>(plate->intent_view->find("Column/Row/Icon"));
    ASSERT_NE(icon, nullptr);
    struct Case {
        const char* name;
        Vec2 at;
        Tooltip* tooltip;
        std::function<void()> then;
    };
    const Case cases[] = {
        {"a long press on the intent badge's icon", icon->global_rect().center(), plate->intent_tooltip,
         [&] {
             viewport.mouse_button(icon->global_rect().center(), true);
             // The button stays down for 60 frames, long enough for the tooltip to open while the
             // press lasts. The release afterwards goes to the plate.
             viewport.step(60);
             ASSERT_TRUE(plate->intent_tooltip->is_open());
             viewport.mouse_button(icon->global_rect().center(), false);
             viewport.step();
         }},
        {"a pile page over the resolve plaque", screen->plaque("resolve")->global_rect().center(),
         tooltip_on(*screen->plaque("resolve")),
         [&] {
             viewport.step(60);
             ASSERT_TRUE(tooltip_on(*screen->plaque("resolve"))->is_open());
             // Opened by its signal and not by a click, so the pointer stays on the plaque. A
             // click on the pile would move it away first and close the tooltip in the ordinary
             // way.
             screen->pile_button("draw")->pressed.emit();
             viewport.step(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.tooltip, nullptr);
        viewport.mouse_move(c.at - Vec2{2, 0});
        viewport.step();
        viewport.mouse_move(c.at);
        viewport.step();
        // Each case does its own waiting and asserts there that the tooltip was open, so that the
        // check below shows it closing.
        c.then();
        EXPECT_FALSE(c.tooltip->is_open());
    }
}

TEST_F(CombatScreenTest, OnePilePageAtATimeAndTheEndTurnKeysRestWhileItIsOpen) {
    show({"guard", "guard", "guard", "guard", "guard", "strike", "keep"}, {"brute"});
    screen->pile_button("draw")->pressed.emit();
    DeckPage* page = screen->deck_page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->z_index(), CombatScreen::OVERLAY_Z);
    screen->pile_button("discard")->pressed.emit();
    // The second press finds a page open and leaves it as it is: the pointer is the same and no
    // discard page replaces it.
    EXPECT_EQ(screen->deck_page(), page);
    // With unhandled input switched off the button does not hear the hold keys, so a key meant for
    // the page cannot end the turn beneath it. It hears them again once the page has gone.
    EXPECT_FALSE(screen->end_turn_button->is_unhandled_input());
    // No spot at all, which differs from a spot without an area: while the page covers the table
    // there is no place for a tip, whatever its subject.
    EXPECT_FALSE(screen->tip_spot(Json{{"kind", "row"}}).has_value());
    page->free_later();
    viewport.step(2);
    EXPECT_EQ(screen->deck_page(), nullptr);
    EXPECT_TRUE(screen->end_turn_button->is_unhandled_input());
}

// ---- The keyboard ----

TEST_F(CombatScreenTest, KeysWalkTheHandAndThePlatesAndPlayOnTheFocusedEnemy) {
    show({"strike", "guard", "guard", "guard", "guard"}, {"brute", "wall"});
    const auto& cards = screen->hand_views();
    const auto& plates = screen->plates();
    auto focused = [this] { return viewport.tree().focus_owner(); };
    struct Step {
        engine::KeyCode key;
        // A function and not a pointer, so the expected node is looked up after the key has been
        // handled.
        std::function<engine::CanvasNode*()> then;
        const char* why;
    };
    const std::vector<Step> steps{
        {engine::keys::RIGHT, [&] { return cards[0]; }, "with nothing focused an arrow starts in the hand"},
        {engine::keys::RIGHT, [&] { return cards[1]; }, "right walks the hand"},
        {engine::keys::LEFT, [&] { return cards[0]; }, "left walks back"},
        {engine::keys::UP, [&] { return plates[0]; }, "up goes to the plates"},
        {engine::keys::RIGHT, [&] { return plates[1]; }, "right walks the plates"},
        {engine::keys::DOWN, [&] { return cards[0]; }, "down comes back to the first card"},
    };
    for (const Step& step : steps) {
        viewport.tap_key(step.key);
        viewport.step();
        EXPECT_EQ(focused(), step.then()) << step.why;
    }
    // The focused card lifts as a selected one does and shows its keywords.
    viewport.step(30);
    EXPECT_TRUE(screen->card_tooltip->is_open());
    // A lifted card stands higher, which means a smaller y. After the focus has moved to the next
    // card and 30 frames have passed, this one must have come down by more than 10 px.
    float lifted = cards[0]->position().y;
    cards[1]->grab_focus();
    viewport.step(30);
    EXPECT_GT(cards[0]->position().y, lifted + 10.0f) << "it comes down when the focus leaves";

    // Enter selects the strike, up and Enter play it on the focused enemy; the plate keeps the focus.
    view("strike")->grab_focus();
    // Kept so that the play can be shown to hit the second enemy only. Up goes to the first plate
    // and right to the second, where Enter plays the selected strike.
    int first_health = combat->enemies()[0]->health();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step();
    EXPECT_EQ(screen->selected_card(), view("strike")->card);
    viewport.tap_key(engine::keys::UP);
    viewport.tap_key(engine::keys::RIGHT);
    viewport.tap_key(engine::keys::ENTER);
    viewport.step(2);
    EXPECT_EQ(combat->enemies()[1]->health(), 19);
    EXPECT_EQ(combat->enemies()[0]->health(), first_health);
    EXPECT_EQ(focused(), plates[1]);

    // Escape drops a selection; Space taps a focused card as Enter does.
    viewport.tap_key(engine::keys::DOWN);
    viewport.tap_key(engine::keys::SPACE);
    viewport.step();
    EXPECT_TRUE(screen->selected_card());
    viewport.tap_key(engine::keys::ESCAPE);
    viewport.step();
    EXPECT_FALSE(screen->selected_card());
    // Escape drops the selection but leaves the focus on the card, so the player can go on from
    // there with the keys.
    EXPECT_EQ(focused(), screen->hand_views()[0]) << "the focus stays where it was";

    // A press on the empty table lets go of the focus.
    viewport.mouse_button({640, 330}, true);
    // Press and release on a bare spot of the table, with no card or plate under it to take the
    // focus.
    viewport.mouse_button({640, 330}, false);
    viewport.step();
    EXPECT_EQ(focused(), nullptr);
}

TEST_F(CombatScreenTest, TheHoldKeysEndTheTurnWhateverHasTheFocusAndATapIsTheFocusedControls) {
    show({"guard", "guard", "guard", "guard", "guard", "strike", "keep"}, {"brute"});
    // A lone button in a layer above the screen, as the report button stands.
    auto* layer = viewport.root().make_child<engine::CanvasLayer>(5);
    auto* report = layer->make_child<engine::Button>("Report");
    report->set_focus_mode(engine::FocusMode::ALL);
    report->set_rect({1200, 20, 40, 40});
    int reports = 0;
    // Counts the presses of a control outside the screen. Its count must stay 0 through the holds
    // and go up by one for the tap further down.
    report->pressed.connect([&reports] { ++reports; });
    viewport.step();
    struct Case {
        const char* name;
        std::function<engine::Control*()> focus;
    };
    const std::vector<Case> cases{
        {"a pile", [this] { return screen->pile_button("draw"); }},
        {"the report button", [report] { return report; }},
        {"a hand card", [this] { return screen->hand_views().front(); }},
    };
    for (const Case& held : cases) {
        SCOPED_TRACE(held.name);
        int turn = combat->turn();
        held.focus()->grab_focus();
        viewport.key(engine::keys::SPACE, true);
        // 40 frames of 0.025 s hold the key for one second, long enough to confirm the end of the
        // turn.
        viewport.step(40, 0.025);
        viewport.key(engine::keys::SPACE, false);
        // 400 frames of 0.025 s are ten seconds, in which the enemies' turn is shown to its end
        // and the player's phase comes back.
        viewport.step(400, 0.025);
        ASSERT_EQ(combat->phase(), Combat::Phase::PLAYER);
        // Exactly one turn further: a key still held after the confirmation must not end a second
        // one. The checks below show that the focused control did not take the same key as its
        // accept key: no page, no report, no selected card.
        EXPECT_EQ(combat->turn(), turn + 1) << "the hold ended the turn";
        EXPECT_EQ(screen->deck_page(), nullptr);
        EXPECT_EQ(reports, 0);
        EXPECT_FALSE(screen->selected_card());
    }

    // Let go at once, the key is the accept key of the focused control.
    screen->hand_views().front()->grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step();
    EXPECT_TRUE(screen->selected_card());
    report->grab_focus();
    viewport.tap_key(engine::keys::SPACE);
    viewport.step();
    EXPECT_EQ(reports, 1);
    screen->pile_button("draw")->grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step();
    EXPECT_NE(screen->deck_page(), nullptr) << "the pile opens";

    // With nothing focused a tap, and a click on End turn, say to hold it.
    screen->deck_page()->free_later();
    viewport.step(2);
    viewport.tree().set_focus(nullptr);
    // The hand card selected by Enter above is still selected. Escape clears it first, so the
    // Space that follows meets a table with nothing chosen.
    viewport.tap_key(engine::keys::ESCAPE);
    viewport.tap_key(engine::keys::SPACE);
    viewport.step();
    EXPECT_FALSE(screen->selected_card());
    EXPECT_EQ(message(), EndTurnButton::HOLD_HINT);
    // Playing a card puts another sentence on the slip. The hint checked at the end must then come
    // from the click and cannot be left over from the key.
    tap("guard");
    tap("guard");
    ASSERT_EQ(message(), "Played guard.");
    Vec2 button = screen->end_turn_button->global_rect().center();
    viewport.mouse_button(button, true);
    // Two frames are far too short for a hold, so the release counts as a click and brings the
    // hint.
    viewport.step(2);
    viewport.mouse_button(button, false);
    viewport.step();
    EXPECT_EQ(message(), EndTurnButton::HOLD_HINT);
}

TEST_F(CombatScreenTest, ThePocketIsUsedAtOnceOrChoosesItsTarget) {
    // Makes an item with just the fields a use needs. What it does follows from the kind; the
    // amount stays 0 for kinds that need none.
    auto item = [](const std::string& name, const std::string& kind, int amount = 0) {
        auto made = std::make_shared<LocationItemData>();
        made->id = name;
        made->name = name;
        made->use_kind = kind;
        made->use_amount = amount;
        return made;
    };
    show({"m_one", "guard", "whim", "guard", "guard"}, {"brute"});
    // No target: used at the first tap.
    tap("whim");
    tap("whim");
    run->pocket_card(item("Strong Tea", "restore_sanity", 3));
    sounds.clear();
    screen->pocket_slot->tapped.emit();
    EXPECT_EQ(message(), "Used Strong Tea.");
    // Sanity is back at 40, the value a run without losses starts with, after the whim played
    // above.
    EXPECT_EQ(run->sanity(), 40);
    // The whole log is compared, so the use makes this one sound and no other.
    EXPECT_EQ(sounds, std::vector<std::string>{"sfx_pocket"});
    // A fight has no use for some items: the rules say so.
    run->pocket_card(item("Lamp Oil", "evade_horror"));
    screen->pocket_slot->tapped.emit();
    // A refusal shows in the rules' words and in the rust colour, as for an unplayable card.
    EXPECT_EQ(message(), "That is no use in a fight.");
    EXPECT_EQ(screen->message_slip->colour(), kit::colour("rust-700"));
    (void)run->take_pocket();
    // Madness targets: the choice opens, a second tap closes it, another card closes it and is tapped as usual.
    run->pocket_card(item("Altar Candle", "silence_madness"));
    screen->pocket_slot->tapped.emit();
    EXPECT_TRUE(screen->pocket_choosing());
    EXPECT_TRUE(view("m_one")->selected());
    EXPECT_EQ(hint(), "Tap a Madness card to silence it.");
    screen->pocket_slot->tapped.emit();
    EXPECT_FALSE(screen->pocket_choosing());
    // The choice is opened once more, this time to be closed by a card that is no target. The
    // guard's tap does both things at once: it ends the choice and selects the guard.
    screen->pocket_slot->tapped.emit();
    tap("guard");
    EXPECT_FALSE(screen->pocket_choosing());
    EXPECT_EQ(screen->selected_card(), view("guard")->card);
    screen->pocket_slot->tapped.emit();
    // A Madness card tapped during the choice is the target, so the tap spends the item on it and
    // does not select it.
    tap("m_one");
    EXPECT_EQ(message(), "Used Altar Candle.");
    EXPECT_FALSE(screen->pocket_choosing());
}

// ---- The enemy turn ----

TEST(CombatScreenWords, LedgerWording) {
    // The parts are joined by no-break spaces, so a change stays together on one line of the slip,
    // and the minus is the sign U+2212 and not a hyphen. When both values are equal, as in 4 to 4,
    // the bracket is left out.
    EXPECT_EQ(CombatScreen::ledger_change(5, 0), "5\u00a0\u2192\u00a00\u00a0(\u22125)");
    EXPECT_EQ(CombatScreen::ledger_change(3, 7), "3\u00a0\u2192\u00a07\u00a0(\u22124)");
    EXPECT_EQ(CombatScreen::ledger_change(4, 4), "4\u00a0\u2192\u00a04");

    IntentData attack;
    attack.type = IntentData::Type::ATTACK;
    attack.amount = 6;
    IntentData horror;
    horror.type = IntentData::Type::HORROR;
    // The outcome of one attack, with the numbers that belong together: 8 arrive, block takes 5
    // and goes from 5 to 0, health loses the other 3 and goes from 20 to 17.
    IntentOutcome hit;
    hit.amount = 8;
    hit.absorbed_by = "block";
    hit.absorbed = 5;
    hit.absorbed_from = 5;
    hit.absorbed_to = 0;
    hit.lost_stat = "health";
    hit.health_lost = 3;
    hit.lost_from = 20;
    hit.lost_to = 17;
    // The head takes the 8 from the outcome and not the 6 the intent was announced with, so the
    // ledger names what really came in.
    EXPECT_EQ(CombatScreen::ledger_head(attack, hit, nullptr), "Attack 8");
    EXPECT_EQ(CombatScreen::action_deltas(hit), (std::map<std::string, int>{{"block", -5}, {"health", -3}}));
    IntentOutcome absorbed;
    absorbed.absorbed = 2;
    IntentOutcome shaken;
    shaken.sanity_lost = 1;
    IntentOutcome braced;
    braced.block_gained = 4;
    struct Case {
        const IntentData& intent;
        IntentOutcome outcome;
        const char* sound;
    };
    // The first case has both absorbed and lost health and gives the sound of the hit, so a loss
    // goes before an absorption. With absorption alone the intent decides, block for an attack and
    // resolve for a horror. An outcome in which nothing happened gives an empty id, no sound.
    for (const Case& c : {Case{attack, hit, "sfx_hit_player"}, Case{horror, shaken, "sting_horror_hit"},
                          Case{attack, absorbed, "sfx_block_hit"}, Case{horror, absorbed, "sfx_resolve_hit"},
                          Case{attack, braced, "sfx_block"}, Case{attack, IntentOutcome{}, ""}}) {
        EXPECT_EQ(CombatScreen::enemy_action_sound(c.intent, c.outcome), c.sound);
    }
}

TEST_F(CombatScreenTest, LedgerRowsOfEachKindOfAction) {
    using Row = CombatScreen::LedgerRow;
    using Insert = CombatScreen::Insert;
    const std::string arrow = "\u00a0\u2192\u00a0";
    // Its name is what the block row ends on, "3 on wall": a status lands on the player, but block
    // gained belongs to the acting enemy.
    Enemy wall(*content.enemy("wall"));
    IntentData horror;
    horror.type = IntentData::Type::HORROR;
    IntentData summon;
    summon.type = IntentData::Type::SUMMON;
    summon.summoned = content.enemy("imp");
    const CardDatabase* db = &content.cards();
    IntentOutcome shaken;  // resolve takes part, Sanity the rest
    shaken.absorbed_by = "resolve";
    shaken.absorbed_from = 2;
    shaken.absorbed_to = 0;
    shaken.lost_stat = "sanity";
    shaken.lost_from = 40;
    shaken.lost_to = 37;
    IntentOutcome marked;
    marked.status = "exposed";
    marked.stacks = 2;
    IntentOutcome braced;
    braced.enemy_block_from = 0;
    braced.enemy_block_to = 3;
    IntentOutcome called;
    called.summoned_id = "imp";
    IntentOutcome dealt;
    dealt.card_id = "m_one";
    struct Case {
        const IntentData& intent;
        IntentOutcome outcome;
        std::vector<Insert> inserts;
        std::vector<Row> rows;
    };
    // Stands for the copy an enemy put into the deck. The row needs the insert to know the pile,
    // since the outcome itself only names the card.
    auto copy = std::make_shared<CardInstance>(99, "m_one");
    // The shaken outcome gives two rows in the order the loss happens: resolve from 2 to 0, a
    // change of 2, then Sanity from 40 to 37, a change of 3. The other outcomes fill one field
    // group each and give one row.
    const std::vector<Case> cases{
        {horror, shaken, {}, {{"icon_resolve", "Resolve", "2" + arrow + "0\u00a0(\u22122)"},
                              {"icon_sanity", "Sanity", "40" + arrow + "37\u00a0(\u22123)"}}},
        {horror, marked, {}, {{"status_exposed", "Exposed", "2 on you"}}},
        {horror, braced, {}, {{"icon_block", "Block", "0" + arrow + "3 on wall"}}},
        {summon, called, {}, {{"mark_summoned", "imp", "joins the fight"}}},
        // A Madness card with no insert seen goes to the discard; the insert names its pile.
        {horror, dealt, {}, {{"icon_madness", "m_one", "goes to your discard"}}},
        {horror, dealt, {{copy, Pile::DRAW, true}}, {{"icon_madness", "m_one", "goes to your draw pile"}}},
        {horror, dealt, {{copy, Pile::HAND, false}}, {{"icon_pile_draw", "m_one", "goes to your hand"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombatScreen::ledger_rows(wall, c.intent, c.outcome, db, c.inserts), c.rows);
    }
    EXPECT_EQ(CombatScreen::ledger_head(summon, called, db), "Summon");
}

TEST_F(CombatScreenTest, AnAttackOnBlockShowsItsLedgerTotalsAndSound) {
    // Without motion the enemy turn settles inside end_turn(), so the ledger and its totals can be
    // read straight after the call with no frames stepped.
    AccentMaterial::reduced_motion = true;
    show({"guard", "scrape", "scrape", "scrape", "scrape"}, {"brute"});
    // Health 50 less the scrapes' 12 is 38; block 5 takes the first five of the 8.
    for (int i = 0; i < 4; ++i) {
        tap("scrape");
        tap("scrape");
    }
    tap("guard");
    tap("guard");
    ASSERT_EQ(run->health(), 38);
    sounds.clear();
    end_turn();
    // Reduced motion: settled inside the end-turn call.
    EXPECT_FALSE(screen->presenting());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sfx_hit_player"), sounds.end());
    // The first text read is the head: the acting enemy's name and the amount of its attack.
    EXPECT_EQ(screen->ledger->read_texts().front(), "brute \u00b7 Attack 8");
    std::string text = screen->ledger->text();
    // Of the 8, block takes 5 and falls from 5 to 0. The remaining 3 come off health, 38 to 35.
    // The totals below repeat the same two losses as signed numbers by stat.
    EXPECT_NE(text.find("5\u00a0\u2192\u00a00\u00a0(\u22125)"), std::string::npos) << text;
    EXPECT_NE(text.find("38\u00a0\u2192\u00a035\u00a0(\u22123)"), std::string::npos) << text;
    EXPECT_EQ(screen->record_totals(), (std::map<std::string, int>{{"block", -5}, {"health", -3}}));
    EXPECT_TRUE(screen->ledger->is_visible());
    // The next press clears the record.
    viewport.click({640, 60});
    viewport.step();
    // -1 means that no turn is on record. A record that is up gives 0 or more, which other tests
    // here rely on.
    EXPECT_EQ(screen->record_turn(), -1);
    EXPECT_FALSE(screen->ledger->is_visible());
}

TEST_F(CombatScreenTest, ALeftClickSkipsThePresentationAndSelectsNothing) {
    show({"guard", "guard", "guard", "guard", "guard", "guard", "guard", "guard", "guard", "guard"}, {"brute", "wall"});
    end_turn();
    EXPECT_TRUE(screen->presenting());
    // Disabled is allowed only while the button shows that it waits. The check fails for a button
    // that is disabled and does not say why.
    EXPECT_FALSE(screen->end_turn_button->is_disabled() && !screen->end_turn_button->waiting());
    viewport.step();
    // A card is chosen as the place of the click on purpose: it would answer a tap, so it shows
    // whether the press that skips is also taken for one.
    HandCardView* card = screen->hand_views().front();
    Vec2 at = card->global_rect().center();
    // The release comes a frame after the press, when the table has settled.
    viewport.mouse_button(at, true);
    viewport.step();
    // The press alone skips the rest, with the button still down. The release then finds a settled
    // table and must neither start anything nor tap the card under it.
    EXPECT_FALSE(screen->presenting());
    viewport.mouse_button(at, false);
    viewport.step();
    EXPECT_FALSE(screen->presenting());
    EXPECT_FALSE(screen->selected_card());
    EXPECT_FALSE(screen->inspected_card());
    // Skipping ends the motion but keeps the record of the turn up. It takes a second click to
    // clear it, and that one may come from the same spot.
    EXPECT_GE(screen->record_turn(), 0);
    // Both steps were shown.
    EXPECT_EQ(screen->ledger->read_texts().size(), 4U) << screen->ledger->text();
    viewport.click(at);
    viewport.step(2);
    EXPECT_EQ(screen->record_turn(), -1);
}

TEST_F(CombatScreenTest, ASummonedPlateWaitsForItsSummonersStep) {
    show({"guard", "guard", "guard", "guard", "guard"}, {"brute", "swarm"});
    end_turn();
    // The rules play the whole enemy turn inside end_turn(), so the summoned enemy and its plate
    // are there at once, third after the two that began the fight. The plate stays hidden until
    // the presentation reaches the step that called it.
    ASSERT_EQ(screen->plates().size(), 3U);
    EnemyView* imp = screen->plates()[2];
    EXPECT_FALSE(imp->is_visible());
    // 20 frames of 0.05 s make one second of presentation, enough to reach the second enemy's
    // step.
    viewport.step(20, 0.05);
    EXPECT_TRUE(imp->is_visible());
}

TEST_F(CombatScreenTest, MadnessCardsFlyAfterTheirEnemiesAndTabTheirPiles) {
    // Deep enough a draw pile that the discard stays where it is, and the inserted card in the draw pile, when
    // the next turn draws.
    show(std::vector<std::string>(40, "guard"), {"scribe", "copyist"});
    CardRef inserted;
    run->deck().card_added.connect([&inserted](const CardRef& card, Pile pile) {
        // Both enemies insert a card, and the signal tells them apart by pile: the one for the
        // draw pile is the copyist's.
        if (pile == Pile::DRAW) {
            inserted = card;
        }
    });
    end_turn();
    ASSERT_TRUE(inserted);
    ASSERT_EQ(run->deck().pile_of(inserted), Pile::DRAW) << "the next draw took the card: another deck size";
    EXPECT_NE(screen->ledger->text().find("goes to your discard"), std::string::npos) << screen->ledger->text();
    // The first step's words are up, but its card is still in flight. A pile gets its tab when the
    // card lands.
    EXPECT_TRUE(screen->record_tabs().empty());
    // The scribe's card has landed before the copyist's step shows, and the copyist's not yet.
    for (int frame = 0; frame < 90 && screen->ledger->text().find("copyist") == std::string::npos; ++frame) {
        // The loop stops at the first frame that names the copyist, and gives up after 90 frames
        // of 0.05 s, 4.5 s. Waiting for the words and not for a fixed time keeps the checks below
        // at the moment between the two steps.
        viewport.step(1, 0.05);
    }
    EXPECT_EQ(screen->record_tabs(), (std::map<std::string, int>{{"discard", 1}}));
    EXPECT_EQ(screen->pile_button("draw")->tab().stamp()->text(), "");
    EXPECT_NE(screen->ledger->text().find("goes to your draw pile"), std::string::npos) << screen->ledger->text();
    viewport.step(90, 0.05);
    // The presentation has run out and both cards have landed, one tab to a pile.
    EXPECT_FALSE(screen->presenting());
    EXPECT_EQ(screen->record_tabs(), (std::map<std::string, int>{{"discard", 1}, {"draw", 1}}));
    EXPECT_EQ(screen->pile_button("discard")->tab().stamp()->text(), "+1");
    EXPECT_EQ(screen->pile_button("draw")->tab().stamp()->text(), "+1");
    // A reshuffle of the discard takes its tab away; the draw pile keeps its own.
    run->deck().discard_reshuffled.emit(1);
    // The signal is sent by hand and no card moves, so it is the screen's answer to the reshuffle
    // that takes the tab away. Once its cards have left, a "+1" on the discard would point at
    // nothing.
    EXPECT_EQ(screen->record_tabs(), (std::map<std::string, int>{{"draw", 1}}));
    EXPECT_EQ(screen->pile_button("discard")->tab().stamp()->text(), "");
    EXPECT_EQ(screen->pile_button("draw")->tab().stamp()->text(), "+1");
}

TEST_F(CombatScreenTest, ACardTheNextTurnDrewFliesToTheHandAndTabsNoPile) {
    show(std::vector<std::string>(35, "guard"), {"copyist"});
    CardRef inserted;
    // Catches the card whatever its pile; the copyist is the only enemy, so there is one insert to
    // catch.
    run->deck().card_added.connect([&inserted](const CardRef& card, Pile) { inserted = card; });
    end_turn();
    ASSERT_TRUE(inserted);
    // The counterpart of the test above with 35 guards and not 40: here the new turn's draw takes
    // the inserted card. The assertion guards that premise, which hangs on the deck's size and the
    // shuffle.
    ASSERT_EQ(run->deck().pile_of(inserted), Pile::HAND) << "the next draw left the card: another deck size";
    viewport.step(90, 0.05);
    EXPECT_FALSE(screen->presenting());
    // The tabs count what the piles gained. A card that already lies in the hand is in no pile, so
    // the draw pile shows nothing, while the record of the turn itself stays up.
    EXPECT_TRUE(screen->record_tabs().empty());
    EXPECT_EQ(screen->pile_button("draw")->tab().stamp()->text(), "");
    EXPECT_GE(screen->record_turn(), 0);
}

// ---- The end of the fight ----

TEST_F(CombatScreenTest, WithoutARunnerTheFightEndsOnItsResultsAndKeepsTheSave) {
    struct Case {
        const char* name;
        Combat::WinCondition win;
        std::function<void()> end;
        const char* title;
        const char* lines;
    };
    const std::vector<Case> cases{
        {"won", Combat::WinCondition::DEFEAT_ALL, [this] { combat->enemies()[0]->take_damage(1000); },
         "You won the fight.", "Health: 42 \u2192 42\nSanity: 37 \u2192 37\nTurns: 1"},
        {"survived", Combat::WinCondition::SURVIVE, [this] { end_turn(); }, "You endured it.",
         "Health: 42 \u2192 42\nSanity: 37 \u2192 37\nTurns: 1"},
        {"died", Combat::WinCondition::DEFEAT_ALL, [this] { combat->context().damage_player(1000); }, "You died.",
         "Health: 42 \u2192 0\nSanity: 37 \u2192 37\nTurns: 1"},
        {"went mad", Combat::WinCondition::DEFEAT_ALL, [this] { combat->context().horror_player(1000); },
         "Your mind gives way.", "Health: 42 \u2192 42\nSanity: 37 \u2192 0\nTurns: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Health 50 - 8 = 42 and sanity 40 - 3 = 37 are the starting numbers in the lines above.
        // The survive count of 1 matters to the one case with that win condition, where a single
        // ended turn is enough.
        show({"guard", "guard", "guard", "guard", "guard"}, {"wall"}, c.win, 1, 8, 3);
        // A run saved elsewhere is not this fight's to delete.
        ASSERT_EQ(files::write_whole(screen->save_path, "{}"), WriteError::OK);
        // The end is brought about on the rules' side, by damage or an ended turn, and the results
        // page is up when the call returns, with no frame stepped.
        c.end();
        ASSERT_NE(combat->outcome(), Combat::Outcome::IN_PROGRESS);
        EXPECT_TRUE(screen->results_panel->is_visible());
        EXPECT_FALSE(screen->ending_panel->is_visible());
        EXPECT_EQ(screen->report_detail(), "results");
        EXPECT_EQ(screen->results_panel->title_text(), c.title);
        EXPECT_EQ(screen->results_panel->lines_text(), c.lines);
        bool back = false;
        screen->back_to_title_requested.connect([&back] { back = true; });
        screen->results_panel->action_pressed.emit();
        EXPECT_TRUE(back);
        // The file was written by the test and no runner belongs to this fight, so going back to
        // the title must leave it alone. With a runner the same way back deletes the save.
        EXPECT_TRUE(files::exists(screen->save_path));
        // The order of the clearing follows the pointers: the screen goes first because it shows
        // the fight, then the fight because it was built on the run, and the run last.
        screen->free_later();
        viewport.step();
        combat.reset();
        run.reset();
    }
}

// ---- Hooks and layout ----

TEST_F(CombatScreenTest, TipSpotsFollowTheFight) {
    show({"guard", "guard", "guard", "guard", "guard"}, {"brute", "wall"});
    // A card is named by its instance id and not by its place in the hand, so the spot keeps to
    // the same copy while the hand changes around it.
    auto hand_subject = Json{{"kind", "hand"}, {"instance_id", screen->hand_views().front()->card->instance_id()}};
    auto spot = screen->tip_spot(hand_subject);
    ASSERT_TRUE(spot.has_value());
    EXPECT_TRUE(spot->subject.has_area());
    EXPECT_FALSE(spot->avoid.empty());
    EXPECT_EQ(spot->keep->size(), 6U);
    // An id that is not in the hand, an enemy index past the end and a row on this table give a
    // spot without an area. That is an answer, unlike the empty optional that comes while the
    // table takes no tips.
    EXPECT_FALSE(screen->tip_spot(Json{{"kind", "hand"}, {"instance_id", 999}})->subject.has_area());
    EXPECT_TRUE(screen->tip_spot(Json{{"kind", "enemy"}, {"index", 0}})->subject.has_area());
    EXPECT_FALSE(screen->tip_spot(Json{{"kind", "enemy"}, {"index", 3}})->subject.has_area());
    EXPECT_FALSE(screen->tip_spot(Json{{"kind", "row"}})->subject.has_area());
    EXPECT_TRUE(screen->unlock_notice_spot()->is_none());
    // A faded plate gives no rectangle; a card gone from the hand neither.
    combat->enemies()[0]->take_damage(1000);
    EXPECT_FALSE(screen->tip_spot(Json{{"kind", "enemy"}, {"index", 0}})->subject.has_area());
    tap("guard");
    tap("guard");
    EXPECT_FALSE(screen->tip_spot(hand_subject)->subject.has_area());
    // The earlier card has been played, so the subject is set to one that is in the hand. The
    // empty answer after end_turn() then comes from the enemies' turn and not from a missing card.
    hand_subject["instance_id"] = screen->hand_views().front()->card->instance_id();
    end_turn();
    EXPECT_FALSE(screen->tip_spot(hand_subject).has_value());
}

TEST_F(CombatScreenTest, StatusesDropTheirNamesThenFold) {
    show({"guard", "guard", "guard", "guard", "guard"}, {"brute"});
    CombatContext& context = combat->context();
    context.apply_status("exposed", 2);
    // The chips are laid out on the next frame. One status has room enough, so its chip shows with
    // its name and the chip for the rest stays hidden.
    viewport.step();
    ASSERT_FALSE(screen->status_chips().empty());
    EXPECT_TRUE(screen->status_chips().front()->is_visible());
    EXPECT_TRUE(screen->status_chips().front()->name_shown());
    EXPECT_FALSE(screen->more_chip()->is_visible());
}

TEST_F(CombatScreenTest, ASurviveFightAnchorsRightAndCountsTurns) {
    show({"guard", "guard", "guard", "guard", "guard"}, {"wall"}, Combat::WinCondition::SURVIVE, 3);
    auto [left, right] = screen->table_layout()->enemy_area();
    // The lone plate ends at the right edge of the enemy area, to within a pixel of rounding, and
    // is not centred there.
    EXPECT_NEAR(screen->plates()[0]->rect().end().x, right, 1.0f);
    EXPECT_EQ(screen->words("turn"), "Turn 1 of 3");
    EXPECT_TRUE(screen->survive_box->is_visible());
}

TEST_F(CombatScreenTest, AJournalLineShowsUntilThePress) {
    AccentMaterial::reduced_motion = true;
    show({"guard", "guard", "guard", "guard", "guard"}, {"brute"});
    // Reduced motion puts the whole line up at once, so the text can be read without stepping
    // through its appearance.
    screen->show_journal("The bell tolls below the water.");
    EXPECT_TRUE(screen->narration_slip->is_visible());
    EXPECT_EQ(screen->narration_slip->text(), "The bell tolls below the water.");
    viewport.click({640, 60});
    viewport.step();
    EXPECT_TRUE(screen->journal_line().empty());
    EXPECT_FALSE(screen->narration_slip->is_visible());
}

TEST_F(CombatScreenTest, AZeroWidthScreenLaysNothingOut) {
    auto* box = viewport.root().make_child<engine::Control>("Box");
    box->set_rect({0, 0, 0, 720});
    auto* made = box->make_child<CombatScreen>();
    viewport.step();
    // The layout is optional and stays empty at width 0, since there is no span to lay a hand or
    // plates in. Code that reads it has to allow for that; the height of 720 does not help.
    EXPECT_FALSE(made->table_layout().has_value());
    box->set_rect({0, 0, 1280, 720});
    viewport.step();
    // The next size with a width brings the layout, so a screen made before its parent has a size
    // recovers by itself.
    EXPECT_TRUE(made->table_layout().has_value());
}

// ---- With a runner ----

class CombatScreenRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { viewport.root().add(std::make_unique<SoundLog>(sounds)); }

    // A story runner of the packaged content at the start of a fight; of its first location alone, without
    // story, when `one_location`.
    void at_fight(std::int64_t seed, bool one_location = false) {
        const GameData& packaged = testing::packaged_data();
        // A random walk may end its run without a fight, so up to 40 walks are tried. Each starts
        // from a new runner with the same seed, because a walk that has gone wrong cannot be taken
        // back.
        for (std::int64_t walk = 1; walk <= 40; ++walk) {
            runner = std::shared_ptr<StoryRunner>(
                one_location ? StoryRunner::standalone(packaged.locations->get_all().front(),
                                                       *packaged.investigators->get_all().front(), packaged, seed)
                             : StoryRunner::new_story(testing::first_story(), packaged, seed));
            if (testing::play_until(*runner, walk, [](const StoryRunner& r) { return r.combat() != nullptr; }, 6000)) {
                break;
            }
        }
        // Reached also when none of the walks found a fight. The assertion says so here, before
        // the screen is given a run it cannot show.
        ASSERT_NE(runner->combat(), nullptr);
        // The packaged data belongs to its own holder and outlives the test. The empty deleter
        // gives the screen the shared_ptr it asks for without letting the last copy delete the
        // data.
        data = std::shared_ptr<const GameData>(&testing::packaged_data(), [](const GameData*) {});
        screen = viewport.root().make_child<CombatScreen>();
        screen->save_path = "user://save/run.json";
        screen->show_runner(data, runner);
        viewport.step();
    }
    void kill_all() {
        // Goes over a copy of the list, because a death can change the fight's own one and the
        // last death ends the fight inside take_damage. The references in the copy keep the
        // enemies alive meanwhile. The inner loop repeats the blow for an enemy that one of 1000
        // does not kill.
        for (const EnemyRef& enemy : std::vector<EnemyRef>(runner->combat()->enemies())) {
            while (!enemy->is_dead()) {
                enemy->take_damage(1000);
            }
        }
    }

    testing::UserRoot user;
    testing::HeadlessViewport viewport{false};
    std::vector<std::string> sounds;
    std::shared_ptr<const GameData> data;
    std::shared_ptr<StoryRunner> runner;
    CombatScreen* screen = nullptr;
};

TEST_F(CombatScreenRunnerTest, AWonFightSavesAndShowsTheReward) {
    at_fight(11);
    // The end turn is the runner's own action, and saved.
    screen->end_turn_button->confirmed.emit();
    EXPECT_TRUE(files::exists(screen->save_path));
    // The save of the ended turn is removed, so the file found after the win can only have been
    // written by the win.
    ASSERT_TRUE(files::remove(screen->save_path));
    kill_all();
    ASSERT_NE(runner->reward(), nullptr);
    EXPECT_TRUE(screen->reward_panel->is_visible());
    EXPECT_EQ(screen->report_detail(), "reward");
    EXPECT_TRUE(files::exists(screen->save_path));
    EXPECT_FALSE(screen->unlock_notice_spot()->is_none());
    // With the reward page over the table an enemy is no subject for a tip, so the answer is
    // empty. The notice of an unlock, on the other hand, gets a place now.
    EXPECT_FALSE(screen->tip_spot(Json{{"kind", "enemy"}, {"index", 0}}).has_value());

    // The page holds the table: its first card has the focus, which Tab walks on the page only, and the
    // accept key chooses the focused card and gives the focus to Take.
    viewport.step();
    const auto& offered = screen->reward_panel->offered();
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(viewport.tree().focus_owner(), offered.front());
    // Three presses more than there are cards take the focus past the last of them and on, so the
    // test also covers what follows the cards. Wherever Tab leads, it must stay inside the panel.
    for (std::size_t i = 0; i < offered.size() + 3; ++i) {
        viewport.tap_key(engine::keys::TAB);
        viewport.step();
        EXPECT_TRUE(screen->reward_panel->is_ancestor_of(viewport.tree().focus_owner()));
    }
    offered.back()->grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step();
    EXPECT_TRUE(offered.back()->selected());
    // After the choice the focus moves on to the button, so a second Enter would take the card.
    EXPECT_EQ(viewport.tree().focus_owner(), screen->reward_panel->take_button);
    bool finished = false;
    screen->fight_finished.connect([&finished] { finished = true; });
    screen->reward_panel->skipped.emit();
    EXPECT_TRUE(finished);
}

TEST_F(CombatScreenRunnerTest, TheLocationNameStandsClearOfThePlatesOrHides) {
    at_fight(11);
    ASSERT_FALSE(screen->location_label->text().empty());
    EXPECT_TRUE(screen->location_label->is_visible());
    for (const engine::Rect2& mount : screen->mount_rects()) {
        EXPECT_FALSE(mount.intersection(screen->location_label->rect()).has_area());
    }
    // A name too long to stand left of the plates inside the enemy area is hidden.
    screen->location_label->set_text(std::string(120, 'W'));
    // One pixel less in width makes the screen lay itself out again, now with the long name. It
    // finds no room left of the plates and hides the label, since a name drawn over them would be
    // worse than none.
    screen->set_size({1279, 720});
    EXPECT_FALSE(screen->location_label->is_visible());
}

TEST_F(CombatScreenRunnerTest, ALostStoryFightEndsOnItsPageAndBackDeletesTheSave) {
    at_fight(11);
    runner->combat()->context().damage_player(10000);
    ASSERT_EQ(runner->combat()->outcome(), Combat::Outcome::LOST);
    // The lost run is saved first and deleted only when the player goes back, so leaving the game
    // on the ending page does not lose the ending.
    EXPECT_TRUE(files::exists(screen->save_path));
    // Whether a cutscene comes before the page depends on the story's ending. If one plays, it is
    // skipped and three frames bring the page; if not, the page is there already.
    if (screen->cutscene_player()->is_playing()) {
        screen->cutscene_player()->skip();
        viewport.step(3);
    }
    EXPECT_TRUE(screen->ending_panel->is_visible());
    EXPECT_EQ(screen->report_detail(), "ending");
    bool back = false;
    screen->back_to_title_requested.connect([&back] { back = true; });
    screen->ending_panel->back_pressed.emit();
    EXPECT_TRUE(back);
    EXPECT_FALSE(files::exists(screen->save_path));

    // A screen shown from that lost run goes straight to its ending, without cutscene.
    auto* again = viewport.root().make_child<CombatScreen>();
    // The runner still holds its lost fight, so the second screen opens on what is over. The
    // cutscene belongs to the moment of the loss and is not repeated.
    again->show_runner(data, runner);
    EXPECT_TRUE(again->ending_panel->is_visible());
    EXPECT_FALSE(again->cutscene_player()->is_playing());
}

TEST_F(CombatScreenRunnerTest, ALostFightOfOneLocationEndsOnItsResultsAndBackDeletesTheSave) {
    at_fight(11, true);
    // Neither a story nor an Expedition stands behind this run, so there is no ending text to
    // show. These two checks secure the premise that sends the loss to the results page.
    ASSERT_EQ(runner->story(), nullptr);
    ASSERT_FALSE(runner->has_expedition());
    const RunState& run = runner->run();
    runner->combat()->context().horror_player(100000);
    ASSERT_EQ(runner->combat()->outcome(), Combat::Outcome::LOST);
    EXPECT_TRUE(files::exists(screen->save_path));
    EXPECT_FALSE(screen->cutscene_player()->is_playing());
    EXPECT_FALSE(screen->ending_panel->is_visible());
    ASSERT_TRUE(screen->results_panel->is_visible());
    EXPECT_EQ(screen->report_detail(), "results");
    EXPECT_EQ(screen->results_panel->title_text(), "Your mind gives way.");
    // With a runner the lines give the current value over the maximum and not the change during
    // the fight. Sanity is written as 0, where the horror has taken it.
    EXPECT_EQ(screen->results_panel->lines_text(),
              format("Health: %d/%d\nSanity: 0/%d\nTurns in this fight: %d", run.health(), run.max_health(),
                     run.max_sanity(), runner->combat()->turn()));
    bool back = false;
    screen->back_to_title_requested.connect([&back] { back = true; });
    screen->results_panel->action_pressed.emit();
    EXPECT_TRUE(back);
    EXPECT_FALSE(files::exists(screen->save_path));
}

TEST_F(CombatScreenRunnerTest, AResumedRunWithItsRewardOpenShowsTheRewardPage) {
    at_fight(11);
    kill_all();
    ASSERT_TRUE(screen->reward_panel->is_visible());
    std::string title = screen->reward_panel->title_text();
    // The run as the screen saved it.
    SaveLoadResult loaded = SaveManager::load_save(screen->save_path, *data);
    ASSERT_EQ(loaded.status, SaveLoadResult::Status::LOADED);
    ASSERT_NE(loaded.runner->reward(), nullptr);
    // Removed once it has been loaded, so the file checked further down must come from the second
    // screen.
    ASSERT_TRUE(files::remove(screen->save_path));

    auto* again = viewport.root().make_child<CombatScreen>();
    again->save_path = screen->save_path;
    // The loaded runner is handed over to a shared owner, since the screen and the test both use
    // it from here on. loaded.runner is empty afterwards.
    std::shared_ptr<StoryRunner> resumed(std::move(loaded.runner));
    again->show_runner(data, resumed);
    EXPECT_TRUE(again->reward_panel->is_visible());
    EXPECT_EQ(again->reward_panel->title_text(), title);
    EXPECT_FALSE(again->results_panel->is_visible());
    EXPECT_FALSE(again->ending_panel->is_visible());
    EXPECT_EQ(again->report_detail(), "reward");
    // Saved again with the reward open, and the page closes the fight as at first.
    EXPECT_TRUE(files::exists(again->save_path));
    bool finished = false;
    again->fight_finished.connect([&finished] { finished = true; });
    // A choice the rules refuse changes nothing.
    again->reward_panel->taken.emit(99);
    // Index 99 names no offered card. The rules refuse it, so the page stays open and the reward
    // is still there to be skipped.
    EXPECT_FALSE(finished);
    EXPECT_TRUE(again->reward_panel->is_visible());
    ASSERT_NE(resumed->reward(), nullptr);
    again->reward_panel->skipped.emit();
    EXPECT_TRUE(finished);
    // Skipping closes the reward in the run itself and not just on the page.
    EXPECT_EQ(resumed->reward(), nullptr);
}

// An Expedition run at its first station, a fight, shown on a fresh screen.
class CombatScreenExpeditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        expedition.start({"fight", "boss"});
        // Choosing the first place on the map enters the fight, the first of the two stations. The
        // assertion on the combat makes sure the screen is given a run that stands in one.
        ASSERT_TRUE(expedition.act(RunActions::map_choose(0)).ok);
        ASSERT_NE(expedition.runner->combat(), nullptr);
        screen = viewport.root().make_child<CombatScreen>();
        screen->save_path = testing::ExpeditionRunFixture::SAVE_PATH;
        screen->show_runner(expedition.data, expedition.runner);
        viewport.step();
        // Drops what was saved on the way here, so saved() in a test tells of that test's own
        // actions.
        testing::ExpeditionRunFixture::forget_save();
    }
    Combat& fight() const { return *expedition.runner->combat(); }

    testing::ExpeditionRunFixture expedition;
    testing::HeadlessViewport viewport{false};
    CombatScreen* screen = nullptr;
};

TEST_F(CombatScreenExpeditionTest, ALostFightSavesAndEndsOnTheExpeditionsPage) {
    fight().context().damage_player(100000);
    ASSERT_EQ(fight().outcome(), Combat::Outcome::LOST);
    EXPECT_TRUE(testing::ExpeditionRunFixture::saved());
    EXPECT_FALSE(screen->cutscene_player()->is_playing());
    EXPECT_FALSE(screen->results_panel->is_visible());
    EXPECT_FALSE(screen->reward_panel->is_visible());
    ASSERT_TRUE(screen->ending_panel->is_visible());
    EXPECT_EQ(screen->report_detail(), "ending");
    EXPECT_EQ(screen->ending_panel->title_text(), "You died.");
    // The run fell at its first station with the boss still ahead, so the page takes the
    // Expedition's text for that case.
    EXPECT_EQ(screen->ending_panel->body_text(), expedition.runner->expedition()->expedition->lost_before_boss);
    bool back = false;
    screen->back_to_title_requested.connect([&back] { back = true; });
    screen->ending_panel->back_pressed.emit();
    EXPECT_TRUE(back);
    EXPECT_FALSE(testing::ExpeditionRunFixture::saved());
}

TEST_F(CombatScreenExpeditionTest, AFailedSaveIsSaidUnderTheEndPageAndTheRoadGoesOn) {
    // A file where the save's folder should be: no save can be written below it.
    ASSERT_EQ(files::write_whole("user://blocked", "not a folder"), WriteError::OK);
    screen->save_path = "user://blocked/expedition.json";
    fight().context().damage_player(100000);
    EXPECT_TRUE(screen->ending_panel->is_visible());
    ASSERT_TRUE(screen->message_slip->is_visible());
    // Only the beginning is compared; the reason in the brackets comes from the file system and
    // can differ between machines.
    EXPECT_TRUE(screen->message_slip->text().starts_with("Couldn't save the game (")) << screen->message_slip->text();
    // The message lies below the ending page and so cannot cover its button. The failed save does
    // not hold the player up: back still works.
    EXPECT_LT(screen->message_slip->absolute_z_index(), screen->ending_panel->absolute_z_index());
    bool back = false;
    screen->back_to_title_requested.connect([&back] { back = true; });
    screen->ending_panel->back_pressed.emit();
    EXPECT_TRUE(back);
}

TEST_F(CombatScreenExpeditionTest, AWonFightOffersItsRewardAndTheSteadyRule) {
    // Ten sanity are lost beforehand so that the steadying has something to give back. At full
    // sanity the gain checked at the end could not be seen.
    expedition.runner->run().lose_sanity(10);
    int sanity = expedition.runner->run().sanity();
    for (const EnemyRef& enemy : std::vector<EnemyRef>(fight().enemies())) {
        enemy->take_damage(100000);
    }
    ASSERT_NE(expedition.runner->reward(), nullptr);
    EXPECT_TRUE(testing::ExpeditionRunFixture::saved());
    ASSERT_TRUE(screen->reward_panel->is_visible());
    // A fight station outside a scene has no horror to name the page.
    EXPECT_EQ(screen->reward_panel->title_text(), "The fight is won.");
    int amount = expedition.runner->steady_amount();
    ASSERT_GT(amount, 0);
    EXPECT_TRUE(screen->reward_panel->steady_offered());
    EXPECT_EQ(screen->reward_panel->steady_title(), expedition.runner->expedition()->expedition->steady.title);
    // The rule's text must contain the very amount the runner will give, so the page cannot
    // promise another number than the rules.
    EXPECT_NE(screen->reward_panel->steady_rule().find(std::to_string(amount)), std::string::npos)
        << screen->reward_panel->steady_rule();
    testing::ExpeditionRunFixture::forget_save();
    bool finished = false;
    screen->fight_finished.connect([&finished] { finished = true; });
    screen->reward_panel->steadied.emit();
    EXPECT_TRUE(finished);
    // The sanity taken before the win plus the offered amount, exactly. The save found below is a
    // new one, since the win's was dropped before the choice.
    EXPECT_EQ(expedition.runner->run().sanity(), sanity + amount);
    EXPECT_TRUE(testing::ExpeditionRunFixture::saved());
}

// ---- Goldens ----

using testing::packaged_fight;
using testing::PackagedFight;

// The screen keeps a pointer to the fight and does not own it, so the fight has to last until the
// picture is taken.
CombatScreen* fight_screen(engine::Node& parent, Combat& fight) {
    auto* screen = parent.make_child<CombatScreen>();
    screen->show_combat(&fight);
    return screen;
}

TEST(CombatScreenGallery, AFightLikeTheGoldens) {
    const testing::GallerySize sizes[] = {{1280, 720, ""}, {1600, 720, "_1600x720"}};
    for (const testing::GallerySize& size : sizes) {
        // Shared by the two lambdas: the first builds the table and sets it, the second uses it
        // once the table stands. It is declared inside the loop, so a size cannot reach the screen
        // of the one before.
        CombatScreen* screen = nullptr;
        testing::check_gallery(
            size, "combat_screen",
            [&screen](engine::Node& parent) {
                PackagedFight& fight = packaged_fight({"reed_wight", "drowned_chorister", "causeway_hound"},
                                                      Combat::WinCondition::DEFEAT_ALL, 0, true);
                screen = fight_screen(parent, *fight.combat);
            },
            [&screen](testing::HeadlessViewport&) {
                for (HandCardView* view : screen->hand_views()) {
                    // Taps the first card the rules allow, so the picture shows a selected card.
                    // The loop stops there, because a further tap would move the selection.
                    if (view->playable()) {
                        view->tapped.emit(view);
                        break;
                    }
                }
            },
            {}, {.drawn_words = true});
    }
}

TEST(CombatScreenGallery, TheLedgerAfterAnEnemyTurnLikeTheGolden) {
    // This test has no fixture to put the switch back, so it is set here and cleared after the
    // check. Without motion the enemy turn is finished inside the confirmed signal and the golden
    // shows the settled ledger, not a frame of its way.
    AccentMaterial::reduced_motion = true;
    testing::check_gallery(
        testing::GALLERY_SIZES[0], "combat_screen_ledger",
        [](engine::Node& parent) {
            PackagedFight& fight = packaged_fight({"bell_warden", "lamp_moth"});
            CombatScreen* screen = fight_screen(parent, *fight.combat);
            screen->end_turn_button->confirmed.emit();
        },
        {}, {}, {.drawn_words = true});
    AccentMaterial::reduced_motion = false;
}

TEST(CombatScreenGallery, ASurviveFightWithItsNarrationLikeTheGolden) {
    testing::check_gallery(testing::GALLERY_SIZES[0], "combat_screen_survive", [](engine::Node& parent) {
        PackagedFight& fight = packaged_fight({"whispering_silt"}, Combat::WinCondition::SURVIVE, 3);
        CombatScreen* screen = fight_screen(parent, *fight.combat);
        screen->show_journal("The silt whispers your name, and waits for you to answer.");
    });
}

TEST(CombatScreenGallery, TheRewardPageLikeTheGolden) {
    // A static, so the builder lambda can use it without a capture and the run lasts as long as
    // the screen that shows it.
    static std::shared_ptr<StoryRunner> runner;
    // Starts a new story with the same seed for each walk and stops at the first that has a reward
    // open. The null check comes first because there is no runner before the first pass.
    for (std::int64_t walk = 1; walk <= 40 && (!runner || runner->reward() == nullptr); ++walk) {
        runner = std::shared_ptr<StoryRunner>(
            StoryRunner::new_story(testing::first_story(), testing::packaged_data(), 11));
        (void)testing::play_until(*runner, walk, [](const StoryRunner& r) { return r.reward() != nullptr; }, 6000);
    }
    ASSERT_NE(runner->reward(), nullptr);
    testing::UserRoot user;
    testing::check_gallery(testing::GALLERY_SIZES[0], "combat_screen_reward", [](engine::Node& parent) {
        auto* screen = parent.make_child<CombatScreen>();
        // The empty deleter again: the packaged data is lent to the screen and must not be deleted
        // with it.
        screen->show_runner(std::shared_ptr<const GameData>(&testing::packaged_data(), [](const GameData*) {}),
                            runner);
    });
}

}  // namespace

}  // namespace quennor
