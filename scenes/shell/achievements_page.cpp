#include "scenes/shell/achievements_page.h"

#include <vector>

#include "core/achievements/achievement_data.h"
#include "core/achievements/achievement_database.h"
#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/profile/player_profile.h"
#include "engine/grid_container.h"
#include "engine/label.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/achievement_seal.h"
#include "scenes/shell/journal_pages.h"

namespace quennor {

namespace {

struct Group {
    std::string title;
    std::vector<const AchievementData*> achievements;
};

}  // namespace

AchievementsPage::AchievementsPage() : engine::BoxContainer(true, "AchievementsPage") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-4")));
}

void AchievementsPage::setup(const GameData* data, const PlayerProfile* profile) {
    journal::clear_children(*this);
    _earned = 0;
    _total = 0;
    std::vector<const AchievementData*> shown;
    if (data && data->achievements) {
        for (const AchievementData* achievement : data->achievements->get_all()) {
            if (achievement && achievement->is_available()) {
                shown.push_back(achievement);
            }
        }
    }
    const std::vector<const StoryData*> stories = journal::stories_by_id(data ? data->stories.get() : nullptr);
    std::vector<Group> groups;
    for (const StoryData* story : stories) {
        Group group{story->name, {}};
        for (const AchievementData* achievement : shown) {
            if (achievement->mode == AchievementData::MODE_STORY && achievement->story_id == story->id) {
                group.achievements.push_back(achievement);
            }
        }
        groups.push_back(std::move(group));
    }
    Group expedition{EXPEDITION_GROUP, {}};
    Group unknown_story{"", {}};
    for (const AchievementData* achievement : shown) {
        if (achievement->mode == AchievementData::MODE_EXPEDITION) {
            expedition.achievements.push_back(achievement);
        } else if (achievement->mode == AchievementData::MODE_STORY &&
                   !(data->stories && data->stories->has_story(achievement->story_id))) {
            unknown_story.achievements.push_back(achievement);
        }
    }
    groups.push_back(std::move(expedition));
    groups.push_back(std::move(unknown_story));

    const auto gap = static_cast<int>(kit::number("achievement_seal/gap"));
    for (const Group& group : groups) {
        if (group.achievements.empty()) {
            continue;
        }
        if (!group.title.empty()) {
            add(UiTheme::make_styled_label(group.title, "display-m"));
        }
        auto* grid = make_child<engine::GridContainer>(2, "Grid");
        grid->set_mouse_filter(engine::PointerFilter::IGNORE);
        grid->add_theme_constant_override("h_separation", static_cast<int>(kit::number("achievement_seal/column_gap")));
        grid->add_theme_constant_override("v_separation", static_cast<int>(kit::number("achievement_seal/row_gap")));
        for (const AchievementData* achievement : group.achievements) {
            const AchievementSeal::State state = AchievementSeal::state_for(*achievement, profile);
            auto* row = grid->make_child<engine::HBoxContainer>("Row");
            row->set_mouse_filter(engine::PointerFilter::IGNORE);
            row->set_h_size_flags(engine::size_flags::EXPAND_FILL);
            row->add_theme_constant_override("separation", gap);
            row->make_child<AchievementSeal>(state);
            auto* words = row->make_child<engine::VBoxContainer>("Words");
            words->set_mouse_filter(engine::PointerFilter::IGNORE);
            words->set_h_size_flags(engine::size_flags::EXPAND_FILL);
            words->add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-1")));
            const bool secret = state == AchievementSeal::State::SECRET;
            auto* name = words->add(UiTheme::make_styled_label(secret ? SECRET_NAME : achievement->name, "title"));
            name->set_autowrap(true);
            if (!secret) {
                auto* hint = words->add(UiTheme::make_styled_label(achievement->hint, "body", false, true));
                hint->set_autowrap(true);
            }
            _earned += state == AchievementSeal::State::EARNED ? 1 : 0;
            ++_total;
        }
    }
}

}  // namespace quennor
