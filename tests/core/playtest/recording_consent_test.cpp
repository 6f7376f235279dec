#include "core/playtest/recording_consent.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quennor {
namespace {

TEST(RecordingConsentTest, AnInstallIdIsExactlyThirtyTwoLowerCaseHexDigits) {
    EXPECT_TRUE(RecordingConsent::is_install_id("0123456789abcdef0123456789abcdef"));
    for (std::string_view bad : {"0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                                 "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdeg", "",
                                 "0123456789abcdef0123456789abcde ", "0123456789abcdef-0123456789abcde"}) {
        EXPECT_FALSE(RecordingConsent::is_install_id(bad)) << bad;
    }
}

TEST(RecordingConsentTest, TheAnswersAreTheThreeInOrder) {
    EXPECT_EQ(std::string(RecordingConsent::ANSWERS[0]) + RecordingConsent::ANSWERS[1] + RecordingConsent::ANSWERS[2],
              "unaskedagreeddeclined");
    EXPECT_TRUE(RecordingConsent::is_answer("declined"));
    EXPECT_FALSE(RecordingConsent::is_answer("Declined"));
    EXPECT_FALSE(RecordingConsent::is_answer(""));
}

}  // namespace
}  // namespace quennor
