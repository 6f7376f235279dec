#include "scenes/shell/archive_screen.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/data/game_data.h"
#include "core/data/archive_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/profile/player_profile.h"
#include "core/save/save_load_result.h"
#include "core/story/story_runner.h"
#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/window.h"
#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/label.h"
#include "platform/format.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/set_aside_report.h"
#include "scenes/shell/story_folder.h"

namespace quennor {

using engine::Color;
using engine::Vec2;

namespace {

constexpr float ARCHIVE_PI = 3.14159265358979f;

float archive_token(std::string_view name) { return kit::measure("archive/" + std::string(name)); }
Vec2 token_pair(std::string_view name) { return kit::pair("archive/" + std::string(name)); }

float archive_line_of(std::string_view style) { return static_cast<float>(kit::style(style).line); }

// One end of the folder row: a band of the desk colour over the folders that fades towards the middle, so
// the folders seem to pass under it. It takes the pointer: a release on it pages the row its way.
class Gutter final : public engine::Control {
public:
    Gutter(int direction, std::function<void(int)> paged)
        : engine::Control(direction > 0 ? "RightGutter" : "LeftGutter"), _direction(direction),
          _paged(std::move(paged)) {
        set_mouse_filter(engine::PointerFilter::STOP);
        set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
        set_accessible_name(direction > 0 ? ArchiveScreen::MORE_RIGHT_NAME : ArchiveScreen::MORE_LEFT_NAME);
    }

    void gui_input(engine::InputEvent& event) override {
        if (event.type() != engine::InputEvent::Type::MOUSE_BUTTON) {
            return;
        }
        const auto& button = static_cast<const engine::MouseButtonEvent&>(event);
        if (button.button != engine::MouseButton::LEFT) {
            return;
        }
        accept_event(event);
        if (!button.pressed && has_point(to_local(button.position)) && _paged) {
            _paged(_direction);
        }
    }

protected:
    void draw(engine::Canvas& canvas) override {
        Color desk = kit::semantic("surface.screen");
        Color clear = desk.with_alpha(0.0f);
        float w = size().x;
        float h = size().y;
        // Outer edge first: the solid band, then the fade inward.
        float outer = _direction > 0 ? w : 0.0f;
        float inner_solid = _direction > 0 ? w - ArchiveScreen::GUTTER_SOLID : ArchiveScreen::GUTTER_SOLID;
        float inner = _direction > 0 ? 0.0f : w;
        float solid_left = std::min(outer, inner_solid);
        canvas.draw_rect({{solid_left, 0.0f}, {ArchiveScreen::GUTTER_SOLID, h}}, desk);
        canvas.draw_polygon({{inner_solid, 0.0f}, {inner, 0.0f}, {inner, h}, {inner_solid, h}},
                            {desk, clear, clear, desk});
    }

private:
    int _direction;
    std::function<void(int)> _paged;
};

}  // namespace

std::string ArchiveScreen::roman(int number) {
    std::string result;
    int rest = number;
    for (const auto& [value, letters] : ROMAN) {
        while (rest >= value) {
            result += letters;
            rest -= value;
        }
    }
    return result;
}

ArchiveScreen::ArchiveScreen() : engine::Control("ArchiveScreen") {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_theme(UiTheme::build());
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_unhandled_input(true);
    add(UiTheme::desk())->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);

    _row = make_child<engine::Control>("Row");
    _row->set_mouse_filter(engine::PointerFilter::STOP);
    _row->gui_input_received.connect(*this, [this](engine::InputEvent& event) { on_row_input(event); });

    _heading = add(UiTheme::make_styled_label(TITLE, "display-l", true));
    _heading->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _heading->set_mouse_filter(engine::PointerFilter::IGNORE);
    _subtitle = make_child<engine::Label>(SUBTITLE, "Subtitle");
    _subtitle->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _subtitle->set_mouse_filter(engine::PointerFilter::IGNORE);
    ThemeTokens* tokens = ThemeTokens::shared();
    auto subtitle_size = static_cast<int>(archive_token("subtitle_size"));
    if (auto font = tokens ? tokens->font("display_italic", ThemeTokens::REGULAR_WEIGHT, true) : nullptr) {
        _subtitle->add_theme_font_override("font", font->with_size(subtitle_size));
    }
    _subtitle->add_theme_font_size_override("font_size", subtitle_size);
    _subtitle->add_theme_color_override("font_color", kit::colour("sepia-300"));

    for (int side = 0; side < 2; ++side) {
        _gutters[side] = make_child<Gutter>(side == 0 ? -1 : 1, [this](int direction) { page(direction); });
        _gutters[side]->hide();
    }
    auto mark_size = static_cast<int>(kit::measure("archive/mark/size"));
    for (int side = 0; side < 2; ++side) {
        _marks[side] = make_child<engine::Label>(side == 0 ? MORE_LEFT : MORE_RIGHT, side == 0 ? "LeftMark" : "RightMark");
        engine::Label* mark = _marks[side];
        mark->set_mouse_filter(engine::PointerFilter::IGNORE);
        mark->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        mark->set_vertical_alignment(engine::VerticalAlignment::CENTER);
        if (auto font = tokens ? tokens->font("typewriter") : nullptr) {
            mark->add_theme_font_override("font", font->with_size(mark_size));
        }
        mark->add_theme_font_size_override("font_size", mark_size);
        mark->add_theme_color_override("font_color", kit::colour_at("archive/mark/colour"));
        mark->hide();
    }

    auto begin_label = static_cast<int>(kit::measure("start_screen/begin_label"));
    float action_height = archive_token("action_height");
    auto action_button = [&](engine::HBoxContainer& into, const char* text, UiTheme::ButtonStyle style) {
        CaptionButton* button = into.add(UiTheme::make_button(text, style, true));
        button->add_theme_font_size_override("font_size", begin_label);
        Vec2 least = button->custom_minimum_size();
        button->set_custom_minimum_size({least.x, std::max(least.y, action_height)});
        button->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
        return button;
    };
    auto gap = static_cast<int>(archive_token("actions_gap"));
    _actions = make_child<engine::HBoxContainer>("Actions");
    _actions->set_alignment(engine::BoxAlignment::CENTER);
    _actions->set_mouse_filter(engine::PointerFilter::IGNORE);
    _actions->add_theme_constant_override("separation", gap);
    continue_button = action_button(*_actions, CONTINUE_TEXT, UiTheme::ButtonStyle::PRIMARY);
    continue_button->set_seal_icon(STORY_ICON);
    continue_button->set_seal_inverted(true);
    continue_button->set_inset_rule(true);
    continue_button->set_accessible_name(CONTINUE_TEXT);
    continue_button->pressed.connect(*this, [this] { on_continue(); });
    new_story_button = action_button(*_actions, NEW_STORY_TEXT, UiTheme::ButtonStyle::TICKET);
    new_story_button->set_seal_icon(STORY_ICON);
    new_story_button->pressed.connect(*this, [this] { on_new_story(); });

    _answers = make_child<engine::HBoxContainer>("Answers");
    _answers->set_alignment(engine::BoxAlignment::CENTER);
    _answers->set_mouse_filter(engine::PointerFilter::IGNORE);
    _answers->add_theme_constant_override("separation", gap);
    start_over_button = action_button(*_answers, START_OVER_TEXT, UiTheme::ButtonStyle::HEAVY);
    start_over_button->pressed.connect(*this, [this] { on_start_over(); });
    cancel_button = action_button(*_answers, CANCEL_TEXT, UiTheme::ButtonStyle::SECONDARY);
    cancel_button->pressed.connect(*this, [this] { close_question(); });
    _answers->hide();

    _question = add(UiTheme::make_styled_label("", "body-l", true));
    _question->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _question->set_mouse_filter(engine::PointerFilter::IGNORE);
    _question->hide();
    _message = add(UiTheme::make_styled_label("", "body-l", true));
    _message->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _message->set_autowrap(true);
    _message->set_mouse_filter(engine::PointerFilter::IGNORE);

    back_button = add(UiTheme::make_button(BACK_TEXT, UiTheme::ButtonStyle::TICKET, true));
    back_button->set_seal_icon(BACK_ICON);
    back_button->set_accessible_name(BACK_NAME);
    back_button->pressed.connect(*this, [this] { back_requested.emit(); });
    lay_out();
}

ArchiveScreen::~ArchiveScreen() = default;

void ArchiveScreen::setup(std::shared_ptr<const GameData> data, std::shared_ptr<const PlayerProfile> profile,
                          std::string save_path) {
    _data = std::move(data);
    _profile = std::move(profile);
    _save_path = std::move(save_path);
    _message->set_text("");
    build_folders();
    read_save();
    set_statuses();
    first_selection();
    close_question();
    lay_out();
}

void ArchiveScreen::build_folders() {
    for (StoryFolder* folder : _folders) {
        folder->hide();
        folder->free_later();
    }
    _folders.clear();
    _selected = nullptr;
    std::vector<const StoryData*> stories = _data && _data->stories ? _data->stories->get_all()
                                                                     : std::vector<const StoryData*>{};
    int count = static_cast<int>(stories.size());
    if (_data && _data->archive) {
        count = std::max(count, _data->archive->accounts());
    }
    std::vector<float> tilts;
    ThemeTokens* tokens = ThemeTokens::shared();
    if (const Json* list = tokens ? tokens->component("archive/tilts") : nullptr; list && list->is_array()) {
        for (const Json& entry : *list) {
            tilts.push_back(entry.is_number() ? entry.get<float>() : 0.0f);
        }
    }
    for (int i = 0; i < count; ++i) {
        auto* folder = _row->make_child<StoryFolder>();
        folder->set_number_text(format(NUMBER_TEXT, roman(i + 1)));
        if (i < static_cast<int>(stories.size())) {
            folder->story_id = stories[static_cast<std::size_t>(i)]->id;
            folder->set_title(stories[static_cast<std::size_t>(i)]->name);
        } else {
            folder->set_sealed(true);
            folder->set_status(STATUS_SEALED);
        }
        if (!tilts.empty()) {
            folder->set_rotation(tilts[static_cast<std::size_t>(i) % tilts.size()] * ARCHIVE_PI / 180.0f);
        }
        folder->pressed.connect(*this, [this, folder] { on_folder_pressed(folder); });
        folder->drag_moved.connect(*this, [this](float dx) { scroll_by(-dx); });
        folder->wheel_turned.connect(*this, [this](int direction) { scroll_by(static_cast<float>(direction) * wheel_step()); });
        _folders.push_back(folder);
    }
}

void ArchiveScreen::read_save() {
    _saved_run.reset();
    _unreadable = false;
    _newer = false;
    if (!SaveManager::has_save(_save_path)) {
        return;
    }
    if (SaveManager::is_newer_save(_save_path)) {
        _newer = true;
        _message->set_text(NEWER_SAVE_TEXT);
        return;
    }
    if (!_data) {
        return;
    }
    SaveLoadResult result = SaveManager::load_save(_save_path, *_data, SaveManager::Kind::STORY);
    switch (result.status) {
    case SaveLoadResult::Status::LOADED:
        _saved_run = std::move(result.runner);
        break;
    case SaveLoadResult::Status::FAILED:
        _unreadable = true;
        break;
    default:
        note_refusal(result.status);
        break;
    }
}

void ArchiveScreen::note_refusal(SaveLoadResult::Status status) {
    if (status == SaveLoadResult::Status::NEWER) {
        _newer = true;
        _message->set_text(NEWER_SAVE_TEXT);
    } else if (status == SaveLoadResult::Status::OTHER_KIND) {
        _message->set_text(OTHER_KIND_TEXT);
    }
}

bool ArchiveScreen::plays(const StoryFolder& folder) const {
    const StoryData* story = _saved_run ? _saved_run->story() : nullptr;
    return story != nullptr && !folder.sealed() && story->id == folder.story_id;
}

void ArchiveScreen::set_statuses() {
    std::vector<std::string> completed;
    if (_profile && _data) {
        completed = _profile->completed_stories(*_data);
    }
    for (StoryFolder* folder : _folders) {
        if (folder->sealed()) {
            continue;
        }
        if (plays(*folder)) {
            folder->set_status(STATUS_IN_PROGRESS);
        } else if (std::find(completed.begin(), completed.end(), folder->story_id) != completed.end()) {
            folder->set_status(STATUS_FINISHED);
        } else {
            folder->set_status(STATUS_NOT_BEGUN);
        }
    }
}

void ArchiveScreen::first_selection() {
    _selected = nullptr;
    StoryFolder* first = nullptr;
    for (StoryFolder* folder : _folders) {
        if (plays(*folder)) {
            first = folder;
            break;
        }
    }
    if (first == nullptr) {
        auto open = std::find_if(_folders.begin(), _folders.end(), [](StoryFolder* f) { return !f->sealed(); });
        first = open == _folders.end() ? nullptr : *open;
    }
    if (first != nullptr) {
        select(first);
    } else {
        place_folders();
        show_actions();
    }
}

int ArchiveScreen::index_of(const StoryFolder* folder) const {
    auto found = std::find(_folders.begin(), _folders.end(), folder);
    return found == _folders.end() ? -1 : static_cast<int>(found - _folders.begin());
}

int ArchiveScreen::selected_index() const { return index_of(_selected); }

void ArchiveScreen::select(StoryFolder* folder) {
    int index = index_of(folder);
    if (folder == nullptr || folder->sealed() || index < 0) {
        return;
    }
    bool changed = folder != _selected;
    _selected = folder;
    float left = archive_token("first_x") + static_cast<float>(index) * archive_token("pitch") - _offset;
    float right = left + token_pair("folder").x;
    if (left < 0.0f || right > size().x) {
        _offset = static_cast<float>(index) * archive_token("pitch");
    }
    _offset = std::clamp(_offset, 0.0f, scroll_maximum());
    for (StoryFolder* each : _folders) {
        each->set_selected(each == _selected);
    }
    place_folders();
    if (changed) {
        close_question();
    }
}

void ArchiveScreen::on_folder_pressed(StoryFolder* folder) {
    if (folder->was_dragged() || folder->sealed()) {
        return;
    }
    select(folder);
}

float ArchiveScreen::scroll_maximum() const {
    float middle = _folders.empty() ? 0.0f : static_cast<float>(_folders.size() - 1) * archive_token("pitch");
    float content = archive_token("first_x") + middle + token_pair("folder").x + archive_token("first_x");
    return std::max(0.0f, content - size().x);
}

float ArchiveScreen::wheel_step() const { return archive_token("pitch") / 2.0f; }

void ArchiveScreen::scroll_by(float delta) {
    _offset = std::clamp(_offset + delta, 0.0f, scroll_maximum());
    place_folders();
}

void ArchiveScreen::page(int direction) { scroll_by(static_cast<float>(direction) * kit::measure("archive/mark/step")); }

void ArchiveScreen::step(int direction) {
    int count = static_cast<int>(_folders.size());
    int at = _selected ? selected_index() : -1;
    for (int i = at + direction; i >= 0 && i < count; i += direction) {
        if (!_folders[static_cast<std::size_t>(i)]->sealed()) {
            select(_folders[static_cast<std::size_t>(i)]);
            return;
        }
    }
    // A page, but no further than keeps the selected folder clear of the gutter that shows on the side
    // the row moves towards.
    float offset = std::clamp(_offset + static_cast<float>(direction) * kit::measure("archive/mark/step"), 0.0f,
                              scroll_maximum());
    if (int index = selected_index(); index >= 0) {
        float left = archive_token("first_x") + static_cast<float>(index) * archive_token("pitch");
        float right = left + token_pair("folder").x;
        if (direction > 0) {
            offset = std::min(offset, std::max(_offset, left - GUTTER_WIDTH));
        } else {
            offset = std::max(offset, std::min(_offset, right + GUTTER_WIDTH - size().x));
        }
    }
    scroll_by(offset - _offset);
}

void ArchiveScreen::on_row_input(engine::InputEvent& event) {
    if (int direction = engine::wheel_direction(event); direction != 0) {
        if (event.is_pressed()) {
            scroll_by(static_cast<float>(direction) * wheel_step());
        }
        accept_event(event);
        return;
    }
    float moved = _drag.feed(*_row, event);
    if (moved != 0.0f) {
        scroll_by(-moved);
    }
}

void ArchiveScreen::place_folders() {
    float first_x = archive_token("first_x");
    float pitch = archive_token("pitch");
    float drop = archive_token("unselected_drop");
    float lift = archive_token("lift");
    // Folders that leave room on a wide canvas stand in its middle.
    float content = _folders.empty() ? 0.0f
                                     : first_x + static_cast<float>(_folders.size() - 1) * pitch +
                                           token_pair("folder").x + first_x;
    first_x += std::max(0.0f, std::floor((size().x - content) / 2.0f));
    for (std::size_t i = 0; i < _folders.size(); ++i) {
        StoryFolder* folder = _folders[i];
        float y = drop - (folder == _selected ? lift : 0.0f);
        folder->set_position({first_x + static_cast<float>(i) * pitch - _offset, y});
    }
    float maximum = scroll_maximum();
    bool more_right = _offset < maximum - END_SLACK;
    bool more_left = _offset > END_SLACK;
    _gutters[0]->set_visible(more_left);
    _marks[0]->set_visible(more_left);
    _gutters[1]->set_visible(more_right);
    _marks[1]->set_visible(more_right);
}

void ArchiveScreen::show_actions() {
    bool offer = _selected != nullptr && (plays(*_selected) || _unreadable);
    continue_button->set_visible(offer);
    new_story_button->show();
    _actions->set_visible(!_asking);
}

void ArchiveScreen::lay_out() {
    float width = size().x;
    back_button->set_position({MARGIN, MARGIN});
    back_button->set_size(back_button->combined_minimum_size());

    // On a canvas taller than the design's the whole column stands in the middle.
    float lead = std::max(0.0f, std::floor((size().y - engine::Window::DESIGN_SIZE.y) / 2.0f));
    float title_top = archive_token("title_top") + lead;
    _heading->set_position({0.0f, title_top});
    _heading->set_size({width, HEADING_LINE});
    _subtitle->set_position({0.0f, title_top + HEADING_LINE + archive_token("title_gap")});
    _subtitle->set_size({width, SUBTITLE_LINE});

    float row_top = archive_token("row_top") + lead;
    _row->set_position({0.0f, row_top});
    _row->set_size({width, archive_token("row_height")});

    float actions_top = archive_token("actions_top") + lead;
    float action_height = archive_token("action_height");
    float gutter_height = std::max(0.0f, actions_top - GUTTER_ACTIONS_CLEAR - row_top);
    _gutters[0]->set_position({0.0f, row_top});
    _gutters[1]->set_position({width - GUTTER_WIDTH, row_top});
    for (engine::Control* gutter : _gutters) {
        gutter->set_size({GUTTER_WIDTH, gutter_height});
    }
    float inset = kit::measure("archive/mark/inset");
    float mark_top = kit::measure("archive/mark/top") + lead;
    _marks[0]->set_position({inset, mark_top});
    _marks[1]->set_position({width - inset - MARK_WIDTH, mark_top});
    for (engine::Label* mark : _marks) {
        mark->set_size({MARK_WIDTH, MARK_HEIGHT});
    }

    _actions->set_position({0.0f, actions_top});
    _actions->set_size({width, action_height});
    float line = archive_line_of("body-l");
    _question->set_position({0.0f, actions_top});
    _question->set_size({width, line});
    float answers_top = actions_top + line + QUESTION_GAP;
    _answers->set_position({0.0f, answers_top});
    _answers->set_size({width, action_height});
    if (_asking) {
        _message->set_position({0.0f, answers_top + action_height + QUESTION_GAP});
        _message->set_size({width, line});
    } else {
        _message->set_position({0.0f, actions_top + action_height + MESSAGE_GAP});
        _message->set_size({width, 2.0f * line});
    }

    _offset = std::clamp(_offset, 0.0f, scroll_maximum());
    place_folders();
    show_actions();
}

void ArchiveScreen::on_resized() {
    // The constructor's own anchoring resizes the screen before its controls exist; the back button comes last.
    if (back_button != nullptr) {
        lay_out();
    }
}

void ArchiveScreen::on_continue() {
    continue_pressed.emit();
    if (!_data) {
        return;
    }
    SaveLoadResult result = SaveManager::load_save(_save_path, *_data, SaveManager::Kind::STORY);
    if (result.status == SaveLoadResult::Status::LOADED) {
        _continued = std::move(result.runner);
        continue_requested.emit(_continued.get());
        return;
    }
    bool kept = false;
    if (result.status == SaveLoadResult::Status::FAILED) {
        set_aside(result);
        kept = SaveManager::has_save(_save_path);
        _message->set_text(format(result.unreadable ? UNREADABLE_TEXT : FAILED_TEXT, result.summary()));
    } else {
        note_refusal(result.status);
    }
    _saved_run.reset();
    // A file that could not be moved aside is still there and still unreadable: it stays offered.
    _unreadable = kept;
    set_statuses();
    show_actions();
}

void ArchiveScreen::set_aside(const SaveLoadResult& result) {
    set_aside_and_report(_save_path, result, SET_ASIDE_LINE, SET_ASIDE_FAILED_LINE);
}

std::unique_ptr<StoryRunner> ArchiveScreen::take_runner() { return std::move(_continued); }

void ArchiveScreen::on_new_story() {
    if (_selected == nullptr) {
        return;
    }
    if (!SaveManager::has_save(_save_path)) {
        new_story_requested.emit(_selected->story_id);
        return;
    }
    bool newer = _newer || SaveManager::is_newer_save(_save_path);
    _question->set_text(newer ? NEWER_SAVE_REPLACE_TEXT : REPLACE_TEXT);
    _asking = true;
    _question->show();
    _answers->show();
    lay_out();
}

void ArchiveScreen::on_start_over() {
    if (_selected != nullptr) {
        new_story_requested.emit(_selected->story_id);
    }
}

void ArchiveScreen::close_question() {
    _asking = false;
    _question->set_text("");
    _question->hide();
    _answers->hide();
    lay_out();
}

void ArchiveScreen::unhandled_input(engine::InputEvent& event) {
    if (!is_visible_in_tree() || event.type() != engine::InputEvent::Type::KEY) {
        return;
    }
    if (event.is_action_pressed(engine::InputMap::UI_CANCEL)) {
        accept_event(event);
        back_requested.emit();
    } else if (event.is_action_pressed(engine::InputMap::UI_RIGHT)) {
        accept_event(event);
        step(1);
    } else if (event.is_action_pressed(engine::InputMap::UI_LEFT)) {
        accept_event(event);
        step(-1);
    }
}

}  // namespace quennor
