/*
 * Signs XML elements and raw bytes with an RSA key held in memory, and exposes the matching
 * self-signed certificate. The constructor makes the key and certificate together, and the const
 * methods then only read them. assinar digests the target element in canonical form, builds
 * SignedInfo inside the document, canonicalises that and passes the bytes to assinarBytes, which
 * assinarTexto also uses. Failures come back as an empty result or false, with no exception.
 */
#include "AssinadorSAT.h"

#include <QCryptographicHash>

#include <libxml/c14n.h>
#include <libxml/xpath.h>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {

constexpr const char *kNsDSig = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char *kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

// xmlNewChild with a null namespace takes over the parent's, so a child lands in the XML-DSig
// namespace only if `pai` already has it.
xmlNode *elementoDSig(xmlNode *pai, const char *nome, const char *algoritmo = nullptr)
{
    xmlNode *n = xmlNewChild(pai, nullptr, BAD_CAST nome, nullptr);
    if (algoritmo)
        xmlNewProp(n, BAD_CAST "Algorithm", BAD_CAST algoritmo);
    return n;
}

// Inclusive C14N 1.0 of the subtree of `no`, as a same-document reference and SignedInfo take it.
QByteArray canonico(xmlDoc *doc, xmlNode *no)
{
    struct Visivel {
        static int dentro(void *raiz, xmlNode *n, xmlNode *pai)
        {
            // A namespace node is not a real xmlNode and has no usable parent link, so the walk up
            // starts at the element that carries it. This also keeps namespaces declared on
            // ancestors of `no` in the output.
            for (xmlNode *p = (n && n->type != XML_NAMESPACE_DECL) ? n : pai; p; p = p->parent)
                if (p == raiz)
                    return 1;
            return 0;
        }
    };
    xmlOutputBuffer *saida = xmlAllocOutputBuffer(nullptr);
    if (!saida)
        return {};
    const int r = xmlC14NExecute(doc, &Visivel::dentro, no, XML_C14N_1_0, nullptr, 0, saida);
    QByteArray bytes;
    if (r >= 0) {
        const xmlChar *conteudo = xmlOutputBufferGetContent(saida);
        // The bytes are copied here because closing the buffer frees its content.
        bytes = QByteArray(reinterpret_cast<const char *>(conteudo), int(xmlOutputBufferGetSize(saida)));
    }
    xmlOutputBufferClose(saida);
    return r >= 0 ? bytes : QByteArray();
}

// Looks only at the direct children of `raiz`, not deeper, and returns the first match or null.
xmlNode *porId(xmlNode *raiz, const QByteArray &id)
{
    for (xmlNode *n = raiz->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        // xmlGetProp returns an allocated copy, so it is released on each pass before the result
        // is used.
        xmlChar *valor = xmlGetProp(n, BAD_CAST "Id");
        const bool igual = valor && id == reinterpret_cast<const char *>(valor);
        xmlFree(valor);
        if (igual)
            return n;
    }
    return nullptr;
}

}  // namespace

AssinadorSAT::AssinadorSAT(const QString &numeroSerie)
{
    m_chave = EVP_RSA_gen(2048);
    m_certificado = X509_new();
    if (!m_chave || !m_certificado)
        return;
    // X.509 versions count from zero: 2 means v3.
    X509_set_version(m_certificado, 2);
    // The remainder keeps the number within a 32-bit long: 4500000001 becomes 500000001. A serial
    // that is not a number becomes 0.
    ASN1_INTEGER_set(X509_get_serialNumber(m_certificado), long(numeroSerie.toLongLong() % 2000000000));
    // Starting an hour in the past lets a verifier whose clock runs slightly behind accept the
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(m_certificado), -3600);
    X509_gmtime_adj(X509_getm_notAfter(m_certificado), 3650L * 24 * 3600);
    X509_set_pubkey(m_certificado, m_chave);
    X509_NAME *nome = X509_get_subject_name(m_certificado);
    const QByteArray cn = "SAT EMULADO " + numeroSerie.toLatin1();
    X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("TESTE"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn.constData()), -1, -1, 0);
    // Issuer equal to subject, and signed with its own key, is what makes it self-signed.
    X509_set_issuer_name(m_certificado, nome);
    if (X509_sign(m_certificado, m_chave, EVP_sha256()) <= 0) {
        // Without a signature the certificate is dropped but the key stays: assinarTexto still
        // works, while assinar returns false.
        X509_free(m_certificado);
        m_certificado = nullptr;
    }
}

AssinadorSAT::~AssinadorSAT()
{
    X509_free(m_certificado);
    EVP_PKEY_free(m_chave);
}

QByteArray AssinadorSAT::certificadoPem() const
{
    if (!m_certificado)
        return {};
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, m_certificado);
    char *dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio, &dados);
    // `dados` points into the BIO's own memory, so the copy has to be made before BIO_free.
    QByteArray pem(dados, int(tamanho));
    BIO_free(bio);
    return pem;
}

QByteArray AssinadorSAT::assinarBytes(const QByteArray &dados) const
{
    if (!m_chave)
        return {};
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    size_t tamanho = 0;
    QByteArray assinatura;
    // The first EVP_DigestSign has no output buffer and only reports the size needed, 256 bytes
    // for a 2048-bit key. The second signs and sets the real size. SHA-256 is applied inside, so
    // callers pass the plain bytes and not a digest.
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, m_chave) == 1
        && EVP_DigestSign(ctx, nullptr, &tamanho, reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) == 1) {
        assinatura.resize(qsizetype(tamanho));
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                           reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) == 1)
            assinatura.resize(qsizetype(tamanho));
        else
            assinatura.clear();
    }
    EVP_MD_CTX_free(ctx);
    return assinatura;
}

QString AssinadorSAT::assinarTexto(const QByteArray &dados) const
{
    return QString::fromLatin1(assinarBytes(dados).toBase64());
}

bool AssinadorSAT::assinar(xmlDoc *doc, xmlNode *raiz, const QString &id) const
{
    xmlNode *assinado = porId(raiz, id.toUtf8());
    if (!assinado || !m_certificado)
        return false;
    // The element is signed as it stands in the document; Signature comes after it, so the
    // enveloped-signature transform removes nothing from it.
    const QByteArray digest = QCryptographicHash::hash(canonico(doc, assinado), QCryptographicHash::Sha256);

    xmlNode *sig = xmlNewNode(nullptr, BAD_CAST "Signature");
    xmlNs *ns = xmlNewNs(sig, BAD_CAST kNsDSig, nullptr);
    // Has to precede the elementoDSig calls, whose elements inherit this namespace.
    xmlSetNs(sig, ns);
    // Attached before SignedInfo is canonicalised: inclusive C14N also writes the namespaces in
    // scope from the ancestors, and a verifier computes them from the finished document.
    xmlAddChild(raiz, sig);
    xmlNode *si = elementoDSig(sig, "SignedInfo");
    elementoDSig(si, "CanonicalizationMethod", kC14N);
    elementoDSig(si, "SignatureMethod", "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
    xmlNode *ref = elementoDSig(si, "Reference");
    xmlNewProp(ref, BAD_CAST "URI", BAD_CAST(QLatin1Char('#') + id).toUtf8().constData());
    xmlNode *transforms = elementoDSig(ref, "Transforms");
    elementoDSig(transforms, "Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    elementoDSig(transforms, "Transform", kC14N);
    elementoDSig(ref, "DigestMethod", "http://www.w3.org/2001/04/xmlenc#sha256");
    xmlNewChild(ref, nullptr, BAD_CAST "DigestValue", BAD_CAST digest.toBase64().constData());

    // SignedInfo has to be complete by now; a change to it after this line would invalidate the
    // signature. SignatureValue and KeyInfo are its siblings, so adding them later does not alter
    // the signed bytes.
    const QByteArray valor = assinarBytes(canonico(doc, si));
    unsigned char *der = nullptr;
    // With a null `der`, i2d_X509 allocates the buffer itself, and it is freed once the Base64
    // copy exists.
    const int tamanhoDer = i2d_X509(m_certificado, &der);
    const QByteArray certificado = tamanhoDer > 0 ? QByteArray(reinterpret_cast<const char *>(der), tamanhoDer).toBase64() : QByteArray();
    OPENSSL_free(der);
    if (valor.isEmpty() || certificado.isEmpty()) {
        // Unlinked first, so that `raiz` keeps no pointer to the freed node.
        xmlUnlinkNode(sig);
        xmlFreeNode(sig);
        return false;
    }
    xmlNewChild(sig, nullptr, BAD_CAST "SignatureValue", BAD_CAST valor.toBase64().constData());
    xmlNode *x509 = elementoDSig(elementoDSig(sig, "KeyInfo"), "X509Data");
    xmlNewChild(x509, nullptr, BAD_CAST "X509Certificate", BAD_CAST certificado.constData());
    return true;
}
