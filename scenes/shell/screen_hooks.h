#pragma once
// What the overlays that float over every screen (unlock notices, tip notes, the report button) may ask
// the current screen, without knowing its insides. A screen offers a hook by overriding it; a hook it does
// not override answers what a screen without it answers: no detail, no notice spot of its own (main uses
// the top band of its own rectangle), no tip note, no empty desk, nothing marked, no cutscene player.

#include <optional>
#include <string>
#include <vector>

#include "engine/rect2.h"
#include "engine/vec2.h"
#include "platform/json.h"
#include "scenes/shell/notice_spot.h"

namespace quennor {

namespace engine {
class Node;
}

class CutscenePlayer;

// Where a tip note may stand, in window coordinates.
struct TipSpot {
    // Where the subject is drawn; no area: the subject is off screen and the note docks at an edge.
    engine::Rect2 subject;
    // Controls the note must not cover.
    std::vector<engine::Rect2> avoid;
    // What must stay readable; a docked note may stand just below them.
    std::optional<std::vector<engine::Rect2>> keep;
    // Cards next to the subject, avoided while the note stands beside it.
    std::optional<std::vector<engine::Rect2>> neighbours;

    bool operator==(const TipSpot&) const = default;
};

class ScreenHooks {
public:
    virtual ~ScreenHooks() = default;

    // A short word for what is open on the screen, empty when nothing in particular.
    [[nodiscard]] virtual std::string report_detail() const { return ""; }
    // The screen's own notice spot; nullopt when it has none, and main uses the top band of its rectangle.
    [[nodiscard]] virtual std::optional<NoticeSpot> unlock_notice_spot() const { return std::nullopt; }
    // nullopt: no note may show now.
    [[nodiscard]] virtual std::optional<TipSpot> tip_spot(const Json& /*subject*/) const { return std::nullopt; }
    // Whether a press at this point falls on empty desk.
    [[nodiscard]] virtual bool tip_desk(engine::Vec2 /*canvas_pos*/) const { return false; }
    // Brackets the note's subject (on), or clears every bracket (off, with the empty subject).
    virtual void mark_tip_subject(const Json& /*subject*/, bool /*on*/) {}
    // The player of a screen that plays cutscenes.
    [[nodiscard]] virtual CutscenePlayer* cutscene_player() const { return nullptr; }

    // The hooks of a screen node; null for none or a node that offers no hooks.
    [[nodiscard]] static ScreenHooks* of(engine::Node* screen);
    [[nodiscard]] static const ScreenHooks* of(const engine::Node* screen);
    // The notice spot of a screen, with a missing hook answered by the top band of fallback_rect.
    [[nodiscard]] static NoticeSpot notice_spot_of(const engine::Node* screen, const engine::Rect2& fallback_rect);
};

}  // namespace quennor
