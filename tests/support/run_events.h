/*
 * Turns signals into text by connecting lambdas that format their arguments and append one string
 * to a shared vector. The watch overloads cover a deck, a transformer and a run, and the run's
 * overload can pull in the other two. Since all of them append to the same vector, lines from
 * different objects interleave just as the signals fired. Text helpers for piles, reasons and card
 * lists keep the wording the same across signals.
 */
#pragma once
// Writes the signals of a run's objects as short lines in the order they fire, so a test can compare the
// whole sequence at once ("sanity 40->9", "moved strike#1 draw->hand", "inserted m_one#6 discard").

#include <string>
#include <vector>

#include "core/cards/card_transformer.h"
#include "core/cards/deck_state.h"
#include "core/run_state.h"
#include "platform/signal.h"

namespace quennor::testing {

// The connected lambdas capture this, so the object must stay at one address for as long as the
// watched objects can signal.
class RunEvents : public ConnectionOwner {
public:
    std::vector<std::string> lines;

    // Empties the record but leaves the connections in place, so recording goes on with the next
    // signal.
    void clear() { lines.clear(); }
    // Public so that other recorders, such as SceneFixture::watch, can put their own lines into
    // the same sequence.
    void add(std::string line) { lines.push_back(std::move(line)); }

    static std::string pile(DeckState::Pile pile) { return DeckState::pile_key(pile); }
    // Joins with a comma and no space: two copies give "strike#1,strike#2", an empty list gives
    // "".
    static std::string names(const std::vector<CardRef>& copies) {
        std::string text;
        for (const auto& copy : copies) {
            text += (text.empty() ? "" : ",") + copy->text();
        }
        return text;
    }

    void watch(DeckState& deck) {
        deck.card_moved.connect(*this, [this](const CardRef& c, DeckState::Pile from, DeckState::Pile to) {
            add("moved " + c->text() + " " + pile(from) + "->" + pile(to));
        });
        deck.card_added.connect(*this, [this](const CardRef& c, DeckState::Pile p) { add("added " + c->text() + " " + pile(p)); });
        // The deck's line starts with "removed" and the transformer's with "transformer removed",
        // so the two stay apart when both are watched.
        deck.card_removed.connect(*this,
                                  [this](const CardRef& c, DeckState::Pile p) { add("removed " + c->text() + " " + pile(p)); });
        deck.pile_shuffled.connect(*this, [this](DeckState::Pile p) { add("shuffled " + pile(p)); });
        deck.discard_reshuffled.connect(*this, [this](int n) { add("reshuffled " + std::to_string(n)); });
        // A reason other than HAND_FULL is written as no_cards; two draws lost to a full hand give
        // "skipped 2 hand_full".
        deck.draws_skipped.connect(*this, [this](int n, DeckState::SkipReason reason) {
            add("skipped " + std::to_string(n) + (reason == DeckState::SkipReason::HAND_FULL ? " hand_full" : " no_cards"));
        });
        deck.hand_discarded.connect(*this, [this](const std::vector<CardRef>& discarded, const std::vector<CardRef>& kept) {
            add("hand discarded [" + names(discarded) + "] kept [" + names(kept) + "]");
        });
    }

    static std::string reason(CardTransformer::Reason reason) {
        using R = CardTransformer::Reason;
        switch (reason) {
            case R::EFFECT: return "effect";
            case R::REVEAL: return "reveal";
            case R::CORRUPTION: return "corruption";
            case R::MADNESS: return "madness";
            case R::REWARD: return "reward";
            case R::DECAY: return "decay";
            case R::REST: return "rest";
            case R::SHOP: return "shop";
        }
        // Reached for a value that none of the cases names; the switch has no default, so a
        // compiler can warn about an enumerator left out.
        return "?";
    }

    void watch(CardTransformer& transformer) {
        transformer.card_transformed.connect(*this, [this](const CardRef& c, const std::string& before, CardTransformer::Reason r) {
            add("transformed " + before + "->" + c->text() + " " + reason(r));
        });
        transformer.card_inserted.connect(*this, [this](const CardRef& c, DeckState::Pile p, CardTransformer::Reason r) {
            add("inserted " + c->text() + " " + pile(p) + " " + reason(r));
        });
        transformer.card_removed.connect(*this, [this](const CardRef& c, DeckState::Pile p, CardTransformer::Reason r) {
            add("transformer removed " + c->text() + " " + pile(p) + " " + reason(r));
        });
    }

    // The run's own signals, and its deck's and transformer's when `all` is set.
    void watch(RunState& run, bool all = false) {
        // Builds the handler for one named number: value("gold") turns a change from 10 to 15 into
        // "gold 10->15". The inner lambda copies the name pointer, which stays valid because the
        // names passed below are string literals.
        auto value = [this](const char* name) {
            return [this, name](int old, int now) { add(std::string(name) + " " + std::to_string(old) + "->" + std::to_string(now)); };
        };
        run.health_changed.connect(*this, value("health"));
        run.sanity_changed.connect(*this, value("sanity"));
        run.clues_changed.connect(*this, value("clues"));
        run.gold_changed.connect(*this, value("gold"));
        run.curiosity_changed.connect(*this, value("curiosity"));
        run.story_event_recorded.connect(*this, [this](const std::string& id) { add("event " + id); });
        run.madness_added.connect(*this, [this](int p, const CardRef& c) { add("madness " + std::to_string(p) + " " + c->text()); });
        // Either side may be null, which stands for an empty Pocket and is written as "none".
        run.pocket_changed.connect(*this, [this](const RunState::Item& old, const RunState::Item& now) {
            add("pocket " + (old ? old->id : std::string("none")) + "->" + (now ? now->id : std::string("none")));
        });
        run.run_ended.connect(*this, [this](RunState::Outcome o) { add("ended " + RunState::outcome_key(o)); });
        if (all) {
            watch(run.deck());
            watch(run.transformer());
        }
    }
};

}  // namespace quennor::testing
