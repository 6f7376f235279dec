// The condition kinds judged one at a time on the fixture story's runner, with actions and results made by
// hand so that each test names exactly the card the action acted on.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/achievements/achievement_condition_context.h"
#include "core/achievements/achievement_condition_resolver.h"
#include "core/achievements/conditions/expedition_boss_condition.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/lore_database.h"
#include "core/data/region_data.h"
#include "core/expedition/expedition_state.h"
#include "core/playtest/run_action_result.h"
#include "core/playtest/run_actions.h"
#include "core/profile/player_profile.h"
#include "core/story/story_runner.h"
#include "tests/support/progression_content.h"

namespace quennor {
namespace {

using Kind = LocationAction::Kind;

// The text is parsed anew on each call, so a test that hands over the same card twice passes
// records that agree by id.
std::shared_ptr<const LocationCardData> card(const char* json_text) {
    return LocationCardData::from_dict(Json::parse(json_text));
}

// Its grants hold gold, which is what take_gold_noted looks for; noting it counts and taking it
// breaks the condition.
const char* GOLD_ITEM = R"({"id": "purse", "name": "Purse", "type": "item", "text": "Coins.", "art_id": "a",
                             "grants": {"gold": 1}})";
// It grants clues but no gold and has no "use" block, so it serves as the card that must not count
// for both take_gold_noted and use_kinds.
const char* PLAIN_ITEM = R"({"id": "string", "name": "String", "type": "item", "text": "Thin.", "art_id": "a",
                              "grants": {"clues": 1}})";
// The kind inside "use" is the text that use_kinds collects, here "restore_sanity", not the card's
// id.
const char* LAMP = R"({"id": "lamp", "name": "Lamp", "type": "item", "text": "Oil.", "art_id": "a",
                        "use": {"kind": "restore_sanity", "amount": 2}})";
// The id and the lore_id differ on purpose: the count condition keeps "diary", so a handler that
// kept "lore_diary" would be caught.
const char* LORE_CLUE = R"({"id": "diary", "name": "Diary", "type": "clue", "text": "Ink.", "art_id": "a",
                             "skim_clues": 1, "study_clues": 1, "study_sanity": 0, "lore_id": "lore_diary"})";

// A choice is named by its position: 0 is "Sing", 1 is "Hum", and 2 is already past the end.
const char* WHISPER = R"({"id": "hymn", "name": "Hymn", "type": "whisper", "text": "Sing.", "art_id": "a",
    "choices": [{"label": "Sing", "curious": false, "effects": []}, {"label": "Hum", "curious": false, "effects": []}]})";

const char* SECOND_LORE_CLUE = R"({"id": "letters", "name": "Letters", "type": "clue", "text": "Ink.",
    "art_id": "a", "skim_clues": 1, "study_clues": 1, "study_sanity": 0, "lore_id": "lore_letters"})";

// Holds what a condition is judged against: a runner, a profile, the last action with its result,
// and the value the condition keeps between actions. A test sets the action with act, choose or
// other and then calls judge. The kept value carries over from one judge call to the next, as it
// would through a run, so a test that starts a second scenario resets it first.
class ConditionTest : public ::testing::Test {
protected:
    // The runner is made in the body because it needs the story and data of the finished content.
    ConditionTest() : content("[]", "[]") {
        runner = StoryRunner::new_story(content.story(), content.data(), 5);
    }

    // A successful scene act (or another kind) on `on`, its scene result marked misread when asked.
    void act(Kind kind, std::shared_ptr<const LocationCardData> on, bool misread = false) {
        // Action and result are both replaced here, so nothing of an earlier action can leak into
        // the next judgement.
        action = RunActions::scene_act(0, LocationAction(kind));
        InvestigationResult answer;
        answer.misread = misread;
        result = RunActionResult::of(answer);
        // This must follow the assignment of result, which replaces the whole object and would
        // drop the card.
        result.acted_on = std::move(on);
    }
    // The choice's position travels in the action alone and the result says nothing of it, so a
    // handler has to look the label up on the card acted on.
    void choose(std::int64_t choice, std::shared_ptr<const LocationCardData> on) {
        action = RunActions::scene_act(0, LocationAction::choose(choice));
        result = RunActionResult::of(InvestigationResult());
        result.acted_on = std::move(on);
    }
    // For actions that are not scene acts. The result is built from a plain true instead of a
    // scene result, and without a second argument no card was acted on.
    void other(const Json& kind_action, std::shared_ptr<const LocationCardData> on = nullptr) {
        action = kind_action;
        result = RunActionResult::of(true);
        result.acted_on = std::move(on);
    }
    // Observes the condition with the kept value, then answers holds.
    bool judge(const char* condition_text) {
        const Json condition = Json::parse(condition_text);
        // The top-level kind has to be a registered one, because the handler is called right
        // below. An unregistered kind appears only nested, as in the all_in_run test.
        const AchievementConditionHandler* handler = resolver.handler_for(condition.at("kind"));
        EXPECT_NE(handler, nullptr) << condition_text;
        AchievementConditionContext ctx(*runner, content.data(), profile, action, &result, condition, value, resolver);
        // Observing comes before holds, so the answer already includes what the present action
        // added. It also means that judging twice without a new action observes the same action
        // twice.
        handler->observe(ctx);
        value = ctx.value;
        return handler->holds(ctx);
    }

    // Declared ahead of the runner so that it is built first and destroyed last, since the runner
    // is made from its story and data.
    testing::ProgressionContent content;
    std::unique_ptr<StoryRunner> runner;
    PlayerProfile profile;
    AchievementConditionResolver resolver = AchievementConditionResolver::create_default();
    Json action = Json::object();
    RunActionResult result = RunActionResult::of(true);
    // Null means that nothing has been observed yet; several tests check that an action which does
    // not concern the condition leaves it null.
    Json value;
};

TEST(AchievementConditionHandlerTest, WholeReadsIntegersAndTruncatesRealsElseFallsBack) {
    // Reals are cut toward zero, so 2.7 gives 2 and -2.7 gives -2. A signed 64-bit integer ends
    // near 9.22e18, so 9.3e18 and the largest unsigned value fall back although they are numbers.
    // The fallback is -1 because a 0 could also come from a failed conversion.
    const std::vector<std::pair<Json, std::int64_t>> cases = {
        {Json(3.0), 3},    {Json(2.7), 2},          {Json(-2.7), -2},   {Json(7), 7},
        {Json("3"), -1},   {Json(true), -1},        {Json(1e300), -1},  {Json(-1e300), -1},
        {Json(), -1},      {Json::array({1}), -1},  {Json(9.3e18), -1}, {Json(std::numeric_limits<std::uint64_t>::max()), -1},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(AchievementConditionHandler::whole(value, -1), expected) << value.dump();
    }
    // Without a second argument the fallback is 0.
    EXPECT_EQ(AchievementConditionHandler::whole(Json("x")), 0);
}

TEST(AchievementConditionResolverTest, TheDefaultRegistersTheFourteenKindsAndRegisteringReplaces) {
    auto resolver = AchievementConditionResolver::create_default();
    for (const char* kind : {"ending", "cut_short", "sequence", "study", "choice", "all_in_run", "take_gold_noted",
                             "use_kinds", "finish_with", "count", "summons_beaten", "lore_found",
                             "expedition_finished", "expedition_boss"}) {
        const AchievementConditionHandler* handler = resolver.handler_for(kind);
        ASSERT_NE(handler, nullptr) << kind;
        EXPECT_EQ(handler->kind, kind);
        EXPECT_TRUE(handler->available());
        // For these three kinds needs_whole_run must be true, and for the other eleven it must be
        // false.
        const bool whole_run = std::string(kind) == "take_gold_noted" || std::string(kind) == "finish_with" ||
                               std::string(kind) == "summons_beaten";
        EXPECT_EQ(handler->needs_whole_run(), whole_run) << kind;
    }
    EXPECT_EQ(resolver.handler_for("nope"), nullptr);
    auto replacement = std::make_shared<AchievementConditionHandler>();
    // Registering also writes the kind into the handler. The resolver and the test share one
    // object, so the name can be read back through replacement.
    resolver.register_("ending", replacement);
    EXPECT_EQ(resolver.handler_for("ending"), replacement.get());
    EXPECT_EQ(replacement->kind, "ending");
}

TEST_F(ConditionTest, TakeGoldNotedCountsNotesOfGoldItemsAndBreaksForGoodOnTakingOne) {
    const char* condition = R"({"kind": "take_gold_noted", "at_least": 2})";
    // Resolving an item stands for taking it, noting it for leaving its gold behind.
    act(Kind::RESOLVE, card(PLAIN_ITEM));
    EXPECT_FALSE(judge(condition));
    EXPECT_TRUE(value.is_null());  // an item without gold changes nothing
    act(Kind::NOTE, card(GOLD_ITEM));
    EXPECT_FALSE(judge(condition));
    act(Kind::NOTE, card(GOLD_ITEM));
    EXPECT_TRUE(judge(condition));
    EXPECT_EQ(value, Json::parse(R"({"count": 2, "broken": false})"));

    // The second scenario starts with the taking, to show that later notes cannot mend it. The
    // count still climbs to 3, above the 2 asked for, but the broken flag decides.
    value = Json();
    act(Kind::RESOLVE, card(GOLD_ITEM));
    EXPECT_FALSE(judge(condition));
    for (int i = 0; i < 3; ++i) {
        act(Kind::NOTE, card(GOLD_ITEM));
        EXPECT_FALSE(judge(condition));
    }
    EXPECT_EQ(value, Json::parse(R"({"count": 3, "broken": true})"));
}

TEST_F(ConditionTest, UseKindsCollectsEachConsumableKindOnceAndAnEmptyListHoldsAfterOneUse) {
    // An empty list is satisfied by any single use, so a false answer here shows that a card
    // without a "use" block records none.
    other(RunActions::scene_use_now(0), card(PLAIN_ITEM));
    EXPECT_FALSE(judge(R"({"kind": "use_kinds", "kinds": []})"));
    other(RunActions::scene_pocket(0), card(LAMP));  // pocketing is no use
    EXPECT_FALSE(judge(R"({"kind": "use_kinds"})"));
    // Using the pocketed lamp counts just as using one at once does, and the empty list now has
    // its one use.
    other(RunActions::scene_use_pocket(), card(LAMP));
    EXPECT_TRUE(judge(R"({"kind": "use_kinds", "kinds": []})"));
    // A second use of the same kind adds no second entry, and evade_horror is still missing. The
    // shorter list below holds on the same kept value.
    other(RunActions::scene_use_now(1), card(LAMP));
    EXPECT_FALSE(judge(R"({"kind": "use_kinds", "kinds": ["restore_sanity", "evade_horror"]})"));
    EXPECT_EQ(value, Json::parse(R"(["restore_sanity"])"));
    EXPECT_TRUE(judge(R"({"kind": "use_kinds", "kinds": ["restore_sanity"]})"));
}

TEST_F(ConditionTest, FinishWithASanityFloorBreaksBelowItsPercentAndStaysBroken) {
    const char* condition = R"({"kind": "finish_with", "min_sanity_percent": 50})";
    RunState& run = runner->run();
    ASSERT_EQ(run.max_sanity(), 30);
    // Half of 30 is left: 15 × 100 equals 30 × 50, and reaching the floor exactly does not break
    // it, so the value stays null.
    run.lose_sanity(15);
    EXPECT_FALSE(judge(condition));  // the story is not finished yet
    EXPECT_TRUE(value.is_null());
    run.lose_sanity(1);  // 14 × 100 is below 30 × 50
    EXPECT_FALSE(judge(condition));
    EXPECT_EQ(value, Json(true));
    // This brings sanity to 24 of 30, well above the floor, yet the kept true, which means broken,
    // must remain.
    run.gain_sanity(10);
    judge(condition);
    EXPECT_EQ(value, Json(true));
}

TEST_F(ConditionTest, CountOfLoreCluesCountsEachClueOnceAndNoMisreadAndHorrorStudiesAddUp) {
    const char* lore = R"({"kind": "count", "event": "lore_clue_studied", "at_least": 2})";
    // A misread study is ignored altogether: it neither counts nor starts a list.
    act(Kind::STUDY, card(LORE_CLUE), true);
    EXPECT_FALSE(judge(lore));
    EXPECT_TRUE(value.is_null());
    act(Kind::STUDY, card(LORE_CLUE));
    EXPECT_FALSE(judge(lore));
    // Studying the same clue again leaves one entry in the kept list, so two studies of "diary" do
    // not reach the 2 asked for; it takes a second clue.
    act(Kind::STUDY, card(LORE_CLUE));
    EXPECT_FALSE(judge(lore));
    EXPECT_EQ(value, Json::parse(R"(["diary"])"));
    act(Kind::STUDY, card(SECOND_LORE_CLUE));
    EXPECT_TRUE(judge(lore));
    EXPECT_EQ(value, Json::parse(R"(["diary", "letters"])"));

    // For horror_studied the kept value is a plain number instead of a list of ids. A real must be
    // read as a number too, so 1.0 plus this study makes 2.
    value = Json(1.0);  // as a save gives it back
    // Preparing is what counts as studying a horror, and it counts without a card.
    act(Kind::PREPARE, nullptr);
    EXPECT_TRUE(judge(R"({"kind": "count", "event": "horror_studied", "at_least": 2})"));
    EXPECT_EQ(value, Json(2));
}

TEST_F(ConditionTest, NestedKindsMoveOneStepPerActionAndAllInRunRemembersEachMoment) {
    // Both steps ask for the same study, so one action would satisfy both if the sequence moved on
    // more than once. The kept 1 is the number of steps done.
    const char* sequence = R"({"kind": "sequence", "steps": [{"kind": "study", "card": "diary"},
                                                              {"kind": "study", "card": "diary"}]})";
    act(Kind::STUDY, card(LORE_CLUE));
    EXPECT_FALSE(judge(sequence));
    EXPECT_EQ(value, Json(1));
    // An action that matches no step neither advances the sequence nor resets it; the next study
    // still completes it.
    other(RunActions::scene_leave());
    EXPECT_FALSE(judge(sequence));
    act(Kind::STUDY, card(LORE_CLUE));
    EXPECT_TRUE(judge(sequence));

    value = Json();
    const char* all = R"({"kind": "all_in_run", "of": [{"kind": "study", "card": "diary"}, {"kind": "cut_short"},
                                                        {"kind": "nope"}]})";
    other(RunActions::scene_leave());
    // The run is still going, so cut_short does not hold and no moment is remembered.
    EXPECT_FALSE(judge(R"({"kind": "all_in_run", "of": [{"kind": "cut_short"}]})"));
    EXPECT_TRUE(value.is_null());
    act(Kind::STUDY, card(LORE_CLUE));
    EXPECT_FALSE(judge(all));
    // Losing far more than the 30 sanity ends the run. The study was true only for the earlier
    // action and cut_short only for this one, so the kept list of positions, 0 and then 1, joins
    // the two moments.
    runner->run().lose_sanity(100);
    other(RunActions::scene_leave());
    EXPECT_FALSE(judge(all));  // a kind without a handler never holds
    EXPECT_EQ(value, Json::parse("[0, 1]"));
    // The same kept positions satisfy the list once the third entry is gone, which shows that it
    // alone held the answer back.
    EXPECT_TRUE(judge(R"({"kind": "all_in_run", "of": [{"kind": "study", "card": "diary"}, {"kind": "cut_short"}]})"));
}

TEST_F(ConditionTest, AnEndingNeverHoldsForARunThatIsOverWhileCutShortDoes) {
    other(RunActions::advance());
    EXPECT_FALSE(judge(R"({"kind": "cut_short"})"));
    // A story runner has no Expedition.
    EXPECT_FALSE(judge(R"({"kind": "expedition_boss", "boss": "warden"})"));
    EXPECT_FALSE(judge(R"({"kind": "expedition_finished"})"));
    // Enough damage to end the run whatever its health, so it is over without the story having
    // reached an ending.
    runner->run().lose_health(1000);
    other(RunActions::advance());
    EXPECT_FALSE(judge(R"({"kind": "ending", "ending": "plain"})"));
    EXPECT_FALSE(judge(R"({"kind": "finish_with"})"));
    EXPECT_TRUE(judge(R"({"kind": "cut_short"})"));
}

TEST_F(ConditionTest, SummonsBeatenCountsSummonsAndWinsAndAtTheEndWantsEverySummonBeaten) {
    const char* condition = R"({"kind": "summons_beaten"})";
    // Any card in summoned marks the act as a summoning; the diary is merely a convenient one. The
    // whisper is the card acted on.
    InvestigationResult summoning;
    summoning.summoned = card(LORE_CLUE);
    action = RunActions::scene_act(0, LocationAction::choose(0));
    result = RunActionResult::of(summoning);
    result.acted_on = card(WHISPER);
    // The summoning is counted at once, but the answer waits for the end of the story.
    EXPECT_FALSE(judge(condition));
    EXPECT_EQ(value, Json::parse(R"({"summoned": 1, "beaten": 0})"));
    other(RunActions::fight_end_turn());  // no fight won
    EXPECT_FALSE(judge(condition));
    EXPECT_EQ(value, Json::parse(R"({"summoned": 1, "beaten": 0})"));

    testing::play_to_end(*runner);
    ASSERT_TRUE(runner->is_finished());
    // A neutral action: it neither summons nor wins, so judging leaves the kept numbers of the
    // cases below as they are.
    other(RunActions::advance());
    // Holding needs at least one summon and as many beaten as summoned. With 2 and 3 the numbers
    // disagree and it fails, and a kept value that is not an object counts as nothing.
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"({"summoned": 1, "beaten": 1})", true}, {R"({"summoned": 2.0, "beaten": 2.0})", true},
        {R"({"summoned": 1, "beaten": 0})", false}, {R"({"summoned": 0, "beaten": 0})", false},
        {R"({"summoned": 2, "beaten": 3})", false}, {R"([1, 1])", false},
    };
    for (const auto& [kept, expected] : cases) {
        value = Json::parse(kept);
        EXPECT_EQ(judge(condition), expected) << kept;
    }
    // Every summon was beaten, but one is fewer than the 2 asked for.
    value = Json::parse(R"({"summoned": 1, "beaten": 1})");
    EXPECT_FALSE(judge(R"({"kind": "summons_beaten", "at_least": 2})"));
}

TEST_F(ConditionTest, SummonsBeatenNeedsASummonAndLoreFoundNeedsClueLore) {
    other(RunActions::advance());
    EXPECT_FALSE(judge(R"({"kind": "summons_beaten"})"));
    EXPECT_TRUE(value.is_null());
    value = Json::parse(R"({"summoned": 0, "beaten": 0})");
    EXPECT_FALSE(judge(R"({"kind": "summons_beaten", "at_least": 0})"));  // the story is not finished
    EXPECT_FALSE(judge(R"({"kind": "lore_found"})"));  // the fixture has no clue lore
    // With no clue lore in the content, having found all of it does not count as an achievement.
    EXPECT_FALSE(resolver.handler_for("lore_found")->backfill(profile, content.data()));
}

TEST_F(ConditionTest, AChoiceHoldsOnlyForItsLabelOnItsWhisperCard) {
    const char* sing = R"({"kind": "choice", "card": "hymn", "choice": "Sing"})";
    const char* hum = R"({"kind": "choice", "card": "hymn", "choice": "Hum"})";
    choose(0, card(WHISPER));
    EXPECT_TRUE(judge(sing));
    EXPECT_FALSE(judge(hum));
    choose(1, card(WHISPER));
    EXPECT_TRUE(judge(hum));
    EXPECT_FALSE(judge(R"({"kind": "choice", "card": "other", "choice": "Hum"})"));
    choose(2, card(WHISPER));  // past the last choice
    EXPECT_FALSE(judge(hum));
    // An empty label must not match a choice that does not exist, as it would if a position past
    // the end were read as empty text.
    EXPECT_FALSE(judge(R"({"kind": "choice", "card": "hymn", "choice": ""})"));
    // The card id matches, but a clue card has no choices to look the label up in.
    choose(0, card(LORE_CLUE));
    EXPECT_FALSE(judge(R"({"kind": "choice", "card": "diary", "choice": "Sing"})"));
    // The right card with another kind of act is no choice. Nothing in this test leaves a kept
    // value behind.
    act(Kind::RESOLVE, card(WHISPER));
    EXPECT_FALSE(judge(sing));
    EXPECT_TRUE(value.is_null());
}

TEST(LoreFoundConditionTest, HoldsOnceTheProfileHasFoundEveryClueLoreEntryOfTheContent) {
    auto data = GameData::load_all();
    ASSERT_TRUE(data->issues.empty());
    const auto& ids = data->lore->clue_lore_ids();
    // With fewer than two entries the loop below would mark none, and the check for one missing
    // entry would prove little.
    ASSERT_GE(ids.size(), 2U);
    const auto resolver = AchievementConditionResolver::create_default();
    const AchievementConditionHandler* handler = resolver.handler_for("lore_found");
    PlayerProfile profile;
    // Stops before the last entry, so five ids would mark four and leave exactly one to find.
    // Writing i + 1 avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
        ASSERT_TRUE(profile.find_lore(ids[i]));
    }
    EXPECT_FALSE(handler->backfill(profile, *data));
    ASSERT_TRUE(profile.find_lore(ids.back()));
    EXPECT_TRUE(handler->backfill(profile, *data));

    // A copy of the record, so that clearing its lore pointer leaves the loaded data alone.
    // Missing lore must give false instead of a crash.
    GameData without_lore = *data;
    without_lore.lore = nullptr;
    EXPECT_FALSE(handler->backfill(profile, without_lore));
}

TEST(ExpeditionBossConditionTest, TheCurrentBossCountsOnceItsActIsOverAndAnEarlierLegsBossForGood) {
    RegionData region;
    region.legs.resize(2);
    region.legs[0].boss = "warden";
    region.legs[1].boss = "tide";
    ExpeditionState expedition;
    expedition.map.nodes.resize(2);  // a start and the boss station
    expedition.map.nodes[1].index = 1;
    expedition.map.nodes[1].row = 1;
    expedition.map.nodes[1].kind = "boss";
    expedition.boss = "warden";
    // The expedition only points at the region, which is declared first and so outlives it.
    expedition.region_data = &region;

    using Boss = ExpeditionBossCondition;
    EXPECT_FALSE(Boss::beaten(expedition, "warden", true));  // not at the boss station yet
    expedition.at = 1;
    // At the boss station with the act still open, the last argument alone decides between this
    // call and the next.
    EXPECT_FALSE(Boss::beaten(expedition, "warden", false));
    EXPECT_TRUE(Boss::beaten(expedition, "warden", true));
    // Away from the boss station again: between acts the current boss counts whatever the position
    // or the last argument.
    expedition.at = 0;
    expedition.between_acts = true;
    EXPECT_TRUE(Boss::beaten(expedition, "warden", false));
    EXPECT_FALSE(Boss::beaten(expedition, "tide", false));  // the second leg's act has not begun
    EXPECT_FALSE(Boss::beaten(expedition, "", false));

    // The second act: the first act's boss still counts, the second only once its act is over.
    expedition.between_acts = false;
    expedition.act = 1;
    expedition.boss = "tide";
    EXPECT_TRUE(Boss::beaten(expedition, "warden", false));
    EXPECT_FALSE(Boss::beaten(expedition, "tide", false));
    // The final act is closed by the finished flag instead of between_acts, so its boss counts
    // now.
    expedition.finished = true;
    EXPECT_TRUE(Boss::beaten(expedition, "tide", false));
    EXPECT_FALSE(Boss::beaten(expedition, "other", false));

    // An act beyond the region's legs looks no further than the legs; without the region only the current
    // boss counts.
    expedition.act = 9;
    // Act 9 with two legs: the search for earlier bosses stops after the second leg and still
    // finds the warden in the first.
    EXPECT_TRUE(Boss::beaten(expedition, "warden", false));
    expedition.region_data = nullptr;
    EXPECT_FALSE(Boss::beaten(expedition, "warden", false));
}

}  // namespace
}  // namespace quennor
