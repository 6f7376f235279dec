/*
 * Answers HTTPS requests on a loopback port with prepared replies and records what was asked. The
 * constructor makes the certificates, writes the two CA files, opens the listener and last starts
 * the thread that runs serve(). That thread takes one connection at a time and handle() reads the
 * request, logs it, takes the next queued answer and replies. The answer queue and the request log
 * are shared with the test's thread, so both are touched under the mutex.
 */
#include "tests/support/https_relay.h"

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

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace quennor::testing {

namespace {

EVP_PKEY* new_key() {
    return EVP_EC_gen("P-256");
}

// The extension is built from OpenSSL's text form, with the issuer and certificate as context.
// X509_add_ext stores a copy, so the one made here is freed.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `name`, signed by the issuer (self-signed when the issuer is null).
X509* new_cert(EVP_PKEY* key, const char* name, X509* issuer, EVP_PKEY* issuer_key, bool ca) {
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Valid from an hour ago, so a slightly different clock does not make it "not yet valid",
    // until a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    // The issuer name must equal the signer's subject name, or a client cannot build the chain
    // from the server certificate to the CA.
    X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : subject);
    X509* signer = issuer != nullptr ? issuer : cert;
    if (ca) {
        add_extension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        // Clients match the host against this name, which is why url() uses localhost and not the
        // numeric address.
        add_extension(cert, signer, NID_subject_alt_name, "DNS:localhost");
        add_extension(cert, signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers every field set above. Without an issuer key
    // the certificate signs itself.
    X509_sign(cert, issuer_key != nullptr ? issuer_key : key, EVP_sha256());
    return cert;
}

void write_cert(const std::string& path, X509* cert) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    PEM_write_X509(file, cert);
    std::fclose(file);
}

// Reads until the blank line that ends the headers and sets header_end to its start. The data may
// already hold part of the body after it. The whole text is searched again after each read, so a
// blank line split over two reads is still found. False means the client closed, failed or timed
// out first.
bool read_until(SSL* ssl, std::string& data, std::size_t& header_end) {
    char buffer[4096];
    while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
        int n = SSL_read(ssl, buffer, sizeof(buffer));
        if (n <= 0) {
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

HttpsRelay::HttpsRelay() {
    // A client that hangs up mid-answer must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    EVP_PKEY* ca_key = new_key();
    X509* ca = new_cert(ca_key, "Relay Test CA", nullptr, nullptr, true);
    EVP_PKEY* other_key = new_key();
    // This CA signs nothing but itself, so a client that trusts only its file must refuse the
    // relay.
    X509* other = new_cert(other_key, "Other Test CA", nullptr, nullptr, true);
    EVP_PKEY* server_key = new_key();
    X509* server = new_cert(server_key, "localhost", ca, ca_key, false);
    _ca_file = _dir.file("ca.pem");
    _other_ca_file = _dir.file("other_ca.pem");
    write_cert(_ca_file, ca);
    write_cert(_other_ca_file, other);

    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, server);
    SSL_CTX_use_PrivateKey(context, server_key);
    _context = context;
    // The context holds its own references to the server certificate and key, so everything made
    // above can be released here.
    X509_free(ca);
    X509_free(other);
    X509_free(server);
    EVP_PKEY_free(ca_key);
    EVP_PKEY_free(other_key);
    EVP_PKEY_free(server_key);

    _listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below, so several
    // relays can run at once.
    address.sin_port = 0;
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(_listener, 8) != 0) {
        throw std::runtime_error("the relay could not listen");
    }
    socklen_t length = sizeof(address);
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, since serve() uses the listener and the context at once.
    _thread = std::thread([this] { serve(); });
}

HttpsRelay::~HttpsRelay() {
    // The thread must have ended before the listener is closed and the context freed, as it uses
    // both. The join waits for a poll of up to 20 ms, or for the client being served.
    _stop = true;
    _thread.join();
    close(_listener);
    SSL_CTX_free(static_cast<SSL_CTX*>(_context));
}

void HttpsRelay::answer_with(std::vector<Answer> answers) {
    // Replaces whatever was still queued instead of adding to it.
    std::lock_guard lock(_mutex);
    _answers.assign(answers.begin(), answers.end());
}

std::vector<HttpsRelay::Request> HttpsRelay::requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::string HttpsRelay::url(const std::string& path) const {
    return "https://localhost:" + std::to_string(_port) + path;
}

void HttpsRelay::serve() {
    while (!_stop) {
        pollfd waiting{_listener, POLLIN, 0};
        // The short timeout lets the loop look at _stop again even when nobody connects.
        if (::poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        int client = accept(_listener, nullptr, nullptr);
        if (client >= 0) {
            handle(client);
            close(client);
        }
    }
}

void HttpsRelay::handle(int socket) {
    // Limits each wait for data to 5 seconds, so a silent client cannot hold up the thread, and
    // with it the destructor, for good.
    timeval timeout{5, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(_context));
    SSL_set_fd(ssl, socket);
    if (SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        return;
    }
    std::string data;
    std::size_t header_end = 0;
    // A client that leaves before its headers are complete is not recorded and uses up no answer.
    if (!read_until(ssl, data, header_end)) {
        SSL_free(ssl);
        return;
    }
    Request request;
    std::size_t line_start = 0;
    std::size_t content_length = 0;
    while (line_start < header_end) {
        // A line end is found each time, because the last header's own "\r\n" starts at
        // header_end. The next start is then header_end + 2, which ends the loop.
        std::size_t line_end = data.find("\r\n", line_start);
        std::string line = data.substr(line_start, line_end - line_start);
        if (request.request_line.empty()) {
            request.request_line = line;
        } else {
            request.headers.push_back(line);
            // The name is matched in exactly this spelling. It is 15 characters long, and stoul
            // skips the space after it, so "Content-Length: 12" gives 12.
            if (line.rfind("Content-Length:", 0) == 0) {
                content_length = std::stoul(line.substr(15));
            }
        }
        line_start = line_end + 2;
    }
    // Skips the four characters of the blank line and keeps the body bytes that came along with
    // the headers; the loop below reads the rest.
    request.body = data.substr(header_end + 4);
    char buffer[4096];
    while (request.body.size() < content_length) {
        int n = SSL_read(ssl, buffer, sizeof(buffer));
        if (n <= 0) {
            break;
        }
        request.body.append(buffer, static_cast<std::size_t>(n));
    }
    Answer answer;
    {
        // One lock covers both steps, so requests and answers pair up in order; with an empty
        // queue the default answer is used. The request is logged before the reply goes out, so a
        // test that has its reply will also find the request.
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
        if (!_answers.empty()) {
            answer = _answers.front();
            _answers.pop_front();
        }
    }
    // A hang-up still logs the request and uses up its answer, but the client sees the connection
    // close with no reply.
    if (!answer.hang_up) {
        std::string reply = "HTTP/1.1 " + std::to_string(answer.code) + " Status\r\nContent-Length: " +
                            std::to_string(answer.body_bytes) + "\r\nConnection: close\r\n";
        if (!answer.location.empty()) {
            reply += "Location: " + answer.location + "\r\n";
        }
        reply += "\r\n" + std::string(answer.body_bytes, 'k');
        SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
    }
    // Sends the closing notice once and does not wait for the client's own.
    SSL_shutdown(ssl);
    SSL_free(ssl);
}

}  // namespace quennor::testing
