/*
 * Builds the page's fixed frame in the constructor and fills it from the game data. open() takes
 * in the data, creates rows and tabs on its first call and picks a section; it, the rows and the
 * tabs all lead to show_section(), which marks the choice and replaces the entries. Work that
 * needs a finished layout is put off: measure_overflow() runs deferred, and process() lets frames
 * pass before it scrolls to an entry or a tab. Keys reach scroll_key() through the entry scroller,
 * which can hold focus only when the last measurement found the list too tall for it.
 */
#include "scenes/shell/how_to_play_screen.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/data/game_data.h"
#include "core/profile/player_profile.h"
#include "core/tips/tip_data.h"
#include "core/tips/tip_database.h"
#include "core/tips/tip_section_data.h"
#include "core/tips/tip_text.h"
#include "core/tips/tip_values.h"
#include "engine/box_container.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "engine/scene_tree.h"
#include "engine/scroll_container.h"
#include "engine/style_box_flat.h"
#include "engine/texture_rect.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_icons.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/desk_page.h"

namespace quennor {

using engine::Vec2;

namespace {

constexpr const char* BACK = "Back";

// The key is completed with its group: "index_width" is read as "how_to_play/index_width".
float how_to_number(const char* key) { return static_cast<float>(kit::number(std::string("how_to_play/") + key)); }

int page_gap(std::string_view name) { return static_cast<int>(kit::spacing(name)); }

// Takes a layout control out of pointer handling, so that it does not catch clicks or the wheel
// meant for the controls around it. The pointer comes back with its own type, so the call can wrap
// the one that creates the control.
template <typename T>
T* passive(T* control) {
    control->set_mouse_filter(engine::PointerFilter::IGNORE);
    return control;
}

// A horizontal line of that thickness and colour.
void add_line(engine::Node& parent, float thickness, engine::Color colour) {
    auto* line = parent.make_child<DrawnControl>("Line", [thickness, colour](engine::Canvas& canvas, Vec2 size) {
        canvas.draw_rect({Vec2{0, 0}, Vec2{size.x, thickness}}, colour);
    });
    // Only the height is fixed. The width comes from the parent's layout, and the drawing reads it
    // anew from the size it is given.
    line->set_custom_minimum_size({0.0f, thickness});
}

// Icons are drawn white and take the colour of icons on paper.
engine::Color icon_tint() {
    // Looked up in two steps: the value at this path is the name of a colour, which is then
    // resolved. Without tokens, or when the value is not a string, the tint is magenta.
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* tint = tokens ? tokens->value("icons/tint/on_paper") : nullptr;
    return tint && tint->is_string() ? tokens->colour(tint->get<std::string>()) : ThemeTokens::MAGENTA;
}

void add_rule(engine::Node& parent) { add_line(parent, kit::rule("rule"), kit::colour("ink-900")); }

// The entry scroller: keys go to the page, which takes one only when it moved the list; the mouse wheel
// scrolls as in any scroll area.
class EntryScroller final : public engine::ScrollContainer {
public:
    EntryScroller() : engine::ScrollContainer("Entries") {}
    // Returns true when it used the key; while it is not set, no key is accepted here.
    std::function<bool(const engine::InputEvent&)> scroll_key;

protected:
    void gui_input(engine::InputEvent& event) override {
        // Keys are kept from the base class, so scroll_key alone decides what they do. A key it
        // refuses stays unaccepted and is left to other handlers.
        if (event.type() != engine::InputEvent::Type::KEY) {
            engine::ScrollContainer::gui_input(event);
            return;
        }
        if (scroll_key && scroll_key(event)) accept_event(event);
    }
};

void add_divider(engine::Node& parent) {
    add_line(parent, how_to_number("divider_width"), kit::colour_at("how_to_play/divider_colour"));
}

// A row face: filled or clear, with the rows' inner margins.
std::shared_ptr<engine::StyleBoxFlat> row_face(engine::Color fill) {
    auto face = std::make_shared<engine::StyleBoxFlat>();
    face->bg_color = fill;
    // build_index() counts the same two spacings when it works out a row's text width and height,
    // so a change here must be made there too.
    float across = kit::spacing("space-4");
    float down = kit::spacing("space-2");
    face->set_content_margins(across, down, across, down);
    return face;
}

// The current row is filled in ink with paper-coloured words, also under the pointer; the others are
// clear, take the hover fill under the pointer and have words in the primary text colour.
void style_row(CaptionButton& row, bool current) {
    row.set_toggle_mode(true);
    // Set without a signal, as this only marks the row and is not a choice by the player.
    row.set_pressed_no_signal(current);
    engine::Color clear{0, 0, 0, 0};
    auto filled = row_face(kit::colour("ink-900"));
    auto normal = current ? filled : row_face(clear);
    auto hover = current ? filled : row_face(kit::semantic("hover_fill"));
    // Pressed looks like normal, and hover_pressed like hover, so the look follows `current` and
    // not the toggle state that a click leaves behind.
    row.add_theme_stylebox_override("normal", normal);
    row.add_theme_stylebox_override("pressed", normal);
    row.add_theme_stylebox_override("hover", hover);
    row.add_theme_stylebox_override("hover_pressed", hover);
    engine::Color words = current ? kit::colour("paper-100") : kit::semantic("text.primary");
    for (const char* state : {"caption_color", "caption_hover_color", "caption_pressed_color", "caption_focus_color",
                              "caption_hover_pressed_color"}) {
        row.add_theme_color_override(state, words);
    }
    row.redraw();
}

}  // namespace

HowToPlayScreen::HowToPlayScreen() : engine::Control("HowToPlayScreen") {
    set_mouse_filter(engine::PointerFilter::STOP);
    set_unhandled_input(true);
    engine::MarginContainer* margins = desk_page::lay_out(*this, engine::PointerFilter::PASS);
    auto* page = margins->make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    auto* sides = passive(page->make_child<engine::HBoxContainer>("Sides"));
    sides->add_theme_constant_override("separation", page_gap("space-6"));

    auto* index = passive(sides->make_child<engine::VBoxContainer>("Index"));
    index->add_theme_constant_override("separation", 0);
    index->set_custom_minimum_size({how_to_number("index_width"), 0.0f});
    add_rule(*index);
    _index_rows = passive(index->make_child<engine::VBoxContainer>("Rows"));
    _index_rows->add_theme_constant_override("separation", 0);
    _index = index;

    auto* main = passive(sides->make_child<engine::VBoxContainer>("Main"));
    main->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    main->add_theme_constant_override("separation", page_gap("space-3"));
    _tab_strip = main->make_child<engine::ScrollContainer>("TabStrip");
    // With vertical scrolling disabled the strip takes the height of its tabs. Sideways it still
    // scrolls, only without a bar, and process() relies on that.
    _tab_strip->set_vertical_scroll_mode(engine::ScrollMode::DISABLED);
    _tab_strip->set_horizontal_scroll_mode(engine::ScrollMode::NEVER_SHOW);
    _tab_strip->set_follow_focus(true);
    _tab_strip->hide();
    auto* head = passive(main->make_child<engine::VBoxContainer>("Head"));
    head->add_theme_constant_override("separation", page_gap("space-2"));
    auto* title_row = passive(head->make_child<engine::HBoxContainer>("TitleRow"));
    title_row->add_theme_constant_override("separation", page_gap("space-5"));
    _section_title = title_row->add(UiTheme::make_styled_label("", "display-m"));
    _section_title->set_text_overrun(engine::TextOverrun::ELLIPSIS);
    _section_title->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    _section_title->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    back_button = title_row->add(UiTheme::make_button(BACK, UiTheme::ButtonStyle::QUIET));
    back_button->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    back_button->pressed.connect(*this, [this] { close(); });
    add_rule(*head);

    auto* scroller = main->make_child<EntryScroller>();
    scroller->scroll_key = [this](const engine::InputEvent& event) { return scroll_key(event); };
    _scroller = scroller;
    _scroller->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    _scroller->set_horizontal_scroll_mode(engine::ScrollMode::DISABLED);
    // No focus until measure_overflow() finds something to scroll; otherwise focus would stop on a
    // list that no key can move.
    _scroller->set_focus_mode(engine::FocusMode::NONE);
    // Overflow depends on the scroller's height and on the list's minimum height, so both signals
    // ask for a new measurement. It is deferred because either can come in the middle of a layout
    // pass.
    _scroller->resized.connect(*this, [this] { call_deferred([this] { measure_overflow(); }); });
    _list = passive(_scroller->make_child<engine::VBoxContainer>("List"));
    _list->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    _list->add_theme_constant_override("separation", 0);
    _list->minimum_size_changed.connect(*this, [this] { call_deferred([this] { measure_overflow(); }); });
    // Holds entries taken out of the list until they are freed. Hidden and outside the list, they
    // add nothing to its height.
    _retired = make_child<engine::Control>("Retired");
    _retired->set_mouse_filter(engine::PointerFilter::IGNORE);
    _retired->hide();
    set_processing(true);
    hide();
}

HowToPlayScreen::~HowToPlayScreen() = default;

std::string HowToPlayScreen::word(const std::string& key, const std::string& fallback) const {
    // Empty words count as missing. add_entry() passes an empty fallback, so its status label
    // stays blank when the tips file has no word for it.
    std::string found = _data && _data->tips ? _data->tips->words(key) : std::string();
    return found.empty() ? fallback : found;
}

void HowToPlayScreen::open(std::shared_ptr<const GameData> data, std::shared_ptr<const PlayerProfile> profile,
                           const std::string& entry_id) {
    _data = std::move(data);
    _profile = std::move(profile);
    _values = TipValues::page_values(_data.get());
    _touch = TipText::touch();
    back_button->set_text(word("back", BACK));
    // Rows and tabs are built once and kept, so later calls count on data with the same sections
    // in the same order.
    if (!_built) {
        build_index();
        _built = true;
    }
    // Both forms of the index exist on every system; the touch state, read again at each opening,
    // decides which one shows.
    _index->set_visible(!_touch);
    _tab_strip->set_visible(_touch);
    // The focused control is noted before focus_first() takes the focus away, so that close() can
    // give it back. A handle is kept because that control may be deleted while the page is open.
    opener = {};
    if (is_inside_tree() && tree()) {
        if (auto* focused = dynamic_cast<engine::Control*>(tree()->focus_owner())) opener = focused->handle_as<engine::Control>();
    }
    // An empty or unknown entry id leads to the first section. With no sections the id stays
    // empty, and show_section() returns without changing anything.
    const TipData* tip = _data && _data->tips && !entry_id.empty() ? _data->tips->get_tip(entry_id) : nullptr;
    std::string section = tip ? tip->section : (_section_ids.empty() ? std::string() : _section_ids.front());
    show();
    show_section(section);
    // Must follow show_section(), which clears the scroll target.
    if (tip) _scroll_to = tip->id;
    _frames_to_wait = 2;
    focus_first();
}

void HowToPlayScreen::build_index() {
    if (!_data || !_data->tips) return;
    std::vector<std::string> titles;
    // The width left for words between the row's side margins: an index of 200 with a space-4 of
    // 16 leaves 168.
    float text_width = how_to_number("index_width") - 2 * kit::spacing("space-4");
    for (const TipSectionData* section : _data->tips->sections()) {
        _section_ids.push_back(section->id);
        titles.push_back(section->title);
        CaptionButton* row = _index_rows->add(UiTheme::make_button(section->title, UiTheme::ButtonStyle::QUIET));
        row->set_h_size_flags(engine::size_flags::EXPAND_FILL);
        row->wraps_text = true;
        row->set_alignment(engine::HorizontalAlignment::LEFT);
        std::string upper = section->title;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which bytes outside ASCII can have.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        float words = static_cast<float>(UiTheme::text_lines(upper, "label", text_width) * kit::style("label").line);
        // The wrapped lines plus space-2 above and below, but at least index_row_min: two lines of
        // 20 with a space-2 of 8 need 56, which wins over a minimum of 48.
        row->set_custom_minimum_size(
            {0.0f, std::ceil(std::max(how_to_number("index_row_min"), words + 2 * kit::spacing("space-2")))});
        std::string id = section->id;
        row->pressed.connect(*this, [this, id] { show_section(id); });
        _rows.push_back(row);
        add_divider(*_index_rows);
    }
    // Rows, tabs and _section_ids are filled in the same order, so one index stands for the same
    // section in all three.
    _tabs = _tab_strip->add(std::make_unique<ChoiceList>(titles));
    // The tabs cover the strip, so they pass pointer events on to let it scroll under them.
    for (CaptionButton* button : _tabs->buttons()) button->set_mouse_filter(engine::PointerFilter::PASS);
    _tabs->chosen.connect(*this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(_section_ids.size())) show_section(_section_ids[index]);
    });
}

void HowToPlayScreen::show_section(const std::string& id) {
    auto found = std::find(_section_ids.begin(), _section_ids.end(), id);
    if (found == _section_ids.end()) return;
    int index = static_cast<int>(found - _section_ids.begin());
    _current = id;
    for (size_t i = 0; i < _rows.size(); ++i) style_row(*_rows[i], static_cast<int>(i) == index);
    if (_tabs) _tabs->set_selected(index);
    // The tab's place is known only after layout, so process() brings it into view later. The
    // maximum below keeps a longer wait that is already running.
    _tab_to_show = index;
    _frames_to_wait = std::max(_frames_to_wait, 2);
    const TipSectionData* section = nullptr;
    for (const TipSectionData* s : _data->tips->sections()) {
        if (s->id == id) section = s;
    }
    _section_title->set_text(section ? section->title : std::string());
    // The old entries leave the list at once and are deleted at the end of the frame.
    while (_list->child_count() > 0) {
        // Each removal moves the next entry to place 0, so taking the first child until none is
        // left empties the list.
        engine::Node* old = _retired->add_child(_list->remove_child(_list->child(0)));
        old->free_later();
    }
    // These pointers lead to the retired rows and must not be found once those are freed.
    _entries.clear();
    for (const TipData* tip : _data->tips->in_section(id)) add_entry(tip->id);
    _scroller->set_scroll_vertical(0.0f);
    _scroll_to.clear();
    call_deferred([this] { measure_overflow(); });
}

void HowToPlayScreen::add_entry(const std::string& tip_id) {
    const TipData* tip = _data->tips->get_tip(tip_id);
    if (!tip) return;
    auto* margins = passive(_list->make_child<engine::MarginContainer>("Entry"));
    margins->add_theme_constant_override("margin_top", page_gap("space-3"));
    margins->add_theme_constant_override("margin_bottom", page_gap("space-3"));
    auto* row = passive(margins->make_child<engine::HBoxContainer>("Row"));
    row->add_theme_constant_override("separation", page_gap("space-3"));
    float icon_size = how_to_number("entry_icon");
    auto* icon = passive(row->make_child<engine::TextureRect>(UiIcons::texture(tip->icon), "Icon"));
    icon->set_expand(true);
    icon->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_material(UiIcons::tint_material(icon_tint()));
    icon->set_custom_minimum_size({icon_size, icon_size});
    icon->set_v_size_flags(engine::size_flags::SHRINK_BEGIN);
    auto* words = passive(row->make_child<engine::VBoxContainer>("Words"));
    words->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    words->add_theme_constant_override("separation", page_gap("space-1"));
    ThemeTokens* tokens = ThemeTokens::shared();
    std::string term_style = tokens ? tokens->text_at("how_to_play/term_style") : std::string();
    passive(words->add(UiTheme::make_styled_label(tip->title, term_style)));
    // The wording is fixed here from the touch state and values read in open(); a change in either
    // shows only when the entry is built again.
    auto* rule = passive(words->add(UiTheme::make_styled_label(TipText::render(tip->text, _touch, _values), "body")));
    rule->set_autowrap(true);
    // Without a profile every entry counts as unmet. The word and its colour both follow this one
    // flag.
    bool met = _profile && _profile->has_met_tip(tip->id);
    auto* status = passive(row->add(UiTheme::make_styled_label(word(met ? "met" : "unmet", ""), "caption")));
    status->add_theme_color_override("font_color",
                                     kit::colour_at(met ? "how_to_play/met_colour" : "how_to_play/unmet_colour"));
    // The status keeps to one line and its full width; the expanding words column wraps in what
    // remains.
    status->set_autowrap(false);
    status->set_v_size_flags(engine::size_flags::SHRINK_BEGIN);
    add_divider(*_list);
    // The row stored is the outer container, a direct child of the list, because process() uses
    // its position as the scroll offset.
    _entries[tip->id] = Entry{margins, status};
}

engine::Control* HowToPlayScreen::entry_row(const std::string& tip_id) const {
    // Only entries of the section now shown are found; a tip of another section gives null.
    auto found = _entries.find(tip_id);
    return found == _entries.end() ? nullptr : found->second.row;
}

engine::Label* HowToPlayScreen::status_label(const std::string& tip_id) const {
    auto found = _entries.find(tip_id);
    return found == _entries.end() ? nullptr : found->second.status;
}

void HowToPlayScreen::measure_overflow() {
    // Half a pixel of slack keeps rounding from counting as overflow: in a scroller of 400, a list
    // of 400.3 fits and one of 401 does not.
    _overflows = _list->combined_minimum_size().y > _scroller->size().y + 0.5f;
    _scroller->set_focus_mode(_overflows ? engine::FocusMode::ALL : engine::FocusMode::NONE);
}

void HowToPlayScreen::focus_first() {
    if (!is_inside_tree() || !is_visible()) return;
    auto found = std::find(_section_ids.begin(), _section_ids.end(), _current);
    if (found != _section_ids.end()) {
        size_t index = static_cast<size_t>(found - _section_ids.begin());
        if (_touch && _tabs && index < _tabs->buttons().size()) {
            _tabs->buttons()[index]->grab_focus();
            return;
        }
        if (!_touch && index < _rows.size()) {
            _rows[index]->grab_focus();
            return;
        }
    }
    // Reached when the current section has no row or tab, for example when there are no sections,
    // so that the keyboard still has a place to start.
    back_button->grab_focus();
}

void HowToPlayScreen::close() {
    if (!is_visible()) return;
    // Hidden before the signal, so listeners find the page closed and a second close() from one of
    // them returns at once.
    hide();
    _scroll_to.clear();
    closed.emit();
    // Read only after the signal, since a listener may have shown, hidden or deleted the opener.
    // Focus goes back only if it can take it now.
    engine::Control* back_to = opener.get();
    if (back_to && back_to->is_visible_in_tree() && back_to->can_take_focus()) back_to->grab_focus();
    opener = {};
}

void HowToPlayScreen::process(double) {
    if (!is_visible() || (_scroll_to.empty() && _tab_to_show < 0)) return;
    // Lets layout settle: with a wait of 2, two calls only count down and the third scrolls. The
    // count stands still while the page is hidden.
    if (_frames_to_wait > 0) {
        --_frames_to_wait;
        return;
    }
    // With only a tab pending the id is empty, no row is found, and the list keeps its place.
    if (engine::Control* row = entry_row(_scroll_to)) _scroller->set_scroll_vertical(row->position().y);
    _scroll_to.clear();
    if (_tab_to_show >= 0 && _tab_strip->is_visible() && _tabs &&
        _tab_to_show < static_cast<int>(_tabs->buttons().size())) {
        engine::Rect2 tab = _tabs->buttons()[static_cast<size_t>(_tab_to_show)]->rect();
        float left = _tab_strip->scroll_horizontal();
        float width = _tab_strip->size().x;
        // Scrolls just far enough to show the tab's right edge: in a strip 300 wide at offset 100,
        // a tab from 380 to 460 ends past 400, so the offset becomes 160.
        if (tab.end().x > left + width) _tab_strip->set_scroll_horizontal(std::ceil(tab.end().x - width));
        // The offset is read again because the line above may have moved it. For a tab wider than
        // the strip the left edge wins: from 100 to 500 in a width of 300, the offset goes to 200
        // and then back to 100.
        if (tab.position.x < _tab_strip->scroll_horizontal()) _tab_strip->set_scroll_horizontal(tab.position.x);
    }
    // Cleared also when the strip is hidden, or the request would stay pending on systems that
    // show the index column.
    _tab_to_show = -1;
}

bool HowToPlayScreen::scroll_key(const engine::InputEvent& event) {
    if (!_overflows || !event.is_pressed()) return false;
    float line = static_cast<float>(kit::style("body").line);
    // A page is one line shorter than the view, so a line of the old view stays visible as a
    // guide: 376 for a height of 400 and a line of 24.
    float page = _scroller->size().y - line;
    float now = _scroller->scroll_vertical();
    float end = _scroller->vertical_scroll_max();
    float next = now;
    // The `true` lets a held key repeat for lines and pages; Home and End reach their goal with
    // one press.
    if (event.is_action_pressed(engine::InputMap::UI_DOWN, true)) next = now + line;
    else if (event.is_action_pressed(engine::InputMap::UI_UP, true)) next = now - line;
    else if (event.is_action_pressed(engine::InputMap::UI_PAGE_DOWN, true)) next = now + page;
    else if (event.is_action_pressed(engine::InputMap::UI_PAGE_UP, true)) next = now - page;
    else if (event.is_action_pressed(engine::InputMap::UI_HOME)) next = 0.0f;
    else if (event.is_action_pressed(engine::InputMap::UI_END)) next = end;
    // The inner maximum keeps the upper bound from falling below 0, since clamp is undefined when
    // its bounds are reversed.
    next = std::clamp(next, 0.0f, std::max(0.0f, end));
    // A key that moves nothing is not claimed, so Down at the end of the list remains free for
    // other uses, such as moving the focus.
    if (next == now) return false;
    _scroller->set_scroll_vertical(next);
    return true;
}

void HowToPlayScreen::gui_input(engine::InputEvent& event) {
    // The visibility check is needed because unhandled input stays switched on while the page is
    // hidden.
    if (is_visible_in_tree() && event.is_action_pressed(engine::InputMap::UI_CANCEL)) {
        // Accepted before closing, so that the same key press does not also act on the screen
        // behind.
        accept_event(event);
        close();
    }
}

// Catches the cancel key when no focused control has passed it to the page, for example when
// nothing has focus.
void HowToPlayScreen::unhandled_input(engine::InputEvent& event) { gui_input(event); }

}  // namespace quennor
