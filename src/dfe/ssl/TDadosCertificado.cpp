/*
 * Splits a certificate's subject and issuer names into the holder's name, its document number and
 * the issuing authority, starting each time from the text after "CN=".
 */
#include "dfe/ssl/TDadosCertificado.h"

#include "dfe/validacao/Validacoes.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

void TDadosCertificado::Clear()
{
    *this = TDadosCertificado();
}

void TDadosCertificado::setSubjectName(const QString &valor)
{
    // An unchanged name leaves RazaoSocial and CNPJ as they stand; a new one clears both, so
    // nothing of the previous certificate survives.
    if (valor == m_subjectName)
        return;
    m_subjectName = valor;
    RazaoSocial.clear();
    CNPJ.clear();
    const qsizetype cn = valor.indexOf(u"CN="_s);
    if (cn < 0)
        return;
    const qsizetype inicio = cn + 3;
    const qsizetype doisPontos = valor.indexOf(u':', inicio);
    // "CN=EMPRESA:123,O=X" gives "EMPRESA"; with no colon the name runs to the comma, or else to
    // the end.
    qsizetype fim = doisPontos >= 0 ? doisPontos : valor.indexOf(u',', inicio);
    if (fim < 0)
        fim = valor.size();
    RazaoSocial = valor.mid(inicio, fim - inicio);
    if (doisPontos >= 0) {
        const QString documento = SomenteNumerosELetras(valor.mid(doisPontos + 1, 14));
        if (CNPJouCPFValido(documento))
            CNPJ = documento;
    }
}

void TDadosCertificado::setIssuerName(const QString &valor)
{
    if (valor == m_issuerName)
        return;
    m_issuerName = valor;
    Certificadora.clear();
    const qsizetype cn = valor.indexOf(u"CN="_s);
    if (cn < 0)
        return;
    const qsizetype inicio = cn + 3;
    // "CN=AC EXEMPLO RFB G1,O=X" gives "AC EXEMPLO".
    qsizetype fim = valor.indexOf(u"RFB"_s, inicio);
    if (fim < 0)
        fim = valor.indexOf(u',', inicio);
    if (fim < 0)
        fim = valor.size();
    Certificadora = valor.mid(inicio, fim - inicio).trimmed();
}

}  // namespace kivo
