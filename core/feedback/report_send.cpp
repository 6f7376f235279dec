/*
 * Turns the answer to a post into the fate of an item and its queue file, for one item or for a
 * run through the queue. send posts the text, and its callback deletes the file, leaves it, or
 * queues a fresh item. drain lists the waiting paths once and passes them to send one by one, each
 * outcome starting the next, so a drain has one post under way at a time. Answers may come after
 * the caller has returned, so the callbacks hold their own copies and shared pointers.
 */
#include "core/feedback/report_send.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/feedback/report_queue.h"
#include "core/feedback/report_transport.h"

namespace quennor {

ReportSend::Outcome ReportSend::outcome(int code) {
    if (code >= 200 && code <= 299) {
        return Outcome::SENT;
    }
    if (std::find(REFUSED_CODES.begin(), REFUSED_CODES.end(), code) != REFUSED_CODES.end()) {
        return Outcome::REFUSED;
    }
    // Everything else may be tried again: 0 for no answer, but also 404 or 503.
    return Outcome::KEPT;
}

void ReportSend::send(Json item, const std::string& url, std::shared_ptr<ReportTransport> transport,
                      std::shared_ptr<ReportQueue> queue, const std::string& queued_path, Refused refused,
                      std::function<void(Outcome)> done) {
    // The item is copied in, because a fresh one may have to be queued once the answer is known.
    auto finish = [item, queue, queued_path, done = std::move(done)](Outcome result) {
        if (result == Outcome::KEPT) {
            // An item with a queue file already waits on disk and is not written again. A fresh
            // one answered with 503 stays KEPT if enqueue returns a path and becomes LOST if it
            // returns "".
            if (queued_path.empty() && (!queue || queue->enqueue(item).empty())) {
                result = Outcome::LOST;
            }
        } else if (!queued_path.empty() && queue) {
            queue->remove(queued_path);
        }
        // Called last, so the callback finds the folder already up to date.
        if (done) {
            done(result);
        }
    };
    // Nothing can be posted, but the item takes the KEPT path all the same: a fresh one is still
    // queued if there is a queue.
    if (url.empty() || !transport || !queue) {
        finish(Outcome::KEPT);
        return;
    }
    std::string text = queue->body(item);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    transport->post(url, std::move(bytes), TIMEOUT_S,
                    [finish = std::move(finish), refused = std::move(refused)](ReportAnswer answer) {
                        Outcome result = outcome(answer.code);
                        // Runs before finish, so a queued item's file still exists during this
                        // callback.
                        if (result == Outcome::REFUSED && refused) {
                            refused(answer.code);
                        }
                        finish(result);
                    });
}

namespace {

// The state of one drain, kept alive by the callback of the post under way. `next` is the index of
// the first path not yet tried.
struct Drain {
    std::string url;
    std::shared_ptr<ReportTransport> transport;
    std::shared_ptr<ReportQueue> queue;
    int max = 0;
    ReportSend::Refused refused;
    std::function<void(int)> done;
    std::vector<std::string> paths;
    std::size_t next = 0;
    int sent = 0;
};

void drain_next(const std::shared_ptr<Drain>& drain) {
    while (drain->next < drain->paths.size() && drain->sent < drain->max) {
        // Advanced before sending: a transport that answers at once re-enters drain_next inside
        // send, and must find the following path.
        const std::string path = drain->paths[drain->next++];
        Json item = drain->queue->read(path);
        // An unreadable item is passed over without counting towards `max`.
        if (item.empty()) {
            continue;
        }
        ReportSend::send(std::move(item), drain->url, drain->transport, drain->queue, path, drain->refused,
                         [drain](ReportSend::Outcome result) {
                             // Moving `next` to the end makes the following call skip the loop and
                             // report. A refusal neither stops the drain nor counts: answers 200,
                             // 400 and 503 end it with done(1).
                             if (result == ReportSend::Outcome::KEPT || result == ReportSend::Outcome::LOST) {
                                 drain->next = drain->paths.size();
                             } else if (result == ReportSend::Outcome::SENT) {
                                 ++drain->sent;
                             }
                             drain_next(drain);
                         });
        return;
    }
    if (drain->done) {
        // Emptied before the call, so that it cannot run twice.
        auto done = std::move(drain->done);
        drain->done = nullptr;
        done(drain->sent);
    }
}

}  // namespace

void ReportSend::drain(const std::string& url, std::shared_ptr<ReportTransport> transport,
                       std::shared_ptr<ReportQueue> queue, int max, Refused refused, std::function<void(int)> done,
                       double now) {
    // A null transport is let through: the first send then gives KEPT, which ends the drain.
    if (url.empty() || !queue) {
        if (done) {
            done(0);
        }
        return;
    }
    auto state = std::make_shared<Drain>();
    state->url = url;
    state->transport = std::move(transport);
    state->queue = std::move(queue);
    state->max = max;
    state->refused = std::move(refused);
    state->done = std::move(done);
    // Taken once, so items queued during the drain wait for a later one.
    state->paths = state->queue->pending(now);
    drain_next(state);
}

}  // namespace quennor
