#pragma once
// The run's cards in five ordered piles. Moves copies between piles, draws into the hand up to the hand
// limit, reshuffles the discard pile when the draw pile runs out, discards the hand at the end of a turn
// (keeping Retain cards), exhausts, adds and removes copies, and announces every move by a signal. The run
// state owns one; the fight, the scene, the transformer and the effects act on it; screens listen.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cards/card_instance.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class CardDatabase;
class CardInstanceFactory;
class Rng;

class DeckState {
public:
    // Also the order of listings and of the save.
    enum class Pile { DRAW, HAND, DISCARD, EXHAUST, IN_PLAY };
    enum class SkipReason { HAND_FULL, NO_CARDS };

    static constexpr int HAND_LIMIT = 7;
    static constexpr int PILE_COUNT = 5;
    // What pile_of answers for a copy in no pile.
    static constexpr std::optional<Pile> NOT_IN_DECK = std::nullopt;
    static constexpr const char* PILE_KEYS[] = {"draw", "hand", "discard", "exhaust", "in_play"};

    static constexpr const char* ADD_NULL = "cannot add a null card";
    static constexpr const char* ADD_PRESENT = "cannot add %s: it is already in the deck";
    static constexpr const char* EXHAUST_ABSENT = "cannot exhaust %s: it is not in the deck";
    static constexpr const char* EXHAUST_AGAIN = "cannot exhaust %s: it is already exhausted";
    static constexpr const char* REMOVE_ABSENT = "cannot remove %s: it is not in the deck";
    static constexpr const char* PLAY_NOT_IN_HAND = "cannot play %s: it is not in the hand";
    static constexpr const char* FINISH_NOT_IN_PLAY = "cannot finish playing %s: it is not in play";
    static constexpr const char* DRAW_NOT_IN_DRAW_PILE = "cannot draw %s: it is not in the draw pile";

    struct DrawResult {
        std::vector<CardRef> drawn;  // in draw order
        int skipped_hand_full = 0;
        int skipped_no_cards = 0;
    };

    // Each copy that may be added goes to the draw pile in the given order; then one shuffle (no signal).
    DeckState(Rng& rng, const CardDatabase& db, const std::vector<CardRef>& cards = {});
    DeckState(const DeckState&) = delete;
    DeckState& operator=(const DeckState&) = delete;

    [[nodiscard]] std::vector<CardRef> get_pile(Pile pile) const { return _piles[index(pile)]; }
    [[nodiscard]] int pile_size(Pile pile) const { return static_cast<int>(_piles[index(pile)].size()); }
    [[nodiscard]] int size() const;
    // Piles in enum order, each in its order.
    [[nodiscard]] std::vector<CardRef> all_cards() const;
    [[nodiscard]] std::optional<Pile> pile_of(const CardRef& copy) const;
    [[nodiscard]] int count_type(CardData::CardType type) const;

    DrawResult draw(int count);
    std::vector<CardRef> discard_hand();
    bool exhaust(const CardRef& copy);
    bool add_card(const CardRef& copy, Pile pile);
    bool remove_card(const CardRef& copy);
    bool begin_play(const CardRef& copy);
    bool finish_play(const CardRef& copy, bool exhausted);
    bool draw_card(const CardRef& copy);
    void gather_into_draw();
    void shuffle_draw_pile();

    // One array of {"id", "card", "upgraded"} per pile key, in pile order (index 0: bottom of the draw pile).
    [[nodiscard]] Json to_save() const;
    // Draws nothing and emits nothing. Null after an error line when the fragment is malformed.
    [[nodiscard]] static std::unique_ptr<DeckState> restored(Rng& rng, const CardDatabase& db,
                                                             const CardInstanceFactory& factory, const Json& saved);
    [[nodiscard]] static std::string pile_key(Pile pile);

    [[nodiscard]] const CardDatabase& db() const { return *_db; }

    Signal<const CardRef&, Pile, Pile> card_moved;  // copy, from, to
    Signal<const CardRef&, Pile> card_added;        // copy, the pile it really went to
    Signal<const CardRef&, Pile> card_removed;      // copy, the pile it was in
    Signal<Pile> pile_shuffled;                     // always DRAW
    Signal<int> discard_reshuffled;                 // number of cards
    Signal<int, SkipReason> draws_skipped;
    Signal<const std::vector<CardRef>&, const std::vector<CardRef>&> hand_discarded;  // discarded, retained

private:
    static std::size_t index(Pile pile) { return static_cast<std::size_t>(pile); }
    std::vector<CardRef>& pile_list(Pile pile) { return _piles[index(pile)]; }
    // Takes the copy out of the pile and says where it was.
    bool take_from(const CardRef& copy, Pile pile);
    void move(const CardRef& copy, Pile from, Pile to);
    [[nodiscard]] bool hand_full() const { return pile_size(Pile::HAND) >= HAND_LIMIT; }

    Rng* _rng;
    const CardDatabase* _db;
    std::array<std::vector<CardRef>, PILE_COUNT> _piles;
};

}  // namespace quennor
