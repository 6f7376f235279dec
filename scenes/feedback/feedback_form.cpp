/*
 * Collects a report in an editor and swaps the editor for a preview built from it. The constructor
 * lays out the controls and connects their signals; show_preview() copies their state into _input,
 * builds the report and hides the editor, and back_from_preview() brings the editor back. The
 * editor is only hidden in between, so the chosen kind, the text and the toggle survive. Leaving
 * is reported through the closed signal, and the owner is the one to remove the form.
 */
#include "scenes/feedback/feedback_form.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/feedback/feedback_config.h"
#include "core/feedback/report_builder.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/text_field.h"
#include "engine/texture.h"
#include "engine/texture_rect.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/toggle.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

namespace {

// Separations are whole numbers, so a fractional spacing token is cut down, not rounded.
int gap(std::string_view name) {
    return static_cast<int>(kit::spacing(name));
}

// Returns one caption for each entry of KINDS, in the same order, because show_preview() uses the
// selected position as an index into KINDS. A kind that the config does not name shows its bare
// id; if the config names it twice, the later text wins.
std::vector<std::string> kind_captions(const FeedbackConfig& config) {
    std::vector<std::string> captions;
    for (const char* kind : ReportBuilder::KINDS) {
        std::string caption = kind;
        for (const auto& [id, text] : config.kinds()) {
            if (id == kind) {
                caption = text;
            }
        }
        captions.push_back(caption);
    }
    return captions;
}

}  // namespace

FeedbackForm::FeedbackForm(std::shared_ptr<const FeedbackConfig> config, ReportInput input,
                           std::vector<std::uint8_t> screenshot, std::shared_ptr<engine::Texture> thumbnail,
                           ReportPreview::Send send)
    : PaperPanel(Kind::PAGE),
      _config(std::move(config)),
      _input(std::move(input)),
      _screenshot(std::move(screenshot)),
      _thumbnail(std::move(thumbnail)),
      _send(std::move(send)) {
    set_name("FeedbackForm");
    set_unhandled_input(true);
    const FeedbackConfig& words = *_config;
    auto* content = make_child<engine::VBoxContainer>("Content");
    content->set_separation(gap("space-4"));
    _content = content;
    auto* editor = content->make_child<engine::VBoxContainer>("Editor");
    editor->set_separation(gap("space-4"));
    editor->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    _editor = editor;

    editor->add(UiTheme::make_styled_label(words.text("title"), "display-m"));
    auto* columns = editor->make_child<engine::HBoxContainer>("Columns");
    columns->set_separation(gap("space-6"));
    columns->set_v_size_flags(engine::size_flags::EXPAND_FILL);

    auto* left = columns->make_child<engine::VBoxContainer>("Left");
    left->set_separation(gap("space-3"));
    left->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    kinds = left->add(std::make_unique<ChoiceList>(kind_captions(words), 0));
    left->add(UiTheme::make_styled_label(words.text("description_label"), "title"));
    description = left->add(std::make_unique<engine::TextEdit>("Description"));
    description->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    description->set_custom_minimum_size({0.0f, 2.0f * kit::measure("text_field/min_height")});
    // Runs after each change, so pasted text is cut as well as typed text.
    description->text_changed.connect(*this, [this](const std::string&) { cut_description(); });

    auto* right = columns->make_child<engine::VBoxContainer>("Right");
    right->set_separation(gap("space-3"));
    right->set_custom_minimum_size({static_cast<float>(THUMBNAIL_WIDTH), 0.0f});
    screenshot_toggle = right->add(std::make_unique<Toggle>(words.text("screenshot_label"), true));
    screenshot_toggle->toggled.connect(*this, [this](bool) { refresh_thumbnail(); });
    thumbnail_rect = right->make_child<engine::TextureRect>(nullptr, "Thumbnail");
    if (_thumbnail) {
        set_up_thumbnail(*thumbnail_rect, _thumbnail);
    }
    refresh_thumbnail();

    auto* foot = editor->make_child<engine::HBoxContainer>("Foot");
    foot->set_separation(gap("space-4"));
    foot->set_alignment(engine::BoxAlignment::END);
    cancel_button = foot->add(UiTheme::make_button(words.text("cancel_label"), UiTheme::ButtonStyle::SECONDARY));
    preview_button = foot->add(UiTheme::make_button(words.text("preview_label"), UiTheme::ButtonStyle::PRIMARY));
    cancel_button->pressed.connect(*this, [this] { cancel(); });
    preview_button->pressed.connect(*this, [this] { show_preview(); });
}

// The height follows the picture's proportions: 1600 by 900 gives 320 * 900 / 1600 = 180. It has
// to be worked out before the picture is moved into the rect, since the pointer is empty
// afterwards. A missing picture or one of zero width gets height 0, which also avoids a division
// by zero.
void FeedbackForm::set_up_thumbnail(engine::TextureRect& rect, std::shared_ptr<engine::Texture> picture) {
    float height = 0.0f;
    if (picture && picture->size().x > 0) {
        height = std::round(THUMBNAIL_WIDTH * picture->size().y / picture->size().x);
    }
    rect.set_texture(std::move(picture));
    rect.set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
    rect.set_custom_minimum_size({static_cast<float>(THUMBNAIL_WIDTH), height});
    rect.set_mouse_filter(engine::PointerFilter::IGNORE);
}

void FeedbackForm::refresh_thumbnail() {
    thumbnail_rect->set_visible(screenshot_toggle->is_on() && _thumbnail != nullptr);
}

// A negative limit turns the cutting off. The text is set again only when it is too long, so
// ordinary typing does not replace the field's content.
void FeedbackForm::cut_description() {
    int limit = _config->max_description();
    if (limit >= 0 && static_cast<int>(json::text_length(description->text())) > limit) {
        description->set_text(ReportBuilder::cut(description->text(), limit));
    }
}

// Can be called again after Back: everything is read afresh from the controls, except the id,
// which stays.
void FeedbackForm::show_preview() {
    // The clamp keeps the index valid even if the list reports no selection: -1 becomes 0, the
    // first kind.
    _input.kind = ReportBuilder::KINDS[static_cast<std::size_t>(std::clamp(kinds->selected(), 0, 1))];
    _input.description = ReportBuilder::trimmed(description->text());
    // _screenshot itself stays untouched, so a player who goes back and turns the toggle on again
    // still has the picture.
    _input.screenshot = screenshot_toggle->is_on() ? _screenshot : std::vector<std::uint8_t>{};
    // The time comes from the now function if one is set, then from the tree's clock, and from the
    // system only when the form is outside a tree.
    if (now) {
        _input.created = now();
    } else if (is_inside_tree()) {
        _input.created = ReportInput::utc_stamp(static_cast<std::int64_t>(std::floor(tree()->clock().unix_time())));
    } else {
        _input.created = ReportInput::now_utc();
    }
    // Made once and then kept, so previewing, going back and previewing again gives the same
    // report id with a newer time.
    if (_input.id.empty()) {
        _input.id = ReportInput::new_id();
    }
    if (ReportPreview* old = _preview.get()) {
        old->hide();
        old->free_later();
    }
    // The thumbnail is shown only when picture bytes are really in the report, so the preview does
    // not promise an image that is not there.
    bool with_picture = screenshot_toggle->is_on() && !_screenshot.empty();
    auto preview = std::make_unique<ReportPreview>(_config, ReportBuilder::build(_input),
                                                   with_picture ? _thumbnail : nullptr, _send);
    preview->back_requested.connect(*this, [this] { back_from_preview(); });
    // Closes directly, without the sending check in cancel().
    preview->close_requested.connect(*this, [this] { closed.emit(); });
    ReportPreview* shown = _content->add(std::move(preview));
    _preview = shown->handle_as<ReportPreview>();
    _editor->hide();
    shown->focus_first();
}

void FeedbackForm::back_from_preview() {
    if (ReportPreview* old = _preview.get()) {
        old->hide();
        old->free_later();
    }
    // free_later() does not destroy the preview at once. Clearing the handle here makes
    // focus_first() and cancel() treat it as gone right away.
    _preview = {};
    _editor->show();
    preview_button->grab_focus();
}

// While a report is being sent the request is ignored, so the form and its preview stay until the
// sending is over.
void FeedbackForm::cancel() {
    if (ReportPreview* preview = _preview.get(); preview != nullptr && preview->is_sending()) {
        return;
    }
    closed.emit();
}

void FeedbackForm::focus_first() {
    if (!is_inside_tree()) {
        return;
    }
    if (ReportPreview* preview = _preview.get()) {
        preview->focus_first();
    } else if (!kinds->buttons().empty()) {
        kinds->buttons().front()->grab_focus();
    }
}

void FeedbackForm::unhandled_input(engine::InputEvent& event) {
    if (is_visible_in_tree() && event.is_action_pressed(engine::InputMap::UI_CANCEL)) {
        // Taken even if cancel() then refuses, so the same key press does not also act on
        // something behind the form.
        event.take();
        cancel();
    }
}

}  // namespace quennor
