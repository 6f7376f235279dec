#pragma once
// What the journal's pages share: sorting the stories and clearing a rebuilt page.

#include <vector>

namespace quennor {

namespace engine {
class Node;
}

class StoryData;
class StoryDatabase;

namespace journal {

// The loaded stories in order of their ids; none without a database.
[[nodiscard]] std::vector<const StoryData*> stories_by_id(const StoryDatabase* stories);
// Hides every child at once and frees it at the end of the frame.
void clear_children(engine::Node& holder);

}  // namespace journal
}  // namespace quennor
