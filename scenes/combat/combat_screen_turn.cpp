// The fight screen's replay of the enemy turn: one paced step per held card and per enemy action, the turn
// ledger beside the acting plate, the held-back cards flying to their piles, and the settling of the table.

#include <algorithm>
#include <cstdlib>

#include "core/cards/card_instance.h"
#include "core/cards/card_transformer.h"
#include "core/combat/combat_context.h"
#include "core/combat/enemy.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/enemy_data.h"
#include "core/run_state.h"
#include "engine/label.h"
#include "platform/format.h"
#include "scenes/combat/combat_animator.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/combat/hand_row.h"
#include "scenes/combat/narration_slip.h"
#include "scenes/combat/pile_button.h"
#include "scenes/combat/survey_chain.h"
#include "scenes/combat/survive_box.h"
#include "scenes/combat/turn_ledger.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/player_card_view.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

// A no-break space keeps a change on one line where the ledger wraps its text, so a row never
// breaks between a number and its arrow.
constexpr std::string_view NBSP = "\u00a0";
constexpr std::string_view ARROW = "\u2192";
constexpr std::string_view MINUS = "\u2212";

}  // namespace

// ---- Wording ----

std::string CombatScreen::ledger_change(int from, int to) {
    // From 12 to 7 this gives "12 → 7 (−5)" with no-break spaces throughout. Equal values give "7
    // → 7" with no bracket.
    std::string text = std::to_string(from) + std::string(NBSP) + std::string(ARROW) + std::string(NBSP) +
                       std::to_string(to);
    if (from != to) {
        text += std::string(NBSP) + "(" + std::string(MINUS) + std::to_string(std::abs(to - from)) + ")";
    }
    return text;
}

// Builds the ledger's second heading from the intent's word and number. For an attack or a horror
// the number comes from the outcome, so the ledger shows the amount that was resolved and not the
// one the intent announced. An intent without a number gives the word alone, with no trailing
// space.
std::string CombatScreen::ledger_head(const IntentData& intent, const IntentOutcome& outcome, const CardDatabase* db) {
    std::string word = CombatText::intent_word(intent, db);
    std::string number = CombatText::intent_number(intent);
    if (intent.type == IntentData::Type::ATTACK || intent.type == IntentData::Type::HORROR) {
        number = std::to_string(outcome.amount);
    }
    return number.empty() ? word : word + " " + number;
}

// Turns one outcome into rows in a fixed order: what was absorbed, what was lost, the card given,
// the status, the enemy's own block, the summon. Each part is skipped when its field is unset, so
// an outcome can give no rows at all. The numbers come from the outcome record and not from the
// live fight, because the rows are shown in a later step, when the fight may already have moved
// on.
std::vector<CombatScreen::LedgerRow> CombatScreen::ledger_rows(const Enemy& enemy, const IntentData& intent,
                                                               const IntentOutcome& outcome, const CardDatabase* db,
                                                               const std::vector<Insert>& inserts) {
    std::vector<LedgerRow> rows;
    if (!outcome.absorbed_by.empty()) {
        bool block = outcome.absorbed_by == "block";
        rows.push_back({block ? "icon_block" : "icon_resolve", block ? "Block" : "Resolve",
                        ledger_change(outcome.absorbed_from, outcome.absorbed_to)});
    }
    if (!outcome.lost_stat.empty()) {
        bool health = outcome.lost_stat == "health";
        rows.push_back({health ? "icon_health" : "icon_sanity", health ? "Health" : "Sanity",
                        ledger_change(outcome.lost_from, outcome.lost_to)});
    }
    // The card's name needs the database. Without one, or with an id it doesn't hold, the row
    // shows the raw id.
    if (!outcome.card_id.empty()) {
        const CardData* card = db != nullptr ? db->get_card(outcome.card_id) : nullptr;
        std::string lead = card ? card->name() : outcome.card_id;
        // Discard stands when no held insert matches the outcome's card.
        Pile pile = Pile::DISCARD;
        bool madness = card && card->card_type() == CardData::CardType::MADNESS;
        for (const Insert& insert : inserts) {
            // The match is by card id and not by instance, and the first hit wins: with two
            // inserts of the same id, the row names the pile of the earlier one.
            if (insert.card && insert.card->card_id() == outcome.card_id) {
                pile = insert.pile;
                // The insert's flag replaces the one read from the card type, because
                // on_card_inserted also sets it when the reason for the insert was madness.
                madness = insert.madness;
                break;
            }
        }
        std::string rest = pile == Pile::DRAW   ? "goes to your draw pile"
                           : pile == Pile::HAND ? "goes to your hand"
                                                : "goes to your discard";
        std::string icon = madness ? "icon_madness" : pile == Pile::DISCARD ? "icon_pile_discard" : "icon_pile_draw";
        rows.push_back({icon, lead, rest});
    }
    if (!outcome.status.empty()) {
        rows.push_back({CombatText::status_icon(outcome.status), CombatText::status_name(outcome.status),
                        format("%d on you", outcome.stacks)});
    }
    // Written out here and not through ledger_change because this row has no bracketed difference:
    // a block going from 0 to 6 reads "0 → 6 on" and the enemy's name.
    if (outcome.enemy_block_to != outcome.enemy_block_from) {
        rows.push_back({"icon_block", "Block",
                        std::to_string(outcome.enemy_block_from) + std::string(NBSP) + std::string(ARROW) +
                            std::string(NBSP) + std::to_string(outcome.enemy_block_to) + " on " + enemy.data().name});
    }
    if (!outcome.summoned_id.empty()) {
        std::string name = intent.summoned != nullptr ? intent.summoned->name : outcome.summoned_id;
        rows.push_back({"mark_summoned", name, "joins the fight"});
    }
    return rows;
}

// Signed changes, to be added to _totals when the step plays. Block going from 8 to 0 and health
// from 30 to 28 gives block −8 and health −2. The += makes both parts add up if they ever name the
// same key.
std::map<std::string, int> CombatScreen::action_deltas(const IntentOutcome& outcome) {
    std::map<std::string, int> deltas;
    if (!outcome.absorbed_by.empty()) {
        deltas[outcome.absorbed_by] += outcome.absorbed_to - outcome.absorbed_from;
    }
    if (!outcome.lost_stat.empty()) {
        deltas[outcome.lost_stat] += outcome.lost_to - outcome.lost_from;
    }
    return deltas;
}

// Picks one sound by priority: a loss of health, then of sanity, then an absorbed hit, then block
// gained. An attack of 10 with 8 absorbed therefore plays the hit and not the block sound. An
// outcome with none of these gives an empty name.
std::string CombatScreen::enemy_action_sound(const IntentData& intent, const IntentOutcome& outcome) {
    if (outcome.health_lost > 0) {
        return "sfx_hit_player";
    }
    if (outcome.sanity_lost > 0) {
        return "sting_horror_hit";
    }
    if (outcome.absorbed > 0) {
        return intent.type == IntentData::Type::ATTACK ? "sfx_block_hit" : "sfx_resolve_hit";
    }
    if (outcome.block_gained > 0) {
        return "sfx_block";
    }
    return "";
}

// ---- Steps ----

void CombatScreen::begin_record_turn() {
    // The first step of a turn wipes the previous turn's record, and later steps of that turn add
    // to it. The turn has to be stored after clear_record, which resets _record_turn to -1.
    if (_record_turn != _combat->turn()) {
        clear_record();
        _record_turn = _combat->turn();
    }
}

// Queues the step for a card held in hand. The caller passes health and sanity as they were before
// the card took effect; the run already holds the values after it, so the difference is the card's
// doing.
void CombatScreen::on_card_held(const CardRef& card, int health_before, int sanity_before) {
    auto data = card->current_data(*_combat->context().db());
    std::vector<EnemyRef> living = _combat->context().living_enemies();
    // With no card data or no living enemy there is nothing to name or no plate to stand beside,
    // so no step is queued and _presenting stays as it was.
    if (!data || living.empty()) {
        return;
    }
    // The ledger hangs beside the first plate whose enemy still lives, since a held card has no
    // acting enemy of its own.
    EnemyView* anchor = nullptr;
    for (EnemyView* plate : _plates) {
        if (plate->enemy && !plate->enemy->is_dead()) {
            anchor = plate;
            break;
        }
    }
    // Must come before _record_serial is read below: clearing the old record raises the serial,
    // and a step holding the earlier number would count as stale and show nothing.
    begin_record_turn();
    _presenting = true;
    const RunState& run = _combat->context().run();
    std::vector<LedgerRow> rows;
    std::map<std::string, int> deltas;
    if (run.health() != health_before) {
        rows.push_back({"icon_health", "Health", ledger_change(health_before, run.health())});
    }
    if (run.sanity() != sanity_before) {
        rows.push_back({"icon_sanity", "Sanity", ledger_change(sanity_before, run.sanity())});
    }
    // Both keys are set even when nothing changed, so _totals gets an entry of 0 for them. The
    // rows above appear for real changes alone.
    deltas["health"] = run.health() - health_before;
    deltas["sanity"] = run.sanity() - sanity_before;
    std::string name = data->name();
    int serial = _record_serial;
    // With no anchor the handle is empty. The step is still queued and takes its turn, but its
    // callback returns at the first check.
    engine::NodeHandle<EnemyView> plate = anchor != nullptr ? anchor->handle_as<EnemyView>() : engine::NodeHandle<EnemyView>();
    std::string sound = run.sanity() != sanity_before ? "sting_horror_hit" : "";
    animator->queue_enemy_action(format("%s \u00b7 %s", name, HELD_HEAD), sound,
                                 [this, serial, plate, name, rows, deltas] {
                                     // Two things can go wrong between queueing and playing:
                                     // clear_record may have raised the serial, or the plate may
                                     // have been freed. Either way the step must not write into a
                                     // ledger that belongs to another record.
                                     if (serial != _record_serial || !plate || plate->is_freeing()) {
                                         return;
                                     }
                                     ledger->begin(name, std::string(HELD_HEAD));
                                     for (const LedgerRow& row : rows) {
                                         ledger->add_row(row.icon, row.lead, row.rest);
                                     }
                                     for (const auto& [key, amount] : deltas) {
                                         _totals[key] += amount;
                                     }
                                     // A held card claims the ledger's place when no plate has it
                                     // yet, and then without a chain, because no enemy caused the
                                     // change. on_enemy_acted later moves the ledger to the acting
                                     // plate and turns the chain on.
                                     if (!_ledger_plate) {
                                         _ledger_plate = plate;
                                         _chained = false;
                                     }
                                     place_ledger();
                                     if (!_selected && !_dragging) {
                                         refresh_previews(nullptr, nullptr);
                                     }
                                 });
    // Runs now that _presenting is set; settle calls it again once the flag is cleared.
    refresh_playable();
}

// Queues one enemy action: the ledger entry, the plates that arrived with it, then the flights of
// the cards it handed out. All texts and changes are worked out here and copied into the callback,
// which plays later.
void CombatScreen::on_enemy_acted(const EnemyRef& enemy, const IntentData& intent, const IntentOutcome& outcome) {
    std::vector<Insert> inserts = _held_inserts;
    // Takes the waiting plates, so that this step reveals those that arrived up to now and a later
    // action gets its own. The clear is needed because a moved-from vector has no guaranteed
    // content.
    std::vector<engine::NodeHandle<EnemyView>> arrivals = std::move(_arrivals);
    _arrivals.clear();
    EnemyView* acting = plate_of(enemy);
    // Without a plate there is no step to show, but the hidden arrivals and held cards still have
    // to come out, or they would stay behind until some later call.
    if (acting == nullptr) {
        reveal_arrivals(arrivals);
        queue_inserts();
        return;
    }
    begin_record_turn();
    _presenting = true;
    const CardDatabase* db = _combat->context().db();
    std::string head = ledger_head(intent, outcome, db);
    std::string name = enemy->data().name;
    std::vector<LedgerRow> rows = ledger_rows(*enemy, intent, outcome, db, inserts);
    std::map<std::string, int> deltas = action_deltas(outcome);
    int serial = _record_serial;
    engine::NodeHandle<EnemyView> plate = acting->handle_as<EnemyView>();
    std::string label = head.empty() ? name : format("%s \u00b7 %s", name, head);
    animator->queue_enemy_action(
        label, enemy_action_sound(intent, outcome), [this, serial, plate, name, head, rows, deltas, arrivals] {
            // A stale step leaves the ledger alone. The arrivals are revealed outside this check,
            // because new enemies must appear even when the record has been cleared.
            if (serial == _record_serial && plate && !plate->is_freeing()) {
                for (EnemyView* other : _plates) {
                    other->set_acting(other == plate.get());
                }
                ledger->begin(name, head);
                for (const LedgerRow& row : rows) {
                    ledger->add_row(row.icon, row.lead, row.rest);
                }
                for (const auto& [key, amount] : deltas) {
                    _totals[key] += amount;
                }
                // Unlike a held card, an enemy action takes the ledger over from whichever plate
                // had it.
                _ledger_plate = plate;
                _chained = true;
                place_ledger();
                if (!_selected && !_dragging) {
                    refresh_previews(nullptr, nullptr);
                }
            }
            reveal_arrivals(arrivals);
        });
    // Queued after the action, so the cards fly once the ledger has named them.
    queue_inserts();
    refresh_playable();
}

// Shows the plates that still exist, then lays the table out once for the whole group. An empty
// list skips the layout.
void CombatScreen::reveal_arrivals(const std::vector<engine::NodeHandle<EnemyView>>& arrivals) {
    for (const auto& plate : arrivals) {
        if (plate && !plate->is_freeing()) {
            plate->show();
        }
    }
    if (!arrivals.empty()) {
        layout_table();
    }
}

// Reveals at once what no enemy action has taken yet. Emptying _arrivals first keeps a later
// action from revealing the same plates again.
void CombatScreen::reveal_all_arrivals() {
    std::vector<engine::NodeHandle<EnemyView>> arrivals = std::move(_arrivals);
    _arrivals.clear();
    reveal_arrivals(arrivals);
}

// ---- Card flights ----

void CombatScreen::aim_animator() {
    // The animator's points are relative to its own position, so its global origin is subtracted
    // from each. The callers aim again before they queue, so flights follow the table as it is
    // laid out at that moment.
    Vec2 origin = animator->global_position();
    PileButton* discard = pile_button("discard");
    PileButton* draw = pile_button("draw");
    animator->discard_point = discard->global_rect().center() - origin;
    animator->draw_point = draw->global_rect().center() - origin;
    if (_layout) {
        // The hand point is the middle of the hand's span, at the height of a lone card's centre:
        // a span from 200 to 1000 gives x 600. Without a layout it falls back to the middle of the
        // screen's lower edge.
        auto [left, right] = _layout->hand_span();
        CombatLayout::CardPose pose = _layout->card_pose(0, 1, false);
        Vec2 point{(left + right) / 2.0f, pose.position.y + PlayerCardView::card_size().y / 2.0f};
        animator->hand_point = point + global_position() - origin;
    } else {
        animator->hand_point = Vec2{size().x / 2.0f, size().y} + global_position() - origin;
    }
}

void CombatScreen::on_card_inserted(const CardRef& card, Pile pile, int reason) {
    auto data = card->current_data(*_combat->context().db());
    // Either the reason or the card's own type is enough, so a madness card inserted for another
    // reason still flies as madness.
    bool madness = static_cast<CardTransformer::Reason>(reason) == CardTransformer::Reason::MADNESS ||
                   (data && data->card_type() == CardData::CardType::MADNESS);
    // During the enemy phase a flight now would run ahead of the action that caused it. The card
    // is held until on_enemy_acted queues it behind its step.
    if (_combat->phase() == Combat::Phase::ENEMY) {
        _held_inserts.push_back({card, pile, madness});
        return;
    }
    aim_animator();
    animator->queue(madness ? CombatAnimator::Kind::INSERT_MADNESS : CombatAnimator::Kind::INSERT, *card, pile);
}

void CombatScreen::on_card_transformed(const CardRef& card, const std::string& from_card_id, int reason) {
    aim_animator();
    auto why = static_cast<CardTransformer::Reason>(reason);
    // Reveal and decay pass on the id of the card as it was before; any other reason plays the
    // plain transform, without the old id.
    if (why == CardTransformer::Reason::REVEAL) {
        animator->queue(CombatAnimator::Kind::REVEAL, *card, Pile::HAND, from_card_id);
    } else if (why == CardTransformer::Reason::DECAY) {
        animator->queue(CombatAnimator::Kind::DECAY, *card, Pile::HAND, from_card_id);
    } else {
        animator->queue(CombatAnimator::Kind::TRANSFORM, *card, Pile::HAND);
    }
}

// Empties the held list into the animator, one flight per card in the order they were inserted. An
// empty list returns before the animator is aimed.
void CombatScreen::queue_inserts() {
    std::vector<Insert> inserts = std::move(_held_inserts);
    _held_inserts.clear();
    if (inserts.empty()) {
        return;
    }
    aim_animator();
    for (const Insert& insert : inserts) {
        int serial = _record_serial;
        CardRef card = insert.card;
        bool madness = insert.madness;
        Pile inserted = insert.pile;
        animator->queue(
            madness ? CombatAnimator::Kind::INSERT_MADNESS : CombatAnimator::Kind::INSERT, *card, inserted, "",
            [this, serial, card, madness] { land(serial, card, madness); },
            [this, card, inserted] {
                if (_combat == nullptr) {
                    return inserted;
                }
                return _combat->context().run().deck().pile_of(card).value_or(inserted);
            });
    }
}

void CombatScreen::land(int serial, const CardRef& card, bool madness) {
    // A landing counts only for the record it was queued under, and only while a record is open;
    // -1 means none is.
    if (serial != _record_serial || _record_turn < 0 || _combat == nullptr) {
        return;
    }
    std::optional<Pile> pile = _combat->context().run().deck().pile_of(card);
    // A card that is now in hand, or in no pile, has no tab to raise.
    if (!pile || (*pile != Pile::DISCARD && *pile != Pile::DRAW)) {
        return;
    }
    std::string key = *pile == Pile::DISCARD ? "discard" : "draw";
    // The count runs per pile for the whole record: three cards landing in the discard show +1, +2
    // and +3. The icon is that of the card that landed last.
    int count = ++_tabs[key];
    pile_button(key)->show_tab(format("+%d", count),
                               madness ? "icon_madness" : *pile == Pile::DISCARD ? "icon_pile_discard" : "icon_pile_draw");
}

// ---- The ledger ----

void CombatScreen::place_ledger() {
    EnemyView* plate = _ledger_plate && !_ledger_plate->is_freeing() ? _ledger_plate.get() : nullptr;
    if (!_layout || plate == nullptr || ledger->text().empty()) {
        ledger_chain->hide();
        return;
    }
    ledger->show();
    Rect2 acting = to_table(plate->mount_rect());
    Rects mounts = mount_rects();
    Rects avoid = shown_narration_rects();
    if (location_label->is_visible()) {
        avoid.push_back(location_label->rect());
    }
    CombatLayout::LedgerPlace place;
    // Position and ring side depend on each other: the side follows from where the ledger lands,
    // and the ring is set on the slip whose size is used to place it. The loop stops once the ring
    // already sits on the side that faces the plate, and the limit of three keeps it from flipping
    // back and forth without end.
    for (int attempt = 0; attempt < 3; ++attempt) {
        place = _layout->ledger_position(ledger->slip_size(), ledger->turn(), acting, mounts, avoid);
        TurnLedger::RingSide side = !_chained        ? TurnLedger::RingSide::NONE
                                    : place.right_of ? TurnLedger::RingSide::LEFT
                                                     : TurnLedger::RingSide::RIGHT;
        if (ledger->ring_side() == side) {
            break;
        }
        ledger->set_ring_side(side);
    }
    ledger->place(place.position);
    if (!_chained) {
        ledger_chain->hide();
        return;
    }
    float name_y = kit::rect("combat/enemy/name").position.y;
    Vec2 inset = kit::pair("combat/chain/ledger_to_inset");
    // The chain leaves the plate's edge nearest the ledger, at the height of the enemy's name.
    Vec2 from{place.right_of ? acting.end().x : acting.position.x, acting.position.y + name_y};
    Vec2 size = ledger->slip_size();
    // It ends inside the ledger's facing edge. With an inset of 12, a ledger at x 500 right of the
    // plate gives 512; one at x 100 and 200 wide, on the left, gives 288.
    Vec2 to{place.right_of ? place.position.x + inset.x : place.position.x + size.x - inset.x,
            place.position.y + inset.y};
    ledger_chain->set_ends(from, to, kit::measure("combat/chain/ledger_lift"));
    ledger_chain->show();
}

void CombatScreen::clear_record() {
    // Raising the serial cancels every ledger step and landing still queued, as each compares the
    // number it was given. _presenting, the held inserts and the arrivals are not touched here.
    ++_record_serial;
    _record_turn = -1;
    ledger->clear();
    ledger->hide();
    ledger_chain->hide();
    _totals.clear();
    _tabs.clear();
    for (const auto& [kind, button] : _piles) {
        button->clear_tab();
    }
    for (EnemyView* plate : _plates) {
        plate->set_acting(false);
    }
    _ledger_plate = {};
    _chained = false;
}

void CombatScreen::clear_stale_record() {
    // A record stays readable after the replay and goes only once nothing is being presented, so a
    // running replay doesn't lose its ledger.
    if (_record_turn >= 0 && !_presenting) {
        clear_record();
    }
}

void CombatScreen::on_animator_finished() {
    if (!_presenting) {
        return;
    }
    // After a skip, settling waits for a deferred call, so _presenting is still true for whatever
    // else runs in the meantime. _settle_queued keeps repeated finishes from queueing it twice.
    if (animator->skipped_by_input()) {
        if (!_settle_queued) {
            _settle_queued = true;
            call_deferred([this] {
                _settle_queued = false;
                settle();
            });
        }
    } else {
        settle();
    }
}

// Ends the replay but keeps the ledger, the totals and the pile tabs on the table; clear_record
// removes those. A second call does nothing.
void CombatScreen::settle() {
    if (!_presenting) {
        return;
    }
    _presenting = false;
    for (EnemyView* plate : _plates) {
        plate->set_acting(false);
    }
    refresh_playable();
}

}  // namespace quennor
