// The whole road of a report in the game: main's report button, the form, the preview and a send over HTTPS
// to a loopback relay through main's replaceable transport.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/feedback/feedback_config.h"
#include "engine/key.h"
#include "engine/text_field.h"
#include "platform/files.h"
#include "scenes/common/toggle.h"
#include "scenes/feedback/feedback_form.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/feedback/report_http_transport.h"
#include "scenes/feedback/report_preview.h"
#include "scenes/shell/main_scene.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/https_relay.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

std::shared_ptr<const FeedbackConfig> config_for(const std::string& relay_url) {
    Json document = Json::parse(*files::read_text(files::packaged(FeedbackConfig::PATH)));
    document["relay_url"] = relay_url;
    EXPECT_TRUE(files::write_atomic("user://feedback.json", document.dump()));
    Issues issues;
    auto config = FeedbackConfig::load_from_file("user://feedback.json", issues);
    EXPECT_TRUE(issues.empty());
    return config;
}

TEST(ReportFlowTest, AReportFromTheKeyReachesTheRelayOnlyOverATrustedConnection) {
    testing::HttpsRelay relay;
    // One relay serves both passes, so its request list keeps growing, while the user root,
    // viewport and main scene are built anew for each pass.
    for (bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "another CA");
        testing::UserRoot user;
        testing::HeadlessViewport viewport;
        auto config = config_for("https://localhost:" + std::to_string(relay.port()) + "/");
        auto made = std::make_unique<MainScene>();
        // Built from an empty owner, this shared_ptr only points at the packaged data and deletes
        // nothing when the scene lets go of it.
        made->game_data = {std::shared_ptr<void>(), &testing::packaged_data()};
        made->user_args = {};
        made->debug_build = false;
        made->feedback_config = config;
        // The CA file is the sole difference between the passes; port, address and report stay the
        // same.
        made->report_transport = std::make_shared<ReportHttpTransport>(
            &viewport.root(), trusted ? relay.ca_file() : relay.other_ca_file());
        MainScene* main = viewport.root().add(std::move(made));
        viewport.step(2);

        viewport.tap_key(engine::keys::F8);
        viewport.step(2);
        FeedbackForm* form = main->feedback_overlay()->form();
        ASSERT_NE(form, nullptr);
        form->description->set_text("The lamp went out.");
        form->show_preview();
        viewport.step();
        ReportPreview* preview = form->preview();
        ASSERT_NE(preview, nullptr);
        preview->agree_toggle->set_pressed(true);
        preview->send();
        // At 5 ms a turn this waits at least 10 seconds before giving up, so a send that hangs
        // ends in the is_done() failure below and not in an endless test.
        for (int i = 0; i < 2000 && preview->is_sending(); ++i) {
            viewport.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(preview->is_done());
        auto requests = relay.requests();
        if (trusted) {
            EXPECT_EQ(preview->outcome_line(), config->text("sent_text"));
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].request_line, "POST /report HTTP/1.1");
            EXPECT_EQ(Json::parse(requests[0].body)["description"], "The lamp went out.");
            EXPECT_TRUE(files::list_files("user://reports").empty());
        } else {
            // With the other CA the send still finishes, but the player reads the queued text and
            // the report stays behind as a file.
            EXPECT_EQ(preview->outcome_line(), config->text("queued_text"));
            EXPECT_EQ(requests.size(), 1u);  // only the trusted one
            EXPECT_EQ(files::list_files("user://reports").size(), 1u);
        }
    }
}

}  // namespace
}  // namespace quennor
