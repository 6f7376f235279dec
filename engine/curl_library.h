#pragma once
// libcurl, opened at the first HTTPS request rather than with the game: the library and the two dozen it
// brings (TLS, Kerberos, LDAP, SSH) cost start-up time and memory that only a report, a recording or an
// update check needs. The functions used are looked up once, from the library's stable name; the
// headers still give their types and constants.

#include <curl/curl.h>

namespace quennor::engine {

struct CurlLibrary {
    static constexpr const char* SONAME = "libcurl.so.4";

    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_pause) easy_pause = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    // The library opened and globally initialised (once, on the first call); null, with one error line,
    // when it cannot be opened, lacks a function or does not initialise: then no request can be made.
    [[nodiscard]] static const CurlLibrary* get();
};

}  // namespace quennor::engine
