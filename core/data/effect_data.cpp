/*
 * Turns effect objects into EffectData records and maps their strings to enum members and back.
 * Each lookup goes through a name table whose index is cast straight to the enum, so tables and
 * enums must change together. Bad input never throws here: it falls back to a default.
 */
#include "core/data/effect_data.h"

#include "core/data/enum_text.h"
#include "platform/log.h"

namespace quennor {

namespace {
// Same order as Op: "heal" is at index 3 and Op::HEAL is 3. A name inserted in only one of the two
// shifts the meaning of those after it.
constexpr const char* OP_NAMES[] = {"damage",      "block",      "resolve",     "heal",     "draw",
                                    "gain_energy", "gain_sanity", "lose_sanity", "gain_clues", "apply_status",
                                    "add_card",    "reveal",     "transform"};
// UNSPECIFIED has no JSON name: it is what an absent key means.
constexpr const char* EFFECT_TARGET_NAMES[] = {"", "self", "enemy", "all_enemies", "random_enemy"};
constexpr const char* PILE_NAMES[] = {"", "draw", "hand", "discard"};

template <typename E, std::size_t N>
E optional_enum(const Json& data, const char* key, const char* const (&names)[N], E fallback) {
    auto text = json::string_or(data, key);
    return text.empty() ? fallback : enum_text::from_text(names, text, fallback);
}
}  // namespace

EffectData EffectData::from_dict(const Json& data) {
    EffectData effect;
    if (!data.is_object()) {
        log::error("EffectData", "an effect must be an object");
        return effect;
    }
    // An unknown name falls back to DAMAGE without a log entry, so validation has to come first.
    effect._op = enum_text::from_text(OP_NAMES, json::string_or(data, "op"), Op::DAMAGE);
    effect._amount = json::int_or(data, "amount", 0);
    effect._target = optional_enum(data, "target", EFFECT_TARGET_NAMES, Target::UNSPECIFIED);
    effect._status = json::string_or(data, "status");
    effect._card_id = json::string_or(data, "card_id");
    effect._pile = optional_enum(data, "pile", PILE_NAMES, Pile::UNSPECIFIED);
    effect._if_intent = intent_type_from_name(json::string_or(data, "if_intent"));
    return effect;
}

std::vector<EffectData> EffectData::list_from_array(const Json& values) {
    std::vector<EffectData> effects;
    if (!values.is_array()) {
        return effects;
    }
    effects.reserve(values.size());
    for (const auto& value : values) {
        // A non-object element still adds a default effect, so the list is as long as the array.
        effects.push_back(from_dict(value));
    }
    return effects;
}

std::string EffectData::op_name(Op op) {
    return enum_text::to_text(OP_NAMES, op);
}

// On false, op keeps the value the caller gave it.
bool EffectData::op_from_name(const std::string& name, Op& op) {
    int index = enum_text::index_of(OP_NAMES, name);
    if (index < 0) {
        return false;
    }
    op = static_cast<Op>(index);
    return true;
}

int EffectData::intent_type_from_name(const std::string& name) {
    // An unknown name gives index_of's -1, which equals NO_INTENT, so it reads the same as no
    // condition.
    return name.empty() ? NO_INTENT : enum_text::index_of(INTENT_TYPES, name);
}

}  // namespace quennor
