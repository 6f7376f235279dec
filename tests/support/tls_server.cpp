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
#include <csignal>
#include <fstream>
#include <sstream>

namespace quennor::testing {
namespace {

X509* make_cert(EVP_PKEY* key, EVP_PKEY* issuer_key, X509* issuer, const char* common_name, bool ca,
                const char* alt_name) {
    static long serial = 1;
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                               0);
    X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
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
    _impl->cert = make_cert(_impl->key, _impl->key, nullptr, "Quennor test CA", true, nullptr);
    _cert_file = _dir.file("ca.pem");
    BIO* bio = BIO_new_file(_cert_file.c_str(), "w");
    PEM_write_bio_X509(bio, _impl->cert);
    BIO_free(bio);
}

TestCa::~TestCa() = default;

struct TlsServer::Impl {
    SSL_CTX* context = nullptr;
    ~Impl() { SSL_CTX_free(context); }
};

TlsServer::TlsServer(const TestCa& ca, Handler handler)
    : _impl(std::make_unique<Impl>()), _handler(std::move(handler)) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = make_cert(key, ca.impl().key, ca.impl().cert, "127.0.0.1", false, "IP:127.0.0.1");
    _impl->context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(_impl->context, cert);
    SSL_CTX_use_PrivateKey(_impl->context, key);
    X509_free(cert);
    EVP_PKEY_free(key);

    // A client that hangs up mid-answer must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_listen, 16);
    socklen_t length = sizeof address;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { serve(); });
}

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
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                request.headers.push_back(line);
            }
            {
                std::lock_guard lock(_mutex);
                _requests.push_back(request);
            }
            Response response = _handler(request);
            if (response.stall) {
                while (!_stop) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            } else {
                std::size_t sent = 0;
                while (sent < response.raw.size()) {
                    int wrote = SSL_write(ssl, response.raw.data() + sent,
                                          static_cast<int>(std::min<std::size_t>(response.raw.size() - sent, 16384)));
                    if (wrote <= 0) {
                        break;
                    }
                    sent += static_cast<std::size_t>(wrote);
                }
                SSL_shutdown(ssl);
            }
        }
        SSL_free(ssl);
        ::close(client);
    }
}

}  // namespace quennor::testing
