// Main's side of the overlays over fake screens: tip notes pinned, marked, gated and dismissed, the unlock
// notice's spot, the desk test, notes switched off, and the how-to-play page holding the screen.

#include "scenes/shell/main_overlays.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/data/game_data.h"
#include "core/data/story_database.h"
#include "core/data/location_card_data.h"
#include "core/playtest/run_action_result.h"
#include "core/playtest/run_actions.h"
#include "core/profile/player_profile.h"
#include "core/story/story_runner.h"
#include "core/tips/tip_tracker.h"
#include "engine/canvas_layer.h"
#include "engine/control.h"
#include "engine/scene_tree.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/how_to_play_screen.h"
#include "scenes/shell/tip_layer.h"
#include "scenes/shell/tip_note.h"
#include "scenes/shell/tip_subject.h"
#include "scenes/shell/unlock_notice.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;
using Card = std::shared_ptr<const LocationCardData>;

namespace {

std::shared_ptr<const GameData> content() { return testing::packaged_content(); }

// Takes the first story of the packaged content, so at least one must exist. Runners made with
// different seeds are separate objects, and the tests tell them apart by address.
std::unique_ptr<StoryRunner> new_runner(std::int64_t seed) {
    return StoryRunner::new_story(*content()->stories->get_all().front(), *content(), seed);
}

// A call makes a new record even for an id used before. Two cards named "a" are therefore
// different cards to a pin, which one of the tests below relies on.
Card card_named(const std::string& id) {
    auto card = std::make_shared<LocationClueData>();
    card->id = id;
    return card;
}

// Slots are 120 wide and start 150 apart, which leaves gaps of 30: index 1 covers x from 250 to
// 370 and y from 300 to 470.
Rect2 slot(std::size_t index) { return {100.0f + 150.0f * static_cast<float>(index), 300.0f, 120.0f, 170.0f}; }

// A screen with every hook: a row of cards drawn in slots, whose tip spot follows a pinned card (empty when
// the card is not on the row, so the note docks), and which notes the marks it is asked for.
class FakeScreen final : public engine::Control, public ScreenHooks {
public:
    // Processing is switched on so that process() counts frames; the how-to-play test reads that
    // count to see whether the screen is held still.
    FakeScreen() : engine::Control("FakeScreen") {
        button = add(UiTheme::make_button("Act"));
        set_processing(true);
    }

    std::optional<NoticeSpot> unlock_notice_spot() const override { return own_spot; }
    // The two ways of having no card to point at differ. No value means the screen takes no note
    // at all, and a shown note is hidden; a spot with an empty rectangle still takes the note,
    // which then docks.
    std::optional<TipSpot> tip_spot(const Json& subject) const override {
        if (!takes_notes) return std::nullopt;
        Rect2 at;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (tip_subject::is_pinned_to(subject, row[i].get())) at = slot(i);
        }
        return TipSpot{at, {}, std::nullopt, std::nullopt};
    }
    bool tip_desk(Vec2) const override { return empty_desk; }
    // `marked` holds the latest state and `marks` the log of calls. The state is cleared first, so
    // a request to mark a card that is not on the row logs "on " with no id after it instead of
    // keeping the previous card.
    void mark_tip_subject(const Json& subject, bool on) override {
        marked.clear();
        for (const Card& card : row) {
            if (on && tip_subject::is_pinned_to(subject, card.get())) marked = card->id;
        }
        marks.push_back(on ? "on " + marked : "off");
    }
    void process(double) override { ++frames; }

    std::vector<Card> row;
    bool takes_notes = true;
    bool empty_desk = true;
    std::optional<NoticeSpot> own_spot;
    std::string marked;
    std::vector<std::string> marks;
    int frames = 0;
    CaptionButton* button = nullptr;
};

// Plays the part of main: it owns the runners, profile and tracker, builds the nodes, and answers
// the overlays' questions from plain fields that a test changes as it goes. The lambdas capture
// `this`, so a Rig must stay where it was built.
struct Rig {
    testing::HeadlessViewport viewport{false};
    FakeScreen* screen = nullptr;
    TipLayer* layer = nullptr;
    UnlockNotice* notice = nullptr;
    HowToPlayScreen* page = nullptr;
    std::unique_ptr<StoryRunner> runner;
    std::unique_ptr<StoryRunner> other;
    // What the runner says its row is, read when a row note falls due. The screen's own `row` is
    // what is drawn. Tests change them separately to show a card leaving the screen after it was
    // pinned.
    std::vector<Card> runner_row;
    bool has_scene = true;
    std::shared_ptr<PlayerProfile> profile = std::make_shared<PlayerProfile>();
    std::unique_ptr<TipTracker> tracker;
    testing::TempDir dir;
    engine::Node* current = nullptr;
    bool report_open = false;
    engine::Control* report_button = nullptr;
    bool has_report_button = true;
    // Takes both the layer's signals and the note_tip calls, so one comparison checks what
    // happened and in which order.
    std::vector<std::string> events;
    // Declared last so that it is destroyed first, while the layer it lets go of, and the fields
    // its sources read, still exist.
    MainOverlays overlays;

    Rig() {
        runner = new_runner(3);
        other = new_runner(4);
        tracker = std::make_unique<TipTracker>(*runner, *content(), *profile, "");
        screen = viewport.root().make_child<FakeScreen>();
        screen->set_theme(UiTheme::build());
        current = screen;
        notice = viewport.root().make_child<UnlockNotice>();
        notice->setup(content());
        layer = viewport.root().make_child<TipLayer>();
        layer->setup(content());
        auto* page_layer = viewport.root().make_child<engine::CanvasLayer>(HowToPlayScreen::LAYER, "HowToPlay");
        page = page_layer->make_child<HowToPlayScreen>();
        page->set_theme(UiTheme::build());
        page->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        report_button = viewport.root().make_child<engine::Control>("ReportButton");
        report_button->set_position({600, 560});
        report_button->set_size({80, 80});
        layer->shown.connect(*layer, [this](std::string id) { events.push_back("shown " + id); });
        layer->dismissed.connect(*layer, [this](std::string id) { events.push_back("dismissed " + id); });

        // The layer, notice, page, data and profile are handed over once, here. The screen,
        // tracker, report state and runner come through functions, so a test can change `current`
        // or `report_open` after setup and the next question sees the new value.
        MainOverlays::Sources sources;
        sources.screen = [this] { return current; };
        sources.own_rect = [] { return Rect2{0, 0, 1280, 720}; };
        sources.tip_layer = layer;
        sources.unlock_notice = notice;
        sources.how_to_play = page;
        sources.data = content();
        sources.profile = profile;
        sources.profile_path = dir.file("profile.json");
        sources.tip_tracker = [this] { return tracker.get(); };
        sources.report_open = [this] { return report_open; };
        // As main reads the feedback overlay's button.
        sources.report_button = [this]() -> const engine::Control* {
            return has_report_button ? report_button : nullptr;
        };
        sources.runner = [this] { return runner.get(); };
        sources.note_tip = [this](const std::string& id) { events.push_back("noted " + id); };
        // No value means that there is no row to pin from, either because the runner is not this
        // one or because it has no scene. That is different from a scene whose row is empty.
        sources.row_of = [this](const StoryRunner& of) -> std::optional<MainOverlays::Row> {
            if (&of != runner.get() || !has_scene) return std::nullopt;
            return runner_row;
        };
        overlays.setup(std::move(sources));
        viewport.step();
    }

    // Reports a successful action without carrying it out, so neither the runner nor the rows
    // change. `on` is the card acted on, null when there was none; `by` lets a test report the
    // action as another runner's.
    void act(const Json& action, const Card& on = nullptr, const StoryRunner* by = nullptr) {
        RunActionResult result = RunActionResult::of(true);
        result.acted_on = on;
        overlays.after_action(by ? by : runner.get(), action, result);
    }
    // Runs the layer's per-frame work with no time passing. The note is placed, hidden or shown
    // anew, while the screen's frame count and the unlock notice stay as they were.
    void frame() { layer->advance(0.0); }
};

// Holds an index only. The pin to a card record is added by the overlays when the note falls due.
Json row_subject(int index) { return Json{{"kind", "row"}, {"index", index}}; }
const Json DOCKED{{"kind", "docked"}};

}  // namespace

TEST(MainOverlaysTest, APinnedRowCardKeepsItsNoteWhileTheRowShiftsAndItsActionDismissesIt) {
    Rig rig;
    Card a = card_named("a"), b = card_named("b"), c = card_named("c");
    rig.runner_row = {a, b, c};
    rig.screen->row = {a, b, c};

    // Index 1 of the runner's row is "b", and that record is pinned into the subject. From here on
    // the record decides and not the index, which stays in the subject as it was given.
    rig.overlays.note_due(rig.runner.get(), "clue_cards", row_subject(1));
    ASSERT_EQ(rig.layer->showing(), "clue_cards");
    EXPECT_TRUE(tip_subject::is_pinned_to(rig.layer->showing_subject(), b.get()));
    EXPECT_EQ(rig.layer->showing_subject()["index"], 1);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"shown clue_cards", "noted clue_cards"}));
    EXPECT_TRUE(rig.profile->tips_seen() == std::vector<std::string>{"clue_cards"});
    EXPECT_TRUE(std::filesystem::exists(rig.dir.file("profile.json")));
    EXPECT_EQ(rig.screen->marked, "b");

    // "a" goes: "c" now stands at index 1, and the note still points at "b".
    rig.screen->row = {b, c};
    rig.frame();
    EXPECT_TRUE(rig.overlays.tip_subject_shown());
    EXPECT_EQ(rig.screen->marked, "b");
    EXPECT_TRUE(rig.layer->note_rect().has_area());
    // "c" is acted on at index 1, the same number the subject still holds, yet the note stays
    // because its pin is "b". The next action is at index 0 but on "b", and that one dismisses it.
    // Comparing indexes would get both wrong.
    rig.act(RunActions::scene_act(1, LocationAction::resolve()), c);
    EXPECT_EQ(rig.layer->showing(), "clue_cards");
    rig.act(RunActions::scene_act(0, LocationAction::resolve()), b);
    EXPECT_EQ(rig.layer->showing(), "");
    EXPECT_EQ(rig.screen->marks.back(), "off");

    // Pinned to "c", which then leaves the row: the note docks, unmarks, and the next action of any kind
    // dismisses it.
    rig.runner_row = {b, c};
    rig.overlays.note_due(rig.runner.get(), "studying", row_subject(1));
    ASSERT_EQ(rig.layer->showing(), "studying");
    EXPECT_EQ(rig.screen->marked, "c");
    rig.screen->row = {b};
    rig.frame();
    EXPECT_FALSE(rig.overlays.tip_subject_shown());
    EXPECT_EQ(rig.screen->marks.back(), "off");
    // "b" is not what this note was pinned to, and the action belongs to the other runner, so a
    // docked note must ignore it. The reward action that follows names no card but comes from the
    // right runner, which is enough for a docked note.
    rig.act(RunActions::scene_act(0, LocationAction::resolve()), b, rig.other.get());
    EXPECT_EQ(rig.layer->showing(), "studying") << "another runner's action";
    rig.act(RunActions::reward_skip());
    EXPECT_EQ(rig.layer->showing(), "");

    // An index outside the row pins nothing, so no action ever counts as acting on it; a second show of
    // a tip already seen does not save the profile again.
    std::filesystem::remove(rig.dir.file("profile.json"));
    // The runner's row is now "b" and "c", so the valid indexes are 0 and 1, and 2 is the first
    // one past the end. The note is still shown, only without a pin.
    rig.overlays.note_due(rig.runner.get(), "clue_cards", row_subject(2));
    EXPECT_FALSE(tip_subject::has_pinned_card(rig.layer->showing_subject()));
    EXPECT_FALSE(std::filesystem::exists(rig.dir.file("profile.json")));
    rig.layer->dismiss();
    rig.has_scene = false;
    rig.overlays.note_due(rig.runner.get(), "studying", row_subject(0));
    ASSERT_EQ(rig.layer->showing(), "studying");
    EXPECT_FALSE(tip_subject::has_pinned_card(rig.layer->showing_subject())) << "a runner without a scene";
}

TEST(MainOverlaysTest, NotesOfAnotherRunnerOrWhileNotesAreOffAreIgnored) {
    Rig rig;
    // Both notes are dropped and not queued: with nothing pending, they cannot turn up later when
    // the screen is free.
    rig.overlays.note_due(rig.other.get(), "clue_cards", DOCKED);
    rig.overlays.note_due(nullptr, "clue_cards", DOCKED);
    EXPECT_EQ(rig.layer->showing(), "");
    EXPECT_EQ(rig.layer->pending(), 0);

    // A docked note goes on the next action of its runner, whatever it is. A screen that takes no note for
    // a while (a cutscene) hides it; it comes back without being announced or seen twice.
    rig.overlays.note_due(rig.runner.get(), "leaving", DOCKED);
    ASSERT_EQ(rig.layer->showing(), "leaving");
    EXPECT_FALSE(rig.overlays.tip_subject_shown());
    // With no spot to be had, the layer takes the note down and keeps it waiting, so showing() is
    // empty while pending() becomes 1. An action in that time must not count against a note the
    // player cannot see.
    rig.screen->takes_notes = false;
    rig.frame();
    EXPECT_EQ(rig.layer->showing(), "");
    EXPECT_EQ(rig.screen->marks.back(), "off");
    rig.act(RunActions::fight_end_turn());
    EXPECT_EQ(rig.layer->pending(), 1) << "no note shown, none dismissed";
    rig.screen->takes_notes = true;
    rig.frame();
    ASSERT_EQ(rig.layer->showing(), "leaving");
    EXPECT_EQ(rig.events, (std::vector<std::string>{"shown leaving", "noted leaving"}));
    rig.act(RunActions::fight_end_turn());
    EXPECT_EQ(rig.layer->showing(), "");
}

TEST(MainOverlaysTest, TurningNotesOffDropsEveryNoteWithoutADismissalAndClearsTheMarks) {
    Rig rig;
    Card a = card_named("a");
    rig.runner_row = {a};
    rig.screen->row = {a};
    rig.overlays.note_due(rig.runner.get(), "clue_cards", row_subject(0));
    // The layer shows one note at a time, so this one waits behind "clue_cards". It gives the
    // switch below both a shown note and a queued one to drop.
    rig.overlays.note_due(rig.runner.get(), "studying", DOCKED);
    ASSERT_EQ(rig.layer->showing(), "clue_cards");
    ASSERT_EQ(rig.layer->pending(), 1);
    EXPECT_EQ(rig.screen->marked, "a");

    // The switch reaches the tracker as well as the layer. The event list checked below gains no
    // "dismissed" entry, so listeners can tell a dropped note from one the player finished with.
    rig.overlays.set_show_tips(false);
    EXPECT_FALSE(rig.overlays.show_tips());
    EXPECT_FALSE(rig.tracker->show_notes());
    EXPECT_EQ(rig.layer->showing(), "");
    EXPECT_EQ(rig.layer->pending(), 0);
    EXPECT_EQ(rig.screen->marks.back(), "off");
    EXPECT_EQ(rig.events, (std::vector<std::string>{"shown clue_cards", "noted clue_cards"}));
    rig.overlays.note_due(rig.runner.get(), "leaving", DOCKED);
    // Adds the number of waiting notes to the length of the shown tip's id. The sum is 0 only if
    // nothing waits and nothing is shown.
    EXPECT_EQ(rig.layer->pending() + static_cast<int>(rig.layer->showing().size()), 0);

    rig.overlays.set_show_tips(true);
    EXPECT_TRUE(rig.tracker->show_notes());
    rig.overlays.note_due(rig.runner.get(), "leaving", DOCKED);
    EXPECT_EQ(rig.layer->showing(), "leaving");
    // "studying" is absent because it was dropped while still queued: a tip counts as seen once it
    // is shown, not when it falls due.
    EXPECT_EQ(rig.profile->tips_seen(), (std::vector<std::string>{"clue_cards", "leaving"}));
}

// Calls the static tip_acted_on with plain JSON, so no overlays are needed. Several subjects and
// actions share numbers on purpose, to show that the kinds and the right fields decide a match.
TEST(MainOverlaysTest, TipActedOnByKindWithMissingFieldsNeverMatching) {
    Card pinned = card_named("pinned"), other = card_named("other");
    Json row = row_subject(0);
    tip_subject::pin_card(row, pinned.get());
    const Json hand{{"kind", "hand"}, {"instance_id", 12}};
    const Json enemy{{"kind", "enemy"}, {"index", 0}};
    const Json play_12{{"kind", "fight_play"}, {"card", 12}, {"target", -1}};
    // Card 13 aimed at enemy 0 misses the hand subject, which wants instance 12, but matches the
    // enemy subject, where the target alone counts.
    const Json play_13{{"kind", "fight_play"}, {"card", 13}, {"target", 0}};
    const Json play_12_at_0{{"kind", "fight_play"}, {"card", 12}, {"target", 0}};
    const Json play_at_1{{"kind", "fight_play"}, {"card", 12}, {"target", 1}};
    const Json pocket_12{{"kind", "fight_use_pocket"}, {"card", 12}};
    // The index is 12, like the hand subject's instance id, but a scene action's index is not a
    // card instance, so the equal numbers must not match.
    const Json scene_12{{"kind", "scene_use_now"}, {"index", 12}, {"target", 0}};
    // These two have neither card nor target. Set against subjects that lack their own field too,
    // they catch a comparison that gives both sides the same default and then calls them equal.
    const Json bare_play{{"kind", "fight_play"}};
    const Json bare_pocket{{"kind", "fight_use_pocket"}};
    struct Case {
        const char* name;
        Json subject;
        Json action;
        Card acted_on;
        bool expected;
    };
    // The index 0.5 is there because cutting it to a whole number would give 0 and match the
    // target. The docked case expects false although such a note goes on the next action: this
    // function only answers for notes that point at something, and after_action deals with docked
    // ones apart from it.
    const std::vector<Case> cases = {
        {"row: the pinned card", row, Json{{"kind", "scene_act"}}, pinned, true},
        {"row: another card", row, Json{{"kind", "scene_act"}}, other, false},
        {"row: no card acted on", row, Json{{"kind", "scene_act"}}, nullptr, false},
        {"row: nothing pinned", row_subject(0), Json{{"kind", "scene_act"}}, pinned, false},
        {"hand: played", hand, play_12, nullptr, true},
        {"hand: by the Pocket", hand, pocket_12, nullptr, true},
        {"hand: another card", hand, play_13, nullptr, false},
        {"hand: not a fight kind", hand, scene_12, nullptr, false},
        {"hand: no instance and no card", Json{{"kind", "hand"}}, bare_pocket, nullptr, false},
        {"hand: no card in the action", hand, bare_play, nullptr, false},
        {"enemy: played at it", enemy, play_12_at_0, nullptr, true},
        {"enemy: another card at it", enemy, play_13, nullptr, true},
        {"enemy: at another", enemy, play_at_1, nullptr, false},
        {"enemy: no target", enemy, play_12, nullptr, false},
        {"enemy: by the Pocket", enemy, pocket_12, nullptr, false},
        {"enemy: no index and no target", Json{{"kind", "enemy"}}, bare_play, nullptr, false},
        {"enemy: a broken index", Json{{"kind", "enemy"}, {"index", 0.5}}, play_12_at_0, nullptr, false},
        {"leave: leaving", Json{{"kind", "leave"}}, RunActions::scene_leave(), nullptr, true},
        {"leave: leaving a shop", Json{{"kind", "leave"}}, RunActions::shop_leave(), nullptr, false},
        {"docked", DOCKED, RunActions::scene_leave(), pinned, false},
        {"no kind", Json::object(), play_12, pinned, false},
    };
    for (const Case& c : cases) {
        RunActionResult result = RunActionResult::of(true);
        result.acted_on = c.acted_on;
        EXPECT_EQ(MainOverlays::tip_acted_on(c.subject, c.action, result), c.expected) << c.name;
    }
}

TEST(MainOverlaysTest, NoticeSpotRulesInOrder) {
    Rig rig;
    // Built from the same 1280 by 720 rectangle that the rig gives as own_rect, so the two spots
    // can be compared for equality.
    const NoticeSpot top = UnlockNotice::top_spot(Rect2{0, 0, 1280, 720});
    const NoticeSpot band = NoticeSpot::at(Rect2{0, 500, 1280, 80});

    EXPECT_EQ(rig.overlays.notice_spot(), top) << "a screen without its own spot";
    rig.screen->own_spot = band;
    EXPECT_EQ(rig.overlays.notice_spot(), band);
    // A spot of none() is an answer and holds the notice back. A missing value, as in the first
    // check, leaves the choice to the overlays, which fall back to the top spot.
    rig.screen->own_spot = NoticeSpot::none();
    EXPECT_EQ(rig.overlays.notice_spot(), NoticeSpot::none());
    rig.screen->own_spot = band;

    // Notes waiting for a screen that would take one go first; a screen that takes none lets the notice go.
    rig.report_open = true;
    rig.overlays.note_due(rig.runner.get(), "clue_cards", DOCKED);
    ASSERT_EQ(rig.layer->pending(), 1);
    EXPECT_EQ(rig.overlays.notice_spot(), NoticeSpot::none());
    rig.screen->takes_notes = false;
    EXPECT_EQ(rig.overlays.notice_spot(), band);
    rig.screen->takes_notes = true;

    // A shown note holds every notice.
    rig.report_open = false;
    rig.frame();
    ASSERT_EQ(rig.layer->showing(), "clue_cards");
    EXPECT_EQ(rig.overlays.notice_spot(), NoticeSpot::none());
    rig.layer->dismiss();

    // No usable screen: none, and no tip spot either.
    rig.current = nullptr;
    EXPECT_EQ(rig.overlays.notice_spot(), NoticeSpot::none());
    EXPECT_FALSE(rig.overlays.tip_spot(DOCKED).has_value());
    auto* leaving = rig.viewport.root().make_child<FakeScreen>();
    rig.current = leaving;
    EXPECT_EQ(rig.overlays.notice_spot(), top);
    rig.overlays.note_due(rig.runner.get(), "studying", DOCKED);
    ASSERT_EQ(rig.layer->showing(), "studying");
    // The node is only marked for freeing here and lives until the viewport steps, so the test can
    // go on reading `leaving` and its marks. The overlays must already treat it as no place for a
    // note or notice.
    leaving->free_later();
    EXPECT_EQ(rig.overlays.notice_spot(), NoticeSpot::none());
    EXPECT_FALSE(rig.overlays.tip_spot(DOCKED).has_value());
    // Emptied so that the comparison below sees only the calls made by the next frame; the same is
    // done again before notes are switched off.
    leaving->marks.clear();
    rig.frame();
    EXPECT_EQ(rig.layer->showing(), "") << "no note over a screen being freed";
    EXPECT_EQ(rig.overlays.notice_spot(), NoticeSpot::none()) << "and no notice";
    EXPECT_EQ(leaving->marks, std::vector<std::string>{"off"}) << "but its marks are cleared";
    leaving->marks.clear();
    rig.overlays.set_show_tips(false);
    EXPECT_EQ(leaving->marks, std::vector<std::string>{"off"}) << "a screen being freed is still unmarked";
    rig.overlays.set_show_tips(true);
    // The screen is replaced before the step, since that step may destroy `leaving` and `current`
    // would then point at a dead node.
    rig.current = rig.screen;
    rig.viewport.step();
    // A plain control does not implement ScreenHooks. Notices still get the default top spot, but
    // a note has nobody to ask for a place.
    auto* plain = rig.viewport.root().make_child<engine::Control>("Plain");
    rig.current = plain;
    EXPECT_EQ(rig.overlays.notice_spot(), top) << "a screen without hooks";
    EXPECT_FALSE(rig.overlays.tip_spot(DOCKED).has_value());
}

TEST(MainOverlaysTest, NotesAndNoticesNeverStandTogether) {
    Rig rig;
    // A notice showing holds a note that falls due; the note shows once the notice has gone.
    rig.notice->announce(UnlockNotice::ACHIEVEMENT, "ach_survey_complete");
    ASSERT_TRUE(rig.notice->is_showing());
    rig.overlays.note_due(rig.runner.get(), "clue_cards", DOCKED);
    EXPECT_EQ(rig.layer->showing(), "");
    EXPECT_EQ(rig.layer->pending(), 1);
    // No time passes, so this only gives the notice a chance to react to the waiting note, and it
    // must not give way. The huge step after it runs the notice to its end.
    rig.notice->advance(0.0);
    EXPECT_TRUE(rig.notice->is_showing()) << "a notice already showing finishes first";
    rig.notice->advance(1.0e6);
    ASSERT_FALSE(rig.notice->is_showing());
    rig.frame();
    EXPECT_EQ(rig.layer->showing(), "clue_cards");

    // A notice announced while the note shows waits for it.
    rig.notice->announce(UnlockNotice::ACHIEVEMENT, "ach_survey_complete");
    EXPECT_FALSE(rig.notice->is_showing());
    EXPECT_EQ(rig.notice->queue().size(), 1u);
    rig.layer->dismiss();
    // Dismissing the note does not start the queued notice by itself in this test; the notice
    // looks for a free spot when it is advanced.
    rig.notice->advance(0.0);
    EXPECT_TRUE(rig.notice->is_showing());

    // An open report form holds notes too.
    rig.notice->advance(1.0e6);
    rig.report_open = true;
    rig.overlays.note_due(rig.runner.get(), "studying", DOCKED);
    EXPECT_EQ(rig.layer->showing(), "");
    rig.report_open = false;
    rig.frame();
    EXPECT_EQ(rig.layer->showing(), "studying");
}

TEST(MainOverlaysTest, DeskRulesInOrder) {
    Rig rig;
    // The report button covers x from 600 to 680 and y from 560 to 640, so this point is its
    // centre, and the other one lies well outside it.
    const Vec2 on_button{640, 600};
    const Vec2 elsewhere{300, 200};
    // NONE makes the source return null, while HIDDEN returns a button that is not visible.
    // Neither may block the desk, even at the point where the button would be.
    enum Button { NONE, SHOWN, HIDDEN };
    // The values are used as indexes into the `screens` array in the loop below, so both must keep
    // the same order.
    enum Screen { NO_SCREEN, NO_HOOKS, HOOKS, FREEING };
    struct Case {
        const char* name;
        bool page;
        bool form;
        Button button;
        Vec2 point;
        Screen screen;
        bool desk;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"page open", true, false, NONE, elsewhere, HOOKS, true, false},
        {"report form", false, true, NONE, elsewhere, HOOKS, true, false},
        {"on the report button", false, false, SHOWN, on_button, HOOKS, true, false},
        {"where a hidden report button is", false, false, HIDDEN, on_button, HOOKS, true, true},
        {"beside the report button", false, false, SHOWN, elsewhere, HOOKS, true, true},
        {"no report button", false, false, NONE, on_button, HOOKS, true, true},
        {"no screen", false, false, SHOWN, elsewhere, NO_SCREEN, true, false},
        {"no hooks", false, false, SHOWN, elsewhere, NO_HOOKS, true, false},
        {"the screen says no", false, false, SHOWN, elsewhere, HOOKS, false, false},
        {"the screen says yes", false, false, SHOWN, elsewhere, HOOKS, true, true},
        {"a screen being freed still answers", false, false, SHOWN, elsewhere, FREEING, true, true},
    };
    auto* plain = rig.viewport.root().make_child<engine::Control>("Plain");
    auto* freeing = rig.viewport.root().make_child<FakeScreen>();
    // The loop does not step the viewport, so this screen stays alive, marked for freeing, through
    // the whole table. Unlike a note's spot, the desk question is still passed on to such a
    // screen.
    freeing->free_later();
    for (const Case& c : cases) {
        // The page is opened or closed anew for a case, as the other fields are set anew, so no
        // result depends on the order of the table.
        if (c.page) {
            rig.page->open(content(), rig.profile);
        } else {
            rig.page->close();
        }
        rig.report_open = c.form;
        rig.has_report_button = c.button != NONE;
        rig.report_button->set_visible(c.button == SHOWN);
        engine::Node* screens[] = {nullptr, plain, rig.screen, freeing};
        rig.current = screens[c.screen];
        rig.screen->empty_desk = c.desk;
        freeing->empty_desk = c.desk;
        EXPECT_EQ(rig.overlays.tip_desk(c.point), c.expected) << c.name;
    }
}

TEST(MainOverlaysTest, HowToPlayFromANoteHoldsTheScreenAndGivesTheFocusBackToTheNote) {
    Rig rig;
    rig.overlays.note_due(rig.runner.get(), "leaving", DOCKED);
    ASSERT_EQ(rig.layer->showing(), "leaving");
    rig.viewport.step();
    // A baseline is needed because setup and showing the note have already run frames. The check
    // that one step adds one frame makes the later "no change" meaningful.
    int before = rig.screen->frames;
    rig.viewport.step();
    EXPECT_EQ(rig.screen->frames, before + 1);

    // Opening from the note's own button is what picks the section: the "leaving" note leads to
    // "investigating", which is checked further down.
    rig.layer->note()->how_to_play_button()->pressed.emit();
    ASSERT_TRUE(rig.page->is_visible());
    EXPECT_EQ(rig.overlays.how_to_play_hold().held(), rig.screen);
    EXPECT_FALSE(rig.overlays.tip_desk({640, 600}));
    before = rig.screen->frames;
    rig.viewport.step(3);
    EXPECT_EQ(rig.screen->frames, before) << "held still";

    // Focus that wanders into the screen goes back to the page; a second open changes nothing.
    rig.screen->button->grab_focus();
    rig.viewport.step();
    auto* focused = rig.viewport.tree().focus_owner();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(rig.page->is_ancestor_of(focused));
    EXPECT_EQ(rig.overlays.cover(), rig.page);
    // Asks for a different section on purpose. If the page were opened again it would move to
    // "resting", and the hold could be taken a second time.
    rig.overlays.open_how_to_play("resting");
    EXPECT_EQ(rig.page->current_section(), "investigating");
    EXPECT_EQ(rig.overlays.how_to_play_hold().held(), rig.screen);

    rig.page->close();
    EXPECT_EQ(rig.overlays.how_to_play_hold().held(), nullptr);
    EXPECT_EQ(rig.overlays.cover(), nullptr);
    // The focus returns to its owner from before the page opened, not to the screen's button that
    // grabbed it in between.
    EXPECT_EQ(rig.viewport.tree().focus_owner(), rig.layer->note()->how_to_play_button());
    before = rig.screen->frames;
    rig.viewport.step();
    EXPECT_EQ(rig.screen->frames, before + 1);

    // Without a note the page opens at its first section and gives the focus back to whatever had it.
    rig.layer->dismiss();
    rig.screen->button->grab_focus();
    rig.overlays.open_how_to_play();
    EXPECT_TRUE(rig.page->is_visible());
    rig.page->close();
    EXPECT_EQ(rig.viewport.tree().focus_owner(), rig.screen->button);
}

}  // namespace quennor

namespace quennor {

// Works without the Rig and sets only three sources. With no row_of given, the row has to come
// from the runner's own scene, and setup must cope with the sources left empty.
TEST(MainOverlaysTest, ARowCardIsPinnedFromTheRunnersOwnSceneAndTheLayerIsLetGoWithTheOverlays) {
    testing::HeadlessViewport viewport(false);
    auto* screen = viewport.root().make_child<FakeScreen>();
    auto* layer = viewport.root().make_child<TipLayer>();
    layer->setup(content());
    std::unique_ptr<StoryRunner> runner = new_runner(5);
    ASSERT_NE(runner->scene(), nullptr);
    const std::vector<Card> row = runner->scene()->row();
    ASSERT_FALSE(row.empty());
    {
        // The inner block ends the overlays while the layer lives on in the viewport, so the test
        // can look at what they leave behind.
        MainOverlays overlays;
        MainOverlays::Sources sources;
        sources.screen = [screen] { return screen; };
        sources.tip_layer = layer;
        sources.runner = [&runner] { return runner.get(); };
        overlays.setup(std::move(sources));
        // The last index in the row, size minus one: for a row of 4 that is 3, the highest that
        // can still be pinned.
        overlays.note_due(runner.get(), "clue_cards", row_subject(static_cast<int>(row.size()) - 1));
        ASSERT_EQ(layer->showing(), "clue_cards");
        EXPECT_TRUE(tip_subject::is_pinned_to(layer->showing_subject(), row.back().get()));
        EXPECT_TRUE(layer->place && layer->gate && layer->desk);
    }
    // These callbacks were installed by setup and lead back into the overlays. Left in place, they
    // would be called on a destroyed object at the next advance.
    EXPECT_FALSE(layer->place || layer->gate || layer->desk);
    layer->advance(0.0);
    EXPECT_EQ(layer->showing(), "") << "without main no note may stand";
}

}  // namespace quennor

namespace quennor {

TEST(MainOverlaysTest, APinNamesOneRecordAndIsNeverReadFromAnythingElse) {
    // Same id, different records: a lookup by id would take one for the other, while a pin must
    // not.
    Card a = card_named("a"), twin = card_named("a");
    Json subject = row_subject(0);
    EXPECT_FALSE(tip_subject::has_pinned_card(subject));
    EXPECT_FALSE(tip_subject::is_pinned_to(subject, a.get()));
    tip_subject::pin_card(subject, a.get());
    // The pin has to survive copying, since a subject is passed around as JSON between the
    // overlays, the layer and the screen.
    Json copy = subject;
    EXPECT_TRUE(tip_subject::is_pinned_to(copy, a.get()));
    EXPECT_FALSE(tip_subject::is_pinned_to(copy, twin.get())) << "the record, not its id";
    EXPECT_FALSE(tip_subject::is_pinned_to(copy, nullptr));
    // Pinning null takes an existing pin away, so a subject that is used again cannot keep
    // pointing at its old card.
    tip_subject::pin_card(subject, nullptr);
    EXPECT_FALSE(tip_subject::has_pinned_card(subject));
    // The first three are not objects and must keep their type when a pin is tried on them. The
    // last two are objects whose "card" field holds a string or a negative number, which must not
    // be read as a pin.
    for (const Json& odd : {Json::array({1}), Json(5), Json(), Json{{"card", "a"}}, Json{{"card", -3}}}) {
        // The pin is tried on a copy, so that the checks on `odd` below see the value as it was
        // written.
        Json changed = odd;
        tip_subject::pin_card(changed, a.get());
        EXPECT_EQ(changed.is_object(), odd.is_object());
        EXPECT_FALSE(tip_subject::has_pinned_card(odd)) << odd.dump();
        EXPECT_FALSE(tip_subject::is_pinned_to(odd, a.get())) << odd.dump();
    }
}

}  // namespace quennor

namespace quennor {

TEST(MainOverlaysTest, TheNoteFollowsTheScreenEveryFrameAndALeftPressOnEmptyDeskDismissesIt) {
    Rig rig;
    Card a = card_named("a"), b = card_named("b");
    rig.runner_row = {a, b};
    rig.screen->row = {a, b};
    rig.overlays.note_due(rig.runner.get(), "clue_cards", row_subject(1));
    ASSERT_EQ(rig.layer->showing(), "clue_cards");
    rig.screen->row = {a};
    // Steps the whole viewport and not just the layer, to show that the note is placed again in
    // the normal run of frames.
    rig.viewport.step();
    EXPECT_FALSE(rig.overlays.tip_subject_shown()) << "docked in the next frame";
    EXPECT_EQ(rig.screen->marks.back(), "off");

    // Below the card slots, which end at y 470, and left of the report button, which starts at x
    // 600. The check that follows makes sure that the note does not cover the point either, or the
    // click would test something else.
    const Vec2 desk{300, 650};
    ASSERT_FALSE(rig.layer->note_rect().has_point(desk));
    rig.viewport.click({640, 600});
    rig.viewport.step();
    EXPECT_EQ(rig.layer->showing(), "clue_cards") << "a press on the report button";
    rig.viewport.click(desk, engine::MouseButton::RIGHT);
    rig.viewport.step();
    EXPECT_EQ(rig.layer->showing(), "clue_cards") << "a right press";
    rig.viewport.click(desk);
    rig.viewport.step();
    EXPECT_EQ(rig.layer->showing(), "");
    // A press on the desk counts as a real dismissal and raises the signal, unlike switching notes
    // off.
    EXPECT_EQ(rig.events.back(), "dismissed clue_cards");
}

}  // namespace quennor
