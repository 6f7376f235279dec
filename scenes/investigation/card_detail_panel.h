#pragma once
// The details page of a card.

#include <string_view>

namespace quennor {

class CardDetailPanel {
public:
    // The grey keyword and its explanation, joined by ": ".
    static constexpr std::string_view GREY_NOTE = "Grey: the colour has drained it.";
};

}  // namespace quennor
