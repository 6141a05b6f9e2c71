/*
 * Reads a certificate and its key from PFX bytes, or a certificate alone from Base64 DER, fills
 * the data record from it, and computes or checks digests and signatures with OpenSSL. The loading
 * methods end in lerDadosCertificado, which derives serial, thumbprint, names, dates and CNPJ from
 * the X509 they stored. The object owns one certificate and one key, both released through
 * liberar. Signing and signature checks load the configured certificate on demand when the part
 * they need is missing.
 */
#include "dfe/ssl/TDFeOpenSSL.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/validacao/Validacoes.h"

#include <QTimeZone>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

struct LiberaBIO { void operator()(BIO *b) const { BIO_free_all(b); } };
struct LiberaP12 { void operator()(PKCS12 *p) const { PKCS12_free(p); } };
struct LiberaMDCtx { void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); } };
struct LiberaPKey { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
using BIOPtr = std::unique_ptr<BIO, LiberaBIO>;

// Takes the earliest queued error as text and empties the queue, so an old error is not reported
// for a later call.
QString erroBiblioteca()
{
    const unsigned long codigo = ERR_get_error();
    char texto[1024] = {};
    ERR_error_string_n(codigo, texto, sizeof texto);
    ERR_clear_error();
    return u"Error: %1 - %2"_s.arg(codigo).arg(QString::fromUtf8(texto));
}

QString nomeDigest(TSSLDgst digest)
{
    switch (digest) {
    case TSSLDgst::dgstMD2: return u"md2"_s;
    case TSSLDgst::dgstMD4: return u"md4"_s;
    case TSSLDgst::dgstMD5: return u"md5"_s;
    case TSSLDgst::dgstRMD160: return u"rmd160"_s;
    case TSSLDgst::dgstSHA: return u"sha"_s;
    case TSSLDgst::dgstSHA1: return u"sha1"_s;
    case TSSLDgst::dgstSHA256: return u"sha256"_s;
    case TSSLDgst::dgstSHA512: return u"sha512"_s;
    }
    return {};
}

const EVP_MD *obterDigest(TSSLDgst digest)
{
    const QString nome = nomeDigest(digest);
    const EVP_MD *md = EVP_get_digestbyname(nome.toLatin1().constData());
    if (!md)
        throw ENexoDFeException(u"Erro ao carregar Digest: "_s + nome + u"\r\n"_s + erroBiblioteca());
    return md;
}

QString imprimirNome(X509_NAME *nome)
{
    BIOPtr bio(BIO_new(BIO_s_mem()));
    X509_NAME_print_ex(bio.get(), nome, 0, XN_FLAG_SEP_CPLUS_SPC);
    QByteArray texto;
    char bloco[1024];
    int lidos;
    while ((lidos = BIO_read(bio.get(), bloco, sizeof bloco)) > 0)
        texto.append(bloco, lidos);
    return QString::fromUtf8(texto);
}

QDateTime lerData(const ASN1_TIME *tempo)
{
    // ASN1_TIME_to_tm applies the standard century rule of the short form (RFC 5280).
    struct tm tm = {};
    if (!tempo || ASN1_TIME_to_tm(tempo, &tm) != 1)
        return {};
    // tm counts years from 1900 and months from 0, so tm_year 125 and tm_mon 0 give January 2025.
    // The time is read as UTC and answered in local time; a missing or malformed one has already
    // given an invalid QDateTime.
    const QDateTime utc(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                        QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
    return utc.toLocalTime();
}

// The ICP-Brasil other-name value after the marker: a length byte, then (when the value is an octet
// string) its own tag and length.
QString valorOtherName(const QByteArray &dados, const QByteArray &marcador)
{
    qsizetype pos = dados.indexOf(marcador);
    if (pos < 0)
        return {};
    pos += marcador.size();
    if (pos >= dados.size())
        return {};
    qsizetype tamanho = quint8(dados.at(pos++));
    QByteArray valor = dados.mid(pos, tamanho);
    // With 10 04 0E and 14 digits after the marker, the length byte is 16, the low five bits of 04
    // say octet string, and its own length 14 leaves the digits. A bare digit string is not
    // mistaken for one, as 0x30 to 0x39 give 0x10 to 0x19 under the mask. Lengths past the end are
    // cut by mid.
    if (valor.size() >= 2 && (quint8(valor.at(0)) & 0x1F) == 4) {
        const qsizetype interno = quint8(valor.at(1));
        valor = valor.mid(2, interno);
    }
    return QString::fromLatin1(valor).trimmed();
}

}  // namespace

void TDFeOpenSSL::CarregarProvedores()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        // Loading a provider by name turns off OpenSSL's automatic loading of the default one, so
        // both are named here.
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
    });
}

TDFeOpenSSL::TDFeOpenSSL(TDFeSSL *dfeSSL) : TDFeSSLCryptClass(dfeSSL)
{
    CarregarProvedores();
}

TDFeOpenSSL::~TDFeOpenSSL()
{
    liberar();
}

// Both free functions accept null and the pointers are nulled, so this can run again from the
// destructor after an unload.
void TDFeOpenSSL::liberar()
{
    EVP_PKEY_free(m_chave);
    m_chave = nullptr;
    X509_free(m_cert);
    m_cert = nullptr;
}

void TDFeOpenSSL::DescarregarCertificado()
{
    liberar();
    TDFeSSLCryptClass::DescarregarCertificado();
}

QString TDFeOpenSSL::Versao()
{
    return QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
}

TDFeOpenSSL::TLeituraPFX TDFeOpenSSL::lerPFX(const QByteArray &pfx, const QByteArray &senha, QString &erro)
{
    liberar();
    ERR_clear_error();
    BIOPtr bio(BIO_new_mem_buf(pfx.constData(), int(pfx.size())));
    std::unique_ptr<PKCS12, LiberaP12> p12(d2i_PKCS12_bio(bio.get(), nullptr));
    if (!p12) {
        erro = erroBiblioteca();
        return TLeituraPFX::naoEhPFX;
    }
    // The certificate that goes with the key, wherever it stands among the chain's.
    STACK_OF(X509) *ca = nullptr;
    // PKCS12_parse fills the key, its matching certificate and the remaining chain. A PFX that
    // parses without yielding a certificate also ends as senhaErrada, and liberar then releases
    // the key it may have given.
    const bool ok = PKCS12_parse(p12.get(), senha.constData(), &m_chave, &m_cert, &ca) == 1 && m_cert;
    sk_X509_pop_free(ca, X509_free);
    if (!ok) {
        erro = erroBiblioteca();
        liberar();
        return TLeituraPFX::senhaErrada;
    }
    lerDadosCertificado();
    return TLeituraPFX::lido;
}

void TDFeOpenSSL::CarregarCertificadoDeDadosPFX()
{
    QString erro;
    if (lerPFX(FpDFeSSL->DadosPFX(), FpDFeSSL->Senha(), erro) != TLeituraPFX::lido)
        throw ENexoDFeException(u"Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\n"_s + erro);
}

void TDFeOpenSSL::lerDadosCertificado()
{
    TDFeSSLCryptClass::Clear();
    const ASN1_INTEGER *serial = X509_get0_serialNumber(m_cert);
    m_dados.NumeroSerie = QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(serial)),
                                     ASN1_STRING_length(serial)).toHex().toUpper();
    unsigned char sha1[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    X509_digest(m_cert, EVP_sha1(), sha1, &tamanho);
    m_dados.ThumbPrint = QByteArray(reinterpret_cast<const char *>(sha1), tamanho).toHex().toUpper();
    m_dados.setSubjectName(imprimirNome(X509_get_subject_name(m_cert)));

    if (m_dados.CNPJ.isEmpty()) {
        const QByteArray marcaCNPJ("\x01\x03\x03\xA0", 4);
        const QByteArray marcaCPF("\x01\x03\x01\xA0", 4);
        for (int i = 0; i < X509_get_ext_count(m_cert) && m_dados.CNPJ.isEmpty(); ++i) {
            const ASN1_OCTET_STRING *dados = X509_EXTENSION_get_data(X509_get_ext(m_cert, i));
            const QByteArray bytes(reinterpret_cast<const char *>(ASN1_STRING_get0_data(dados)),
                                   ASN1_STRING_length(dados));
            // Within one extension the CNPJ marker goes before the CPF one, and the first
            // extension to give a value ends the loop.
            if (bytes.contains(marcaCNPJ))
                m_dados.CNPJ = valorOtherName(bytes, marcaCNPJ).left(14);
            // The first eight characters of this value are skipped and the next 11, positions 8 to
            // 18, are kept.
            if (m_dados.CNPJ.isEmpty() && bytes.contains(marcaCPF))
                m_dados.CNPJ = valorOtherName(bytes, marcaCPF).mid(8, 11);
        }
    }
    // Some certificates carry only the formatted CNPJ or CPF as the whole CN, with no other-name.
    if (m_dados.CNPJ.isEmpty()) {
        QString digitos;
        // 12.345.678/0001-95 gives the 14 digits 12345678000195. Digits elsewhere in the name are
        // collected too, so a name with a further 24 in it makes 16 and is not used.
        for (const QChar c : m_dados.RazaoSocial)
            if (c.isDigit())
                digitos += c;
        if ((digitos.size() == 14 || digitos.size() == 11) && CNPJouCPFValido(digitos))
            m_dados.CNPJ = digitos;
    }
    m_dados.DataVenc = lerData(X509_get0_notAfter(m_cert));
    m_dados.DataInicioValidade = lerData(X509_get0_notBefore(m_cert));
    m_dados.setIssuerName(imprimirNome(X509_get_issuer_name(m_cert)));
    unsigned char *der = nullptr;
    const int tamanhoDer = i2d_X509(m_cert, &der);
    if (tamanhoDer > 0) {
        m_dados.DERBase64 = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(der), tamanhoDer).toBase64());
        OPENSSL_free(der);
    }
    m_dados.Tipo = TSSLTipoCertificado::tpcA1;
}

// The caller must not free either object afterwards, and must not pass the ones already held here,
// which liberar frees first. The type is set last because lerDadosCertificado writes tpcA1.
void TDFeOpenSSL::adotar(X509 *certificado, EVP_PKEY *chave, TSSLTipoCertificado tipo)
{
    liberar();
    m_cert = certificado;
    m_chave = chave;
    lerDadosCertificado();
    m_dados.Tipo = tipo;
}

// Leaves m_chave null: the certificate can check signatures, but a signing call goes back to
// CarregarCertificado for a key. Text that is not a DER certificate gives false with nothing
// loaded.
bool TDFeOpenSSL::CarregarCertificadoPublico(const QString &dadosX509Base64)
{
    DescarregarCertificado();
    const QByteArray der = QByteArray::fromBase64(dadosX509Base64.trimmed().toLatin1());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    m_cert = d2i_X509(nullptr, &p, long(der.size()));
    if (!m_cert) {
        ERR_clear_error();
        return false;
    }
    lerDadosCertificado();
    return true;
}

QByteArray TDFeOpenSSL::CalcHash(const QByteArray &dados, TSSLDgst digest, bool assina)
{
    if (assina && !m_chave)
        CarregarCertificado();
    const EVP_MD *md = obterDigest(digest);
    std::unique_ptr<EVP_MD_CTX, LiberaMDCtx> ctx(EVP_MD_CTX_new());
    if (assina) {
        // The first EVP_DigestSign, without a buffer, answers the largest size the signature can
        // take; the second writes it and sets the real size, to which the array is cut. An RSA key
        // of 2048 bits gives 256 bytes both times, while other key types may come out shorter.
        size_t tamanho = 0;
        if (EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, m_chave) != 1
            || EVP_DigestSign(ctx.get(), nullptr, &tamanho, reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) != 1)
            throw ENexoDFeException(u"Erro ao assinar: "_s + erroBiblioteca());
        QByteArray assinatura(qsizetype(tamanho), Qt::Uninitialized);
        if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                           reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) != 1)
            throw ENexoDFeException(u"Erro ao assinar: "_s + erroBiblioteca());
        assinatura.truncate(qsizetype(tamanho));
        return assinatura;
    }
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 || EVP_DigestUpdate(ctx.get(), dados.constData(), size_t(dados.size())) != 1
        || EVP_DigestFinal_ex(ctx.get(), resumo, &tamanho) != 1)
        throw ENexoDFeException(u"Erro ao carregar Digest: "_s + nomeDigest(digest) + u"\r\n"_s + erroBiblioteca());
    return QByteArray(reinterpret_cast<const char *>(resumo), tamanho);
}

bool TDFeOpenSSL::ValidarHash(const QByteArray &dados, TSSLDgst digest, const QByteArray &hash, bool assinado)
{
    if (assinado && !m_cert)
        CarregarCertificado();
    if (!assinado)
        return hash.contains(CalcHash(dados, digest, false));
    const EVP_MD *md = obterDigest(digest);
    std::unique_ptr<EVP_MD_CTX, LiberaMDCtx> ctx(EVP_MD_CTX_new());
    // Borrowed from the certificate, so it is not freed; the private key is not needed to check a
    // signature.
    EVP_PKEY *publica = X509_get0_pubkey(m_cert);
    const bool ok = publica && EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, publica) == 1
        && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(hash.constData()), size_t(hash.size()),
                            reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) == 1;
    // A signature that does not match can leave entries in OpenSSL's queue, which erroBiblioteca
    // would otherwise report for a later failure.
    ERR_clear_error();
    return ok;
}

}  // namespace kivo
