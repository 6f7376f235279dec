/*
 * Runs HTTPS GET requests through one shared libcurl multi handle and hands each answer to a
 * callback. fetch and download put a Request on the list and _start_attempt gives it a client;
 * from then on poll drives everything, stepping the library while on_header and on_body judge and
 * store what arrives. Finished transfers are then sorted into a redirect, which starts another
 * attempt on the same Request, or a final code. _finish only marks a request, and the end of poll
 * removes the marked ones and calls their callbacks. Code 0 stands for a failure without a usable
 * answer, other codes are HTTP statuses.
 */
#include "scenes/update/http_transport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include <unistd.h>

#include "engine/curl_library.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/os.h"

namespace quennor {

// One request: its attempts, the one deadline, and what came back so far.
struct HttpTransport::Request {
    // The address of the current attempt; a redirect overwrites it.
    std::string url;
    // Counts redirects followed so far, so the first address runs as attempt 0.
    int attempt = 0;
    std::int64_t deadline_ms = 0;
    std::int64_t max_bytes = 0;
    // One of the two callbacks is set, depending on whether fetch or download made the request;
    // poll picks the shape of the answer by it.
    FetchDone fetched;
    DownloadDone downloaded;
    // Open for a download until poll or the destructor closes it; null for a fetch, whose bytes go
    // to body.
    std::FILE* file = nullptr;
    std::string body;
    std::int64_t count = 0;

    CURL* easy = nullptr;
    // libcurl does not copy this list, so it has to live as long as the client that uses it.
    curl_slist* headers = nullptr;
    // Of the current attempt.
    long status = 0;
    // Set once the blank line after the head was seen. poll uses it to tell a server's answer from
    // a connection that failed earlier.
    bool headers_done = false;
    std::string location;
    // The announced body length, or -1 when the server gave none.
    std::int64_t declared = -1;
    bool refused = false;  // over the byte limit, or a write that failed
    bool paused = false;
    std::int64_t frame_start_ms = 0;
    // A copy of the transport's clock, because on_body is handed just the request.
    std::function<std::int64_t()> clock_ms;

    bool finished = false;
    int code = 0;
};

namespace {

bool is_redirect(long status) {
    return std::find(HttpTransport::REDIRECT_CODES.begin(), HttpTransport::REDIRECT_CODES.end(), status) !=
           HttpTransport::REDIRECT_CODES.end();
}

// libcurl calls this once per header line. Returning fewer bytes than were given aborts the
// transfer, which is how 0 is used here; poll then decides by the fields set on the request rather
// than by the library's error.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<HttpTransport::Request*>(user);
    std::size_t length = size * count;
    std::string_view line(data, length);
    if (trim_space(line).empty()) {
        // The end of the head: decide before any of the body is read.
        request.headers_done = true;
        // The library is open while a request runs.
        const engine::CurlLibrary& curl = *engine::CurlLibrary::get();
        curl.easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &request.status);
        // Redirects and errors stop here with their status kept, so their bodies never reach body
        // or the file.
        if (request.status != UpdateTransport::OK_CODE) {
            return 0;
        }
        curl_off_t declared = -1;
        curl.easy_getinfo(request.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
        request.declared = declared;
        // An unknown length is -1 and passes this test; on_body still holds the limit as bytes
        // arrive.
        if (declared > request.max_bytes) {
            request.refused = true;
            return 0;
        }
        return length;
    }
    auto colon = line.find(':');
    // The first Location line wins; later ones are skipped because location is no longer empty.
    // Header names are case-insensitive, hence the lower-casing below.
    if (colon != std::string_view::npos && request.location.empty()) {
        std::string name(trim_space(line.substr(0, colon)));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name == "location") {
            request.location = std::string(trim_space(line.substr(colon + 1)));
            if (request.location.empty()) {
                // The blank also keeps a later Location line from taking this one's place;
                // redirect_target trims it away again.
                request.location = " ";  // present but empty: refused like a missing one
            }
        }
    }
    return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<HttpTransport::Request*>(user);
    std::size_t length = size * count;
    // This test comes before any counting or writing, because libcurl delivers a paused chunk
    // again in full and it would otherwise be stored twice. With 8 ms per frame, a chunk at 8 ms
    // is still taken and one at 9 ms waits.
    if (request.clock_ms() - request.frame_start_ms > HttpTransport::READ_MS_PER_FRAME) {
        // This frame's reading is over; the chunk comes again once the next frame unpauses the client.
        request.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    // Compares with the room left instead of adding to count. With a limit of 1000 and 900 bytes
    // stored, a chunk of 100 fits and one of 101 ends the request before any of it is written.
    if (static_cast<std::int64_t>(length) > request.max_bytes - request.count) {
        request.refused = true;
        return 0;
    }
    if (request.file != nullptr) {
        if (std::fwrite(data, 1, length, request.file) != length) {
            request.refused = true;
            return 0;
        }
    } else {
        request.body.append(data, length);
    }
    request.count += static_cast<std::int64_t>(length);
    return length;
}

// Sets options one after another until one is refused, which is then named.
struct Options {
    Options(const engine::CurlLibrary& curl, CURL* easy) : curl(curl), easy(easy) {}

    template <typename Value>
    Options& set(CURLoption option, const char* name, Value value) {
        // After the first refusal the remaining calls in the chain do nothing, so name and code
        // belong to the same option.
        if (refused == nullptr) {
            if (CURLcode result = curl.easy_setopt(easy, option, value); result != CURLE_OK) {
                refused = name;
                code = result;
            }
        }
        return *this;
    }

    const engine::CurlLibrary& curl;
    CURL* easy;
    const char* refused = nullptr;
    CURLcode code = CURLE_OK;
};

}  // namespace

// The client library is opened with the first request, not with the transport.
HttpTransport::HttpTransport() : clock_ms(os::ticks_msec) {}

HttpTransport::~HttpTransport() {
    // Clients must leave the multi handle before it is cleaned up. Requests still open here end
    // without their callbacks being called.
    for (auto& request : _requests) {
        _close(*request);
        if (request->file != nullptr) {
            std::fclose(request->file);
        }
    }
    if (_multi != nullptr) {
        engine::CurlLibrary::get()->multi_cleanup(static_cast<CURLM*>(_multi));
    }
}

std::optional<HttpTransport::UrlParts> HttpTransport::split_url(std::string_view url) {
    constexpr std::string_view PREFIX = "https://";
    if (!url.starts_with(PREFIX)) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(PREFIX.size());
    auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    if (authority.empty() || authority.find('@') != std::string_view::npos ||
        path.find(' ') != std::string_view::npos) {
        return std::nullopt;
    }
    UrlParts parts;
    parts.host = std::string(authority);
    if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        std::string_view digits = authority.substr(colon + 1);
        int port = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // The whole text after the colon must be a number from 1 to 65535, so "80x" and an empty
        // port are refused.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        parts.port = port;
        parts.host = std::string(authority.substr(0, colon));
    }
    if (parts.host.empty() || path.find('#') != std::string_view::npos) {
        return std::nullopt;
    }
    parts.path = std::string(path);
    return parts;
}

std::string HttpTransport::redirect_target(std::string_view current_url, std::string_view location) {
    std::string_view target = trim_space(location);
    if (target.starts_with("https://")) {
        return split_url(target) ? std::string(target) : "";
    }
    if (target.starts_with("/") && !target.starts_with("//")) {
        auto current = split_url(current_url);
        if (!current) {
            return "";
        }
        std::string address = "https://" + current->host;
        if (current->port != DEFAULT_PORT) {
            address += ":" + std::to_string(current->port);
        }
        return address + std::string(target);
    }
    return "";
}

void HttpTransport::fetch(const std::string& url, double timeout_s, std::int64_t max_bytes, FetchDone done) {
    auto request = std::make_unique<Request>();
    request->url = url;
    // A negative timeout counts as zero, which makes the deadline already due; the request then
    // fails in _start_attempt and is answered by the next poll.
    request->deadline_ms = clock_ms() + static_cast<std::int64_t>(std::max(timeout_s, 0.0) * 1000.0);
    request->max_bytes = max_bytes;
    request->fetched = std::move(done);
    // libcurl keeps a pointer to the Request for its callbacks. The list holds unique_ptrs, so the
    // object stays at its address when the vector grows or shrinks.
    Request& started = *request;
    _requests.push_back(std::move(request));
    _start_attempt(started);
}

void HttpTransport::download(const std::string& url, const std::string& to_path, double budget_s,
                             std::int64_t max_bytes, DownloadDone done) {
    // A new file of its own, one writer at a time, never written through a link.
    int fd = files::create_sole(to_path);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        // Without a file there is no request to queue, so this answer is given at once, inside the
        // call, and not from poll.
        done({});
        return;
    }
    auto request = std::make_unique<Request>();
    request->url = url;
    request->deadline_ms = clock_ms() + static_cast<std::int64_t>(std::max(budget_s, 0.0) * 1000.0);
    request->max_bytes = max_bytes;
    request->downloaded = std::move(done);
    request->file = file;
    Request& started = *request;
    _requests.push_back(std::move(request));
    _start_attempt(started);
}

// Used for the first address and again after each redirect. The fields of one attempt are reset,
// while the deadline, byte limit, file and callback carry over. Failures here go through _finish,
// so the callback still waits for poll.
void HttpTransport::_start_attempt(Request& request) {
    request.status = 0;
    request.headers_done = false;
    request.location.clear();
    request.declared = -1;
    request.paused = false;
    request.refused = false;
    request.clock_ms = clock_ms;
    request.frame_start_ms = clock_ms();
    std::int64_t left_ms = request.deadline_ms - clock_ms();
    // A refused redirect arrives here as an empty url and fails this check. The time left must
    // also be above zero, because libcurl reads a timeout of 0 as no timeout at all.
    if (!split_url(request.url) || left_ms <= 0) {
        _finish(request, 0);
        return;
    }
    const engine::CurlLibrary* library = engine::CurlLibrary::get();
    if (library != nullptr && _multi == nullptr) {
        _multi = library->multi_init();
    }
    if (library == nullptr || _multi == nullptr) {
        _finish(request, 0);
        return;
    }
    const engine::CurlLibrary& curl = *library;
    request.easy = curl.easy_init();
    if (request.easy == nullptr) {
        _finish(request, 0);
        return;
    }
    CURL* easy = request.easy;
    for (const char* header : HEADERS) {
        request.headers = curl.slist_append(request.headers, header);
    }
    Options options(curl, easy);
    options.set(CURLOPT_URL, "CURLOPT_URL", request.url.c_str())
        .set(CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR", "https")
        .set(CURLOPT_FOLLOWLOCATION, "CURLOPT_FOLLOWLOCATION", 0L)
        .set(CURLOPT_HTTPGET, "CURLOPT_HTTPGET", 1L)
        .set(CURLOPT_HTTP_VERSION, "CURLOPT_HTTP_VERSION", static_cast<long>(CURL_HTTP_VERSION_1_1))
        .set(CURLOPT_HTTPHEADER, "CURLOPT_HTTPHEADER", request.headers)
        .set(CURLOPT_SSL_VERIFYPEER, "CURLOPT_SSL_VERIFYPEER", 1L)
        .set(CURLOPT_SSL_VERIFYHOST, "CURLOPT_SSL_VERIFYHOST", 2L)
        .set(CURLOPT_SSLVERSION, "CURLOPT_SSLVERSION", static_cast<long>(CURL_SSLVERSION_TLSv1_2))
        // Behind a proxy from the environment the proxy's answer to CONNECT is not the server's head.
        .set(CURLOPT_SUPPRESS_CONNECT_HEADERS, "CURLOPT_SUPPRESS_CONNECT_HEADERS", 1L)
        .set(CURLOPT_FORBID_REUSE, "CURLOPT_FORBID_REUSE", 1L)
        .set(CURLOPT_TIMEOUT_MS, "CURLOPT_TIMEOUT_MS", static_cast<long>(std::min<std::int64_t>(left_ms, 1L << 30)))
        .set(CURLOPT_HEADERFUNCTION, "CURLOPT_HEADERFUNCTION", on_header)
        .set(CURLOPT_HEADERDATA, "CURLOPT_HEADERDATA", &request)
        .set(CURLOPT_WRITEFUNCTION, "CURLOPT_WRITEFUNCTION", on_body)
        .set(CURLOPT_WRITEDATA, "CURLOPT_WRITEDATA", &request);
    // Set after the chain but through the same Options, so a refusal of this option is caught by
    // the check below too.
    if (!ca_file.empty()) {
        options.set(CURLOPT_CAINFO, "CURLOPT_CAINFO", ca_file.c_str());
    }
    if (options.refused != nullptr) {
        log::error("HttpTransport", format(REFUSED_OPTION_LINE, options.refused, curl.easy_strerror(options.code)));
        _finish(request, 0);
        return;
    }
    if (curl.multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK) {
        _finish(request, 0);
    }
}

// Can be called twice, since both pointers are nulled; poll does so when the redirects run out.
// The client goes before the header list it still points to.
void HttpTransport::_close(Request& request) {
    if (request.easy == nullptr && request.headers == nullptr) {
        return;
    }
    // Both came from the library, which is open then.
    const engine::CurlLibrary& curl = *engine::CurlLibrary::get();
    if (request.easy != nullptr) {
        curl.multi_remove_handle(static_cast<CURLM*>(_multi), request.easy);
        curl.easy_cleanup(request.easy);
        request.easy = nullptr;
    }
    if (request.headers != nullptr) {
        curl.slist_free_all(request.headers);
        request.headers = nullptr;
    }
}

// Releases the client but leaves the file open and the callback uncalled; both are left to the end
// of poll.
void HttpTransport::_finish(Request& request, int code) {
    _close(request);
    request.finished = true;
    request.code = code;
}

void HttpTransport::poll() {
    auto* multi = static_cast<CURLM*>(_multi);
    // No client yet: no request has reached the library, and each one is finished already.
    const engine::CurlLibrary* curl = multi != nullptr ? engine::CurlLibrary::get() : nullptr;
    std::int64_t now = clock_ms();
    for (auto& request : _requests) {
        if (request->finished) {
            continue;
        }
        if (now >= request->deadline_ms) {
            _finish(*request, 0);
            continue;
        }
        // Must be set before unpausing: easy_pause can deliver the held chunk straight away, and
        // on_body would measure it against the last frame's start.
        request->frame_start_ms = now;
        if (request->paused && request->easy != nullptr) {
            // Cleared before the call, since on_body may pause again from within easy_pause and
            // that new mark must survive.
            request->paused = false;
            curl->easy_pause(request->easy, CURLPAUSE_CONT);
        }
    }
    int running = 0;
    int left = 0;
    if (curl != nullptr) {
        curl->multi_perform(multi, &running);
    }
    while (CURLMsg* message = curl != nullptr ? curl->multi_info_read(multi, &left) : nullptr) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        auto found = std::find_if(_requests.begin(), _requests.end(),
                                  [&](const auto& request) { return request->easy == message->easy_handle; });
        if (found == _requests.end()) {
            continue;
        }
        Request& request = **found;
        // Copied now, because the message is no longer valid once _close removes its client.
        CURLcode result = message->data.result;
        // These come first because the status says nothing useful here: either the limit or a
        // write stopped a good answer, or no complete head arrived.
        if (request.refused || !request.headers_done) {
            _finish(request, 0);
        } else if (is_redirect(request.status)) {
            // Worked out before _start_attempt, which clears location.
            std::string next = redirect_target(request.url, request.location);
            // The old client and header list must be gone before the next attempt, which
            // overwrites the one and appends to the other.
            _close(request);
            // With a limit of 3, attempts 0, 1 and 2 may each be redirected; a redirect answering
            // attempt 3 fails the request, so four addresses are asked at most.
            if (request.attempt >= MAX_REDIRECTS) {
                _finish(request, 0);
            } else {
                ++request.attempt;
                request.url = next;
                // A fresh client for the next address, started with the next frame's step.
                _start_attempt(request);
            }
        } else if (request.status != OK_CODE) {
            // The status is passed on as it is, such as 404. It is tested before result, which
            // reports an error here because on_header cut the transfer short.
            _finish(request, static_cast<int>(request.status));
        } else if (result != CURLE_OK || (request.declared >= 0 && request.declared != request.count)) {
            // A 200 still fails when the transfer broke or the length differs, as when 500 bytes
            // were declared and 400 arrived. A declared length of -1 skips the comparison.
            _finish(request, 0);
        } else {
            _finish(request, OK_CODE);
        }
    }
    // Answers go out after the client's step, so a callback may start the next request.
    std::vector<std::unique_ptr<Request>> done;
    // Finished requests are moved out before any callback runs, because fetch or download called
    // from one would grow this list during the walk.
    for (auto it = _requests.begin(); it != _requests.end();) {
        if ((*it)->finished) {
            done.push_back(std::move(*it));
            it = _requests.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& request : done) {
        if (request->file != nullptr) {
            // Closing flushes the last buffered bytes, so it can fail on its own and turn a 200
            // into 0. It happens before the callback, which can then open the complete file. The
            // file is not deleted here, whatever the code.
            if (std::fclose(request->file) != 0 && request->code == OK_CODE) {
                request->code = 0;
            }
            request->file = nullptr;
        }
        if (request->downloaded) {
            request->downloaded({request->code, request->count});
        } else if (request->fetched) {
            // The body is handed over for a 200 alone; a transfer that broke halfway gives an
            // empty string, not its first part.
            request->fetched({request->code, request->code == OK_CODE ? std::move(request->body) : std::string()});
        }
    }
}

}  // namespace quennor
