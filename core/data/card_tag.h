#pragma once
// The keywords a card can carry. Its own header because both a card and its upgrade hold tag lists;
// CardData::Tag names the same enum.

namespace quennor {

enum class CardTag { FORBIDDEN_KNOWLEDGE, UNKNOWABLE, EXHAUST, RETAIN, INNATE, UNPLAYABLE, GREY };

}  // namespace quennor
