/*
 * Checks how CardTransformer changes, adds and removes the cards of a run, and what it announces
 * and logs while doing so. Each test works on a real run with a five-card deck and compares the
 * recorded event lines, the captured error lines or the random state. A change keeps the card
 * instance, so a reference taken beforehand stays valid; a refusal leaves deck events and random
 * state untouched.
 */
#include "core/cards/card_transformer.h"

#include <gtest/gtest.h>

#include "core/run_state.h"
#include "platform/log.h"
#include "tests/support/run_content.h"
#include "tests/support/run_events.h"

namespace quennor {
namespace {

using Pile = DeckState::Pile;
using Reason = CardTransformer::Reason;

class CardTransformerTest : public ::testing::Test {
protected:
    // The starting cards get instance ids in list order, strike#1 to burn#5, so the next card
    // created in a test is #6.
    CardTransformerTest()
        : _run(testing::RunContent::balance(), _content.cards(), "tester",
               {"strike", "guard", "mystery", "bright", "burn"}, 11) {
        // Watching starts once the run is built, so the starting deck leaves no event lines.
        _events.watch(_run, true);
    }
    // Gives the first card in the deck with this id, or null. The match is on the current id, so
    // take the reference before a transform; afterwards the old id no longer finds it.
    CardRef copy(const std::string& card_id) {
        for (const auto& c : _run.deck().all_cards()) {
            if (c->card_id() == card_id) {
                return c;
            }
        }
        return nullptr;
    }

    testing::RunContent _content;
    RunState _run;
    testing::RunEvents _events;
};

TEST_F(CardTransformerTest, IdentityChangesKeepTheInstanceIdAndTheUpgradedFlag) {
    auto& transformer = _run.transformer();
    auto guard = copy("guard");
    ASSERT_TRUE(transformer.upgrade(guard, Reason::REST));
    EXPECT_TRUE(transformer.transform(guard, "strike", Reason::EFFECT));
    // The plus sign marks an upgraded card. It stays although strike has no upgrade of its own.
    EXPECT_EQ(guard->text(), "strike#2+");
    auto bright = copy("bright");
    EXPECT_TRUE(transformer.decay(bright));
    EXPECT_FALSE(transformer.decay(bright)) << "a grey card has no grey variant";
    // An upgrade is announced as a transform from guard to guard. The second decay, being refused,
    // adds no line.
    EXPECT_EQ(_events.lines, (std::vector<std::string>{"transformed guard->guard#2+ rest",
                                                       "transformed guard->strike#2+ effect",
                                                       "transformed bright->bright_grey#4 decay"}));
}

TEST_F(CardTransformerTest, RefusalsNameTheOperationAndChangeNothing) {
    auto& transformer = _run.transformer();
    auto strike = copy("strike");
    // Made by the run's own factory, so it takes id 6, but never put into the deck.
    auto outsider = _run.card_factory().create("keep");
    log::Capture capture;
    const auto before = _run.rng().state();
    EXPECT_FALSE(transformer.transform(strike, "strike", Reason::EFFECT));
    EXPECT_FALSE(transformer.transform(strike, "nothing", Reason::EFFECT));
    EXPECT_FALSE(transformer.reveal(strike));
    EXPECT_FALSE(transformer.transform(outsider, "guard", Reason::EFFECT));
    EXPECT_FALSE(transformer.reveal(outsider));
    EXPECT_FALSE(transformer.decay(nullptr));
    EXPECT_FALSE(transformer.remove(outsider, Reason::SHOP));
    EXPECT_FALSE(transformer.upgrade(outsider, Reason::REST));
    EXPECT_FALSE(transformer.upgrade(strike, Reason::REST)) << "strike has no upgrade";
    EXPECT_EQ(transformer.insert("nothing", Pile::HAND, Reason::EFFECT), nullptr);
    // Ten refusals give nine lines: upgrading a card without an upgrade is refused silently. The
    // last line comes from the factory, which insert asks for the card.
    EXPECT_EQ(capture.err(), (std::vector<std::string>{
                                 "CardTransformer: cannot transform strike#1: it is already strike",
                                 "CardTransformer: unknown card id \"nothing\"",
                                 "CardTransformer: cannot reveal strike#1: it is not Unknowable",
                                 "CardTransformer: cannot transform keep#6: it is not in the deck",
                                 "CardTransformer: cannot reveal keep#6: it is not in the deck",
                                 "CardTransformer: cannot decay null: it is not in the deck",
                                 "CardTransformer: cannot remove keep#6: it is not in the deck",
                                 "CardTransformer: cannot upgrade keep#6: it is not in the deck",
                                 "CardInstanceFactory: unknown card id \"nothing\"",
                             }));
    EXPECT_EQ(_run.rng().state(), before) << "a refused reveal draws nothing";
    EXPECT_TRUE(_events.lines.empty());
    auto guard = copy("guard");
    ASSERT_TRUE(transformer.upgrade(guard, Reason::REST));
    // Empties the nine lines above, so the check below sees only the second upgrade, which is
    // refused without a message.
    capture.clear();
    EXPECT_FALSE(transformer.upgrade(guard, Reason::REST));
    EXPECT_TRUE(capture.err().empty());
}

TEST_F(CardTransformerTest, RevealDrawsOnceAmongTheCardsItCanBe) {
    auto mystery = copy("mystery");
    // A copy of the generator foretells the draw without advancing the run's own.
    Rng probe = _run.rng();
    const auto pick = probe.draw(0, 1);
    ASSERT_TRUE(_run.transformer().reveal(mystery));
    // Two cards are possible here, so 0 means guard and 1 means keep.
    EXPECT_EQ(mystery->card_id(), pick == 0 ? "guard" : "keep");
    EXPECT_EQ(mystery->instance_id(), 3);
    // Equal states after one probe draw show that the reveal drew exactly once, over the same
    // range.
    EXPECT_EQ(_run.rng().state(), probe.state());
    EXPECT_EQ(_events.lines, std::vector<std::string>{"transformed mystery->" + mystery->text() + " reveal"});
}

TEST_F(CardTransformerTest, InsertAndRemoveAnnounceTheRealPile) {
    auto& deck = _run.deck();
    // Five drawn cards and the two inserted keeps, #6 and #7, fill the hand, so the strike that
    // follows goes to the discard pile although HAND was asked for.
    deck.draw(5);
    for (const auto& id : {"keep", "keep"}) {
        ASSERT_NE(_run.transformer().insert(id, Pile::HAND, Reason::SHOP), nullptr);
    }
    auto late = _run.transformer().insert("strike", Pile::HAND, Reason::REWARD);
    ASSERT_NE(late, nullptr);
    auto burn = copy("burn");
    // Done after the last insert, since a card leaving the hand earlier would make room for it.
    ASSERT_TRUE(deck.exhaust(burn));
    _events.clear();
    EXPECT_TRUE(_run.transformer().remove(burn, Reason::SHOP));
    // The removal is announced twice, the second time by the transformer with its reason. Both
    // lines name the exhaust pile, where the card lay when it was removed.
    EXPECT_EQ(_events.lines, (std::vector<std::string>{"removed burn#5 exhaust", "transformer removed burn#5 exhaust shop"}));
    EXPECT_EQ(deck.pile_of(late), Pile::DISCARD);
    EXPECT_EQ(late->text(), "strike#8");
}

}  // namespace
}  // namespace quennor
