#pragma once
// Save documents of real play for the save tests: the packaged content loaded once per test process, and the
// documents of every state a seeded random walk of its first story passes through, so that a test can take
// the first state of the kind it needs (in a fight, at a rest) and change one member.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/json.h"

namespace quennor {
class GameData;
class StoryData;
}  // namespace quennor

namespace quennor::testing {

// The packaged content, loaded on first use.
[[nodiscard]] const GameData& packaged_data();
[[nodiscard]] const StoryData& first_story();

// The save document of every state of the walk of `seed`, the start included, in order.
[[nodiscard]] std::vector<Json> walk_documents(std::int64_t seed);
// An Expedition save at the packaged Expedition's first map, before the first choice: a new run of its
// investigator, every packaged location unlocked, no card pool, the region of the packaged story.
[[nodiscard]] Json expedition_document(std::int64_t seed);

// The first document over seeds 1, 2, … (up to 40) that `wanted` accepts.
[[nodiscard]] std::optional<Json> first_document(const std::function<bool(const Json&)>& wanted);

}  // namespace quennor::testing
