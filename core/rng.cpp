/*
 * Steps a SplitMix64 generator and maps its 64-bit words onto ranges; the state stored after each
 * step is what a save needs to continue the sequence.
 */
#include "core/rng.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/splitmix64.h"

namespace quennor {

Rng::Rng(std::int64_t seed) : _seed(seed), _state(seed) {}

std::uint64_t Rng::next() {
    SplitMix64 generator(static_cast<std::uint64_t>(_state));
    std::uint64_t value = generator.next();
    _state = static_cast<std::int64_t>(generator.state);
    return value;
}

std::int64_t Rng::draw(std::int64_t from, std::int64_t to) {
    if (from > to) {
        std::swap(from, to);
    }
    // Unsigned arithmetic avoids signed overflow: -5 to 5 gives span 10 and range 11. The full
    // 64-bit span returns early, since its range would wrap to 0.
    auto span = static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
    if (span == UINT64_MAX) {
        return static_cast<std::int64_t>(next());
    }
    std::uint64_t range = span + 1;
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - (UINT64_MAX % range);
    // For range 10 the top 6 of the 2^64 words are drawn again, so one draw may step the state
    // more than once.
    std::uint64_t value = next();
    while (value >= limit) {
        value = next();
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + value % range);
}

Json Rng::to_save() const {
    Json saved = Json::object();
    saved["seed"] = json::int64_to_text(_seed);
    saved["state"] = json::int64_to_text(_state);
    return saved;
}

Rng Rng::restored(const Json& saved) {
    auto read = [&saved](const char* key) -> std::int64_t {
        if (saved.is_object()) {
            auto it = saved.find(key);
            if (it != saved.end() && it->is_string()) {
                if (auto value = json::int64_from_text(it->get<std::string>())) {
                    return *value;
                }
            }
        }
        log::error("Rng", std::string("saved ") + key + " is not a decimal 64-bit number");
        return 0;
    };
    Rng rng(read("seed"));
    // Must follow the constructor, which starts the state at the seed.
    rng.set_state(read("state"));
    return rng;
}

}  // namespace quennor
