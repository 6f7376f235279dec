#pragma once
// The update check's network layer: HTTPS GET requests that answer later, each through its callback. The
// real one speaks HTTPS over a polled client (HttpTransport); this base answers code 0 at once, so a game
// without one never reaches the network. Whoever owns the transport calls poll() once per frame.

#include <cstdint>
#include <functional>
#include <string>

namespace quennor {

class UpdateTransport {
public:
    static constexpr int OK_CODE = 200;

    // code: 200, another HTTP status, or 0 for no usable answer (connection, TLS, time or byte limit, a
    // malformed address, too many redirects).
    struct Fetched {
        int code = 0;
        std::string bytes;
    };
    struct Downloaded {
        int code = 0;
        std::int64_t size = 0;  // the bytes written
    };
    using FetchDone = std::function<void(Fetched)>;
    using DownloadDone = std::function<void(Downloaded)>;

    virtual ~UpdateTransport() = default;

    // The body of a GET, at most max_bytes long, within timeout_s seconds.
    virtual void fetch(const std::string& /*url*/, double /*timeout_s*/, std::int64_t /*max_bytes*/, FetchDone done) {
        done({});
    }
    // The body of a GET streamed into the file at to_path (created or emptied), at most max_bytes long, within
    // budget_s seconds.
    virtual void download(const std::string& /*url*/, const std::string& /*to_path*/, double /*budget_s*/,
                          std::int64_t /*max_bytes*/, DownloadDone done) {
        done({});
    }
    // One frame's step of the requests under way; callbacks run from here.
    virtual void poll() {}
    // Whether a request is under way.
    [[nodiscard]] virtual bool busy() const { return false; }
};

}  // namespace quennor
