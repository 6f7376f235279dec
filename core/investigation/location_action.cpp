/*
 * Builds location actions and converts them to and from a strict three-key dictionary. Writing
 * takes its lower-case names from the enum name tables and reading searches the same tables, so
 * their order must match the enums. The price and the misread flag are lost on the way and come
 * back as 0 and false.
 */
#include "core/investigation/location_action.h"

#include <string>

#include "core/data/enum_text.h"

namespace quennor {

namespace {

// The member whose name the text is, written in lower case; -1 for anything else ("Evade" included).
template <std::size_t N>
int lower_member(const char* const (&names)[N], const Json& value) {
    if (!value.is_string()) {
        return -1;
    }
    const auto& text = value.get_ref<const std::string&>();
    // Without this check the upper-casing below would also accept mixed case; as it stands,
    // "evade" gives 2 in the kind table and "Evade" gives -1.
    if (text != enum_text::ascii_lower(text)) {
        return -1;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (enum_text::ascii_upper(text) == names[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

LocationAction LocationAction::evade(Pay pay) {
    LocationAction action(Kind::EVADE);
    action.pay = pay;
    return action;
}

LocationAction LocationAction::choose(std::int64_t choice) {
    LocationAction action(Kind::CHOOSE);
    action.choice = choice;
    return action;
}

LocationAction LocationAction::prepare(int clues) {
    LocationAction action(Kind::PREPARE);
    action.clues = clues;
    return action;
}

std::string LocationAction::kind_key(Kind kind) {
    return enum_text::ascii_lower(enum_text::to_text(KIND_NAMES, kind));
}

std::string LocationAction::pay_key(Pay pay) {
    return enum_text::ascii_lower(enum_text::to_text(PAY_NAMES, pay));
}

Json LocationAction::to_dict() const {
    return Json{{"kind", kind_key(kind)}, {"choice", choice}, {"pay", pay_key(pay)}};
}

std::optional<LocationAction> LocationAction::from_dict(const Json& data) {
    if (!data.is_object() || data.size() != 3 || !data.contains("kind") || !data.contains("choice") ||
        !data.contains("pay")) {
        return std::nullopt;
    }
    const int kind = lower_member(KIND_NAMES, data["kind"]);
    const int pay = lower_member(PAY_NAMES, data["pay"]);
    // Range-checked before the conversion: 1e300 is a whole real but no 64-bit integer.
    const auto choice = json::whole_number(data["choice"]);
    // A failed lookup is -1, so the casts below get real table indices. A choice of -1 passes,
    // being the default of actions that carry none.
    if (kind < 0 || pay < 0 || !choice) {
        return std::nullopt;
    }
    LocationAction action(static_cast<Kind>(kind));
    action.pay = static_cast<Pay>(pay);
    action.choice = *choice;
    return action;
}

}  // namespace quennor
