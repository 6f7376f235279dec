/*
 * Shows the stored settings and writes each change to the file at once, so there is no separate
 * step to confirm. open() reads the file into _settings and sets the controls silently. A change
 * then makes its handler call re_read(), which takes the file afresh and lays the controls' values
 * over it, put the new value in, apply it where the running game needs it, and save. Recording has
 * its own path, because a failed save there must still reach the recording store. setup_playtest()
 * and setup_notes() supply words and reveal sections that start hidden.
 */
#include "scenes/settings/settings_screen.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/playtest/recording_config.h"
#include "core/playtest/recording_consent.h"
#include "core/playtest/recording_control.h"
#include "core/playtest/recording_store.h"
#include "core/profile/player_profile.h"
#include "core/tips/tip_database.h"
#include "engine/box_container.h"
#include "engine/grid_container.h"
#include "engine/input_event.h"
#include "engine/node_handle.h"
#include "engine/scene_tree.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "engine/scroll_bar.h"
#include "engine/scroll_container.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/os.h"
#include "scenes/audio/audio_player.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/survey_slider.h"
#include "scenes/common/toggle.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/desk_page.h"

namespace quennor {

namespace {

// The volume fields, in Settings::VOLUMES order.
constexpr std::array<double Settings::*, 4> VOLUME_FIELDS{&Settings::volume_music, &Settings::volume_ambience,
                                                          &Settings::volume_effects, &Settings::volume_interface};

// The slider's share as the player reads it: snapping to the key step leaves binary noise (0.7000000000000001)
// that the file should not carry.
double shown_share(double value) {
    // Keeps six decimals: 0.7000000000000001 becomes about 700000 when scaled, rounds to 700000
    // and divides back to plain 0.7.
    return std::round(value * 1e6) / 1e6;
}

int px(std::string_view spacing) {
    return static_cast<int>(kit::spacing(spacing));
}

// An empty row of a section: the gap before it.
void add_spacing(engine::Control& parent, std::string_view spacing) {
    auto* gap = parent.make_child<engine::Control>("Gap");
    gap->set_custom_minimum_size({0.0f, kit::spacing(spacing)});
    gap->set_mouse_filter(engine::PointerFilter::IGNORE);
}

engine::Label* add_settings_label(engine::Control& parent, std::string_view text, std::string_view style,
                         bool secondary = false) {
    return parent.add(UiTheme::make_styled_label(std::string(text), style, false, secondary));
}

// The folder as the file system names it, for the player to find it.
std::string absolute_folder(std::string_view path) {
    std::optional<std::filesystem::path> os_path = files::to_os_path(path);
    // A path with no file system counterpart is shown as it was given.
    if (!os_path) {
        return std::string(path);
    }
    // With an error code std::filesystem::absolute() reports failure instead of throwing, and the
    // mapped path is used as it is.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(*os_path, error);
    // Normalising works on the text alone, without looking at the disk: "/a/./b/../c" becomes
    // "/a/c".
    return (error ? *os_path : absolute).lexically_normal().string();
}

}  // namespace

// An empty query is replaced by the platform's own, so _has_feature can be called without a check.
// Tests or callers can pass another one to act as a different platform.
SettingsScreen::SettingsScreen(FeatureQuery has_feature)
    : engine::Control("SettingsScreen"),
      profile_path(PlayerProfile::default_path),
      _has_feature(has_feature ? std::move(has_feature)
                               : FeatureQuery([](std::string_view tag) { return os::has_feature(tag); })) {
    // Every press stops at the page: nothing reaches the title screen below.
    engine::MarginContainer* margins = desk_page::lay_out(*this, engine::PointerFilter::STOP);
    set_mouse_filter(engine::PointerFilter::STOP);
    // Lets unhandled_input() run, which closes the page on a cancel that no control took.
    set_unhandled_input(true);
    // As wide as its content, centred; as tall as the window less the margins.
    _page = margins->make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    _page->set_name("Page");
    _page->set_h_size_flags(engine::size_flags::SHRINK_CENTER);
    _page->set_v_size_flags(engine::size_flags::FILL);

    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(px("space-4"));
    add_settings_label(*column, TITLE, "display-m")->set_name("Title");

    _body = column->make_child<engine::ScrollContainer>("Body");
    _body->set_horizontal_scroll_mode(engine::ScrollMode::DISABLED);
    _body->set_vertical_scroll_mode(engine::ScrollMode::AUTO);
    _body->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    // The content keeps clear of the scroll bar, which takes its width from the content's side.
    auto* margin = _body->make_child<engine::MarginContainer>("Margin");
    margin->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    margin->add_theme_constant_override(
        "margin_right", static_cast<int>(_body->v_scroll_bar()->combined_minimum_size().x) + px("space-3"));
    auto* columns = margin->make_child<engine::HBoxContainer>("Columns");
    columns->set_separation(px("space-7"));
    columns->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    build_sound_column(*columns);
    build_other_column(*columns);
    build_foot(*column);

    // Must follow build_other_column(), which makes the section that this shows or hides.
    show_updates(shows_updates(_has_feature));
    hide();
    // The tree's signals can be reached only once the page is in a tree, so they are connected on
    // entry and not in the constructor's own run.
    tree_entered.connect(*this, [this] {
        // Entering a tree again would otherwise leave the earlier connections beside the new ones,
        // and one focus change would be handled twice.
        _focus_connection.disconnect();
        _pointer_connection.disconnect();
        _focus_connection = tree()->focus_changed.connect(*this, [this](engine::CanvasNode* focused) {
            auto* control = dynamic_cast<engine::Control*>(focused);
            // Focus that moves in the frame of a mouse press does not scroll the body, since that
            // would pull the pressed control from under the pointer. Keyboard focus changes in
            // other frames go on.
            if (control == nullptr || tree() == nullptr || tree()->frame_count() == _pressed_frame) {
                return;
            }
            // Once whatever moved the focus has finished.
            engine::NodeHandle<engine::Control> target = control->handle_as<engine::Control>();
            call_deferred([this, target] {
                if (engine::Control* shown = target.get()) {
                    bring_into_view(*shown);
                }
            });
        });
        _pointer_connection = tree()->pointer_seen.connect(*this, [this](const engine::InputEvent& event) {
            if (event.type() == engine::InputEvent::Type::MOUSE_BUTTON && event.is_pressed() && tree() != nullptr) {
                _pressed_frame = tree()->frame_count();
            }
        });
    });
}

// Scrolls the body by the least amount that shows the focused control, and its section heading too
// if both fit. Controls outside the scrolled content, such as the foot buttons, are left alone, as
// is a page that is not visible.
void SettingsScreen::bring_into_view(engine::Control& focused) {
    engine::Control* content = _body->content();
    if (content == nullptr || !content->is_ancestor_of(&focused) || !is_visible_in_tree()) {
        return;
    }
    // Positions are taken relative to the body, so 0 is the upper edge of the view and `view` its
    // lower edge, however far it is scrolled now.
    const engine::Transform2D to_body = _body->global_transform_inverse();
    auto top_of = [&](const engine::Control& c) { return to_body.xform(c.global_rect().position).y; };
    auto bottom_of = [&](const engine::Control& c) { return to_body.xform(c.global_rect().end()).y; };
    const float view = _body->size().y;
    float top = top_of(focused);
    const float bottom = bottom_of(focused);
    if (top >= 0.0f && bottom <= view) {
        return;
    }
    // The heading widens the range upwards only if the stretch from its top to the control's
    // bottom fits the view; otherwise showing the heading could push the control out below.
    for (const auto& [control, heading] : _headings) {
        if (control == &focused && heading != nullptr && heading->is_visible_in_tree() &&
            bottom - top_of(*heading) <= view) {
            top = std::min(top, top_of(*heading));
        }
    }
    float scroll = _body->scroll_vertical();
    // With a view of 400, a top of -30 scrolls back by 30, and a control from 380 to 430 scrolls
    // on by 30. One from 50 to 500 is taller than the view: the smaller of 100 and 50 is taken, so
    // its top lands on the upper edge and its end stays cut off.
    scroll += top < 0.0f ? top : std::min(bottom - view, top);
    _body->set_scroll_vertical(scroll);
}

SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::build_sound_column(engine::Control& parent) {
    auto* sound = parent.make_child<engine::VBoxContainer>("Sound");
    sound->set_separation(px("space-2"));
    engine::Label* sound_heading = add_settings_label(*sound, SOUND_HEADING, "title");
    auto* grid = sound->make_child<engine::GridContainer>(2, "Volumes");
    grid->add_theme_constant_override("h_separation", px("space-5"));
    grid->add_theme_constant_override("v_separation", 0);
    const float slider_width = 5.0f * kit::spacing("space-8");
    // One index ties together the label, the slider and the field in VOLUME_FIELDS. A new order
    // must be made in all of these lists, or a slider would write another sound's volume.
    for (std::size_t i = 0; i < volume_sliders.size(); ++i) {
        engine::Label* label = add_settings_label(*grid, VOLUME_LABELS[i], "body");
        label->set_autowrap(false);
        label->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
        auto* slider = grid->make_child<SurveySlider>();
        slider->set_name(std::string(VOLUME_LABELS[i]));
        slider->set_custom_minimum_size({slider_width, 0.0f});
        slider->set_accessible_name(std::string(VOLUME_LABELS[i]));
        // The index is captured by value, because the loop variable is gone by the time the slider
        // moves.
        slider->value_changed.connect(*this, [this, i](double value) { on_volume_changed(i, value); });
        volume_sliders[i] = slider;
        _headings.emplace_back(slider, sound_heading);
    }
    // The named pointers repeat the order of VOLUME_FIELDS: music, ambience, effects, interface.
    music_slider = volume_sliders[0];
    ambience_slider = volume_sliders[1];
    effects_slider = volume_sliders[2];
    interface_slider = volume_sliders[3];
}

// Builds all sections at once, with empty texts where the words come from setup_notes() or
// setup_playtest(). Those sections stay hidden until then, but their controls exist, so the other
// methods can use them without null checks.
void SettingsScreen::build_other_column(engine::Control& parent) {
    auto* other = parent.make_child<engine::VBoxContainer>("Other");
    other->set_separation(px("space-2"));
    other->set_custom_minimum_size({5.0f * kit::spacing("space-8"), 0.0f});
    other->set_h_size_flags(engine::size_flags::EXPAND_FILL);

    _notes_section = other->make_child<engine::VBoxContainer>("Notes");
    _notes_section->set_separation(px("space-2"));
    _notes_heading = add_settings_label(*_notes_section, "", "title");
    show_tips_toggle = _notes_section->make_child<Toggle>("", false);
    show_tips_toggle->set_name("ShowTips");
    show_tips_toggle->toggled.connect(*this, [this](bool on) { on_show_tips_toggled(on); });
    notes_again_button = _notes_section->add(UiTheme::make_button(""));
    notes_again_button->set_name("NotesAgain");
    notes_again_button->set_h_size_flags(engine::size_flags::SHRINK_BEGIN);
    notes_again_button->pressed.connect(*this, [this] { on_notes_again(); });
    _notes_hint_label = add_settings_label(*_notes_section, "", "body", true);
    add_spacing(*_notes_section, "space-3");
    _notes_section->hide();

    engine::Label* motion_heading = add_settings_label(*other, MOTION_HEADING, "title");
    reduced_motion_toggle = other->make_child<Toggle>(std::string(REDUCED_MOTION_CAPTION), false);
    reduced_motion_toggle->set_name("ReducedMotion");
    reduced_motion_toggle->toggled.connect(*this, [this](bool on) { on_reduced_motion_toggled(on); });
    add_settings_label(*other, REDUCED_MOTION_LINE, "body", true);

    _updates_section = other->make_child<engine::VBoxContainer>("Updates");
    _updates_section->set_separation(px("space-2"));
    add_spacing(*_updates_section, "space-3");
    engine::Label* updates_heading = add_settings_label(*_updates_section, UPDATES_HEADING, "title");
    check_updates_toggle = _updates_section->make_child<Toggle>(std::string(CHECK_UPDATES_CAPTION), true);
    check_updates_toggle->set_name("CheckUpdates");
    check_updates_toggle->toggled.connect(*this, [this](bool on) { on_check_updates_toggled(on); });

    _recording_section = other->make_child<engine::VBoxContainer>("Recording");
    _recording_section->set_separation(px("space-2"));
    add_spacing(*_recording_section, "space-3");
    _recording_heading = add_settings_label(*_recording_section, "", "title");
    record_toggle = _recording_section->make_child<Toggle>("", false);
    record_toggle->set_name("Record");
    record_toggle->toggled.connect(*this, [this](bool on) { on_record_toggled(on); });
    _install_id_line = add_settings_label(*_recording_section, "", "body");
    _install_id_line->set_autowrap(false);
    _install_id_hint = add_settings_label(*_recording_section, "", "body", true);
    _local_hint = add_settings_label(*_recording_section, "", "body", true);
    _install_id_line->hide();
    _install_id_hint->hide();
    _local_hint->hide();
    _recording_section->hide();

    // Pairs each control with the heading above it for bring_into_view(); controls of one section
    // share a heading. A control without a pair still scrolls into view, but alone.
    _headings.emplace_back(show_tips_toggle, _notes_heading);
    _headings.emplace_back(notes_again_button, _notes_heading);
    _headings.emplace_back(reduced_motion_toggle, motion_heading);
    _headings.emplace_back(check_updates_toggle, updates_heading);
    _headings.emplace_back(record_toggle, _recording_heading);

    // The wheel over the switches and the button scrolls the body; only the sliders keep it.
    for (engine::Control* control : std::initializer_list<engine::Control*>{
             show_tips_toggle, reduced_motion_toggle, check_updates_toggle, record_toggle, notes_again_button}) {
        control->set_mouse_filter(engine::PointerFilter::PASS);
    }
}

void SettingsScreen::build_foot(engine::Control& parent) {
    auto* foot = parent.make_child<engine::HBoxContainer>("Foot");
    foot->set_separation(px("space-5"));
    content_warning_button = foot->add(UiTheme::make_button(std::string(CONTENT_WARNING_CAPTION)));
    content_warning_button->set_name("ContentWarning");
    content_warning_button->pressed.connect(*this, [this] { content_warning_requested.emit(); });
    how_to_play_button = foot->add(UiTheme::make_button(""));
    how_to_play_button->set_name("HowToPlay");
    how_to_play_button->pressed.connect(*this, [this] { how_to_play_requested.emit(); });
    how_to_play_button->hide();
    // Takes the spare width of the row, which pushes Close to the far end away from the other
    // buttons.
    auto* filler = foot->make_child<engine::Control>("Filler");
    filler->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    filler->set_mouse_filter(engine::PointerFilter::IGNORE);
    close_button = foot->add(UiTheme::make_button(std::string(CLOSE_CAPTION), UiTheme::ButtonStyle::PRIMARY));
    close_button->set_name("Close");
    close_button->pressed.connect(*this, [this] { close(); });
}

// ---- opening and closing ----

void SettingsScreen::open() {
    // Reading on each opening picks up what was saved elsewhere since the last time. It has to
    // come first, as show_settings() and show_recording_state() both take their values from
    // _settings.
    _settings = read_settings();
    show_settings();
    // Puts the usual hint back in place of the confirmation that on_notes_again() may have left.
    _notes_hint_label->set_text(_notes_hint);
    scroll_to_top();
    show_recording_state();
    show();
    if (is_inside_tree()) {
        music_slider->grab_focus();
    }
    // The layout of this frame may still move the body; the second scroll comes after it.
    engine::NodeHandle<SettingsScreen> self = handle_as<SettingsScreen>();
    // Holds a handle and not `this`, as the page may be freed before the deferred call runs.
    call_deferred([self] {
        if (SettingsScreen* page = self.get()) {
            page->scroll_to_top();
        }
    });
}

void SettingsScreen::close() {
    // Hidden before the signal goes out, so whoever listens to `closed` already finds the page
    // gone.
    hide();
    closed.emit();
}

// Handles a cancel delivered to the page as a control. Accepting the event marks it as used before
// the page closes.
void SettingsScreen::gui_input(engine::InputEvent& event) {
    if (event.is_action_pressed("ui_cancel")) {
        accept_event(event);
        close();
    }
}

void SettingsScreen::unhandled_input(engine::InputEvent& event) {
    // The page stays in the tree while hidden, so without the visibility test it would swallow a
    // cancel meant for another page.
    if (is_visible_in_tree() && event.is_action_pressed("ui_cancel")) {
        event.take();
        close();
    }
}

// ---- setting up ----

void SettingsScreen::setup_playtest(std::shared_ptr<const RecordingConfig> config, GameVersion::BuildType build_type) {
    _config = std::move(config);
    _build_type = build_type;
    _keeps_locally = RecordingConsent::keeps_locally(build_type);
    // The section needs both the words and a build that records, either by consent or locally. A
    // null configuration therefore hides it, whatever the build.
    _recording_shown = _config && (RecordingConsent::applies(build_type) || _keeps_locally);
    _recording_section->set_visible(_recording_shown);
    if (!_config) {
        return;
    }
    _recording_heading->set_text(_config->text("settings_section"));
    // The same switch serves both kinds of recording; _keeps_locally decides its caption here, its
    // value in show_recording_state() and what a change does in on_record_toggled().
    record_toggle->set_text(_config->text(_keeps_locally ? "local_toggle_label" : "toggle_label"));
    _install_id_hint->set_text(_config->text("install_id_hint"));
    _local_hint->set_text(
        format(LOCAL_HINT_LINE, _config->text("local_hint"), absolute_folder(RecordingStore::LOCAL_DIR)));
    _local_hint->set_visible(_keeps_locally);
    // The switch may now stand for a different setting, so its value is drawn again from
    // _settings.
    show_recording_state();
}

void SettingsScreen::setup_notes(const TipDatabase* tips) {
    // A database without words for the switch counts as having no notes, and the section and the
    // how-to-play button stay hidden together.
    _notes_shown = tips != nullptr && !tips->words("settings_toggle").empty();
    _notes_section->set_visible(_notes_shown);
    how_to_play_button->set_visible(_notes_shown);
    if (tips == nullptr) {
        return;
    }
    _notes_heading->set_text(tips->words("settings_section"));
    show_tips_toggle->set_text(tips->words("settings_toggle"));
    notes_again_button->set_text(tips->words("settings_again"));
    // Kept apart from the label, whose text on_notes_again() overwrites, so that open() can
    // restore it.
    _notes_hint = tips->words("settings_again_hint");
    _notes_hint_label->set_text(_notes_hint);
    how_to_play_button->set_text(tips->words("settings_open"));
}

void SettingsScreen::show_updates(bool shown) {
    // The flag matters beyond what is visible: re_read() uses it to leave the stored update choice
    // untouched where the switch is not offered.
    _updates_shown = shown;
    _updates_section->set_visible(shown);
}

bool SettingsScreen::shows_updates(const FeatureQuery& has_feature) {
    // An empty query counts as a platform other than iOS, so the section is shown.
    return !(has_feature && has_feature("ios"));
}

// ---- changes ----

Settings SettingsScreen::read_settings() const {
    // The file's values pass through the recording store when there is one, the same store that
    // on_record_toggled() gives unsaved settings to with hold().
    Settings settings = Settings::load_from(settings_path);
    return recording_store != nullptr ? recording_store->with_held(settings) : settings;
}

// Starts from the file and not from _settings, so fields this page does not show keep what others
// saved. The visible controls are then laid over it, which also carries along changes whose own
// save failed. The recording switch is left out: its answer changes only through
// on_record_toggled().
Settings SettingsScreen::re_read() const {
    Settings settings = read_settings();
    for (std::size_t i = 0; i < volume_sliders.size(); ++i) {
        settings.*VOLUME_FIELDS[i] = shown_share(volume_sliders[i]->value());
    }
    settings.reduced_motion = reduced_motion_toggle->is_on();
    if (_updates_shown) {
        settings.check_updates = check_updates_toggle->is_on();
    }
    if (_notes_shown) {
        settings.show_tips = show_tips_toggle->is_on();
    }
    return settings;
}

void SettingsScreen::save(const Settings& settings) {
    // A failed save of these changes goes unreported: they hold in the running game all the same.
    (void)settings.save(settings_path);
    // Updated even if the write failed, so the page goes on showing what the running game uses.
    _settings = settings;
}

void SettingsScreen::on_volume_changed(std::size_t index, double value) {
    Settings settings = re_read();
    // For index 2 this sets volume_effects, rounded like the others in re_read(), so the value
    // heard is the value written.
    settings.*VOLUME_FIELDS[index] = shown_share(value);
    AudioPlayer::volumes(settings);
    save(settings);
}

void SettingsScreen::on_reduced_motion_toggled(bool on) {
    Settings settings = re_read();
    settings.reduced_motion = on;
    // Takes effect at once and does not depend on the save that follows.
    AccentMaterial::set_reduced_motion(on);
    save(settings);
}

void SettingsScreen::on_check_updates_toggled(bool on) {
    Settings settings = re_read();
    settings.check_updates = on;
    save(settings);
}

void SettingsScreen::on_show_tips_toggled(bool on) {
    Settings settings = re_read();
    settings.show_tips = on;
    save(settings);
    // Emitted after the save, so a listener that reads the settings file can find the new value
    // there.
    show_tips_changed.emit(on);
}

// Records the answer, saves it and brings the recording store into line. Unlike the other switches
// it checks the result of the save, because the store must follow the player's answer even when
// the file could not take it.
void SettingsScreen::on_record_toggled(bool on) {
    const bool playtest = RecordingConsent::applies(_build_type);
    // Without words, or in a build that neither asks for consent nor keeps recordings locally, a
    // change of the switch has no effect.
    if (!_config || (!playtest && !_keeps_locally)) {
        return;
    }
    Settings settings = re_read();
    // Local recording is a plain on or off setting; in the other builds the switch gives or
    // withdraws consent.
    if (_keeps_locally) {
        RecordingConsent::record_locally(settings, on);
    } else if (on) {
        RecordingConsent::agree(settings);
    } else {
        RecordingConsent::decline(settings);
    }
    const bool saved = settings.save(settings_path) == WriteError::OK;
    if (!saved) {
        log::print(RecordingStore::UNSAVED_LINE);
    }
    if (recording_store != nullptr) {
        if (_keeps_locally) {
            // After a failed save the file still has the old answer, so the store is given the
            // settings in memory.
            recording_store->use_settings(saved ? read_settings() : settings);
        } else {
            // Releasing or holding must come before read_settings() below, which asks the store
            // for held values: a failed save would otherwise hand the store the old answer from
            // the file.
            if (saved) {
                recording_store->release();
            } else {
                recording_store->hold(settings);
            }
            recording_store->use_settings(read_settings());
            // Turning the switch off in a consent build also makes the store forget what it has,
            // after it has taken over the new settings. Turning off local recording does not do
            // this.
            if (!on) {
                recording_store->forget_all();
            }
        }
    }
    // Set before the call below, which reads _settings and may now have to show or hide the
    // install id.
    _settings = settings;
    show_recording_state();
}

void SettingsScreen::on_notes_again() {
    // Declared outside the branch because `target` may point to it until the save. With a live
    // profile set, that one is changed, so the running game and the file agree.
    PlayerProfile loaded;
    PlayerProfile* target = profile;
    if (target == nullptr) {
        loaded = PlayerProfile::load_from(profile_path);
        target = &loaded;
    }
    target->forget_seen_tips();
    // A failed save goes unreported: the main scene's profile in memory has forgotten the seen tips anyway.
    (void)target->save(profile_path);
    _notes_hint_label->set_text(std::string(NOTES_DONE));
}

// ---- showing ----

void SettingsScreen::show_settings() {
    // The silent setters matter. With signals, the first changed slider would run its handler, and
    // re_read() would collect the controls not yet set and save their old values over the file's.
    for (std::size_t i = 0; i < volume_sliders.size(); ++i) {
        volume_sliders[i]->set_value_no_signal(_settings.*VOLUME_FIELDS[i]);
    }
    reduced_motion_toggle->set_pressed_no_signal(_settings.reduced_motion);
    check_updates_toggle->set_pressed_no_signal(_settings.check_updates);
    show_tips_toggle->set_pressed_no_signal(_settings.show_tips);
}

void SettingsScreen::show_recording_state() {
    // Shows the local setting or the consent, depending on the build; any consent value other than
    // AGREED, including no answer yet, shows as off.
    record_toggle->set_pressed_no_signal(_keeps_locally ? _settings.local_recording
                                                        : _settings.recording_consent == RecordingConsent::AGREED);
    // The id is shown only if one exists, there are words for it and recordings are not kept
    // locally. Otherwise the line is emptied as well as hidden, so no earlier id stays in the
    // label.
    const bool id_shown = !_settings.install_id.empty() && _config && !_keeps_locally;
    _install_id_line->set_text(
        id_shown ? format(INSTALL_ID_LINE, _config->text("install_id_label"), _settings.install_id) : std::string());
    _install_id_line->set_visible(id_shown);
    _install_id_hint->set_visible(id_shown);
}

void SettingsScreen::scroll_to_top() {
    _body->set_scroll_vertical(0.0f);
}

}  // namespace quennor
