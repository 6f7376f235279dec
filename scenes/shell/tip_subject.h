#pragma once
// The card a "row" tip subject is pinned to. When a note falls due for a row card, main pins the card that
// stood at the subject's index, so that the note keeps pointing at that very card record while the row
// shifts. The pin names the record without owning it and is only ever compared, never followed: a screen
// asks whether one of its card views shows the pinned record, main whether an action worked on it.

#include "platform/json.h"

namespace quennor {

class LocationCardData;

namespace tip_subject {

inline constexpr const char* CARD = "card";

// Pins the record into the subject (a null card removes the pin).
void pin_card(Json& subject, const LocationCardData* card);
// Whether the subject holds a pin at all.
[[nodiscard]] bool has_pinned_card(const Json& subject);
// Whether the subject is pinned to exactly this record; never for a null card or an unpinned subject.
[[nodiscard]] bool is_pinned_to(const Json& subject, const LocationCardData* card);

}  // namespace tip_subject
}  // namespace quennor
