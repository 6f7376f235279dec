/*
 * Helpers for pages that are rebuilt whole: one returns the non-null stories sorted by id, the
 * other hides a container's children and queues them for freeing.
 */
#include "scenes/shell/journal_pages.h"

#include <algorithm>

#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "engine/canvas_node.h"
#include "engine/node.h"

namespace quennor::journal {

std::vector<const StoryData*> stories_by_id(const StoryDatabase* stories) {
    if (!stories) {
        return {};
    }
    std::vector<const StoryData*> sorted = stories->get_all();
    // Null entries go first, since the comparison below dereferences both sides.
    std::erase(sorted, nullptr);
    std::sort(sorted.begin(), sorted.end(), [](const StoryData* a, const StoryData* b) { return a->id < b->id; });
    return sorted;
}

void clear_children(engine::Node& holder) {
    for (int i = 0; i < holder.child_count(); ++i) {
        engine::Node* child = holder.child(i);
        // The cast picks out the children that have a visibility to switch off.
        if (auto* drawn = dynamic_cast<engine::CanvasNode*>(child)) {
            drawn->set_visible(false);
        }
        child->free_later();
    }
}

}  // namespace quennor::journal
