/*
 * Plays the investigation screen through its public calls, buttons and keys, checking the run, the
 * save file and what is shown after each step. The fixture class puts one screen into a headless
 * viewport and resumes a `StoryRunner` on it; screen and test share that runner, so a test can
 * change the run directly and watch the screen react. `FixtureStory` supplies the content, and
 * `DenStory` swaps in a location with horrors and illusions. Most steps need a viewport step
 * afterwards, and card indices hold only until the row changes.
 */
#include "scenes/investigation/investigation_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/cards/deck_state.h"
#include "core/data/cutscene_database.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/data/location_deck_data.h"
#include "core/data/madness_investigation_database.h"
#include "core/data/madness_investigation_validator.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/investigation/leave_cost.h"
#include "core/run_state.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "engine/button.h"
#include "engine/canvas_layer.h"
#include "engine/key.h"
#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "platform/files.h"
#include "platform/format.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/common/deck_chooser.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/palette.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "scenes/investigation/ending_panel.h"
#include "scenes/investigation/location_card_view.h"
#include "scenes/investigation/pocket_slot.h"
#include "scenes/investigation/rest_panel.h"
#include "scenes/investigation/results_panel.h"
#include "scenes/shell/cutscene_player.h"
#include "scenes/shell/unlock_notice.h"
#include "tests/support/content_root.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/story_content.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

// Keeps the order of the buttons on screen; tests compare whole lists and look for the closing
// choices at the end.
std::vector<std::string> captions(const InvestigationScreen& screen) {
    std::vector<std::string> out;
    for (CaptionButton* button : screen.action_buttons()) {
        out.push_back(button->text());
    }
    return out;
}

// Gives the card's present place in the row, or -1 when it isn't there, which tests also use to
// show that a card has gone. Look it up again after an action, because places shift.
int index_of(const InvestigationScreen& screen, const std::string& card_id) {
    const auto& views = screen.card_views();
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i]->card()->id == card_id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns straight after the emit: a press can replace the very buttons the loop is walking over.
// A missing caption is a failure that doesn't stop the test, so later checks may fail as a result.
void press(InvestigationScreen& screen, const std::string& caption) {
    for (CaptionButton* button : screen.action_buttons()) {
        if (button->text() == caption) {
            button->pressed.emit();
            return;
        }
    }
    ADD_FAILURE() << "no action button " << caption;
}

// Presses the first action button whose caption begins with the prefix.
void press_starting(InvestigationScreen& screen, const std::string& prefix) {
    for (CaptionButton* button : screen.action_buttons()) {
        // `rfind` from position 0 can match only at the start, so this asks "begins with" and not
        // "contains". It serves captions whose ending the test leaves open.
        if (button->text().rfind(prefix, 0) == 0) {
            button->pressed.emit();
            return;
        }
    }
    ADD_FAILURE() << "no action button starting " << prefix;
}

// The fixture story's content, kept after its packaged tree is gone so that the screen draws with the
// game's own tokens, fonts and icons.
struct FixtureStory {
    FixtureStory() {
        testing::StoryContent made;
        // Copies the struct out of `made`, which is gone at the end of this constructor. The
        // databases are held by shared pointers, so the copy keeps them alive.
        data = std::make_shared<GameData>(made.data());
        story = made.story();
    }
    std::shared_ptr<GameData> data;
    StoryData story;
};

// The fixture story played in one location of its own, "den", visited twice in the first season: it deals
// its two horrors (Rat, Bat) and its clue at once, and the illusion too when a Madness card that brings one
// acts there. Of the test Madness cards, "m_one" brings the illusion "il_glimmer" and "m_two" misreads.
struct DenStory {
    // Works on copies: the base story and its databases stay as they were, and a test can use both
    // side by side.
    explicit DenStory(const FixtureStory& base) : story(base.story) {
        // Checked against a packaged tree of their own, gone once loaded like the fixture story's.
        testing::ContentRoot checked({"loc_art"}, {"amb_water"});
        // Three cards against a deal of four leave one place open on the row, which is where an
        // illusion can lie without pushing a den card out.
        dir.write("locations/den.json", R"({"id": "den", "name": "den", "story_id": "fixture", "art_id": "loc_art",
            "ambience": "amb_water", "deal_size": 4, "cards": [
            {"id": "den_rat", "name": "Rat", "type": "horror", "text": "Teeth.", "art_id": "loc_art",
             "enemies": ["imp"], "horror_damage": {"health": 1}, "evade": {"health": 1}, "avoid_clues": 1},
            {"id": "den_bat", "name": "Bat", "type": "horror", "text": "Wings.", "art_id": "loc_art",
             "enemies": ["imp"], "horror_damage": {"health": 2}, "evade": {"health": 1}, "avoid_clues": 1},
            {"id": "den_dust", "name": "Dust", "type": "clue", "text": "Dust.", "art_id": "loc_art",
             "skim_clues": 1, "study_clues": 1, "study_sanity": 0}]})");
        auto locations = std::make_shared<LocationDatabase>();
        // The locations are loaded first, because the Madness rules below are checked against
        // them.
        auto issues = locations->load_directory((dir.path() / "locations").string(), base.data->cards.get(), nullptr,
                                                base.data->enemies.get());
        // The message is put together only when the check fails, so `front()` is reached only with
        // at least one issue in the list.
        EXPECT_FALSE(ValidationIssue::has_errors(issues)) << testing::described(issues).front();
        std::string rules = dir.write("madness.json", R"({"effects": [
            {"card_id": "m_one", "illusion": {"id": "il_glimmer", "name": "Glimmer", "type": "illusion", "text": "T",
             "art_id": "loc_art", "looks_like": "clue", "met_text": "Nothing.", "skim_clues": 1, "study_clues": 2,
             "study_sanity": 1, "marked_text": "Marked."}},
            {"card_id": "m_two", "misread_text": "Wrong."}]})");
        auto madness = std::make_shared<MadnessInvestigationDatabase>();
        auto more = madness->load_file(rules, base.data->cards.get(), base.data->balance.get(), locations.get(),
                                       MadnessInvestigationValidator());
        EXPECT_FALSE(ValidationIssue::has_errors(more)) << testing::described(more).front();
        // The illusions are known only after the Madness file is read, so they join the location
        // database here, before the data is handed out.
        locations->add_illusions(madness->illusions());
        // Copies the pointers to all databases and then replaces two, so cards, enemies and
        // balance are still the base's own objects.
        auto made = std::make_shared<GameData>(*base.data);
        made->locations = locations;
        made->madness = madness;
        data = made;
        for (StorySeasonData& season : story.seasons) {
            season.locations = {"den"};
        }
        // Must follow the loop, which gives each season a single visit. The second visit lets a
        // test add Madness in the first and see it act in the next.
        story.seasons.front().locations = {"den", "den"};
    }
    testing::TempDir dir;
    std::shared_ptr<const GameData> data;
    StoryData story;
};

// The fixture story on a screen of its own, its save in a user folder of the test.
class InvestigationScreenTest : public ::testing::Test {
protected:
    // The paths are set before the screen enters the tree, so nothing it does there can reach
    // another save or profile. The tree then owns it, and `screen` is a plain pointer into the
    // tree.
    void SetUp() override {
        content = fixture.data;
        auto made = std::make_unique<InvestigationScreen>();
        made->save_path = "user://save/run.json";
        made->profile_path = "user://profile.json";
        screen = viewport.root().add(std::move(made));
    }

    // The fixture story's first location, shown as a resumed run.
    void open(std::int64_t seed = 7) { open_story(fixture.story, fixture.data, seed); }

    // The first location of a story over that content, shown as a resumed run.
    void open_story(const StoryData& story, std::shared_ptr<const GameData> data, std::int64_t seed = 7) {
        // Stored before the runner is made from it, so the data outlives this call for as long as
        // the test runs. Using a temporary `GameData` here would be a mistake for the same reason.
        content = std::move(data);
        runner = std::shared_ptr<StoryRunner>(StoryRunner::new_story(story, *content, seed));
        // Ends only this helper. A test that called it carries on with the null runner after the
        // failure is recorded.
        ASSERT_NE(runner, nullptr);
        screen->resume(content, runner);
        viewport.step(2);
    }

    // Members are destroyed from the bottom up: the viewport and its screen go first, then the
    // content they drew from, and this user folder last.
    testing::UserRoot user;
    FixtureStory fixture;
    std::shared_ptr<const GameData> content;
    testing::HeadlessViewport viewport{false};
    InvestigationScreen* screen = nullptr;
    std::shared_ptr<StoryRunner> runner;
};

TEST_F(InvestigationScreenTest, ANewStoryIsSavedBeforeItsOpeningCutscenePlays) {
    // An aliasing pointer with no owner: it points at the packaged data, which belongs to someone
    // else, and deletes nothing when dropped.
    auto packaged = std::shared_ptr<const GameData>(std::shared_ptr<void>(), &testing::packaged_data());
    std::string path = screen->save_path;
    bool saved_when_played = false;
    // Connected before the story starts, or the first panel would be missed. The flag stays true
    // once set, so a save found at any shown panel counts.
    screen->cutscene_player()->panel_shown.connect(
        [&saved_when_played, path](int) { saved_when_played = saved_when_played || SaveManager::has_save(path); });
    screen->start_story(packaged, "quennor_mere", 11);
    viewport.step(2);
    ASSERT_NE(screen->runner, nullptr);
    EXPECT_TRUE(saved_when_played);
    EXPECT_TRUE(screen->cutscene_player()->is_playing());
    // The row is already dealt underneath while the opening plays; the journal line is still
    // empty.
    EXPECT_FALSE(screen->card_views().empty());
    EXPECT_EQ(screen->journal_text(), "");
    EXPECT_EQ(screen->run_seed(), 11);
    EXPECT_EQ(screen->report_detail(), "quennor_intro");
    // No note and no empty desk while the opening plays.
    EXPECT_FALSE(screen->tip_spot(Json{{"kind", "leave"}}).has_value());
    EXPECT_FALSE(screen->tip_desk({640.0f, 600.0f}));
}

TEST_F(InvestigationScreenTest, SelectionTogglesAndAnItemOffersItsActionsThenThePocket) {
    open();
    ASSERT_EQ(screen->card_views().size(), 3u);
    EXPECT_EQ(screen->location_title(), "yard");
    EXPECT_EQ(screen->hint_text(), InvestigationScreen::CHOOSE_HINT);
    EXPECT_EQ(screen->counts_text(),
              format("Gold %d · To deal %d", runner->run().gold(), runner->scene()->deck_size()));
    int lamp = index_of(*screen, "yard_lamp");
    ASSERT_GE(lamp, 0);
    screen->select_card(lamp);
    EXPECT_EQ(screen->selection(), lamp);
    EXPECT_TRUE(screen->card_views()[lamp]->selected());
    std::vector<std::string> shown = captions(*screen);
    // Counts from the back, so other choices may stand before these two without breaking the test.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], "Pocket");
    EXPECT_EQ(shown.back(), "Use now");
    // Choosing the same card again clears the selection and its buttons, instead of choosing it
    // afresh.
    screen->select_card(lamp);
    EXPECT_EQ(screen->selection(), InvestigationScreen::NO_SELECTION);
    EXPECT_TRUE(captions(*screen).empty());
    EXPECT_EQ(screen->hint_text(), InvestigationScreen::CHOOSE_HINT);

    // Pocketed: the slot shows it, and a selected Pocket offers its use.
    screen->select_card(lamp);
    press(*screen, "Pocket");
    viewport.step();
    ASSERT_NE(runner->run().pocket(), nullptr);
    EXPECT_EQ(screen->pocket_slot().item()->id, "yard_lamp");
    // Taking an item into the Pocket is itself a saved step; the test never asks for a save.
    EXPECT_TRUE(SaveManager::has_save(screen->save_path));
    screen->tap_pocket();
    EXPECT_EQ(screen->selection(), InvestigationScreen::POCKET_SELECTED);
    EXPECT_EQ(captions(*screen), std::vector<std::string>{"Use Lamp"});
}

TEST_F(InvestigationScreenTest, AUseWithoutTargetsActsAtOnce) {
    open();
    // Makes room for the gain. From a full Sanity of 30 the run goes to 27, and the lamp's 2 bring
    // it to 29; at the maximum a capped gain could not be told from none.
    runner->run().lose_sanity(3);
    int before = runner->run().sanity();
    int lamp = index_of(*screen, "yard_lamp");
    ASSERT_GE(lamp, 0);
    screen->select_card(lamp);
    press(*screen, "Use now");
    viewport.step();
    EXPECT_FALSE(screen->choosing());
    EXPECT_EQ(runner->run().sanity(), before + 2);
    EXPECT_EQ(screen->message_text(), "Used Lamp.");
    EXPECT_EQ(screen->selection(), InvestigationScreen::NO_SELECTION);
}

TEST_F(InvestigationScreenTest, ATargetChoiceEndsOnATapElsewhereOnCancelAndOnItsTarget) {
    DenStory den(fixture);
    open_story(den.story, den.data);
    int rat = index_of(*screen, "den_rat");
    int bat = index_of(*screen, "den_bat");
    int dust = index_of(*screen, "den_dust");
    ASSERT_TRUE(rat >= 0 && bat >= 0 && dust >= 0);
    // The den deals no item, so the charm is parsed here and put straight into the Pocket, past
    // the screen.
    auto charm = std::dynamic_pointer_cast<const LocationItemData>(LocationCardData::from_dict(Json::parse(
        R"({"id": "t_charm", "name": "Charm", "type": "item", "text": "T", "art_id": "loc_art",
            "use": {"kind": "evade_horror"}})")));
    ASSERT_NE(charm, nullptr);
    ASSERT_TRUE(runner->run().pocket_card(charm));
    // Brings the screen into a target choice from either starting point. After the tap on the clue
    // the Pocket has to be tapped first; after "Cancel" it is still selected, and only the button
    // is pressed.
    auto choose = [this] {
        if (screen->selection() != InvestigationScreen::POCKET_SELECTED) {
            screen->tap_pocket();
        }
        press(*screen, "Use Charm");
        ASSERT_TRUE(screen->choosing());
    };

    // Only the horrors are targets; a tap on the clue ends the choice and selects the clue.
    choose();
    EXPECT_TRUE(screen->card_views()[rat]->targetable());
    EXPECT_TRUE(screen->card_views()[bat]->targetable());
    EXPECT_FALSE(screen->card_views()[dust]->targetable());
    EXPECT_EQ(captions(*screen), std::vector<std::string>{"Cancel"});
    screen->select_card(dust);
    EXPECT_FALSE(screen->choosing());
    EXPECT_EQ(screen->selection(), dust);
    EXPECT_TRUE(screen->card_views()[dust]->selected());
    EXPECT_FALSE(screen->card_views()[rat]->targetable());
    EXPECT_NE(captions(*screen), std::vector<std::string>{"Cancel"});
    // Compares pointers, so it is the same charm still in the Pocket: ending the choice must not
    // use it up.
    EXPECT_EQ(runner->run().pocket(), charm);

    // "Cancel" ends it and keeps the Pocket selected.
    choose();
    press(*screen, "Cancel");
    EXPECT_FALSE(screen->choosing());
    EXPECT_EQ(screen->selection(), InvestigationScreen::POCKET_SELECTED);
    EXPECT_EQ(runner->run().pocket(), charm);

    // A tap on a target uses the item on it.
    choose();
    screen->select_card(bat);
    viewport.step();
    EXPECT_FALSE(screen->choosing());
    // Only a tap on a valid target spends the item. The bat then leaves the row and the rat stays.
    EXPECT_EQ(runner->run().pocket(), nullptr);
    EXPECT_EQ(index_of(*screen, "den_bat"), -1);
    EXPECT_GE(index_of(*screen, "den_rat"), 0);
}

TEST_F(InvestigationScreenTest, AMadnessMessageWaitsUnderAStudysJournalLine) {
    open();
    int note = index_of(*screen, "yard_note");
    ASSERT_GE(note, 0);
    // One Sanity above the first Madness threshold: the study's Sanity cost crosses it.
    runner->run().lose_sanity(runner->run().sanity() - runner->run().max_sanity() * 3 / 4 - 1);
    viewport.step();
    screen->select_card(note);
    press_starting(*screen, "Study");
    viewport.step(2);
    EXPECT_EQ(screen->journal_text(), "Someone counted the bells.");
    // Checks only the beginning, since which Madness card comes is left to the draw; the whole
    // message is streamed out if this fails.
    EXPECT_EQ(screen->message_text().rfind("Madness takes hold: ", 0), 0u) << screen->message_text();
    EXPECT_FALSE(screen->message_shown());
    // A notice waits while the journal line shows.
    ASSERT_TRUE(screen->unlock_notice_spot().has_value());
    // The answer is a spot marked as none, not an empty optional: the screen does answer, and
    // tells the notice to wait.
    EXPECT_TRUE(screen->unlock_notice_spot()->is_none());
    std::string madness = screen->message_text();

    // A press on the desk fades the journal line out, and the message shows.
    engine::Vec2 desk{InvestigationScreen::SCREEN_MARGIN / 2.0f, 360.0f};
    // Makes sure first that the point, halfway into the left margin, counts as desk. Otherwise a
    // click on something else could be mistaken for a fade that doesn't work.
    ASSERT_TRUE(screen->tip_desk(desk));
    viewport.click(desk);
    viewport.step(30);
    EXPECT_EQ(screen->journal_text(), "");
    EXPECT_TRUE(screen->message_shown());
    // The text is the one stored before the click, so the message was held back and not made anew.
    EXPECT_EQ(screen->message_text(), madness);
    EXPECT_EQ(screen->unlock_notice_spot()->kind, NoticeSpot::Kind::AFTER_HOLD);
}

TEST_F(InvestigationScreenTest, AWaitingMadnessMessageLeadsTheNextActionsMessage) {
    open();
    int note = index_of(*screen, "yard_note");
    int lamp = index_of(*screen, "yard_lamp");
    ASSERT_TRUE(note >= 0 && lamp >= 0);
    // Stops one point above three quarters, by whole-number division. With 30 of 30 that is 30 −
    // 22 − 1 = 7 lost, leaving 23, and the study's cost takes it to the threshold.
    runner->run().lose_sanity(runner->run().sanity() - runner->run().max_sanity() * 3 / 4 - 1);
    screen->select_card(note);
    press_starting(*screen, "Study");
    viewport.step();
    std::string madness = screen->message_text();
    ASSERT_FALSE(madness.empty());
    ASSERT_FALSE(screen->message_shown());
    // Looked up anew, because the study has changed the row since `lamp` was read.
    screen->select_card(index_of(*screen, "yard_lamp"));
    press(*screen, "Use now");
    viewport.step();
    EXPECT_EQ(screen->journal_text(), "");
    EXPECT_TRUE(screen->message_shown());
    // The next action doesn't overwrite a message nobody has seen yet: the Madness text comes
    // first, then a space and the action's own line.
    EXPECT_EQ(screen->message_text(), madness + " Used Lamp.");
}

TEST_F(InvestigationScreenTest, StrikeLinesChainWhileLeaving) {
    DenStory den(fixture);
    open_story(den.story, den.data);
    std::vector<std::string> expected;
    // Follows the row's order, which depends on the deal, so the expected lines come in the order
    // in which the horrors strike.
    for (const auto& card : runner->scene()->row()) {
        if (card->id == "den_rat")
            expected.push_back("Rat strikes: you lose 1 Health.");
        if (card->id == "den_bat")
            expected.push_back("Bat strikes: you lose 2 Health.");
    }
    ASSERT_EQ(expected.size(), 2u);
    // The first press only warns, as leaving has a cost here; the second press goes through with
    // it.
    screen->press_leave();
    ASSERT_TRUE(screen->leave_armed());
    screen->press_leave();
    viewport.step();
    ASSERT_TRUE(runner->scene()->is_ended());
    // Both strikes stay in one message while leaving. Outside leaving, a later strike line
    // replaces the one before.
    EXPECT_EQ(screen->message_text(), expected[0] + " " + expected[1]);
    EXPECT_EQ(screen->message_colour(), Palette::WARNING());
}

TEST_F(InvestigationScreenTest, LeavingWithACostWarnsFirstAndTheWarningLapses) {
    open();
    screen->press_leave();
    EXPECT_TRUE(screen->leave_armed());
    EXPECT_EQ(screen->leave_button->text(), InvestigationScreen::LEAVE_ARMED_TEXT);
    EXPECT_NE(screen->message_text().find("left behind."), std::string::npos) << screen->message_text();
    // The warning alone must change nothing in the scene.
    EXPECT_FALSE(runner->scene()->is_ended());
    viewport.step(200, 1.0 / 60.0);  // a little over three seconds
    EXPECT_FALSE(screen->leave_armed());
    EXPECT_EQ(screen->leave_button->text(), InvestigationScreen::LEAVE_TEXT);

    screen->press_leave();
    EXPECT_TRUE(screen->leave_armed());
    // Sixty steps of a sixtieth make one second. The button is still armed then, so this second
    // press confirms; after the 200 steps above, it would have armed the button again.
    viewport.step(60, 1.0 / 60.0);
    screen->press_leave();
    viewport.step();
    ASSERT_TRUE(runner->scene()->is_ended());
    ASSERT_TRUE(screen->results_page().is_visible());
    EXPECT_EQ(screen->results_page().title_text(), "You leave yard.");
    std::string lines = screen->results_page().lines_text();
    auto clues = lines.find("Clues left behind: ");
    auto seed = lines.find("Seed: 7");
    // Each text is checked to exist before the places are compared, because `npos` is the largest
    // value and would make a missing "Seed" pass as coming later.
    ASSERT_NE(clues, std::string::npos) << lines;
    ASSERT_NE(seed, std::string::npos);
    EXPECT_LT(clues, seed);
    EXPECT_EQ(screen->results_page().action_button->text(), "Continue to cellar");
    EXPECT_EQ(screen->report_detail(), "results");
    EXPECT_FALSE(screen->tip_spot(Json{{"kind", "leave"}}).has_value());

    // On to the next location: a new row, nothing of the old page.
    screen->results_page().action_button->pressed.emit();
    viewport.step();
    EXPECT_FALSE(screen->results_page().is_visible());
    EXPECT_EQ(screen->location_title(), "cellar");
}

// Leaves the shown location, confirming when warned, and goes on from its results page.
void leave_and_go_on(InvestigationScreen& screen, testing::HeadlessViewport& viewport) {
    screen.press_leave();
    // Leaving without a cost happens on the first press, so a second one is made only when the
    // screen is waiting for it.
    if (screen.leave_armed()) {
        screen.press_leave();
    }
    viewport.step();
    // Ends this helper only, before the button of a page that isn't shown would be pressed.
    ASSERT_TRUE(screen.results_page().is_visible());
    screen.results_page().action_button->pressed.emit();
    viewport.step();
}

TEST_F(InvestigationScreenTest, SilenceTargetsAreTheirIllusionsOnTheRowOrButtonsNamedAfterThem) {
    DenStory den(fixture);
    open_story(den.story, den.data);
    for (const char* id : {"m_one", "m_two"}) {
        // Added to the deck while the first visit is still open. Both cards act from the next
        // location on, the den's second visit.
        ASSERT_TRUE(runner->run().deck().add_card(runner->run().card_factory().create(id), DeckState::Pile::DRAW));
    }
    leave_and_go_on(*screen, viewport);
    ASSERT_EQ(runner->scene()->acting_madness().size(), 2u);
    int glimmer = index_of(*screen, "il_glimmer");
    ASSERT_GE(glimmer, 0);
    // Builds a new item on each call, since the test spends two of them one after the other.
    auto salt = [] {
        return std::dynamic_pointer_cast<const LocationItemData>(LocationCardData::from_dict(Json::parse(
            R"({"id": "t_salt", "name": "Salt", "type": "item", "text": "T", "art_id": "loc_art",
                "use": {"kind": "silence_madness"}})")));
    };
    std::vector<std::string> silenced;
    // Connected to this location's scene, so it has to come after `leave_and_go_on`. It records
    // the ids in the order in which they are silenced.
    runner->scene()->silenced.connect([&silenced](const CardRef& madness, const InvestigationScreen::Card&, int) {
        silenced.push_back(madness->card_id());
    });

    // The Madness card whose illusion lies on the row is chosen by tapping the illusion; the other gets a button.
    ASSERT_TRUE(runner->run().pocket_card(salt()));
    screen->tap_pocket();
    press(*screen, "Use Salt");
    ASSERT_TRUE(screen->choosing());
    for (LocationCardView* view : screen->card_views()) {
        // Checks each card both ways: the illusion must be a target, and no other card may be one.
        EXPECT_EQ(view->targetable(), view->card()->id == "il_glimmer") << view->card()->id;
    }
    std::vector<std::string> shown = captions(*screen);
    // Two Madness cards act, but the one whose illusion lies on the row gets no button. That
    // leaves one button and "Cancel".
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Cancel");
    // Kept as read instead of written out; the second round must offer the same caption.
    std::string misreading = shown[0];
    screen->select_card(glimmer);
    viewport.step();
    EXPECT_FALSE(screen->choosing());
    EXPECT_EQ(index_of(*screen, "il_glimmer"), -1);
    EXPECT_EQ(silenced, std::vector<std::string>{"m_one"});

    // The misreading one, by its button.
    ASSERT_TRUE(runner->run().pocket_card(salt()));
    screen->tap_pocket();
    press(*screen, "Use Salt");
    ASSERT_TRUE(screen->choosing());
    // With the first card silenced and its illusion gone, the misreading one is the sole target
    // left, so only its button and "Cancel" are offered.
    EXPECT_EQ(captions(*screen), (std::vector<std::string>{misreading, "Cancel"}));
    press(*screen, misreading);
    viewport.step();
    EXPECT_FALSE(screen->choosing());
    EXPECT_EQ(silenced, (std::vector<std::string>{"m_one", "m_two"}));
}

TEST_F(InvestigationScreenTest, EngagingSavesThenStartsTheFight) {
    open();
    leave_and_go_on(*screen, viewport);
    ASSERT_EQ(screen->location_title(), "cellar");
    int rat = index_of(*screen, "cellar_rat");
    ASSERT_GE(rat, 0);
    std::vector<std::string> order;
    std::string path = screen->save_path;
    // Earlier steps have saved already. With that file gone, a save found in the handler below can
    // only have been written by engaging.
    SaveManager::delete_save(path);
    screen->fight_started.connect([&order, path](const std::shared_ptr<StoryRunner>& fighting) {
        // Runs inside the signal, at the moment the fight is announced: both the save and the
        // combat must exist by then.
        order.push_back(SaveManager::has_save(path) && fighting->combat() != nullptr ? "saved, fight" : "fight");
    });
    screen->select_card(rat);
    press(*screen, "Engage: fight");
    // Comparing the whole list also shows that the fight is announced exactly once.
    EXPECT_EQ(order, std::vector<std::string>{"saved, fight"});
    EXPECT_EQ(screen->selection(), InvestigationScreen::NO_SELECTION);
    // While the fight runs, hand and enemy notes have no place here.
    EXPECT_FALSE(screen->tip_spot(Json{{"kind", "enemy"}}).has_value());
}

TEST_F(InvestigationScreenTest, ACutsceneAskedForWhileAnotherPlaysOnlyRunsItsContinuationOnce) {
    // Kept as a reference into the packaged data, whose database the story below shares. That
    // makes the comparison of cutscene pointers further down a valid one.
    const CutsceneDatabase& cutscenes = *testing::packaged_data().cutscenes;
    const CutsceneData* playing = cutscenes.get_cutscene("quennor_intro");
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(cutscenes.has_cutscene("the_sleeper_wakes"));
    StoryData story = fixture.story;
    StoryCutsceneData engaged;
    // Ties a cutscene to engaging the cellar's rat, so the press on "Engage" asks for one while
    // another is still running.
    engaged.on = StoryCutsceneData::Trigger::HORROR_ENGAGED;
    engaged.key = "cellar_rat";
    engaged.cutscene = "the_sleeper_wakes";
    story.cutscenes.push_back(engaged);
    auto data = std::make_shared<GameData>(*fixture.data);
    // The fixture's copy takes the packaged cutscene database, in which the id named above can be
    // found.
    data->cutscenes = testing::packaged_data().cutscenes;
    open_story(story, data);
    leave_and_go_on(*screen, viewport);
    ASSERT_EQ(screen->location_title(), "cellar");
    int fights = 0;
    screen->fight_started.connect([&fights](const std::shared_ptr<StoryRunner>&) { ++fights; });

    CutscenePlayer& player = *screen->cutscene_player();
    // Started straight on the player with nothing to run afterwards, so a fight seen later can
    // come only from the engaged horror.
    player.play(playing, {});
    viewport.step();
    screen->select_card(index_of(*screen, "cellar_rat"));
    press(*screen, "Engage: fight");
    viewport.step();
    // The playing cutscene is neither replaced nor cut off, and the fight that should follow the
    // second one is held back until it ends.
    EXPECT_EQ(player.cutscene(), playing);
    EXPECT_EQ(fights, 0);
    player.skip();
    viewport.step(2);
    EXPECT_EQ(fights, 1);
    EXPECT_FALSE(player.is_playing());
    // Plenty of further steps, to show that the held continuation isn't run a second time.
    viewport.step(30);
    EXPECT_EQ(fights, 1);
}

TEST_F(InvestigationScreenTest, ASeasonEndsInTheRestPageAndTheRestOpensTheNextSeason) {
    open();
    leave_and_go_on(*screen, viewport);
    ASSERT_EQ(screen->location_title(), "cellar");
    // Written out instead of calling `leave_and_go_on`, which would press the results button
    // before the page could be read.
    screen->press_leave();
    if (screen->leave_armed()) {
        screen->press_leave();
    }
    viewport.step();
    ASSERT_TRUE(screen->results_page().is_visible());
    // The line on the season's end must stand first among the results.
    EXPECT_EQ(screen->results_page().lines_text().rfind(InvestigationScreen::season_end_line("First"), 0), 0u);
    EXPECT_EQ(screen->results_page().action_button->text(), "Begin Last");
    screen->results_page().action_button->pressed.emit();
    viewport.step();
    ASSERT_TRUE(screen->rest_page().is_visible());
    EXPECT_FALSE(screen->results_page().is_visible());
    EXPECT_EQ(screen->report_detail(), "rest");
    // Every note docks under the rest page, and a notice takes the top band.
    auto spot = screen->tip_spot(Json{{"kind", "leave"}});
    ASSERT_TRUE(spot.has_value());
    // A subject without size means that the note has nothing to point at and docks instead.
    EXPECT_EQ(spot->subject.size, engine::Vec2());
    EXPECT_FALSE(screen->tip_desk({640.0f, 600.0f}));
    EXPECT_EQ(screen->unlock_notice_spot(), UnlockNotice::top_spot(screen->global_rect()));

    // Read before the choice is made, because resting moves the runner on into the next season.
    std::vector<std::string> greyed = runner->rest_greyed();
    screen->rest_page().choice_buttons().front()->pressed.emit();
    viewport.step();
    EXPECT_FALSE(screen->rest_page().is_visible());
    EXPECT_EQ(screen->location_title(), "tower");
    // Whether a colour greys depends on the run, so the message is checked only when the runner
    // names something.
    if (!greyed.empty()) {
        EXPECT_EQ(screen->message_text().rfind("The colour greys: ", 0), 0u) << screen->message_text();
        EXPECT_EQ(screen->message_colour(), Palette::GREY());
    }
    EXPECT_TRUE(SaveManager::has_save(screen->save_path));
}

TEST_F(InvestigationScreenTest, KeysWalkTheRowOpenItsChoicesAndThePagesKeepTheFocus) {
    open();
    ASSERT_EQ(screen->card_views().size(), 3u);
    // Both lambdas ask again on each call, as focus, cards and buttons change from key to key.
    auto focused = [this] { return viewport.tree().focus_owner(); };
    auto views = [this] { return screen->card_views(); };
    struct Step {
        engine::KeyCode key;
        // Called after the key has been handled. The first action button, for one, doesn't exist
        // until Enter has opened the choices.
        std::function<engine::CanvasNode*()> then;
        const char* why;
    };
    const std::vector<Step> steps{
        {engine::keys::TAB, [&] { return views()[0]; }, "with nothing focused Tab starts on the row"},
        {engine::keys::RIGHT, [&] { return views()[1]; }, "right walks the row"},
        {engine::keys::LEFT, [&] { return views()[0]; }, "left walks back"},
        {engine::keys::ENTER, [&] { return screen->action_buttons().front(); }, "accept opens the first choice"},
        {engine::keys::ESCAPE, [&] { return views()[0]; }, "cancel closes the choices, back on the card"},
    };
    for (const Step& step : steps) {
        viewport.tap_key(step.key);
        viewport.step();
        // The steps build on one another, so the first failure in this list is the one to look at.
        EXPECT_EQ(focused(), step.then()) << step.why;
    }
    EXPECT_EQ(screen->selection(), InvestigationScreen::NO_SELECTION);

    // Down from the Pocket is Leave, though the report button stands between them.
    auto* report_layer = viewport.root().make_child<engine::CanvasLayer>(10);
    // Puts a plain button exactly where the feedback overlay keeps its own. It stands in a layer
    // outside the screen, in the path from the Pocket down to Leave.
    report_layer->make_child<engine::Button>("Report", "")->set_rect(FeedbackOverlay::button_rect(screen, {1280, 720}));
    viewport.step();
    screen->pocket_slot().grab_focus();
    viewport.tap_key(engine::keys::DOWN);
    viewport.step();
    EXPECT_EQ(focused(), screen->leave_button);
    // Takes the focus back to the first card, which the Escape check below expects to find
    // unchanged.
    views()[0]->grab_focus();
    report_layer->free_later();

    // Cancel with nothing open leaves the focus alone.
    viewport.tap_key(engine::keys::ESCAPE);
    viewport.step();
    EXPECT_EQ(focused(), views()[0]);

    // A step taken by keys keeps the focus on the row.
    viewport.tap_key(engine::keys::ENTER);
    viewport.step();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step(2);
    ASSERT_NE(focused(), nullptr);
    // The step may have removed the focused card, so any node inside the screen will do, as long
    // as the focus isn't lost.
    EXPECT_TRUE(screen->is_ancestor_of(focused()));

    // The results page holds the screen: its button has the focus, which cannot leave it.
    screen->press_leave();
    if (screen->leave_armed()) {
        screen->press_leave();
    }
    viewport.step();
    ASSERT_TRUE(screen->results_page().is_visible());
    EXPECT_EQ(focused(), screen->results_page().action_button);
    // Tries to take the focus back under the page. After one step the page must have claimed it
    // again.
    views()[0]->grab_focus();
    viewport.step();
    EXPECT_EQ(focused(), screen->results_page().action_button);
    viewport.tap_key(engine::keys::TAB);
    viewport.step();
    EXPECT_EQ(focused(), screen->results_page().action_button) << "the page's one button keeps it";
}

// Needs no screen, since the warning is built from a `LeaveCost` alone.
TEST(InvestigationScreenWords, TheLeaveWarningNamesStrikesCluesAndTheEnd) {
    auto horror = std::make_shared<LocationHorrorData>();
    horror->name = "Rat";
    auto other = std::make_shared<LocationHorrorData>();
    other->name = "Toll";
    LocationCostData bite;
    bite.health = 2;
    struct Case {
        std::vector<std::shared_ptr<const LocationCardData>> strikes;
        int clues;
        bool ends;
        std::string warning;
    };
    // Equal names are grouped in the order in which they first appear, and damage is added up:
    // Rat, Toll, Rat at 2 each reads "Rat ×2, Toll" with −6. One strike takes "strikes", more take
    // "strike", and a cost of nothing gives an empty text.
    std::vector<Case> cases{
        {{}, 0, false, ""},
        {{horror}, 0, false, "Leaving now: Rat strikes (−2 Health)."},
        {{horror, horror}, 0, false, "Leaving now: Rat ×2 strike (−4 Health)."},
        {{horror, other, horror}, 1, false, "Leaving now: Rat ×2, Toll strike (−6 Health). 1 Clue left behind."},
        {{}, 3, true, "Leaving now: 3 Clues left behind. This would end your notes."},
    };
    for (const Case& c : cases) {
        LeaveCost cost;
        for (const auto& card : c.strikes) {
            // The damage comes from `bite` and not from the horrors, whose own damage fields are
            // left as they were made.
            cost.add(card, 0, bite);
        }
        cost.forfeited_clues = c.clues;
        cost.ends_run = c.ends;
        EXPECT_EQ(InvestigationScreen::leave_warning(cost), c.warning);
    }
}

TEST_F(InvestigationScreenTest, ColdCardsShareOneLineAndStrikesReplaceEachOther) {
    open();
    auto row = runner->scene()->row();
    ASSERT_EQ(row.size(), 3u);
    // Called directly, with the strikes first and the cards gone cold second, so the message can
    // be checked without playing up to such a refill.
    screen->show_refill({}, {row[0], row[2]});
    EXPECT_EQ(screen->message_text(), InvestigationScreen::cold_line(row[0]->name + ", " + row[2]->name));
    EXPECT_EQ(screen->message_colour(), Palette::WARNING());
    // Outside leaving, each strike line replaces the message.
    auto rat = fixture.data->locations->get_deck("cellar")->cards;
    std::shared_ptr<const LocationCardData> horror;
    // `rat` holds the cellar's whole card list; the loop picks the one horror out by its id.
    for (const auto& card : rat) {
        if (card->id == "cellar_rat")
            horror = card;
    }
    ASSERT_NE(horror, nullptr);
    screen->show_refill({horror, horror}, {});
    // Two strikes were shown and a single line is left, which tells replacing from chaining.
    EXPECT_EQ(screen->message_text(), "Rat strikes: you lose 1 Health.");
}

TEST_F(InvestigationScreenTest, BackOnTheEndingPageDeletesExactlyTheSaveAtItsPath) {
    open();
    std::string other = "user://save/other.json";
    ASSERT_EQ(SaveManager::save(*runner, screen->save_path), WriteError::OK);
    // A second save beside the first. It must survive, or the deletion would be reaching further
    // than the screen's own path.
    ASSERT_EQ(SaveManager::save(*runner, other), WriteError::OK);
    int back = 0;
    screen->back_to_title_requested.connect([&back] { ++back; });
    // Ends the run directly through the shared runner; the next step is when the ending page is
    // seen.
    runner->run().lose_health(runner->run().max_health());
    viewport.step();
    ASSERT_TRUE(screen->ending_page().is_visible());
    EXPECT_EQ(screen->ending_page().title_text(), "Cut short");
    EXPECT_EQ(screen->report_detail(), "ending");
    screen->ending_page().back_button->pressed.emit();
    EXPECT_EQ(back, 1);
    // No step comes between the press and these checks, so the deletion and the signal both happen
    // within the press.
    EXPECT_FALSE(SaveManager::has_save(screen->save_path));
    EXPECT_TRUE(SaveManager::has_save(other));
}

TEST_F(InvestigationScreenTest, HooksFollowTheRowAndDockUnderPages) {
    open();
    viewport.step(2);
    ASSERT_EQ(screen->card_views().size(), 3u);
    LocationCardView* first = screen->card_views()[0];
    Json pinned{{"kind", "row"}, {"index", 0}};
    auto spot = screen->tip_spot(pinned);
    ASSERT_TRUE(spot.has_value());
    EXPECT_GT(spot->subject.size.x, 0.0f);
    ASSERT_TRUE(spot->neighbours.has_value());
    // The other two of the three cards on the row.
    EXPECT_EQ(spot->neighbours->size(), 2u);
    screen->mark_tip_subject(pinned, true);
    EXPECT_TRUE(first->bracketed());
    // An empty subject with `false` takes the mark off whatever card had it, without naming the
    // card again.
    screen->mark_tip_subject({}, false);
    EXPECT_FALSE(first->bracketed());
    auto leave = screen->tip_spot(Json{{"kind", "leave"}});
    ASSERT_TRUE(leave.has_value());
    EXPECT_EQ(leave->subject, screen->leave_button->global_rect());
    EXPECT_EQ(screen->tip_spot(Json{{"kind", "hand"}})->subject.size.x, 0.0f);

    // A lifted card is no desk, even above its unlifted box.
    screen->select_card(0);
    viewport.step(2);
    engine::Rect2 box = first->global_rect();
    // `lift()` is in the card's own units; multiplied by the scale it gives the rise on screen.
    float lift = static_cast<float>(first->lift()) * first->card_scale();
    ASSERT_GT(lift, 2.0f);
    // Half the lift above the resting box: with a lift of 12 the point is 6 above the edge. It
    // lies on the raised card but outside `global_rect()`, which stays where the unlifted card
    // was.
    engine::Vec2 above{box.position.x + box.size.x / 2.0f, box.position.y - lift / 2.0f};
    EXPECT_FALSE(screen->tip_desk(above));
    screen->select_card(0);
    viewport.step(2);
    // The same point becomes desk once the card has sunk back, so the answer follows the lift and
    // not a fixed zone.
    EXPECT_TRUE(screen->tip_desk({box.position.x + box.size.x / 2.0f, box.position.y - lift / 2.0f}));

    // The notice band under a message waits for its hold; a page sends the notice to the top band.
    EXPECT_EQ(screen->unlock_notice_spot()->kind, NoticeSpot::Kind::RECT);
    // One press is enough: it brings up the leave warning, and that message is what the notice has
    // to wait for.
    screen->press_leave();
    EXPECT_EQ(screen->unlock_notice_spot()->kind, NoticeSpot::Kind::AFTER_HOLD);
}

TEST(RestPanelTest, ChoicesCarryTheirAmountsAndThePickerComesBack) {
    FixtureStory fixture;
    testing::HeadlessViewport viewport{false};
    auto runner = StoryRunner::new_story(fixture.story, *fixture.data, 7);
    ASSERT_NE(runner, nullptr);
    auto* screen = viewport.root().make_child<engine::Control>("Screen");
    screen->set_theme(UiTheme::build());
    screen->set_rect({0, 0, 1280, 720});
    auto* panel = screen->make_child<RestPanel>();
    EXPECT_FALSE(panel->is_visible());
    RunState& run = runner->run();
    // The amounts checked below are percentages of this maximum, so a change in the fixture stops
    // the test here and not at a puzzling caption.
    ASSERT_EQ(run.max_health(), 50);
    std::vector<std::pair<RestPanel::Choice, CardRef>> picked;
    panel->chosen.connect(
        [&picked](RestPanel::Choice choice, const CardRef& card) { picked.emplace_back(choice, card); });

    // The last two arguments are the percentages for Health and Sanity; 0 still gets its button,
    // with "+0".
    panel->show_rest(run, *fixture.data, "Rest.", "", 33, 0);
    viewport.step();
    std::vector<std::string> texts;
    for (CaptionButton* button : panel->choice_buttons()) {
        texts.push_back(button->text());
    }
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Rest: +16 Health");  // 50 × 33 / 100 = 16.5, cut
    EXPECT_EQ(texts[1], "Steady your nerves: +0 Sanity");
    EXPECT_EQ(panel->line_text(), "Rest.");
    panel->choice_buttons()[0]->pressed.emit();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].first, RestPanel::Choice::HEALTH);
    // Resting concerns no card, so the signal carries a null one; a listener must look at the
    // choice before it uses the card.
    EXPECT_EQ(picked[0].second, nullptr);

    // Without the two percentages this time. The greyed names are put into a line of their own
    // under the first.
    panel->show_rest(run, *fixture.data, "Rest.", "Bright ×2");
    EXPECT_EQ(panel->line_text(), "Rest.\nThe colour greys: Bright ×2.");
    std::vector<CaptionButton*> buttons = panel->choice_buttons();
    auto upgrade = std::find_if(buttons.begin(), buttons.end(), [](CaptionButton* b) {
        // `LABELS` is indexed by the enum's value, so its order has to follow the order of
        // `Choice`.
        return b->text() == RestPanel::LABELS[static_cast<int>(RestPanel::Choice::UPGRADE)];
    });
    ASSERT_NE(upgrade, buttons.end());
    // The comma runs a step first and then reads the size, so the width kept for comparison is the
    // one laid out with the new texts.
    engine::Vec2 page_size = (viewport.step(), panel->page().size());
    (*upgrade)->pressed.emit();
    viewport.step();
    EXPECT_TRUE(panel->is_upgrading());
    EXPECT_EQ(panel->picker().caption_text(), RestPanel::UPGRADE_CAPTION);
    // While the picker is open, the choices behind it can be reached neither by keys nor by
    // pointer.
    EXPECT_EQ(panel->choice_buttons()[0]->focus_mode(), engine::FocusMode::NONE);
    EXPECT_EQ(panel->choice_buttons()[0]->mouse_filter(), engine::PointerFilter::IGNORE);
    // Opening the picker must not make the page wider or narrower.
    EXPECT_EQ(panel->page().size().x, page_size.x);
    ASSERT_FALSE(panel->picker().card_views().empty());
    HandCardView* view = panel->picker().card_views()[0];
    // The picker shows each card as it would be after the upgrade, as the first one tells.
    EXPECT_TRUE(view->upgraded());
    panel->picker().back_button().pressed.emit();
    viewport.step();
    EXPECT_FALSE(panel->is_upgrading());
    // Going back makes the choices reachable by keys again, so the player can still pick another
    // rest.
    EXPECT_NE(panel->choice_buttons()[0]->focus_mode(), engine::FocusMode::NONE);
}

}  // namespace
}  // namespace quennor
