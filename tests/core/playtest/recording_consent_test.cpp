/*
 * Checks when a playtest recording may be made and how the settings behind that decision change.
 * Permission rests on four things together: the build type, the player's answer, the local
 * recording switch and a valid install id. The tests write settings directly, run one
 * RecordingConsent call on them and compare the fields. Most are tables of cases, with the case
 * named in the trace so that a failing row can be found.
 */
#include "core/playtest/recording_consent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings.h"

namespace quennor {
namespace {

TEST(RecordingConsentTest, AnInstallIdIsExactlyThirtyTwoLowerCaseHexDigits) {
    EXPECT_TRUE(RecordingConsent::is_install_id("0123456789abcdef0123456789abcdef"));
    // The first two have 31 and 33 characters. The upper-case one, the one with g, the one with a
    // trailing space and the one with a hyphen are all 32 long, so a check of length alone would
    // let them through.
    for (std::string_view bad : {"0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                                 "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdeg", "",
                                 "0123456789abcdef0123456789abcde ", "0123456789abcdef-0123456789abcde"}) {
        EXPECT_FALSE(RecordingConsent::is_install_id(bad)) << bad;
    }
}

TEST(RecordingConsentTest, TheAnswersAreTheThreeInOrder) {
    // Joining the three texts checks spelling and order in one comparison; swapping two answers
    // changes the joined text.
    EXPECT_EQ(std::string(RecordingConsent::ANSWERS[0]) + RecordingConsent::ANSWERS[1] + RecordingConsent::ANSWERS[2],
              "unaskedagreeddeclined");
    EXPECT_TRUE(RecordingConsent::is_answer("declined"));
    EXPECT_FALSE(RecordingConsent::is_answer("Declined"));
    EXPECT_FALSE(RecordingConsent::is_answer(""));
}

using BuildType = GameVersion::BuildType;

constexpr const char* VALID_ID = "00112233445566778899aabbccddeeff";
// Empty, one digit short, and upper case. Later tests pick entries by index, so the order matters.
constexpr const char* BAD_IDS[] = {"", "00112233445566778899aabbccddeef", "00112233445566778899AABBCCDDEEFF"};

// Fills the fields without going through RecordingConsent, which makes it possible to set up
// states such as "agreed" with an unusable id.
Settings with(const char* answer, const char* id, bool local = false) {
    Settings settings;
    settings.recording_consent = answer;
    settings.install_id = id;
    settings.local_recording = local;
    return settings;
}

TEST(RecordingConsentTest, ChangesKeepAValidIdAndMakeOneOnlyWhenTheyMust) {
    struct Case {
        const char* name;
        std::function<void(Settings&)> change;
        const char* answer;
        // Used in the run with the valid id. The bad id runs start with local recording off and
        // check the id alone.
        bool local_before;
        bool local_after;
        bool makes_id;  // an invalid id is replaced by a new valid one
    };
    // Agree and decline start with local recording on and must leave it on; the two local cases
    // must leave the answer at unasked. An id is made when recording is being allowed, not when it
    // is refused or switched off.
    const Case cases[] = {
        {"agree", [](Settings& s) { RecordingConsent::agree(s); }, "agreed", true, true, true},
        {"decline", [](Settings& s) { RecordingConsent::decline(s); }, "declined", true, true, false},
        {"local on", [](Settings& s) { RecordingConsent::record_locally(s, true); }, "unasked", false, true, true},
        {"local off", [](Settings& s) { RecordingConsent::record_locally(s, false); }, "unasked", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings valid = with("unasked", VALID_ID, c.local_before);
        c.change(valid);
        EXPECT_EQ(valid.install_id, VALID_ID);
        EXPECT_EQ(valid.recording_consent, c.answer);
        EXPECT_EQ(valid.local_recording, c.local_after);
        for (const char* bad : BAD_IDS) {
            // Fresh settings for every bad id, because the change may already have replaced the id
            // of the previous round.
            Settings settings = with("unasked", bad);
            c.change(settings);
            if (c.makes_id) {
                EXPECT_TRUE(RecordingConsent::is_install_id(settings.install_id)) << bad;
            } else {
                // A bad id that is not needed stays exactly as it was; it is neither cleared nor
                // repaired.
                EXPECT_EQ(settings.install_id, bad);
            }
        }
    }
}

TEST(RecordingConsentTest, OnlyAnAgreedAnswerWithABadIdIsRepaired) {
    struct Case {
        const char* answer;
        const char* id;
        bool repaired;
    };
    const Case cases[] = {{"agreed", "", true},    {"agreed", BAD_IDS[2], true}, {"agreed", VALID_ID, false},
                          {"declined", "", false}, {"unasked", "", false},       {"declined", BAD_IDS[1], false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + c.id);
        Settings settings = with(c.answer, c.id);
        // Asked before the repair, which may change the settings. The repair then has to report
        // the same answer, true when it replaced the id.
        EXPECT_EQ(RecordingConsent::needs_install_id(settings), c.repaired);
        EXPECT_EQ(RecordingConsent::repair_install_id(settings), c.repaired);
        if (c.repaired) {
            EXPECT_TRUE(RecordingConsent::is_install_id(settings.install_id));
        } else {
            EXPECT_EQ(settings.install_id, c.id);
        }
        // Holds for every row: either the id was just repaired or none was needed in the first
        // place.
        EXPECT_FALSE(RecordingConsent::needs_install_id(settings));
    }
}

TEST(RecordingConsentTest, AskingAndRecordingGoByBuildType) {
    struct Case {
        Settings settings;
        BuildType build;
        bool must_ask;
        bool may_record;
    };
    // On a playtest build the answer counts and the local switch does not: unasked with local on
    // must still ask and may not record. On a development build it is the other way round: agreed
    // without local records nothing, unasked with local does. Both need a valid id, and a release
    // build records nothing even with everything set.
    const Case cases[] = {
        {with("unasked", ""), BuildType::PLAYTEST, true, false},
        {with("unasked", VALID_ID), BuildType::DEVELOPMENT, false, false},
        {with("unasked", VALID_ID), BuildType::RELEASE, false, false},
        {with("agreed", VALID_ID), BuildType::PLAYTEST, false, true},
        {with("agreed", BAD_IDS[1]), BuildType::PLAYTEST, false, false},
        {with("declined", VALID_ID), BuildType::PLAYTEST, false, false},
        {with("agreed", VALID_ID, true), BuildType::RELEASE, false, false},
        {with("agreed", VALID_ID), BuildType::DEVELOPMENT, false, false},
        {with("unasked", VALID_ID, true), BuildType::DEVELOPMENT, false, true},
        {with("unasked", "", true), BuildType::DEVELOPMENT, false, false},
        {with("unasked", VALID_ID, true), BuildType::PLAYTEST, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameVersion::build_type_name(c.build) + " " + c.settings.recording_consent + " " +
                     c.settings.install_id + (c.settings.local_recording ? " local" : ""));
        EXPECT_EQ(RecordingConsent::must_ask(c.settings, c.build), c.must_ask);
        EXPECT_EQ(RecordingConsent::may_record(c.settings, c.build), c.may_record);
    }
    EXPECT_TRUE(RecordingConsent::applies(BuildType::PLAYTEST));
    EXPECT_FALSE(RecordingConsent::applies(BuildType::DEVELOPMENT));
    EXPECT_TRUE(RecordingConsent::keeps_locally(BuildType::DEVELOPMENT));
    EXPECT_FALSE(RecordingConsent::keeps_locally(BuildType::PLAYTEST));
    // A release build falls under neither rule, which is why no combination of settings lets it
    // record.
    EXPECT_FALSE(RecordingConsent::applies(BuildType::RELEASE) || RecordingConsent::keeps_locally(BuildType::RELEASE));
}

TEST(RecordingConsentTest, NewIdsAreValidAndDiffer) {
    std::string first = RecordingConsent::new_install_id();
    // Made right after the first, so an id taken from something that stands still between two
    // calls would come out the same and fail below.
    std::string second = RecordingConsent::new_install_id();
    EXPECT_TRUE(RecordingConsent::is_install_id(first)) << first;
    EXPECT_TRUE(RecordingConsent::is_install_id(second)) << second;
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace quennor
