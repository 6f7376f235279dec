/*
 * Builds the page hidden, fills it from the licence data at the first opening and reuses the built
 * entries afterwards. Each entry is a name, a summary line and a text label, plus a button that
 * toggles the text where it starts folded. Closing hides the page and emits closed, whether it
 * comes from the button or from the cancel action, which is taken from both input handlers.
 */
#include "scenes/shell/licences_screen.h"

#include "core/data/licence_entry_data.h"
#include "core/data/licences_data.h"
#include "core/version/game_version.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "engine/scroll_container.h"
#include "engine/separator.h"
#include "platform/format.h"
#include "platform/os.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/desk_page.h"

namespace quennor {

LicencesScreen::LicencesScreen() : engine::Control("LicencesScreen") {
    set_mouse_filter(engine::PointerFilter::STOP);
    set_unhandled_input(true);
    engine::MarginContainer* margins = desk_page::lay_out(*this, engine::PointerFilter::PASS);
    auto* page = margins->make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    auto* column = page->make_child<engine::VBoxContainer>("Column");
    column->set_mouse_filter(engine::PointerFilter::IGNORE);
    column->add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-3")));

    auto* head = column->make_child<engine::HBoxContainer>("Head");
    head->set_mouse_filter(engine::PointerFilter::IGNORE);
    head->add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-5")));
    _title = head->add(UiTheme::make_styled_label("", "display-m"));
    _title->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    _title->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    close_button = head->add(UiTheme::make_button(CLOSE_TEXT, UiTheme::ButtonStyle::PRIMARY));
    close_button->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    close_button->pressed.connect(*this, [this] { close(); });

    _intro = column->add(UiTheme::make_styled_label("", "body"));
    _intro->set_autowrap(true);
    // Set once here, because the version does not depend on the licence data; the title and the
    // introduction stay blank until fill runs.
    _version = column->add(UiTheme::make_styled_label(version_text(), "body", false, true));
    column->make_child<engine::Separator>();

    _scroll = column->make_child<engine::ScrollContainer>("Scroll");
    _scroll->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    _scroll->set_horizontal_scroll_mode(engine::ScrollMode::DISABLED);
    _scroll->set_follow_focus(true);
    _list = _scroll->make_child<engine::VBoxContainer>("Entries");
    _list->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    _list->set_mouse_filter(engine::PointerFilter::IGNORE);
    _list->add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-2")));
    hide();
}

LicencesScreen::~LicencesScreen() = default;

// Joins the two parts with a space: an app name of Game and a version of 1.2 give Game 1.2.
std::string LicencesScreen::version_text() { return format(VERSION_LINE, os::app_name(), GameVersion::display()); }

// Only the first call reads its argument. Later calls show the entries already built, with each
// fold as it was left, but start again from the top.
void LicencesScreen::open(const LicencesData& licences) {
    if (!_filled) {
        fill(licences);
        _filled = true;
    }
    _scroll->set_scroll_vertical(0.0f);
    show();
    // Focus needs a tree, so a page opened outside one is shown without it.
    if (is_inside_tree()) {
        close_button->grab_focus();
    }
}

// Hides first, so that a listener of closed already finds the page invisible.
void LicencesScreen::close() {
    hide();
    closed.emit();
}

// The order of the calls is the order on the page. Entries are appended without clearing the old
// ones, so a second run would double the list; the flag in open prevents that.
void LicencesScreen::fill(const LicencesData& licences) {
    _title->set_text(licences.title());
    _intro->set_text(licences.intro());
    for (const LicenceEntryData& font : licences.fonts()) {
        // The summary joins the licence and the use: MIT and Headings become MIT. Headings.
        add_entry(font.name(), format(ENTRY_LINE, font.licence(), font.use()), LicencesData::font_licence_text(font),
                  true);
    }
    const LicenceEntryData& engine_entry = licences.engine();
    add_entry(engine_entry.name(), format(ENTRY_LINE, engine_entry.licence(), engine_entry.text()),
              licences.engine_licence_text(), true);
    add_entry(ENGINE_THIRD_PARTY, ENGINE_THIRD_PARTY_LINE, licences.engine_third_party_text(), true);
    for (const LicenceEntryData& credit : licences.credits()) {
        // Further credits start unfolded and get no button, and their summary is the licence
        // alone.
        add_entry(credit.name(), credit.licence(), credit.text(), false);
    }
}

void LicencesScreen::add_entry(const std::string& name, const std::string& line, const std::string& text,
                               bool folded) {
    Entry entry;
    entry.name = _list->add(UiTheme::make_styled_label(name, "title"));
    entry.name->set_autowrap(true);
    auto* line_label = _list->add(UiTheme::make_styled_label(line, "body", false, true));
    line_label->set_autowrap(true);
    if (folded) {
        entry.fold = _list->add(UiTheme::make_button(SHOW_TEXT, UiTheme::ButtonStyle::QUIET));
        entry.fold->set_h_size_flags(engine::size_flags::SHRINK_BEGIN);
        entry.fold->set_mouse_filter(engine::PointerFilter::PASS);
    }
    entry.text = _list->add(UiTheme::make_styled_label(text, "body"));
    entry.text->set_autowrap(true);
    entry.text->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    entry.text->set_visible(!folded);
    if (entry.fold) {
        // The handler copies both pointers because entry is a local that is gone by the time the
        // button is pressed. A reference into _entries would not do either, as the vector may move
        // its elements when it grows.
        CaptionButton* fold = entry.fold;
        engine::Label* shown = entry.text;
        fold->pressed.connect(*this, [fold, shown] {
            shown->set_visible(!shown->is_visible());
            // Read after the flip, so the caption names what the next press will do: a text just
            // shown gets the hide caption.
            fold->set_text(shown->is_visible() ? HIDE_TEXT : SHOW_TEXT);
        });
    }
    _list->make_child<engine::Separator>();
    _entries.push_back(entry);
}

// Both input handlers lead here. The visibility test keeps a hidden page from taking the key, and
// it also makes a second arrival of the same press harmless, since close has hidden the page by
// then.
void LicencesScreen::take_cancel(engine::InputEvent& event) {
    if (is_visible_in_tree() && event.is_action_pressed(engine::InputMap::UI_CANCEL)) {
        accept_event(event);
        close();
    }
}

void LicencesScreen::gui_input(engine::InputEvent& event) { take_cancel(event); }

void LicencesScreen::unhandled_input(engine::InputEvent& event) { take_cancel(event); }

}  // namespace quennor
