#pragma once
// The run's random source: one seeded generator per run, owned by the run state. Every random choice of the
// run's rules draws from it, so a saved run continues with the same draws and a replay reproduces the game.
// The generator is SplitMix64 over a 64-bit counter: deterministic on every system, its whole state one word.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/json.h"

namespace quennor {

class Rng {
public:
    explicit Rng(std::int64_t seed = 0);

    [[nodiscard]] std::int64_t seed() const { return _seed; }
    [[nodiscard]] std::int64_t state() const { return _state; }
    void set_state(std::int64_t state) { _state = state; }

    // A whole number in [from, to], both included; a reversed range is read the right way round.
    std::int64_t draw(std::int64_t from, std::int64_t to);
    std::int64_t draw(int from, int to) { return draw(static_cast<std::int64_t>(from), static_cast<std::int64_t>(to)); }

    // Fisher–Yates from the end: n - 1 draws for n >= 2 elements, none for fewer.
    template <typename T>
    void shuffle(std::vector<T>& list) {
        for (std::size_t i = list.size(); i-- > 1;) {
            auto j = static_cast<std::size_t>(draw(std::int64_t{0}, static_cast<std::int64_t>(i)));
            std::swap(list[i], list[j]);
        }
    }

    // {"seed": "<decimal>", "state": "<decimal>"}
    [[nodiscard]] Json to_save() const;
    // Rebuilt without drawing. A missing or malformed field reads as 0 after an error line.
    [[nodiscard]] static Rng restored(const Json& saved);

private:
    std::uint64_t next();

    std::int64_t _seed;
    std::int64_t _state;
};

}  // namespace quennor
