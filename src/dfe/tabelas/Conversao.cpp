/*
 * Turns codes into values and back by searching small tables row by row, either passed in by the
 * caller or fixed here. A failed search shows in a different way for each lookup: ok false with a
 * fallback value, an empty text, 0, or an exception for a schema name.
 */
#include "dfe/tabelas/Conversao.h"

#include "dfe/ENexoDFeException.h"

#include <array>
#include <optional>

namespace kivo {

int TextoParaEnumerado(bool &ok, const QString &texto, const QStringList &codigos, const QList<int> &valores)
{
    std::optional<int> resultado;
    const qsizetype linhas = qMin(codigos.size(), valores.size());
    // The scan goes on after a match so that a later row replaces an earlier one; stopping early
    // would change which duplicate wins. Rows beyond the end of the shorter list are ignored.
    for (qsizetype i = 0; i < linhas; ++i) {
        if (QString::compare(texto, codigos.at(i), Qt::CaseInsensitive) == 0)
            resultado = valores.at(i);
    }
    ok = resultado.has_value();
    if (ok)
        return *resultado;
    // The fallback can equal a real match on the first row, so only ok tells the two apart. An
    // empty table gives 0.
    return valores.isEmpty() ? 0 : valores.first();
}

QString EnumeradoParaTexto(int valor, const QStringList &codigos, const QList<int> &valores)
{
    QString resultado;
    const qsizetype linhas = qMin(codigos.size(), valores.size());
    for (qsizetype i = 0; i < linhas; ++i) {
        if (valores.at(i) == valor)
            resultado = codigos.at(i);
    }
    return resultado;
}

QString EnumeradoParaTextoPorIndice(int valor, const QStringList &textos)
{
    if (valor < 0 || valor >= textos.size())
        return {};
    return textos.at(valor);
}

namespace {

struct ParUF {
    int codigo;
    const char *sigla;
};

constexpr std::array<ParUF, 27> tabelaUF{{
    {12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"},
    {32, "ES"}, {52, "GO"}, {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"},
    {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"}, {33, "RJ"}, {24, "RN"}, {43, "RS"},
    {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"},
}};

// The index found here is cast to TSchemaDFe, so the names must stay in the order of its members.
constexpr std::array<const char *, 15> nomesSchemaDFe{
    "schresNFe",  "schresEvento", "schprocNFe",  "schprocEventoNFe",  "schresCTe",
    "schprocCTe", "schprocCTeOS", "schprocEventoCTe", "schresMDFe", "schprocMDFe",
    "schprocEventoMDFe", "schresBPe", "schprocBPe", "schprocEventoBPe", "schprocGTVe",
};

}  // namespace

QString CodigoUFParaSigla(int codigo)
{
    for (const ParUF &par : tabelaUF) {
        if (par.codigo == codigo)
            return QString::fromLatin1(par.sigla);
    }
    return {};
}

int SiglaUFParaCodigo(const QString &sigla)
{
    for (const ParUF &par : tabelaUF) {
        if (sigla == QLatin1String(par.sigla))
            return par.codigo;
    }
    return 0;
}

TSchemaDFe TextoParaSchemaDFe(const QString &nome)
{
    // For "procEventoNFe_v1.00.xsd" the part before "_" is "procEventoNFe"; the added prefix makes
    // it "schprocEventoNFe", index 3. A name without "_" is compared whole.
    QString nomeSchema = nome.section(QLatin1Char('_'), 0, 0);
    if (!nomeSchema.startsWith(QLatin1String("sch")))
        nomeSchema.prepend(QLatin1String("sch"));
    for (std::size_t i = 0; i < nomesSchemaDFe.size(); ++i) {
        if (QString::compare(nomeSchema, QLatin1String(nomesSchemaDFe[i]), Qt::CaseInsensitive) == 0)
            return static_cast<TSchemaDFe>(i);
    }
    throw ENexoDFeException(QStringLiteral("\"%1\" não é um valor TSchemaDFe válido.").arg(nomeSchema));
}

}  // namespace kivo
