/*
 * Drives one HTTPS POST through libcurl without blocking. start() checks the address, makes the
 * handles, sets the options and joins the easy handle to the multi handle; repeated poll() calls
 * then move the transfer on, and libcurl delivers the answer to on_write() meanwhile. An object
 * serves a single request, since start() refuses any state but IDLE. The handles and header list
 * stay until the destructor, after a failure as well. The options must not change while the
 * request runs, because libcurl reads the body from them without copying it.
 */
#include "engine/https_post.h"

#include "engine/curl_library.h"

namespace quennor::engine {

HttpsPost::HttpsPost(Options options) : _options(std::move(options)) {}

HttpsPost::~HttpsPost() {
    auto* easy = static_cast<CURL*>(_easy);
    auto* multi = static_cast<CURLM*>(_multi);
    auto* headers = static_cast<curl_slist*>(_header_list);
    if (easy == nullptr && multi == nullptr && headers == nullptr) {
        return;
    }
    // Anything made came from the library, which is open then.
    const CurlLibrary& curl = *CurlLibrary::get();
    // The easy handle has to leave the multi handle before either is cleaned up. If start() failed
    // before joining them, libcurl accepts the removal as a no-op.
    if (multi != nullptr && easy != nullptr) {
        curl.multi_remove_handle(multi, easy);
    }
    if (easy != nullptr) {
        curl.easy_cleanup(easy);
    }
    if (multi != nullptr) {
        curl.multi_cleanup(multi);
    }
    // Freed after the easy handle, which refers to the list without copying it. A null list is
    // allowed.
    curl.slist_free_all(headers);
}

bool HttpsPost::is_https(const std::string& url) {
    return url.starts_with("https://");
}

// libcurl calls this once for each piece of the body as it arrives; self is the pointer given as
// CURLOPT_WRITEDATA.
std::size_t HttpsPost::on_write(char* data, std::size_t size, std::size_t count, void* self) {
    auto* post = static_cast<HttpsPost*>(self);
    std::size_t bytes = size * count;
    // An answer of exactly the limit passes. With a limit of 65536 and 65000 bytes held, a piece
    // of 600 is refused whole.
    if (post->_answer.size() + bytes > post->_options.max_answer_bytes) {
        post->_too_long = true;
        return 0;  // ends the transfer with a write error
    }
    post->_answer.insert(post->_answer.end(), data, data + bytes);
    return bytes;
}

void HttpsPost::end(State state, const std::string& failure) {
    _state = state;
    _failure = failure;
    // Drops the status and any partial answer, so a cut-off body cannot be taken for a complete
    // one.
    if (state == State::FAILED) {
        _status = 0;
        _answer.clear();
    }
}

bool HttpsPost::start() {
    if (_state != State::IDLE) {
        return false;
    }
    if (!is_https(_options.url)) {
        end(State::FAILED, "not an https address");
        return false;
    }
    const CurlLibrary* library = CurlLibrary::get();
    if (library == nullptr) {
        end(State::FAILED, std::string(CurlLibrary::SONAME) + " cannot be opened");
        return false;
    }
    const CurlLibrary& curl = *library;
    CURL* easy = curl.easy_init();
    CURLM* multi = curl.multi_init();
    // Stored before the check, so the destructor frees the one that was made if the other is null.
    _easy = easy;
    _multi = multi;
    if (easy == nullptr || multi == nullptr) {
        end(State::FAILED, "libcurl could not be started");
        return false;
    }
    curl_slist* headers = nullptr;
    for (const std::string& header : _options.headers) {
        headers = curl.slist_append(headers, header.c_str());
    }
    // A name with nothing after the colon makes libcurl leave out its own header. With "Expect"
    // sent, a larger body could wait for the server's go-ahead first.
    headers = curl.slist_append(headers, "Expect:");
    headers = curl.slist_append(headers, "Accept:");
    _header_list = headers;
    auto timeout_ms = static_cast<long>(_options.timeout_s * 1000.0);
    // Each option must take; the first one refused is named in the failure.
    const char* refused = nullptr;
    CURLcode refusal = CURLE_OK;
    // After the first refusal the remaining calls do nothing. The value keeps its own type because
    // libcurl's setter is variadic and reads a long, a curl_off_t or a pointer according to the
    // option; hence the 0L and 1L below.
    auto set = [&](CURLoption option, const char* name, auto value) {
        if (refused == nullptr) {
            if (CURLcode result = curl.easy_setopt(easy, option, value); result != CURLE_OK) {
                refused = name;
                refusal = result;
            }
        }
    };
    set(CURLOPT_URL, "CURLOPT_URL", _options.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR", "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "CURLOPT_REDIR_PROTOCOLS_STR", "https");
    set(CURLOPT_FOLLOWLOCATION, "CURLOPT_FOLLOWLOCATION", 0L);
    set(CURLOPT_SSL_VERIFYPEER, "CURLOPT_SSL_VERIFYPEER", 1L);
    set(CURLOPT_SSL_VERIFYHOST, "CURLOPT_SSL_VERIFYHOST", 2L);
    set(CURLOPT_SSLVERSION, "CURLOPT_SSLVERSION", static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // Behind a proxy from the environment the proxy's answer to CONNECT is not the server's head.
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, "CURLOPT_SUPPRESS_CONNECT_HEADERS", 1L);
    set(CURLOPT_NOSIGNAL, "CURLOPT_NOSIGNAL", 1L);
    set(CURLOPT_TIMEOUT_MS, "CURLOPT_TIMEOUT_MS", timeout_ms);
    set(CURLOPT_POST, "CURLOPT_POST", 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, "CURLOPT_POSTFIELDSIZE_LARGE", static_cast<curl_off_t>(_options.body.size()));
    set(CURLOPT_POSTFIELDS, "CURLOPT_POSTFIELDS", _options.body.data());
    set(CURLOPT_HTTPHEADER, "CURLOPT_HTTPHEADER", headers);
    set(CURLOPT_MAXFILESIZE_LARGE, "CURLOPT_MAXFILESIZE_LARGE", static_cast<curl_off_t>(_options.max_answer_bytes));
    set(CURLOPT_WRITEFUNCTION, "CURLOPT_WRITEFUNCTION", &HttpsPost::on_write);
    set(CURLOPT_WRITEDATA, "CURLOPT_WRITEDATA", this);
    if (!_options.trust_store.empty()) {
        // Only the named store is trusted: the system's folder of certificates is left out too.
        set(CURLOPT_CAINFO, "CURLOPT_CAINFO", _options.trust_store.c_str());
        set(CURLOPT_CAPATH, "CURLOPT_CAPATH", static_cast<const char*>(nullptr));
    }
    if (refused != nullptr) {
        end(State::FAILED, std::string("libcurl refused ") + refused + " (" + curl.easy_strerror(refusal) + ")");
        return false;
    }
    // This only registers the transfer; the work begins with the first poll().
    if (curl.multi_add_handle(multi, easy) != CURLM_OK) {
        end(State::FAILED, "libcurl refused the request");
        return false;
    }
    _state = State::RUNNING;
    return true;
}

HttpsPost::State HttpsPost::poll() {
    if (_state != State::RUNNING) {
        return _state;
    }
    const CurlLibrary& curl = *CurlLibrary::get();
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    // Does what can be done now and returns. The running count is not used: the end of the
    // transfer is learnt from the message queue below.
    if (curl.multi_perform(multi, &running) != CURLM_OK) {
        end(State::FAILED, "libcurl failed");
        return _state;
    }
    int left = 0;
    while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURLcode result = message->data.result;
        if (result != CURLE_OK) {
            // When on_write() stops the transfer libcurl reports just a write error, so the flag
            // supplies the real reason. If libcurl itself stops at the size limit, the flag stays
            // false and its own words are used.
            end(State::FAILED, _too_long ? "the answer is too long" : curl.easy_strerror(result));
            return _state;
        }
        long code = 0;
        curl.easy_getinfo(static_cast<CURL*>(_easy), CURLINFO_RESPONSE_CODE, &code);
        // With following turned off a 3xx answer ends as CURLE_OK, so it has to be failed here.
        // Other codes, such as 404 or 500, end as DONE and are left to the caller to judge.
        if (code >= 300 && code <= 399) {
            end(State::FAILED, "a redirect is not followed");
            return _state;
        }
        _status = static_cast<int>(code);
        end(State::DONE);
        return _state;
    }
    return _state;
}

}  // namespace quennor::engine
