#pragma once
// Save documents of real play for the save tests: the packaged content loaded once per test process, and the
// documents of every state a seeded random walk of its first story passes through, so that a test can take
// the first state of the kind it needs (in a fight, at a rest) and change one member.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {
class GameData;
class StoryData;
}  // namespace quennor

namespace quennor::testing {

// The packaged content, loaded on first use; one load for every test of the process.
[[nodiscard]] const GameData& packaged_data();
[[nodiscard]] std::shared_ptr<const GameData> packaged_content();
[[nodiscard]] const StoryData& first_story();

// The save document of every state of the walk of `seed`, the start included, in order.
[[nodiscard]] std::vector<Json> walk_documents(std::int64_t seed);
// An Expedition save at the packaged Expedition's first map, before the first choice: a new run of its
// investigator, every packaged location unlocked, no card pool, the region of the packaged story.
[[nodiscard]] Json expedition_document(std::int64_t seed);

// Saves a changing run again and again in a child process and kills it with SIGKILL at `kills` random
// moments (the pauses drawn from `pause_seed`); after every kill the save at `path` must load as one of the
// states the child wrote. The first fault found, or "" when none.
[[nodiscard]] std::string kill_while_saving(const std::string& path, std::int64_t seed, int kills,
                                            std::int64_t pause_seed);

// The first document over seeds 1, 2, … (up to 40) that `wanted` accepts.
[[nodiscard]] std::optional<Json> first_document(const std::function<bool(const Json&)>& wanted);

}  // namespace quennor::testing
