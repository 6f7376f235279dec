/*
 * Builds the journal's widgets once in the constructor and refills them in setup from a copy of
 * the profile and the shared game data. One scroll area holds the three page bodies; show_page
 * picks the visible one and derives the count line, the empty line and whether the scroll area
 * appears. Page changes and resizes queue an overflow check, whose result decides whether the
 * scroll area takes focus and whether scroll_key handles keys. Replay buttons start the cutscene
 * player, and while it plays the cancel key and further replays are ignored.
 */
#include "scenes/shell/journal_screen.h"

#include <algorithm>

#include "core/data/cutscene_data.h"
#include "core/data/cutscene_database.h"
#include "core/data/game_data.h"
#include "core/data/lore_database.h"
#include "core/data/story_data.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "engine/scroll_container.h"
#include "platform/format.h"
#include "scenes/audio/audio_player.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/achievements_page.h"
#include "scenes/shell/cutscene_player.h"
#include "scenes/shell/desk_page.h"
#include "scenes/shell/journal_pages.h"
#include "scenes/shell/lore_page.h"
#include "scenes/shell/unlock_notice.h"

namespace quennor {

namespace {

// Content must be more than half a pixel taller than the view to count as overflowing, so a tiny
// layout difference does not make a fitting page focusable: 600.4 in a view of 600 fits, 601 does
// not.
constexpr float OVERFLOW_SLACK_PX = 0.5f;

// A scroll area whose keys the journal decides alone: at either end a key passes on to focus handling.
class JournalScroll final : public engine::ScrollContainer {
public:
    explicit JournalScroll(std::function<bool(engine::InputEvent&)> keys)
        : engine::ScrollContainer("Scroll"), _keys(std::move(keys)) {}

    // Key events stop here whether or not they scroll: the base class is not given them, so its
    // own key handling cannot compete with the callback. A key is accepted just when the callback
    // reports movement. Events of other types go to the base class unchanged.
    void gui_input(engine::InputEvent& event) override {
        if (event.type() == engine::InputEvent::Type::KEY) {
            if (_keys(event)) {
                accept_event(event);
            }
            return;
        }
        engine::ScrollContainer::gui_input(event);
    }

private:
    std::function<bool(engine::InputEvent&)> _keys;
};

}  // namespace

JournalScreen::JournalScreen() : engine::Control("JournalScreen") {
    engine::MarginContainer* margins = desk_page::lay_out(*this, engine::PointerFilter::IGNORE);
    auto* column = margins->make_child<engine::VBoxContainer>("Column");
    column->set_mouse_filter(engine::PointerFilter::IGNORE);
    column->add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-4")));

    auto* head = column->make_child<engine::HBoxContainer>("Head");
    head->set_mouse_filter(engine::PointerFilter::IGNORE);
    head->add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-5")));
    auto* title = head->add(UiTheme::make_styled_label(TITLE, "display-l", true));
    title->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    title->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _tabs = head->make_child<ChoiceList>(std::vector<std::string>(std::begin(TABS), std::end(TABS)));
    _tabs->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    // The tab index is cast straight to Page, so TABS must keep the order of the enum: index 1 is
    // Achievements in both.
    _tabs->chosen.connect(*this, [this](int index) { show_page(static_cast<Page>(index)); });
    back_button = head->add(UiTheme::make_button(BACK_TEXT, UiTheme::ButtonStyle::SECONDARY, true));
    back_button->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    back_button->pressed.connect(*this, [this] { back_requested.emit(); });

    auto* page = column->make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    page->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    auto* inside = page->make_child<engine::VBoxContainer>("Inside");
    inside->set_mouse_filter(engine::PointerFilter::IGNORE);
    inside->add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-4")));
    _count = inside->add(UiTheme::make_styled_label("", "body", false, true));
    _empty = inside->add(UiTheme::make_styled_label("", "hand"));
    _empty->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _empty->set_autowrap(true);
    _scroll = inside->add(std::make_unique<JournalScroll>([this](engine::InputEvent& event) { return scroll_key(event); }));
    _scroll->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    _scroll->set_horizontal_scroll_mode(engine::ScrollMode::DISABLED);
    _scroll->set_follow_focus(true);
    // Starts unfocusable; check_overflow turns focus on when a page calls for it.
    _scroll->set_focus_mode(engine::FocusMode::NONE);
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        _scroll->add_theme_stylebox_override("focus", ThemeBuilder::focus_ring(*tokens));
    }
    _lists = _scroll->make_child<engine::VBoxContainer>("Lists");
    _lists->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    _lists->set_mouse_filter(engine::PointerFilter::IGNORE);
    _cutscenes = _lists->make_child<engine::VBoxContainer>("Cutscenes");
    _cutscenes->set_mouse_filter(engine::PointerFilter::IGNORE);
    _cutscenes->add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-3")));
    _achievements = _lists->make_child<AchievementsPage>();
    _achievements->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    _lore = _lists->make_child<LorePage>();
    _lore->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    // Both heights enter the comparison in check_overflow, so a change of either the view or its
    // content has to repeat it.
    _scroll->resized.connect(*this, [this] { check_overflow_later(); });
    _lists->resized.connect(*this, [this] { check_overflow_later(); });

    _cutscene_player = make_child<CutscenePlayer>();
    _cutscene_player->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    AudioPlayer::cutscenes(_cutscene_player);
    // Comes after the widgets are built because it touches the tabs, both text lines, the scroll
    // area and all three page bodies.
    show_page(Page::CUTSCENES);
    set_unhandled_input(true);
}

void JournalScreen::unhandled_input(engine::InputEvent& event) {
    // While a cutscene plays the key is left unaccepted, so cancel does not leave the journal
    // underneath it.
    if (!is_visible_in_tree() || event.type() != engine::InputEvent::Type::KEY || _cutscene_player->is_playing()) {
        return;
    }
    if (event.is_action_pressed(engine::InputMap::UI_CANCEL)) {
        accept_event(event);
        back_requested.emit();
    }
}

JournalScreen::~JournalScreen() = default;

// Copies the held profile, so later changes to that profile show here only after another setup.
// The profile and its events must be in place before the lists are built from them, and both
// sub-pages are handed pointers to this screen's own data and copy.
void JournalScreen::setup(std::shared_ptr<const GameData> game_data, const std::string& profile_path,
                          const PlayerProfile* held) {
    _data = std::move(game_data);
    _profile = held ? *held : PlayerProfile::load_from(profile_path);
    // Kept as a member because the replay buttons pass it to the player when pressed, long after
    // setup has returned.
    _events = _profile.cutscene_events();

    // The old list goes whole: hidden now, freed at the end of the frame.
    _cutscenes->hide();
    _cutscenes->free_later();
    // These pointers lead to buttons of the old list, so they are dropped before it is freed.
    // show_page also reads this vector to tell whether anything is listed.
    _replay_buttons.clear();
    _cutscenes = _lists->make_child<engine::VBoxContainer>("Cutscenes");
    _cutscenes->set_mouse_filter(engine::PointerFilter::IGNORE);
    _cutscenes->add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-3")));
    // The new list was appended behind the other two page bodies; moving it to the front restores
    // the order the constructor gave.
    _lists->move_child(_cutscenes, 0);
    for (const StoryData* story : journal::stories_by_id(_data ? _data->stories.get() : nullptr)) {
        add_story_cutscenes(*_cutscenes, *story);
    }
    _achievements->setup(_data.get(), &_profile);
    _lore->setup(_data.get(), &_profile);
    // Stays on the page that was open, but recomputes its count and empty line from the new
    // contents and scrolls back to the top.
    show_page(_page);
}

// Works in two passes, first gathering the seen cutscenes and then adding widgets, so that a story
// with nothing seen gets no heading either.
void JournalScreen::add_story_cutscenes(engine::VBoxContainer& list, const StoryData& story) {
    std::vector<const CutsceneData*> seen;
    for (const StoryCutsceneData& trigger : story.cutscenes) {
        const CutsceneData* cutscene =
            _data && _data->cutscenes ? _data->cutscenes->get_cutscene(trigger.cutscene) : nullptr;
        // Two triggers of a story may lead to the same cutscene. The pointer comparison keeps the
        // first one, so seen triggers A, B, A give the buttons A, B.
        if (cutscene && _profile.has_seen(trigger.cutscene) &&
            std::find(seen.begin(), seen.end(), cutscene) == seen.end()) {
            seen.push_back(cutscene);
        }
    }
    if (seen.empty()) {
        return;
    }
    list.add(UiTheme::make_styled_label(story.name, "title"));
    for (const CutsceneData* cutscene : seen) {
        auto* button = list.add(UiTheme::make_button(cutscene->title));
        button->set_h_size_flags(engine::size_flags::EXPAND_FILL);
        button->set_mouse_filter(engine::PointerFilter::PASS);
        // A press during playback does nothing instead of starting another cutscene over the
        // running one.
        button->pressed.connect(*this, [this, cutscene] {
            if (!_cutscene_player->is_playing()) {
                _cutscene_player->play(cutscene, _events);
            }
        });
        _replay_buttons.push_back(button);
    }
}

void JournalScreen::show_page(Page page) {
    _page = page;
    _tabs->set_selected(static_cast<int>(page));
    _cutscenes->set_visible(page == Page::CUTSCENES);
    _achievements->set_visible(page == Page::ACHIEVEMENTS);
    _lore->set_visible(page == Page::LORE);
    std::string count;
    std::string empty;
    bool listed = false;
    switch (page) {
        case Page::CUTSCENES:
            listed = !_replay_buttons.empty();
            empty = listed ? "" : EMPTY_TEXT;
            break;
        case Page::ACHIEVEMENTS:
            // The list and the empty line are independent on this page: with 0 of 12 earned, the
            // line says that nothing is earned yet and the list still appears below it.
            count = format(ACHIEVEMENTS_COUNT, _achievements->earned_count(), _achievements->total());
            empty = _achievements->earned_count() == 0 ? ACHIEVEMENTS_EMPTY_TEXT : "";
            listed = _achievements->total() > 0;
            break;
        case Page::LORE: {
            // The total is the size of the whole lore database, while the found count comes from
            // what the page lists: 3 entries listed from a database of 20 read as 3 of 20 found.
            // Without a database the total is 0.
            const int total = _data && _data->lore ? static_cast<int>(_data->lore->size()) : 0;
            count = format(LORE_COUNT, _lore->found_count(), total);
            listed = _lore->found_count() > 0;
            empty = listed ? "" : LORE_EMPTY_TEXT;
            break;
        }
    }
    _count->set_text(count);
    // The Cutscenes page sets no count, so the line is hidden there instead of left blank.
    _count->set_visible(!count.empty());
    _empty->set_text(empty);
    _empty->set_visible(!empty.empty());
    _scroll->set_visible(listed);
    _scroll->set_scroll_vertical(0.0f);
    check_overflow_later();
}

// Several resizes in one frame lead to a single check, as the flag stays set until the deferred
// call runs. Deferring also lets the layout settle before the heights are compared. The callback
// holds a handle and not this, so a screen destroyed in the meantime is skipped.
void JournalScreen::check_overflow_later() {
    if (_overflow_queued) {
        return;
    }
    _overflow_queued = true;
    engine::NodeHandle<JournalScreen> self = handle_as<JournalScreen>();
    auto check = [self] {
        if (JournalScreen* screen = self.get()) {
            // Cleared before the check, so that a resize set off by it can queue another one.
            screen->_overflow_queued = false;
            screen->check_overflow();
        }
    };
    // Outside the tree the check runs at once; this is the path taken when the constructor calls
    // show_page.
    if (is_inside_tree()) {
        call_deferred(check);
    } else {
        check();
    }
}

// The Cutscenes page is left out, since its replay buttons are there for the keyboard to move
// through. On the other pages the scroll area itself takes focus while the content is too tall:
// 900 of content in a view of 600 overflows by 300.
void JournalScreen::check_overflow() {
    _overflows = _page != Page::CUTSCENES && _scroll->is_visible() &&
                 _lists->size().y - _scroll->size().y > OVERFLOW_SLACK_PX;
    _scroll->set_focus_mode(_overflows ? engine::FocusMode::ALL : engine::FocusMode::NONE);
}

bool JournalScreen::scroll_key(engine::InputEvent& event) {
    if (!_overflows || !event.is_pressed()) {
        return false;
    }
    const auto line = static_cast<float>(kit::style("body-l").line);
    // A page step is one text line shorter than the view, so the last line read stays in sight:
    // with a view of 600 and a line of 30, the step is 570.
    const float page = _scroll->size().y - line;
    const float before = _scroll->scroll_vertical();
    float target = before;
    if (event.is_action_pressed(engine::InputMap::UI_DOWN, true)) {
        target = before + line;
    } else if (event.is_action_pressed(engine::InputMap::UI_UP, true)) {
        target = before - line;
    } else if (event.is_action_pressed(engine::InputMap::UI_PAGE_DOWN, true)) {
        target = before + page;
    } else if (event.is_action_pressed(engine::InputMap::UI_PAGE_UP, true)) {
        target = before - page;
    } else if (event.is_action_pressed(engine::InputMap::UI_HOME)) {
        target = 0.0f;
    } else if (event.is_action_pressed(engine::InputMap::UI_END)) {
        target = _scroll->vertical_scroll_max();
    } else {
        return false;
    }
    // The lower limit is applied here, the upper one is left to the scroll area. The offset is
    // read back instead of trusting the target: at 0, a line up gives a target of -30, which is
    // raised to 0, and the method returns false because nothing moved.
    _scroll->set_scroll_vertical(std::max(0.0f, target));
    return _scroll->scroll_vertical() != before;
}

// Gives the id of the cutscene being played, or an empty string when none is.
std::string JournalScreen::report_detail() const {
    return _cutscene_player->is_playing() && _cutscene_player->cutscene() ? _cutscene_player->cutscene()->id : "";
}

// During playback the answer is an explicit none spot and not an empty optional, so the journal
// settles the question itself in both cases.
std::optional<NoticeSpot> JournalScreen::unlock_notice_spot() const {
    if (_cutscene_player->is_playing()) {
        return NoticeSpot::none();
    }
    return UnlockNotice::top_spot(global_rect());
}

}  // namespace quennor
