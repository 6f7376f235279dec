#pragma once
// The run's cards in their five piles. Only the pile names stand here so far: content records (enemy
// intents that add cards) name a pile before the deck itself exists.

namespace quennor {

class DeckState {
public:
    enum class Pile { DRAW, HAND, DISCARD, EXHAUST, IN_PLAY };
};

}  // namespace quennor
