/*
 * Runs a small HTTPS server and a CONNECT proxy on loopback, with certificates made on the spot by
 * a throwaway CA. The CA writes its own certificate to a file, so a client that trusts this file
 * can verify the server, whose certificate the CA signs as the server is built. Server and proxy
 * each run an accept loop on their own thread and take one connection at a time; the proxy passes
 * encrypted bytes on unread. The loops share their records with callers under a mutex and end
 * through a stop flag, which the destructors set before joining.
 */
#include "tests/support/tls_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <sstream>

namespace quennor::testing {
namespace {

// A null `issuer` makes a self-signed certificate, in which case `issuer_key` must be the
// certificate's own key. `alt_name` is read only when `ca` is false. The caller owns the result.
X509* make_cert(EVP_PKEY* key, EVP_PKEY* issuer_key, X509* issuer, const char* common_name, bool ca,
                const char* alt_name) {
    // Issuer and serial together identify a certificate, so two from the same CA must not share a
    // serial.
    static long serial = 1;
    X509* cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, which the extensions below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Valid from an hour ago until an hour from now, in seconds.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                               0);
    X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The extension code reads the subject from this context: "hash" below is computed from the
    // certificate's public key, so the key has to be set by now.
    X509V3_set_ctx(&context, issuer != nullptr ? issuer : cert, cert, nullptr, nullptr, 0);
    auto add = [&](int nid, const char* value) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    };
    add(NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
    if (ca) {
        add(NID_key_usage, "critical,keyCertSign,cRLSign");
        add(NID_subject_key_identifier, "hash");
    } else {
        add(NID_subject_alt_name, alt_name);
        add(NID_ext_key_usage, "serverAuth");
    }
    // The signature covers all the fields and extensions, so it comes last.
    X509_sign(cert, issuer_key, EVP_sha256());
    return cert;
}

}  // namespace

struct TestCa::Impl {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = nullptr;
    ~Impl() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TestCa::TestCa() : _impl(std::make_unique<Impl>()) {
    // Self-signed: its own key is the issuer key and there is no issuer. Only the certificate goes
    // into the file; the private key stays in memory.
    _impl->cert = make_cert(_impl->key, _impl->key, nullptr, "Quennor test CA", true, nullptr);
    _cert_file = _dir.file("ca.pem");
    BIO* bio = BIO_new_file(_cert_file.c_str(), "w");
    PEM_write_bio_X509(bio, _impl->cert);
    BIO_free(bio);
}

// Defaulted here rather than in the class, because the unique_ptr needs the complete Impl to
// delete it.
TestCa::~TestCa() = default;

struct TlsServer::Impl {
    SSL_CTX* context = nullptr;
    ~Impl() { SSL_CTX_free(context); }
};

namespace {

// A listening socket on an ephemeral port of 127.0.0.1; its port through `port`.
int listen_on_loopback(int& port) {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one, which getsockname reads back after the bind.
    address.sin_port = 0;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket, 16);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return socket;
}

// Returns a connected socket that the caller must close, or -1 when the connection fails.
int connect_to_loopback(int port) {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// The old protocols are allowed only at security level 0.
void allow_old_tls(SSL_CTX* context, int max_version) {
    SSL_CTX_set_security_level(context, 0);
    SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0");
    SSL_CTX_set_min_proto_version(context, TLS1_VERSION);
    SSL_CTX_set_max_proto_version(context, max_version);
}

}  // namespace

// A `max_tls_version` of 0 keeps the library's default protocol range. The thread starts last,
// since serve() uses the context and the listening socket.
TlsServer::TlsServer(const TestCa& ca, Handler handler, int max_tls_version)
    : _impl(std::make_unique<Impl>()), _handler(std::move(handler)) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    // The address is also the alternative name, as clients that connect to an IP address check it
    // against an IP entry.
    X509* cert = make_cert(key, ca.impl().key, ca.impl().cert, "127.0.0.1", false, "IP:127.0.0.1");
    _impl->context = SSL_CTX_new(TLS_server_method());
    if (max_tls_version != 0) {
        allow_old_tls(_impl->context, max_tls_version);
    }
    SSL_CTX_use_certificate(_impl->context, cert);
    SSL_CTX_use_PrivateKey(_impl->context, key);
    // The context holds its own references to both, so these can go.
    X509_free(cert);
    EVP_PKEY_free(key);

    // A client that hangs up mid-answer must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    _listen = listen_on_loopback(_port);
    _thread = std::thread([this] { serve(); });
}

// Makes a real connection, so a successful handshake also adds a /handshake request to requests()
// and runs the handler. The handler must not stall on it, because the read loop waits for the
// server to close.
bool TlsServer::handshakes_with(int tls_version) const {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    allow_old_tls(context, tls_version);
    // Raises the minimum to the maximum, so that exactly this version is offered and success
    // cannot come from another one.
    SSL_CTX_set_min_proto_version(context, tls_version);
    SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
    bool done = false;
    if (int socket = connect_to_loopback(_port); socket >= 0) {
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, socket);
        done = SSL_connect(ssl) == 1;
        if (done) {
            // A whole request lets serve() finish reading at once instead of waiting for its
            // two-second limit.
            const char probe[] = "GET /handshake HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            SSL_write(ssl, probe, sizeof probe - 1);
            char buffer[512];
            while (SSL_read(ssl, buffer, sizeof buffer) > 0) {
            }
        }
        SSL_free(ssl);
        ::close(socket);
    }
    SSL_CTX_free(context);
    // A failed handshake leaves errors in this thread's queue, where a later OpenSSL call could
    // take them for its own.
    ERR_clear_error();
    return done;
}

// The join comes before the close, so the thread never polls a closed descriptor. An idle loop
// sees the flag within about 20 ms.
TlsServer::~TlsServer() {
    _stop = true;
    if (_thread.joinable()) {
        _thread.join();
    }
    ::close(_listen);
}

std::string TlsServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<TlsServer::Request> TlsServer::requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

// With 200, "hi" and no headers, the head says Content-Length: 2 and the body follows the blank
// line. The connection is announced as closing because serve() takes one request per connection.
TlsServer::Response TlsServer::answer(int status, const std::string& body, const std::vector<std::string>& headers) {
    std::ostringstream out;
    out << "HTTP/1.1 " << status << " Answer\r\nContent-Length: " << body.size() << "\r\nConnection: close\r\n";
    for (const auto& header : headers) {
        out << header << "\r\n";
    }
    out << "\r\n" << body;
    return {out.str(), false};
}

void TlsServer::serve() {
    while (!_stop) {
        pollfd waiting{_listen, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        int client = ::accept(_listen, nullptr, nullptr);
        if (client < 0) {
            continue;
        }
        // Reads and writes give up after a while, so a client that goes away never holds the thread.
        timeval limit{2, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(_impl->context);
        SSL_set_fd(ssl, client);
        if (SSL_accept(ssl) == 1) {
            std::string head;
            char buffer[4096];
            // Stops at the blank line, at 64 KiB, or when the client closes or times out; whatever
            // arrived by then is still parsed, recorded and handed to the handler.
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                int got = SSL_read(ssl, buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                head.append(buffer, static_cast<std::size_t>(got));
            }
            Request request;
            std::istringstream lines(head.substr(0, head.find("\r\n\r\n")));
            std::string line;
            std::getline(lines, line);
            std::istringstream first(line);
            first >> request.method >> request.path;
            while (std::getline(lines, line)) {
                // getline splits at the line feed and leaves the carriage return.
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                request.headers.push_back(line);
            }
            {
                // Recorded before the handler runs, so a client that has its answer finds the
                // request in requests(). The lock is released first, so the handler may call
                // requests() itself.
                std::lock_guard lock(_mutex);
                _requests.push_back(request);
            }
            Response response = _handler(request);
            if (response.stall) {
                // Keeps the connection open without a byte sent until the server is destroyed; no
                // other client is served meanwhile.
                while (!_stop) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            } else {
                // Sends at most 16384 bytes per write: 40000 bytes go as 16384, 16384 and 7232.
                std::size_t sent = 0;
                while (sent < response.raw.size()) {
                    int wrote = SSL_write(ssl, response.raw.data() + sent,
                                          static_cast<int>(std::min<std::size_t>(response.raw.size() - sent, 16384)));
                    if (wrote <= 0) {
                        break;
                    }
                    sent += static_cast<std::size_t>(wrote);
                }
                // Sends the TLS closing alert, by which a client tells a finished answer from a
                // truncated one.
                SSL_shutdown(ssl);
            }
        }
        SSL_free(ssl);
        ::close(client);
    }
}

ConnectProxy::ConnectProxy() {
    std::signal(SIGPIPE, SIG_IGN);
    _listen = listen_on_loopback(_port);
    _thread = std::thread([this] { serve(); });
}

ConnectProxy::~ConnectProxy() {
    _stop = true;
    if (_thread.joinable()) {
        _thread.join();
    }
    ::close(_listen);
}

std::string ConnectProxy::url() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

std::vector<std::string> ConnectProxy::targets() const {
    std::lock_guard lock(_mutex);
    return _targets;
}

void ConnectProxy::serve() {
    while (!_stop) {
        pollfd waiting{_listen, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        int client = ::accept(_listen, nullptr, nullptr);
        if (client >= 0) {
            // relay() leaves the client open on every return path, so it is closed here.
            relay(client);
            ::close(client);
        }
    }
}

void ConnectProxy::relay(int client) {
    timeval limit{2, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string head;
    char byte = 0;
    // Reads byte by byte so that nothing past the blank line is consumed: what follows belongs to
    // the tunnel.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192 && ::recv(client, &byte, 1, 0) == 1) {
        head.push_back(byte);
    }
    std::istringstream first(head.substr(0, head.find("\r\n")));
    std::string method, target;
    first >> method >> target;
    const std::string LOOPBACK = "127.0.0.1:";
    int port = 0;
    if (method == "CONNECT" && target.starts_with(LOOPBACK)) {
        port = std::atoi(target.c_str() + LOOPBACK.size());
    }
    int server = port > 0 ? connect_to_loopback(port) : -1;
    if (server < 0) {
        const char refused[] = "HTTP/1.1 405 Not Allowed\r\nContent-Length: 0\r\n\r\n";
        (void)::send(client, refused, sizeof refused - 1, 0);
        return;
    }
    {
        // Recorded once the server is reached, so targets() leaves out refused requests.
        std::lock_guard lock(_mutex);
        _targets.push_back(target);
    }
    const char established[] = "HTTP/1.1 200 Connection established\r\nProxy-Agent: quennor-test\r\n\r\n";
    (void)::send(client, established, sizeof established - 1, 0);
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[16384];
    bool open = true;
    while (open && !_stop) {
        if (::poll(ends, 2, 20) <= 0) {
            continue;
        }
        for (int i = 0; i < 2 && open; ++i) {
            // Hang-ups and errors count as ready too: the recv below then reports the end, where
            // skipping them would keep the loop spinning.
            if ((ends[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            ssize_t got = ::recv(ends[i].fd, buffer, sizeof buffer, 0);
            // `1 - i` is the opposite end. The tunnel closes as soon as either side ends, fails or
            // takes less than was read.
            open = got > 0 && ::send(ends[1 - i].fd, buffer, static_cast<std::size_t>(got), 0) == got;
        }
    }
    ::close(server);
}

}  // namespace quennor::testing
