#pragma once
// Main's side of the overlays that float over every screen: where the first-time tip notes stand, when they
// may show and when they go, where the unlock notices stand, and the how-to-play page opened from a note,
// which holds the current screen still while it is open. The main scene owns one, hands it its sources once
// with `setup`, and forwards three things to it: a tip tracker's due notes, every applied action, and the
// settings page's switch of the first-time notes. Everything it reads it reads through the sources at the
// moment it needs it, and it caches no answer of a screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/node_handle.h"
#include "engine/rect2.h"
#include "engine/vec2.h"
#include "platform/json.h"
#include "platform/signal.h"
#include "scenes/common/screen_hold.h"
#include "scenes/shell/notice_spot.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor {

namespace engine {
class Control;
class Node;
}  // namespace engine

class GameData;
class HowToPlayScreen;
class LocationCardData;
class PlayerProfile;
class RunActionResult;
class StoryRunner;
class TipLayer;
class TipTracker;
class UnlockNotice;

class MainOverlays : public ConnectionOwner {
public:
    using Row = std::vector<std::shared_ptr<const LocationCardData>>;

    // Where main's state is read. Every function may be left empty, and every node may be missing: an empty
    // source reads as nothing there (no screen, no report form, no runner...).
    struct Sources {
        // The current screen; null, or a screen being freed, counts as none where a hook must answer.
        std::function<engine::Node*()> screen;
        // Main's own rectangle: the unlock notice's band when the screen offers none.
        std::function<engine::Rect2()> own_rect;
        TipLayer* tip_layer = nullptr;
        UnlockNotice* unlock_notice = nullptr;
        HowToPlayScreen* how_to_play = nullptr;
        std::shared_ptr<const GameData> data;
        std::shared_ptr<PlayerProfile> profile;
        std::string profile_path;
        // The followed story runner's tip tracker, null for none.
        std::function<TipTracker*()> tip_tracker;
        // The feedback overlay: a report form open or being opened, and the report button (null for none;
        // a press on it counts only while it is visible).
        std::function<bool()> report_open;
        std::function<const engine::Control*()> report_button;
        // The runner main follows, null for none.
        std::function<const StoryRunner*()> runner;
        // Called with a tip's id when its note first shows (the run recorder notes it while recording).
        std::function<void(const std::string& id)> note_tip;
        // The row of a runner's scene, nullopt when it has none; by default read from the runner itself.
        std::function<std::optional<Row>(const StoryRunner&)> row_of;
    };

    MainOverlays();
    ~MainOverlays() override;
    MainOverlays(const MainOverlays&) = delete;
    MainOverlays& operator=(const MainOverlays&) = delete;

    // Takes the sources and connects the tip layer (its place, gate and desk, and its shown, dismissed and
    // how-to-play signals), the unlock notice's place and the how-to-play page's closed signal. While the
    // tip layer is in a tree it is stepped every frame and told of every left press there.
    void setup(Sources sources);

    // The current screen's tip spot for the subject; nullopt when no note may show now.
    [[nodiscard]] std::optional<TipSpot> tip_spot(const Json& subject) const;
    // Whether a press at that point falls on empty desk (and so dismisses a shown note).
    [[nodiscard]] bool tip_desk(engine::Vec2 canvas_pos) const;
    // Where an unlock notice may stand now.
    [[nodiscard]] NoticeSpot notice_spot() const;
    // Turns the first-time notes on or off; off drops every note, shown or queued, and every mark.
    void set_show_tips(bool on);
    [[nodiscard]] bool show_tips() const { return _show_tips; }
    // Opens the how-to-play page at a tip's entry (the first section for ""), holding the screen still.
    void open_how_to_play(const std::string& entry_id = "");
    // Whether the action worked on what the note's subject points at.
    [[nodiscard]] static bool tip_acted_on(const Json& subject, const Json& action, const RunActionResult& result);

    // Forwarded by main: a tip tracker of `runner` has a note due.
    void note_due(const StoryRunner* runner, const std::string& id, const Json& subject);
    // Forwarded by main: after every applied action.
    void after_action(const StoryRunner* runner, const Json& action, const RunActionResult& result);

    // The tip layer's placement: the tip spot, recording whether the subject is on screen and marking it.
    std::optional<TipSpot> place_note(const Json& subject);
    // True while no new note may show: an unlock notice is showing or a report form is open.
    [[nodiscard]] bool notes_gated() const;
    void note_shown(const std::string& id);
    void note_dismissed(const std::string& id);

    // Whether the shown note's subject was on screen at its last placement.
    [[nodiscard]] bool tip_subject_shown() const { return _tip_subject_shown; }
    [[nodiscard]] bool how_to_play_visible() const;
    // The page covering the screen, which the report button and form take into account: the how-to-play
    // page while it is visible, else null.
    [[nodiscard]] engine::Control* cover() const;
    [[nodiscard]] const ScreenHold& how_to_play_hold() const { return _how_to_play_hold; }

private:
    // The current screen, or null; `usable` also counts a screen being freed as none.
    [[nodiscard]] engine::Node* screen(bool usable) const;
    void clear_marks();
    void disconnect_layers();
    void follow_tree();

    Connection _frame_connection;
    Connection _pointer_connection;
    Sources _sources;
    engine::NodeHandle<TipLayer> _tip_layer;
    engine::NodeHandle<UnlockNotice> _unlock_notice;
    engine::NodeHandle<HowToPlayScreen> _how_to_play;
    bool _tip_subject_shown = false;
    bool _show_tips = true;
    ScreenHold _how_to_play_hold;
};

}  // namespace quennor
