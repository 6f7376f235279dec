#pragma once
// A loopback HTTPS relay for tests of the report transport: it makes a throw-away CA and a server
// certificate for "localhost" at run time (nothing is committed), listens on 127.0.0.1 at an ephemeral port
// in a thread of its own, records every whole request it reads and answers from a list of canned answers.

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quennor::testing {

class HttpsRelay {
public:
    struct Answer {
        int code = 200;
        std::size_t body_bytes = 2;
        std::string location;     // a Location header when not empty
        bool hang_up = false;     // closes the connection without any answer
    };
    struct Request {
        std::string request_line;
        std::vector<std::string> headers;  // as sent, "Name: value"
        std::string body;
    };

    HttpsRelay();
    ~HttpsRelay();
    HttpsRelay(const HttpsRelay&) = delete;
    HttpsRelay& operator=(const HttpsRelay&) = delete;

    // The answers of the next requests in turn; 200 with "ok" once they run out.
    void answer_with(std::vector<Answer> answers);
    [[nodiscard]] std::vector<Request> requests() const;
    [[nodiscard]] int port() const { return _port; }
    // "https://localhost:<port>" + path.
    [[nodiscard]] std::string url(const std::string& path = "/report") const;
    // The CA that signed the relay's certificate, as a PEM file.
    [[nodiscard]] const std::string& ca_file() const { return _ca_file; }
    // Another CA's PEM file, which did not sign it.
    [[nodiscard]] const std::string& other_ca_file() const { return _other_ca_file; }

private:
    void serve();
    void handle(int socket);

    TempDir _dir;
    std::string _ca_file;
    std::string _other_ca_file;
    void* _context = nullptr;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop = false;
    mutable std::mutex _mutex;
    std::deque<Answer> _answers;
    std::vector<Request> _requests;
    std::thread _thread;
};

}  // namespace quennor::testing
