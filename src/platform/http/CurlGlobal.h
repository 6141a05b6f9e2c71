#pragma once

namespace kivo {

// libcurl's process-wide setup, done once before the first transfer of any of our clients
// (HTTP, FTP, mail): curl_global_init is not thread-safe and must not run twice.
class CurlGlobal {
public:
    static void init();
};

}  // namespace kivo
