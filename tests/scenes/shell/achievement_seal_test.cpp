/*
 * Checks which state a seal takes from an achievement and an optional profile, and where its size
 * and ring measures come from.
 */
#include "scenes/shell/achievement_seal.h"

#include <gtest/gtest.h>

#include "core/achievements/achievement_data.h"
#include "core/profile/player_profile.h"
#include "scenes/common/kit_tokens.h"

namespace quennor {

TEST(AchievementSealTest, StatesFollowTheProfileAndTheSecretFlag) {
    AchievementData plain;
    plain.id = "ach_plain";
    AchievementData secret;
    secret.id = "ach_secret";
    secret.secret = true;
    PlayerProfile profile;
    // Only the secret one is earned, so one profile must give both LOCKED and EARNED.
    profile.earn(&secret);

    using State = AchievementSeal::State;
    EXPECT_EQ(AchievementSeal::state_for(plain, nullptr), State::LOCKED);
    EXPECT_EQ(AchievementSeal::state_for(secret, nullptr), State::SECRET) << "never earned without a profile";
    EXPECT_EQ(AchievementSeal::state_for(plain, &profile), State::LOCKED);
    // Earned outranks secret: the same achievement was SECRET without a profile.
    EXPECT_EQ(AchievementSeal::state_for(secret, &profile), State::EARNED);

    const auto side = static_cast<float>(kit::number("achievement_seal/size"));
    EXPECT_EQ(AchievementSeal().custom_minimum_size(), engine::Vec2(side, side)) << "size 0: the theme's";
    // An explicit size replaces the theme's, while ring inset and width still come from the theme,
    // not scaled down to 12.
    AchievementSeal small(State::LOCKED, 12.0f);
    EXPECT_EQ(small.custom_minimum_size(), engine::Vec2(12.0f, 12.0f));
    EXPECT_FLOAT_EQ(small.ring_inset, static_cast<float>(kit::number("achievement_seal/ring_inset")));
    EXPECT_FLOAT_EQ(small.ring_width, static_cast<float>(kit::number("achievement_seal/ring_width")));
}

}  // namespace quennor
