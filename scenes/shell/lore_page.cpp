/*
 * Rebuilds the list of found lore from the content and the profile, grouped under story headings
 * in id order. Each setup drops the old children and counts the entries it adds, and the journal
 * uses that count for its text and to decide whether the list is shown.
 */
#include "scenes/shell/lore_page.h"

#include "core/data/game_data.h"
#include "core/data/lore_data.h"
#include "core/data/lore_database.h"
#include "core/data/story_data.h"
#include "core/profile/player_profile.h"
#include "engine/label.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/journal_pages.h"

namespace quennor {

LorePage::LorePage() : engine::BoxContainer(true, "LorePage") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-4")));
}

void LorePage::setup(const GameData* data, const PlayerProfile* profile) {
    journal::clear_children(*this);
    _found = 0;
    // The old entries are already cleared and the count is 0 here, so missing data leaves an empty
    // page and not a stale one.
    if (!data || !data->lore || !profile) {
        return;
    }
    const auto block_gap = static_cast<int>(kit::spacing("space-2"));
    for (const StoryData* story : journal::stories_by_id(data->stories.get())) {
        std::vector<const LoreData*> found;
        for (const LoreData* entry : data->lore->for_story(story->id)) {
            if (entry && profile->has_lore(entry->id)) {
                found.push_back(entry);
            }
        }
        // Entries are gathered before anything is added, so a heading appears only when at least
        // one entry follows it.
        if (found.empty()) {
            continue;
        }
        add(UiTheme::make_styled_label(story->name, "display-m"));
        for (const LoreData* entry : found) {
            auto* block = make_child<engine::VBoxContainer>("Entry");
            block->set_mouse_filter(engine::PointerFilter::IGNORE);
            block->add_theme_constant_override("separation", block_gap);
            block->add(UiTheme::make_styled_label(entry->title, "title"))->set_autowrap(true);
            auto* text = block->add(UiTheme::make_styled_label(entry->text, "body-l"));
            text->set_autowrap(true);
            text->set_h_size_flags(engine::size_flags::EXPAND_FILL);
            ++_found;
        }
    }
}

}  // namespace quennor
