#pragma once
// An update transport that answers from a table of addresses, at once or only when polled, and lists what
// was asked of it. A download writes its bytes into the file it was given.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/update/update_transport.h"
#include "platform/files.h"

namespace quennor::testing {

class FakeTransport : public UpdateTransport {
public:
    struct Answer {
        int code = 404;
        std::string bytes;
        // For a download: the bytes written, when fewer than the body.
        std::int64_t cut_at = -1;
        // For a download: the code answered, when not the one its bytes came with.
        int download_code = -1;
    };
    std::map<std::string, Answer> answers;
    std::vector<std::string> asked;
    // Answers wait for the next poll; while held, polls answer nothing.
    bool deferred = false;
    bool held = false;

    void fetch(const std::string& url, double, std::int64_t max_bytes, FetchDone done) override {
        asked.push_back(url);
        Answer answer = answer_for(url);
        if (answer.code == OK_CODE && static_cast<std::int64_t>(answer.bytes.size()) > max_bytes) {
            answer = {0, ""};
        }
        later([done, answer] { done({answer.code, answer.code == OK_CODE ? answer.bytes : ""}); });
    }
    void download(const std::string& url, const std::string& to_path, double, std::int64_t,
                  DownloadDone done) override {
        asked.push_back(url);
        Answer answer = answer_for(url);
        std::string body = answer.cut_at >= 0 ? answer.bytes.substr(0, answer.cut_at) : answer.bytes;
        (void)files::write_atomic(to_path, answer.code == OK_CODE ? body : "");
        int code = answer.download_code >= 0 ? answer.download_code : answer.cut_at >= 0 ? 0 : answer.code;
        auto size = static_cast<std::int64_t>(answer.code == OK_CODE ? body.size() : 0);
        later([done, code, size] { done({code, size}); });
    }
    void poll() override {
        if (held) {
            return;
        }
        auto waiting = std::move(_waiting);
        _waiting.clear();
        for (auto& step : waiting) {
            step();
        }
    }
    [[nodiscard]] bool busy() const override { return !_waiting.empty(); }

private:
    Answer answer_for(const std::string& url) const {
        auto found = answers.find(url);
        return found == answers.end() ? Answer{} : found->second;
    }
    void later(std::function<void()> step) {
        if (deferred) {
            _waiting.push_back(std::move(step));
        } else {
            step();
        }
    }
    std::vector<std::function<void()>> _waiting;
};

}  // namespace quennor::testing
