/*
 * Runs libcurl's global set-up once per process, however many threads call.
 */
#include "platform/http/CurlGlobal.h"

#include <curl/curl.h>

#include <mutex>

namespace kivo {

void CurlGlobal::init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace kivo
