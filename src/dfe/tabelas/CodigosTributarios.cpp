/*
 * Converts the tax codes of a document item between enumeration members and text, through tables
 * built on first use and kept for later calls. One table serves both directions for goods origin,
 * CSOSN, PIS and COFINS; the ICMS CST draws three tables from one array, because its written code,
 * read code and group id can differ. After a conversion from text the caller must test ok, since
 * an unknown code still returns the member of the first row.
 */
#include "dfe/tabelas/CodigosTributarios.h"

#include "dfe/tabelas/TabelaConversao.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const TabelaConversao<TOrigemMercadoria> &tabelaOrigemMercadoria()
{
    static const TabelaConversao<TOrigemMercadoria> tabela = [] {
        TabelaConversao<TOrigemMercadoria> t;
        // oeNacional .. oeReservadoParaUsoFuturo are "0" .. "9" in member order.
        for (int i = 0; i <= 9; ++i)
            t.adicionar(QString::number(i), static_cast<TOrigemMercadoria>(i));
        // Empty text is a valid code here: it reads as oeVazio with ok true, while an unknown text
        // such as "X" gives oeNacional, the first row, with ok false.
        t.adicionar(QString(), TOrigemMercadoria::oeVazio);
        return t;
    }();
    return tabela;
}

const TabelaConversao<TCSOSNIcms> &tabelaCSOSNIcms()
{
    using enum TCSOSNIcms;
    static const TabelaConversao<TCSOSNIcms> tabela{
        {QString(), csosnVazio}, {u"101"_s, csosn101}, {u"102"_s, csosn102}, {u"103"_s, csosn103},
        {u"201"_s, csosn201},    {u"202"_s, csosn202}, {u"203"_s, csosn203}, {u"300"_s, csosn300},
        {u"400"_s, csosn400},    {u"500"_s, csosn500}, {u"900"_s, csosn900},
    };
    return tabela;
}

// One member with its text for each of three uses. Reading needs its own column because written
// codes repeat: "90" is written for cst90, cstICMSOutraUF and cstPart90, so the last two are read
// from "91" and "90part" and plain "90" stays with cst90. An empty idGrupo means no group id.
struct LinhaCST {
    TCSTIcms valor;
    const char *escrito;
    const char *lido;
    const char *idGrupo;
};

// Row order matters: it decides which row wins and which member an unknown code reads as.
constexpr LinhaCST linhasCST[] = {
    {TCSTIcms::cstVazio, "", "", ""},
    {TCSTIcms::cst00, "00", "00", "02"},
    {TCSTIcms::cst10, "10", "10", "03"},
    {TCSTIcms::cst20, "20", "20", "04"},
    {TCSTIcms::cst30, "30", "30", "05"},
    {TCSTIcms::cst40, "40", "40", "06"},
    {TCSTIcms::cst41, "41", "41", "06"},
    {TCSTIcms::cst45, "45", "45", ""},
    {TCSTIcms::cst50, "50", "50", "06"},
    {TCSTIcms::cst51, "51", "51", "07"},
    {TCSTIcms::cst60, "60", "60", "08"},
    {TCSTIcms::cst70, "70", "70", "09"},
    {TCSTIcms::cst80, "80", "80", "10"},
    {TCSTIcms::cst81, "81", "81", "11"},
    {TCSTIcms::cst90, "90", "90", "12"},
    {TCSTIcms::cstICMSOutraUF, "90", "91", ""},
    {TCSTIcms::cstICMSSN, "SN", "SN", ""},
    {TCSTIcms::cstPart10, "10", "10part", "10a"},
    {TCSTIcms::cstPart90, "90", "90part", "10a"},
    {TCSTIcms::cstRep41, "41", "41rep", "10b"},
    {TCSTIcms::cstRep60, "60", "60rep", "10b"},
    {TCSTIcms::cst02, "02", "02", "13"},
    {TCSTIcms::cst15, "15", "15", "14"},
    {TCSTIcms::cst53, "53", "53", "15"},
    {TCSTIcms::cst61, "61", "61", "16"},
};

// The pointer to member picks the text column, so the three tables keep the same rows in the same
// order. A member without a row, such as cst01, converts to empty text.
TabelaConversao<TCSTIcms> tabelaCST(const char *LinhaCST::*coluna)
{
    TabelaConversao<TCSTIcms> t;
    for (const LinhaCST &linha : linhasCST)
        t.adicionar(QString::fromLatin1(linha.*coluna), linha.valor);
    return t;
}

const TabelaConversao<TCSTIcms> &tabelaCSTEscrita()
{
    static const TabelaConversao<TCSTIcms> tabela = tabelaCST(&LinhaCST::escrito);
    return tabela;
}

const TabelaConversao<TCSTIcms> &tabelaCSTLeitura()
{
    static const TabelaConversao<TCSTIcms> tabela = tabelaCST(&LinhaCST::lido);
    return tabela;
}

const TabelaConversao<TCSTIcms> &tabelaCSTIdGrupo()
{
    static const TabelaConversao<TCSTIcms> tabela = tabelaCST(&LinhaCST::idGrupo);
    return tabela;
}

// Position pairs a code with its member: 49 stands at index 9, the ordinal of both pis49 and
// cof49. A code inserted here needs a member at the same place in both enumerations, or the later
// codes shift.
constexpr int codigosCstPisCofins[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  49, 50, 51, 52, 53, 54, 55, 56,
                                       60, 61, 62, 63, 64, 65, 66, 67, 70, 71, 72, 73, 74, 75, 98, 99};

// PIS and COFINS share the codes; their members are in code order.
template <typename E>
const TabelaConversao<E> &tabelaCstPisCofins()
{
    static const TabelaConversao<E> tabela = [] {
        TabelaConversao<E> t;
        int ordinal = 0;
        // Padding turns 1 into "01". The text "1" therefore matches no row and gives the first
        // member with ok false.
        for (int codigo : codigosCstPisCofins)
            t.adicionar(QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0')), static_cast<E>(ordinal++));
        return t;
    }();
    return tabela;
}

}  // namespace

QString OrigemMercadoriaParaTexto(TOrigemMercadoria valor) { return tabelaOrigemMercadoria().paraTexto(valor); }
TOrigemMercadoria TextoParaOrigemMercadoria(bool &ok, const QString &texto)
{
    return tabelaOrigemMercadoria().paraEnumerado(ok, texto);
}

QString CSOSNIcmsParaTexto(TCSOSNIcms valor) { return tabelaCSOSNIcms().paraTexto(valor); }
TCSOSNIcms TextoParaCSOSNIcms(bool &ok, const QString &texto) { return tabelaCSOSNIcms().paraEnumerado(ok, texto); }

// Members of one group share a suffix, so csosn103, csosn300 and csosn400 all give "102".
// CSOSNIcmsParaIdGrupo must group the members in the same way, or a group's name and id would
// disagree.
QString CSOSNIcmsParaSufixoGrupo(TCSOSNIcms valor)
{
    using enum TCSOSNIcms;
    switch (valor) {
    case csosn101: return u"101"_s;
    case csosn102: case csosn103: case csosn300: case csosn400: return u"102"_s;
    case csosn201: return u"201"_s;
    case csosn202: case csosn203: return u"202"_s;
    case csosn500: return u"500"_s;
    case csosn900: return u"900"_s;
    case csosnVazio: break;
    }
    return {};
}

QString CSOSNIcmsParaIdGrupo(TCSOSNIcms valor)
{
    using enum TCSOSNIcms;
    switch (valor) {
    case csosn101: return u"10c"_s;
    case csosn102: case csosn103: case csosn300: case csosn400: return u"10d"_s;
    case csosn201: return u"10e"_s;
    case csosn202: case csosn203: return u"10f"_s;
    case csosn500: return u"10g"_s;
    case csosn900: return u"10h"_s;
    case csosnVazio: break;
    }
    return {};
}

QString CSTIcmsParaTexto(TCSTIcms valor) { return tabelaCSTEscrita().paraTexto(valor); }
// Text from CSTIcmsParaTexto can read back as another member: cstRep41 is written "41", which
// reads as cst41. Getting cstRep41 takes the text "41rep".
TCSTIcms TextoParaCSTIcms(bool &ok, const QString &texto) { return tabelaCSTLeitura().paraEnumerado(ok, texto); }
QString CSTIcmsParaIdGrupo(TCSTIcms valor) { return tabelaCSTIdGrupo().paraTexto(valor); }

QString CstPisParaTexto(TCstPis valor) { return tabelaCstPisCofins<TCstPis>().paraTexto(valor); }
TCstPis TextoParaCstPis(bool &ok, const QString &texto) { return tabelaCstPisCofins<TCstPis>().paraEnumerado(ok, texto); }

QString CstCofinsParaTexto(TCstCofins valor) { return tabelaCstPisCofins<TCstCofins>().paraTexto(valor); }
TCstCofins TextoParaCstCofins(bool &ok, const QString &texto)
{
    return tabelaCstPisCofins<TCstCofins>().paraEnumerado(ok, texto);
}

}  // namespace kivo
