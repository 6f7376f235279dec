/*
 * Reads a tip from its JSON entry and keeps the trigger object shared and constant, so copies of a
 * tip use one parsed value.
 */
#include "core/tips/tip_data.h"

#include <nlohmann/json.hpp>

#include "core/data/document_field.h"

namespace quennor {

TipData TipData::from_dict(const Json& data) {
    TipData tip;
    tip.id = json::string_or(data, "id");
    tip.section = json::string_or(data, "section");
    tip.title = json::string_or(data, "title");
    tip.text = json::string_or(data, "text");
    tip.icon = json::string_or(data, "icon");
    tip._trigger = std::make_shared<const Json>(document_field(data, "trigger"));
    // Read from the stored trigger, which must therefore be set first.
    tip.trigger_kind = json::string_or(*tip._trigger, "kind");
    tip.note = json::bool_or(data, "note", false);
    tip.subject = json::string_or(data, "subject");
    return tip;
}

const Json& TipData::trigger() const {
    // Static, so the returned reference stays valid for a default-constructed tip.
    static const Json NONE;
    return _trigger ? *_trigger : NONE;
}

}  // namespace quennor
