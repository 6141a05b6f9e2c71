/*
 * Signs and verifies through xmlsec, which computes digests and signature itself on a parsed tree.
 * Signing prepares the text, inserts an empty template, lets xmlsec fill it with the OpenSSL
 * provider's private key, and cleans the output. Verifying builds a key from the certificate in
 * the signature and asks xmlsec for the verdict. Both first run iniciarXmlSec, and both must
 * register Ids before xmlsec resolves a reference; schema validation is inherited.
 */
#include "dfe/ssl/TDFeSSLXmlSignXmlSec.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/assinatura/UtilDFe.h"
#include "dfe/ssl/TDFeOpenSSL.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/XmlDSigNos.h"
#include "dfe/xml/NexoLibXml.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/openssl/evp.h>

#include <memory>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

using xmldsig::DocPtr;
using xmldsig::encontrar;
using xmldsig::nomeLocal;
// Destroying the context also destroys its signKey and the key data set in it, so those are never
// freed separately once handed over.
struct LiberaDSig { void operator()(xmlSecDSigCtxPtr c) const { xmlSecDSigCtxDestroy(c); } };
using DSigPtr = std::unique_ptr<xmlSecDSigCtx, LiberaDSig>;

// xmlsec and its OpenSSL layer, once per run. Base64 without line breaks: a digest longer than a
// line (SHA-512) would otherwise carry one inside the signed SignedInfo.
void iniciarXmlSec()
{
    static std::once_flag uma;
    // Keeps the outcome for later calls: the block does not run again after a failed start, so
    // each of them throws as well.
    static bool ok = false;
    std::call_once(uma, [] {
        TDFeOpenSSL::CarregarProvedores();
        // The core has to be up before its OpenSSL layer, and the chain stops at the first step
        // that fails.
        ok = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecOpenSSLAppInit(nullptr) >= 0
            && xmlSecOpenSSLInit() >= 0;
        xmlSecBase64SetDefaultLineSize(0);
        // Failures reach the caller as exceptions and messages, not on the standard error.
        xmlSecErrorsDefaultCallbackEnableOutput(0);
    });
    if (!ok)
        throw ENexoDFeException(u"Erro ao inicializar a biblioteca xmlsec"_s);
}

DocPtr analisarXmlSec(const QString &xml)
{
    try {
        return DocPtr(NexoLibXml::analisar(xml.toUtf8(), "UTF-8"));
    } catch (const std::exception &) {
        // Null instead of an exception, so that each caller can word its own failure.
        return nullptr;
    }
}

// The signed element's Id is declared an ID, so "#NFe..." resolves without a DTD.
void registrarId(xmlDocPtr doc, const QString &infElement, const QString &IdAttr)
{
    const QByteArray nome = nomeLocal(infElement).toUtf8();
    const QByteArray atributo = (IdAttr.isEmpty() ? u"Id"_s : IdAttr).toUtf8();
    for (xmlNodePtr no = encontrar(xmlDocGetRootElement(doc), nome); no; no = encontrar(no->next, nome)) {
        if (xmlAttrPtr attr = xmlHasProp(no, NexoLibXml::x(atributo))) {
            xmlChar *valor = xmlNodeListGetString(doc, attr->children, 1);
            // The first element with a given value keeps it; a repeated Id is not registered
            // again.
            if (valor && !xmlGetID(doc, valor))
                xmlAddID(nullptr, doc, valor, attr);
            // xmlAddID stores its own copy, so the string obtained above is released either way.
            xmlFree(valor);
        }
    }
}

// The Signature that signs infElement: the last one among the children of its parent.
xmlNodePtr assinaturaDe(xmlDocPtr doc, const QString &infElement)
{
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    xmlNodePtr inf = infElement.isEmpty()
        ? nullptr
        : encontrar(raiz, nomeLocal(infElement).toUtf8());
    // The document node is not an element, so for a root infElement the search runs among the
    // root's own children.
    xmlNodePtr pai = inf && inf->parent && inf->parent->type == XML_ELEMENT_NODE ? inf->parent : raiz;
    xmlNodePtr achada = nullptr;
    for (xmlNodePtr no = pai ? pai->children : nullptr; no; no = no->next)
        if (no->type == XML_ELEMENT_NODE && xmlStrEqual(no->name, xmlSecNodeSignature)
            && no->ns && xmlStrEqual(no->ns->href, xmlSecDSigNs))
            achada = no;
    // With no signature beside infElement, the first one found anywhere under the root is used.
    return achada ? achada : xmlSecFindNode(raiz, xmlSecNodeSignature, xmlSecDSigNs);
}

DSigPtr contexto()
{
    // No key manager is given: the key comes from signKey, which the callers set.
    DSigPtr ctx(xmlSecDSigCtxCreate(nullptr));
    if (!ctx)
        throw ENexoDFeException(u"Erro ao criar Elemento para Assinatura"_s);
    // Only references inside the document itself: nothing is fetched from files or the network.
    ctx->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
    return ctx;
}

}  // namespace

TDFeSSLXmlSignXmlSec::TDFeSSLXmlSignXmlSec(TDFeSSL *dfeSSL) : TDFeSSLXmlSignLibXml2(dfeSSL) {}

QString TDFeSSLXmlSignXmlSec::Assinar(const QString &ConteudoXML, const QString &docElement,
                                      const QString &infElement, const QString &, const QString &,
                                      const QString &IdSignature, const QString &IdAttr,
                                      const QString &IdSignatureValue)
{
    iniciarXmlSec();
    // Has to precede the key test below, since without a loaded certificate there may be no
    // private key to find.
    FpDFeSSL->CarregarCertificadoSeNecessario();
    // xmlsec needs the OpenSSL key handle, which is taken from this provider class; another
    // provider ends in the exception.
    auto *provedor = dynamic_cast<TDFeOpenSSL *>(&FpDFeSSL->SSLCryptClass());
    if (!provedor || !provedor->ChavePrivada())
        throw ENexoDFeException(u"Falha ao obter a Chave Privada do Certificado para Assinatura."_s);

    const bool utf8 = xmldsig::declaraUtf8(ConteudoXML);
    QString xml = ConteudoXML;
    // Any declaration is cut here, UTF-8 or not; the flag taken above decides whether one is put
    // back at the end.
    if (xml.startsWith(u"<?"_s)) {
        const qsizetype fim = xml.indexOf(u"?>"_s);
        if (fim > 0)
            xml.remove(0, fim + 2);
    }
    // Line breaks go before signing: the cleaning afterwards must not touch signed content.
    xml.remove(u'\r');
    xml.remove(u'\n');

    // An old signature of the element goes; the template of this one takes its place.
    if (XmlContemAssinatura(xml)) {
        DocPtr antigo = analisarXmlSec(xml);
        if (!antigo)
            throw ENexoDFeException(u"Não foi possível carregar XML\r\n"_s + xml);
        if (xmlNodePtr velha = assinaturaDe(antigo.get(), infElement)) {
            xmlUnlinkNode(velha);
            xmlFreeNode(velha);
        }
        // Back to text, because the template is inserted into a string and not into the tree.
        xml = NexoLibXml::deUtf8(NexoLibXml::serializar(antigo.get(), xmlDocGetRootElement(antigo.get()), 0));
    }
    // The false leaves certificate data out of the template; AjustarXMLAssinado writes the
    // signer's certificate after signing.
    xml = AdicionarModeloAssinatura(xml, false, docElement, IdSignature, IdAttr, IdSignatureValue);

    DocPtr doc = analisarXmlSec(xml);
    if (!doc)
        throw ENexoDFeException(u"Não foi possível carregar XML\r\n"_s + xml);
    // The template's "#..." reference is looked up in the document's ID table, so without this
    // step signing could not find the element.
    registrarId(doc.get(), infElement, IdAttr);
    xmlNodePtr assinatura = assinaturaDe(doc.get(), infElement);
    if (!assinatura)
        throw ENexoDFeException(u"Erro ao encontrar nó para Assinatura"_s);

    DSigPtr ctx = contexto();
    // Adopting takes over one reference to the key. The extra one counted here is what the context
    // later releases, so the provider's key stays valid; if adoption fails it is given back at
    // once.
    EVP_PKEY_up_ref(provedor->ChavePrivada());
    xmlSecKeyDataPtr dados = xmlSecOpenSSLEvpKeyAdopt(provedor->ChavePrivada());
    if (!dados) {
        EVP_PKEY_free(provedor->ChavePrivada());
        throw ENexoDFeException(u"Falha ao obter a Chave Privada do Certificado para Assinatura."_s);
    }
    // xmlsec signs only with keys whose private part it can see: a key kept on a token is refused.
    ctx->signKey = xmlSecKeyCreate();
    // Until xmlSecKeySetValue succeeds the key data belongs to this method and is destroyed on
    // failure; afterwards it belongs to signKey.
    if (!ctx->signKey || (xmlSecKeyDataGetType(dados) & xmlSecKeyDataTypePrivate) == 0
        || xmlSecKeySetValue(ctx->signKey, dados) < 0) {
        xmlSecKeyDataDestroy(dados);
        throw ENexoDFeException(u"Falha ao obter a Chave Privada do Certificado para Assinatura."_s);
    }
    // Fills DigestValue and SignatureValue in the tree, in place.
    if (xmlSecDSigCtxSign(ctx.get(), assinatura) < 0) {
        // OpenSSL keeps errors in a per-thread queue; leftovers could be mistaken for failures of
        // a later call.
        ERR_clear_error();
        throw ENexoDFeException(u"Assinatura Falhou."_s);
    }
    ERR_clear_error();
    QString assinado = NexoLibXml::deUtf8(NexoLibXml::serializar(doc.get(), xmlDocGetRootElement(doc.get()), 0));
    // Cleaning a signed text is possible because its line breaks went before signing and blanks
    // are removed only from SignatureValue on, past SignedInfo.
    assinado = AjustarXMLAssinado(assinado, FpDFeSSL->DadosCertificado().DERBase64);
    return utf8 ? u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + assinado : assinado;
}

bool TDFeSSLXmlSignXmlSec::VerificarAssinatura(const QString &ConteudoXML, QString &MsgErro,
                                               const QString &infElement, const QString &SignatureNode,
                                               const QString &, const QString &, const QString &IdAttr)
{
    MsgErro.clear();
    iniciarXmlSec();
    DocPtr doc = analisarXmlSec(ConteudoXML);
    if (!doc) {
        MsgErro = u"Não foi possível carregar o arquivo."_s;
        return false;
    }
    registrarId(doc.get(), infElement, IdAttr);
    xmlNodePtr assinatura = assinaturaDe(doc.get(), infElement);
    if (!assinatura) {
        // SignatureNode only words this message; the search itself goes by infElement.
        MsgErro = u"Não foi possível ler o nó de Assinatura ("_s
            + (SignatureNode.isEmpty() ? u".//ds:Signature"_s : SignatureNode) + u')';
        return false;
    }
    xmlNodePtr certificado = xmlSecFindNode(assinatura, xmlSecNodeX509Certificate, xmlSecDSigNs);
    if (!certificado) {
        MsgErro = u"Erro ao ler <X509Data> da Assinatura"_s;
        return false;
    }
    const QByteArray der = QByteArray::fromBase64(NexoLibXml::texto(certificado).trimmed().toLatin1());
    // d2i_X509 moves the pointer it is given forward, so it gets this copy and not the array's
    // own.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    X509 *x509 = d2i_X509(nullptr, &p, long(der.size()));
    // X509_get_pubkey returns a reference of its own, so the certificate can be freed right after.
    // Bytes that are no certificate give a null here and end in the key error below.
    EVP_PKEY *publica = x509 ? X509_get_pubkey(x509) : nullptr;
    X509_free(x509);
    xmlSecKeyDataPtr dados = publica ? xmlSecOpenSSLEvpKeyAdopt(publica) : nullptr;
    DSigPtr ctx = contexto();
    ctx->signKey = dados ? xmlSecKeyCreate() : nullptr;
    if (!dados || !ctx->signKey || xmlSecKeySetValue(ctx->signKey, dados) < 0) {
        // Ownership moves in steps: publica into dados, then dados into signKey. Key data that
        // never reached signKey is destroyed here, a key that was never adopted is freed below,
        // and the rest goes with the context.
        if (dados && (!ctx->signKey || !xmlSecKeyGetValue(ctx->signKey)))
            xmlSecKeyDataDestroy(dados);
        else if (!dados)
            EVP_PKEY_free(publica);
        ERR_clear_error();
        MsgErro = u"Erro obter a Chave Publica de <X509Certificate>"_s;
        return false;
    }
    // A result of 0 or more only says that the check ran; whether the signature matches is in
    // ctx->status, so both are tested.
    const int r = xmlSecDSigCtxVerify(ctx.get(), assinatura);
    ERR_clear_error();
    if (r < 0) {
        MsgErro = u"Erro ao verificar assinatura do arquivo: falha ao processar a assinatura"_s;
        return false;
    }
    if (ctx->status != xmlSecDSigStatusSucceeded) {
        MsgErro = u"Erro ao verificar assinatura do arquivo: assinatura inválida"_s;
        return false;
    }
    return true;
}

}  // namespace kivo
