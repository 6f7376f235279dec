/*
 * Runs the update transport and the report client's POST against a local TLS server signed by a
 * throw-away certificate authority, and checks address splitting and redirect resolution as plain
 * functions. The fetch and download helpers start a request and keep polling until its callback
 * delivers an answer or twenty seconds pass, and post() drives the POST client the same way. A
 * code of 0 is how the transport reports a request without an acceptable answer, whereas a
 * server's own status such as 404 is passed on. The server tests share a fixture whose transport
 * already trusts the fixture's CA, so each test only adds the server behaviour it needs.
 */
#include "scenes/update/http_transport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "engine/curl_library.h"
#include "engine/https_post.h"
#include "platform/files.h"
#include "platform/log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tls_server.h"

namespace quennor {
namespace {

using testing::TlsServer;

// Polls as a frame loop would until the request is answered (or a generous wall-clock limit).
template <typename Answer>
Answer pump(HttpTransport& transport, const std::function<void(std::function<void(Answer)>)>& start) {
    // Empty means "not answered yet". The callback may also run inside start() itself, in which
    // case the loop below is never entered.
    std::optional<Answer> answer;
    start([&](Answer a) { answer = std::move(a); });
    // The steady clock keeps the limit right even if the system time is changed during the run.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answer && std::chrono::steady_clock::now() < give_up) {
        transport.poll();
        // Keeps the loop from spinning and leaves processor time to whatever answers the request.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // An ASSERT macro would not compile here, because it returns without a value and this function
    // has to return an Answer. The failure is therefore recorded and the function carries on.
    EXPECT_TRUE(answer.has_value());
    if (!answer) {
        Answer none{};
        // -1 differs from the 0 that many tests expect for a failed request, so a request that
        // hangs cannot pass for one that failed as intended.
        none.code = -1;
        return none;
    }
    return *answer;
}

// The limit comes before the timeout here, the reverse of transport.fetch(), so that a test can
// shorten the limit alone: fetch(transport, url, 12) allows 12 bytes and keeps the 10 seconds. The
// default limit is 1 << 20, or 1,048,576 bytes.
UpdateTransport::Fetched fetch(HttpTransport& transport, const std::string& url, std::int64_t max_bytes = 1 << 20,
                               double timeout_s = 10.0) {
    // The answer type is spelled out because it cannot be deduced from a lambda that still has to
    // be converted to std::function.
    return pump<UpdateTransport::Fetched>(transport,
                                          [&](auto done) { transport.fetch(url, timeout_s, max_bytes, done); });
}

// Same pattern as fetch(), but the body goes to the file at path and the answer carries its size.
// The timeout is fixed at 10 seconds.
UpdateTransport::Downloaded download(HttpTransport& transport, const std::string& url, const std::string& path,
                                     std::int64_t max_bytes = 1 << 20) {
    return pump<UpdateTransport::Downloaded>(transport,
                                             [&](auto done) { transport.download(url, path, 10.0, max_bytes, done); });
}

// The report client's POST, run to its end: the state and status.
std::pair<engine::HttpsPost::State, int> post(const std::string& url, const std::string& trust_store) {
    engine::HttpsPost::Options options;
    options.url = url;
    options.body = {'{', '}'};
    options.trust_store = trust_store;
    engine::HttpsPost request(options);
    // A request refused at the start never runs, so there is nothing to poll and no status to
    // report.
    if (!request.start()) {
        return {request.state(), 0};
    }
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // If the limit passes first, the state returned is still RUNNING, which matches neither the
    // DONE nor the FAILED that callers compare with.
    while (request.poll() == engine::HttpsPost::State::RUNNING && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {request.state(), request.status()};
}

// Sets (or, with nullptr, removes) environment variables while it lives.
class EnvironmentOverride {
public:
    explicit EnvironmentOverride(const std::map<std::string, const char*>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            // The old value is copied into a string before the variable changes, since the pointer
            // from getenv may not survive a setenv of the same name.
            _old[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
            value != nullptr ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
        }
    }
    ~EnvironmentOverride() {
        for (const auto& [name, value] : _old) {
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }

private:
    // nullopt marks a variable that did not exist before. It is removed again on destruction,
    // which is not the same as restoring it with empty text.
    std::map<std::string, std::optional<std::string>> _old;
};

// The client library costs start-up time and memory: it is opened by the first request that reaches it,
// not by a transport made, polled or handed an address it refuses. Checked in a fresh process, which has
// not opened it yet.
TEST(HttpTransportTest, TheClientLibraryOpensWithTheFirstRequestThatNeedsIt) {
    // The threadsafe style runs the test binary anew for the child. The default style would fork
    // this process, where an earlier test may already have loaded the library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto opened = [] {
        // RTLD_NOLOAD gives a handle only if the library is already loaded, so asking does not
        // load it. A handle obtained this way still counts as a reference and has to be closed.
        void* handle = ::dlopen(engine::CurlLibrary::SONAME, RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) {
            ::dlclose(handle);
        }
        return handle != nullptr;
    };
    // The child's exit code tells the outcomes apart: 1 if the library was opened too early, 2 if
    // the https request did not open it, 0 if both halves hold. Nothing has to listen on the port,
    // because the child ends right after the https fetch is started.
    EXPECT_EXIT(
        {
            HttpTransport transport;
            transport.poll();
            transport.fetch("http://127.0.0.1:9/plain", 1.0, 100, [](UpdateTransport::Fetched) {});
            transport.poll();
            engine::HttpsPost::Options options;
            options.url = "http://127.0.0.1:9/plain";
            engine::HttpsPost plain(options);
            (void)plain.start();
            if (opened()) {
                // _Exit leaves at once, without running destructors or exit handlers.
                std::_Exit(1);
            }
            transport.fetch("https://127.0.0.1:9/", 1.0, 100, [](UpdateTransport::Fetched) {});
            std::_Exit(opened() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// The address is well formed and gets past the transport's own check, so it is the client library
// that turns it down. With its 20 characters of prefix it is 8,000,021 bytes long.
TEST(HttpTransportTest, AnOptionTheClientRefusesFailsTheRequestWithALineNamingIt) {
    // libcurl takes no text option longer than 8,000,000 bytes.
    const std::string url = "https://127.0.0.1:9/" + std::string(8'000'001, 'a');
    // Has to exist before the request starts, so that the logged line is caught.
    log::Capture capture;
    HttpTransport transport;
    EXPECT_EQ(fetch(transport, url).code, 0);
    // Fatal on purpose: the next line reads the first entry, which must exist.
    ASSERT_EQ(capture.err().size(), 1u);
    EXPECT_NE(capture.err()[0].find("refused CURLOPT_URL"), std::string::npos) << capture.err()[0];

    engine::HttpsPost::Options options;
    options.url = url;
    engine::HttpsPost request(options);
    // The refusal shows in start() already, so no polling is needed to see the failure.
    EXPECT_FALSE(request.start());
    EXPECT_EQ(request.state(), engine::HttpsPost::State::FAILED);
    EXPECT_NE(request.failure().find("refused CURLOPT_URL"), std::string::npos) << request.failure();
}

// A missing port becomes 443 and a missing path becomes "/", while a query stays part of the path.
// User names, spaces and fragments are refused.
TEST(HttpTransportTest, AddressesSplitOnlyWhenTheyAreHttpsWithAHostAndAGoodPort) {
    auto parts = HttpTransport::split_url("https://up.example:8443/a/b?c=1");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->host, "up.example");
    EXPECT_EQ(parts->port, 8443);
    EXPECT_EQ(parts->path, "/a/b?c=1");
    EXPECT_EQ(HttpTransport::split_url("https://up.example")->path, "/");
    EXPECT_EQ(HttpTransport::split_url("https://up.example")->port, 443);
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535. "8a" shows that the whole
    // port text must be digits, rather than parsing stopping after the 8.
    for (const char* refused :
         {"http://up.example/", "https://", "https:///x", "https://user@up.example/", "https://up.example:0/",
          "https://up.example:65536/", "https://up.example:/", "https://up.example:8a/", "https://:443/",
          "https://up.example/a b", "https://up.example/a#b"}) {
        EXPECT_FALSE(HttpTransport::split_url(refused)) << refused;
    }
}

TEST(HttpTransportTest, RedirectsAreFollowedOnlyToHttpsAddressesAndSameServerPaths) {
    struct Case {
        const char* current;
        const char* location;
        const char* target;
    };
    // The first three cases resolve and the other six are refused. Spaces around the location are
    // trimmed, a path keeps the current host and port, and the default port 443 is dropped from
    // the result. "//b.example/y" starts with a slash too, but it names another host and so does
    // not count as a path on the same server.
    const std::vector<Case> cases = {
        {"https://a.example/x", " https://b.example/y ", "https://b.example/y"},
        {"https://a.example:8443/x", "/y", "https://a.example:8443/y"},
        {"https://a.example:443/x", "/y", "https://a.example/y"},
        {"https://a.example/x", "http://b.example/y", ""},
        {"https://a.example/x", "//b.example/y", ""},
        {"https://a.example/x", "y", ""},
        {"https://a.example/x", "", ""},
        {"https://a.example/x", "https://user@b.example/", ""},
        {"http://a.example/x", "/y", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HttpTransport::redirect_target(c.current, c.location), c.target) << c.location;
    }
}

// Gives each test its own CA and a transport that trusts it. The CA is declared first, so it
// outlives the transport that was handed the path of its certificate file.
class HttpTransportServerTest : public ::testing::Test {
protected:
    HttpTransportServerTest() { transport.ca_file = ca.cert_file(); }

    testing::TestCa ca;
    HttpTransport transport;
};

TEST_F(HttpTransportServerTest, AGetCarriesExactlyTheThreeHeadersAndGivesTheBody) {
    TlsServer server(ca, [](const TlsServer::Request&) { return TlsServer::answer(200, "manifest bytes"); });
    auto answer = fetch(transport, server.url("/update/release/manifest.json"));
    EXPECT_EQ(answer.code, 200);
    EXPECT_EQ(answer.bytes, "manifest bytes");
    ASSERT_EQ(server.requests().size(), 1u);
    const auto request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/update/release/manifest.json");
    // Comparing the whole list fixes the order and the count as well, so a header the client
    // library added by itself would fail the test.
    EXPECT_EQ(request.headers,
              (std::vector<std::string>{"Host: 127.0.0.1:" + std::to_string(server.port()),
                                        "User-Agent: Quennor-updater", "Accept-Encoding: identity", "Accept: */*"}));
    EXPECT_FALSE(transport.busy());
}

TEST_F(HttpTransportServerTest, AnUntrustedCertificateOrAnotherHostGivesNoAnswer) {
    TlsServer server(ca, [](const TlsServer::Request&) { return TlsServer::answer(200, "x"); });
    // A second CA of the same kind that did not sign this server's certificate. Only the trust
    // differs from the fixture's transport.
    testing::TestCa stranger;
    HttpTransport other;
    other.ca_file = stranger.cert_file();
    EXPECT_EQ(fetch(other, server.url("/")).code, 0);
    // The certificate names 127.0.0.1, not localhost.
    EXPECT_EQ(fetch(transport, "https://localhost:" + std::to_string(server.port()) + "/").code, 0);
    // The system's roots don't know the throw-away CA either.
    HttpTransport system_roots;
    EXPECT_EQ(fetch(system_roots, server.url("/")).code, 0);
}

// Each hop redirects to the next lower number. "/hop3" goes to 2, 1 and 0, three redirects, and
// arrives; "/hop4" would need a fourth and gives code 0.
TEST_F(HttpTransportServerTest, RedirectsAreFollowedThreeTimesAndOnlyToHttps) {
    const std::string plain = "http://127.0.0.1/x";
    // The handler needs the server's own port and address, which exist only once the server is
    // built. The pointer is set right after construction and before the first request, so the
    // handler never meets it as null.
    TlsServer* self = nullptr;
    TlsServer server(ca, [&](const TlsServer::Request& request) {
        const std::string& path = request.path;
        if (path.starts_with("/hop")) {
            // Skips the four characters of "/hop", so "/hop3" gives 3.
            int hop = std::stoi(path.substr(4));
            return hop == 0 ? TlsServer::answer(200, "arrived")
                            : TlsServer::answer(302, "", {"Location: /hop" + std::to_string(hop - 1)});
        }
        if (path == "/to-http") {
            return TlsServer::answer(301, "", {"Location: " + plain});
        }
        if (path == "/to-scheme-relative") {
            // This points back to the same server and to a page that answers, so the failure
            // expected below comes from refusing the form of the address, not from an unreachable
            // target.
            return TlsServer::answer(307, "", {"Location: //127.0.0.1:" + std::to_string(self->port()) + "/hop0"});
        }
        if (path == "/to-relative") {
            return TlsServer::answer(308, "", {"Location: hop0"});
        }
        // The space after a header's colon is optional, and the redirect must be seen without it.
        // "/absolute" covers the opposite case, with several spaces and a lower-case name.
        if (path == "/no-space") {
            return TlsServer::answer(302, "", {"Location:/hop0"});
        }
        if (path == "/absolute") {
            return TlsServer::answer(303, "", {"location:   " + self->url("/hop0")});
        }
        return TlsServer::answer(404, "not here");
    });
    self = &server;
    EXPECT_EQ(fetch(transport, server.url("/hop3")).bytes, "arrived");
    EXPECT_EQ(fetch(transport, server.url("/hop4")).code, 0);
    EXPECT_EQ(fetch(transport, server.url("/to-http")).code, 0);
    EXPECT_EQ(fetch(transport, server.url("/to-scheme-relative")).code, 0);
    EXPECT_EQ(fetch(transport, server.url("/to-relative")).code, 0);
    EXPECT_EQ(fetch(transport, server.url("/absolute")).code, 200);
    EXPECT_EQ(fetch(transport, server.url("/no-space")).bytes, "arrived");
    // An error status is still an answer: the code comes through as 404, not as 0.
    auto missing = fetch(transport, server.url("/missing"));
    EXPECT_EQ(missing.code, 404);
    EXPECT_EQ(missing.bytes, "");
}

// The plain "/pack" body is 2000 bytes, so limits of 2000 and 1999 test both sides of the
// boundary: a body exactly as long as the limit is accepted.
TEST_F(HttpTransportServerTest, BodiesAreBoundByTheLimitTheDeclaredLengthAndTheDeadline) {
    TlsServer server(ca, [](const TlsServer::Request& request) {
        if (request.path == "/short") {
            // Declares 100 bytes, sends 10 and closes.
            return TlsServer::Response{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789"};
        }
        if (request.path == "/chunked") {
            return TlsServer::Response{
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                "8\r\n01234567\r\n8\r\n89abcdef\r\n0\r\n\r\n"};
        }
        if (request.path == "/silent") {
            return TlsServer::Response{"", true};
        }
        return TlsServer::answer(200, std::string(2000, 'p'));
    });
    testing::TempDir dir;
    const std::string part = dir.file("download.part");

    auto whole = download(transport, server.url("/pack"), part, 2000);
    EXPECT_EQ(whole.code, 200);
    EXPECT_EQ(whole.size, 2000);
    EXPECT_EQ(files::read_text(part)->size(), 2000u);

    auto over = download(transport, server.url("/pack"), part, 1999);
    EXPECT_EQ(over.code, 0);
    EXPECT_EQ(over.size, 0) << "a declared length over the limit reads nothing";

    // The size counts what had arrived when the request failed, here 10 of the 100 declared bytes.
    auto cut = download(transport, server.url("/short"), part);
    EXPECT_EQ(cut.code, 0);
    EXPECT_EQ(cut.size, 10);

    EXPECT_EQ(fetch(transport, server.url("/chunked")).bytes, "0123456789abcdef");
    // Each chunk holds 8 bytes. The first fits within the limit of 12, the second would bring the
    // total to 16, and no declared length gave warning of it.
    EXPECT_EQ(fetch(transport, server.url("/chunked"), 12).code, 0) << "an undeclared length crossing the limit";

    // A link at the path is replaced by the download's own file, never written through.
    const std::string outside = dir.file("outside.bin");
    // symlink() fails if the name is taken, and the earlier downloads have used this path.
    ASSERT_TRUE(files::remove_entry(part));
    // The link's target does not exist. A download that wrote through the link would create it,
    // which the check on outside would notice.
    ASSERT_EQ(::symlink(outside.c_str(), part.c_str()), 0);
    EXPECT_EQ(download(transport, server.url("/pack"), part, 2000).code, 200);
    EXPECT_EQ(files::placed_size(part), 2000);
    EXPECT_FALSE(files::entry_exists(outside));

    // The server sends nothing, so only the deadline of 0.3 seconds can end this request.
    EXPECT_EQ(fetch(transport, server.url("/silent"), 1 << 20, 0.3).code, 0);
    // The file cannot be created in a folder that does not exist, and that too is reported as code
    // 0 even though the server would have answered.
    EXPECT_EQ(download(transport, server.url("/pack"), dir.file("no/such/folder/x")).code, 0);
}

// Reading stops once a frame's 8 ms are spent and goes on at the next frame, until the body is whole.
TEST_F(HttpTransportServerTest, ADownloadPausedByTheFrameBudgetGoesOnAtTheNextFrame) {
    const std::string body(256 * 1024, 'p');
    TlsServer server(ca, [&](const TlsServer::Request&) { return TlsServer::answer(200, body); });
    std::int64_t now = 0;
    // If a frame starts at reading 3, the readings 6, 9 and 12 mean 3, 6 and 9 ms spent, so the
    // budget is used up by the third look however fast the machine is.
    transport.clock_ms = [&] { return now += 3; };  // every look at the clock finds 3 ms gone
    testing::TempDir dir;
    auto downloaded = download(transport, server.url("/pack"), dir.file("download.part"), 1 << 20);
    EXPECT_EQ(downloaded.code, 200);
    EXPECT_EQ(downloaded.size, static_cast<std::int64_t>(body.size()));
    // Compares the content as well as the size, so a stretch lost or written twice around a pause
    // would show.
    EXPECT_EQ(files::read_text(dir.file("download.part")), body);
}

TEST_F(HttpTransportServerTest, NeitherClientSpeaksBelowTls12) {
    auto handler = [](const TlsServer::Request&) { return TlsServer::answer(200, "spoken"); };
    TlsServer old(ca, handler, TLS1_1_VERSION);
    // Many OpenSSL builds or system policies disable TLS 1.1. Without this probe, the failures
    // expected below would then prove nothing about the clients.
    if (!old.handshakes_with(TLS1_1_VERSION)) {
        GTEST_SKIP() << "this system's OpenSSL cannot serve TLS 1.1";
    }
    // The probe may have left a request of its own, so the later check compares with this count
    // instead of zero.
    const std::size_t probed = old.requests().size();
    EXPECT_EQ(fetch(transport, old.url("/manifest.json")).code, 0);
    EXPECT_EQ(post(old.url("/report"), ca.cert_file()).first, engine::HttpsPost::State::FAILED);
    EXPECT_EQ(old.requests().size(), probed) << "no request reached the server";

    // The same kind of server allowed TLS 1.2 is answered by both.
    TlsServer floor(ca, handler, TLS1_2_VERSION);
    EXPECT_EQ(fetch(transport, floor.url("/manifest.json")).bytes, "spoken");
    EXPECT_EQ(post(floor.url("/report"), ca.cert_file()),
              std::make_pair(engine::HttpsPost::State::DONE, 200));
}

TEST_F(HttpTransportServerTest, BothClientsWorkThroughAProxyTheEnvironmentNames) {
    TlsServer server(ca, [](const TlsServer::Request& request) {
        return request.path == "/moved" ? TlsServer::answer(302, "", {"Location: /pack"})
                                        : TlsServer::answer(200, "through the proxy");
    });
    testing::ConnectProxy proxy;
    // The map below holds plain pointers, so this string must live until the environment has been
    // set.
    const std::string address = proxy.url();
    EnvironmentOverride environment({{"https_proxy", address.c_str()},
                                     {"HTTPS_PROXY", nullptr},
                                     {"ALL_PROXY", nullptr},
                                     {"all_proxy", nullptr},
                                     {"no_proxy", nullptr},
                                     {"NO_PROXY", nullptr}});
    auto answer = fetch(transport, server.url("/manifest.json"));
    EXPECT_EQ(answer.code, 200);
    EXPECT_EQ(answer.bytes, "through the proxy");
    // The proxy's own head is not taken for the server's: a redirect is still seen as one.
    testing::TempDir dir;
    auto downloaded = download(transport, server.url("/moved"), dir.file("download.part"));
    EXPECT_EQ(downloaded.code, 200);
    // The length of "through the proxy", the body found behind the redirect.
    EXPECT_EQ(downloaded.size, 17);
    EXPECT_EQ(post(server.url("/report"), ca.cert_file()), std::make_pair(engine::HttpsPost::State::DONE, 200));
    const std::string target = "127.0.0.1:" + std::to_string(server.port());
    // Four tunnels for three calls: the manifest, "/moved", "/pack" after the redirect, and the
    // report. The list also proves that no request went round the proxy.
    EXPECT_EQ(proxy.targets(), std::vector<std::string>(4, target));
}

}  // namespace
}  // namespace quennor
