/*
 * Text-level helpers for signing fiscal XML, plus look-ups in the municipality table. The XML is
 * searched and cut as plain strings and never parsed into a tree, so matches depend on the exact
 * spelling of tags and attributes. The functions keep no state of their own and can be called in
 * any order. A missing element or city is reported by an empty or zero result, while an unquoted
 * attribute value, or on request an unreadable table, raises ENexoDFeException.
 */
#include "dfe/assinatura/UtilDFe.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/validacao/Validacoes.h"
#include "platform/ibge/TabelaMunicipiosIBGE.h"
#include "platform/text/Windows1252.h"

#include <QCryptographicHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

bool XmlContemAssinatura(const QString &xml) { return xml.contains(u"<signature"_s, Qt::CaseInsensitive); }

// Builds the template by joining fixed pieces, leaving DigestValue and SignatureValue empty. With
// IncluirX509 false, KeyInfo is still written, but with nothing inside.
QString MontarModeloAssinatura(const QString &URI, bool IncluirX509, const QString &IdSignature,
                               const QString &IdSignatureValue, TSSLDgst digest)
{
    QString metodoAssinatura = u"http://www.w3.org/2000/09/xmldsig#rsa-sha1"_s;
    QString metodoResumo = u"http://www.w3.org/2000/09/xmldsig#sha1"_s;
    // Any digest other than SHA-256 and SHA-512 keeps the SHA-1 pair set above. Both addresses
    // change together, so the signature method and the digest method always name the same hash.
    if (digest == TSSLDgst::dgstSHA256) {
        metodoAssinatura = u"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"_s;
        metodoResumo = u"http://www.w3.org/2001/04/xmlenc#sha256"_s;
    } else if (digest == TSSLDgst::dgstSHA512) {
        metodoAssinatura = u"http://www.w3.org/2001/04/xmldsig-more#rsa-sha512"_s;
        metodoResumo = u"http://www.w3.org/2001/04/xmlenc#sha512"_s;
    }
    const QString c14n = u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315"_s;
    // IdSignature is glued straight onto the xmlns attribute, so it needs its leading blank, as in
    // ` Id="S1"`. An empty URI gives URI="", which in XML-DSig means the whole document; "NFe1"
    // gives "#NFe1".
    return u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\""_s + IdSignature + u'>'
         + u"<SignedInfo>"_s
         + u"<CanonicalizationMethod Algorithm=\""_s + c14n + u"\" />"_s
         + u"<SignatureMethod Algorithm=\""_s + metodoAssinatura + u"\" />"_s
         + u"<Reference URI=\""_s + (URI.isEmpty() ? QString() : u'#' + URI) + u"\">"_s
         + u"<Transforms>"_s
         + u"<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"_s
         + u"<Transform Algorithm=\""_s + c14n + u"\" />"_s
         + u"</Transforms>"_s
         + u"<DigestMethod Algorithm=\""_s + metodoResumo + u"\" />"_s
         + u"<DigestValue></DigestValue>"_s
         + u"</Reference>"_s
         + u"</SignedInfo>"_s
         + u"<SignatureValue"_s + IdSignatureValue + u"></SignatureValue>"_s
         + u"<KeyInfo>"_s
         + (IncluirX509 ? u"<X509Data><X509Certificate></X509Certificate></X509Data>"_s : QString())
         + u"</KeyInfo>"_s
         + u"</Signature>"_s;
}

// Finds the element, then the first attribute text after it, then the quoted value: for `<inf
// Id="A1">` with docElement "inf" the result is A1, without a "#". An empty docElement searches
// from the start of the text.
QString ObterURIReferencia(const QString &xml, const QString &docElement, const QString &IdAttr)
{
    const QString atributo = (IdAttr.isEmpty() ? u"Id"_s : IdAttr) + u'=';
    qsizetype inicio = 0;
    if (!docElement.isEmpty()) {
        inicio = xml.indexOf(u'<' + docElement);
        if (inicio < 0)
            return {};
    }
    const qsizetype posicao = xml.indexOf(atributo, inicio);
    if (posicao < 0)
        return {};
    // The value may be quoted either way; the first quote after the '=' opens it.
    const qsizetype depois = posicao + atributo.size();
    const qsizetype aspas = xml.indexOf(u'"', depois);
    const qsizetype apostrofo = xml.indexOf(u'\'', depois);
    // The nearer of the two quote signs opens the value; -1 from either search means that sign
    // does not occur.
    qsizetype abertura = aspas;
    if (abertura < 0 || (apostrofo >= 0 && apostrofo < abertura))
        abertura = apostrofo;
    if (abertura < 0)
        throw ENexoDFeException(u"Não encontrei inicio do URI: aspas inicial"_s);
    // Only the same sign closes the value, so Id="a'b" gives a'b.
    const qsizetype fechamento = xml.indexOf(xml.at(abertura), abertura + 1);
    if (fechamento < 0)
        throw ENexoDFeException(u"Não encontrei inicio do URI: aspas final"_s);
    return xml.mid(abertura + 1, fechamento - abertura - 1);
}

// Works in two ways: an element whose tag is directly followed by xmlns is cut out as it stands,
// and otherwise a looser search finds the element and its opening and closing tags are written
// anew.
QString GarantirNamespaceDFe(const QString &xml, const QString &tag, const QString &namespaceDFe)
{
    QString declaracao;
    const qsizetype inicioDeclaracao = xml.indexOf(u"<?"_s);
    if (inicioDeclaracao >= 0) {
        const qsizetype fimDeclaracao = xml.indexOf(u"?>"_s, inicioDeclaracao);
        // The 2 takes in the closing "?>" itself.
        if (fimDeclaracao >= 0)
            declaracao = xml.mid(inicioDeclaracao, fimDeclaracao - inicioDeclaracao + 2);
    }

    QString resultado;
    const QString comNamespace = u'<' + tag + u" xmlns"_s;
    const qsizetype inicio = xml.indexOf(comNamespace);
    if (inicio >= 0) {
        const QString fechamento = u"</"_s + tag + u'>';
        const qsizetype fim = xml.indexOf(fechamento, inicio);
        if (fim >= 0)
            resultado = xml.mid(inicio, fim - inicio) + fechamento;
    } else {
        // Escaped because the tag goes into a pattern, where a dot in the name would match any
        // character.
        const QString nome = QRegularExpression::escape(tag);
        // Accepts a namespace prefix, any letter case and further attributes, so `<ns:Nfe
        // versao="1">` matches the tag NFe.
        const QRegularExpression abertura(u"<(?:[\\w.-]+:)?"_s + nome + u"(?:\\s[^>]*)?>"_s,
                                          QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch achado = abertura.match(xml);
        // A self-closing element has no content to wrap and counts as absent.
        if (achado.hasMatch() && !achado.captured().endsWith(u"/>"_s)) {
            const QRegularExpression fechamento(u"</(?:[\\w.-]+:)?"_s + nome + u"\\s*>"_s,
                                                QRegularExpression::CaseInsensitiveOption);
            const qsizetype inicioConteudo = achado.capturedEnd();
            const QRegularExpressionMatch fim = fechamento.match(xml, inicioConteudo);
            if (fim.hasMatch()) {
                // Only the content between the tags is carried over: the new opening tag has the
                // given spelling and xmlns, without the prefix or attributes of the old one.
                resultado = u'<' + tag + u" xmlns=\""_s + namespaceDFe + u"\">"_s
                          + xml.mid(inicioConteudo, fim.capturedStart() - inicioConteudo) + u"</"_s + tag + u'>';
            }
        }
    }
    // The declaration is never returned alone when the element was not found.
    if (resultado.isEmpty())
        return {};
    return declaracao + resultado;
}

QString CalcularResumoCSRT(const QString &CSRT, const QString &chave)
{
    // The order CSRT then chave is part of the digest. SHA-1 gives 20 bytes, hence the 28 Base64
    // characters.
    const QByteArray resumo = QCryptographicHash::hash(Windows1252::encode(CSRT + chave), QCryptographicHash::Sha1);
    return QString::fromLatin1(resumo.toBase64());
}

void BuscarMunicipioPorCodigo(int codigo, QString &UF, QString &municipio, const QString &pasta, bool gerarExcecao)
{
    Q_UNUSED(pasta);
    // Cleared before any exit, so the caller never keeps the values of an earlier look-up.
    UF.clear();
    municipio.clear();
    // The first two of seven digits are the state: 3550308 / 100000 = 35. A code that fails here
    // returns quietly even with gerarExcecao, before the table is touched.
    if (!CodigoUFValido(codigo / 100000))
        return;
    const TabelaMunicipiosIBGE &tabela = TabelaMunicipiosIBGE::instancia();
    if (!tabela.erro().isEmpty()) {
        if (gerarExcecao)
            throw ENexoDFeException(tabela.erro());
        return;
    }
    if (const auto achado = tabela.porCodigo(codigo)) {
        UF = achado->uf;
        municipio = achado->nome;
    }
}

int BuscarCodigoMunicipio(const QString &cidade, const QString &UF, const QString &pasta)
{
    Q_UNUSED(pasta);
    // The order of porNome decides which city wins when several match.
    const QList<TabelaMunicipiosIBGE::Municipio> achados = TabelaMunicipiosIBGE::instancia().porNome(cidade, UF);
    return achados.isEmpty() ? 0 : achados.first().codigo;
}

}  // namespace kivo
