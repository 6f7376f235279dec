/*
 * Fills an IntentData from JSON and turns its two enum names into values through one shared
 * lookup, which logs a name it does not know and falls back instead of failing.
 */
#include "core/data/intent_data.h"

#include "core/data/enum_text.h"
#include "platform/log.h"

namespace quennor {

namespace {

template <typename Enum, std::size_t N>
Enum member_named(const char* const (&names)[N], const std::string& text, Enum fallback, const char* what) {
    if (enum_text::index_of(names, text) < 0) {
        log::error("IntentData", std::string("unknown ") + what + " \"" + text + "\"");
    }
    return enum_text::from_text(names, text, fallback);
}

}  // namespace

IntentData IntentData::from_dict(const Json& data) {
    IntentData intent;
    intent.type = member_named(TYPE_NAMES, json::string_or(data, "type"), Type::ATTACK, "intent type");
    intent.amount = json::int_or(data, "amount");
    intent.status = json::string_or(data, "status");
    intent.card_id = json::string_or(data, "card_id");
    // An absent pile is read as "discard", which is a known name, so nothing is logged for it. An
    // unknown name is logged and becomes DISCARD as well.
    intent.pile = member_named(PILE_NAMES, json::string_or(data, "pile", "discard"), DeckState::Pile::DISCARD, "pile");
    intent.enemy_id = json::string_or(data, "enemy_id");
    intent.max_alive = json::int_or(data, "max_alive");
    intent.weight = json::int_or(data, "weight");
    intent.word = json::string_or(data, "word");
    return intent;
}

std::string IntentData::type_name(Type type) {
    return enum_text::to_text(TYPE_NAMES, type);
}

}  // namespace quennor
