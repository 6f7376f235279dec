// The game in a real window, its report and recording senders pointed at a loopback HTTPS relay that this
// process starts with a CA made at run time. The senders trust that CA through the transport's trust store;
// certificate and host are verified as in the shipped game. Every request the relay takes is appended to
// the file named by QUENNOR_RELAY_LOG (or printed on the standard error) as it arrives. For looking at the
// report and recording uploads under Xvfb (scripts/relay_check); never shipped.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/boot.h"
#include "core/data/validation_issue.h"
#include "core/feedback/feedback_config.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "platform/files.h"
#include "platform/os.h"
#include "scenes/feedback/report_http_transport.h"
#include "scenes/shell/main_scene.h"
#include "tests/support/https_relay.h"

namespace {

using quennor::testing::HttpsRelay;

void write_request(std::ostream& out, const HttpsRelay::Request& request) {
    out << request.request_line << "\n";
    for (const auto& header : request.headers) {
        out << "  " << header << "\n";
    }
    out << "  body " << request.body.size() << " bytes\n" << request.body << "\n--\n";
    out.flush();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quennor;
    os::set_user_args(argc, argv);
    HttpsRelay relay;
    // The packaged feedback configuration with the relay's address in place of the packaged one.
    auto text = files::read_text(files::packaged(FeedbackConfig::PATH));
    auto document = nlohmann::json::parse(text.value_or(""), nullptr, false);
    if (!document.is_object()) {
        std::fprintf(stderr, "relay_game: the packaged feedback configuration did not read\n");
        return 1;
    }
    document["relay_url"] = relay.url("");
    const std::string config_path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                    "/relay_feedback_" + std::to_string(relay.port()) + ".json";
    std::ofstream(config_path) << document.dump();
    Issues issues;
    auto feedback = FeedbackConfig::load_from_file(config_path, issues);
    std::remove(config_path.c_str());
    if (!feedback) {
        std::fprintf(stderr, "relay_game: the feedback configuration did not load\n");
        return 1;
    }
    std::fprintf(stderr, "relay_game: relay at %s\n", relay.url("").c_str());

    std::atomic<bool> stop = false;
    std::thread watcher([&] {
        const char* log_path = std::getenv("QUENNOR_RELAY_LOG");
        std::ofstream log_file;
        if (log_path != nullptr && *log_path) {
            log_file.open(log_path, std::ios::app);
        }
        std::ostream& out = log_file.is_open() ? static_cast<std::ostream&>(log_file) : std::cerr;
        std::size_t seen = 0;
        while (!stop) {
            auto requests = relay.requests();
            for (; seen < requests.size(); ++seen) {
                write_request(out, requests[seen]);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    int code = 1;
    if (auto window = engine::Window::open(engine::WindowSettings{.title = std::string(os::app_name())})) {
        engine::SceneTree tree(std::move(window));
        tree.change_scene(std::make_unique<Boot>([&] {
            auto main_scene = std::make_unique<MainScene>();
            main_scene->feedback_config = feedback;
            main_scene->report_transport = std::make_shared<ReportHttpTransport>(main_scene.get(), relay.ca_file());
            main_scene->recording_transport =
                std::make_shared<ReportHttpTransport>(main_scene.get(), relay.ca_file());
            return main_scene;
        }));
        code = tree.run();
    }
    stop = true;
    watcher.join();
    return code;
}
