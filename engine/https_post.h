#pragma once
// One HTTPS POST on libcurl's multi interface, advanced without blocking by poll() from the frame loop.
// TLS 1.2 or newer; certificate and host name are always verified; the trust store (a CA file) can be named, for loopback
// tests, and nothing else about verification can be changed. Only https addresses are accepted, no
// redirect is followed (a 3xx answer fails), the whole request has one time limit and a longer answer
// than allowed fails.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quennor::engine {

class HttpsPost {
public:
    struct Options {
        std::string url;
        std::vector<std::uint8_t> body;
        // Sent as given; libcurl's own "Expect" and "Accept" headers are removed.
        std::vector<std::string> headers;
        double timeout_s = 20.0;
        std::size_t max_answer_bytes = 65536;
        // A PEM file of trusted CA certificates; empty: the system's store.
        std::string trust_store;
    };
    enum class State { IDLE, RUNNING, DONE, FAILED };

    explicit HttpsPost(Options options);
    ~HttpsPost();
    HttpsPost(const HttpsPost&) = delete;
    HttpsPost& operator=(const HttpsPost&) = delete;

    // False (and FAILED) when the address is not https or libcurl refuses the request or one of its options
    // (named in failure()); no connection is made.
    bool start();
    // Advances the transfer; RUNNING until it has ended.
    State poll();
    [[nodiscard]] State state() const { return _state; }
    // The HTTP status of a DONE request.
    [[nodiscard]] int status() const { return _status; }
    [[nodiscard]] const std::vector<std::uint8_t>& answer() const { return _answer; }
    // libcurl's words for a FAILED request.
    [[nodiscard]] const std::string& failure() const { return _failure; }

    [[nodiscard]] static bool is_https(const std::string& url);

private:
    static std::size_t on_write(char* data, std::size_t size, std::size_t count, void* self);
    void end(State state, const std::string& failure = "");

    Options _options;
    State _state = State::IDLE;
    int _status = 0;
    bool _too_long = false;
    std::vector<std::uint8_t> _answer;
    std::string _failure;
    void* _easy = nullptr;
    void* _multi = nullptr;
    void* _header_list = nullptr;
};

}  // namespace quennor::engine
