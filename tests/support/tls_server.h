#pragma once
// A throw-away certificate authority and an HTTPS server on loopback for the transport tests: keys and
// certificates are made at run time (nothing is committed), the server listens on an ephemeral port of
// 127.0.0.1 and answers each request from a test's handler on its own thread.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quennor::testing {

// A CA with its own key; its certificate is written to a PEM file a client can trust.
class TestCa {
public:
    TestCa();
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    // The CA certificate as a PEM file.
    [[nodiscard]] const std::string& cert_file() const { return _cert_file; }

    struct Impl;
    [[nodiscard]] Impl& impl() const { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
    TempDir _dir;
    std::string _cert_file;
};

class TlsServer {
public:
    struct Request {
        std::string method;
        std::string path;
        // The header lines as sent, in order ("Host: 127.0.0.1:4433").
        std::vector<std::string> headers;
    };
    struct Response {
        // The whole answer as sent: status line, headers and body.
        std::string raw;
        // Holds the connection open without answering until the server stops.
        bool stall = false;
    };
    using Handler = std::function<Response(const Request&)>;

    // A server whose certificate the CA signed for the address 127.0.0.1 only; with a TLS version
    // (TLS1_1_VERSION...), one that speaks no newer protocol than that, and the old ones down to TLS 1.0.
    TlsServer(const TestCa& ca, Handler handler, int max_tls_version = 0);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    [[nodiscard]] int port() const { return _port; }
    // "https://127.0.0.1:<port>" followed by path.
    [[nodiscard]] std::string url(const std::string& path) const;
    [[nodiscard]] std::vector<Request> requests() const;
    // Whether a client that offers exactly this TLS version (and verifies nothing) completes a handshake:
    // the system's OpenSSL may refuse to speak an old protocol at all.
    [[nodiscard]] bool handshakes_with(int tls_version) const;

    // "HTTP/1.1 <status>" with a Content-Length and the body, plus extra header lines.
    [[nodiscard]] static Response answer(int status, const std::string& body,
                                         const std::vector<std::string>& headers = {});

    struct Impl;

private:
    void serve();

    std::unique_ptr<Impl> _impl;
    Handler _handler;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::vector<Request> _requests;
    std::thread _thread;
};

// A plain HTTP proxy on loopback that answers CONNECT to 127.0.0.1 and relays the bytes both ways, one
// connection at a time; anything else gets 405.
class ConnectProxy {
public:
    ConnectProxy();
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    // "http://127.0.0.1:<port>", as an https_proxy variable names it.
    [[nodiscard]] std::string url() const;
    // The "host:port" of each CONNECT, in order.
    [[nodiscard]] std::vector<std::string> targets() const;

private:
    void serve();
    void relay(int client);

    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::vector<std::string> _targets;
    std::thread _thread;
};

}  // namespace quennor::testing
