/*
 * Puts a report button over the current screen and runs a report from the press to the closing of
 * the form. open_report() hides the button, holds the screen and any cover, and waits for a frame;
 * finish_opening() then takes the screenshot, gathers the game and device facts and shows the
 * form; close_form() undoes all of it. The _opening flag and the _drawn connection carry the state
 * across the wait. What the overlay does not own, such as the screen, the cover, the profile and
 * the runner, it asks for through functions at the moment of use.
 */
#include "scenes/feedback/feedback_overlay.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/feedback/feedback_config.h"
#include "core/feedback/report_builder.h"
#include "core/feedback/report_log.h"
#include "core/profile/player_profile.h"
#include "engine/color_rect.h"
#include "engine/device_facts.h"
#include "engine/image_resample.h"
#include "engine/input_event.h"
#include "engine/margin_container.h"
#include "engine/scene_tree.h"
#include "engine/text_field.h"
#include "engine/texture.h"
#include "engine/webp_codec.h"
#include "platform/os.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/feedback/feedback_form.h"
#include "scenes/feedback/report_sender.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/playtest/consent_screen.h"
#include "scenes/shell/archive_screen.h"
#include "scenes/shell/cutscene_player.h"
#include "scenes/shell/how_to_play_screen.h"
#include "scenes/shell/journal_screen.h"
#include "scenes/shell/licences_screen.h"
#include "scenes/shell/screen_hooks.h"
#include "scenes/start/content_warning_screen.h"
#include "scenes/start/start_screen.h"

namespace quennor {

namespace {

// The button's side, from the placement rule.
engine::Vec2 side() {
    return FeedbackOverlay::button_rect(nullptr, {}).size;
}

}  // namespace

FeedbackOverlay::FeedbackOverlay() : engine::CanvasLayer(LAYER, "FeedbackOverlay") {
    auto root = std::make_unique<engine::Control>("Root");
    root->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // The root covers the whole window, so it has to let the pointer through to the screen below.
    // The sheet further down does the opposite and stops it while the form is open.
    root->set_mouse_filter(engine::PointerFilter::IGNORE);
    root->set_theme(UiTheme::build());
    _root = add(std::move(root));

    auto button = UiTheme::make_button("", UiTheme::ButtonStyle::TICKET, true);
    button->set_name("ReportButton");
    button->set_seal_icon(ICON);
    button->set_custom_minimum_size(side());
    // Tab from nothing starts on the screen's own controls; the button is reached after them.
    button->set_focus_start_last(true);
    // Set in addition to the minimum size, since the button is placed by hand in a plain control
    // and no container sizes it.
    button->set_size(side());
    button->pressed.connect(*this, [this] { open_report(); });
    _button = _root->add(std::move(button));
    _button->hide();

    auto sheet = std::make_unique<engine::Control>("Sheet");
    sheet->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    sheet->set_mouse_filter(engine::PointerFilter::STOP);
    auto dim = UiTheme::dim();
    dim->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    sheet->add(std::move(dim));
    auto margins = std::make_unique<engine::MarginContainer>("Margins");
    margins->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    int margin = static_cast<int>(kit::top_level("screen_margin"));
    for (const char* edge : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) {
        margins->add_theme_constant_override(edge, margin);
    }
    _margins = sheet->add(std::move(margins));
    _sheet = _root->add(std::move(sheet));
    _sheet->hide();

    // A default that can be replaced, like describe_device below. Without a tree it gives an empty
    // image, which later means a report without a screenshot.
    capture = [this]() -> engine::Image {
        return tree() != nullptr ? tree()->capture_screen() : engine::Image();
    };
    describe_device = read_device;
    set_unhandled_input(true);
    set_processing(true);
    // The overlay holds the screens under it, so it must itself go on processing when the rest of
    // the tree is stopped.
    set_process_mode(engine::ProcessMode::ALWAYS);
}

FeedbackOverlay::~FeedbackOverlay() {
    // The connected function uses this object, so it must not be called once the overlay is gone.
    _drawn.disconnect();
}

// Can be called with parts missing. A config passed in comes before the one in the game data; with
// neither, the button stays hidden and both ways of opening a report do nothing.
void FeedbackOverlay::setup(std::shared_ptr<const GameData> data, std::shared_ptr<const FeedbackConfig> config,
                            ReportSender* sender, std::function<engine::Node*()> current_screen,
                            std::function<StoryRunner*()> runner) {
    _data = std::move(data);
    // Reads _data, not data, because the argument was emptied by the move just above.
    _config = config ? std::move(config) : (_data ? _data->feedback : nullptr);
    _sender = sender != nullptr ? sender->handle() : engine::NodeHandle<engine::Node>();
    _current_screen = std::move(current_screen);
    _runner = std::move(runner);
    _set_up = true;
    if (_config) {
        Tooltip::attach(*_button, _config->text("button_label"));
        _button->show();
    } else {
        _button->hide();
    }
    place_button();
}

engine::Control* FeedbackOverlay::button() const {
    return _button;
}

// A screen that is already being freed counts as no screen, so nothing is held or described that
// is about to vanish.
engine::Node* FeedbackOverlay::live_screen() const {
    engine::Node* screen = _current_screen ? _current_screen() : nullptr;
    return screen != nullptr && !screen->is_freeing() ? screen : nullptr;
}

// A cover counts only while it can be seen; a hidden one must not decide the button's place or the
// report's detail.
engine::Control* FeedbackOverlay::live_cover() const {
    engine::Control* cover = cover_of ? cover_of() : nullptr;
    return cover != nullptr && !cover->is_freeing() && cover->is_visible_in_tree() ? cover : nullptr;
}

void FeedbackOverlay::place_button() {
    engine::Control* cover = live_cover();
    // The cover lies over the screen, so its layout decides where the button is free to sit.
    engine::Node* screen = cover != nullptr ? cover : live_screen();
    _button->set_position(spot_for(screen, _root->size()));
}

// Done every frame, so the button follows a change of screen, cover or window size without being
// told.
void FeedbackOverlay::process(double /*delta_seconds*/) {
    if (is_inside_tree()) {
        place_button();
    }
}

// The first matching type wins, so a class derived from another one in this list has to be tested
// before its base. A screen that is not listed gets the same "error" as no screen at all; a new
// screen needs a line here to be told apart.
std::string FeedbackOverlay::screen_id(const engine::Node* screen) {
    if (screen == nullptr) {
        return "error";
    }
    if (dynamic_cast<const ConsentScreen*>(screen) != nullptr) {
        return "consent";
    }
    if (dynamic_cast<const ContentWarningScreen*>(screen) != nullptr) {
        return "warning";
    }
    if (dynamic_cast<const StartScreen*>(screen) != nullptr) {
        return "start";
    }
    if (dynamic_cast<const JournalScreen*>(screen) != nullptr) {
        return "journal";
    }
    if (dynamic_cast<const InvestigationScreen*>(screen) != nullptr) {
        return "investigation";
    }
    if (dynamic_cast<const CombatScreen*>(screen) != nullptr) {
        return "combat";
    }
    if (dynamic_cast<const MapScreen*>(screen) != nullptr) {
        return "map";
    }
    if (dynamic_cast<const ShopScreen*>(screen) != nullptr) {
        return "shop";
    }
    if (dynamic_cast<const BetweenActsPage*>(screen) != nullptr) {
        return "between_acts";
    }
    if (dynamic_cast<const ArchiveScreen*>(screen) != nullptr) {
        return "archive";
    }
    if (dynamic_cast<const DeckPage*>(screen) != nullptr) {
        return "deck";
    }
    return "error";
}

std::string FeedbackOverlay::screen_detail(const engine::Node* screen) {
    const ScreenHooks* hooks = ScreenHooks::of(screen);
    return hooks != nullptr ? hooks->report_detail() : "";
}

std::vector<std::uint8_t> FeedbackOverlay::encode_screenshot(const engine::Image& image) {
    if (image.empty()) {
        return {};
    }
    if (image.width() > SCREENSHOT_MAX_WIDTH) {
        // Keeps the proportions: an image twice as wide as the limit is also halved in height. The
        // division is done in double so that no fraction is lost before rounding, and the 1 keeps
        // a very wide, flat image from ending with no rows. Images within the limit are never
        // enlarged.
        int height = std::max(1, static_cast<int>(std::lround(static_cast<double>(image.height()) *
                                                              SCREENSHOT_MAX_WIDTH / image.width())));
        return engine::encode_webp(engine::resized_lanczos(image, SCREENSHOT_MAX_WIDTH, height), SCREENSHOT_QUALITY);
    }
    return engine::encode_webp(image, SCREENSHOT_QUALITY);
}

// Made from the encoded bytes and not from the capture, so the thumbnail shows the picture as it
// goes into the report, compression included. Unlike the screenshot it is always brought to the
// set width, even if that means enlarging it. Empty or unreadable bytes give an empty image.
engine::Image FeedbackOverlay::thumbnail_of(const std::vector<std::uint8_t>& webp) {
    auto picture = webp.empty() ? std::nullopt : engine::decode_webp(webp);
    if (!picture) {
        return engine::Image();
    }
    int height = std::max(1, static_cast<int>(std::lround(static_cast<double>(picture->height()) *
                                                          THUMBNAIL_WIDTH / picture->width())));
    return engine::resized_lanczos(*picture, THUMBNAIL_WIDTH, height);
}

void FeedbackOverlay::read_device(ReportInput& input) {
    input.platform = ReportInput::platform_id(os::system_name());
    engine::DeviceFacts facts = engine::read_device_facts();
    input.os_version = std::move(facts.os_version);
    input.model = std::move(facts.model);
    input.renderer = std::move(facts.renderer);
    input.gpu = std::move(facts.gpu);
    input.screen_size = facts.screen_size;
    input.window_size = facts.window_size;
    input.touch = facts.touch;
    input.log_lines = ReportLog::shared().lines();
}

void FeedbackOverlay::unhandled_input(engine::InputEvent& event) {
    // The event is left alone in these cases, so the key can still mean something to others.
    if (report_open() || !_config || !event.is_action_pressed(ACTION)) {
        return;
    }
    // In a text field the key belongs to the field.
    if (tree() != nullptr && dynamic_cast<engine::TextField*>(tree()->focus_owner()) != nullptr) {
        return;
    }
    event.take();
    open_report();
}

void FeedbackOverlay::open_report() {
    if (report_open() || !_config || tree() == nullptr) {
        return;
    }
    // finish_opening() goes on only while this is set. close_form() clears it, so an opening that
    // is closed during the wait does not show a form afterwards.
    _opening = true;
    _button->hide();
    // Looks the form up when it is called, not now: at this point there is no form yet.
    auto refocus = [this] {
        if (FeedbackForm* form = _form.get()) {
            form->focus_first();
        }
    };
    // The cover is held first and the screen second; close_form() releases them the other way
    // round. Both may be null here.
    _cover_hold.hold(live_cover(), tree(), refocus);
    _screen_hold.hold(live_screen(), tree(), refocus);
    // The frame being made already lacks the button; once it is drawn, that picture is the screenshot.
    _drawn = tree()->frame_drawn.connect(*this, [this] {
        // Makes this a single shot. Left connected, it would run again after each later frame.
        _drawn.disconnect();
        finish_opening();
    });
}

// Leaves the achievements and lore empty when there is no profile, and the runner null when none
// is given.
ReportInput FeedbackOverlay::build_input() const {
    ReportInput input;
    if (const PlayerProfile* profile = profile_of ? profile_of() : nullptr) {
        input.achievements = profile->achievements();
        input.lore = profile->lore();
    }
    engine::Node* screen = live_screen();
    input.screen_id = screen_id(screen);
    // With a cover open the id still names the screen below, while the detail names the cover, so
    // the report tells both.
    input.screen_detail = live_cover() != nullptr ? std::string(HowToPlayScreen::REPORT_DETAIL) : screen_detail(screen);
    if (describe_device) {
        describe_device(input);
    }
    input.runner = _runner ? _runner() : nullptr;
    input.data = _data;
    return input;
}

void FeedbackOverlay::finish_opening() {
    if (!_opening) {
        return;
    }
    // Encoding comes first because the thumbnail is decoded from its result. An empty capture
    // leaves both empty, and the form opens all the same.
    std::vector<std::uint8_t> screenshot = encode_screenshot(capture ? capture() : engine::Image());
    std::shared_ptr<engine::Texture> thumbnail;
    if (!screenshot.empty()) {
        if (engine::Image picture = thumbnail_of(screenshot); !picture.empty()) {
            thumbnail = engine::Texture::from_image(std::move(picture));
        }
    }
    // The send function gets its own copy of the handle and does not use the overlay, so it stays
    // valid by itself. If the sender has been freed by then, the caller hears LOST at once and
    // does not wait for an answer that cannot come.
    auto alive = _sender;
    ReportPreview::Send send = [alive](const Json& report, std::function<void(ReportSend::Outcome)> done) {
        // The handle is typed as a plain node, but setup() fills it only from a ReportSender,
        // which is what makes this cast valid.
        auto* sender = static_cast<ReportSender*>(alive.get());
        if (sender == nullptr) {
            done(ReportSend::Outcome::LOST);
            return;
        }
        sender->send_now(report, std::move(done));
    };
    auto form = std::make_unique<FeedbackForm>(_config, build_input(), std::move(screenshot), thumbnail, send);
    form->closed.connect(*this, [this] { close_form(); });
    FeedbackForm* shown = _margins->add(std::move(form));
    _form = shown->handle_as<FeedbackForm>();
    _sheet->show();
    _opening = false;
    // Comes after the sheet is shown and the form is in the tree, since the form's focus_first()
    // does nothing outside a tree.
    shown->focus_first();
}

void FeedbackOverlay::close_form() {
    if (FeedbackForm* form = _form.get()) {
        form->hide();
        form->free_later();
    }
    // The form is freed later, so the handle is cleared now; otherwise the refocus function could
    // still reach the closing form.
    _form = {};
    _opening = false;
    _drawn.disconnect();
    _sheet->hide();
    _screen_hold.release();
    _cover_hold.release();
    if (_config) {
        _button->show();
        // Done after both holds are released, so the focus ends on the button the player came
        // from.
        _button->grab_focus();
    }
}

// Leaving the tree in the middle of a report must not leave the screen or the cover held, nor a
// frame callback waiting.
void FeedbackOverlay::notification(engine::Notification what) {
    if (what == engine::Notification::EXIT_TREE) {
        _drawn.disconnect();
        _screen_hold.release();
        _cover_hold.release();
    }
    engine::CanvasLayer::notification(what);
}

}  // namespace quennor
