/*
 * Keeps each copy in one of five vectors and moves it between them, with a signal for listeners.
 * The end of the draw vector is its top. Playing takes two calls, begin_play and then finish_play,
 * with the copy in IN_PLAY between them. Most single moves share move, whose callers check the
 * source pile first; shuffles and random insertions draw from the shared random source, so their
 * order affects later results.
 */
#include "core/cards/deck_state.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/cards/card_instance_factory.h"
#include "core/data/card_database.h"
#include "core/rng.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* DECK_STATE_OWNER = "DeckState";
constexpr const char* BAD_SAVED_DECK = "saved deck has no array \"%s\"";
// Lets loops walk the enum. Piles and PILE_KEYS are indexed by enum value, so a new pile needs a
// place in this list, the keys and PILE_COUNT alike.
constexpr std::array<DeckState::Pile, DeckState::PILE_COUNT> PILES = {
    DeckState::Pile::DRAW, DeckState::Pile::HAND, DeckState::Pile::DISCARD, DeckState::Pile::EXHAUST,
    DeckState::Pile::IN_PLAY};
}  // namespace

DeckState::DeckState(Rng& rng, const CardDatabase& db, const std::vector<CardRef>& cards) : _rng(&rng), _db(&db) {
    auto& draw_pile = pile_list(Pile::DRAW);
    // pile_of sees the copies placed so far, so a copy listed twice goes in once.
    for (const auto& copy : cards) {
        if (!copy) {
            log::error(DECK_STATE_OWNER, ADD_NULL);
        } else if (pile_of(copy)) {
            log::error(DECK_STATE_OWNER, format(ADD_PRESENT, copy->text()));
        } else {
            draw_pile.push_back(copy);
        }
    }
    _rng->shuffle(draw_pile);
}

int DeckState::size() const {
    std::size_t total = 0;
    for (const auto& pile : _piles) {
        total += pile.size();
    }
    return static_cast<int>(total);
}

std::vector<CardRef> DeckState::all_cards() const {
    std::vector<CardRef> cards;
    cards.reserve(static_cast<std::size_t>(size()));
    for (const auto& pile : _piles) {
        cards.insert(cards.end(), pile.begin(), pile.end());
    }
    return cards;
}

std::optional<DeckState::Pile> DeckState::pile_of(const CardRef& copy) const {
    if (!copy) {
        return NOT_IN_DECK;
    }
    for (Pile pile : PILES) {
        const auto& list = _piles[index(pile)];
        // Compares pointers, not card ids: two copies of the same card are different entries.
        if (std::find(list.begin(), list.end(), copy) != list.end()) {
            return pile;
        }
    }
    return NOT_IN_DECK;
}

int DeckState::count_type(CardData::CardType type) const {
    int count = 0;
    for (const auto& pile : _piles) {
        for (const auto& copy : pile) {
            auto data = copy->current_data(*_db);
            // The conditional binds more loosely than &&, so a copy with an unknown card id adds
            // 0. Exhausted copies count too.
            count += data && data->card_type() == type ? 1 : 0;
        }
    }
    return count;
}

bool DeckState::take_from(const CardRef& copy, Pile pile) {
    auto& list = pile_list(pile);
    auto it = std::find(list.begin(), list.end(), copy);
    if (it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}

// The copy must be in `from`, since a failed take_from is not noticed and the copy would end up in
// two piles. `copy` must not refer to an element of that pile either: the erase would shift or
// destroy it before the push_back.
void DeckState::move(const CardRef& copy, Pile from, Pile to) {
    take_from(copy, from);
    pile_list(to).push_back(copy);
    card_moved.emit(copy, from, to);
}

DeckState::DrawResult DeckState::draw(int count) {
    DrawResult result;
    for (int done = 0; done < count; ++done) {
        const int left = count - done;
        // Tested before the draw pile, so a full hand never causes a reshuffle. With 5 cards in
        // hand and a count of 3, two are drawn and one is skipped. A count of zero or less does
        // nothing.
        if (hand_full()) {
            result.skipped_hand_full = left;
            break;
        }
        auto& draw_pile = pile_list(Pile::DRAW);
        if (draw_pile.empty()) {
            auto& discard = pile_list(Pile::DISCARD);
            if (discard.empty()) {
                result.skipped_no_cards = left;
                break;
            }
            // Counted before the clear. The reshuffled cards get no card_moved of their own, only
            // this one signal with their number.
            const int moved = static_cast<int>(discard.size());
            draw_pile.insert(draw_pile.end(), discard.begin(), discard.end());
            discard.clear();
            _rng->shuffle(draw_pile);
            discard_reshuffled.emit(moved);
        }
        // Held by value, because pop_back destroys the pile's own reference.
        CardRef copy = draw_pile.back();
        draw_pile.pop_back();
        pile_list(Pile::HAND).push_back(copy);
        result.drawn.push_back(copy);
        card_moved.emit(copy, Pile::DRAW, Pile::HAND);
    }
    // Either shortage ends the loop, so at most one of these two signals is sent, after the moves
    // of the cards that were drawn.
    if (result.skipped_hand_full > 0) {
        draws_skipped.emit(result.skipped_hand_full, SkipReason::HAND_FULL);
    }
    if (result.skipped_no_cards > 0) {
        draws_skipped.emit(result.skipped_no_cards, SkipReason::NO_CARDS);
    }
    return result;
}

std::vector<CardRef> DeckState::discard_hand() {
    std::vector<CardRef> discarded;
    std::vector<CardRef> retained;
    for (const auto& copy : pile_list(Pile::HAND)) {
        (copy->has_tag(CardTag::RETAIN, *_db) ? retained : discarded).push_back(copy);
    }
    // The hand is replaced before the first signal, so listeners already see only the retained
    // cards. The loop below walks a local list, which changes to the piles cannot disturb.
    pile_list(Pile::HAND) = retained;
    for (const auto& copy : discarded) {
        pile_list(Pile::DISCARD).push_back(copy);
        card_moved.emit(copy, Pile::HAND, Pile::DISCARD);
    }
    // Sent even when the hand was empty, with two empty lists.
    hand_discarded.emit(discarded, retained);
    return discarded;
}

bool DeckState::exhaust(const CardRef& copy) {
    auto from = pile_of(copy);
    if (!from) {
        log::error(DECK_STATE_OWNER, format(EXHAUST_ABSENT, copy ? copy->text() : "null"));
        return false;
    }
    // Moving within the same pile would only reorder it and announce a move that did not happen.
    if (*from == Pile::EXHAUST) {
        log::error(DECK_STATE_OWNER, format(EXHAUST_AGAIN, copy->text()));
        return false;
    }
    move(copy, *from, Pile::EXHAUST);
    return true;
}

bool DeckState::add_card(const CardRef& copy, Pile pile) {
    if (!copy) {
        log::error(DECK_STATE_OWNER, ADD_NULL);
        return false;
    }
    if (pile_of(copy)) {
        log::error(DECK_STATE_OWNER, format(ADD_PRESENT, copy->text()));
        return false;
    }
    // Only the hand has a limit; at seven cards the copy goes to the discard pile instead, and
    // card_added names that pile.
    Pile target = pile == Pile::HAND && hand_full() ? Pile::DISCARD : pile;
    auto& list = pile_list(target);
    if (target == Pile::DRAW) {
        // The upper bound is the size, not size - 1, so the copy can also land on top: three cards
        // leave four places, 0 to 3.
        auto at = _rng->draw(std::int64_t{0}, static_cast<std::int64_t>(list.size()));
        list.insert(list.begin() + at, copy);
    } else {
        list.push_back(copy);
    }
    card_added.emit(copy, target);
    return true;
}

bool DeckState::remove_card(const CardRef& copy) {
    auto from = pile_of(copy);
    if (!from) {
        log::error(DECK_STATE_OWNER, format(REMOVE_ABSENT, copy ? copy->text() : "null"));
        return false;
    }
    take_from(copy, *from);
    card_removed.emit(copy, *from);
    return true;
}

bool DeckState::begin_play(const CardRef& copy) {
    // An empty optional is unequal to HAND, so null and absent copies are refused here too.
    if (pile_of(copy) != Pile::HAND) {
        log::error(DECK_STATE_OWNER, format(PLAY_NOT_IN_HAND, copy ? copy->text() : "null"));
        return false;
    }
    move(copy, Pile::HAND, Pile::IN_PLAY);
    return true;
}

bool DeckState::finish_play(const CardRef& copy, bool exhausted) {
    if (pile_of(copy) != Pile::IN_PLAY) {
        log::error(DECK_STATE_OWNER, format(FINISH_NOT_IN_PLAY, copy ? copy->text() : "null"));
        return false;
    }
    // The copy left the hand in begin_play, so it takes up no hand space while it is in play.
    move(copy, Pile::IN_PLAY, exhausted ? Pile::EXHAUST : Pile::DISCARD);
    return true;
}

bool DeckState::draw_card(const CardRef& copy) {
    if (pile_of(copy) != Pile::DRAW) {
        log::error(DECK_STATE_OWNER, format(DRAW_NOT_IN_DRAW_PILE, copy ? copy->text() : "null"));
        return false;
    }
    // A full hand is refused quietly: no error line and no draws_skipped, only false.
    if (hand_full()) {
        return false;
    }
    move(copy, Pile::DRAW, Pile::HAND);
    return true;
}

void DeckState::gather_into_draw() {
    for (Pile pile : {Pile::HAND, Pile::DISCARD, Pile::EXHAUST, Pile::IN_PLAY}) {
        // A copy of the list: each move takes the copy out of the pile being walked.
        for (const auto& copy : get_pile(pile)) {
            move(copy, pile, Pile::DRAW);
        }
    }
    // One shuffle after all the moves, so the order in which the piles were gathered does not
    // show.
    shuffle_draw_pile();
}

void DeckState::shuffle_draw_pile() {
    _rng->shuffle(pile_list(Pile::DRAW));
    pile_shuffled.emit(Pile::DRAW);
}

Json DeckState::to_save() const {
    Json saved = Json::object();
    for (Pile pile : PILES) {
        Json list = Json::array();
        for (const auto& copy : _piles[index(pile)]) {
            list.push_back(copy->to_save());
        }
        saved[pile_key(pile)] = std::move(list);
    }
    return saved;
}

std::unique_ptr<DeckState> DeckState::restored(Rng& rng, const CardDatabase& db, const CardInstanceFactory& factory,
                                               const Json& saved) {
    // The deck starts empty and the piles are filled directly, which keeps the saved order and
    // sends no signals. add_card would place draw cards at random and divert cards from a full
    // hand.
    auto deck = std::make_unique<DeckState>(rng, db);
    for (Pile pile : PILES) {
        const std::string key = pile_key(pile);
        auto it = saved.is_object() ? saved.find(key) : saved.end();
        if (!saved.is_object() || it == saved.end() || !it->is_array()) {
            log::error(DECK_STATE_OWNER, format(BAD_SAVED_DECK, key));
            return nullptr;
        }
        auto& list = deck->pile_list(pile);
        list.reserve(it->size());
        for (const auto& entry : *it) {
            auto copy = factory.restore(entry);
            // One bad entry rejects the whole deck; the partly filled one is freed on return.
            if (!copy) {
                return nullptr;
            }
            list.push_back(std::move(copy));
        }
    }
    return deck;
}

std::string DeckState::pile_key(Pile pile) {
    return PILE_KEYS[index(pile)];
}

}  // namespace quennor
