#include "scenes/shell/main_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>
#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_content.h"
#include "core/feedback/feedback_config.h"
#include "core/expedition/expedition_database.h"
#include "core/feedback/report_input.h"
#include "core/playtest/recording_consent.h"
#include "core/playtest/run_recording.h"
#include "core/save/save_load_result.h"
#include "core/save/save_manager.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/combat/combat.h"
#include "platform/os.h"
#include "core/playtest/run_actions.h"
#include "core/rewards/card_reward.h"
#include "core/story/legal_actions.h"
#include "engine/label.h"
#include "engine/key.h"
#include "engine/timer.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/metadata.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/combat/reward_panel.h"
#include "scenes/common/caption_button.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/investigation/location_card_view.h"
#include "scenes/playtest/consent_screen.h"
#include "scenes/shell/journal_screen.h"
#include "scenes/feedback/report_sender.h"
#include "scenes/settings/settings_screen.h"
#include "scenes/shell/archive_screen.h"
#include "scenes/shell/tip_layer.h"
#include "scenes/start/content_warning_screen.h"
#include "scenes/start/start_pieces.h"
#include "scenes/start/start_screen.h"
#include "scenes/update/update_checker.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"
#include "scenes/common/caption_button.h"
#include "scenes/shell/cutscene_player.h"
#include "scenes/investigation/dead_end_panel.h"
#include "scenes/investigation/ending_panel.h"
#include "scenes/investigation/rest_panel.h"
#include "scenes/investigation/results_panel.h"
#include "engine/image.h"
#include "scenes/common/palette.h"
#include <random>

namespace quennor {
namespace {

using testing::HeadlessViewport;
using Runner = MainScene::Runner;

// What the stand-ins were asked, in order.
using Calls = std::vector<std::string>;

struct FakeInvestigation : InvestigationScreen {
    explicit FakeInvestigation(Calls& calls) : calls(calls) {}
    void start_story(std::shared_ptr<const GameData> content, const std::string& story_id, std::int64_t) override {
        calls.push_back("start_story " + story_id);
        // Seed 7 is used whatever number is passed in, so a story started through this screen
        // begins the same way on each run of the tests.
        runner = Runner(StoryRunner::new_story(*content->stories->get_story(story_id), *content, 7));
    }
    void resume(std::shared_ptr<const GameData>, std::shared_ptr<StoryRunner> shown) override {
        calls.push_back("resume");
        runner = std::move(shown);
    }
    void show_refill(const std::vector<Card>& struck, const std::vector<Card>& cold) override {
        // Logs the two counts only and never looks at the cards, so a test can pass null cards:
        // two struck and one cold become "refill 2 1".
        calls.push_back(format("refill %d %d", static_cast<int>(struck.size()), static_cast<int>(cold.size())));
    }
    void show_dead_end(bool recorded) override { calls.push_back(recorded ? "dead_end recorded" : "dead_end"); }
    Calls& calls;
};

struct FakeCombat : CombatScreen {
    explicit FakeCombat(Calls& calls) : calls(calls) {}
    void show_runner(std::shared_ptr<const GameData>, std::shared_ptr<StoryRunner> shown) override {
        calls.push_back("combat");
        runner = std::move(shown);
    }
    void show_journal(const std::string& text) override { calls.push_back("journal " + text); }
    // Plays the fight and its reward out through the action protocol, saves, and goes back; false when the
    // run was lost on the way.
    bool end_fight(std::int64_t walk_seed) {
        // False when no runner was shown, or when the walk stopped before both the fight and its
        // reward were gone. Waiting for the reward too means the run is back outside the fight
        // when the location is shown again.
        bool ended = runner && testing::play_until(*runner, walk_seed, [](const StoryRunner& r) {
            return r.combat() == nullptr && r.reward() == nullptr;
        });
        // Saves even when the walk fell short, so the file matches the runner however the fight
        // went. The result is dropped because the callers look at the runner and not at the file.
        if (runner) {
            (void)SaveManager::save(*runner, save_path);
        }
        // Emitted after the save, since MainScene answers by replacing this screen. The old screen
        // is freed only at the end of the frame, so returning from here afterwards still works.
        fight_finished.emit();
        return ended;
    }
    Calls& calls;
    std::shared_ptr<StoryRunner> runner;
};

struct FakeMap : MapScreen {
    explicit FakeMap(Calls& calls) : calls(calls) {}
    void setup(std::shared_ptr<const GameData>, std::shared_ptr<StoryRunner>) override {
        // The real map saves and may emit at once: its signals must already lead somewhere.
        calls.push_back(format("map %d", static_cast<int>(journal_requested.connection_count())));
    }
    Calls& calls;
};

struct FakeDeck : DeckPage {
    explicit FakeDeck(Calls& calls) : calls(calls) {}
    void open(const std::vector<CardRef>& cards, const CardDatabase*, const std::string&,
              const std::string&) override {
        calls.push_back(format("deck %d", static_cast<int>(cards.size())));
    }
    Calls& calls;
};

struct FakeShop : ShopScreen {
    explicit FakeShop(Calls& calls) : calls(calls) {}
    void setup(std::shared_ptr<const GameData>, std::shared_ptr<StoryRunner>) override {
        // The same check of order as the map's: "shop 1" means the way out was connected when
        // setup ran, while "shop 0" would mean that a signal sent during setup was lost.
        calls.push_back(format("shop %d", static_cast<int>(left.connection_count())));
    }
    Calls& calls;
};

struct FakeBetweenActs : BetweenActsPage {
    explicit FakeBetweenActs(Calls& calls) : calls(calls) {}
    void setup(std::shared_ptr<const GameData>, std::shared_ptr<StoryRunner>) override {
        calls.push_back(format("between_acts %d", static_cast<int>(went_on.connection_count())));
    }
    Calls& calls;
};

struct FakeConsent : ConsentScreen {
    // Records only that a config arrived. A null config leaves the flag false, and the consent
    // test then fails on it.
    void setup(std::shared_ptr<const RecordingConfig> config) override { set_up = config != nullptr; }
    bool set_up = false;
};

// An update store whose probation and marking the test decides.
struct FakeStore : UpdateStore {
    // The count is a reference, so it carries on over several stores, while the answer is copied
    // when the store is made. A test that changes its answer later is therefore seen only by
    // stores made after the change.
    explicit FakeStore(int& marks, bool marks_good) : UpdateStore("user://updates"), marks(marks), good(marks_good) {}
    bool mark_good() override {
        ++marks;
        return good;
    }
    // Probation doesn't depend on what lies in the user folder: with the metadata key set, the
    // pack counts as on trial until marking it succeeds.
    [[nodiscard]] bool in_trial() const override { return true; }
    int& marks;
    bool good;
};

std::shared_ptr<const GameData> packaged() {
    // An aliasing pointer with an empty owner: it points at the shared packaged data but never
    // deletes it. Many scenes can hold it at once, and the data has to outlive them all.
    return {std::shared_ptr<void>(), &testing::packaged_data()};
}

class MainSceneTest : public ::testing::Test {
protected:
    // The trial key is set through free functions and isn't held by the fixture, so it would stay
    // behind after a test that ends on probation and put the next test's MainScene on probation
    // too.
    void TearDown() override { metadata::remove(UpdateStore::TRIAL_META); }

    // Main with stand-ins for every in-run screen, started in the viewport after `configure`.
    MainScene& start(const std::function<void(MainScene&)>& configure = {}) {
        // Built and filled in completely before it enters the tree, because start-up reads the
        // content, the arguments and the screen factories.
        auto made = std::make_unique<MainScene>();
        made->game_data = packaged();
        made->user_args = {};
        made->debug_build = false;
        made->screens.investigation = [this] { return std::make_unique<FakeInvestigation>(calls); };
        made->screens.combat = [this] { return std::make_unique<FakeCombat>(calls); };
        made->screens.map = [this] { return std::make_unique<FakeMap>(calls); };
        made->screens.deck = [this] { return std::make_unique<FakeDeck>(calls); };
        made->screens.shop = [this] { return std::make_unique<FakeShop>(calls); };
        made->screens.between_acts = [this] { return std::make_unique<FakeBetweenActs>(calls); };
        // Runs after the defaults, so a test can swap or clear any of them, for example setting
        // the shop factory to null, and still before start-up sees them.
        if (configure) {
            configure(*made);
        }
        main = viewport.root().add(std::move(made));
        viewport.step();
        return *main;
    }

    template <typename T>
    T* shown() {
        return dynamic_cast<T*>(main->current_screen());
    }

    // A new Expedition of the packaged content, every location unlocked.
    static Runner expedition_runner(std::int64_t seed = 5) {
        const GameData& data = testing::packaged_data();
        const ExpeditionData& expedition = *data.expeditions->get_all().front();
        auto start = testing::everything_unlocked(data, expedition);
        // Regions come from the first story alone, so each expedition made here has the same
        // region pool and differs only by its seed.
        auto regions = ExpeditionContent::regions_of(data, {testing::first_story().id});
        return Runner(StoryRunner::new_expedition(expedition, data, seed, start.unlocked, start.card_pool, regions));
    }

    // The first runner over a few walks that reaches the state.
    static Runner played_until(const std::function<Runner()>& make,
                               const std::function<bool(const StoryRunner&)>& stop) {
        // The factories used here repeat the same run seed, so the variety comes from the walk
        // number. Each try needs a new runner because a failed walk has already changed the last
        // one.
        for (std::int64_t walk = 1; walk <= 40; ++walk) {
            Runner runner = make();
            if (testing::play_until(*runner, walk, stop, 6000)) {
                return runner;
            }
        }
        // Reports the failure here but can't stop the calling test, so callers assert that the
        // runner isn't null before they use it.
        ADD_FAILURE() << "no walk reached the state";
        return nullptr;
    }

    // The warning was seen before: the title is the first page.
    static void warning_seen() {
        // Has to run before start(), which reads this file while MainScene starts. Without it the
        // first page is the content warning and not the title.
        Settings settings;
        settings.content_warning_seen = true;
        ASSERT_EQ(settings.save(Settings::DEFAULT_PATH), WriteError::OK);
    }

    static Runner story_runner() {
        return Runner(StoryRunner::new_story(testing::first_story(), testing::packaged_data(), 11));
    }

    // Members are destroyed from last to first, so the viewport and its scenes go before the user
    // folder they may still write to.
    testing::UserRoot user;
    HeadlessViewport viewport;
    MainScene* main = nullptr;
    Calls calls;
};

// One MainScene takes each run in turn, so every case also replaces the screen of the case before
// it.
TEST_F(MainSceneTest, AContinuedExpeditionShowsTheScreenOfItsState) {
    struct Case {
        const char* name;
        std::function<bool(const StoryRunner&)> stop;
        std::function<bool(engine::Control*)> shown;
    };
    // The map's condition holds at once, so its run is a fresh expedition with no action taken;
    // the others are walked until the state comes up.
    const std::vector<Case> cases = {
        {"map", [](const StoryRunner&) { return true; },
         [](engine::Control* c) { return dynamic_cast<FakeMap*>(c) != nullptr; }},
        {"shop", [](const StoryRunner& r) { return r.is_shopping(); },
         [](engine::Control* c) { return dynamic_cast<FakeShop*>(c) != nullptr; }},
        {"fight", [](const StoryRunner& r) { return r.combat() != nullptr; },
         [](engine::Control* c) { return dynamic_cast<FakeCombat*>(c) != nullptr; }},
        {"between acts", [](const StoryRunner& r) { return r.next_step() == StoryRunner::Step::BETWEEN_ACTS; },
         [](engine::Control* c) { return dynamic_cast<FakeBetweenActs*>(c) != nullptr; }},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runner runner = played_until([] { return expedition_runner(); }, c.stop);
        ASSERT_TRUE(runner);
        main->_continue_runner(runner);
        EXPECT_TRUE(c.shown(main->current_screen()));
        EXPECT_EQ(main->current_runner(), runner);
        // Lets the frame end, which frees the screen just replaced before the next case adds
        // another.
        viewport.step();
    }
    // Map, shop and between-acts pages had their signals connected before their setup.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "map 1"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "shop 1"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "between_acts 1"), calls.end());
}

TEST_F(MainSceneTest, TheBuiltShopAndPageBetweenActsLeadBackToTheMap) {
    start([](MainScene& m) {
        MainScreens built = MainScreens::built();
        m.screens.shop = built.shop;
        m.screens.between_acts = built.between_acts;
    });
    Runner shopping = played_until([] { return expedition_runner(); }, [](const StoryRunner& r) {
        return r.is_shopping();
    });
    ASSERT_TRUE(shopping);
    main->_continue_runner(shopping);
    auto* shop = main->current_screen();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(typeid(*shop), typeid(ShopScreen));
    EXPECT_EQ(static_cast<ShopScreen*>(shop)->save_path, main->expedition_save_path);
    // The test itself saves nothing, so this file was written on the way into the shop, and at the
    // expedition's path rather than the story's.
    EXPECT_TRUE(SaveManager::has_save(main->expedition_save_path));
    // Pressing the real button has two effects to check: the map is shown, and the run itself has
    // stopped shopping. If only the screen changed, continuing the run would open the shop again.
    static_cast<ShopScreen*>(shop)->leave_button().pressed.emit();
    EXPECT_NE(shown<FakeMap>(), nullptr);
    EXPECT_FALSE(shopping->is_shopping());
    viewport.step();

    Runner between = played_until([] { return expedition_runner(); }, [](const StoryRunner& r) {
        return r.next_step() == StoryRunner::Step::BETWEEN_ACTS;
    });
    ASSERT_TRUE(between);
    main->_continue_runner(between);
    auto* page = main->current_screen();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(typeid(*page), typeid(BetweenActsPage));
    auto* between_page = static_cast<BetweenActsPage*>(page);
    ASSERT_FALSE(between_page->recovery_ids().empty());
    // A recovery is picked first, then the page goes on. The walk stopped at its first pause
    // between acts, so the act reads 1 afterwards.
    between_page->choose(between_page->recovery_ids().front());
    EXPECT_TRUE(between_page->go_on());
    EXPECT_NE(shown<FakeMap>(), nullptr);
    EXPECT_EQ(between->expedition()->act, 1);
}

TEST_F(MainSceneTest, AStoryFightGoesBackToTheInvestigationWithItsRefill) {
    start();
    Runner runner = played_until([] { return story_runner(); }, [](const StoryRunner& r) { return r.combat(); });
    ASSERT_TRUE(runner);
    main->_continue_runner(runner);
    auto* combat = shown<FakeCombat>();
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->save_path, main->save_path);
    // The fight isn't played, so its outcome is set by hand: two struck cards and one cold. Null
    // entries are enough because only the sizes are logged.
    combat->struck_after_fight = {nullptr, nullptr};
    combat->cold_after_fight = {nullptr};
    // Drops the "combat" entry, leaving just the calls that the end of the fight causes.
    calls.clear();
    combat->fight_finished.emit();
    auto* investigation = shown<FakeInvestigation>();
    ASSERT_NE(investigation, nullptr);
    EXPECT_EQ(investigation->save_path, main->save_path);
    EXPECT_EQ(investigation->runner, runner);
    // The order matters: the location is shown first and the refill is announced on it afterwards.
    EXPECT_EQ(calls, (Calls{"resume", "refill 2 1"}));
    // The old screen is hidden at once and freed at the end of the frame.
    EXPECT_FALSE(combat->is_visible());
    viewport.step();
    // One screen plus six service nodes: the two senders, the feedback overlay, the unlock notice,
    // the tip layer and the how-to-play layer. The update checker isn't among them because this
    // run never reached the title. A leaked combat screen would make it eight.
    EXPECT_EQ(main->child_count(), 1 + 6);
}

TEST_F(MainSceneTest, AnExpeditionFightAwayFromAnyScenePutsTheMapBack) {
    start();
    // A fight with no scene behind it has no location to go back to, which is what sends the
    // player to the map.
    Runner runner = played_until([] { return expedition_runner(); }, [](const StoryRunner& r) {
        return r.combat() != nullptr && r.scene() == nullptr;
    });
    ASSERT_TRUE(runner);
    main->_continue_runner(runner);
    auto* combat = shown<FakeCombat>();
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->save_path, main->expedition_save_path);
    // The fight is still open in the runner when this is emitted, so the way back is chosen from
    // the run's scene and next step, not from the fight having been cleared.
    combat->fight_finished.emit();
    auto* map = shown<FakeMap>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->runner, runner);

    // The fight that ends an act leads between the acts.
    Runner boss = played_until([] { return expedition_runner(); }, [](const StoryRunner& r) {
        return r.next_step() == StoryRunner::Step::BETWEEN_ACTS;
    });
    ASSERT_TRUE(boss);
    // Calls the fight screen directly, because continuing a run in this state would open the page
    // between the acts at once and skip the return from a fight.
    main->_show_combat(boss);
    shown<FakeCombat>()->fight_finished.emit();
    EXPECT_NE(shown<FakeBetweenActs>(), nullptr);
}

TEST_F(MainSceneTest, TheBossIntroductionGoesToTheNextFightOnly) {
    start();
    Runner runner = expedition_runner();
    main->_continue_runner(runner);
    // The introduction arrives through the runner's signal while the map is showing, so MainScene
    // has to keep it until a fight is shown.
    runner->boss_reached.emit("The bell tolls.");
    EXPECT_EQ(main->boss_intro(), "The bell tolls.");
    main->_show_combat(runner);
    main->_show_combat(runner);
    // The journal text comes after the first fight's runner is shown and is missing from the
    // second: showing it uses it up. Kept any longer, the boss's words would open a later,
    // ordinary fight.
    EXPECT_EQ(calls, (Calls{"map 1", "combat", "journal The bell tolls.", "combat"}));
    EXPECT_EQ(main->save_path_for(runner.get()), main->expedition_save_path);
}

TEST_F(MainSceneTest, TheJournalFromTheMapGoesBackToThatMapAndCountsAgain) {
    start();
    Runner runner = expedition_runner();
    main->_continue_runner(runner);
    auto legal = LegalActions::list(*runner);
    ASSERT_FALSE(legal.empty());
    // Any legal action will do. Applying it raises the count to 1, so that the later return to 0
    // proves something.
    ASSERT_TRUE(RunActions::apply(runner.get(), legal.front()).ok);
    EXPECT_EQ(main->actions_seen(), 1);
    // The station choice moved on; show the map again as the map screen would have it.
    main->_show_map(runner);
    shown<FakeMap>()->journal_requested.emit();
    auto* journal = shown<JournalScreen>();
    ASSERT_NE(journal, nullptr);
    // While the journal is open no run is followed, so neither the action count nor the
    // achievement tracker may still hang on to the old one.
    EXPECT_EQ(main->current_runner(), nullptr);
    EXPECT_EQ(main->achievement_tracker(), nullptr);
    journal->back_requested.emit();
    auto* map = shown<FakeMap>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->runner, runner);
    // Coming back follows the run anew: the count starts again from 0 although the run itself
    // already has an action behind it.
    EXPECT_EQ(main->actions_seen(), 0);
    // A map step while the map already shows that runner changes nothing.
    runner->map_shown.emit();
    // Compares addresses, so a second map screen for the same runner would fail even though it
    // looked the same.
    EXPECT_EQ(shown<FakeMap>(), map);
}

TEST_F(MainSceneTest, AScreenThisBuildLacksIsOneErrorLineAndNoChange) {
    start([](MainScene& m) { m.screens.shop = nullptr; });
    Runner runner = played_until([] { return expedition_runner(); }, [](const StoryRunner& r) {
        return r.is_shopping();
    });
    ASSERT_TRUE(runner);
    auto* before = main->current_screen();
    // Starts after start-up, so the list holds only what continuing the run printed.
    log::Capture capture;
    main->_continue_runner(runner);
    EXPECT_EQ(capture.err(), (Calls{format(MainScene::NO_SCREEN, "shop")}));
    EXPECT_EQ(main->current_screen(), before);
}

TEST_F(MainSceneTest, AnExpeditionNeedsItsDataAndACompletedStory) {
    // A copy, so that taking the expeditions away doesn't touch the packaged data the other tests
    // share.
    auto without = std::make_shared<GameData>(testing::packaged_data());
    without->expeditions = std::make_shared<ExpeditionDatabase>();
    // The user folder is new, so no story is completed in either case. The second case lacks both
    // things and still expects the line about data, which means the data is checked before the
    // completed story.
    const std::vector<std::pair<std::shared_ptr<const GameData>, const char*>> cases = {
        {packaged(), MainScene::NO_COMPLETED_STORY},
        {without, MainScene::NO_EXPEDITION_DATA},
    };
    for (const auto& [data, line] : cases) {
        const std::shared_ptr<const GameData>& content = data;  // clang 14 can't capture a structured binding
        start([&](MainScene& m) { m.game_data = content; });
        auto* before = main->current_screen();
        log::Capture capture;
        main->_start_expedition();
        EXPECT_EQ(capture.err(), (Calls{line}));
        EXPECT_EQ(main->current_screen(), before);
        // The scene has to be gone before the next case starts its own, and the step ends the
        // frame that frees it.
        main->free_later();
        viewport.step();
    }
}

TEST_F(MainSceneTest, OneAfterActionStepPerFrameForTheFollowedRunnerOnly) {
    int listed = 0;
    start([&](MainScene& m) {
        m.legal_actions = [&](const StoryRunner& r) {
            ++listed;
            return LegalActions::list(r);
        };
    });
    Runner runner = story_runner();
    main->_continue_runner(runner);
    // Continuing the run makes a check of its own, so the count is cleared to leave only the
    // checks that follow the actions.
    listed = 0;
    // Two actions within one frame: both are counted, but they share one queued step, so the legal
    // actions are listed once and not twice. The lists made in this loop call LegalActions
    // directly and don't raise the counter.
    for (int i = 0; i < 2; ++i) {
        auto legal = LegalActions::list(*runner);
        ASSERT_FALSE(legal.empty());
        ASSERT_TRUE(RunActions::apply(runner.get(), legal.front()).ok);
    }
    EXPECT_EQ(main->actions_seen(), 2);
    EXPECT_TRUE(main->after_action_queued());
    viewport.step();
    EXPECT_FALSE(main->after_action_queued());
    EXPECT_EQ(listed, 1);

    // An action on a run that MainScene isn't showing neither counts nor queues a step, so a
    // runner left over elsewhere can't disturb the followed one.
    Runner other = story_runner();
    auto legal = LegalActions::list(*other);
    ASSERT_TRUE(RunActions::apply(other.get(), legal.front()).ok);
    EXPECT_EQ(main->actions_seen(), 2);
    EXPECT_FALSE(main->after_action_queued());
}

TEST_F(MainSceneTest, DeadEndsArePrintedOncePerCountAndShowThePanelAtEveryCheck) {
    bool stuck = false;
    start([&](MainScene& m) {
        // Stands in for a dead end without needing one in the content: while the flag is set,
        // MainScene is told that nothing is legal.
        m.legal_actions = [&](const StoryRunner& r) { return stuck ? std::vector<Json>{} : LegalActions::list(r); };
    });
    Runner runner = story_runner();
    stuck = true;
    log::Capture capture;
    main->_continue_runner(runner);
    const StoryData& story = testing::first_story();
    std::string line = format(MainScene::DEAD_END_LINE, story.id.c_str(), runner->current_season()->id.c_str(),
                              runner->scene()->location_id().c_str(), 0);
    // A continued run at a dead end shows the panel at once.
    EXPECT_EQ(capture.out(), (Calls{line}));
    EXPECT_EQ(calls, (Calls{"resume", "dead_end"}));
    stuck = false;
    auto legal = LegalActions::list(*runner);
    stuck = true;
    ASSERT_TRUE(RunActions::apply(runner.get(), legal.front()).ok);
    viewport.step();
    main->_continue_runner(runner);
    // Built again after the action, which may have moved the run to another season or location.
    // The last number is the count of actions seen, now 1.
    line = format(MainScene::DEAD_END_LINE, story.id.c_str(), runner->current_season()->id.c_str(),
                  runner->scene()->location_id().c_str(), 1);
    EXPECT_EQ(capture.out().size(), 2u);
    EXPECT_EQ(capture.out().back(), line);
    // Three panels for two printed lines: the first continue, the check after the action, and the
    // second continue. The last one shows the panel again but prints nothing, so the log doesn't
    // fill with repeats.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "dead_end"), 3);

    // On the map: "map" as the place, and no panel.
    capture.clear();
    calls.clear();
    Runner expedition = expedition_runner();
    main->_continue_runner(expedition);
    // An expedition on its map has no location to name, so the line carries the expedition, its
    // position and the word "map". The dead-end panel belongs to the location screen, hence the
    // single map call.
    EXPECT_EQ(capture.out(), (Calls{format(MainScene::DEAD_END_EXPEDITION_LINE,
                                           expedition->expedition()->expedition->id.c_str(),
                                           expedition->expedition()->at, "map", 0)}));
    EXPECT_EQ(calls, (Calls{"map 1"}));
}

TEST_F(MainSceneTest, AProbationPackIsConfirmedThreeSecondsAfterTheFirstRealPage) {
    warning_seen();
    // Must be set before start-up, which reads it to learn that this pack is on probation.
    metadata::set(UpdateStore::TRIAL_META, std::string("user://updates"));
    int marks = 0;
    start([&](MainScene& m) {
        m.update_store_for = [&](const std::string&) { return std::make_shared<FakeStore>(marks, true); };
    });
    ASSERT_NE(shown<StartScreen>(), nullptr);
    // No update check while the pack is on probation.
    EXPECT_EQ(main->update_checker(), nullptr);
    // The tree takes at most a quarter of a second per frame.
    viewport.step(11, 0.25);
    // Eleven steps of 0.25 make 2.75 seconds and this one makes 2.95, just short of three. The
    // next brings it to 3.15, and the pack is confirmed.
    viewport.step(1, 0.2);
    EXPECT_EQ(marks, 0);
    EXPECT_TRUE(metadata::has(UpdateStore::TRIAL_META));
    viewport.step(1, 0.2);
    EXPECT_EQ(marks, 1);
    EXPECT_FALSE(metadata::has(UpdateStore::TRIAL_META));
    // The checker appears only once the pack is confirmed, and it has made its check by the same
    // step.
    ASSERT_NE(main->update_checker(), nullptr);
    EXPECT_TRUE(main->update_checker()->checked());
    // Later events have nothing left to confirm.
    main->notification(engine::Notification::WM_CLOSE_REQUEST);
    EXPECT_EQ(marks, 1);
}

TEST_F(MainSceneTest, ACloseWithinTheThreeSecondsConfirmsAndAFailedMarkIsTriedAgain) {
    // No settings are written, so the page showing is the content warning; closing the game there
    // still counts towards confirming the pack.
    metadata::set(UpdateStore::TRIAL_META, std::string("user://updates"));
    int marks = 0;
    bool good = false;
    start([&](MainScene& m) {
        m.debug_build = true;
        // The store copies the answer when it is made, so the third try can succeed only because
        // MainScene asks for a new store each time it marks.
        m.update_store_for = [&](const std::string&) { return std::make_shared<FakeStore>(marks, good); };
    });
    log::Capture capture;
    main->notification(engine::Notification::WM_CLOSE_REQUEST);
    main->notification(engine::Notification::APPLICATION_PAUSED);
    // Closing and pausing each make one try. Both fail, so the trial key stays, and no update
    // check begins.
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(capture.out(), (Calls{MainScene::MARK_RETRY_LINE, MainScene::MARK_RETRY_LINE}));
    EXPECT_TRUE(metadata::has(UpdateStore::TRIAL_META));
    EXPECT_EQ(main->update_checker(), nullptr);
    good = true;
    main->notification(engine::Notification::WM_GO_BACK_REQUEST);
    EXPECT_EQ(marks, 3);
    EXPECT_FALSE(metadata::has(UpdateStore::TRIAL_META));
}

TEST_F(MainSceneTest, TheDataErrorPageShowsTwelveIssuesAndNeverConfirms) {
    metadata::set(UpdateStore::TRIAL_META, std::string("user://updates"));
    // Otherwise empty content with twenty faults, more than the page has room for, so the cut is
    // really tested.
    auto broken = std::make_shared<GameData>();
    for (int i = 0; i < 20; ++i) {
        broken->issues.push_back(ValidationIssue::make_error("data/cards/c.json", "", "", format("fault %d", i)));
    }
    int marks = 0;
    start([&](MainScene& m) {
        m.game_data = broken;
        m.update_store_for = [&](const std::string&) { return std::make_shared<FakeStore>(marks, true); };
    });
    ASSERT_NE(main->error_page(), nullptr);
    EXPECT_EQ(main->current_screen(), nullptr);
    auto* label = dynamic_cast<engine::Label*>(main->error_page()->child(0));
    ASSERT_NE(label, nullptr);
    auto lines = broken->issue_lines();
    // Summary, an empty line, then one issue per line: the newline here and the one in front of
    // the first issue together make the gap. Issues past the limit are left out.
    std::string expected = broken->summary() + "\n";
    for (int i = 0; i < MainScene::ERROR_PAGE_LINES; ++i) {
        expected += "\n" + lines[i];
    }
    EXPECT_EQ(label->text(), expected);
    // Reports can still be sent from the error page, while the player's profile isn't loaded at
    // all.
    EXPECT_NE(main->report_sender(), nullptr);
    EXPECT_EQ(main->profile(), nullptr);
    // Twenty steps of 0.25 are five seconds, well past the three that would confirm the pack on a
    // real page. Neither the wait nor the close may mark content that failed to load.
    viewport.step(20, 0.25);
    main->notification(engine::Notification::WM_CLOSE_REQUEST);
    EXPECT_EQ(marks, 0);
}

TEST_F(MainSceneTest, StartUpBackfillsTheProfileAndTheWarningLeadsOn) {
    // A profile with the cutscene but without the achievement that belongs to it. Start-up has to
    // notice this and add it, both in memory and in the file.
    PlayerProfile earlier;
    ASSERT_TRUE(earlier.add_cutscene("ending_the_tolling", {}));
    ASSERT_EQ(earlier.save(PlayerProfile::DEFAULT_PATH), WriteError::OK);
    start();
    EXPECT_TRUE(main->profile()->has_achievement("ach_the_tolling"));
    EXPECT_TRUE(PlayerProfile::load_from(PlayerProfile::DEFAULT_PATH).has_achievement("ach_the_tolling"));
    // The service nodes, in their order.
    std::vector<std::string> names;
    // Names are compared in child order, so a service node added, removed or moved fails here. The
    // current screen comes last because it is added after the services.
    for (int i = 0; i < main->child_count(); ++i) {
        names.push_back(main->child(i)->name());
    }
    EXPECT_EQ(names, (Calls{"ReportSender", "RecordingSender", "FeedbackOverlay", "UnlockNotice", "TipLayer",
                            "HowToPlayLayer", "ContentWarningScreen"}));
    auto* warning = shown<ContentWarningScreen>();
    ASSERT_NE(warning, nullptr);
    warning->continued.emit();
    // Read back from disk: the flag must be saved by the time the title shows, or the next start
    // would give the warning again.
    EXPECT_TRUE(Settings::load_from(main->settings_path).content_warning_seen);
    EXPECT_NE(shown<StartScreen>(), nullptr);
    EXPECT_TRUE(main->start_shown());
}

TEST_F(MainSceneTest, AFirstStartWithoutAWarningToShowGoesToTheTitleAndKeepsTheWarningUnseen) {
    start([](MainScene& m) { m.screens.warning = nullptr; });
    EXPECT_NE(shown<StartScreen>(), nullptr);
    // The flag stays false because nothing was shown, so a start that has the warning page will
    // still show it.
    EXPECT_FALSE(Settings::load_from(main->settings_path).content_warning_seen);
}

TEST_F(MainSceneTest, TheTitlesJournalAndWarningLinkComeBackToTheTitle) {
    warning_seen();
    start();
    auto* title = shown<StartScreen>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->settings_screen, nullptr);
    // Compares addresses: the settings page must work on MainScene's own recording store and not
    // on a second one with its own state.
    EXPECT_EQ(title->settings_screen->recording_store, main->recording_store());
    title->journal_requested.emit();
    auto* journal = shown<JournalScreen>();
    ASSERT_NE(journal, nullptr);
    journal->back_requested.emit();
    // The title is looked up again after each return, since the pointer from before belongs to a
    // screen that was replaced.
    title = shown<StartScreen>();
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->settings_screen->is_visible());

    title->content_warning_requested.emit();
    auto* warning = shown<ContentWarningScreen>();
    ASSERT_NE(warning, nullptr);
    warning->continued.emit();
    title = shown<StartScreen>();
    ASSERT_NE(title, nullptr);
    // The warning was asked for from the settings, so its way back opens them again; the journal's
    // way back, checked above, leaves them closed.
    EXPECT_TRUE(title->settings_screen->is_visible());
    viewport.step();
    // One title screen and the service nodes are left, the update checker made at the first title among them.
    EXPECT_NE(main->update_checker(), nullptr);
    // One title plus seven services: the six made at start-up and the update checker added at the
    // first title. Any title left over from the visits would raise the number.
    EXPECT_EQ(main->child_count(), 1 + 7);
}

TEST_F(MainSceneTest, TheReportQueueDrainsOnceAtTheFirstTitleAndNeverInCheckMode) {
    warning_seen();
    // Takes the packaged config and changes only the address, so that the sender has somewhere to
    // send to. The sender adds "report" to the configured address.
    Json document = Json::parse(*files::read_text(files::packaged(FeedbackConfig::PATH)));
    document["relay_url"] = "https://relay.example/";
    ASSERT_TRUE(files::write_atomic("user://feedback.json", document.dump()));
    Issues issues;
    std::shared_ptr<const FeedbackConfig> config = FeedbackConfig::load_from_file("user://feedback.json", issues);
    ASSERT_NE(config, nullptr);
    for (bool check_mode : {false, true}) {
        SCOPED_TRACE(check_mode);
        start([&](MainScene& m) {
            m.feedback_config = config;
            // In check mode the title is reached just the same, but the queue must stay untouched:
            // a run that only checks the data sends nothing.
            m.user_args = check_mode ? std::vector<std::string>{"--check-data"} : std::vector<std::string>{};
        });
        EXPECT_EQ(main->report_sender()->address(), "https://relay.example/report");
        EXPECT_EQ(main->report_sender()->drains(), check_mode ? 0 : 1);
        // A second title in the same process drains nothing more.
        main->_show_archive()->back_requested.emit();
        ASSERT_NE(shown<StartScreen>(), nullptr);
        EXPECT_EQ(main->report_sender()->drains(), check_mode ? 0 : 1);
        main->free_later();
        viewport.step();
    }
}

TEST_F(MainSceneTest, TurningNotesOffOnTheTitleHoldsForLaterRuns) {
    warning_seen();
    start();
    // Emits the settings page's own signal, with no run going at the time, so the choice has to be
    // kept by MainScene until a run starts.
    shown<StartScreen>()->settings_screen->show_tips_changed.emit(false);
    EXPECT_FALSE(main->show_tips());
    Runner runner = story_runner();
    main->_continue_runner(runner);
    // The tracker is still made for the run; turning notes off only keeps anything from being
    // queued or shown.
    ASSERT_NE(main->tip_tracker(), nullptr);
    EXPECT_EQ(main->tip_layer()->pending(), 0);
    EXPECT_TRUE(main->tip_layer()->showing().empty());
}

TEST_F(MainSceneTest, AnUnaskedPlaytestBuildAsksForConsentFirst) {
    start([](MainScene& m) {
        m.build_type = GameVersion::BuildType::PLAYTEST;
        m.screens.consent = [] { return std::make_unique<FakeConsent>(); };
    });
    auto* consent = shown<FakeConsent>();
    ASSERT_NE(consent, nullptr);
    EXPECT_TRUE(consent->set_up);
    // The consent page counts as a real page, even though neither the warning nor the title has
    // been seen yet.
    EXPECT_TRUE(main->real_screen_shown());
    consent->agreed.emit();
    Settings settings = Settings::load_from(main->settings_path);
    EXPECT_EQ(settings.recording_consent, RecordingConsent::AGREED);
    // Agreeing also creates the install id, and both are on disk before the next page, here the
    // content warning, is shown.
    EXPECT_TRUE(RecordingConsent::is_install_id(settings.install_id));
    EXPECT_FALSE(main->needs_consent());
    EXPECT_NE(shown<ContentWarningScreen>(), nullptr);
}

TEST_F(MainSceneTest, APlaytestRunIsRecordedSettledAtTheNextStartAndQueuedWhenItEnds) {
    Settings settings;
    settings.content_warning_seen = true;
    // Agreed before start-up, so MainScene goes straight to the title, and the recording's header
    // must carry the id created here.
    RecordingConsent::agree(settings);
    ASSERT_EQ(settings.save(Settings::DEFAULT_PATH), WriteError::OK);
    auto playtest = [](MainScene& m) { m.build_type = GameVersion::BuildType::PLAYTEST; };
    start(playtest);
    ASSERT_NE(shown<StartScreen>(), nullptr);
    main->_start_story(testing::first_story().id);
    Runner runner = main->current_runner();
    ASSERT_TRUE(runner);
    const std::string current = "user://recordings/current.jsonl";
    Json recording = RunRecording::read_jsonl(current);
    ASSERT_FALSE(recording.empty());
    EXPECT_EQ(recording["header"]["install_id"], settings.install_id);
    EXPECT_EQ(recording["header"]["platform"], ReportInput::platform_id(os::system_name()));
    EXPECT_TRUE(RunRecording::header_matches(recording["header"], runner.get()));
    // The condition counts its own calls: it sees 0, 1, 2 and 3 and lets four actions pass, then
    // stops at 4. The recording must then hold exactly four.
    ASSERT_TRUE(testing::play_until(*runner, 3, [n = 0](const StoryRunner&) mutable { return n++ == 4; }));
    viewport.step();
    // The save must match the recording, because the run is picked up from this file further down.
    ASSERT_EQ(SaveManager::save(*runner, main->save_path), WriteError::OK);
    EXPECT_EQ(RunRecording::actions(RunRecording::read_jsonl(current)).size(), 4u);

    // The game quits and starts again: one frame after the title, the run is settled as a snapshot.
    main->free_later();
    viewport.step();
    // Lets go of the old runner, so the second start has only the files on disk to work from.
    runner.reset();
    start(playtest);
    // Still empty after the first frame: settling the old run is put off so that it doesn't hold
    // up the title. Two more frames are enough for it.
    EXPECT_TRUE(files::list_files("user://recordings/outbox").empty());
    viewport.step(2);
    auto outbox = files::list_files("user://recordings/outbox");
    ASSERT_EQ(outbox.size(), 1u);
    // The snapshot is a copy for sending. The current file stays, because the run can still be
    // continued and has to go on in the same recording.
    EXPECT_TRUE(files::exists(current));
    const Json snapshot = Json::parse(*files::read_text("user://recordings/outbox/" + outbox.front()));
    EXPECT_EQ(snapshot["outcome"]["kind"], "unfinished");

    // Continued, it records on; played to its end, it is finished, queued and its file goes.
    SaveLoadResult loaded = SaveManager::load_save(main->save_path, testing::packaged_data());
    ASSERT_TRUE(loaded.runner);
    runner = Runner(std::move(loaded.runner));
    main->_continue_runner(runner);
    ASSERT_TRUE(testing::play_until(*runner, 5, [](const StoryRunner& r) { return r.run().is_over() || r.is_finished(); },
                                    20000));
    viewport.step();
    EXPECT_FALSE(files::exists(current));
    outbox = files::list_files("user://recordings/outbox");
    // Still one file: the finished recording takes the place of the snapshot instead of joining
    // it, so the same run isn't queued twice.
    ASSERT_EQ(outbox.size(), 1u);
    const Json finished = Json::parse(*files::read_text("user://recordings/outbox/" + outbox.front()));
    EXPECT_NE(finished["outcome"]["kind"], "unfinished");
    // More than four actions means that the ones from before the restart are still in it, and not
    // only those played after continuing.
    EXPECT_GT(RunRecording::actions(finished).size(), 4u);
}

TEST_F(MainSceneTest, ADevelopmentBuildKeepsRecordingsLocallyAndAReleaseBuildRecordsNothing) {
    for (auto type : {GameVersion::BuildType::DEVELOPMENT, GameVersion::BuildType::RELEASE}) {
        SCOPED_TRACE(GameVersion::build_type_name(type));
        // Both rounds share one user folder, so the first round's recording would otherwise be
        // counted in the second.
        std::filesystem::remove_all(user.dir().path() / "recordings");
        Settings settings;
        settings.content_warning_seen = true;
        RecordingConsent::agree(settings);
        // Both kinds of permission are given, so what differs between the rounds comes from the
        // build type alone: one local file for development, none for release.
        RecordingConsent::record_locally(settings, true);
        ASSERT_EQ(settings.save(Settings::DEFAULT_PATH), WriteError::OK);
        start([type](MainScene& m) { m.build_type = type; });
        main->_start_story(testing::first_story().id);
        Runner runner = main->current_runner();
        ASSERT_TRUE(runner);
        ASSERT_TRUE(testing::play_until(*runner, 5, [](const StoryRunner& r) { return r.run().is_over() || r.is_finished(); },
                                        20000));
        viewport.step();
        const bool local = type == GameVersion::BuildType::DEVELOPMENT;
        EXPECT_EQ(files::list_files("user://recordings/local").size(), local ? 1u : 0u);
        // Neither build queues anything for sending, and no unfinished recording may stay behind
        // once the run is over.
        EXPECT_TRUE(files::list_files("user://recordings/outbox").empty());
        EXPECT_FALSE(files::exists("user://recordings/current.jsonl"));
        EXPECT_EQ(main->recording_sender()->drains(), 0);
        main->free_later();
        viewport.step();
    }
}

// The packaged story played on the real investigation screen, by its own buttons and pages, with the fight
// stand-in ending each fight, through a rest to the run's last page. QUENNOR_HARNESS_SHOTS names a folder that gets a
// picture of every page on the way.
TEST(MainHarnessTest, TheInvestigationScreenPlaysAStoryThroughARestToAnEnding) {
    testing::UserRoot user;
    std::string shots = os::env("QUENNOR_HARNESS_SHOTS").value_or("");
    // Drawn only when the pictures are wanted: the walk is long.
    HeadlessViewport viewport(!shots.empty());
    Calls calls;
    auto made = std::make_unique<MainScene>();
    made->game_data = packaged();
    made->user_args = {};
    made->debug_build = false;
    // Only the fight is replaced; every other screen is the game's own. Fights are left to a
    // random walk so that the harness need not know how to play cards.
    made->screens.combat = [&calls] { return std::make_unique<FakeCombat>(calls); };
    MainScene* main = viewport.root().add(std::move(made));
    viewport.step();
    auto shown_screen = [&main]() { return main->current_screen(); };
    int shot = 0;
    auto picture = [&](const std::string& name) {
        if (!shots.empty()) {
            // Pads to three digits so that the pictures sort in order: 7 becomes 007 and 42
            // becomes 042. A number with four digits gets no padding, since the count of zeros
            // can't go below nought.
            std::string number = std::to_string(++shot);
            number.insert(0, 3 - std::min<std::size_t>(number.size(), 3), '0');
            (void)viewport.capture().save_png(shots + "/" + number + "_" + name + ".png");
        }
    };
    bool done = false;
    std::string tried;
    // A seed counts only if its run rested and then ended; otherwise the next seed is tried, and
    // the search stops at the first success.
    for (std::int64_t seed = 1; seed <= 8 && !done; ++seed) {
        Runner runner = Runner(StoryRunner::new_story(testing::first_story(), testing::packaged_data(), seed));
        main->_continue_runner(runner);
        // Seeded from the run's own seed, so a failing walk can be repeated exactly.
        std::mt19937 choose(static_cast<unsigned>(seed));
        bool rested = false;
        // The place in the sorted list of open actions to press next. It moves on after each
        // refusal and goes back to 0 when something is accepted.
        int stuck = 0;
        std::string last_page;
        for (int step = 0; step < 3000; ++step) {
            viewport.step();
            if (auto* combat = dynamic_cast<FakeCombat*>(shown_screen())) {
                picture("fight");
                // The step is part of the walk seed, so two fights of the same run aren't played
                // by the same walk: seed 2 at step 345 gives 2345.
                combat->end_fight(seed * 1000 + step);
                continue;
            }
            auto* screen = dynamic_cast<InvestigationScreen*>(shown_screen());
            ASSERT_NE(screen, nullptr);
            std::string page = screen->report_detail();
            // A page can last for many steps; one picture is taken when it changes, not one for
            // each step.
            if (page != last_page && !page.empty()) {
                picture(page);
            }
            last_page = page;
            // The chain deals with whatever page is open and touches the cards only when none is.
            // The order matters where a page and the cards are up together.
            if (screen->cutscene_player()->is_playing()) {
                screen->cutscene_player()->skip();
            } else if (screen->ending_page().is_visible()) {
                // The stand-in's fights are a random walk's, so the run may end cut short: its own last page.
                done = rested && (runner->is_finished() || runner->run().is_over());
                // Collects one note for each seed, shown only if no seed succeeds, so that the
                // failure says how far each one got.
                tried += format("[%d: step %d, rested %d, over %d] ", seed, step, rested ? 1 : 0,
                                runner->run().is_over() ? 1 : 0);
                break;
            } else if (screen->dead_end_page().is_visible()) {
                screen->dead_end_page().leave_button->pressed.emit();
            } else if (screen->rest_page().is_visible()) {
                rested = true;
                const RunState& now = runner->run();
                // Compares the two fractions by cross-multiplying, which avoids integer division.
                // Health 6 of 10 and sanity 4 of 8 give 6 * 8 = 48 against 4 * 10 = 40, so sanity
                // is the lower share and the second choice is pressed. A tie goes to the first.
                bool health = now.health() * now.max_sanity() <= now.sanity() * now.max_health();
                screen->rest_page().choice_buttons()[health ? 0 : 1]->pressed.emit();
            } else if (screen->results_page().is_visible()) {
                screen->results_page().action_button->pressed.emit();
            } else if (screen->runner->scene() == nullptr || screen->card_views().empty() ||
                       screen->hint_text() == InvestigationScreen::DONE_HINT) {
                // Pressed twice because leaving may need confirming: the first press then only
                // arms the button, and the second one leaves.
                screen->press_leave();
                screen->press_leave();
            } else {
                // A card, then one of its actions the screen offers without a reason.
                int count = static_cast<int>(screen->card_views().size());
                screen->select_card(static_cast<int>(choose() % static_cast<unsigned>(count)));
                std::vector<CaptionButton*> open;
                for (CaptionButton* button : screen->action_buttons()) {
                    // An action that is open is drawn in plain white; any other tint means the
                    // screen has a reason against it, so it is left out.
                    if (button->self_modulate() == engine::Color(1, 1, 1, 1)) {
                        open.push_back(button);
                    }
                }
                // Every sixtieth step, at 59, 119 and so on, leaves whatever is on offer, so a
                // location with endless small actions can't use up all the steps.
                if (step % 60 == 59) {
                    screen->press_leave();
                    screen->press_leave();
                } else if (!open.empty()) {
                    // A careful player: away from horrors where it can, engaging only when nothing else is open.
                    auto rank = [](const std::string& caption) {
                        // Matches the start of the caption only and returns at the first match; a
                        // lower rank is tried sooner. Captions not in the list get 3, after
                        // evading but before studying and engaging.
                        for (const auto& [lead, value] : std::vector<std::pair<std::string, int>>{
                                 {"Avoid", 0}, {"Skim", 1}, {"Take", 1}, {"Evade", 2}, {"Study", 4}, {"Engage", 5}}) {
                            if (caption.rfind(lead, 0) == 0) return value;
                        }
                        return 3;
                    };
                    // Stable, so actions of equal rank keep the order in which the screen shows
                    // them, and the walk stays the same for a given seed.
                    std::stable_sort(open.begin(), open.end(), [&rank](CaptionButton* a, CaptionButton* b) {
                        return rank(a->text()) < rank(b->text());
                    });
                    // A refusal leaves a warning: the next try takes the next choice down the list.
                    if (stuck >= static_cast<int>(open.size())) {
                        // Every open action has been refused in turn. With three open, the
                        // refusals take the counter from 0 to 3, and the way on is then to leave.
                        screen->press_leave();
                        screen->press_leave();
                        stuck = 0;
                    } else {
                        open[static_cast<std::size_t>(stuck)]->pressed.emit();
                        // A press counts as refused when a message in the warning colour is
                        // showing afterwards; anything else starts the list again from the top.
                        stuck = screen->message_shown() && screen->message_colour() == Palette::WARNING() ? stuck + 1 : 0;
                    }
                } else {
                    screen->select_card(screen->selection());
                }
            }
        }
        auto* last = dynamic_cast<InvestigationScreen*>(shown_screen());
        if (last == nullptr || !last->ending_page().is_visible()) {
            // The run used up its steps or stood on another screen, so the note says where it was.
            // The cast may have given null, which is why the page's name is guarded.
            tried += format("[%d: stopped in season %d at location %d, rested %d, on %s] ", seed,
                            runner->season_index(), runner->location_index(), rested ? 1 : 0,
                            last ? last->report_detail() : std::string("another screen"));
        }
    }
    EXPECT_TRUE(done) << "no seed played through a rest to an ending: " << tried;
}

// Main with the game's own screens over the packaged story, the warning seen, continuing a story walked to an
// open location where leaving costs something; the loop runs as the game's does, the rests moving the clock.
class RealScreensTest : public ::testing::Test {
public:
    void SetUp() override {
        Settings settings;
        settings.content_warning_seen = true;
        ASSERT_EQ(settings.save(Settings::DEFAULT_PATH), WriteError::OK);
        auto made = std::make_unique<MainScene>();
        made->game_data = packaged();
        made->user_args = {};
        made->debug_build = false;
        main = viewport.root().add(std::move(made));
        // Lets start-up finish and the title settle before a run is put in its place.
        run_for(0.5);
        for (std::int64_t walk = 1; walk <= 40 && !runner; ++walk) {
            Runner made_runner(StoryRunner::new_story(testing::first_story(), testing::packaged_data(), walk));
            // Looks for an open location with no fight or rest where leaving isn't free, since
            // only there does the first press on the button warn instead of leaving.
            if (testing::play_until(*made_runner, walk, [](const StoryRunner& r) {
                    return r.combat() == nullptr && !r.rest() && r.scene() != nullptr && !r.scene()->is_ended() &&
                           !r.scene()->can_leave();
                })) {
                runner = made_runner;
            }
        }
        ASSERT_TRUE(runner);
        // Writes the walked run to disk, so that the save and the run on screen agree when a test
        // begins.
        ASSERT_EQ(SaveManager::save(*runner, main->save_path), WriteError::OK);
        main->_continue_runner(runner);
        run_for(1.0);
        screen = dynamic_cast<InvestigationScreen*>(main->current_screen());
        ASSERT_NE(screen, nullptr);
    }

    void run_for(double seconds) {
        engine::SceneTree& tree = viewport.tree();
        // Measured on the viewport's own clock, in microseconds. Whole frames are run, so the wait
        // can go past the end by part of a frame but never falls short.
        const std::int64_t end = viewport.clock().now_usec() + static_cast<std::int64_t>(seconds * 1'000'000.0);
        while (viewport.clock().now_usec() < end) {
            tree.iteration();
            tree.wait_for_next_frame();
        }
    }

    testing::UserRoot user;
    HeadlessViewport viewport;
    MainScene* main = nullptr;
    Runner runner;
    InvestigationScreen* screen = nullptr;
};

// Whatever happens in the frame that goes back to the title, the title offers Continue exactly when a save is
// on disk, and the screen that was left writes nothing more.
TEST_F(RealScreensTest, TheTitleOffersContinueExactlyWhenASaveIsOnDisk) {
    // The ending page's way back: the save is deleted and the title set up.
    auto back = [](RealScreensTest& t) { t.screen->ending_page().back_pressed.emit(); };
    // Each action runs without a loop iteration in between, so everything it does falls in the
    // same frame, before the screen left behind has been freed.
    struct Case {
        const char* name;
        std::function<void(RealScreensTest&)> in_the_frame;
        bool saved;
    };
    const Case cases[] = {
        {"the screen left acts once more: its step writes no save",
         [back](RealScreensTest& t) {
             back(t);
             // Two presses would leave the location and save the run if the screen were still in
             // charge. It isn't, so the deleted save must not come back.
             t.screen->press_leave();
             t.screen->press_leave();
         },
         false},
        {"a save written after the title was set up",
         [back](RealScreensTest& t) {
             back(t);
             ASSERT_EQ(SaveManager::save(*t.runner, t.main->save_path), WriteError::OK);
         },
         true},
        {"the save deleted after the title was set up with it",
         [](RealScreensTest& t) {
             t.screen->back_to_title_requested.emit();
             SaveManager::delete_save(t.main->save_path);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After the first case the location screen is gone, so the run is saved and continued
        // again to give each case the same starting point.
        if (screen == nullptr) {
            ASSERT_EQ(SaveManager::save(*runner, main->save_path), WriteError::OK);
            main->_continue_runner(runner);
            run_for(0.5);
            screen = dynamic_cast<InvestigationScreen*>(main->current_screen());
            ASSERT_NE(screen, nullptr);
        }
        c.in_the_frame(*this);
        run_for(0.5);
        auto* title = dynamic_cast<StartScreen*>(main->current_screen());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(SaveManager::has_save(main->save_path), c.saved);
        // The button has to follow the disk and not what was true when the title was set up: in
        // the last two cases the file changes after that moment.
        EXPECT_EQ(title->story_button()->is_visible(), c.saved);
        // The old screen has been freed by now; clearing the pointer keeps it from being used and
        // tells the next round to open a new one.
        screen = nullptr;
    }
}

// Main with the game's own screens over the packaged content, started in the viewport.
MainScene* start_real_main(HeadlessViewport& viewport) {
    // The settings must already be on disk, or the content warning comes first. The viewport's
    // tree owns the scene, so the pointer returned is good only until the scene is freed.
    auto made = std::make_unique<MainScene>();
    made->game_data = packaged();
    made->user_args = {};
    made->debug_build = false;
    MainScene* shown = viewport.root().add(std::move(made));
    viewport.step(3);
    return shown;
}

// The bell is rung at the Sunken Belfry and the horror it summons is studied before the fight, all by the
// screens' own controls: however the bell's cutscene is ended, and after a restart at the summoned horror, the
// study leads to the fight, never to the title, and the save on disk holds that fight.
TEST(RealScreensFlowTest, StudyingTheSummonedHorrorLeadsToItsFight) {
    // Gives -1 both when there is no scene and when the card isn't in the row, so "not dealt yet"
    // and "not at a location" look the same to the callers.
    auto row_index = [](const StoryRunner& r, const std::string& id) {
        using Card = InvestigationSceneState::Card;
        std::vector<Card> row = r.scene() != nullptr ? r.scene()->row() : std::vector<Card>{};
        auto found = std::find_if(row.begin(), row.end(), [&id](const Card& card) { return card->id == id; });
        return found == row.end() ? -1 : static_cast<int>(found - row.begin());
    };
    Runner at_bell;
    for (std::int64_t walk = 1; walk <= 40 && !at_bell; ++walk) {
        Runner made(StoryRunner::new_story(testing::first_story(), testing::packaged_data(), walk));
        if (testing::play_until(*made, walk, [&](const StoryRunner& r) {
                return r.combat() == nullptr && row_index(r, "sb_the_bell_rope") >= 0;
            }, 8000)) {
            at_bell = made;
        }
    }
    ASSERT_TRUE(at_bell);
    struct Case {
        const char* name;
        std::function<void(HeadlessViewport&, CutscenePlayer&)> end_cutscene;
        bool restart;  // the game closed and started again before the study
    };
    // Clicks the middle of the control as a player would, then runs three frames so that what the
    // click sets off has happened before the test goes on.
    auto click_on = [](HeadlessViewport& viewport, const engine::Control& control) {
        viewport.click(control.global_rect().center());
        viewport.step(3);
    };
    const Case cases[] = {
        {"Skip clicked", [&](HeadlessViewport& v, CutscenePlayer& p) { click_on(v, *p.skip_button); }, false},
        {"tapped through",
         [](HeadlessViewport& v, CutscenePlayer& p) {
             // Stops as soon as the cutscene ends. One more click would land on the location below
             // and press something there.
             for (int i = 0; i < 12 && p.is_playing(); ++i) {
                 v.click({640, 300});
                 v.step(3);
             }
         },
         false},
        {"Enter through",
         [](HeadlessViewport& v, CutscenePlayer& p) {
             for (int i = 0; i < 12 && p.is_playing(); ++i) {
                 v.tap_key(engine::keys::ENTER);
                 v.step(3);
             }
         },
         false},
        {"Skip clicked, then a restart", [&](HeadlessViewport& v, CutscenePlayer& p) { click_on(v, *p.skip_button); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that no save from the case before can decide what this one's
        // title offers.
        testing::UserRoot user;
        Settings settings;
        settings.content_warning_seen = true;
        ASSERT_EQ(settings.save(Settings::DEFAULT_PATH), WriteError::OK);
        HeadlessViewport viewport;
        auto start_main = [&viewport] { return start_real_main(viewport); };
        MainScene* main = start_main();
        // Goes through a save document to get a separate copy. The run found at the bell stays
        // untouched, and each case begins from the same state.
        SaveLoadResult loaded = SaveManager::load_document(SaveManager::to_save(*at_bell), "bell", testing::packaged_data());
        ASSERT_TRUE(loaded.runner);
        Runner runner(std::move(loaded.runner));
        main->_continue_runner(runner);
        viewport.step(3);
        auto* screen = dynamic_cast<InvestigationScreen*>(main->current_screen());
        ASSERT_NE(screen, nullptr);
        // Presses the first open action whose caption starts with the given words and returns
        // false if there is none. It reads the screen variable by reference, so after a restart it
        // works on the new screen.
        auto press = [&](const std::string& lead) {
            for (CaptionButton* button : screen->action_buttons()) {
                if (button->text().rfind(lead, 0) == 0 && button->self_modulate() == engine::Color(1, 1, 1, 1)) {
                    click_on(viewport, *button);
                    return true;
                }
            }
            return false;
        };
        // The card views stand in the same order as the row, so an index into one serves for the
        // other.
        click_on(viewport, *screen->card_views()[static_cast<std::size_t>(row_index(*runner, "sb_the_bell_rope"))]);
        ASSERT_TRUE(press("Ring"));
        ASSERT_TRUE(screen->cutscene_player()->is_playing());
        c.end_cutscene(viewport, *screen->cutscene_player());
        ASSERT_FALSE(screen->cutscene_player()->is_playing());
        // The summoned horror waits on top of the deck: skim the row until it is dealt.
        for (int tries = 0; tries < 12 && row_index(*runner, "sb_the_congregation_rises") < 0; ++tries) {
            bool acted = false;
            for (std::size_t i = 0; i < screen->card_views().size() && !acted; ++i) {
                click_on(viewport, *screen->card_views()[i]);
                // Skim is tried first, and Take only if there was no Skim to press, so each try
                // acts once. The views are read again every time, because an action can change the
                // row.
                acted = press("Skim") || press("Take");
            }
            ASSERT_TRUE(acted);
        }
        ASSERT_GE(row_index(*runner, "sb_the_congregation_rises"), 0);
        if (c.restart) {
            main->free_later();
            viewport.step();
            main = start_main();
            auto* title = dynamic_cast<StartScreen*>(main->current_screen());
            ASSERT_NE(title, nullptr);
            ASSERT_TRUE(title->story_button()->is_visible());
            click_on(viewport, *title->story_button());
            screen = dynamic_cast<InvestigationScreen*>(main->current_screen());
            ASSERT_NE(screen, nullptr);
            // The title loaded its own run from the save. The runner used until now is no longer
            // the one on screen, and checking it would prove nothing.
            runner = screen->runner;
        }
        // The study is pressed only if it is open, so the clues are handed over here instead of
        // being left to what the walk happened to find.
        runner->run().gain_clues(2);
        click_on(viewport, *screen->card_views()[static_cast<std::size_t>(row_index(*runner, "sb_the_congregation_rises"))]);
        ASSERT_TRUE(press("Study it first"));
        for (int frame = 0; frame < 30; ++frame) {
            viewport.step();
            // Looks at each of the thirty frames and not only at the last, so a title that shows
            // for one frame before the fight still fails.
            ASSERT_EQ(dynamic_cast<StartScreen*>(main->current_screen()), nullptr) << "frame " << frame;
        }
        EXPECT_NE(dynamic_cast<CombatScreen*>(main->current_screen()), nullptr);
        ASSERT_NE(runner->combat(), nullptr);
        EXPECT_TRUE(runner->combat()->prepared());
        // Reads the file back as well: if the save didn't hold the fight, a restart at this point
        // would lose it.
        SaveLoadResult saved = SaveManager::load_save(main->save_path, testing::packaged_data(), SaveManager::Kind::STORY);
        ASSERT_TRUE(saved.runner);
        EXPECT_NE(saved.runner->combat(), nullptr);
        main->free_later();
        viewport.step();
    }
}

// A story continued at a won fight's card reward: the run's first note, due at once, waits while the reward
// page covers the fight and shows on the location the fight goes back to.
TEST(RealScreensFlowTest, AStoryContinuedAtItsRewardKeepsItsFirstNoteForTheLocation) {
    Runner at_reward;
    for (std::int64_t walk = 1; walk <= 40 && !at_reward; ++walk) {
        Runner made(StoryRunner::new_story(testing::first_story(), testing::packaged_data(), walk));
        // Asks for a reward with choices left, since an empty one would give the panel nothing to
        // offer.
        if (testing::play_until(*made, walk, [](const StoryRunner& r) {
                return r.reward() != nullptr && !r.reward()->choices().empty();
            })) {
            at_reward = made;
        }
    }
    ASSERT_TRUE(at_reward);
    testing::UserRoot user;
    Settings settings;
    settings.content_warning_seen = true;
    ASSERT_EQ(settings.save(Settings::DEFAULT_PATH), WriteError::OK);
    // Drawn, and at a set size, so that the layout is the same wherever the test is run.
    HeadlessViewport viewport(true, 1366, 768);
    MainScene* main = start_real_main(viewport);
    main->_continue_runner(at_reward);
    viewport.step(6);
    auto* fight = dynamic_cast<CombatScreen*>(main->current_screen());
    ASSERT_NE(fight, nullptr);
    ASSERT_TRUE(fight->reward_panel->is_visible());
    TipLayer& tips = *main->tip_layer();
    EXPECT_EQ(tips.showing(), "") << "a note lies over the reward page";
    // Waiting, not dropped: nothing is showing, but at least one note is still in the queue.
    EXPECT_GE(tips.pending(), 1);
    // Skipping is the shortest way out of the reward and takes no card. It leads back to the
    // location, where the note may now appear.
    fight->reward_panel->skipped.emit();
    viewport.step(6);
    ASSERT_NE(dynamic_cast<InvestigationScreen*>(main->current_screen()), nullptr);
    EXPECT_EQ(tips.showing(), "the_survey");
    main->free_later();
    viewport.step();
}

// "Leave anyway" lapses back to "Leave" after its seconds with no input: the lapse is drawn whether the press
// was a click with the pointer resting on the button, a key, a touch or a press held while the button's details
// are open, and the press after the lapse is a first press again (it warns and arms; it doesn't leave).
TEST_F(RealScreensTest, LeaveAnywayLapsesBackOnScreenAndTheNextPressArmsAgain) {
    // Measured once before the first press. The same rectangle aims the pointer and picks the
    // pixels to compare in every case.
    const engine::Rect2 rect = screen->leave_button->global_rect();
    const engine::Vec2 at = rect.center();
    struct Case {
        const char* name;
        std::function<void(RealScreensTest&)> press;
    };
    const Case cases[] = {
        {"click, the pointer resting on the button", [at](RealScreensTest& t) {
             t.viewport.mouse_move(at);
             t.run_for(0.3);
             t.viewport.click(at);
         }},
        {"Enter on the focused button", [](RealScreensTest& t) {
             t.screen->leave_button->grab_focus();
             t.run_for(0.1);
             t.viewport.tap_key(engine::keys::ENTER);
         }},
        {"touch tap", [at](RealScreensTest& t) {
             t.viewport.touch(0, at, true);
             t.run_for(0.05);
             t.viewport.touch(0, at, false);
         }},
        {"a press held while the details are open", [at](RealScreensTest& t) {
             t.viewport.mouse_move(at);
             // The pointer rests long enough for the button's details to open before the press
             // begins, so press and release both happen with them showing.
             t.run_for(0.5);
             t.viewport.mouse_button(at, true);
             t.run_for(0.3);
             t.viewport.mouse_button(at, false);
         }},
    };
    // Copies the button's pixels row by row from what is really drawn. Comparing text alone would
    // miss a button that changed its state but was never drawn again.
    auto button_pixels = [this, rect] {
        engine::Image picture = viewport.capture();
        std::vector<engine::Color> pixels;
        for (int y = static_cast<int>(rect.position.y); y < static_cast<int>(rect.position.y + rect.size.y); ++y) {
            for (int x = static_cast<int>(rect.position.x); x < static_cast<int>(rect.position.x + rect.size.x); ++x) {
                pixels.push_back(picture.pixel(x, y));
            }
        }
        return pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.press(*this);
        run_for(0.2);
        // Armed by this press: the one after the last lapse was taken as a first press.
        ASSERT_TRUE(screen->leave_armed());
        // The press armed the button without leaving. From the second case on this also shows that
        // the lapse really reset it, or this press would have ended the scene.
        ASSERT_FALSE(runner->scene()->is_ended());
        EXPECT_EQ(screen->leave_button->text(), InvestigationScreen::LEAVE_ARMED_TEXT);
        auto armed = button_pixels();
        // Stays at -1 until the timer fires, so the test can tell a lapse that came too early or
        // not at all from one in the expected window.
        std::int64_t drawn_at_lapse = -1;
        Connection lapse =
            screen->leave_timer().timeout.connect([&] { drawn_at_lapse = viewport.tree().drawn_frame_count(); });
        // Most of the wait in a few long frames; the lapse itself comes in the loop as the game runs it.
        viewport.step(10, (InvestigationScreen::LEAVE_CONFIRM_SECONDS - 0.5) / 10.0);
        ASSERT_EQ(drawn_at_lapse, -1);
        // After the 0.2 seconds above and the long frames, which add all but half a second, about
        // 0.3 seconds are left. Running 0.6 passes the lapse by roughly 0.3, time enough for a new
        // picture.
        run_for(0.6);
        // The handler writes to a variable of this round, so it must be gone before the round ends
        // and the next press starts the timer again.
        lapse.disconnect();
        EXPECT_FALSE(screen->leave_armed());
        EXPECT_EQ(screen->leave_button->text(), InvestigationScreen::LEAVE_TEXT);
        ASSERT_GE(drawn_at_lapse, 0);
        // At least one more frame must be drawn after the moment of the lapse; with no input
        // coming in, nothing else would bring the old caption back on screen.
        EXPECT_GT(viewport.tree().drawn_frame_count(), drawn_at_lapse);
        EXPECT_NE(button_pixels(), armed);
    }
    // The same rule once more after the last lapse, this time through the screen's own method: one
    // press arms, and the location stays open.
    screen->press_leave();
    EXPECT_TRUE(screen->leave_armed());
    EXPECT_FALSE(runner->scene()->is_ended());
}

}  // namespace
}  // namespace quennor
