/*
 * Resolves a copy to its card record and writes it as text or JSON. The copy holds only ids and a
 * flag, so has_tag goes through current_data and sees the upgraded card's tags.
 */
#include "core/cards/card_instance.h"

#include <nlohmann/json.hpp>

#include "core/data/card_database.h"

namespace quennor {

std::shared_ptr<const CardData> CardInstance::current_data(const CardDatabase& db) const {
    const CardData* data = db.get_card(_card_id);
    if (!data) {
        return nullptr;
    }
    if (_upgraded) {
        return data->with_upgrade();
    }
    // Joins the ownership the record already has; a new shared_ptr from the plain pointer would
    // delete it twice.
    return data->shared_from_this();
}

bool CardInstance::has_tag(CardTag tag, const CardDatabase& db) const {
    auto data = current_data(db);
    return data && data->has_tag(tag);
}

std::string CardInstance::text() const {
    return _card_id + "#" + std::to_string(_instance_id) + (_upgraded ? "+" : "");
}

Json CardInstance::to_save() const {
    Json saved = Json::object();
    saved["id"] = _instance_id;
    saved["card"] = _card_id;
    saved["upgraded"] = _upgraded;
    return saved;
}

}  // namespace quennor
