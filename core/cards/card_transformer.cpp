/*
 * Checks, performs and announces changes to the deck's cards. Every operation on an existing copy
 * first passes in_deck; transform, reveal and decay then meet in change_identity, while remove and
 * insert work through the deck. Signals go out after the change, so listeners see the new state.
 */
#include "core/cards/card_transformer.h"

#include "core/cards/card_instance_factory.h"
#include "core/data/card_database.h"
#include "core/rng.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* CARD_TRANSFORMER_OWNER = "CardTransformer";
}  // namespace

bool CardTransformer::in_deck(const CardRef& copy, const char* operation) const {
    if (copy && _deck->pile_of(copy)) {
        return true;
    }
    log::error(CARD_TRANSFORMER_OWNER, format(NOT_IN_DECK, operation, copy ? copy->text() : "null"));
    return false;
}

bool CardTransformer::change_identity(const CardRef& copy, const std::string& card_id, Reason reason) {
    if (!_db->has_card(card_id)) {
        log::error(CARD_TRANSFORMER_OWNER, format(UNKNOWN_CARD, card_id));
        return false;
    }
    // Refusing the same id means that the id before, as sent by the signal, differs from the new
    // one in every identity change.
    if (card_id == copy->card_id()) {
        log::error(CARD_TRANSFORMER_OWNER, format(ALREADY_THAT_CARD, copy->text(), card_id));
        return false;
    }
    // Must be a copy of the text, because the next line overwrites the member. The upgraded flag
    // stays, so an upgraded copy remains upgraded as its new card.
    const std::string before = copy->_card_id;
    copy->_card_id = card_id;
    card_transformed.emit(copy, before, reason);
    return true;
}

bool CardTransformer::transform(const CardRef& copy, const std::string& card_id, Reason reason) {
    return in_deck(copy, "transform") && change_identity(copy, card_id, reason);
}

bool CardTransformer::reveal(const CardRef& copy) {
    if (!in_deck(copy, "reveal")) {
        return false;
    }
    auto data = copy->current_data(*_db);
    if (!data || !data->has_tag(CardTag::UNKNOWABLE) || data->reveals_as().empty()) {
        log::error(CARD_TRANSFORMER_OWNER, format(NOT_UNKNOWABLE, copy->text()));
        return false;
    }
    const auto& options = data->reveals_as();
    // Drawn only after the checks, so a refused copy uses no random number. Three options give an
    // index from 0 to 2.
    auto pick = _rng->draw(std::int64_t{0}, static_cast<std::int64_t>(options.size()) - 1);
    return change_identity(copy, options[static_cast<std::size_t>(pick)], Reason::REVEAL);
}

bool CardTransformer::decay(const CardRef& copy) {
    if (!in_deck(copy, "decay")) {
        return false;
    }
    auto data = copy->current_data(*_db);
    // Having no grey variant is an ordinary outcome, so it gives false without an error line.
    if (!data || data->grey_variant().empty()) {
        return false;
    }
    return change_identity(copy, data->grey_variant(), Reason::DECAY);
}

bool CardTransformer::upgrade(const CardRef& copy, Reason reason) {
    if (!in_deck(copy, "upgrade")) {
        return false;
    }
    const CardData* plain = _db->get_card(copy->card_id());
    if (copy->upgraded() || !plain || !plain->upgrade()) {
        return false;
    }
    copy->_upgraded = true;
    // The card id does not change here, so the id before equals the current one; that tells an
    // upgrade from a transformation.
    card_transformed.emit(copy, copy->card_id(), reason);
    return true;
}

bool CardTransformer::remove(const CardRef& copy, Reason reason) {
    if (!in_deck(copy, "remove")) {
        return false;
    }
    // Noted before the removal, after which pile_of would find nothing. The dereference relies on
    // in_deck having just found the copy.
    const DeckState::Pile pile = *_deck->pile_of(copy);
    if (!_deck->remove_card(copy)) {
        return false;
    }
    card_removed.emit(copy, pile, reason);
    return true;
}

CardRef CardTransformer::insert(const std::string& card_id, DeckState::Pile pile, Reason reason) {
    CardRef copy = _factory->create(card_id);
    if (!copy || !_deck->add_card(copy, pile)) {
        return nullptr;
    }
    // The pile is asked for again because a full hand diverts the copy: insert into HAND with
    // seven cards held reports DISCARD.
    card_inserted.emit(copy, *_deck->pile_of(copy), reason);
    return copy;
}

}  // namespace quennor
