/*
 * Builds still scenes that lay the combat widgets out side by side in many of their states, using
 * packaged game data and fixed seeds so that a scene can be rebuilt alike. Each public builder
 * starts with table(), which gives it a themed full-size screen, and then adds widgets to it at
 * set places. Enemy plates pass through record(), enemy_at() and plate(): a copied record, an
 * enemy with a chosen intent, then its view. Reward scenes build their offer with reward_of() on
 * one shared run. Records, the run and the steady offer are static, so they outlast the builder
 * that made them.
 */
#include "tests/scenes/combat/combat_gallery.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/combat/enemy.h"
#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/expedition/expedition_steady.h"
#include "core/rewards/card_reward.h"
#include "core/rng.h"
#include "core/run_state.h"
#include "engine/color_rect.h"
#include "engine/control.h"
#include "scenes/combat/combat_layout.h"
#include "scenes/combat/end_turn_button.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/combat/energy_seal.h"
#include "scenes/combat/hand_row.h"
#include "scenes/combat/narration_slip.h"
#include "scenes/combat/paper_slip.h"
#include "scenes/combat/pile_button.h"
#include "scenes/combat/reward_panel.h"
#include "scenes/combat/status_chip.h"
#include "scenes/combat/survey_chain.h"
#include "scenes/combat/survive_box.h"
#include "scenes/combat/turn_ledger.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/investigation/location_card_text.h"
#include "tests/support/save_states.h"

namespace quennor::testing {

namespace {

using engine::Rect2;
using engine::Vec2;

// The desk is added before anything else, so the gallery's own widgets come after it among the
// screen's children. The screen belongs to the parent; the returned pointer does not own it.
engine::Control* table(engine::Node& parent, const char* name) {
    auto* screen = parent.make_child<engine::Control>(name);
    screen->set_theme(UiTheme::build());
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    screen->add(UiTheme::desk());
    return screen;
}

// A packaged enemy record, changed as asked, kept for the process.
const EnemyData& record(const std::string& id, const std::function<void(EnemyData&)>& change = {}) {
    // Holding pointers rather than records keeps earlier references valid: when the vector grows
    // it moves the pointers, and the records stay where they are.
    static std::vector<std::unique_ptr<EnemyData>> kept;
    const EnemyData* packaged = packaged_data().enemies->get_enemy(id);
    // The change is made on a copy, so the packaged record that other code shares stays as loaded.
    // The id must name a packaged enemy, since the result is dereferenced directly.
    auto copy = std::make_unique<EnemyData>(*packaged);
    // An empty function tests false, so calls that pass no change get a plain copy.
    if (change) {
        change(*copy);
    }
    kept.push_back(std::move(copy));
    return *kept.back();
}

// An enemy whose shown intent is the one at `index` of its record.
EnemyRef enemy_at(const EnemyData& data, int index, int seed = 3) {
    auto enemy = std::make_shared<Enemy>(data);
    Rng rng(seed);
    // The bound is inclusive: index 0 chooses once and index 2 three times, leaving the last
    // choice showing. The fixed seed makes the same choices come up on each build.
    for (int i = 0; i <= index; ++i) {
        enemy->choose_intent(rng);
    }
    return enemy;
}

// Returns the view so that a caller can add states belonging to the plate rather than the enemy,
// such as highlighting or brackets. With pattern set, the view is asked for the enemy's pattern
// slip too.
EnemyView* plate(engine::Control& screen, const EnemyRef& enemy, Rect2 rect, bool pattern = false) {
    auto* view = screen.make_child<EnemyView>();
    view->set_rect(rect);
    view->setup(enemy, pattern, packaged_data().cards.get());
    return view;
}

}  // namespace

void build_plates_gallery(engine::Node& parent) {
    engine::Control* screen = table(parent, "PlatesGallery");
    // Attack, acting, the key enemy, with heat, block and a bite; an epithet.
    auto warden = enemy_at(record("bell_warden", [](EnemyData& d) { d.name = "Warden of the Bell, Who Tolls"; }), 0);
    // Block, heat, statuses and damage are put on an enemy before plate() is called, so setup()
    // already finds them there. Key, bite and acting are set on the view afterwards.
    warden->gain_block(12);
    for (int i = 0; i < 3; ++i) {
        warden->heat_up();
    }
    EnemyView* acting = plate(*screen, warden, {30, 60, 200, 250});
    acting->set_key(true);
    acting->show_bite(6);
    acting->set_acting(true);
    // Horror, with its cycle on a slip, bracketed, exposed.
    auto chorister = enemy_at(record("drowned_chorister"), 0);
    chorister->apply_status("exposed", 2);
    EnemyView* bracketed = plate(*screen, chorister, {290, 60, 200, 250}, true);
    bracketed->set_bracketed(true);
    // Block, weighted odds on a slip, on a mourning mount.
    auto wight = enemy_at(record("reed_wight", [](EnemyData& d) { d.mount = "mourning"; }), 0, 5);
    plate(*screen, wight, {550, 60, 200, 250}, true);
    // A status on the player, from an enemy that cannot be targeted.
    auto sleeper = enemy_at(record("lamp_moth", [](EnemyData& d) {
                                d.untargetable = true;
                                d.intent_order = EnemyData::IntentOrder::SEQUENCE;
                            }),
                            0);
    plate(*screen, sleeper, {810, 60, 200, 250});
    // A card added, highlighted as a target.
    auto grief = enemy_at(record("sluice_keeper"), 2);
    plate(*screen, grief, {30, 420, 200, 250})->set_highlighted(true);
    // A summon.
    auto lampwright = enemy_at(record("the_lampwright"), 0);
    plate(*screen, lampwright, {290, 420, 200, 250});
    // Two summoned plates in one slot, and one with its pattern slip.
    for (int i = 0; i < 3; ++i) {
        auto moth = enemy_at(record("lamp_moth"), 0, 11 + i);
        moth->set_summoned(true);
        // The three moths take 2, 4 and 6 damage, so their health differs.
        moth->take_damage(2 + 2 * i);
        // The first two share a column at y 380 and 538: each is 150 high, which leaves a gap of
        // 8. The third moves to x 810 and is the one with a pattern.
        Rect2 place = i < 2 ? Rect2{550, 380.0f + static_cast<float>(i) * 158.0f, 200, 150} : Rect2{810, 380, 200, 150};
        plate(*screen, moth, place, i == 2);
    }
}

void build_player_side_gallery(engine::Node& parent) {
    engine::Control* screen = table(parent, "PlayerSideGallery");
    ThemeTokens* tokens = ThemeTokens::shared();
    // Positions come from the combat layout for a width of 1280, so the seal, piles and status row
    // follow a change in the layout without edits here.
    CombatLayout layout(*tokens, 1280);

    auto* seal = screen->make_child<EnergySeal>();
    seal->set_position(layout.seal_rect().position);
    seal->show_energy(2, 3);
    seal->show_delta(-2);

    auto* draw = screen->make_child<PileButton>("draw");
    draw->set_rect(layout.draw_rect());
    // The fit width repeats the width of the rect just set; both must come from the same layout
    // rect, as they do for the other two piles.
    draw->set_fit_width(layout.draw_rect().size.x);
    draw->set_caption_px(layout.caption_px);
    draw->show_count(12);
    draw->show_tab("+2", "icon_madness");
    auto* discard = screen->make_child<PileButton>("discard");
    discard->set_rect(layout.discard_rect());
    discard->set_fit_width(layout.discard_rect().size.x);
    discard->set_caption_px(layout.caption_px);
    discard->show_count(4);
    discard->show_tab("+1", "icon_pile_discard");
    auto* exhaust = screen->make_child<PileButton>("exhaust");
    exhaust->set_rect(layout.exhaust_rect());
    exhaust->set_fit_width(layout.exhaust_rect().size.x);
    exhaust->set_caption_px(layout.caption_px);
    exhaust->show_count(1);
    exhaust->show_tab("+1", "icon_pile_exhaust");

    // The player's statuses: named chips and a count chip.
    float x = layout.status_row_rect().position.x;
    for (const char* status : {"exposed", "warded"}) {
        auto* chip = screen->make_child<StatusChip>();
        chip->show_status(status, 2, false);
        chip->set_caption_px(layout.caption_px);
        chip->set_position({x, layout.status_row_rect().position.y});
        // The width is read after the status and caption size are set, since both can affect it.
        // The next chip starts 6 past this one's right edge, and the count chip below uses the
        // final x.
        x += chip->size().x + 6.0f;
    }
    auto* more = screen->make_child<StatusChip>();
    more->show_more({{"marked", 1}, {"shaken", 3}});
    more->set_position({x, layout.status_row_rect().position.y});

    // A fan of seven, the fourth lifted.
    auto* row = screen->make_child<HandRow>();
    row->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // The row gets its screen handle before any card is added to it.
    row->screen = screen->handle_as<engine::Control>();
    const CardDatabase& cards = *packaged_data().cards;
    // Takes the first seven cards of the database, so it needs at least that many. Index 3 is the
    // fourth card.
    for (int i = 0; i < 7; ++i) {
        auto* view = row->make_child<HandCardView>();
        view->show_card(cards.get_all()[static_cast<std::size_t>(i)], &cards);
        view->set_selected(i == 3);
    }

    // Every face of the end-turn button, across the top of the table.
    const char* faces[] = {"idle", "held", "draining", "waiting", "struck"};
    for (int i = 0; i < 5; ++i) {
        auto* button = screen->make_child<EndTurnButton>();
        button->set_name(std::string("EndTurn_") + faces[i]);
        // The buttons start at x 300 and step by 196, so the fifth stands at 1084.
        button->set_rect({300.0f + static_cast<float>(i) * 196.0f, 220, EndTurnButton::FIXED_WIDTH(),
                          EndTurnButton::FIXED_HEIGHT()});
        button->show_energy(2);
        // Index 3 is both disabled and waiting, index 4 is disabled alone, and the first three
        // stay enabled. The face's word goes into the node name and does not itself set a state.
        if (i == 3) {
            button->set_disabled(true);
            button->set_waiting(true);
        } else if (i == 4) {
            button->set_disabled(true);
        }
    }
}

namespace {

RunState& gallery_run() {
    // Built on the first call and then shared by the rewards of both reward galleries, so a change
    // made to it through one would be seen by the other.
    static RunState run(*packaged_data().balance, *packaged_data().cards, "tester", {}, 1);
    return run;
}

CardReward reward_of(int count) {
    // Starting from an explicit array matters for a count of 0: a default Json is null, and with
    // no push_back to convert it, the choices would not be a list.
    Json choices = Json::array();
    for (int i = 0; i < count; ++i) {
        // Choices start at index 8, so a count of 3 offers the cards at 8, 9 and 10, clear of the
        // seven shown in the hand gallery.
        choices.push_back(packaged_data().cards->get_all()[static_cast<std::size_t>(8 + i)]->id());
    }
    return *CardReward::restored(Json{{"choices", choices}, {"taken", false}}, gallery_run());
}

}  // namespace

void build_reward_gallery(engine::Node& parent) {
    engine::Control* screen = table(parent, "RewardGallery");
    // Static because the panel is handed its address, which must not point into a builder that has
    // already returned.
    static const ExpeditionSteady steady = ExpeditionSteady::from_dict(
        Json{{"title", "Steady yourself"}, {"rule", "Restore {amount} Sanity instead of taking a card."},
             {"caption", "Steady +{amount}"}, {"fight", 5}, {"elite", 8}});
    auto* panel = screen->make_child<RewardPanel>();
    panel->show_reward(reward_of(3), *packaged_data().cards, "The Wight sinks back into the reeds.", "", &steady, 5);
    // Emits the signal that a tap on the second card would send, so the panel shows a choice being
    // made. It has to follow show_reward(), which fills offered().
    panel->offered()[1]->tapped.emit(panel->offered()[1]);
}

void build_empty_reward_gallery(engine::Node& parent) {
    engine::Control* screen = table(parent, "EmptyRewardGallery");
    auto* panel = screen->make_child<RewardPanel>();
    // No cards and no steady offer, so what remains is the text and the second heading string that
    // the other reward scene leaves empty.
    panel->show_reward(reward_of(0), *packaged_data().cards, "You held out until the tide turned.", "The Drowned Bell");
}

void build_slips_gallery(engine::Node& parent) {
    engine::Control* screen = table(parent, "SlipsGallery");
    // One tilt is read here and given to the hint, refusal, Pocket and ledger slips; the label and
    // chip below are made without it.
    float turn = kit::measure("combat/slip_turn_deg");

    auto* hint = screen->make_child<PaperSlip>(kit::measure("combat/hint_width"), turn);
    hint->show_words("Release", "to play on the Reed Wight, who takes [6] at once");
    hint->place({40, 40});
    auto* refusal = screen->make_child<PaperSlip>(0.0f, turn);
    refusal->set_colour(kit::colour("rust-700"));
    refusal->show_text("Not enough Energy.");
    refusal->place({40, 170});
    // While a Pocket item chooses its target, the hint slip shows the item's own hint.
    auto lantern = packaged_data().locations->get_card("tc_dark_lantern");
    // The cast gives null when the card is missing or is not an item, and the slip then gets an
    // empty text. The raw pointer is usable while lantern is in scope.
    const auto* item = dynamic_cast<const LocationItemData*>(lantern.get());
    auto* pocket = screen->make_child<PaperSlip>(kit::measure("combat/hint_width"), turn);
    pocket->show_text(item != nullptr ? LocationCardText::target_hint(*item) : std::string());
    pocket->place({40, 340});
    auto* label = screen->make_child<PaperSlip>();
    // This label and the chip after it carry the same icon and words, so the bare and the chip
    // style can be compared directly.
    label->set_bare(true);
    label->set_icon("icon_arrow_up");
    label->show_words("Release above the line", "to play Whispered Cut");
    label->place({40, 240});
    auto* chip = screen->make_child<PaperSlip>();
    chip->set_icon("icon_arrow_up");
    chip->set_chip(true);
    chip->show_words("Release above the line", "to play Whispered Cut");
    chip->place({40, 290});

    auto* ledger = screen->make_child<TurnLedger>(kit::measure("combat/compact/ledger_width"), turn);
    // Rows go under the latest begin(): two for the Reed Wight, then one for the Grief-Shape.
    ledger->begin("Reed Wight", "Attack 8");
    // The no-break spaces keep the change on one line. An escape takes exactly four hex digits, so
    // the digit after it is text and this reads 5 → 0 (−5). The figures agree with Attack 8: Block
    // absorbs 5 and Health loses the other 3.
    ledger->add_row("icon_block", "Block", "5\u00a0\u2192\u00a00\u00a0(\u22125)");
    ledger->add_row("icon_health", "Health", "42\u00a0\u2192\u00a039\u00a0(\u22123)");
    ledger->begin("Grief-Shape", "Card");
    ledger->add_row("icon_madness", "Dread", "goes to your discard");
    ledger->set_ring_side(TurnLedger::RingSide::LEFT);
    ledger->place({480, 40});
    auto* ledger_chain = screen->make_child<SurveyChain>();
    Vec2 inset = kit::pair("combat/chain/ledger_to_inset");
    // The far end is the ledger's place (480, 40) plus the inset, so moving the ledger means
    // changing these numbers as well.
    ledger_chain->set_ends({420, 200}, {480 + inset.x, 40 + inset.y}, kit::measure("combat/chain/ledger_lift"));

    auto* narration = screen->make_child<NarrationSlip>();
    // Both lines are reserved before one is shown, so the slip knows the longer text too.
    narration->reserve({"The reeds lean in, listening.", "Something moves under the water."});
    narration->show_line("The reeds lean in, listening.");
    narration->place({820, 40}, 400);
    narration->show();
    auto* survive = screen->make_child<SurviveBox>();
    survive->show_turns(2, 3);
    survive->set_position({820, 170});
    // The minimum size is asked for after show_turns(), so that it takes the shown content into
    // account.
    survive->set_size(survive->combined_minimum_size());
    survive->show();

    auto* straight = screen->make_child<SurveyChain>();
    // Equal heights and a lift of zero give the level case; the next chain climbs 200 over a run
    // of 400 and uses the kit's lift.
    straight->set_ends({60, 420}, {420, 420}, 0.0f);
    straight->show();
    auto* lifted = screen->make_child<SurveyChain>();
    lifted->set_ends({500, 640}, {900, 440}, kit::measure("combat/chain/lift"));
    lifted->show();
}

}  // namespace quennor::testing
