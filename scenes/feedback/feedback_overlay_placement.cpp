// The report button's static placement rule, apart from the overlay's node work.

#include <map>
#include <utility>
#include <vector>

#include "engine/control.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/shell/cutscene_player.h"
#include "scenes/shell/how_to_play_screen.h"
#include "scenes/shell/journal_screen.h"
#include "scenes/shell/licences_screen.h"
#include "scenes/shell/screen_hooks.h"
#include "scenes/start/start_screen.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

using Anchors = std::map<std::type_index, std::vector<std::pair<FeedbackOverlay::AnchorSide, FeedbackOverlay::Anchor>>>;

// Turns a hidden control into null, so that spot_for moves on to the next anchor instead of
// placing the button next to something the player can't see.
const engine::Control* shown(const engine::Control* control) {
    return control != nullptr && control->is_visible_in_tree() ? control : nullptr;
}

// The anchors of the shell's own screens; the in-run screens register theirs when they are built.
Anchors& anchors() {
    // Built on the first call, so register_anchor works however early it runs. The entries made
    // here come first in their type's list, ahead of any registered later for the same type.
    static Anchors table = [] {
        using Side = FeedbackOverlay::AnchorSide;
        Anchors made;
        made[typeid(HowToPlayScreen)].emplace_back(Side::BESIDE, [](const engine::Node& screen) {
            return shown(static_cast<const HowToPlayScreen&>(screen).back_button);
        });
        // The start screen has two entries, one for each page it can show over itself. Each
        // returns null while its page is absent or hidden, and the lookup then tries the next.
        made[typeid(StartScreen)].emplace_back(Side::BESIDE, [](const engine::Node& screen) -> const engine::Control* {
            // The cast holds because spot_for looks up the table by the screen's exact dynamic
            // type, which is the key used here.
            const auto& start = static_cast<const StartScreen&>(screen);
            if (start.how_to_play_screen != nullptr && start.how_to_play_screen->is_visible()) {
                return shown(start.how_to_play_screen->back_button);
            }
            return nullptr;
        });
        made[typeid(StartScreen)].emplace_back(Side::BESIDE, [](const engine::Node& screen) -> const engine::Control* {
            const auto& start = static_cast<const StartScreen&>(screen);
            if (start.licences_screen != nullptr && start.licences_screen->is_visible()) {
                return shown(start.licences_screen->close_button);
            }
            return nullptr;
        });
        made[typeid(JournalScreen)].emplace_back(Side::BESIDE, [](const engine::Node& screen) {
            return shown(static_cast<const JournalScreen&>(screen).tabs());
        });
        return made;
    }();
    return table;
}

// The top-level token "touch/icon_button": width and height.
Vec2 side_size() {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* size = tokens ? tokens->value("touch/icon_button") : nullptr;
    // The token must be an array of exactly two numbers. Anything else, a missing theme included,
    // is reported and gives a zero size, with which spot_for still returns a point.
    if (size == nullptr || !size->is_array() || size->size() != 2 || !(*size)[0].is_number() ||
        !(*size)[1].is_number()) {
        ThemeTokens::report_malformed("touch/icon_button");
        return {};
    }
    return {(*size)[0].get<float>(), (*size)[1].get<float>()};
}

}  // namespace

// Anchors for one type add up rather than replace each other. Among those of the same side, the
// earliest registered that yields a control wins.
void FeedbackOverlay::register_anchor(std::type_index screen_type, AnchorSide side, Anchor anchor) {
    anchors()[screen_type].emplace_back(side, std::move(anchor));
}

Vec2 FeedbackOverlay::spot_for(const engine::Node* screen, Vec2 canvas) {
    float margin = PaperPanel::top_margin();
    float gap = kit::top_level("touch/min_gap");
    Vec2 side = side_size();
    // The default spot, top right: with a canvas 1920 wide, a margin of 24 and a side of 64, x is
    // 1920 - 24 - 64 = 1832 and y is 24.
    Vec2 corner{canvas.x - margin - side.x, margin};
    if (screen == nullptr) {
        return corner;
    }
    const auto* player = dynamic_cast<const CutscenePlayer*>(screen);
    if (player == nullptr) {
        const ScreenHooks* hooks = ScreenHooks::of(screen);
        // A screen that isn't a cutscene player itself may still offer one through its hooks.
        player = hooks != nullptr ? hooks->cutscene_player() : nullptr;
    }
    // A playing cutscene is tested before the anchor table, so its skip button takes precedence
    // over the screen's own anchors. The report button goes one gap below it, right edges aligned.
    if (player != nullptr && player->is_playing() && player->skip_button != nullptr) {
        Rect2 skip = player->skip_button->global_rect();
        return {skip.end().x - side.x, skip.end().y + gap};
    }
    // Matches the exact class only: a subclass of a registered screen isn't found and gets the
    // corner unless it has its own entry.
    auto found = anchors().find(typeid(*screen));
    if (found == anchors().end()) {
        return corner;
    }
    // Beside-anchors come before foot anchors, each in the order they were registered.
    for (AnchorSide wanted : {AnchorSide::BESIDE, AnchorSide::ABOVE}) {
        for (const auto& [side_of, anchor] : found->second) {
            const engine::Control* control = side_of == wanted && anchor ? anchor(*screen) : nullptr;
            if (control == nullptr) {
                continue;
            }
            Rect2 rect = control->global_rect();
            if (wanted == AnchorSide::BESIDE) {
                // Left of the control and centred on its height: for a control at x 100, y 20, 60
                // high, with a gap of 8 and a side of 48 by 48, the spot is x 44, y 26.
                return {rect.position.x - gap - side.x, rect.center().y - side.y / 2};
            }
            return {rect.end().x - side.x, rect.position.y - gap - side.y};
        }
    }
    return corner;
}

Rect2 FeedbackOverlay::button_rect(const engine::Node* screen, Vec2 canvas) {
    return {spot_for(screen, canvas), side_size()};
}

}  // namespace quennor
