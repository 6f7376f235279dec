/*
 * Sends a report body as an HTTPS POST without blocking the frame. The post method checks the
 * address and the parent, starts the request and hands it to a small node, which polls it and
 * passes the answer to the callback. Failures reach the callback as a default answer, so the
 * caller has one path for every outcome.
 */
#include "scenes/feedback/report_http_transport.h"

#include <memory>

#include "engine/https_post.h"
#include "platform/log.h"

namespace quennor {

namespace {

// One request under the parent: polled each frame, freed once it has answered.
class ReportRequest : public engine::Node {
public:
    ReportRequest(std::unique_ptr<engine::HttpsPost> post, ReportTransport::Done done)
        : engine::Node("ReportRequest"), _post(std::move(post)), _done(std::move(done)) {
        set_processing(true);
        set_process_mode(engine::ProcessMode::ALWAYS);
    }

    void process(double /*delta_seconds*/) override {
        if (!_done) {
            return;
        }
        auto state = _post->poll();
        if (state == engine::HttpsPost::State::RUNNING) {
            return;
        }
        ReportAnswer answer;
        // Any end state other than DONE leaves the answer at its defaults, which the caller reads
        // as a failure.
        if (state == engine::HttpsPost::State::DONE) {
            answer.code = _post->status();
            answer.body = _post->answer();
        }
        // The callback is moved out and the member cleared before the call, so another frame
        // before the deferred free can't deliver the answer twice.
        auto done = std::move(_done);
        _done = nullptr;
        set_processing(false);
        free_later();
        done(std::move(answer));
    }

private:
    std::unique_ptr<engine::HttpsPost> _post;
    ReportTransport::Done _done;
};

}  // namespace

ReportHttpTransport::ReportHttpTransport(engine::Node* parent, std::string trust_store)
    : _parent(parent != nullptr ? parent->handle() : engine::NodeHandle<engine::Node>()),
      _trust_store(std::move(trust_store)) {}

void ReportHttpTransport::post(const std::string& url, std::vector<std::uint8_t> body, double timeout_s, Done done) {
    engine::Node* parent = _parent.get();
    // Here and when the start fails, the callback runs before post returns, so a caller must have
    // its own state ready before calling.
    if (!engine::HttpsPost::is_https(url) || parent == nullptr || !parent->is_inside_tree()) {
        if (done) {
            done(ReportAnswer{});
        }
        return;
    }
    engine::HttpsPost::Options options;
    options.url = url;
    options.body = std::move(body);
    options.headers.assign(HEADERS.begin(), HEADERS.end());
    options.timeout_s = timeout_s;
    options.max_answer_bytes = MAX_ANSWER_BYTES;
    options.trust_store = _trust_store;
    auto request = std::make_unique<engine::HttpsPost>(std::move(options));
    if (!request->start()) {
        log::error("ReportHttpTransport", request->failure());
        if (done) {
            done(ReportAnswer{});
        }
        return;
    }
    // The parent owns the node from here on. If the node is freed before the request ends, the
    // callback isn't called.
    parent->add(std::make_unique<ReportRequest>(std::move(request), std::move(done)));
}

}  // namespace quennor
