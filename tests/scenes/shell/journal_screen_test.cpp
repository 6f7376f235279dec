/*
 * Checks the journal's three pages for an empty and a filled profile, its replays, its answers to
 * the screen hooks, and its keys. The game data is loaded once, from a content tree with one
 * altered trigger, and shared by the tests. JournalRig builds a bare journal, and setup() then
 * fills it either from a profile path or from a profile passed in memory. Small walkers collect
 * label texts and seals from the node tree, so the tests compare what a page shows with what the
 * data and the profile hold.
 */
#include "scenes/shell/journal_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/achievements/achievement_data.h"
#include "core/achievements/achievement_database.h"
#include "core/data/cutscene_data.h"
#include "core/data/cutscene_database.h"
#include "core/data/game_data.h"
#include "core/data/lore_data.h"
#include "core/data/lore_database.h"
#include "engine/input_event.h"
#include "engine/key.h"
#include "engine/label.h"
#include "engine/scroll_container.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/shell/achievement_seal.h"
#include "scenes/shell/achievements_page.h"
#include "scenes/shell/cutscene_player.h"
#include "scenes/shell/lore_page.h"
#include "scenes/shell/unlock_notice.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/content_tree.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {

namespace {

// The packaged content, with the low-water season's end naming the thaw's cutscene as well, so one
// cutscene stands under two triggers of the story.
std::shared_ptr<const GameData> journal_content() {
    // The static is filled on the first call, and later calls return the same data. Loading
    // everything is done once, and the tests must treat the result as read-only, which the const
    // enforces.
    static std::shared_ptr<const GameData> data = [] {
        testing::ContentTree tree;
        Json story = *json::parse(tree.read("data/stories/quennor_mere.json"));
        for (Json& trigger : story["cutscenes"]) {
            // After this change two triggers name thaw_ends, so a journal that listed triggers
            // instead of cutscenes would show it twice.
            if (trigger["cutscene"] == "low_water_ends") {
                trigger["cutscene"] = "thaw_ends";
            }
        }
        tree.write("data/stories/quennor_mere.json", story.dump(2));
        // The altered story must be written before this point: the root stays redirected to the
        // tree just until the lambda returns, and load_all() reads from it in that time.
        testing::PackagedRoot root(tree.root());
        return GameData::load_all();
    }();
    return data;
}

// What the visible labels under a node read, in tree order.
void collect_texts(const engine::Node& node, std::vector<std::string>& into) {
    // A hidden node ends the walk for its whole subtree, since nothing beneath it is seen either.
    // A node that is not drawn at all has no visibility of its own, so its children are still
    // visited.
    if (const auto* drawn = dynamic_cast<const engine::CanvasNode*>(&node); drawn && !drawn->is_visible()) {
        return;
    }
    // A node waiting to be freed stays in the tree until a later frame. Without this test the old
    // rows of a rebuilt page would be read along with the new ones.
    if (node.is_freeing()) {
        return;
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) {
        into.push_back(label->text());
    }
    for (int i = 0; i < node.child_count(); ++i) {
        collect_texts(*node.child(i), into);
    }
}

std::vector<std::string> texts(const engine::Node& node) {
    std::vector<std::string> found;
    collect_texts(node, found);
    return found;
}

// Matches a label's whole text, not a part of it: a label reading "Rang the Bell" is not found by
// searching for "Rang".
bool has_text(const engine::Node& node, const std::string& text) {
    const std::vector<std::string> found = texts(node);
    return std::find(found.begin(), found.end(), text) != found.end();
}

// Collects the seals in tree order. Unlike the text walk it does not skip hidden nodes, just those
// being freed, and the pointers it returns are good while the page keeps those seals.
std::vector<const AchievementSeal*> seals(const engine::Node& node) {
    std::vector<const AchievementSeal*> found;
    // The lambda calls itself, which it can do through a std::function variable captured by
    // reference.
    std::function<void(const engine::Node&)> walk = [&](const engine::Node& at) {
        if (at.is_freeing()) {
            return;
        }
        if (const auto* seal = dynamic_cast<const AchievementSeal*>(&at)) {
            found.push_back(seal);
        }
        for (int i = 0; i < at.child_count(); ++i) {
            walk(*at.child(i));
        }
    };
    walk(node);
    return found;
}

// Counts the achievements the page is expected to list. Those that are not available are left out
// here, so the total in the count line must leave them out as well.
int listed_achievements(const GameData& data) {
    int count = 0;
    for (const AchievementData* achievement : data.achievements->get_all()) {
        count += achievement->is_available() ? 1 : 0;
    }
    return count;
}

// A profile that saw the opening and the thaw's end, earned the secret bell achievement and a plain one,
// and found every lore entry.
PlayerProfile seeded_profile(const GameData& data) {
    // The profile is filled in memory and not saved. A test that needs a file saves it itself; the
    // others hand setup() a pointer.
    PlayerProfile profile;
    profile.add_cutscene("quennor_intro", {});
    profile.add_cutscene("thaw_ends", {});
    profile.earn(data.achievements->get_achievement("ach_rang_the_bell"));
    profile.earn(data.achievements->get_achievement("ach_survey_complete"));
    for (const LoreData* entry : data.lore->for_story("quennor_mere")) {
        profile.find_lore(entry->id);
    }
    return profile;
}

struct JournalRig {
    testing::HeadlessViewport viewport;
    JournalScreen* journal = nullptr;

    // The defaults suit tests that do not need a window; the tab test asks for one. The frame
    // stepped here lays the journal out before setup() is called.
    explicit JournalRig(bool window = false, int width = 1280, int height = 720) : viewport(window, width, height) {
        journal = viewport.root().make_child<JournalScreen>();
        viewport.step();
    }
};

}  // namespace

TEST(JournalScreenTest, AFreshProfileShowsEveryPageEmpty) {
    auto data = journal_content();
    testing::TempDir dir;
    JournalRig rig;
    JournalScreen& journal = *rig.journal;
    // The directory is new and holds no profile.json, so this also covers a first start: a path
    // without a file counts as an empty profile.
    journal.setup(data, dir.file("profile.json"));
    rig.viewport.step();

    EXPECT_EQ(journal.shown_page(), JournalScreen::Page::CUTSCENES);
    EXPECT_TRUE(journal.replay_buttons().empty());
    EXPECT_FALSE(journal.count_line()->is_visible());
    EXPECT_EQ(journal.empty_line()->text(), JournalScreen::EMPTY_TEXT);
    EXPECT_FALSE(journal.scroll_area()->is_visible());

    // The selection goes through the tabs here and through show_page() further down, so both ways
    // are covered. The cast works because the tabs stand in the order of the Page values.
    journal.tabs()->select(static_cast<int>(JournalScreen::Page::ACHIEVEMENTS));
    rig.viewport.step();
    const int listed = listed_achievements(*data);
    EXPECT_EQ(journal.count_line()->text(), format(JournalScreen::ACHIEVEMENTS_COUNT, 0, listed));
    EXPECT_EQ(journal.empty_line()->text(), JournalScreen::ACHIEVEMENTS_EMPTY_TEXT);
    // This page differs from the other two: the line saying that nothing is earned stands together
    // with the list, where they hide the list when empty.
    EXPECT_TRUE(journal.empty_line()->is_visible());
    EXPECT_TRUE(journal.scroll_area()->is_visible()) << "every achievement is listed, locked or secret";
    EXPECT_EQ(static_cast<int>(seals(*journal.achievements_page()).size()), listed);
    EXPECT_TRUE(has_text(*journal.achievements_page(), AchievementsPage::SECRET_NAME));
    // A secret achievement must not give its name away before it is earned, so the placeholder
    // name is present and the real one absent.
    EXPECT_FALSE(has_text(*journal.achievements_page(), "Rang the Bell"));

    journal.show_page(JournalScreen::Page::LORE);
    // Read without stepping a frame: show_page() updates the lines at once.
    EXPECT_EQ(journal.count_line()->text(),
              format(JournalScreen::LORE_COUNT, 0, static_cast<int>(data->lore->size())));
    EXPECT_EQ(journal.empty_line()->text(), JournalScreen::LORE_EMPTY_TEXT);
    EXPECT_FALSE(journal.scroll_area()->is_visible());

    // The page shown survives another setup.
    journal.setup(data, dir.file("profile.json"));
    // The shown page and the selected tab are separate values, and a new setup() has to leave both
    // on the lore page.
    EXPECT_EQ(journal.shown_page(), JournalScreen::Page::LORE);
    EXPECT_EQ(journal.tabs()->selected(), static_cast<int>(JournalScreen::Page::LORE));
}

TEST(JournalScreenTest, ASeededProfileListsCutscenesOnceAndShowsEarnedSeals) {
    auto data = journal_content();
    const PlayerProfile profile = seeded_profile(*data);
    JournalRig rig;
    JournalScreen& journal = *rig.journal;
    // With an empty path the profile comes from the pointer, and no file is involved.
    journal.setup(data, "", &profile);
    rig.viewport.step();

    ASSERT_EQ(journal.replay_buttons().size(), 2u) << "the thaw's end under two triggers is listed once";
    EXPECT_EQ(journal.replay_buttons()[0]->text(), data->cutscenes->get_cutscene("quennor_intro")->title);
    EXPECT_FALSE(journal.empty_line()->is_visible());

    journal.show_page(JournalScreen::Page::ACHIEVEMENTS);
    EXPECT_EQ(journal.achievements_page()->earned_count(), 2);
    EXPECT_EQ(journal.count_line()->text(),
              format(JournalScreen::ACHIEVEMENTS_COUNT, 2, listed_achievements(*data)));
    EXPECT_FALSE(journal.empty_line()->is_visible());
    const AchievementData* bell = data->achievements->get_achievement("ach_rang_the_bell");
    EXPECT_TRUE(has_text(*journal.achievements_page(), bell->name)) << "an earned secret shows its name";
    EXPECT_TRUE(has_text(*journal.achievements_page(), bell->hint));
    EXPECT_TRUE(has_text(*journal.achievements_page(), AchievementsPage::EXPEDITION_GROUP));
    int earned = 0;
    int secret = 0;
    for (const AchievementSeal* seal : seals(*journal.achievements_page())) {
        earned += seal->state() == AchievementSeal::State::EARNED ? 1 : 0;
        secret += seal->state() == AchievementSeal::State::SECRET ? 1 : 0;
    }
    EXPECT_EQ(earned, 2);
    // The earned secret counts as EARNED, not SECRET, so the one left is a secret that this
    // profile has not earned.
    EXPECT_EQ(secret, 1) << "the other secret one";

    journal.show_page(JournalScreen::Page::LORE);
    EXPECT_EQ(journal.lore_page()->found_count(), static_cast<int>(data->lore->for_story("quennor_mere").size()));
    EXPECT_TRUE(journal.scroll_area()->is_visible());
    EXPECT_FALSE(journal.empty_line()->is_visible());
}

TEST(JournalScreenTest, AReplayRecordsNothingAndAnswersTheHooks) {
    auto data = journal_content();
    testing::TempDir dir;
    const std::string path = dir.file("profile.json");
    PlayerProfile profile = seeded_profile(*data);
    ASSERT_EQ(profile.save(path), WriteError::OK);
    // The text is kept from before the replay, so that any write, even of a single changed field,
    // shows up in the comparison at the end.
    const std::string saved = *files::read_text(path);
    JournalRig rig;
    JournalScreen& journal = *rig.journal;
    // No profile pointer is passed, so this journal reads the saved file and has a path it could
    // write to. That makes it the case in which a replay might record something by mistake.
    journal.setup(data, path);
    rig.viewport.step();

    EXPECT_EQ(journal.report_detail(), "");
    EXPECT_EQ(journal.unlock_notice_spot(), UnlockNotice::top_spot(journal.global_rect()));
    ASSERT_EQ(journal.replay_buttons().size(), 2u);
    journal.replay_buttons()[0]->pressed.emit();
    CutscenePlayer* player = journal.cutscene_player();
    ASSERT_TRUE(player->is_playing());
    EXPECT_EQ(player->cutscene()->id, "quennor_intro");
    // Emitting the signal reaches the handler even while the cutscene covers the button, so it is
    // the handler itself that must refuse to start a second one.
    journal.replay_buttons()[1]->pressed.emit();
    EXPECT_EQ(player->cutscene()->id, "quennor_intro") << "a second replay button does nothing meanwhile";
    EXPECT_EQ(journal.report_detail(), "quennor_intro");
    // The answer has two layers. An empty optional means that the screen has no opinion and the
    // caller falls back to the top spot; a value that is none means that no notice may show.
    // During a replay it must be the second.
    EXPECT_TRUE(journal.unlock_notice_spot()->is_none());
    EXPECT_EQ(ScreenHooks::notice_spot_of(&journal, {0, 0, 10, 10}), NoticeSpot::none());

    // The limit keeps a cutscene that does not finish from hanging the test. A panel needs at most
    // two taps, one to complete its motion and one to go on, so 40 taps are enough for 20 panels.
    for (int i = 0; i < 40 && player->is_playing(); ++i) {
        player->tap();
    }
    ASSERT_FALSE(player->is_playing());
    EXPECT_EQ(journal.report_detail(), "");
    EXPECT_EQ(ScreenHooks::notice_spot_of(&journal, {0, 0, 10, 10}), UnlockNotice::top_spot(journal.global_rect()));
    EXPECT_EQ(*files::read_text(path), saved) << "the replay wrote nothing";
    EXPECT_EQ(journal.profile().cutscene_events(), profile.cutscene_events());

    // A screen without hooks answers the neutral ones.
    engine::Control plain;
    EXPECT_EQ(ScreenHooks::of(&plain), nullptr);
    // A control without hooks gets the top spot of the rectangle passed in, whereas the journal
    // above answered with its own rectangle and ignored the one passed.
    EXPECT_EQ(ScreenHooks::notice_spot_of(&plain, {0, 0, 10, 10}), UnlockNotice::top_spot({0, 0, 10, 10}));
    ScreenHooks none;
    EXPECT_EQ(none.report_detail(), "");
    EXPECT_FALSE(none.unlock_notice_spot().has_value());
    EXPECT_FALSE(none.tip_spot(Json::object()).has_value());
    EXPECT_FALSE(none.tip_desk({1, 1}));
    EXPECT_EQ(none.cutscene_player(), nullptr);
}

// The tabs stand one height whichever is selected, and keep their widths when the selection moves.
TEST(JournalScreenTest, TheTabsKeepOneHeight) {
    auto data = journal_content();
    testing::TempDir dir;
    JournalRig rig(true);
    rig.journal->setup(data, dir.file("profile.json"));
    rig.viewport.step(2);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        rig.journal->show_page(static_cast<JournalScreen::Page>(page));
        rig.viewport.step(2);
        const auto& tabs = rig.journal->tabs()->buttons();
        for (const CaptionButton* tab : tabs) {
            // Each tab is compared with the first, in height and in top edge, so a selected tab
            // that grew or rose would fail on whichever page it belongs to.
            EXPECT_FLOAT_EQ(tab->size().y, tabs.front()->size().y) << tab->text();
            EXPECT_FLOAT_EQ(tab->global_rect().position.y, tabs.front()->global_rect().position.y) << tab->text();
        }
    }
}

// Escape leaves the journal as it leaves every other page, from whichever control has the focus; not while a
// cutscene plays over it, and not while the journal is hidden.
TEST(JournalScreenTest, CancelGoesBack) {
    auto data = journal_content();
    testing::TempDir dir;
    const std::string path = dir.file("profile.json");
    ASSERT_EQ(seeded_profile(*data).save(path), WriteError::OK);
    JournalRig rig;
    JournalScreen& journal = *rig.journal;
    journal.setup(data, path);
    int backs = 0;
    journal.back_requested.connect([&] { ++backs; });
    rig.viewport.step();
    rig.viewport.tap_key(engine::keys::ESCAPE);
    rig.viewport.step();
    EXPECT_EQ(backs, 1) << "with nothing focused";
    journal.tabs()->buttons().at(1)->grab_focus();
    rig.viewport.tap_key(engine::keys::ESCAPE);
    rig.viewport.step();
    EXPECT_EQ(backs, 2) << "from a tab";
    ASSERT_FALSE(journal.replay_buttons().empty());
    // The replay buttons belong to this page, so it is shown again before one is pressed, whatever
    // the focus on another tab has changed.
    journal.show_page(JournalScreen::Page::CUTSCENES);
    journal.replay_buttons()[0]->pressed.emit();
    ASSERT_TRUE(journal.cutscene_player()->is_playing());
    // The playing cutscene gets this key first, so the journal must not count it as a wish to
    // leave.
    rig.viewport.tap_key(engine::keys::ESCAPE);
    rig.viewport.step();
    EXPECT_EQ(backs, 2) << "while a cutscene plays";
    // Makes sure that the cutscene is over, so that the last Escape is ignored because the journal
    // is hidden and for no other reason.
    for (int i = 0; i < 40 && journal.cutscene_player()->is_playing(); ++i) {
        journal.cutscene_player()->tap();
    }
    journal.hide();
    rig.viewport.tap_key(engine::keys::ESCAPE);
    rig.viewport.step();
    EXPECT_EQ(backs, 2) << "while hidden";
}

TEST(JournalScreenTest, AnOverflowingLorePageScrollsByKeys) {
    auto data = journal_content();
    const PlayerProfile profile = seeded_profile(*data);
    JournalRig rig;
    JournalScreen& journal = *rig.journal;
    journal.setup(data, "", &profile);
    journal.show_page(JournalScreen::Page::LORE);
    rig.viewport.step(3);
    // Everything below needs a list longer than the page; without an overflow the keys would have
    // nothing to move.
    ASSERT_TRUE(journal.overflows());
    engine::ScrollContainer& scroll = *journal.scroll_area();
    EXPECT_NE(scroll.focus_mode(), engine::FocusMode::NONE);
    scroll.grab_focus();

    const auto line = static_cast<float>(kit::style("body-l").line);
    // Calls the journal's key handler directly, because its return value tells whether the key was
    // used, which a key tapped through the viewport does not show.
    auto press = [&](engine::KeyCode key) {
        engine::KeyEvent event;
        event.keycode = key;
        event.pressed = true;
        return journal.scroll_key(event);
    };
    rig.viewport.tap_key(engine::keys::DOWN);
    rig.viewport.step();
    EXPECT_FLOAT_EQ(scroll.scroll_vertical(), line) << "one body-l line";
    EXPECT_TRUE(scroll.has_focus());
    EXPECT_TRUE(press(engine::keys::END));
    EXPECT_FLOAT_EQ(scroll.scroll_vertical(), scroll.vertical_scroll_max());
    // Returning false leaves the key to the normal focus movement, so a reader at the end of the
    // text can get out of the list with the same key. The same holds for Up at the top.
    EXPECT_FALSE(press(engine::keys::DOWN)) << "at the bottom the key passes on";
    EXPECT_TRUE(press(engine::keys::HOME));
    EXPECT_FLOAT_EQ(scroll.scroll_vertical(), 0.0f);
    EXPECT_FALSE(press(engine::keys::UP));

    // Scrolling to the end first gives the page change a position to reset; starting from 0 the
    // check would prove nothing.
    press(engine::keys::END);
    journal.show_page(JournalScreen::Page::ACHIEVEMENTS);
    journal.show_page(JournalScreen::Page::LORE);
    EXPECT_FLOAT_EQ(scroll.scroll_vertical(), 0.0f) << "a page change scrolls to the top";

    journal.show_page(JournalScreen::Page::CUTSCENES);
    rig.viewport.step();
    EXPECT_FALSE(journal.overflows()) << "the cutscene page never takes the scroll area's focus";
}

TEST(JournalScreenTest, ThePagesLookLikeTheGoldens) {
    auto data = journal_content();
    const PlayerProfile profile = seeded_profile(*data);
    const std::pair<JournalScreen::Page, const char*> pages[] = {{JournalScreen::Page::CUTSCENES, "journal_cutscenes"},
                                                                 {JournalScreen::Page::ACHIEVEMENTS,
                                                                  "journal_achievements"},
                                                                 {JournalScreen::Page::LORE, "journal_lore"}};
    for (const auto& [shown, name] : pages) {
        const JournalScreen::Page page = shown;  // a lambda may not capture a structured binding under clang 14
        // The journal is set up afresh for each viewport handed in, with the profile passed in
        // memory, so the pictures do not depend on a file.
        testing::check_screen_goldens(name, [&](testing::HeadlessViewport& viewport) {
            auto* journal = viewport.root().make_child<JournalScreen>();
            journal->setup(data, "", &profile);
            journal->show_page(page);
        });
    }
}

}  // namespace quennor
