/*
 * Checks how UpdateNotice::of chooses one state from whether updates apply, the stored state and
 * the page of a full build. The page is kept only when the chosen state offers it.
 */
#include "core/update/update_notice.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quennor {
namespace {

TEST(UpdateNoticeTest, ANewFullBuildOutranksAPendingPackAndOnlyAnHttpsPageCounts) {
    const Json pending = Json{{"state", "pending"}, {"pending_build", 7}};
    const Json pending_none = Json{{"state", "pending"}, {"pending_build", 0}};
    const std::string page = "https://updates.example/download";
    struct Case {
        const char* what;
        bool applies;
        Json state;
        std::string page;
        UpdateNotice::State notice;
    };
    // The first case has everything to show and still gives NONE, because updates don't apply.
    // With a pending pack, an https page wins and an http page falls back to READY. The last case
    // keeps build 7 but is "good", so a build number alone is not enough.
    const std::vector<Case> cases = {
        {"development build", false, pending, page, UpdateNotice::State::NONE},
        {"pending and a full build", true, pending, page, UpdateNotice::State::FULL_BUILD_NEEDED},
        {"a page that is not https", true, pending, "http://updates.example/download", UpdateNotice::State::READY},
        {"a javascript page", true, Json::object(), "javascript:alert(1)", UpdateNotice::State::NONE},
        {"pending build 0", true, pending_none, "", UpdateNotice::State::NONE},
        {"good", true, Json{{"state", "good"}, {"pending_build", 7}}, "", UpdateNotice::State::NONE},
    };
    for (const auto& c : cases) {
        UpdateNotice notice = UpdateNotice::of(c.applies, c.state, c.page);
        EXPECT_EQ(notice.state, c.notice) << c.what;
        EXPECT_EQ(notice.offers_page(), c.notice == UpdateNotice::State::FULL_BUILD_NEEDED) << c.what;
        // A refused address must not stay in the notice, where a caller could still open it.
        EXPECT_EQ(notice.page.empty(), c.notice != UpdateNotice::State::FULL_BUILD_NEEDED) << c.what;
    }
    EXPECT_EQ(UpdateNotice::of(true, pending, "").text(), UpdateNotice::READY_TEXT);
}

}  // namespace
}  // namespace quennor
