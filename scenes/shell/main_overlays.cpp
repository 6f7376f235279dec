/*
 * Connects the tip layer, the unlock notice and the how-to-play page with the current screen and
 * story run. setup installs the functions through which the layers ask for their place and whether
 * tips must wait, and follow_tree feeds the tip layer frame time and left presses. Story events
 * come in through note_due, which queues tips, and after_action, which dismisses them. The layer's
 * signals lead back here to record a shown tip in the profile and to clear the marks of a
 * dismissed one.
 */
#include "scenes/shell/main_overlays.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/investigation/investigation_scene_state.h"
#include "core/playtest/run_action_result.h"
#include "core/playtest/run_actions.h"
#include "core/profile/player_profile.h"
#include "core/story/story_runner.h"
#include "core/tips/tip_tracker.h"
#include "engine/control.h"
#include "engine/input_event.h"
#include "engine/node.h"
#include "engine/scene_tree.h"
#include "scenes/common/caption_button.h"
#include "scenes/shell/how_to_play_screen.h"
#include "scenes/shell/tip_layer.h"
#include "scenes/shell/tip_note.h"
#include "scenes/shell/tip_subject.h"
#include "scenes/shell/unlock_notice.h"

namespace quennor {

namespace {

// A whole-number field of an action or subject; `missing` for an absent or unreadable one.
std::int64_t field_or(const Json& record, const char* key, std::int64_t missing) {
    if (!record.is_object()) return missing;
    auto found = record.find(key);
    if (found == record.end()) return missing;
    return json::whole_number(*found).value_or(missing);
}

// The default for row_of when the sources bring none. Without a scene there is no row, and
// note_due then queues the tip unpinned.
std::optional<MainOverlays::Row> scene_row(const StoryRunner& runner) {
    const InvestigationSceneState* scene = runner.scene();
    if (scene == nullptr) return std::nullopt;
    return scene->row();
}

}  // namespace

MainOverlays::MainOverlays() = default;

// The layers can outlive this object while their functions capture this, so those functions are
// taken away first.
MainOverlays::~MainOverlays() { disconnect_layers(); }

// These are plain function members and not signal connections, so disconnect_all does not reach
// them. A layer that is already gone reads as null and is skipped.
void MainOverlays::disconnect_layers() {
    if (TipLayer* layer = _tip_layer.get()) {
        layer->place = nullptr;
        layer->gate = nullptr;
        layer->desk = nullptr;
    }
    if (UnlockNotice* notice = _unlock_notice.get()) notice->place = nullptr;
}

// May run again. The old layers are released while the handles still lead to them; if the handles
// were replaced first, those layers would go on calling into this object.
void MainOverlays::setup(Sources sources) {
    disconnect_layers();
    disconnect_all();
    _sources = std::move(sources);
    if (!_sources.row_of) _sources.row_of = scene_row;
    _tip_layer = _sources.tip_layer ? _sources.tip_layer->handle_as<TipLayer>() : engine::NodeHandle<TipLayer>();
    _unlock_notice = _sources.unlock_notice ? _sources.unlock_notice->handle_as<UnlockNotice>()
                                            : engine::NodeHandle<UnlockNotice>();
    _how_to_play = _sources.how_to_play ? _sources.how_to_play->handle_as<HowToPlayScreen>()
                                        : engine::NodeHandle<HowToPlayScreen>();
    // The raw pointers are not kept: the handles read as null once a node is gone.
    _sources.tip_layer = nullptr;
    _sources.unlock_notice = nullptr;
    _sources.how_to_play = nullptr;

    if (TipLayer* layer = _tip_layer.get()) {
        layer->place = [this](const Json& subject) { return place_note(subject); };
        layer->gate = [this] { return notes_gated(); };
        layer->desk = [this](engine::Vec2 point) { return tip_desk(point); };
        layer->shown.connect(*this, [this](const std::string& id) { note_shown(id); });
        layer->dismissed.connect(*this, [this](const std::string& id) { note_dismissed(id); });
        layer->how_to_play_requested.connect(*this, [this](const std::string& id) { open_how_to_play(id); });
        // The layer may enter a tree after setup or move to another one, so the tree connections
        // are renewed at each entry. The direct call below serves a layer that is already inside a
        // tree.
        layer->tree_entered.connect(*this, [this] { follow_tree(); });
        follow_tree();
    }
    if (UnlockNotice* notice = _unlock_notice.get()) {
        notice->place = [this] { return notice_spot(); };
    }
    if (HowToPlayScreen* page = _how_to_play.get()) {
        // Ends the hold that open_how_to_play took on the screen.
        page->closed.connect(*this, [this] { _how_to_play_hold.release(); });
    }
}

// Both connections are dropped before new ones are made, since otherwise entering a tree again
// would advance the layer twice per frame. With no layer or no tree, none are made.
void MainOverlays::follow_tree() {
    _frame_connection.disconnect();
    _pointer_connection.disconnect();
    TipLayer* layer = _tip_layer.get();
    engine::SceneTree* tree = layer ? layer->tree() : nullptr;
    if (tree == nullptr) return;
    _frame_connection = tree->process_frame.connect(*this, [this](double seconds) {
        // The frame time comes in seconds and is passed on in milliseconds: 0.016 becomes 16.
        if (TipLayer* stepped = _tip_layer.get()) stepped->advance(seconds * 1000.0);
    });
    _pointer_connection = tree->pointer_seen.connect(*this, [this](const engine::InputEvent& event) {
        TipLayer* pressed_on = _tip_layer.get();
        if (pressed_on == nullptr || pressed_on->showing().empty() ||
            event.type() != engine::InputEvent::Type::MOUSE_BUTTON || !event.is_pressed()) {
            return;
        }
        // The cast relies on the event type tested just above.
        if (static_cast<const engine::MouseButtonEvent&>(event).button == engine::MouseButton::LEFT) {
            pressed_on->press_at(event.pointer_position());
        }
    });
}

// With usable set, a screen already being freed counts as none. Placing tips and notices asks that
// way, while marking and the desk test still reach a screen that is on its way out, so its marks
// can be cleared.
engine::Node* MainOverlays::screen(bool usable) const {
    engine::Node* current = _sources.screen ? _sources.screen() : nullptr;
    if (current == nullptr || (usable && current->is_freeing())) return nullptr;
    return current;
}

std::optional<TipSpot> MainOverlays::tip_spot(const Json& subject) const {
    const ScreenHooks* hooks = ScreenHooks::of(screen(true));
    return hooks ? hooks->tip_spot(subject) : std::nullopt;
}

bool MainOverlays::how_to_play_visible() const {
    const HowToPlayScreen* page = _how_to_play.get();
    return page != nullptr && page->is_visible_in_tree();
}

engine::Control* MainOverlays::cover() const { return how_to_play_visible() ? _how_to_play.get() : nullptr; }

// Answers false while the how-to-play page or the report is open, then for a point on the visible
// report button, and otherwise leaves the decision to the screen.
bool MainOverlays::tip_desk(engine::Vec2 canvas_pos) const {
    if (how_to_play_visible()) return false;
    if (_sources.report_open && _sources.report_open()) return false;
    if (const engine::Control* button = _sources.report_button ? _sources.report_button() : nullptr;
        button != nullptr && button->is_visible_in_tree() && button->global_rect().has_point(canvas_pos)) {
        return false;
    }
    const ScreenHooks* hooks = ScreenHooks::of(screen(false));
    return hooks != nullptr && hooks->tip_desk(canvas_pos);
}

// A tip that is showing goes before the notice. So does a waiting tip, provided the screen has a
// docked spot for it and the notice is not up yet; a notice already showing is therefore not
// withdrawn because a tip joins the queue.
NoticeSpot MainOverlays::notice_spot() const {
    const engine::Node* current = screen(true);
    if (current == nullptr) return NoticeSpot::none();
    const TipLayer* layer = _tip_layer.get();
    if (layer != nullptr && !layer->showing().empty()) return NoticeSpot::none();
    const UnlockNotice* notice = _unlock_notice.get();
    bool notice_showing = notice != nullptr && notice->is_showing();
    if (layer != nullptr && layer->pending() > 0 && !notice_showing &&
        tip_spot(Json{{"kind", "docked"}}).has_value()) {
        return NoticeSpot::none();
    }
    engine::Rect2 own = _sources.own_rect ? _sources.own_rect() : engine::Rect2();
    return ScreenHooks::notice_spot_of(current, own);
}

// An empty subject with false is how this class asks a screen to drop its mark.
void MainOverlays::clear_marks() {
    if (ScreenHooks* hooks = ScreenHooks::of(screen(false))) hooks->mark_tip_subject(Json::object(), false);
}

// The setting is kept even without a tracker or layer, because note_due reads it. Switching off
// also drops the layer's tips and the mark; switching on brings none of them back.
void MainOverlays::set_show_tips(bool on) {
    _show_tips = on;
    if (TipTracker* tracker = _sources.tip_tracker ? _sources.tip_tracker() : nullptr) tracker->set_show_notes(on);
    if (on) return;
    if (TipLayer* layer = _tip_layer.get()) layer->drop_all();
    clear_marks();
}

void MainOverlays::open_how_to_play(const std::string& entry_id) {
    HowToPlayScreen* page = _how_to_play.get();
    // A request while the page is open is ignored, so it takes no second hold and leaves the
    // opener alone.
    if (page == nullptr || how_to_play_visible()) return;
    // The hold's callback gets a handle of its own, so it does nothing if the page is gone when it
    // runs.
    engine::NodeHandle<HowToPlayScreen> still = _how_to_play;
    _how_to_play_hold.hold(screen(true), page->tree(), [still] {
        if (HowToPlayScreen* shown = still.get()) shown->focus_first();
    });
    page->open(_sources.data, _sources.profile, entry_id);
    const TipLayer* layer = _tip_layer.get();
    TipNote* note = layer ? layer->note() : nullptr;
    if (note != nullptr && note->is_visible_in_tree() && note->how_to_play_button() != nullptr) {
        page->opener = note->how_to_play_button()->handle_as<engine::Control>();
    }
}

// Decides by the subject's kind whether the action was done to the thing the tip points at; an
// unknown kind gives false. A hand tip with instance_id 7 matches playing or pocket use of card 7,
// and an enemy tip with index 1 matches a play with target 1.
bool MainOverlays::tip_acted_on(const Json& subject, const Json& action, const RunActionResult& result) {
    const std::string kind = json::string_or(subject, "kind");
    const std::string action_kind = json::string_or(action, "kind");
    if (kind == "row") {
        return result.acted_on != nullptr && tip_subject::is_pinned_to(subject, result.acted_on.get());
    }
    if (kind == "hand") {
        // Each side has its own fallback, NONE for the action and NOT_IN_FIGHT for the subject, so
        // that a field missing on both sides is not taken for a match.
        return (action_kind == "fight_play" || action_kind == "fight_use_pocket") &&
               field_or(action, "card", RunActions::NONE) == field_or(subject, "instance_id", RunActions::NOT_IN_FIGHT);
    }
    if (kind == "enemy") {
        return action_kind == "fight_play" &&
               field_or(action, "target", RunActions::NONE) == field_or(subject, "index", RunActions::NOT_IN_FIGHT);
    }
    if (kind == "leave") return action_kind == "scene_leave";
    return false;
}

void MainOverlays::note_due(const StoryRunner* runner, const std::string& id, const Json& subject) {
    const StoryRunner* current = _sources.runner ? _sources.runner() : nullptr;
    // Compared with the current runner, so a late call from a run that has been replaced queues
    // nothing.
    if (runner == nullptr || runner != current || !_show_tips) return;
    TipLayer* layer = _tip_layer.get();
    if (layer == nullptr) return;
    // A copy, because a row subject is tied to the card itself before queueing: the row may change
    // while the tip waits, and an index could then mean another card.
    Json pinned = subject;
    if (json::string_or(pinned, "kind") == "row") {
        std::optional<Row> row = _sources.row_of(*runner);
        // The size is made signed before 1 is taken off, so an empty row gives an upper bound of
        // -1 and not a huge unsigned number. With five cards the bounds are 0 to 4, and without a
        // usable index the subject is queued as it came.
        std::optional<std::int64_t> index =
            row && pinned.contains("index") ? json::whole_number(pinned["index"], 0, std::int64_t(row->size()) - 1)
                                            : std::nullopt;
        if (index) tip_subject::pin_card(pinned, (*row)[static_cast<std::size_t>(*index)].get());
    }
    layer->enqueue(id, pinned);
}

void MainOverlays::after_action(const StoryRunner* runner, const Json& action, const RunActionResult& result) {
    const StoryRunner* current = _sources.runner ? _sources.runner() : nullptr;
    if (runner == nullptr || runner != current) return;
    TipLayer* layer = _tip_layer.get();
    if (layer == nullptr || layer->showing().empty()) return;
    // A tip whose subject has no area on the screen goes with the next action, whatever it is; one
    // with a visible subject waits for an action on that subject.
    if (!_tip_subject_shown || tip_acted_on(layer->showing_subject(), action, result)) layer->dismiss();
}

// Besides finding the spot, this records whether the subject has an area, which after_action reads
// later. The mark follows the same answer: a subject without an area, or without a spot, clears
// the mark so that none is left from an earlier placement.
std::optional<TipSpot> MainOverlays::place_note(const Json& subject) {
    std::optional<TipSpot> spot = tip_spot(subject);
    if (spot) _tip_subject_shown = spot->subject.has_area();
    ScreenHooks* hooks = ScreenHooks::of(screen(false));
    if (hooks != nullptr) {
        if (spot && _tip_subject_shown) {
            hooks->mark_tip_subject(subject, true);
        } else {
            hooks->mark_tip_subject(Json::object(), false);
        }
    }
    return spot;
}

// The counterpart of notice_spot: a showing notice holds tips back, as a showing tip holds back
// the notice.
bool MainOverlays::notes_gated() const {
    const UnlockNotice* notice = _unlock_notice.get();
    return (notice != nullptr && notice->is_showing()) || (_sources.report_open && _sources.report_open());
}

void MainOverlays::note_shown(const std::string& id) {
    // The profile is written only when see_tip returns true. The result of the save is dropped, so
    // note_tip is told of the tip even if writing fails.
    if (PlayerProfile* profile = _sources.profile.get(); profile != nullptr && profile->see_tip(id)) {
        (void)profile->save(_sources.profile_path);
    }
    if (_sources.note_tip) _sources.note_tip(id);
}

void MainOverlays::note_dismissed(const std::string& /*id*/) { clear_marks(); }

}  // namespace quennor
