/*
 * Signs, verifies and schema-checks XML on a libxml2 tree, leaving hashes and key work to the
 * facade. Signing removes old signatures, canonicalises the content, appends a filled-in template,
 * then signs the canonical SignedInfo; verifying repeats both canonicalisations and compares. The
 * two directions must select the same nodes, which is why both go through canonizar and
 * assinaturas. Verifying also loads the document's certificate into the facade and unloads it at
 * the end.
 */
#include "dfe/ssl/TDFeSSLXmlSignLibXml2.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/assinatura/UtilDFe.h"
#include "dfe/ssl/SchemasCompilados.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/XmlDSigNos.h"
#include "dfe/xml/NexoLibXml.h"

#include <libxml/c14n.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const char *const kNamespaceDSig = "http://www.w3.org/2000/09/xmldsig#";
const QString kFalhaParse = u"Erro: Falha ao interpretar o XML \"xmlParseDoc\""_s;

using xmldsig::DocPtr;
using xmldsig::encontrar;
using xmldsig::ehElemento;
using xmldsig::nomeLocal;

// Parsed with per-document options only: no entity expansion, no DTD, no network.
DocPtr analisar(const QByteArray &utf8)
{
    try {
        return DocPtr(NexoLibXml::analisar(utf8, "UTF-8"));
    } catch (const std::exception &e) {
        // Parser failures become the project's exception type, which Validar and
        // VerificarAssinatura catch and turn into MsgErro.
        throw ENexoDFeException(kFalhaParse + u" --> "_s + QString::fromUtf8(e.what()));
    }
}

xmlNodePtr encontrarEm(xmlNodePtr raiz, const QString &nome)
{
    if (!raiz)
        return nullptr;
    // The root is tested first because the search below starts at its children. Only local names
    // count, so a prefix in nome is ignored.
    if (ehElemento(raiz, nomeLocal(nome).toUtf8()))
        return raiz;
    return encontrar(raiz->children, nomeLocal(nome).toUtf8());
}

// The Signature elements that sign infElement: children of its parent (or of the root).
QList<xmlNodePtr> assinaturas(xmlNodePtr raiz, const QString &infElement)
{
    QList<xmlNodePtr> achadas;
    xmlNodePtr inf = infElement.isEmpty() ? nullptr : encontrarEm(raiz, infElement);
    // When infElement is itself the root, its parent is the document node, not an element, so the
    // root's own children are searched.
    xmlNodePtr pai = inf && inf->parent && inf->parent->type == XML_ELEMENT_NODE ? inf->parent : raiz;
    for (xmlNodePtr no = pai->children; no; no = no->next)
        if (ehElemento(no, "Signature", kNamespaceDSig))
            achadas.append(no);
    // Covers a signature placed under the root while infElement sits deeper.
    if (achadas.isEmpty() && pai != raiz)
        for (xmlNodePtr no = raiz->children; no; no = no->next)
            if (ehElemento(no, "Signature", kNamespaceDSig))
                achadas.append(no);
    return achadas;
}

// Travels as the untyped user pointer of xmlC14NExecute and tells visivel which nodes to keep.
struct Selecao {
    xmlNodePtr incluir = nullptr;  // the subtree canonicalised (nullptr: the whole document)
    xmlNodePtr excluir = nullptr;  // a subtree left out (the enveloped signature)
};

// True for the subtree's top node itself as well as for anything below it.
bool dentro(xmlNodePtr no, xmlNodePtr subarvore)
{
    for (; no; no = no->parent)
        if (no == subarvore)
            return true;
    return false;
}

// Called by libxml2 for each node, attribute and namespace; 1 writes it, 0 leaves it out.
// Exclusion is tested first, so it wins when the excluded subtree lies inside the included one.
int visivel(void *dados, xmlNodePtr no, xmlNodePtr pai)
{
    const auto *selecao = static_cast<const Selecao *>(dados);
    // A namespace node arrives as an xmlNs with its element as the parent.
    xmlNodePtr alvo = (no && no->type != XML_NAMESPACE_DECL) ? no : pai;
    if (selecao->excluir && dentro(alvo, selecao->excluir))
        return 0;
    return !selecao->incluir || dentro(alvo, selecao->incluir) ? 1 : 0;
}

// Inclusive C14N 1.0 without comments of a subtree in place, with the namespaces it inherits.
QByteArray canonizar(xmlDocPtr doc, xmlNodePtr incluir, xmlNodePtr excluir = nullptr)
{
    Selecao selecao{incluir, excluir};
    xmlOutputBufferPtr saida = xmlAllocOutputBuffer(nullptr);
    if (!saida)
        throw ENexoDFeException(u"Erro ao aplicar transformação C14N"_s);
    // The nodes are filtered where they stand instead of being copied out, so namespaces declared
    // on ancestors are still found. The 0 leaves comments out.
    const int r = xmlC14NExecute(doc, visivel, &selecao, XML_C14N_1_0, nullptr, 0, saida);
    QByteArray resultado;
    // The bytes are copied before the buffer is closed, since closing frees its content.
    if (r >= 0)
        resultado = QByteArray(reinterpret_cast<const char *>(xmlOutputBufferGetContent(saida)),
                               qsizetype(xmlOutputBufferGetSize(saida)));
    xmlOutputBufferClose(saida);
    if (resultado.isEmpty())
        throw ENexoDFeException(u"Erro ao aplicar transformação C14N"_s);
    return resultado;
}

void preencher(xmlNodePtr assinatura, const char *nome, const QByteArray &valor)
{
    xmlNodePtr no = encontrar(assinatura->children, nome, kNamespaceDSig);
    if (!no)
        throw ENexoDFeException(u"Node "_s + QString::fromLatin1(nome) + u" não encontrado"_s);
    // libxml2 reads this content as markup text, where "&" would start an entity; base64 has no
    // such character.
    xmlNodeSetContent(no, NexoLibXml::x(valor));
}

QString textoDe(xmlNodePtr assinatura, const char *nome)
{
    xmlNodePtr no = encontrar(assinatura->children, nome, kNamespaceDSig);
    // A missing element and an empty one give the same empty string, which the caller treats as a
    // failed check.
    return no ? NexoLibXml::texto(no).trimmed() : QString();
}

struct ErrosSchema {
    QString ultimo;
};

void guardarErro(void *dados, xmlError *erro)
{
    auto *erros = static_cast<ErrosSchema *>(dados);
    // Each error overwrites the one before, so the message shown is the last reported.
    if (erro)
        erros->ultimo = u" --> %1"_s.arg(erro->code)
            + (erro->message ? u" - "_s + QString::fromUtf8(erro->message).trimmed() : QString());
}

}  // namespace

QString TDFeSSLXmlSignLibXml2::Assinar(const QString &ConteudoXML, const QString &docElement,
                                       const QString &infElement, const QString &, const QString &,
                                       const QString &IdSignature, const QString &IdAttr,
                                       const QString &IdSignatureValue)
{
    const bool utf8 = xmldsig::declaraUtf8(ConteudoXML);
    QString xml = ConteudoXML;
    // The text is handed to the parser as UTF-8 bytes, so a declaration naming another encoding
    // would contradict them.
    if (!utf8 && xml.startsWith(u"<?"_s)) {
        const qsizetype fim = xml.indexOf(u"?>"_s);
        if (fim > 0)
            xml.remove(0, fim + 2);
    }
    // Line breaks go before signing: removing them afterwards would change what was signed.
    xml.remove(u'\r');
    xml.remove(u'\n');

    const QString URI = ObterURIReferencia(xml, docElement, IdAttr);
    DocPtr doc = analisar(xml.toUtf8());
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    if (!raiz)
        throw ENexoDFeException(u"Erro: Falha ao localizar o nó Raiz"_s);
    // Old signatures go before canonicalising; otherwise a whole-document digest would cover them
    // and the result would carry two. The list is complete before the first node is freed, so the
    // loop never follows a freed sibling.
    for (xmlNodePtr antiga : assinaturas(raiz, infElement)) {
        xmlUnlinkNode(antiga);
        xmlFreeNode(antiga);
    }

    xmlNodePtr assinado = nullptr;
    // An empty URI stands for the whole document, which canonizar takes as a null node.
    if (!URI.isEmpty()) {
        assinado = encontrarEm(raiz, infElement);
        if (!assinado)
            throw ENexoDFeException(u"Erro: Falha ao localizar o nó de Assinatura"_s);
    }
    // Computed before the new signature joins the tree, so the digest covers the content alone, as
    // the enveloped signature transform demands.
    const QByteArray canonico = canonizar(doc.get(), assinado);

    const TSSLDgst digest = FpDFeSSL->SSLDgst();
    xmlNodePtr destino = docElement.isEmpty() ? raiz : encontrarEm(raiz, docElement);
    if (!destino)
        throw ENexoDFeException(u"Nenhum elemento encontrado"_s);
    DocPtr modelo = analisar(MontarModeloAssinatura(URI, true, IdSignature, IdSignatureValue, digest).toUtf8());
    // The template lives in its own document; a deep copy bound to doc is what gets attached, and
    // from xmlAddChild on doc owns it. Until then a failure must free it here.
    xmlNodePtr assinatura = xmlDocCopyNode(xmlDocGetRootElement(modelo.get()), doc.get(), 1);
    if (!assinatura || !xmlAddChild(destino, assinatura)) {
        xmlFreeNode(assinatura);
        throw ENexoDFeException(u"Nenhum elemento encontrado"_s);
    }

    // Must come before SignedInfo is canonicalised: DigestValue is part of SignedInfo, so filling
    // it later would break the signature.
    preencher(assinatura, "DigestValue", FpDFeSSL->CalcHash(canonico, digest, false).toBase64());
    xmlNodePtr signedInfo = encontrar(assinatura->children, "SignedInfo", kNamespaceDSig);
    if (!signedInfo)
        throw ENexoDFeException(u"Node SignedInfo não encontrado"_s);
    // SignedInfo is canonicalised inside the final tree, with the namespaces it inherits there, as
    // a verifier will see it.
    const QByteArray valor = FpDFeSSL->CalcHash(canonizar(doc.get(), signedInfo), digest, true).toBase64();
    preencher(assinatura, "SignatureValue", valor);
    // KeyInfo is outside SignedInfo, so the certificate can be written after signing.
    preencher(assinatura, "X509Certificate", FpDFeSSL->DadosCertificado().DERBase64.toLatin1());

    const QString corpo = NexoLibXml::deUtf8(NexoLibXml::serializar(doc.get(), raiz, 0));
    return utf8 ? u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + corpo : corpo;
}

// Bad XML, an unusable schema and an invalid document all come back as false with MsgErro filled;
// the tests run in that order.
bool TDFeSSLXmlSignLibXml2::Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro)
{
    MsgErro.clear();
    DocPtr doc;
    try {
        doc = analisar(ConteudoXML.toUtf8());
    } catch (const ENexoDFeException &e) {
        MsgErro = e.mensagem();
        return false;
    }
    ErrosSchema erros;
    bool semContexto = false;
    const std::shared_ptr<xmlSchema> schema = SchemasCompilados::obter(ArqSchema, guardarErro, &erros, semContexto);
    if (semContexto) {
        MsgErro = u"Error: não foi possivel criar um contexto de validação para o Schema"_s;
        return false;
    }
    if (!schema) {
        MsgErro = u"Erro: Schema inválido"_s + erros.ultimo;
        return false;
    }
    // Declared after schema, so it is destroyed first: the context points into the schema and must
    // not outlive it.
    std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> contexto(xmlSchemaNewValidCtxt(schema.get()),
                                                                                  xmlSchemaFreeValidCtxt);
    if (!contexto) {
        MsgErro = u"Erro: Não foi possivel criar um contexto para o Schema"_s;
        return false;
    }
    // Anything noted while the schema was being obtained is dropped, so the message speaks of the
    // document only.
    erros.ultimo.clear();
    xmlSchemaSetValidStructuredErrors(contexto.get(), guardarErro, &erros);
    // 0 means valid; a positive code is a schema violation and a negative one an internal failure,
    // which may leave no error text.
    if (xmlSchemaValidateDoc(contexto.get(), doc.get()) == 0)
        return true;
    MsgErro = erros.ultimo.isEmpty() ? u"Erro indefinido, ao validar o Documento com o Schema"_s : erros.ultimo;
    return false;
}

bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const QString &ConteudoXML, QString &MsgErro,
                                                const QString &infElement, const QString &, const QString &,
                                                const QString &, const QString &)
{
    MsgErro.clear();
    // Unloads on each way out, exceptions included, because the certificate loaded further down
    // comes from the document. One held by the facade before the call is gone too.
    struct Descarrega {
        TDFeSSL *ssl;
        ~Descarrega() { ssl->DescarregarCertificado(); }
    } descarrega{FpDFeSSL};

    DocPtr doc;
    try {
        doc = analisar(ConteudoXML.toUtf8());
    } catch (const ENexoDFeException &e) {
        MsgErro = e.mensagem();
        return false;
    }
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    if (!raiz) {
        MsgErro = u"Erro: Falha ao localizar o nó Raiz"_s;
        return false;
    }
    const QList<xmlNodePtr> achadas = assinaturas(raiz, infElement);
    if (achadas.isEmpty()) {
        MsgErro = u"Erro: Falha ao localizar o nó de Assinatura"_s;
        return false;
    }
    // Assinar appends its signature as the last child, so with several the last is taken.
    xmlNodePtr assinatura = achadas.last();
    // An unsupported algorithm raises an exception here instead of setting MsgErro. The digest
    // found serves both hash checks below.
    const TSSLDgst digest = ObterDigestDoXML(NexoLibXml::deUtf8(NexoLibXml::serializar(doc.get(), assinatura, 0)));
    xmlNodePtr referencia = encontrar(assinatura->children, "Reference", kNamespaceDSig);
    xmlChar *uri = referencia ? xmlGetProp(referencia, reinterpret_cast<const xmlChar *>("URI")) : nullptr;
    // A missing URI attribute is handled like an empty one.
    const QString URI = uri ? QString::fromUtf8(reinterpret_cast<const char *>(uri)) : QString();
    xmlFree(uri);
    const QByteArray digestValue = QByteArray::fromBase64(textoDe(assinatura, "DigestValue").toLatin1());

    QByteArray canonico;
    try {
        if (URI.isEmpty()) {
            // The signature was added after the digest was made, so it is left out to get the same
            // bytes back.
            canonico = canonizar(doc.get(), nullptr, assinatura);
        } else {
            xmlNodePtr assinado = encontrarEm(raiz, infElement);
            if (!assinado) {
                MsgErro = u"Erro: Falha ao localizar o nó de Assinatura"_s;
                return false;
            }
            canonico = canonizar(doc.get(), assinado);
        }
    } catch (const ENexoDFeException &e) {
        MsgErro = e.mensagem();
        return false;
    }
    if (digestValue.isEmpty() || !FpDFeSSL->ValidarHash(canonico, digest, digestValue, false)) {
        MsgErro = u"DigestValue não confere. Conteúdo de \"%1\" foi alterado"_s.arg(infElement);
        return false;
    }
    xmlNodePtr signedInfo = encontrar(assinatura->children, "SignedInfo", kNamespaceDSig);
    const QByteArray valor = QByteArray::fromBase64(textoDe(assinatura, "SignatureValue").toLatin1());
    // The order matters: the certificate has to be loaded before ValidarHash can use its public
    // key, and the short circuit stops at the first part missing.
    if (!signedInfo || valor.isEmpty() || !FpDFeSSL->CarregarCertificadoPublico(textoDe(assinatura, "X509Certificate"))
        || !FpDFeSSL->ValidarHash(canonizar(doc.get(), signedInfo), digest, valor, true)) {
        MsgErro = u"SignatureValue não confere"_s;
        return false;
    }
    return true;
}

}  // namespace kivo
