/*
 * Creates card copies for a run and rebuilds saved ones. New copies pass through create, the one
 * place that advances the id counter, while restore keeps the saved id and leaves the counter as
 * it is.
 */
#include "core/cards/card_instance_factory.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "core/data/card_database.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* CARD_INSTANCE_FACTORY_OWNER = "CardInstanceFactory";
constexpr const char* BAD_SAVED_CARD = "saved card is not {\"id\", \"card\", \"upgraded\"}";
constexpr const char* IDS_EXHAUSTED = "no instance ids are left";
}  // namespace

CardRef CardInstanceFactory::create(const std::string& card_id, bool upgraded) {
    if (!_db->has_card(card_id)) {
        log::error(CARD_INSTANCE_FACTORY_OWNER, format(UNKNOWN_CARD, card_id));
        return nullptr;
    }
    // Tested before the increment below, which would overflow; the largest int itself is therefore
    // never handed out.
    if (_next_id == std::numeric_limits<int>::max()) {
        // Only a hostile save can bring the counter here; wrapping would hand out ids twice.
        log::error(CARD_INSTANCE_FACTORY_OWNER, IDS_EXHAUSTED);
        return nullptr;
    }
    return std::make_shared<CardInstance>(_next_id++, card_id, upgraded);
}

std::vector<CardRef> CardInstanceFactory::create_many(const std::vector<std::string>& card_ids) {
    std::vector<CardRef> copies;
    copies.reserve(card_ids.size());
    for (const auto& id : card_ids) {
        // The result can be shorter than the input, so positions in the two lists need not match.
        if (auto copy = create(id)) {
            copies.push_back(std::move(copy));
        }
    }
    return copies;
}

CardRef CardInstanceFactory::restore(const Json& saved) const {
    if (saved.is_object()) {
        auto id = saved.find("id");
        auto card = saved.find("card");
        auto upgraded = saved.find("upgraded");
        // The three end() tests must come first, since the type checks after them dereference the
        // iterators.
        if (id != saved.end() && card != saved.end() && upgraded != saved.end() && card->is_string() &&
            upgraded->is_boolean()) {
            if (auto number = json::whole_int(*id)) {
                // The card id is not looked up here, so a restored copy may name a card the
                // database lacks; current_data then gives null for it.
                return std::make_shared<CardInstance>(*number, card->get<std::string>(), upgraded->get<bool>());
            }
        }
    }
    log::error(CARD_INSTANCE_FACTORY_OWNER, BAD_SAVED_CARD);
    return nullptr;
}

}  // namespace quennor
