#pragma once
// The end of a story season (and nothing else): a number of random deck cards that have a grey variant turn
// into it. Stateless; the story runner calls it when a season ends and lists what decayed for the rest page.

#include <vector>

#include "core/cards/card_instance.h"

namespace quennor {

class CardDatabase;
class RunState;

class SeasonDecay {
public:
    // The deck's cards whose current data (upgrade applied) names a grey variant, pile by pile in pile order.
    [[nodiscard]] static std::vector<CardRef> candidates(const RunState& run, const CardDatabase& db);
    // Exactly min(count, candidates) cards decay, one draw of the run's random source per card tried; the
    // cards that decayed in decay order.
    static std::vector<CardRef> apply(RunState& run, const CardDatabase& db, int count);
};

}  // namespace quennor
