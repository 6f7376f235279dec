/*
 * Checks how a deck moves card copies between its piles, judging each step by return values,
 * recorded signal lines, logged errors and the state of the random generator. The pile tests
 * restore a deck from JSON in an exact arrangement, act on it and compare the lines RunEvents
 * collected, so the order of signals matters as much as the outcome. Deck and fixture share one
 * generator, which lets a test copy it first and measure what an action draws. The last two tests
 * cover the factory that numbers copies and the round trip through a save.
 */
#include "core/cards/deck_state.h"

#include <gtest/gtest.h>

#include "core/cards/card_instance_factory.h"
#include "core/rng.h"
#include "platform/log.h"
#include "tests/support/run_content.h"
#include "tests/support/run_events.h"

namespace quennor {
namespace {

using Pile = DeckState::Pile;
using testing::RunEvents;

class DeckStateTest : public ::testing::Test {
protected:
    // Piles of card ids (ids from 1 in the order listed, draw pile first); built by restoring, so nothing is drawn.
    std::unique_ptr<DeckState> deck_of(std::initializer_list<std::pair<Pile, std::vector<std::string>>> piles) {
        // Every pile key starts as an empty array because a save that lacks one can be refused, as
        // the last test shows for "exhaust". This also makes deck_of({}) a valid empty deck.
        Json saved = {{"draw", Json::array()}, {"hand", Json::array()}, {"discard", Json::array()},
                      {"exhaust", Json::array()}, {"in_play", Json::array()}};
        for (const auto& [pile, ids] : piles) {
            for (const auto& id : ids) {
                // Ids follow the listing order: {DRAW, {strike, burn}} and then {HAND, {keep}}
                // gives strike#1, burn#2 and keep#3. The expected texts in the tests rely on this.
                saved[DeckState::pile_key(pile)].push_back({{"id", _next++}, {"card", id}, {"upgraded", id == "guard+"}});
                // "guard+" is shorthand for an upgraded guard. A save keeps the upgrade in its own
                // flag, so the id is put back to plain "guard". No other id is treated this way:
                // "strike+" would be saved literally and not upgraded.
                if (id == "guard+") {
                    saved[DeckState::pile_key(pile)].back()["card"] = "guard";
                }
            }
        }
        auto deck = DeckState::restored(_rng, _content.cards(), _factory, saved);
        // Watching starts after the restore, so the recorded lines hold what the test itself does
        // to the deck.
        _events.watch(*deck);
        return deck;
    }
    static std::vector<std::string> texts(const std::vector<CardRef>& copies) {
        std::vector<std::string> out;
        for (const auto& c : copies) {
            out.push_back(c->text());
        }
        return out;
    }

    // The order of these members matters: _factory is built from _content.cards(), so _content has
    // to be declared before it.
    testing::RunContent _content;
    Rng _rng{7};
    // Counting from 100 keeps copies made by the factory apart from the low ids that deck_of hands
    // out.
    CardInstanceFactory _factory{_content.cards(), 100};
    RunEvents _events;
    // Not reset between calls, so a second deck_of in the same test continues the numbering of the
    // first.
    int _next = 1;
};

TEST_F(DeckStateTest, DrawsStopAtTheHandLimitAndRefillFromTheDiscardPileOnlyWhenNeeded) {
    struct Case {
        int hand, draw, discard, count;
        int drawn;
        std::vector<std::string> tail;  // the signals after the card moves
        int reshuffles;
    };
    // The numbers imply a hand limit of 7. With 6 in hand and 3 asked for, one card is drawn and
    // two are skipped as hand_full. With 2 in the draw pile, 4 in the discard pile and 5 asked
    // for, two are drawn, the four are reshuffled and three more follow. With a full hand and no
    // cards anywhere the reason is hand_full, so the hand is checked before the piles.
    const std::vector<Case> cases = {
        {6, 3, 0, 3, 1, {"skipped 2 hand_full"}, 0},
        {0, 2, 4, 5, 5, {}, 1},
        {0, 2, 0, 5, 2, {"skipped 3 no_cards"}, 0},
        {2, 0, 0, 0, 0, {}, 0},
        {2, 0, 0, -2, 0, {}, 0},
        {0, 0, 3, 9, 3, {"skipped 6 no_cards"}, 1},
        {7, 0, 0, 1, 0, {"skipped 1 hand_full"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hand " << c.hand << " draw " << c.draw << " discard " << c.discard
                                          << " count " << c.count);
        auto deck = deck_of({{Pile::DRAW, std::vector<std::string>(c.draw, "strike")},
                             {Pile::HAND, std::vector<std::string>(c.hand, "keep")},
                             {Pile::DISCARD, std::vector<std::string>(c.discard, "burn")}});
        // The recorder outlives each case's deck, so lines left by the previous case have to go
        // before this draw.
        _events.clear();
        auto result = deck->draw(c.count);
        EXPECT_EQ(static_cast<int>(result.drawn.size()), c.drawn);
        EXPECT_EQ(deck->pile_size(Pile::HAND), c.hand + c.drawn);
        int moves = 0;
        int reshuffles = 0;
        std::vector<std::string> tail;
        // Sorts the lines into card moves, reshuffles and the rest. The number of moves seen so
        // far shows at which point of the draw a reshuffle happened.
        for (const auto& line : _events.lines) {
            if (line.starts_with("moved ")) {
                EXPECT_TRUE(line.ends_with(" draw->hand")) << line;
                ++moves;
            } else if (line.starts_with("reshuffled ")) {
                EXPECT_EQ(line, "reshuffled " + std::to_string(c.discard));
                EXPECT_EQ(moves, c.draw) << "the discard pile is reshuffled only once the draw pile is empty";
                ++reshuffles;
            } else {
                tail.push_back(line);
            }
        }
        EXPECT_EQ(moves, c.drawn);
        EXPECT_EQ(reshuffles, c.reshuffles);
        EXPECT_EQ(tail, c.tail);
        // Each card asked for is either drawn or skipped for one of two reasons, as in 1 + 2 + 0 =
        // 3 for the first case. A negative count is treated as zero, hence the max.
        EXPECT_EQ(result.skipped_hand_full + result.skipped_no_cards + c.drawn, std::max(c.count, 0));
    }
}

TEST_F(DeckStateTest, DrawTakesFromTheTopAndDiscardingKeepsRetainCardsIncludingUpgradedOnes) {
    auto deck = deck_of({{Pile::DRAW, {"strike", "burn"}}, {Pile::HAND, {"keep", "guard", "guard+", "strike"}}});
    auto result = deck->draw(1);
    // The top of the draw pile is the back of its list: burn#2 was listed last and comes first.
    EXPECT_EQ(texts(result.drawn), std::vector<std::string>{"burn#2"});
    _events.clear();
    auto discarded = deck->discard_hand();
    // The discarded copies keep their hand order. The drawn burn#2 joined the hand at its end, so
    // it also leaves last. The upgraded guard#5+ stays while the plain guard#4 goes, so retaining
    // depends on the copy's upgrade and not just on its card id.
    EXPECT_EQ(texts(discarded), (std::vector<std::string>{"guard#4", "strike#6", "burn#2"}));
    EXPECT_EQ(texts(deck->get_pile(Pile::HAND)), (std::vector<std::string>{"keep#3", "guard#5+"}));
    EXPECT_EQ(_events.lines, (std::vector<std::string>{"moved guard#4 hand->discard", "moved strike#6 hand->discard",
                                                       "moved burn#2 hand->discard",
                                                       "hand discarded [guard#4,strike#6,burn#2] kept [keep#3,guard#5+]"}));
    _events.clear();
    auto empty = deck_of({});
    empty->discard_hand();
    // Discarding an empty hand still sends the summary signal, with both lists empty.
    EXPECT_EQ(_events.lines, std::vector<std::string>{"hand discarded [] kept []"});
}

TEST_F(DeckStateTest, AddingSendsAFullHandsCardToDiscardAndPlacesDrawCardsByOneDraw) {
    auto deck = deck_of({{Pile::HAND, std::vector<std::string>(7, "keep")}});
    auto extra = _factory.create("strike");
    // The call succeeds although the hand is full. The card is redirected to the discard pile, so
    // a caller that needs its place must ask pile_of.
    EXPECT_TRUE(deck->add_card(extra, Pile::HAND));
    EXPECT_EQ(deck->pile_of(extra), Pile::DISCARD);
    EXPECT_EQ(_events.lines.back(), "added strike#100 discard");

    // The copy has to be taken before the card is added, as it replays the expected draw from the
    // same starting state.
    Rng probe = _rng;
    auto second = _factory.create("burn");
    EXPECT_TRUE(deck->add_card(second, Pile::DRAW));
    // An empty pile offers just place 0, so the draw over 0 to 0 can give nothing else. It still
    // advances the generator, which keeps the cost of adding independent of the pile's size.
    EXPECT_EQ(probe.draw(0, 0), 0);
    EXPECT_EQ(_rng.state(), probe.state()) << "a place in an empty draw pile costs one draw";
    EXPECT_EQ(deck->get_pile(Pile::DRAW).front(), second);

    log::Capture capture;
    EXPECT_FALSE(deck->add_card(second, Pile::HAND));
    EXPECT_FALSE(deck->add_card(nullptr, Pile::HAND));
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"DeckState: cannot add burn#101: it is already in the deck",
                                                       "DeckState: cannot add a null card"}));
    // Seven cards in hand plus the two added ones; the refused calls left the size alone.
    EXPECT_EQ(deck->size(), 9);
}

TEST_F(DeckStateTest, ExhaustRemovePlayAndDrawOneRefuseCopiesInTheWrongPile) {
    auto deck = deck_of({{Pile::DRAW, {"strike", "burn"}}, {Pile::HAND, {"keep"}}});
    // The references are taken up front because the cards change piles below, and an index into a
    // pile would then mean another card.
    auto strike = deck->get_pile(Pile::DRAW)[0];
    auto burn = deck->get_pile(Pile::DRAW)[1];
    auto keep = deck->get_pile(Pile::HAND)[0];
    auto stranger = _factory.create("guard", true);
    log::Capture capture;
    EXPECT_TRUE(deck->exhaust(strike));
    EXPECT_FALSE(deck->exhaust(strike));
    EXPECT_FALSE(deck->exhaust(stranger));
    EXPECT_FALSE(deck->remove_card(stranger));
    EXPECT_FALSE(deck->begin_play(burn));
    EXPECT_FALSE(deck->finish_play(keep, false));
    EXPECT_FALSE(deck->draw_card(keep));
    EXPECT_TRUE(deck->begin_play(keep));
    EXPECT_TRUE(deck->finish_play(keep, true));
    EXPECT_TRUE(deck->draw_card(burn));
    // A card can be removed from the exhaust pile as well; exhausting it had not taken it out of
    // the deck.
    EXPECT_TRUE(deck->remove_card(strike));
    // Each refusal logs one line, in call order, giving the copy and the reason.
    EXPECT_EQ(capture.err(), (std::vector<std::string>{
                                 "DeckState: cannot exhaust strike#1: it is already exhausted",
                                 "DeckState: cannot exhaust guard#100+: it is not in the deck",
                                 "DeckState: cannot remove guard#100+: it is not in the deck",
                                 "DeckState: cannot play burn#2: it is not in the hand",
                                 "DeckState: cannot finish playing keep#3: it is not in play",
                                 "DeckState: cannot draw keep#3: it is not in the draw pile",
                             }));
    // Only the five successful calls appear here, so a refused call sends no signal. Passing true
    // to finish_play is what sends keep#3 to the exhaust pile.
    EXPECT_EQ(_events.lines, (std::vector<std::string>{"moved strike#1 draw->exhaust", "moved keep#3 hand->in_play",
                                                       "moved keep#3 in_play->exhaust", "moved burn#2 draw->hand",
                                                       "removed strike#1 exhaust"}));
    EXPECT_EQ(deck->pile_of(strike), DeckState::NOT_IN_DECK);

    auto full = deck_of({{Pile::DRAW, {"strike"}}, {Pile::HAND, std::vector<std::string>(7, "keep")}});
    // The same capture is still active and holds the six refusals above, so it is emptied before
    // the silent one.
    capture.clear();
    EXPECT_FALSE(full->draw_card(full->get_pile(Pile::DRAW)[0]));
    EXPECT_TRUE(capture.err().empty()) << "a full hand refuses silently";
}

TEST_F(DeckStateTest, GatheringMovesEveryPileInOrderThenShuffles) {
    auto deck = deck_of({{Pile::DRAW, {"strike"}}, {Pile::HAND, {"keep"}}, {Pile::DISCARD, {"burn", "guard"}},
                         {Pile::EXHAUST, {"bright"}}});
    deck->gather_into_draw();
    // The hand goes first, then the discard pile, then the exhaust pile. strike#1 has no line
    // because it already lies in the draw pile, and a single shuffle follows the last move.
    EXPECT_EQ(_events.lines, (std::vector<std::string>{"moved keep#2 hand->draw", "moved burn#3 discard->draw",
                                                       "moved guard#4 discard->draw", "moved bright#5 exhaust->draw",
                                                       "shuffled draw"}));
    EXPECT_EQ(deck->pile_size(Pile::DRAW), 5);
    EXPECT_EQ(deck->count_type(CardData::CardType::ATTACK), 1);
}

TEST_F(DeckStateTest, FactoryCountsIdsFromOneAndSkipsUnknownCards) {
    CardInstanceFactory factory(_content.cards());
    log::Capture capture;
    auto copies = factory.create_many({"strike", "nothing", "guard"});
    // The unknown id is skipped without using up a number, so guard gets 2 and the next free id is
    // 3.
    EXPECT_EQ(texts(copies), (std::vector<std::string>{"strike#1", "guard#2"}));
    EXPECT_EQ(factory.next_id(), 3);
    EXPECT_EQ(capture.err(), std::vector<std::string>{"CardInstanceFactory: unknown card id \"nothing\""});
    auto upgraded = factory.create("guard", true);
    EXPECT_EQ(upgraded->text(), "guard#3+");
    // The retain tag comes with the upgrade: the plain guard made above lacks it.
    EXPECT_TRUE(upgraded->has_tag(CardTag::RETAIN, _content.cards()));
    EXPECT_FALSE(copies[1]->has_tag(CardTag::RETAIN, _content.cards()));
}

TEST_F(DeckStateTest, SavedDeckRestoresThePilesAndContinuesWithTheSameDraws) {
    CardInstanceFactory factory(_content.cards());
    DeckState deck(_rng, _content.cards(), factory.create_many({"strike", "guard", "keep", "burn", "bright", "mystery"}));
    deck.draw(4);
    deck.discard_hand();
    deck.draw(1);
    ASSERT_TRUE(deck.exhaust(deck.get_pile(Pile::HAND)[0]));
    const Json saved = deck.to_save();
    // Restoring onto a copy of the generator gives each deck its own stream from the same state.
    // With a shared one, the draws of one deck would shift those of the other.
    Rng twin = _rng;

    auto restored = DeckState::restored(twin, _content.cards(), factory, saved);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->to_save(), saved);
    EXPECT_EQ(twin.state(), _rng.state()) << "restoring draws nothing";
    // Five cards were already drawn from at most six, so the first draw of three has to reshuffle.
    // The loop therefore compares the shuffles of both decks as well as their stored order.
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_EQ(texts(restored->draw(3).drawn), texts(deck.draw(3).drawn));
        restored->discard_hand();
        deck.discard_hand();
    }
    EXPECT_EQ(restored->to_save(), deck.to_save());

    log::Capture capture;
    Json broken = saved;
    // Each faulty save yields null and one logged line. A text id is reported by the factory and a
    // lacking array by the deck. A save that is no object at all is reported for "draw", the first
    // array looked for.
    broken["hand"] = Json::array({{{"id", "x"}, {"card", "strike"}, {"upgraded", false}}});
    EXPECT_EQ(DeckState::restored(twin, _content.cards(), factory, broken), nullptr);
    Json missing = saved;
    missing.erase("exhaust");
    EXPECT_EQ(DeckState::restored(twin, _content.cards(), factory, missing), nullptr);
    EXPECT_EQ(DeckState::restored(twin, _content.cards(), factory, Json("deck")), nullptr);
    EXPECT_EQ(capture.err(), (std::vector<std::string>{
                                 "CardInstanceFactory: saved card is not {\"id\", \"card\", \"upgraded\"}",
                                 "DeckState: saved deck has no array \"exhaust\"",
                                 "DeckState: saved deck has no array \"draw\"",
                             }));
}

}  // namespace
}  // namespace quennor
