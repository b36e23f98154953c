// libcurl, opened at the first request rather than linked: a run that asks
// for nothing loads neither it nor the twenty-odd TLS, compression and
// directory libraries it depends on, whose loading and binding took about a
// tenth of the program's start-up.
#pragma once

#include <curl/curl.h>

#include <string>

namespace platform::curl
{

// The libcurl functions the game calls, named without their "curl_" prefix.
#define TENNIS_CURL_FUNCTIONS(X)                                                                   \
    X(easy_cleanup)                                                                                \
    X(easy_getinfo)                                                                                \
    X(easy_init)                                                                                   \
    X(easy_perform)                                                                                \
    X(easy_setopt)                                                                                 \
    X(easy_strerror)                                                                               \
    X(global_init)                                                                                 \
    X(multi_add_handle)                                                                            \
    X(multi_cleanup)                                                                               \
    X(multi_info_read)                                                                             \
    X(multi_init)                                                                                  \
    X(multi_perform)                                                                               \
    X(multi_remove_handle)                                                                         \
    X(slist_append)                                                                                \
    X(slist_free_all)

struct Functions
{
#define TENNIS_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    TENNIS_CURL_FUNCTIONS(TENNIS_CURL_POINTER)
#undef TENNIS_CURL_POINTER
};

// The library's functions, opened and set up (curl_global_init) at the first
// call, from any thread, and kept for the process; null when the library or
// one of its functions is missing, with the reason in `error`.
const Functions* functions(std::string& error);

} // namespace platform::curl
