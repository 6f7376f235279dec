/*
 * Builds the title screen as a tree of controls and decides which saves it may offer to continue.
 * The constructor makes every part once; setup() then supplies content and profile, reads the
 * expedition save and turns on the per-frame check of the disk. What a load or a check finds is
 * kept in flags, and show_choices() turns those flags into visible buttons, so the handlers set
 * flags first and call it last. A save that loads is held here while a signal announces it, and
 * take_runner() hands it over. Settings, licences and how to play are child pages that open in
 * place of the title's own parts, which come back when the page closes.
 */
#include "scenes/start/start_screen.h"

#include <algorithm>
#include <cmath>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/expedition_state.h"
#include "core/profile/player_profile.h"
#include "core/save/save_load_result.h"
#include "core/story/story_runner.h"
#include "core/tips/tip_database.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/os.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/palette.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_words.h"
#include "scenes/settings/settings_screen.h"
#include "scenes/shell/how_to_play_screen.h"
#include "scenes/shell/licences_screen.h"
#include "scenes/shell/set_aside_report.h"
#include "scenes/start/start_pieces.h"

namespace quennor {

using engine::Color;
using engine::Vec2;

namespace {

// Names are relative to the screen's own group, so "title_gap" is looked up as
// "start_screen/title_gap".
float screen_token(std::string_view name) { return kit::measure("start_screen/" + std::string(name)); }
Vec2 screen_token_pair(std::string_view name) { return kit::pair("start_screen/" + std::string(name)); }

float line_of(std::string_view style) { return static_cast<float>(kit::style(style).line); }

// A fixed gap in a column.
void add_gap(engine::BoxContainer& column, float height, std::string name) {
    auto* gap = column.make_child<engine::Control>(std::move(name));
    gap->set_mouse_filter(engine::PointerFilter::IGNORE);
    // Several callers get the height by subtracting positions, which can come out below zero. Such
    // a gap becomes 0, and what follows then stands lower than its token says.
    gap->set_custom_minimum_size({0.0f, std::max(0.0f, height)});
}

// A label centred on a slot of a fixed size, overflowing it evenly when its font is taller than the slot.
engine::Label* in_slot(engine::Control& slot, std::unique_ptr<engine::Label> label) {
    // The slot takes ownership of the label. The pointer returned is borrowed and is good for
    // further styling only as long as the slot keeps its child.
    engine::Label* added = slot.add(std::move(label));
    added->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    added->set_h_grow_direction(engine::GrowDirection::BOTH);
    added->set_v_grow_direction(engine::GrowDirection::BOTH);
    added->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    added->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    added->set_mouse_filter(engine::PointerFilter::IGNORE);
    return added;
}

// The row comes back without a parent, and the caller's add() takes it over. A least height of 0
// leaves the row as tall as its contents need. The gap loses any fraction, so 12.8 becomes 12.
std::unique_ptr<engine::HBoxContainer> centred_row(std::string name, float least_height, float gap) {
    auto row = std::make_unique<engine::HBoxContainer>(std::move(name));
    row->set_alignment(engine::BoxAlignment::CENTER);
    row->set_separation(static_cast<int>(gap));
    row->set_mouse_filter(engine::PointerFilter::IGNORE);
    row->set_custom_minimum_size({0.0f, least_height});
    return row;
}

}  // namespace

// The order of the build calls matters. The pages come after the title's parts because their
// signals lead to handlers that use those parts, and the last two calls need the stamp, the column
// and the update row to exist. show_update_notice(nullptr) also gives the column its first real
// position.
StartScreen::StartScreen(GameVersion::BuildType build_type) : engine::Control("StartScreen"), _build_type(build_type) {
    // A replaceable hook: the download button calls whatever is stored here and does nothing when
    // it is empty.
    open_url = [](const std::string& address) { os::open_url(address); };
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_theme(UiTheme::build());
    set_mouse_filter(engine::PointerFilter::IGNORE);
    add(UiTheme::desk())->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    make_child<StartContours>();
    build_column();
    build_foot();
    build_update_row();
    build_pages();
    show_build_stamp();
    show_update_notice(nullptr);
}

// Defined where StoryRunner is a complete type, which the unique_ptr in _continued needs in order
// to delete a runner nobody took.
StartScreen::~StartScreen() = default;

// The tokens give heights measured from the window's top, while a column stacks its children. The
// gaps between the parts are therefore worked out by subtraction, and a change to the height of
// one part must also go into the sum that follows it.
void StartScreen::build_column() {
    const float title_line = line_of("display-xl");
    const float glyph_size = screen_token("rule_glyph_size");
    const float title_gap = screen_token("title_gap");
    const float actions_gap = screen_token("actions_gap");
    // Room for both rows of choices, kept even when the resume row is hidden, so that the quiet
    // row below doesn't move. With heights of 60 and 48 and a gap of 12 the block is at least 120
    // tall.
    const float block_least = screen_token("resume_height") + actions_gap + screen_token("begin_height");

    _column = make_child<engine::VBoxContainer>("Column");
    _column->set_mouse_filter(engine::PointerFilter::IGNORE);
    // Must stay 0: the gap children carry all the spacing, and any separation would be added on
    // top of the sums below.
    _column->set_separation(0);
    // Left and right both hang from the middle of the window. place_column() later sets the
    // offsets to 450 either side, which gives the 900 wide column.
    _column->set_anchor(engine::Side::LEFT, 0.5f);
    _column->set_anchor(engine::Side::RIGHT, 0.5f);
    _column->set_h_grow_direction(engine::GrowDirection::BOTH);
    _column->set_custom_minimum_size({900.0f, 0.0f});

    auto* title_slot = _column->make_child<engine::Control>("TitleSlot");
    title_slot->set_mouse_filter(engine::PointerFilter::IGNORE);
    title_slot->set_custom_minimum_size({0.0f, title_line});
    auto* title = in_slot(*title_slot, UiTheme::make_styled_label(std::string(TITLE), "display-xl", true));
    title->set_name("Title");
    title->set_autowrap(false);
    add_gap(*_column, title_gap, "TitleGap");

    // The title rule: a double hairline either side of the glyph.
    auto* rule = _column->make_child<engine::HBoxContainer>("TitleRule");
    rule->set_mouse_filter(engine::PointerFilter::IGNORE);
    rule->set_separation(static_cast<int>(screen_token("rule_gap")));
    rule->set_custom_minimum_size({screen_token("rule_width"), glyph_size});
    rule->set_h_size_flags(engine::size_flags::SHRINK_CENTER);
    const Color rule_colour = kit::colour_at("start_screen/rule_colour");
    auto* left = rule->make_child<DoubleRule>(rule_colour);
    left->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    auto* glyph_slot = rule->make_child<engine::Control>("GlyphSlot");
    glyph_slot->set_mouse_filter(engine::PointerFilter::IGNORE);
    auto* glyph = in_slot(*glyph_slot, std::make_unique<engine::Label>("", "Glyph"));
    ThemeTokens* tokens = ThemeTokens::shared();
    // Without shared tokens the glyph is empty, no font is overridden and its slot has no width,
    // so the two hairlines are parted by the row's separation alone.
    const std::string glyph_text = tokens ? tokens->text_at("start_screen/rule_glyph") : "";
    auto display = tokens ? tokens->font("display") : nullptr;
    if (display) {
        display = display->with_size(static_cast<int>(glyph_size));
        glyph->add_theme_font_override("font", display);
        glyph->add_theme_font_size_override("font_size", static_cast<int>(glyph_size));
    }
    glyph->add_theme_color_override("font_color", rule_colour);
    glyph->set_text(glyph_text);
    glyph->set_autowrap(false);
    // The slot is a plain control with a label laid over it, so its width is set by hand from the
    // measured text. Rounding up keeps a glyph of 13.2 from being squeezed into 13.
    glyph_slot->set_custom_minimum_size({display ? std::ceil(display->string_width(glyph_text)) : 0.0f, glyph_size});
    auto* right = rule->make_child<DoubleRule>(rule_colour);
    right->set_v_size_flags(engine::size_flags::SHRINK_CENTER);

    // The choices stand at "actions_top" below the window's top while the column stands at "title_top".
    const float above_actions = title_line + title_gap + glyph_size;
    // With title_top 100, a title line of 80, a title gap of 10, a glyph of 20 and actions_top
    // 300, the gap is 300 - 100 - 110 = 90.
    add_gap(*_column, screen_token("actions_top") - screen_token("title_top") - above_actions, "ActionsGap");

    _block = _column->make_child<engine::VBoxContainer>("Choices");
    _block->set_mouse_filter(engine::PointerFilter::IGNORE);
    _block->set_alignment(engine::BoxAlignment::CENTER);
    _block->set_separation(static_cast<int>(actions_gap));
    _block->set_custom_minimum_size({0.0f, block_least});
    const float row_gap = screen_token("row_gap");

    _resume_row = _block->add(centred_row("ResumeRow", screen_token("resume_height"), row_gap));
    _story_button = _resume_row->add(ResumeButton::make("icon_story", std::string(CONTINUE_STORY)));
    _story_button->set_name("ContinueStory");
    _story_button->pressed.connect(*this, [this] { on_continue_story(); });
    _expedition_button = _resume_row->add(ResumeButton::make("icon_expedition", std::string(CONTINUE_EXPEDITION)));
    _expedition_button->set_name("ContinueExpedition");
    _expedition_button->pressed.connect(*this, [this] { on_continue_expedition(); });

    const float begin_height = screen_token("begin_height");
    const int begin_label = static_cast<int>(screen_token("begin_label"));
    _begin_row = _block->add(centred_row("BeginRow", begin_height, row_gap));
    // Captures locals by reference, so it must not outlive this function. The handlers connected
    // below capture just the screen.
    auto ticket = [&](std::string_view words, const char* icon, const char* name) {
        CaptionButton* button =
            _begin_row->add(UiTheme::make_button(std::string(words), UiTheme::ButtonStyle::TICKET, true));
        button->set_name(name);
        button->set_seal_icon(icon);
        button->add_theme_font_size_override("font_size", begin_label);
        button->set_custom_minimum_size({UiTheme::BUTTON_MIN_WIDTH, begin_height});
        return button;
    };
    _archive_button = ticket(OPEN_ARCHIVE, "icon_archive", "OpenArchive");
    _archive_button->pressed.connect(*this, [this] { archive_requested.emit(); });
    _new_expedition_button = ticket(NEW_EXPEDITION, "icon_new_expedition", "NewExpedition");
    _new_expedition_button->pressed.connect(*this, [this] { on_new_expedition(); });
    // The words are worked out when the tooltip is built, not here, so they follow the profile as
    // it is at that moment. With no reason to refuse, the tooltip repeats the button's name.
    Tooltip::attach(*_new_expedition_button, [this]() -> std::unique_ptr<engine::Control> {
        std::string reason = new_expedition_reason();
        return Tooltip::words(reason.empty() ? std::string(NEW_EXPEDITION) : reason);
    });

    // Shares the block with the resume and begin rows. ask() swaps it in for both of them, and
    // show_choices() swaps it out again.
    _confirm_row = _block->add(centred_row("ConfirmRow", 0.0f, row_gap));
    _start_over_button =
        _confirm_row->add(UiTheme::make_button(std::string(START_OVER), UiTheme::ButtonStyle::HEAVY, true));
    _start_over_button->set_name("StartOver");
    _start_over_button->pressed.connect(*this, [this] { on_start_over(); });
    _cancel_button = _confirm_row->add(UiTheme::make_button(std::string(CANCEL), UiTheme::ButtonStyle::SECONDARY, true));
    _cancel_button->set_name("Cancel");
    _cancel_button->pressed.connect(*this, [this] { on_cancel(); });
    _confirm_row->hide();

    // Uses the same block_least as the block itself, so the quiet row lands at quiet_top as long
    // as the choices fit in that height.
    add_gap(*_column, screen_token("quiet_top") - screen_token("actions_top") - block_least, "QuietGap");

    const float quiet_height = screen_token("quiet_height");
    auto* quiet = _column->add(centred_row("QuietRow", quiet_height, screen_token("quiet_gap")));
    auto quiet_button = [&](std::string_view words, const char* name) {
        CaptionButton* button =
            quiet->add(UiTheme::make_button(std::string(words), UiTheme::ButtonStyle::QUIET, true));
        button->set_name(name);
        button->set_custom_minimum_size({0.0f, quiet_height});
        return button;
    };
    auto dot = [&] {
        auto* label = quiet->make_child<engine::Label>(std::string(QUIET_DOT), "Dot");
        label->add_theme_color_override("font_color", kit::colour_at("start_screen/quiet_dot"));
        // The dots are drawn at the smallest text size the tokens allow, or at 12 when there are
        // no tokens.
        label->add_theme_font_size_override("font_size", tokens ? tokens->text_floor() : 12);
        label->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
        label->set_mouse_filter(engine::PointerFilter::IGNORE);
        label->set_autowrap(false);
    };
    _journal_button = quiet_button(JOURNAL, "Journal");
    _journal_button->pressed.connect(*this, [this] { journal_requested.emit(); });
    dot();
    _how_to_play_button = quiet_button(HOW_TO_PLAY, "HowToPlay");
    _how_to_play_button->pressed.connect(*this, [this] { open_how_to_play(); });
    dot();
    _settings_button = quiet_button(SETTINGS, "Settings");
    _settings_button->pressed.connect(*this, [this] { open_settings(); });

    add_gap(*_column, kit::spacing("space-2"), "MessageGap");
    _message = _column->add(UiTheme::make_styled_label("", "body-l", true));
    _message->set_name("Message");
    _message->set_autowrap(true);
    _message->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    // Two lines of height are reserved, and longer text wraps at the column's width.
    _message->set_custom_minimum_size({900.0f, 2.0f * line_of("body-l")});

    // The question floats above the first visible row of choices, outside the column's layout.
    _question = add(UiTheme::make_styled_label("", "body-l", true));
    _question->set_name("Question");
    _question->set_autowrap(true);
    _question->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _question->set_vertical_alignment(engine::VerticalAlignment::BOTTOM);
    _question->set_mouse_filter(engine::PointerFilter::IGNORE);
    _question->hide();

    // The question's position is derived from where the block, its rows and the column ended up.
    // It is placed again after either container has laid out its children, since the positions
    // read before that may be stale.
    _block->sort_children_done.connect(*this, [this] { place_question(); });
    _column->sort_children_done.connect(*this, [this] { place_question(); });
    // During construction this returns at once, because the update row does not exist yet.
    place_column();
}

void StartScreen::build_foot() {
    _version = add(UiTheme::make_styled_label("", "tw-small", true, true));
    _version->set_name("Version");
    _version->set_autowrap(false);
    _version->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    const TypeStyle& small = kit::style("tw-small");
    if (small.font) {
        // Letter spacing is given relative to the font size and rounded to whole pixels: 0.05 at
        // size 14 is 0.7, which becomes 1.
        int tracking =
            static_cast<int>(std::lround(screen_token("version_tracking_em") * static_cast<float>(small.size)));
        _version->add_theme_font_override("font", small.font->with_size(small.size)->with_spacing(tracking));
        _version->add_theme_font_size_override("font_size", small.size);
    }
    _version->set_text(format(VERSION_LINE, GameVersion::semver(), GameVersion::build()));
    const Vec2 version_inset = screen_token_pair("version_inset");
    _version->set_anchors_preset(engine::LayoutPreset::BOTTOM_RIGHT);
    _version->set_h_grow_direction(engine::GrowDirection::BEGIN);
    _version->set_v_grow_direction(engine::GrowDirection::BEGIN);
    // Left and right get the same offset, as do top and bottom, which leaves an empty rectangle at
    // the inset corner. The label then grows left and up from there to its own size, so the right
    // edge stays put however long the version text is.
    _version->set_offset(engine::Side::RIGHT, -version_inset.x);
    _version->set_offset(engine::Side::LEFT, -version_inset.x);
    _version->set_offset(engine::Side::BOTTOM, -version_inset.y);
    _version->set_offset(engine::Side::TOP, -version_inset.y);

    _stamp = make_child<BuildStamp>();
    const Vec2 stamp_inset = screen_token_pair("stamp_inset");
    _stamp->set_anchors_preset(engine::LayoutPreset::BOTTOM_LEFT);
    // The stamp uses the same empty rectangle at the other corner. Its vertical growth goes up,
    // away from the bottom edge.
    _stamp->set_v_grow_direction(engine::GrowDirection::BEGIN);
    _stamp->set_offset(engine::Side::LEFT, stamp_inset.x);
    _stamp->set_offset(engine::Side::RIGHT, stamp_inset.x);
    _stamp->set_offset(engine::Side::BOTTOM, -stamp_inset.y);
    _stamp->set_offset(engine::Side::TOP, -stamp_inset.y);

    _licences_link = make_child<FootLink>(std::string(LICENCES));
    _licences_link->set_name("Licences");
    _licences_link->set_anchor(engine::Side::LEFT, 0.5f);
    _licences_link->set_anchor(engine::Side::RIGHT, 0.5f);
    _licences_link->set_anchor(engine::Side::TOP, 1.0f);
    _licences_link->set_anchor(engine::Side::BOTTOM, 1.0f);
    // Grows evenly to both sides of the window's middle, so the link stays centred whatever its
    // width.
    _licences_link->set_h_grow_direction(engine::GrowDirection::BOTH);
    _licences_link->set_v_grow_direction(engine::GrowDirection::BEGIN);
    const float bottom = screen_token("licences_bottom");
    for (engine::Side side : {engine::Side::LEFT, engine::Side::RIGHT}) {
        _licences_link->set_offset(side, 0.0f);
    }
    _licences_link->set_offset(engine::Side::TOP, -bottom);
    _licences_link->set_offset(engine::Side::BOTTOM, -bottom);
    _licences_link->pressed.connect(*this, [this] { open_licences(); });
}

// place_column() takes a null _update_row to mean that the screen is still being built, so this
// row must be made after the column and the foot.
void StartScreen::build_update_row() {
    _update_row = add(centred_row("UpdateRow", 0.0f, kit::spacing("space-4")));
    _update_row->set_anchor(engine::Side::LEFT, 0.5f);
    _update_row->set_anchor(engine::Side::RIGHT, 0.5f);
    _update_row->set_h_grow_direction(engine::GrowDirection::BOTH);
    _notice_label = _update_row->add(UiTheme::make_styled_label("", "body", true));
    _notice_label->set_name("Notice");
    _notice_label->set_autowrap(false);
    _notice_label->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _download_button = _update_row->add(
        UiTheme::make_button(UpdateNotice::DOWNLOAD_PAGE_BUTTON, UiTheme::ButtonStyle::QUIET, true));
    _download_button->set_name("DownloadPage");
    // The address is read from _notice at the press, so the button follows the latest notice
    // without being connected again.
    _download_button->pressed.connect(*this, [this] {
        if (open_url) {
            open_url(_notice.page);
        }
    });
}

// The pages are made once, start hidden and are kept for the life of the screen. Opening one hides
// the title's parts and does not create anything.
void StartScreen::build_pages() {
    settings_screen = make_child<SettingsScreen>();
    licences_screen = make_child<LicencesScreen>();
    how_to_play_screen = make_child<HowToPlayScreen>();
    for (engine::Control* page : {static_cast<engine::Control*>(settings_screen),
                                  static_cast<engine::Control*>(licences_screen),
                                  static_cast<engine::Control*>(how_to_play_screen)}) {
        page->hide();
    }
    settings_screen->settings_path = _settings_path;
    settings_screen->closed.connect(*this, [this] { on_page_closed(); });
    licences_screen->closed.connect(*this, [this] { on_page_closed(); });
    // This page has its own close handler because it can also be opened from settings, and must
    // then lead back there instead of to the title.
    how_to_play_screen->closed.connect(*this, [this] { on_how_to_play_closed(); });
    settings_screen->how_to_play_requested.connect(*this, [this] { open_how_to_play(); });
    settings_screen->content_warning_requested.connect(*this, [this] { content_warning_requested.emit(); });
}

// Kept here and passed on at once. It needs the settings page, so it can't be called before the
// constructor has finished.
void StartScreen::set_settings_path(std::string path) {
    _settings_path = std::move(path);
    settings_screen->settings_path = _settings_path;
}

// The settings page gets a bare pointer, and _profile is what keeps the object alive. The two must
// be changed together, or the page would go on pointing at the profile just released.
void StartScreen::set_profile(std::shared_ptr<PlayerProfile> profile) {
    _profile = std::move(profile);
    settings_screen->profile = _profile.get();
}

// Setting up ------------------------------------------------------------------------------------------------

void StartScreen::setup(std::shared_ptr<const GameData> data, std::shared_ptr<PlayerProfile> profile) {
    // Stored first because everything below reads _data. A null profile leaves the one set earlier
    // in place, so setup() can be called with new content alone.
    _data = std::move(data);
    if (profile) {
        set_profile(std::move(profile));
    }
    // The caption names the content's first story, whatever story the save holds.
    std::string first_story;
    if (_data && _data->stories) {
        std::vector<const StoryData*> stories = _data->stories->get_all();
        if (!stories.empty()) {
            first_story = stories.front()->name;
        }
    }
    // With no stories the caption is set empty, which also clears one left by an earlier setup().
    _story_button->set_caption(first_story);
    _message->set_text("");
    if (_data) {
        settings_screen->setup_playtest(_data->recording, _build_type);
        settings_screen->setup_notes(_data->tips.get());
        std::string how_to_play = _data->tips ? _data->tips->words("how_to_play") : "";
        // Content without words for this button leaves its text as it was.
        if (!how_to_play.empty()) {
            _how_to_play_button->set_text(how_to_play);
        }
    }
    show_build_stamp();
    // Must come before show_choices(), which decides on the expedition button from the flags set
    // here and does not load the file itself.
    read_expedition_save();
    show_choices();
    set_processing(true);
}

void StartScreen::process(double /*delta_seconds*/) {
    follow_the_disk();
}

// Compares whether each file exists with what was last remembered. A file rewritten in place goes
// unnoticed, since just its presence is checked. If the expedition save disappears, for example,
// true is compared with false, the flags are read afresh and the button goes.
void StartScreen::follow_the_disk() {
    // A save written or deleted after the title was set up (by a screen that was on its way out, say) must
    // not leave Continue offering what is not there, or hiding what is.
    const bool story = SaveManager::has_save(save_path);
    const bool expedition = SaveManager::has_save(expedition_save_path);
    // Nothing changes while a question waits for an answer, because show_choices() would take the
    // question away. The remembered values are left alone too, so the difference is still there to
    // be found once the confirm row is gone.
    if ((story == _story_on_disk && expedition == _expedition_on_disk) || _confirm_row->is_visible()) {
        return;
    }
    // Loading a save is kept to the frame where its presence changed. The story needs no such
    // step, as show_choices() looks for its file itself.
    if (expedition != _expedition_on_disk) {
        read_expedition_save();
    }
    show_choices();
}

// False without a profile or without content, so new expeditions stay closed until both are set.
bool StartScreen::story_completed() const {
    return _profile && _data && !_profile->completed_stories(*_data).empty();
}

// An empty string means that a new expedition is allowed. The tooltip and the button's handler
// both rely on this.
std::string StartScreen::new_expedition_reason() const {
    return story_completed() ? "" : NEW_EXPEDITION_REASON;
}

// A release build has no words, and show_build_stamp() hides the stamp when the words are empty.
std::string StartScreen::build_type_text(GameVersion::BuildType type) {
    switch (type) {
        case GameVersion::BuildType::DEVELOPMENT:
            return DEVELOPMENT_WORDS;
        case GameVersion::BuildType::PLAYTEST:
            return PLAYTEST_WORDS;
        case GameVersion::BuildType::RELEASE:
            break;
    }
    return "";
}

// Works out afresh how the expedition save can be offered. The "newer" and "other kind" flags are
// deliberately absent from the reset: once set they stay set for the life of the screen, and the
// file is then not loaded here again.
void StartScreen::read_expedition_save() {
    // Remembered even when the file is not loaded below. Otherwise follow_the_disk() would see a
    // difference on each frame and come back here.
    _expedition_on_disk = SaveManager::has_save(expedition_save_path);
    _expedition_loadable = false;
    _expedition_unreadable = false;
    _expedition_retired = false;
    _expedition_caption.clear();
    // Also guards the front() used for the failed case below, which needs at least one expedition.
    const bool defined = _data && _data->expeditions && _data->expeditions->size() > 0;
    if (defined && SaveManager::has_save(expedition_save_path) && !_expedition_newer &&
        !SaveManager::is_newer_save(expedition_save_path) && !_expedition_other_kind) {
        SaveLoadResult result = SaveManager::load_save(expedition_save_path, *_data, SaveManager::Kind::EXPEDITION);
        switch (result.status) {
            case SaveLoadResult::Status::LOADED: {
                // Set before the state is looked at, so a save that loads without an expedition
                // state is still offered, with an empty caption.
                _expedition_loadable = true;
                const ExpeditionState* state = result.runner ? result.runner->expedition() : nullptr;
                if (state == nullptr) {
                    break;
                }
                // Between acts the title of that page serves as the caption. Otherwise the caption
                // gives the act, the row reached and the number of rows on the map.
                if (result.runner->next_step() == StoryRunner::Step::BETWEEN_ACTS) {
                    _expedition_caption = BetweenActsPage::title_for(*state);
                } else {
                    _expedition_caption = format(CAPTION, MapScreen::act_of_total(*state), MapScreen::row_of(*state),
                                                 state->map.row_count());
                }
                break;
            }
            case SaveLoadResult::Status::FAILED:
                _expedition_unreadable = true;
                // No state could be read, so the caption falls back to the name of the first
                // expedition. The button stays visible, and pressing it is what sets the file
                // aside.
                _expedition_caption = _data->expeditions->get_all().front()->name;
                break;
            case SaveLoadResult::Status::RETIRED:
                _expedition_retired = true;
                _expedition_caption = RETIRED_CAPTION;
                break;
            case SaveLoadResult::Status::NEWER:
                _expedition_newer = true;
                break;
            case SaveLoadResult::Status::OTHER_KIND:
                _expedition_other_kind = true;
                _message->set_text(OTHER_KIND_TEXT);
                break;
            case SaveLoadResult::Status::NO_SAVE:
                break;
        }
    }
    _expedition_button->set_caption(_expedition_caption);
}

// Either source is enough: a load that ended as newer earlier on this screen, or the file as it is
// now.
bool StartScreen::story_counts_newer() const { return _story_newer || SaveManager::is_newer_save(save_path); }

bool StartScreen::expedition_counts_newer() const {
    return _expedition_newer || SaveManager::is_newer_save(expedition_save_path);
}

// Brings the title back to its resting state from the flags, the content and the disk. Handlers
// call it after setting their message, which survives unless one of the saves counts as newer.
void StartScreen::show_choices() {
    _begin_row->show();
    _confirm_row->hide();
    _question->hide();
    _question->set_text("");
    const bool story_newer = story_counts_newer();
    const bool expedition_newer = expedition_counts_newer();
    _story_on_disk = SaveManager::has_save(save_path);
    const bool story_shown = _story_on_disk && !story_newer && !_story_other_kind;
    // A failed or retired save keeps its button, since pressing it is how the player gets the file
    // dealt with. A newer one or one of another kind is never offered.
    const bool expedition_shown = (_expedition_loadable || _expedition_unreadable || _expedition_retired) &&
                                  !expedition_newer && !_expedition_other_kind;
    _story_button->set_visible(story_shown);
    _expedition_button->set_visible(expedition_shown);
    _resume_row->set_visible(story_shown || expedition_shown);
    _archive_button->show();
    _new_expedition_button->set_visible(_data && _data->expeditions && _data->expeditions->size() > 0);
    // Dimmed but not disabled: a press still reaches on_new_expedition(), which answers with the
    // reason.
    _new_expedition_button->set_modulate(
        Color::white().with_alpha(story_completed() ? 1.0f : Palette::DIMMED_ALPHA));
    if (story_newer || expedition_newer) {
        std::string lines;
        if (story_newer) {
            lines = NEWER_SAVE_TEXT;
        }
        if (expedition_newer) {
            // With both saves newer the message has two lines. With just the expedition newer
            // there is no leading line break.
            lines += (lines.empty() ? "" : "\n") + std::string(NEWER_EXPEDITION_TEXT);
        }
        _message->set_text(lines);
    }
}

// The choices ---------------------------------------------------------------------------------------------

void StartScreen::set_aside(const std::string& path, const SaveLoadResult& result) {
    set_aside_and_report(path, result, SET_ASIDE_LINE, SET_ASIDE_FAILED_LINE);
}

// Returns a result only when the caller has something to handle. No value means that the load
// succeeded and was announced, or that there is no content to load with. continue_pressed goes out
// first in either case.
std::optional<SaveLoadResult> StartScreen::load_to_continue(const std::string& path, SaveManager::Kind kind,
                                                            Signal<StoryRunner*>& requested) {
    continue_pressed.emit();
    if (!_data) {
        return std::nullopt;
    }
    SaveLoadResult result = SaveManager::load_save(path, *_data, kind);
    if (result.status == SaveLoadResult::Status::LOADED) {
        // Stored before the signal goes out, because the listener gets a bare pointer and may call
        // take_runner() from inside its handler.
        _continued = std::move(result.runner);
        requested.emit(_continued.get());
        return std::nullopt;
    }
    return result;
}

void StartScreen::on_continue_story() {
    std::optional<SaveLoadResult> result = load_to_continue(save_path, SaveManager::Kind::STORY, continue_requested);
    if (!result) {
        return;
    }
    // No case hides the button itself. show_choices() checks the file again, so a save that has
    // gone from save_path loses its button and one that is still there keeps it.
    switch (result->status) {
        case SaveLoadResult::Status::FAILED:
            set_aside(save_path, *result);
            _message->set_text(
                format(result->unreadable ? STORY_UNREADABLE_TEXT : STORY_FAILED_TEXT, result->summary()));
            break;
        case SaveLoadResult::Status::NEWER:
            // No message is set here, as show_choices() writes the text for newer saves.
            _story_newer = true;
            break;
        case SaveLoadResult::Status::OTHER_KIND:
            _story_other_kind = true;
            _message->set_text(OTHER_KIND_TEXT);
            break;
        case SaveLoadResult::Status::LOADED:
        case SaveLoadResult::Status::RETIRED:
        case SaveLoadResult::Status::NO_SAVE:
            break;
    }
    show_choices();
}

void StartScreen::on_continue_expedition() {
    std::optional<SaveLoadResult> result =
        load_to_continue(expedition_save_path, SaveManager::Kind::EXPEDITION, expedition_continue_requested);
    if (!result) {
        return;
    }
    // Unlike the story, the expedition button depends on flags and not on the file, so each case
    // has to bring them up to date by hand. LOADED is listed for completeness; load_to_continue()
    // returns no value for it.
    switch (result->status) {
        case SaveLoadResult::Status::LOADED:
            break;
        case SaveLoadResult::Status::FAILED:
            set_aside(expedition_save_path, *result);
            // A file that couldn't be moved stays offered, as unreadable as before.
            _expedition_loadable = false;
            _expedition_unreadable = SaveManager::has_save(expedition_save_path);
            _message->set_text(
                format(result->unreadable ? EXPEDITION_UNREADABLE_TEXT : EXPEDITION_FAILED_TEXT, result->summary()));
            break;
        case SaveLoadResult::Status::RETIRED:
            // On failure the flags are left alone, so the button stays and the player can try
            // again.
            if (SaveManager::retire(expedition_save_path) != WriteError::OK) {
                _message->set_text(RETIRE_FAILED_TEXT);
                break;
            }
            _expedition_loadable = false;
            _expedition_unreadable = false;
            _expedition_retired = false;
            // _data needs no check here, because load_to_continue() returns a result only when
            // there is content.
            _message->set_text(_data->expeditions && _data->expeditions->size() > 0
                                   ? _data->expeditions->get_all().front()->between_acts.retired
                                   : "");
            break;
        case SaveLoadResult::Status::NEWER:
            _expedition_newer = true;
            break;
        case SaveLoadResult::Status::OTHER_KIND:
            _expedition_other_kind = true;
            _message->set_text(OTHER_KIND_TEXT);
            break;
        case SaveLoadResult::Status::NO_SAVE:
            _expedition_loadable = false;
            _expedition_unreadable = false;
            _expedition_retired = false;
            break;
    }
    show_choices();
}

// Empties _continued, so a second call without another successful load returns null.
std::unique_ptr<StoryRunner> StartScreen::take_runner() { return std::move(_continued); }

void StartScreen::on_new_expedition() {
    std::string reason = new_expedition_reason();
    if (!reason.empty()) {
        // The reason uses the question label but hides no row. It needs no answer and stays until
        // show_choices() clears it.
        _question->set_text(reason);
        _question->show();
        place_question();
        return;
    }
    // Any file at this path leads to the question, even one whose Continue button is hidden
    // because it is newer or of another kind.
    if (!SaveManager::has_save(expedition_save_path)) {
        expedition_requested.emit();
        return;
    }
    ask(_expedition_retired ? EXPEDITION_RETIRED_REPLACE_TEXT : EXPEDITION_REPLACE_TEXT);
}

void StartScreen::ask(const char* question) {
    _question->set_text(question);
    _question->show();
    _resume_row->hide();
    _begin_row->hide();
    _confirm_row->show();
    // Comes after the rows have been swapped, since the position depends on which row is the first
    // visible one. The layout signals place it again once the confirm row has been laid out.
    place_question();
}

void StartScreen::on_start_over() {
    // A retired save has to be retired successfully before the new expedition is requested. Any
    // other save is left untouched here, and the request goes out with the file still in place.
    if (_expedition_retired && SaveManager::has_save(expedition_save_path)) {
        if (SaveManager::retire(expedition_save_path) != WriteError::OK) {
            _message->set_text(RETIRE_FAILED_TEXT);
            show_choices();
            return;
        }
        _expedition_retired = false;
    }
    expedition_requested.emit();
}

void StartScreen::on_cancel() {
    // Cleared before show_choices(), not after, so that a line about a newer save can be written
    // again.
    _message->set_text("");
    show_choices();
}

// Placing ----------------------------------------------------------------------------------------------------

void StartScreen::on_resized() {
    if (_update_row == nullptr) {
        return;  // still being built
    }
    place_column();
    place_question();
}

void StartScreen::place_column() {
    if (_update_row == nullptr) {
        return;
    }
    // The column moves down by NOTICE_LIFT only when the notice includes the download button. A
    // notice of text alone leaves it in place.
    const bool lifted = _update_row->is_visible() && _download_button->is_visible();
    // On a canvas taller than the design's the column stands in the middle.
    const float lead = std::max(0.0f, std::floor((size().y - engine::Window::DESIGN_SIZE.y) / 2.0f));
    const float top = screen_token("title_top") + lead + (lifted ? NOTICE_LIFT : 0.0f);
    // Top and bottom are equal, so the column's height comes from its contents and not from the
    // window.
    _column->set_offset(engine::Side::TOP, top);
    _column->set_offset(engine::Side::BOTTOM, top);
    _column->set_offset(engine::Side::LEFT, -450.0f);
    _column->set_offset(engine::Side::RIGHT, 450.0f);
    place_question();
}

void StartScreen::place_question() {
    if (_question == nullptr || !_question->is_visible()) {
        return;
    }
    float row_top = 0.0f;
    // Listed from top to bottom as in the block, so the first visible row is also the highest one.
    for (engine::Control* row : {static_cast<engine::Control*>(_resume_row), static_cast<engine::Control*>(_begin_row),
                                 static_cast<engine::Control*>(_confirm_row)}) {
        if (row->is_visible()) {
            row_top = row->position().y;
            break;
        }
    }
    const float width = _block->size().x;
    // The width goes in first because the label wraps: its height is known only once it has a
    // width. Then it gets the height measured for that width.
    _question->set_size({width, 0.0f});
    const float height = _question->combined_minimum_size().y;
    _question->set_size({width, height});
    const Vec2 block = _column->position() + _block->position();
    // The label's bottom edge stays one actions_gap above the row, and longer text grows upwards.
    // With the row at 400, a gap of 12 and a height of 48, it starts at 340 and ends at 388.
    _question->set_position({block.x, block.y + row_top - screen_token("actions_gap") - height});
}

// Pages ------------------------------------------------------------------------------------------------------

void StartScreen::hide_content() {
    // Hides the parts one by one instead of the screen, because the pages are children of the same
    // screen and must stay visible.
    for (engine::Control* part : {static_cast<engine::Control*>(_column), static_cast<engine::Control*>(_version),
                                  static_cast<engine::Control*>(_stamp), static_cast<engine::Control*>(_update_row),
                                  static_cast<engine::Control*>(_licences_link),
                                  static_cast<engine::Control*>(_question)}) {
        part->hide();
    }
}

void StartScreen::show_content() {
    // The column comes first: the stamp and the update row are shown only while it is visible.
    _column->show();
    _version->show();
    _licences_link->show();
    // The label's text records whether a question was pending, so one that was open before the
    // page comes back.
    _question->set_visible(!_question->text().empty());
    show_build_stamp();
    show_update_notice(&_notice);
}

void StartScreen::open_page(engine::Control* opener) {
    // A handle and not a pointer, so that on_page_closed() can find out whether the control still
    // exists.
    _opener = opener ? opener->handle_as<engine::Control>() : engine::NodeHandle<engine::Control>{};
    hide_content();
}

void StartScreen::open_settings() {
    open_page(_settings_button);
    settings_screen->open();
}

void StartScreen::open_licences() {
    if (!_data || !_data->licences) {
        return;  // nothing to show: the title stays as it is
    }
    open_page(_licences_link);
    licences_screen->open(*_data->licences);
}

// Opened over settings, it hides that page without closing it. The title's parts stay hidden, and
// _opener still names the settings button for when settings closes in its turn.
void StartScreen::open_how_to_play() {
    if (how_to_play_screen->is_visible()) {
        return;
    }
    if (settings_screen->is_visible()) {
        _how_to_play_over_settings = true;
        settings_screen->hide();
        how_to_play_screen->open(_data, _profile);
        // Set after open(), with the button inside settings as the opener. An empty handle is used
        // when that button doesn't exist.
        how_to_play_screen->opener = settings_screen->how_to_play_button
                                         ? settings_screen->how_to_play_button->handle_as<engine::Control>()
                                         : engine::NodeHandle<engine::Control>{};
        return;
    }
    _how_to_play_over_settings = false;
    open_page(_how_to_play_button);
    how_to_play_screen->open(_data, _profile);
}

void StartScreen::on_how_to_play_closed() {
    // Settings is shown again, not opened again, and the title's content is left hidden beneath
    // it.
    if (_how_to_play_over_settings) {
        _how_to_play_over_settings = false;
        settings_screen->show();
        return;
    }
    on_page_closed();
}

void StartScreen::on_page_closed() {
    // The title has to be visible before the focus goes back, since the opener is tested for being
    // visible in the tree.
    show_content();
    engine::Control* opener = _opener.get();
    // Cleared before the focus moves, so a later close can't send the focus to an old opener.
    _opener = {};
    if (opener && opener->is_visible_in_tree() && opener->can_take_focus()) {
        opener->grab_focus();
    }
}

// Names the page in view for a report, and is empty on the title itself.
std::string StartScreen::report_detail() const {
    if (how_to_play_screen->is_visible()) {
        return std::string(HowToPlayScreen::REPORT_DETAIL);
    }
    if (settings_screen->is_visible()) {
        return "settings";
    }
    if (licences_screen->is_visible()) {
        return "licences";
    }
    return "";
}

// The foot and the top --------------------------------------------------------------------------------------

void StartScreen::show_build_stamp() {
    _stamp->set_words(build_type_text(_build_type));
    // The column's visibility stands for "no page is open", which keeps the stamp from appearing
    // over a page when setup() runs meanwhile.
    _stamp->set_visible(!_stamp->words().empty() && _column->is_visible());
}

void StartScreen::show_update_notice(const UpdateNotice* notice) {
    // show_content() passes the address of _notice itself. The conditional makes a copy before
    // assigning, so that is harmless. A null notice resets it to an empty one.
    _notice = notice ? *notice : UpdateNotice{};
    const std::string text = _notice.text();
    _notice_label->set_text(text);
    _download_button->set_visible(_notice.offers_page());
    _update_row->set_visible(!text.empty() && _column->is_visible());
    // Both placements read the visibilities set just above, so they must follow them: the row's
    // height depends on the download button, and the column's on the button and the row.
    place_update_row();
    place_column();
}

void StartScreen::place_update_row() {
    const float top = _download_button->is_visible() ? NOTICE_TOP_WITH_PAGE : kit::spacing("space-5");
    // Equal top and bottom offsets fix the row's upper edge and let its contents decide the
    // height.
    _update_row->set_offset(engine::Side::TOP, top);
    _update_row->set_offset(engine::Side::BOTTOM, top);
    _update_row->set_offset(engine::Side::LEFT, 0.0f);
    _update_row->set_offset(engine::Side::RIGHT, 0.0f);
}

}  // namespace quennor
