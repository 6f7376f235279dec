/*
 * Turns a card record's address into an unsigned number stored in a JSON subject, and later
 * recognises the record by comparing addresses.
 */
#include "scenes/shell/tip_subject.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace quennor::tip_subject {

namespace {

std::uint64_t address_of(const LocationCardData* card) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(card));
}

}  // namespace

void pin_card(Json& subject, const LocationCardData* card) {
    if (!subject.is_object()) return;
    if (card == nullptr) {
        subject.erase(CARD);
        return;
    }
    subject[CARD] = address_of(card);
}

bool has_pinned_card(const Json& subject) {
    if (!subject.is_object()) return false;
    auto found = subject.find(CARD);
    return found != subject.end() && found->is_number_unsigned() && found->get<std::uint64_t>() != 0;
}

bool is_pinned_to(const Json& subject, const LocationCardData* card) {
    // The pin check must come first: a const subscript needs an existing key, and the read needs
    // an unsigned number.
    return card != nullptr && has_pinned_card(subject) && subject[CARD].get<std::uint64_t>() == address_of(card);
}

}  // namespace quennor::tip_subject
