#pragma once
// The update check's HTTPS transport: GET requests on libcurl's multi interface, polled once per frame and
// never blocking. TLS 1.2 or newer, peer and host always verified; only the trust store can be replaced
// (tests use a throw-away CA). A proxy named by the environment is used as libcurl finds it. Redirects are followed here, by redirect_target, never by the client; every attempt
// gets a new client, and one deadline holds for the whole request.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/update/update_transport.h"

namespace quennor {

class HttpTransport : public UpdateTransport {
public:
    static constexpr int MAX_REDIRECTS = 3;
    static constexpr std::array<int, 5> REDIRECT_CODES{301, 302, 303, 307, 308};
    static constexpr std::int64_t READ_MS_PER_FRAME = 8;
    static constexpr std::array<const char*, 3> HEADERS{"User-Agent: Quennor-updater", "Accept-Encoding: identity",
                                                        "Accept: */*"};
    static constexpr int DEFAULT_PORT = 443;
    // An option the client would not take: the request fails (code 0) with this line.
    static constexpr const char* REFUSED_OPTION_LINE = "libcurl refused %s (%s); the request fails";

    struct UrlParts {
        std::string host;
        int port = DEFAULT_PORT;
        std::string path;
    };

    HttpTransport();
    ~HttpTransport() override;
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // A file of trusted CA certificates in place of the system's roots; empty for the system's.
    std::string ca_file;
    // The monotonic clock in milliseconds.
    std::function<std::int64_t()> clock_ms;

    void fetch(const std::string& url, double timeout_s, std::int64_t max_bytes, FetchDone done) override;
    void download(const std::string& url, const std::string& to_path, double budget_s, std::int64_t max_bytes,
                  DownloadDone done) override;
    void poll() override;
    [[nodiscard]] bool busy() const override { return !_requests.empty(); }

    // nullopt for an address this transport refuses (not https, a user part, a bad port, a space or a
    // fragment).
    [[nodiscard]] static std::optional<UrlParts> split_url(std::string_view url);
    // The address to follow, or empty when the redirect is refused (plain http, "//", a relative path).
    [[nodiscard]] static std::string redirect_target(std::string_view current_url, std::string_view location);

    struct Request;

private:
    void _start_attempt(Request& request);
    void _close(Request& request);
    void _finish(Request& request, int code);

    void* _multi = nullptr;
    std::vector<std::unique_ptr<Request>> _requests;
};

}  // namespace quennor
