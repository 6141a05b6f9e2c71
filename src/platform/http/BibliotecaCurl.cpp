#include "platform/http/BibliotecaCurl.h"

// The functions below are defined here, so curl.h must not turn them into its type-checking macros
// (and this source compiles alone, outside the unity batches).
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace kivo {

namespace {

struct Aberta {
    void *handle = nullptr;
    QString erro;
};

const Aberta &biblioteca()
{
    static Aberta aberta;
    static std::once_flag once;
    std::call_once(once, [] {
        aberta.handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!aberta.handle)
            aberta.erro = QString::fromLocal8Bit(dlerror());
    });
    return aberta;
}

template <typename F>
F curlFuncao(const char *nome)
{
    return reinterpret_cast<F>(BibliotecaCurl::funcao(nome));
}

}  // namespace

void *BibliotecaCurl::funcao(const char *nome)
{
    const Aberta &aberta = biblioteca();
    return aberta.handle ? dlsym(aberta.handle, nome) : nullptr;
}

QString BibliotecaCurl::erro()
{
    return biblioteca().erro;
}

}  // namespace kivo

using kivo::curlFuncao;

// The libcurl functions our clients call, each resolved once. Without the library a transfer
// cannot start: curl_easy_init gives nullptr and the global set-up an error, which the clients
// already report as a failed connection.
extern "C" {

CURLcode curl_global_init(long flags)
{
    static const auto f = curlFuncao<CURLcode (*)(long)>("curl_global_init");
    return f ? f(flags) : CURLE_FAILED_INIT;
}

CURL *curl_easy_init(void)
{
    static const auto f = curlFuncao<CURL *(*)(void)>("curl_easy_init");
    return f ? f() : nullptr;
}

void curl_easy_cleanup(CURL *curl)
{
    static const auto f = curlFuncao<void (*)(CURL *)>("curl_easy_cleanup");
    if (f && curl)
        f(curl);
}

// The one argument after the option is a long, an object pointer, a function pointer or a
// curl_off_t, as the option's number says (libcurl's own rule, CURLOPTTYPE_*).
CURLcode curl_easy_setopt(CURL *curl, CURLoption opcao, ...)
{
    static const auto f = curlFuncao<CURLcode (*)(CURL *, CURLoption, ...)>("curl_easy_setopt");
    if (!f)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, opcao);
    CURLcode r;
    if (opcao < CURLOPTTYPE_OBJECTPOINT)
        r = f(curl, opcao, va_arg(args, long));
    else if (opcao < CURLOPTTYPE_FUNCTIONPOINT)
        r = f(curl, opcao, va_arg(args, void *));
    else if (opcao < CURLOPTTYPE_OFF_T)
        r = f(curl, opcao, va_arg(args, void (*)(void)));
    else if (opcao < CURLOPTTYPE_BLOB)
        r = f(curl, opcao, va_arg(args, curl_off_t));
    else
        r = f(curl, opcao, va_arg(args, void *));
    va_end(args);
    return r;
}

CURLcode curl_easy_perform(CURL *curl)
{
    static const auto f = curlFuncao<CURLcode (*)(CURL *)>("curl_easy_perform");
    return f ? f(curl) : CURLE_FAILED_INIT;
}

// Every piece of information is given back through a pointer.
CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    static const auto f = curlFuncao<CURLcode (*)(CURL *, CURLINFO, ...)>("curl_easy_getinfo");
    if (!f)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void *destino = va_arg(args, void *);
    va_end(args);
    return f(curl, info, destino);
}

const char *curl_easy_strerror(CURLcode codigo)
{
    static const auto f = curlFuncao<const char *(*)(CURLcode)>("curl_easy_strerror");
    return f ? f(codigo) : "a biblioteca libcurl.so.4 não pôde ser aberta";
}

struct curl_slist *curl_slist_append(struct curl_slist *lista, const char *texto)
{
    static const auto f = curlFuncao<struct curl_slist *(*)(struct curl_slist *, const char *)>("curl_slist_append");
    return f ? f(lista, texto) : nullptr;
}

void curl_slist_free_all(struct curl_slist *lista)
{
    static const auto f = curlFuncao<void (*)(struct curl_slist *)>("curl_slist_free_all");
    if (f)
        f(lista);
}

}  // extern "C"
