/*
 * Fixes the behaviour that saved runs depend on: equal seeds give equal sequences, a saved
 * generator goes on where it stopped, and bad input gives seed 0 with an error line. Twin
 * generators are stepped beside the tested one, so values and end states can both be compared.
 */
#include "core/rng.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace quennor {
namespace {

std::vector<std::int64_t> draws(Rng& rng, int count) {
    std::vector<std::int64_t> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(rng.draw(0, 1000));
    }
    return values;
}

TEST(RngTest, SameSeedSameSequenceAndDrawsStayInTheClosedRange) {
    Rng a(12345);
    Rng b(12345);
    EXPECT_EQ(draws(a, 50), draws(b, 50));
    Rng c(12346);
    EXPECT_NE(draws(a, 50), draws(c, 50));

    Rng rng(7);
    bool saw_low = false;
    bool saw_high = false;
    for (int i = 0; i < 2000; ++i) {
        auto value = rng.draw(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        saw_low = saw_low || value == -2;
        saw_high = saw_high || value == 2;
    }
    EXPECT_TRUE(saw_low && saw_high);
    EXPECT_EQ(rng.draw(5, 5), 5);
    // This range holds 2^64 values, one more than an unsigned 64-bit count can express. Any result
    // is in range, so the call just has to return.
    auto full = rng.draw(INT64_MIN, INT64_MAX);
    (void)full;
}

TEST(RngTest, SaveAndRestoreContinueTheSequence) {
    for (std::int64_t seed : {std::int64_t{0}, std::int64_t{-42}, INT64_MIN, INT64_MAX}) {
        Rng rng(seed);
        // Moves the state away from its starting point, so a restore that used the seed alone
        // would be noticed.
        draws(rng, 7);
        Json saved = rng.to_save();
        ASSERT_TRUE(saved["seed"].is_string());
        EXPECT_EQ(saved["seed"].get<std::string>(), std::to_string(seed));
        Rng restored = Rng::restored(saved);
        EXPECT_EQ(restored.seed(), seed);
        EXPECT_EQ(restored.state(), rng.state());
        EXPECT_EQ(draws(restored, 20), draws(rng, 20));
    }
    Rng negative(1);
    negative.set_state(-9);
    EXPECT_EQ(Rng::restored(negative.to_save()).state(), -9);
}

TEST(RngTest, RestoringBadInputIsAnErrorLineAndZero) {
    // The seeds fail as a number instead of text, as text that is no plain integer, and as 20
    // digits where INT64_MAX has 19. The other two documents are no objects.
    for (const char* text : {R"({"seed": 5, "state": "1"})", R"({"seed": "1e3", "state": "1"})", "[]", "null",
                             R"({"seed": "99999999999999999999", "state": "1"})"}) {
        log::Capture capture;
        Rng rng = Rng::restored(Json::parse(text));
        EXPECT_EQ(rng.seed(), 0) << text;
        EXPECT_FALSE(capture.err().empty()) << text;
        EXPECT_EQ(capture.err()[0].rfind("Rng: ", 0), 0u);
    }
}

TEST(RngTest, ShuffleIsFisherYatesFromTheEnd) {
    Rng small(3);
    std::vector<int> empty;
    std::vector<int> one{1};
    small.shuffle(empty);
    small.shuffle(one);
    EXPECT_EQ(small.state(), Rng(3).state());  // no draws for fewer than two elements

    Rng rng(99);
    Rng replay(99);
    std::vector<int> list{0, 1, 2, 3, 4, 5};
    rng.shuffle(list);
    std::vector<int> expected{0, 1, 2, 3, 4, 5};
    // Six elements take five draws, with i going from 5 to 1 and the partner taken from 0 to i.
    // Another direction or range would change the order that a seed gives.
    for (int i = 5; i >= 1; --i) {
        std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(replay.draw(0, i))]);
    }
    EXPECT_EQ(list, expected);
    EXPECT_EQ(rng.state(), replay.state());
}

}  // namespace
}  // namespace quennor
