/*
 * Draws cards at random from the deck's candidates and has the run's transformer turn them grey;
 * the candidate list is built once per call and shrinks with each draw, so no entry is tried
 * twice.
 */
#include "core/story/season_decay.h"

#include <cstdint>

#include "core/data/card_database.h"
#include "core/run_state.h"

namespace quennor {

std::vector<CardRef> SeasonDecay::candidates(const RunState& run, const CardDatabase& db) {
    std::vector<CardRef> found;
    for (const CardRef& card : run.deck().all_cards()) {
        auto data = card->current_data(db);
        if (data && !data->grey_variant().empty()) {
            found.push_back(card);
        }
    }
    return found;
}

std::vector<CardRef> SeasonDecay::apply(RunState& run, const CardDatabase& db, int count) {
    std::vector<CardRef> pool = candidates(run, db);
    std::vector<CardRef> decayed;
    while (static_cast<int>(decayed.size()) < count && !pool.empty()) {
        // The upper bound is the last index: a pool of 5 asks for 0 to 4.
        auto pick =
            static_cast<std::size_t>(run.rng().draw(std::int64_t{0}, static_cast<std::int64_t>(pool.size()) - 1));
        CardRef card = pool[pick];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        // A card the transformer refuses has already left the pool and doesn't count, so another
        // is tried.
        if (run.transformer().decay(card)) {
            decayed.push_back(card);
        }
    }
    return decayed;
}

}  // namespace quennor
