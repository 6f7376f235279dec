// The consistency checks of run saves: documents of real play (a walked story, an Expedition built from its
// rules objects), each changed in one place, and the error each change must give with its path and message.

#include "core/save/save_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "core/data/balance_data.h"
#include "core/data/expedition_boss.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/data/location_deck_data.h"
#include "core/data/region_data.h"
#include "core/data/story_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/expedition_map.h"
#include "core/expedition/shop_state.h"
#include "core/run_state.h"
#include "core/save/save_manager.h"
#include "tests/support/save_states.h"

namespace quennor {
namespace {

using Mutation = std::function<void(Json&)>;

// The content shared by the checks and by the helpers that build documents. Both have to use the
// same data, or valid ids would be reported as unknown.
const GameData& data() {
    return testing::packaged_data();
}

// Throws when the value is no string, so a helper that reads a wrong field fails there and not in
// a later comparison.
std::string text(const Json& value) {
    return value.get<std::string>();
}

// The issues of both phases the way the pipeline runs them; phase two only after a clean phase one.
Issues checked(Json document) {
    Issues issues;
    // The parameter is a copy, so whatever the phases do to it never reaches the document of the
    // caller.
    SaveChecks::phase_one(document, data(), issues);
    if (issues.empty()) {
        SaveChecks::phase_two(document, data(), issues);
    }
    return issues;
}

// Each issue starts with its own line break, so no issues give an empty string. Tests that compare
// the whole text therefore check the number and the order of the issues as well as their wording.
std::string listed(const Issues& issues) {
    std::string lines;
    for (const auto& issue : issues) {
        lines += "\n  " + issue.path + ": " + issue.message;
    }
    return lines;
}

// ---- story documents of real play

const Json& story_at(const std::function<bool(const Json&)>& wanted, const char* what) {
    // Documents are kept by name for the whole process, because finding one means searching
    // through walked states. The condition is used just on the first call for a name, so two
    // helpers must not share a name. References into a std::map stay valid when entries are added,
    // which lets callers hold on to the result.
    static std::map<std::string, Json> found;
    auto& slot = found[what];
    if (slot.is_null()) {
        auto document = testing::first_document(wanted);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
        // return.
        EXPECT_TRUE(document.has_value()) << "no walked state " << what;
        // A failed search stores an empty object. That is not null, so later calls neither search
        // again nor repeat the failure.
        slot = document.value_or(Json::object());
    }
    return slot;
}

// The row must not be empty because cases read and replace its first card. Testing for a null
// scene comes before looking at its fields.
const Json& scene_document() {
    return story_at([](const Json& d) { return d["combat"].is_null() && !d["scene"].is_null() && d["scene"]["outcome"] == "in_progress" && !d["scene"]["row"].empty(); }, "scene");
}
// The fight is still going on and has reached turn 1, so its enemies and statuses can be edited as
// those of a running fight. The scene around it points at the Horror through its fighting index.
const Json& fight_document() {
    return story_at([](const Json& d) { return !d["combat"].is_null() && d["combat"]["outcome"] == "in_progress" && d["combat"]["turn"] >= 1; }, "fight");
}
// Its combat is saved along with the reward, which lets a case set the outcome back to in_progress
// and have the reward refused.
const Json& reward_document() {
    return story_at([](const Json& d) { return !d["reward"].is_null(); }, "reward");
}
const Json& rest_document() {
    return story_at([](const Json& d) { return !d["rest"].is_null(); }, "rest");
}

// Looks the deck up by the location in the document, so the result follows a case that changes
// scene.location. Callers use it on documents whose location is known.
std::shared_ptr<const LocationDeckData> deck_of(const Json& document) {
    return data().locations->get_deck(text(document["scene"]["location"]));
}

// A card of the scene's deck of the wanted type, at the top level.
std::string deck_card(const Json& document, LocationCardData::Type type) {
    for (const auto& card : deck_of(document)->cards) {
        if (card->type == type) {
            return card->id;
        }
    }
    // A deck without such a card gives an empty id and no failure, so the callers depend on the
    // walked scene's location having one of the type they ask for.
    return "";
}

// Goes through all piles, since an instance id must be unique across the whole deck and not just
// within one pile. A deck without cards gives 0.
std::int64_t highest_instance(const Json& document) {
    std::int64_t highest = 0;
    for (const auto& [pile, cards] : document["run"]["deck"].items()) {
        for (const auto& card : cards) {
            highest = std::max(highest, card["id"].get<std::int64_t>());
        }
    }
    return highest;
}

// Adds a copy of `card_id` to the discard pile and gives back its instance id.
std::int64_t add_copy(Json& document, const std::string& card_id) {
    // Takes the next free id and moves the counter on, as a run would. If the counter stayed, the
    // new card would break the rule that next_instance_id lies above every id, and a Madness case
    // would report that as well. With a counter of 9, the copy becomes 9 and the counter 10.
    const std::int64_t id = document["run"]["next_instance_id"].get<std::int64_t>();
    document["run"]["deck"]["discard"].push_back(Json{{"id", id}, {"card", card_id}, {"upgraded", false}});
    document["run"]["next_instance_id"] = id + 1;
    return id;
}

// ---- Expedition documents

const ExpeditionData& expedition() {
    // Its id and limits go into the expected messages, so it must be the same Expedition that
    // expedition_base() holds.
    return *data().expeditions->get_all().front();
}

// Built on first use and then shared. It is const, so a test that wants to change it has to copy
// it first.
const Json& expedition_base() {
    static const Json document = testing::expedition_document(3);
    return document;
}

// Reads the saved map back into its rules object, which gives access to rows, kinds and
// connections. Each call builds a new map, and changes to it don't reach the document.
ExpeditionMap map_of(const Json& document) {
    return ExpeditionMap::restored(document["expedition"]["map"]);
}

// The first node of the kind, or -1.
int node_of_kind(const Json& document, const std::string& kind) {
    // The loop binds directly to a member of the temporary map, which keeps the whole map alive
    // until the loop ends. A getter that returned a reference would not do that.
    for (const auto& node : map_of(document).nodes) {
        if (node.kind == kind) {
            return node.index;
        }
    }
    return -1;
}

// Stands the run in `index` (reached along a path from a start), neither done nor back at the map.
Json standing_in(int index, bool done = false) {
    Json document = expedition_base();
    const ExpeditionMap map = map_of(document);
    // The path is built backwards: each pass looks for a node whose next list holds the current
    // front and puts it before that, until the front lies in row 0. For node 9, reached from 4,
    // which is reached from 1, the list grows from {9} to {4, 9} to {1, 4, 9}. The loop ends
    // because nodes above row 0 have a predecessor.
    std::vector<int> path{index};
    while (map.nodes[static_cast<std::size_t>(path.front())].row > 0) {
        for (const auto& node : map.nodes) {
            if (std::find(node.next.begin(), node.next.end(), path.front()) != node.next.end()) {
                path.insert(path.begin(), node.index);
                break;
            }
        }
    }
    Json& saved = document["expedition"];
    // These four fields have to agree. The last visited node must be the one the run stands at,
    // and at_map may be true at a node only once that node is done. Setting one of them alone
    // would break a rule about the path before the rule a case is after.
    saved["visited"] = path;
    saved["at"] = index;
    saved["at_map"] = false;
    saved["node_done"] = done;
    return document;
}

// The kind has to occur on the base map: node_of_kind() answers -1 for one that doesn't, and the
// path search needs a real node index.
Json standing_in(const std::string& kind, bool done = false) {
    return standing_in(node_of_kind(expedition_base(), kind), done);
}

// The scene and node deck of an investigation station: the first Expedition location's first card.
void give_scene(Json& document) {
    // The first location of the Expedition is used, so that a case can put the second one in its
    // place and get a mismatch with the dealt deck.
    const std::string location = text(document["expedition"]["locations"][0]);
    auto deck = data().locations->get_deck(location);
    // The node's deck is reduced to one card. That card then goes on the row and the scene's deck
    // stays empty, so the scene and the dealt deck agree.
    document["expedition"]["node_deck"] = Json{{"location", location}, {"cards", Json::array({deck->cards.front()->id})}};
    // A walked story scene supplies the fields that are not replaced below. Whatever names cards
    // of the story's location, or instances of the story's run, must be replaced, as neither
    // exists in the Expedition document.
    Json scene = scene_document()["scene"];
    scene["location"] = location;
    scene["deck"] = Json::array();
    scene["row"] = Json::array({deck->cards.front()->id});
    // These card lists belong to the story's scene, so they are emptied instead of carried over.
    scene["madness_added"] = Json::array();
    scene["struck_on_leave"] = Json::array();
    scene["fighting"] = -1;
    // The acting and silenced lists hold instance ids of the story's run. In the Expedition's deck
    // the same numbers would mean other cards or none, so no Madness acts here. With none acting,
    // misreads_left has to be 0.
    scene["madness"] = Json{{"acting", Json::array()}, {"silenced", Json::array()}, {"unresolved", Json::array()}, {"misreads_left", 0}};
    document["scene"] = scene;
}

Json with_shop() {
    Json document = standing_in("shop");
    // Stocking needs a live run and not its JSON, so the run is restored from the document first.
    auto run = RunState::restored(*data().balance, *data().cards, data().locations.get(), document["run"]);
    std::vector<std::string> locations;
    for (const auto& id : document["expedition"]["locations"]) {
        locations.push_back(text(id));
    }
    // The real shop rules choose the goods and prices, so the base document passes the shop checks
    // and a case has to change just one entry.
    document["expedition"]["shop"] = ShopState::stock(expedition(), {}, locations, data(), *run).to_save();
    // stock() is handed the live run, so the run is saved after it. Keeping the earlier JSON could
    // pair the shop with a run from before the stocking.
    document["run"] = run->to_save();
    return document;
}

// Both ids are read from the document and the result is dereferenced at once, so this is for
// documents whose region and boss are still known ones. Cases that break either field spell out
// their messages without it.
const ExpeditionBoss& act_boss(const Json& document) {
    return *ExpeditionContent::find_boss(data(), text(document["expedition"]["region"]), text(document["expedition"]["boss"]));
}

// A boss fight as it starts: the boss's enemies at 1 health, no intents chosen.
Json boss_fight() {
    Json document = standing_in("boss");
    const ExpeditionBoss& boss = act_boss(document);
    // A walked fight supplies the fields that don't depend on who is being fought; the enemies and
    // the way to win are replaced below.
    Json combat = fight_document()["combat"];
    // Has to be a copy: the list it comes from is emptied on the next line, which would leave a
    // reference dangling.
    const Json enemy = combat["enemies"][0];
    combat["enemies"] = Json::array();
    for (const auto& id : boss.enemies) {
        Json copy = enemy;
        copy["id"] = id;
        // The copied health belongs to another enemy and could be above this one's maximum, which
        // is refused. One health point is low enough for each boss enemy.
        copy["health"] = 1;
        // -1 means that no intent is chosen. An index kept from the copied enemy might not exist
        // for this one.
        copy["intent"] = -1;
        copy["next_index"] = 0;
        copy["statuses"] = Json::array();
        // A summoned enemy is judged by what the boss summons, while these are the boss's own
        // enemies.
        copy["summoned"] = false;
        combat["enemies"].push_back(copy);
    }
    combat["win"] = boss.win;
    // Turns belong to a survive fight and a key enemy to a defeat_key fight. The other kinds take
    // 0 and -1, since a key enemy in a fight won any other way is refused.
    combat["survive_turns"] = boss.win == ExpeditionBoss::WIN_SURVIVE ? boss.turns : 0;
    combat["key_enemy"] = boss.win == ExpeditionBoss::WIN_DEFEAT_KEY ? boss.key : -1;
    combat["prepared"] = false;
    document["combat"] = combat;
    return document;
}

// One broken rule: base() builds a valid document, change() alters it, and path and message
// describe the issue that must come out.
struct Case {
    std::string name;
    // A function and not a document, so the building is done when the case runs and each case gets
    // a document of its own.
    std::function<Json()> base;
    Mutation change;
    std::string path;
    // Looked for inside the issue's message, so it may be a fragment, while the path has to match
    // completely.
    std::string message;
};

// Returns by value, so a case changes its own document and not the cached one that later cases and
// expected messages still read.
Json copy_of(const Json& document) {
    return document;
}

// The cases of the next test mean something only if their starting points pass. If a base already
// had an issue, a case could find it there without its change having caused it.
TEST(SaveChecksTest, TheBaseDocumentsPassEveryCheck) {
    for (const Json& document : {scene_document(), fight_document(), reward_document(), rest_document(),
                                 expedition_base()}) {
        // The streamed text is evaluated only when the expectation fails, so the second round of
        // checks costs nothing on success.
        EXPECT_TRUE(checked(document).empty()) << listed(checked(document));
    }
    Json shop = with_shop();
    EXPECT_TRUE(checked(shop).empty()) << listed(checked(shop));
    Json boss = boss_fight();
    EXPECT_TRUE(checked(boss).empty()) << listed(checked(boss));
    // Standing at the station is not enough for a valid save: while the node goes on, its deck and
    // its scene must be there too, and give_scene() adds both.
    Json investigation = standing_in("investigation");
    give_scene(investigation);
    EXPECT_TRUE(checked(investigation).empty()) << listed(checked(investigation));
    // Standing on no node, at the map, not done: the start of an act.
    EXPECT_EQ(expedition_base()["expedition"]["at"], -1);
}

TEST(SaveChecksTest, EachRuleGivesItsPathAndMessage) {
    // Short names for the base functions used most in the table. Each call makes a new copy, so
    // the order of the cases doesn't matter.
    auto scene = [] { return copy_of(scene_document()); };
    auto fight = [] { return copy_of(fight_document()); };
    auto reward = [] { return copy_of(reward_document()); };
    auto rest = [] { return copy_of(rest_document()); };
    auto exp = [] { return copy_of(expedition_base()); };
    // The unchanged documents, read to work out the expected messages. They hold the values from
    // before the change: if max_health is 50, the health case sets 51 and expects "51 is above
    // max_health 50".
    const auto& s = scene_document();
    const auto& f = fight_document();
    // The id of the scene's location, which the messages use to name the deck that a card doesn't
    // belong to.
    const std::string deck = text(s["scene"]["location"]);
    const std::string ex = expedition().id;
    // The counter must lie strictly above the ids in use. With 12 as the highest, a counter of 12
    // is refused, and that is the value the case sets.
    const std::int64_t highest = highest_instance(s);
    // With sanity at 0 and no threshold recorded as triggered, the first one in the balance data
    // is the one reported.
    const int first_percent = data().balance->madness_threshold_percents.front();
    // The card on the row that the scene's fighting index points at. Messages about the way to win
    // name this card, not the enemies.
    const std::string horror = text(f["scene"]["row"][f["scene"]["fighting"].get<std::size_t>()]);
    // Its legs are matched to the acts in order. The act boss case puts the boss of the last leg
    // into the first act, so the bosses of the first and the last leg have to differ.
    const auto& region = *ExpeditionContent::region_named(data(), text(expedition_base()["expedition"]["region"]));
    // Kept as a local copy because the cases capture it by reference and run later in this test.
    // nodes.size() serves them as the lowest index that is no node.
    const ExpeditionMap map = map_of(expedition_base());
    // A path holding just this node is valid in itself. The last visited case uses that: the list
    // is fine, but the run still stands at -1, so the issue is about expedition.at.
    const int start = map.starts().front()->index;
    // Rows count from 0, so row(1) is the one after the starts. A path that begins there has
    // skipped its start and must be refused even though the node exists.
    const int second_row = map.row(1).front()->index;
    // Acts are saved from 0 but shown from 1. With 3 acts the valid values are 0 to 2, so the
    // count itself is the first refused one, while the messages call the first act "act 1".
    const int acts = static_cast<int>(expedition().acts.size());
    // An Expedition without the curious part allows no keen charges, so there a single one is
    // already too many.
    const int max_keen = expedition().curious ? expedition().curious->max_keen : 0;

    // A path with an index points at the entry the change appended: if the discard pile had 2
    // cards, the doubled one is reported at run.deck.discard[2]. Limits are passed by the smallest
    // step where the message counts, so the row gets deal_size + 1 cards, and two misreads are
    // claimed for one acting card. Lambdas that capture by reference use the locals above, which
    // live as long as the table. Cases whose change does nothing start from a base that lacks a
    // required part.
    const std::vector<Case> cases = {
        // The run group.
        {"investigator", scene, [](Json& d) { d["run"]["investigator_id"] = "nobody"; }, "run.investigator_id",
         "unknown investigator \"nobody\""},
        {"investigator of an Expedition", exp, [](Json& d) { d["run"]["investigator_id"] = ""; }, "run.investigator_id",
         "unknown investigator \"\""},
        {"health", scene, [](Json& d) { d["run"]["health"] = d["run"]["max_health"].get<int>() + 1; }, "run.health",
         std::to_string(s["run"]["max_health"].get<int>() + 1) + " is above max_health " + std::to_string(s["run"]["max_health"].get<int>())},
        {"sanity", scene, [](Json& d) { d["run"]["sanity"] = d["run"]["max_sanity"].get<int>() + 1; }, "run.sanity",
         std::to_string(s["run"]["max_sanity"].get<int>() + 1) + " is above max_sanity " + std::to_string(s["run"]["max_sanity"].get<int>())},
        {"no threshold", scene, [](Json& d) { d["run"]["madness_triggered"] = Json::array({7}); }, "run.madness_triggered",
         "7 is not a Madness threshold in the balance data"},
        {"threshold reached", scene, [](Json& d) { d["run"]["sanity"] = 0; d["run"]["madness_triggered"] = Json::array(); },
         "run.madness_triggered", "doesn't match Sanity 0: the " + std::to_string(first_percent) + "% threshold has been reached"},
        {"story event", scene, [](Json& d) { d["run"]["story_events"] = Json::array({"no_such_event"}); }, "run.story_events",
         "\"no_such_event\" is not recorded by any Whisper choice"},
        {"pocket", scene, [&](Json& d) { d["run"]["pocket"] = deck_card(s, LocationCardData::Type::CLUE); }, "run.pocket",
         "\"" + deck_card(s, LocationCardData::Type::CLUE) + "\" is not an Item"},
        {"unknown card", scene, [](Json& d) { d["run"]["deck"]["draw"][0]["card"] = "nope"; }, "run.deck.draw[0].card",
         "unknown card \"nope\""},
        {"instance twice", scene, [](Json& d) { d["run"]["deck"]["discard"].push_back(d["run"]["deck"]["draw"][0]); },
         "run.deck.discard[" + std::to_string(s["run"]["deck"]["discard"].size()) + "].id",
         "instance id " + std::to_string(s["run"]["deck"]["draw"][0]["id"].get<int>()) + " is used twice"},
        {"next instance", scene, [&](Json& d) { d["run"]["next_instance_id"] = highest; }, "run.next_instance_id",
         std::to_string(highest) + " is not above every instance id (the highest is " + std::to_string(highest) + ")"},
        // The scene group.
        {"madness added", scene, [](Json& d) { d["scene"]["madness_added"] = Json::array({"nope"}); }, "scene.madness_added[0]",
         "unknown card \"nope\""},
        {"no deck", scene, [](Json& d) { d["scene"]["location"] = "nowhere"; }, "scene.location", "unknown location \"nowhere\""},
        {"deck card", scene, [](Json& d) { d["scene"]["deck"].push_back("lcard_nope"); },
         "scene.deck[" + std::to_string(s["scene"]["deck"].size()) + "]", "\"lcard_nope\" is not a card of " + deck},
        {"row card", scene, [](Json& d) { d["scene"]["row"].push_back("lcard_nope"); },
         "scene.row[" + std::to_string(s["scene"]["row"].size()) + "]", "\"lcard_nope\" is not a card of " + deck},
        {"row size", scene, [&](Json& d) { d["scene"]["row"] = Json::array(); for (int i = 0; i <= deck_of(s)->deal_size; ++i) d["scene"]["row"].push_back(s["scene"]["row"][0]); },
         "scene.row", "has " + std::to_string(deck_of(s)->deal_size + 1) + " cards; the row holds " + std::to_string(deck_of(s)->deal_size)},
        {"resolves", scene, [&](Json& d) { d["scene"]["resolves_since_deal"] = deck_of(s)->resolves_per_deal; }, "scene.resolves_since_deal",
         std::to_string(deck_of(s)->resolves_per_deal) + " must be below resolves_per_deal " + std::to_string(deck_of(s)->resolves_per_deal)},
        {"deck's location", [] { Json d = standing_in("investigation"); give_scene(d); return d; },
         [](Json& d) { d["scene"]["location"] = d["expedition"]["locations"][1]; }, "scene.location",
         "\"" + text(expedition_base()["expedition"]["locations"][1]) + "\" is not the location of the deck dealt (" +
             text(expedition_base()["expedition"]["locations"][0]) + ")"},
        // The scene Madness and struck-on-leave groups.
        {"acting", scene, [](Json& d) { d["scene"]["madness"]["acting"] = Json::array({d["run"]["deck"]["draw"][0]["id"]}); },
         "scene.madness.acting", std::to_string(s["run"]["deck"]["draw"][0]["id"].get<int>()) + " is not a Madness card in the run that acts in investigation"},
        {"silenced", scene, [](Json& d) { d["scene"]["madness"]["silenced"] = Json::array({5}); }, "scene.madness.silenced",
         "5 is not an acting Madness card"},
        {"unresolved misread", scene, [](Json& d) { auto id = add_copy(d, "m_tremor"); d["scene"]["madness"]["acting"] = {id}; d["scene"]["madness"]["unresolved"] = {id}; },
         "scene.madness.unresolved", std::to_string(s["run"]["next_instance_id"].get<int>()) + " has no illusion to come"},
        {"misreads left", scene, [](Json& d) { auto id = add_copy(d, "m_tremor"); d["scene"]["madness"]["acting"] = {id}; d["scene"]["madness"]["misreads_left"] = 2; },
         "scene.madness.misreads_left", "2, but only 1 misreading Madness cards act unsilenced"},
        {"illusion missing", scene, [](Json& d) { auto id = add_copy(d, "m_paranoia"); d["scene"]["madness"]["acting"] = {id}; d["scene"]["madness"]["unresolved"] = {id}; },
         "scene.madness", "0 of \"il_face_at_the_window\" in the scene, but 1 acting Madness cards put it there"},
        {"illusion alone", scene, [](Json& d) { d["scene"]["deck"].push_back("il_face_at_the_window"); },
         "scene.madness", "1 of \"il_face_at_the_window\" in the scene, but 0 acting Madness cards put it there"},
        {"struck", scene, [](Json& d) { d["scene"]["struck_on_leave"] = Json::array({"lcard_nope"}); }, "scene.struck_on_leave[0]",
         "\"lcard_nope\" is not a card of " + deck + " that can be dealt"},
        {"struck not left", scene, [](Json& d) { d["scene"]["struck_on_leave"] = Json::array({d["scene"]["row"][0]}); }, "scene.struck_on_leave",
         "cards struck as the player left, but the scene wasn't left and the run goes on"},
        // The story group.
        {"story", scene, [](Json& d) { d["story"]["id"] = "nope"; }, "story.id", "unknown story \"nope\""},
        {"season", scene, [](Json& d) { d["story"]["season"] = 99; }, "story.season",
         "99 is past the last season (" + text(s["story"]["id"]) + " has " + std::to_string(testing::first_story().seasons.size()) + ")"},
        {"location", scene, [](Json& d) { d["story"]["location"] = 99; }, "story.location",
         "99 is past the last location of " + testing::first_story().seasons[s["story"]["season"].get<std::size_t>()].id + " (it has " +
             std::to_string(testing::first_story().seasons[s["story"]["season"].get<std::size_t>()].locations.size()) + ")"},
        {"position", scene, [](Json& d) { d["story"]["location"] = 1; }, "scene.location",
         "\"" + deck + "\" is not the location at the story position (\"" + testing::first_story().seasons[0].locations[1] + "\")"},
        {"expedition story", exp, [](Json& d) { d["story"]["season"] = 1; }, "story", "an Expedition save has no story position"},
        // The fight group.
        {"fighting alone", scene, [](Json& d) { d["scene"]["fighting"] = 0; }, "scene.fighting", "the scene is fighting but no fight is saved"},
        {"reward alone", scene, [](Json& d) { d["reward"] = Json{{"choices", Json::array()}, {"taken", false}}; }, "reward",
         "a card reward is saved without its fight"},
        {"fighting outside", fight, [](Json& d) { d["scene"]["fighting"] = d["scene"]["row"].size(); }, "combat",
         "a fight is saved but the scene is not fighting a Horror on its row"},
        {"not a horror", fight, [](Json& d) { d["scene"]["row"][d["scene"]["fighting"].get<std::size_t>()] = deck_card(d, LocationCardData::Type::CLUE); },
         "scene.fighting", "the card being fought is not a Horror"},
        {"win", fight, [](Json& d) { d["combat"]["win"] = d["combat"]["win"] == "survive" ? "defeat_all" : "survive"; }, "combat.win",
         "\"" + std::string(f["combat"]["win"] == "survive" ? "defeat_all" : "survive") + "\" is not how " + horror + " is fought"},
        {"enemies", fight, [](Json& d) { d["combat"]["enemies"].push_back(d["combat"]["enemies"][0]); }, "combat.enemies",
         "not the Horror's enemies ("},
        {"key too far", fight, [](Json& d) { d["combat"]["win"] = "defeat_key"; d["combat"]["key_enemy"] = d["combat"]["enemies"].size(); },
         "combat.key_enemy", std::to_string(f["combat"]["enemies"].size()) + " is not one of the fight's " + std::to_string(f["combat"]["enemies"].size()) + " enemies"},
        {"key missing", fight, [](Json& d) { d["combat"]["win"] = "defeat_key"; d["combat"]["key_enemy"] = -1; }, "combat.key_enemy",
         "a defeat_key fight needs its key enemy"},
        {"key without", fight, [](Json& d) { d["combat"]["win"] = "defeat_all"; d["combat"]["key_enemy"] = 0; }, "combat.key_enemy",
         "only a defeat_key fight has a key enemy"},
        {"enemy", fight, [](Json& d) { d["combat"]["enemies"][0]["id"] = "nope"; }, "combat.enemies[0].id", "unknown enemy \"nope\""},
        {"enemy health", fight, [](Json& d) { d["combat"]["enemies"][0]["health"] = 9999; }, "combat.enemies[0].health", "9999 is above its maximum"},
        {"intent", fight, [](Json& d) { d["combat"]["enemies"][0]["intent"] = 99; }, "combat.enemies[0].intent", "intent 99 does not exist"},
        {"next intent", fight, [](Json& d) { d["combat"]["enemies"][0]["next_index"] = 99; }, "combat.enemies[0].next_index", "intent 99 does not exist"},
        {"enemy status", fight, [](Json& d) { d["combat"]["enemies"][0]["statuses"] = Json::array({Json{{"status", "nope"}, {"stacks", 1}, {"fresh", 0}}}); },
         "combat.enemies[0].statuses[0].status", "unknown status \"nope\""},
        {"status", fight, [](Json& d) { d["combat"]["statuses"] = Json::array({Json{{"status", "nope"}, {"stacks", 1}, {"fresh", 0}}}); },
         "combat.statuses[0].status", "unknown status \"nope\""},
        {"reward unwon", reward, [](Json& d) { d["combat"]["outcome"] = "in_progress"; }, "reward", "a card reward is saved but the fight was not won"},
        {"reward card", reward, [](Json& d) { d["reward"]["choices"][0] = "nope"; }, "reward.choices[0]", "unknown card \"nope\""},
        // The rest group.
        {"rest card", rest, [](Json& d) { d["rest"]["greyed"] = Json::array({"nope"}); }, "rest.greyed", "unknown card \"nope\""},
        {"rest away", scene, [](Json& d) { d["rest"] = Json{{"greyed", Json::array()}}; }, "rest", "a rest is saved away from the end of a season"},
        {"expedition grey", [] { return standing_in("rest"); }, [](Json& d) { d["rest"] = Json{{"greyed", Json::array({"c"})}}; }, "rest.greyed",
         "no card turns grey at an Expedition's rest"},
        // The Expedition group.
        {"expedition", exp, [](Json& d) { d["expedition"]["expedition"] = "nope"; }, "expedition.expedition", "unknown Expedition \"nope\""},
        {"map", exp, [](Json& d) { d["expedition"]["map"]["rows"].erase(0); }, "expedition.map", "not a map the rules of " + ex + " make"},
        {"locations", exp, [](Json& d) { d["expedition"]["locations"].push_back("nowhere"); }, "expedition.locations", "unknown location \"nowhere\""},
        {"card pool", exp, [](Json& d) { d["expedition"]["card_pool"].push_back("nope"); }, "expedition.card_pool", "unknown card \"nope\""},
        {"region", exp, [](Json& d) { d["expedition"]["region"] = "nowhere"; }, "expedition.region", "unknown region \"nowhere\""},
        {"act", exp, [&](Json& d) { d["expedition"]["act"] = acts; }, "expedition.act",
         std::to_string(acts) + " is not an act of " + ex + " (it has " + std::to_string(acts) + ")"},
        {"boss", exp, [](Json& d) { d["expedition"]["boss"] = "nope"; }, "expedition.boss", "unknown boss \"nope\" for " + ex},
        {"act boss", exp, [&](Json& d) { d["expedition"]["boss"] = region.legs.back().boss; }, "expedition.boss",
         "\"" + region.legs.back().boss + "\" is not the boss of act 1 (" + region.legs.front().boss + ")"},
        {"keen", exp, [&](Json& d) { d["expedition"]["keen"] = max_keen + 1; }, "expedition.keen",
         std::to_string(max_keen + 1) + " keen charges, over the most (" + std::to_string(max_keen) + ") " + ex + " banks"},
        {"at", exp, [&](Json& d) { d["expedition"]["at"] = map.nodes.size(); }, "expedition.at", std::to_string(map.nodes.size()) + " is not a node of the map"},
        {"visited", exp, [&](Json& d) { d["expedition"]["visited"] = {second_row}; }, "expedition.visited",
         "node " + std::to_string(second_row) + " is not on a path from a start"},
        {"visited outside", exp, [&](Json& d) { d["expedition"]["visited"] = {map.nodes.size()}; }, "expedition.visited",
         "node " + std::to_string(map.nodes.size()) + " is not on a path from a start"},
        {"last visited", exp, [&](Json& d) { d["expedition"]["visited"] = {start}; }, "expedition.at", "-1 is not the last node visited"},
        {"no node", exp, [](Json& d) { d["expedition"]["node_done"] = true; }, "expedition.node_done", "no node has been chosen yet"},
        {"back early", [&] { return standing_in(start); }, [](Json& d) { d["expedition"]["at_map"] = true; }, "expedition.at_map",
         "back at the map before node " + std::to_string(start) + " is done"},
        {"between", exp, [](Json& d) { d["expedition"]["between_acts"] = true; }, "expedition.between_acts",
         "only a beaten boss of an act before the last waits between acts"},
        {"between finished", [] { return standing_in("boss", true); }, [](Json& d) { d["expedition"]["between_acts"] = true; d["expedition"]["finished"] = true; },
         "expedition.finished", "an Expedition between acts isn't finished"},
        {"finished early", exp, [](Json& d) { d["expedition"]["finished"] = true; }, "expedition.finished",
         "only the boss finishes an Expedition, once its node is done"},
        {"finished act", [] { return standing_in("boss", true); }, [](Json& d) { d["expedition"]["finished"] = true; }, "expedition.finished",
         "only the last act's boss finishes an Expedition (act 1 of " + std::to_string(acts) + ")"},
        {"deck without scene", exp, [](Json& d) { give_scene(d); d["scene"] = nullptr; }, "scene", "a scene is saved exactly with the node's deck"},
        {"deck unsaved", [] { return standing_in("investigation"); }, [](Json&) {}, "expedition.node_deck",
         "node " + std::to_string(node_of_kind(expedition_base(), "investigation")) + " goes on, but its deck isn't saved"},
        {"deck wrong", [] { return standing_in("investigation"); }, [](Json& d) { give_scene(d); d["expedition"]["node_deck"]["cards"] = {"nope"}; },
         "expedition.node_deck", "not a deck this node could deal"},
        {"deck at map", exp, [](Json& d) { give_scene(d); }, "expedition.node_deck", "not a deck this node could deal"},
        {"deck kind", [] { return standing_in("fight"); }, [](Json& d) { give_scene(d); }, "expedition.node_deck", "not a deck a fight node deals"},
        {"fight unsaved", [] { return standing_in("fight"); }, [](Json&) {}, "combat", "a fight is saved exactly while a fight node goes on"},
        {"fight at map", exp, [](Json& d) { d["combat"] = fight_document()["combat"]; }, "combat", "a fight is saved exactly while a fight node goes on"},
        {"rest at map", exp, [](Json& d) { d["rest"] = Json{{"greyed", Json::array()}}; }, "rest", "a rest is saved exactly while a rest node waits"},
        {"rest unsaved", [] { return standing_in("rest"); }, [](Json&) {}, "rest", "a rest is saved exactly while a rest node waits"},
        {"shop away", exp, [](Json& d) { d["expedition"]["shop"] = with_shop()["expedition"]["shop"]; }, "expedition.shop",
         "a shop is saved only while the run stands at a shop node"},
        {"shop unsaved", [] { return standing_in("shop"); }, [](Json&) {}, "expedition.shop", "an open shop node saves its shop"},
        // The shop group.
        {"shop stock", with_shop, [](Json& d) { auto& c = d["expedition"]["shop"]["cards"]; for (int i = 0; i <= expedition().shop.cards; ++i) c.push_back(c[0]); },
         "expedition.shop", "more for sale than " + ex + "'s shop stocks"},
        {"shop card", with_shop, [](Json& d) { d["expedition"]["shop"]["cards"][0]["card_id"] = "nope"; }, "expedition.shop",
         "card \"nope\" is not one the shop could sell"},
        {"shop card twice", with_shop, [](Json& d) { d["expedition"]["shop"]["cards"][1] = d["expedition"]["shop"]["cards"][0]; }, "expedition.shop",
         "card \"" + text(with_shop()["expedition"]["shop"]["cards"][0]["card_id"]) + "\" is not one the shop could sell"},
        {"shop price", with_shop, [](Json& d) { d["expedition"]["shop"]["cards"][0]["price"] = 12345; }, "expedition.shop",
         "\"" + text(with_shop()["expedition"]["shop"]["cards"][0]["card_id"]) + "\" is not at its price"},
        {"shop pocket", with_shop, [](Json& d) { d["expedition"]["shop"]["pocket"][0]["card_id"] = "nope"; }, "expedition.shop",
         "Pocket item \"nope\" is not one the shop could sell"},
        {"shop pocket price", with_shop, [](Json& d) { d["expedition"]["shop"]["pocket"][0]["price"] = 12345; }, "expedition.shop",
         "\"" + text(with_shop()["expedition"]["shop"]["pocket"][0]["card_id"]) + "\" is not at the Pocket price"},
        {"shop removal", with_shop, [](Json& d) { d["expedition"]["shop"]["removal_price"] = 12345; }, "expedition.shop", "the removal is not at its price"},
        // The boss fight group and a fight station.
        {"boss prepared", boss_fight, [](Json& d) { d["combat"]["prepared"] = true; }, "combat.prepared", "a boss fight is never prepared"},
        {"boss win", boss_fight, [](Json& d) { d["combat"]["win"] = d["combat"]["win"] == "survive" ? "defeat_all" : "survive"; }, "combat.win",
         "\", but " + act_boss(boss_fight()).id + " is won by \"" + act_boss(boss_fight()).win + "\""},
        {"boss enemies", boss_fight, [](Json& d) { d["combat"]["enemies"][0]["id"] = fight_document()["combat"]["enemies"][0]["id"]; }, "combat.enemies",
         "not the enemies of " + act_boss(boss_fight()).id + " ("},
        {"boss summons", boss_fight, [](Json& d) { Json e = fight_document()["combat"]["enemies"][0]; e["summoned"] = true; e["health"] = 1; d["combat"]["enemies"].push_back(e); },
         "combat.enemies", "\"" + text(f["combat"]["enemies"][0]["id"]) + "\" is not an enemy " + act_boss(boss_fight()).id + " summons"},
        {"fight node", [] { return standing_in("fight"); }, [](Json& d) { d["combat"] = fight_document()["combat"]; d["combat"]["prepared"] = true; }, "combat",
         "a fight node's fight is against one enemy, defeated, and never prepared"},
    };
    for (const auto& c : cases) {
        Json document = c.base();
        c.change(document);
        // One change may break several rules, so the wanted issue can be anywhere in the list and
        // others may stand beside it.
        const Issues issues = checked(document);
        // A few messages name content values the case does not spell out; those cases give the message's fixed part.
        bool found = std::any_of(issues.begin(), issues.end(), [&](const ValidationIssue& issue) {
            // The path must be equal, so an issue with the right words about another field doesn't
            // count. A fragment such as "not the Horror's enemies (" stops before the ids that
            // depend on the content.
            return issue.path == c.path && issue.message.find(c.message) != std::string::npos;
        });
        // The table has no trace scope, so the case's name and all issues found are written into
        // the failure itself.
        EXPECT_TRUE(found) << c.name << ": wanted " << c.path << ": " << c.message << "; got" << listed(issues);
        // This covers the extra issues too. The checks see a document and not the place it was
        // read from, so the file stays empty.
        for (const auto& issue : issues) {
            EXPECT_TRUE(issue.file.empty() && issue.is_error()) << c.name;
        }
    }
}

TEST(SaveChecksTest, AStoppingRuleEndsTheExpeditionGroup) {
    // Standing past the map's end, nothing else about the path or the station is judged.
    Json document = expedition_base();
    // Valid indices run from 0 to count - 1, so the count is the first one past the end.
    const std::size_t count = map_of(document).nodes.size();
    document["expedition"]["at"] = count;
    // On its own this would be an issue as well: in an untouched base document no node has been
    // chosen, so none can be done. Here it shows that judging really stopped at the bad index.
    document["expedition"]["node_done"] = true;
    // Compares the complete list, so a second issue would fail the test, unlike in the table of
    // cases above.
    EXPECT_EQ(listed(checked(document)), "\n  expedition.at: " + std::to_string(count) + " is not a node of the map");
    // An unknown Expedition stops before its map is looked at.
    document["expedition"]["expedition"] = "nope";
    EXPECT_EQ(listed(checked(document)), "\n  expedition.expedition: unknown Expedition \"nope\"");
}

TEST(SaveChecksTest, CardsNestedInHiddenCardsMayStandInTheDeckAndOnTheRow) {
    // The Crypt Door hides a Whisper whose choice summons a Horror: two levels down, a card play can reach.
    auto found = testing::first_document([](const Json& d) {
        // A scene without open illusions and without a fight, so that replacing its first row card
        // touches neither a Madness count nor a fighting index. The null test has to come first.
        return !d["scene"].is_null() && d["scene"]["location"] == "chapel_still_water" && d["combat"].is_null() &&
               d["scene"]["outcome"] == "in_progress" && d["scene"]["madness"]["unresolved"].empty() &&
               !d["scene"]["row"].empty();
    });
    // ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(found.has_value());
    Json document = *found;
    // The nested Horror goes into the deck and the Whisper that leads to it goes on the row, so
    // both places are tested with a card that isn't at the top level of the location's deck.
    document["scene"]["deck"].push_back("cs_what_came_up");
    document["scene"]["row"][0] = "cs_beneath_the_crypt";
    document["scene"]["struck_on_leave"] = Json::array();
    EXPECT_TRUE(checked(document).empty()) << listed(checked(document));
    // The same id now stands in the deck and on the row, and the document still has to pass.
    document["scene"]["row"][0] = "cs_what_came_up";
    EXPECT_TRUE(checked(document).empty()) << listed(checked(document));
    // Sends the document through the complete loading path as well, which must accept what the two
    // check phases accepted.
    SaveLoadResult loaded = SaveManager::load_document(document, "memory", data());
    EXPECT_EQ(loaded.status, SaveLoadResult::Status::LOADED) << loaded.summary();

    // Struck as the player left, the same cards count as dealt.
    document["scene"]["outcome"] = "left";
    // Both nested cards are listed, one level down and two, since either could have been dealt by
    // the time the player left.
    document["scene"]["struck_on_leave"] = Json::array({"cs_what_came_up", "cs_beneath_the_crypt"});
    document["scene"]["row"] = Json::array({"cs_beneath_the_crypt"});
    EXPECT_TRUE(checked(document).empty()) << listed(checked(document));
    // A card of another location is still refused everywhere.
    document["scene"]["deck"].push_back("hh_thing_in_the_study");
    EXPECT_EQ(listed(checked(document)), "\n  scene.deck[" + std::to_string(document["scene"]["deck"].size() - 1) +
                                             "]: \"hh_thing_in_the_study\" is not a card of chapel_still_water");
}

}  // namespace
}  // namespace quennor
