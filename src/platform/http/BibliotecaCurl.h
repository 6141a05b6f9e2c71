#pragma once

#include <QString>

namespace kivo {

// libcurl is opened the first time a client goes on the network, not when the program starts:
// it brings two dozen libraries of its own (TLS, Kerberos, LDAP, ...) that a checkout at its
// login window does not need. Our programs do not link libcurl; the few curl_* functions they
// call are defined in BibliotecaCurl.cpp and forward to the library opened here.
class BibliotecaCurl {
public:
    // The library's function of that name, or nullptr when the library or the function is missing.
    static void *funcao(const char *nome);
    // Why the library could not be opened; empty when it was.
    static QString erro();
};

}  // namespace kivo
