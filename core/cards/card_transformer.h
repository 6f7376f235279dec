#pragma once
// The one door for the deck changes that screens show and count: a copy taking another card's identity
// (transformation, revelation, grey decay), an upgrade, a new copy entering the deck and a copy leaving it.
// Each change carries a reason so a screen can animate a reveal unlike a decay. The run state makes one over
// its card database, factory, deck and random source.

#include <string>

#include "core/cards/card_instance.h"
#include "core/cards/deck_state.h"
#include "platform/signal.h"

namespace quennor {

class CardDatabase;
class CardInstanceFactory;
class Rng;

class CardTransformer {
public:
    // Never saved or recorded: nothing may rely on the members' values. CORRUPTION is reserved for the
    // screens that name it; no rule emits it yet.
    enum class Reason { EFFECT, REVEAL, CORRUPTION, MADNESS, REWARD, DECAY, REST, SHOP };

    static constexpr const char* NOT_IN_DECK = "cannot %s %s: it is not in the deck";
    static constexpr const char* UNKNOWN_CARD = "unknown card id \"%s\"";
    static constexpr const char* ALREADY_THAT_CARD = "cannot transform %s: it is already %s";
    static constexpr const char* NOT_UNKNOWABLE = "cannot reveal %s: it is not Unknowable";

    CardTransformer(const CardDatabase& db, CardInstanceFactory& factory, DeckState& deck, Rng& rng)
        : _db(&db), _factory(&factory), _deck(&deck), _rng(&rng) {}
    CardTransformer(const CardTransformer&) = delete;
    CardTransformer& operator=(const CardTransformer&) = delete;

    bool transform(const CardRef& copy, const std::string& card_id, Reason reason);
    bool reveal(const CardRef& copy);
    bool decay(const CardRef& copy);
    bool upgrade(const CardRef& copy, Reason reason);
    bool remove(const CardRef& copy, Reason reason);
    // The new copy, or null.
    CardRef insert(const std::string& card_id, DeckState::Pile pile, Reason reason);

    Signal<const CardRef&, const std::string&, Reason> card_transformed;  // copy, card id before, reason
    Signal<const CardRef&, DeckState::Pile, Reason> card_inserted;        // copy, the pile it went to
    Signal<const CardRef&, DeckState::Pile, Reason> card_removed;         // copy, the pile it was in

private:
    [[nodiscard]] bool in_deck(const CardRef& copy, const char* operation) const;
    bool change_identity(const CardRef& copy, const std::string& card_id, Reason reason);

    const CardDatabase* _db;
    CardInstanceFactory* _factory;
    DeckState* _deck;
    Rng* _rng;
};

}  // namespace quennor
