/*
 * Reads the company's data once into a value object and lays it out as the heading lines of a
 * receipt, using the printer's markup tags. The texts are converted when read, so the tags added
 * later are the only ones meant as formatting.
 */
#include "sale/impressao/CabecalhoRecibo.h"

#include "app/TDados.h"
#include "platform/data/Dataset.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "sale/impressao/ColunasTexto.h"

namespace kivo {

CabecalhoRecibo CabecalhoRecibo::daEmpresa(TDados &dados)
{
    CabecalhoRecibo c;
    dados.codigoEmpresa();  // opens the company row when it is closed
    const Dataset &emp = dados.qryEmpresa;
    // Without a company row the header is returned with its fields as constructed.
    if (emp.isEmpty())
        return c;
    // The company's own row, printed as text all the same.
    auto texto = [&emp](const char *coluna) {
        return TNexoPosPrinter::TextoLiteral(emp.field(QString::fromLatin1(coluna)).asString());
    };
    c.m_fantasia = texto("FANTASIA");
    c.m_endereco = texto("ENDERECO");
    c.m_numero = texto("NUMERO");
    c.m_bairro = texto("BAIRRO");
    c.m_cidade = texto("CIDADE");
    c.m_uf = texto("UF");
    c.m_fone = texto("FONE");
    return c;
}

QStringList CabecalhoRecibo::linhas(const QString &titulo, int colunas) const
{
    // Only the title depends on the column count: it is centred with asterisks as fill. The
    // address lines join their parts as in "Rua A,10" and "Centro - Recife-PE".
    return {QStringLiteral("<n>") + m_fantasia + QStringLiteral("</n>"),
            m_endereco + u',' + m_numero,
            m_bairro.trimmed() + QStringLiteral(" - ") + m_cidade.trimmed() + u'-' + m_uf.trimmed(),
            QStringLiteral("Fone: ") + m_fone.trimmed(),
            QStringLiteral("</linha_simples>"),
            QStringLiteral("<n>") + ColunasTexto::Centraliza(titulo, colunas, u'*') + QStringLiteral("</n>"),
            QStringLiteral("</linha_simples>")};
}

}  // namespace kivo
