/*
 * Loads libcurl at run time and hands out one shared table of its functions. The first call to
 * get() runs open_library(), which opens the library, fills the table through find(), checks that
 * nothing is absent and only then initialises libcurl. Later calls return the outcome of that
 * first attempt, table or null, so callers must test the pointer before using it.
 */
#include "engine/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {

constexpr const char* CURL_LIBRARY_OWNER = "CurlLibrary";

template <typename Function>
bool find(void* handle, const char* name, Function& out, std::string& missing) {
    out = reinterpret_cast<Function>(::dlsym(handle, name));
    // Only the first absent name is kept: if curl_easy_pause and curl_multi_init are both lacking,
    // the log names curl_easy_pause.
    if (out == nullptr && missing.empty()) {
        missing = name;
    }
    return out != nullptr;
}

const CurlLibrary* open_library() {
    // Its own symbols stay its own: nothing else in the process resolves against them.
    void* handle = ::dlopen(CurlLibrary::SONAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror() clears its message when read and may return null, from which a std::string
        // must not be built.
        const char* why = ::dlerror();
        log::error(CURL_LIBRARY_OWNER, format("%s cannot be opened (%s); no HTTPS request can be made",
                                              CurlLibrary::SONAME, std::string(why != nullptr ? why : "")));
        return nullptr;
    }
    // Static storage, because its address is returned.
    static CurlLibrary library;
    std::string missing;
    find(handle, "curl_global_init", library.global_init, missing);
    find(handle, "curl_easy_init", library.easy_init, missing);
    find(handle, "curl_easy_setopt", library.easy_setopt, missing);
    find(handle, "curl_easy_getinfo", library.easy_getinfo, missing);
    find(handle, "curl_easy_pause", library.easy_pause, missing);
    find(handle, "curl_easy_strerror", library.easy_strerror, missing);
    find(handle, "curl_easy_cleanup", library.easy_cleanup, missing);
    find(handle, "curl_multi_init", library.multi_init, missing);
    find(handle, "curl_multi_add_handle", library.multi_add_handle, missing);
    find(handle, "curl_multi_remove_handle", library.multi_remove_handle, missing);
    find(handle, "curl_multi_perform", library.multi_perform, missing);
    find(handle, "curl_multi_info_read", library.multi_info_read, missing);
    find(handle, "curl_multi_cleanup", library.multi_cleanup, missing);
    find(handle, "curl_slist_append", library.slist_append, missing);
    find(handle, "curl_slist_free_all", library.slist_free_all, missing);
    // Must come before global_init, which is itself called through the table and would be a null
    // pointer if absent.
    if (!missing.empty()) {
        log::error(CURL_LIBRARY_OWNER,
                   format("%s has no %s; no HTTPS request can be made", CurlLibrary::SONAME, missing));
        return nullptr;
    }
    if (library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        log::error(CURL_LIBRARY_OWNER,
                   format("%s does not initialise; no HTTPS request can be made", CurlLibrary::SONAME));
        return nullptr;
    }
    // Kept open for the rest of the process: handles made by it may live until the end.
    return &library;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    static std::once_flag once;
    static const CurlLibrary* library = nullptr;
    // Threads that arrive during the first call wait here until library is set; a failure is not
    // retried.
    std::call_once(once, [] { library = open_library(); });
    return library;
}

}  // namespace quennor::engine
