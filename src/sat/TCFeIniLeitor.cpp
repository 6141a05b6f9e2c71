/*
 * Reads a sale from INI text or an INI file into a TCFe. The first Ler tells text from file name
 * and opens the INI; the second runs the group readers over it through Secoes, which handles
 * alternative key names, number formats and defaults. For a missing key, identification and
 * emitter keep what the document already holds, while customer and totals fall back to blank or
 * zero. The layout version is read first because payments and observations depend on it. Items,
 * payments and observations are appended to lists that nothing here empties.
 */
#include "sat/TCFeIniLeitor.h"

#include "dfe/tabelas/Conversao.h"
#include "dfe/texto/EscapesIni.h"
#include "platform/ini/IniFile.h"
#include "platform/money/Decimal.h"
#include "sat/ENexoSATErro.h"
#include "sat/TCFe.h"

#include <QFileInfo>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Must pad as the section names do: 7 gives "007", so a section called "Produto7" is not found.
QString n3Leitura(int n) { return QString::number(n).rightJustified(3, u'0'); }

// Reads of one INI: a key, else its alternatives, else the default.
class Secoes {
public:
    explicit Secoes(const IniFile &ini) : m_ini(ini) {}

    bool presente(const QString &secao, const QString &chave) const { return m_ini.valueExists(secao, chave); }
    bool existe(const QString &secao) const { return m_ini.sectionExists(secao); }

    // The first name in the list that exists decides and later ones are not consulted: with both
    // xNome and Razao present, xNome wins. The default is returned when none exists.
    QString texto(const QString &secao, std::initializer_list<const char16_t *> chaves, const QString &padrao = {}) const
    {
        for (const char16_t *chave : chaves) {
            const QString k = QString::fromUtf16(chave);
            if (m_ini.valueExists(secao, k))
                return m_ini.readString(secao, k, padrao);
        }
        return padrao;
    }

    // '.' or ',' as decimal separator; with several, only the last one counts.
    Decimal numero(const QString &secao, std::initializer_list<const char16_t *> chaves, const Decimal &padrao = {}) const
    {
        // "1.234,56" has its last separator at the comma, so the point before it goes and
        // "1234.56" is parsed. A lone separator is a decimal one: "1.234" is a little over one,
        // not a thousand. Text that does not parse gives the default.
        QString t = texto(secao, chaves).trimmed();
        const qsizetype ultimo = std::max(t.lastIndexOf(u'.'), t.lastIndexOf(u','));
        if (ultimo >= 0) {
            QString inteira = t.left(ultimo);
            inteira.remove(u'.').remove(u',');
            t = inteira + u'.' + t.mid(ultimo + 1);
        }
        return Decimal::parse(t).value_or(padrao);
    }

    // Used for rates and quantities too, such as pICMS and qBCProd, so they share the precision of
    // Currency.
    Currency moeda(const QString &secao, std::initializer_list<const char16_t *> chaves, const Currency &padrao = {}) const
    {
        return Currency::fromDecimal(numero(secao, chaves, padrao.toDecimal()));
    }

    // The whole text must be a number within int's range: "12a", "1,5" or an overflow gives the
    // default, not a part of the value.
    int inteiro(const QString &secao, std::initializer_list<const char16_t *> chaves, int padrao = 0) const
    {
        bool ok = false;
        const int valor = texto(secao, chaves).trimmed().toInt(&ok);
        return ok ? valor : padrao;
    }

    double real(const QString &secao, std::initializer_list<const char16_t *> chaves, double padrao = 0) const
    {
        return numero(secao, chaves, Decimal::fromDouble(padrao, 10)).toDouble();
    }

private:
    // A reference, so the IniFile must outlive this object; Ler uses both within one call.
    const IniFile &m_ini;
};

// A text that is no code gives the enumeration's first member.
template <typename T>
T codigo(T (*conversao)(bool &, const QString &), const QString &texto)
{
    bool ok = false;
    const T valor = conversao(ok, texto);
    return ok ? valor : T{};
}

// Accepts a day-first or ISO date with its time. Failing both, it takes a day-first date from the
// first ten characters and sets midnight, so "05/03/2024 14:30" loses its time. A lone ISO date
// such as "2024-03-05" matches nothing and gives an invalid value, which the caller ignores.
QDateTime lerMomento(const QString &texto)
{
    const QString t = texto.trimmed();
    for (const QString &formato : {u"dd/MM/yyyy hh:mm:ss"_s, u"yyyy-MM-ddThh:mm:ss"_s})
        if (const QDateTime dh = QDateTime::fromString(t, formato); dh.isValid())
            return dh;
    const QDate data = QDate::fromString(t.left(10), u"dd/MM/yyyy"_s);
    return data.isValid() ? QDateTime(data, QTime(0, 0)) : QDateTime();
}

// Current values are passed as defaults, so data set beforehand, such as signAC or numeroCaixa,
// survives an INI that omits it.
void lerIdentificacao(TCFe &cfe, const Secoes &ini)
{
    const QString s = u"Identificacao"_s;
    cfe::Tide &ide = cfe.ide;
    // The state's letters stand in for a missing cUF: UF=SP under Emitente gives 35. With no UF
    // either, the current code is turned into letters and back.
    const QString uf = ini.texto(u"Emitente"_s, {u"UF"}, CodigoUFParaSigla(ide.cUF));
    ide.cUF = ini.inteiro(s, {u"cUF"}, SiglaUFParaCodigo(uf));
    ide.cNF = ini.inteiro(s, {u"cNF", u"Codigo"}, ide.cNF);
    ide.modelo = ini.inteiro(s, {u"mod", u"Modelo"}, ide.modelo);
    ide.nserieSAT = ini.inteiro(s, {u"nserieSAT"}, ide.nserieSAT);
    ide.nCFe = ini.inteiro(s, {u"nCFe", u"nNF"}, ide.nCFe);
    const QString momento = ini.texto(s, {u"dhEmi", u"dEmi", u"Emissao"});
    // hEmi counts only when there is no date text at all. A date that cannot be read leaves the
    // current moment in place, and hEmi is not tried.
    if (!momento.isEmpty()) {
        if (const QDateTime dh = lerMomento(momento); dh.isValid())
            ide.setdhEmi(dh);
    } else if (const QTime hora = QTime::fromString(ini.texto(s, {u"hEmi"}).trimmed(), u"hh:mm:ss"_s); hora.isValid()) {
        ide.sethEmi(hora);
    }
    ide.cDV = ini.inteiro(s, {u"cDV"}, ide.cDV);
    const QString ambiente = ini.texto(s, {u"tpAmb"}, ide.tpAmb == TTipoAmbiente::taProducao ? u"1"_s : u"2"_s).trimmed();
    // Any text but "1" selects homologation, so a misspelt value does not select production.
    ide.tpAmb = ambiente == u"1"_s ? TTipoAmbiente::taProducao : TTipoAmbiente::taHomologacao;
    ide.CNPJ = ini.texto(s, {u"CNPJ"}, ide.CNPJ);
    ide.signAC = ini.texto(s, {u"signAC"}, ide.signAC);
    ide.assinaturaQRCODE = ini.texto(s, {u"assinaturaQRCODE"}, ide.assinaturaQRCODE);
    ide.numeroCaixa = ini.inteiro(s, {u"numeroCaixa"}, ide.numeroCaixa);
}

// Keeps current values for missing keys, as the identification does. The three codes below test
// presence first, because their conversions turn even an unknown or missing text into a definite
// member, which would replace the current one.
void lerEmitente(TCFe &cfe, const Secoes &ini)
{
    const QString s = u"Emitente"_s;
    cfe::TEmit &e = cfe.Emit;
    e.CNPJ = ini.texto(s, {u"CNPJ", u"CNPJCPF"}, e.CNPJ);
    e.xNome = ini.texto(s, {u"xNome", u"Razao"}, e.xNome);
    e.xFant = ini.texto(s, {u"xFant", u"Fantasia"}, e.xFant);
    e.IE = ini.texto(s, {u"IE"}, e.IE);
    e.IM = ini.texto(s, {u"IM"}, e.IM);
    if (ini.presente(s, u"cRegTrib"_s)) {
        const QString regime = ini.texto(s, {u"cRegTrib"}).trimmed();
        e.cRegTrib = regime == u"1"_s ? TRegTrib::RTSimplesNacional : TRegTrib::RTRegimeNormal;
    }
    if (ini.presente(s, u"cRegTribISSQN"_s)) {
        const int regime = ini.inteiro(s, {u"cRegTribISSQN"}, -1);
        // The position is the code, so the order must not change: 5 gives RTISSMEI. The -1 of an
        // unreadable text and codes above 6 fall back to RTISSNenhum.
        static const TRegTribISSQN ordem[] = {TRegTribISSQN::RTISSNenhum,
                                              TRegTribISSQN::RTISSMicroempresaMunicipal,
                                              TRegTribISSQN::RTISSEstimativa,
                                              TRegTribISSQN::RTISSSociedadeProfissionais,
                                              TRegTribISSQN::RTISSCooperativa,
                                              TRegTribISSQN::RTISSMEI,
                                              TRegTribISSQN::RTISSMEEPP};
        e.cRegTribISSQN = regime >= 0 && regime < int(std::size(ordem)) ? ordem[regime] : ordem[0];
    }
    if (ini.presente(s, u"indRatISSQN"_s))
        e.indRatISSQN = ini.texto(s, {u"indRatISSQN"}).trimmed() == u"N"_s ? TindRatISSQN::irNao : TindRatISSQN::irSim;
    cfe::TenderEmit &end = e.EnderEmit;
    end.xLgr = ini.texto(s, {u"xLgr", u"Logradouro"}, end.xLgr);
    end.nro = ini.texto(s, {u"nro", u"Numero"}, end.nro);
    end.xCpl = ini.texto(s, {u"xCpl", u"Complemento"}, end.xCpl);
    end.xBairro = ini.texto(s, {u"xBairro", u"Bairro"}, end.xBairro);
    end.xMun = ini.texto(s, {u"xMun", u"Cidade"}, end.xMun);
    end.CEP = ini.inteiro(s, {u"CEP"}, end.CEP);
}

// Reads items from "Produto001" on and stops at the first number without a product code, so a gap
// hides what follows: with 001 and 003 present only 001 is read. Each item takes its tax sections
// by the same number.
void lerItens(TCFe &cfe, const Secoes &ini)
{
    for (int i = 1; i <= 999; ++i) {
        const QString s = u"Produto"_s + n3Leitura(i);
        // FIM is both the answer for a missing key and an end mark the INI may hold itself. Codigo
        // is asked first here, so Codigo=FIM ends the list even beside a cProd.
        if (ini.texto(s, {u"Codigo", u"cProd"}, u"FIM"_s) == u"FIM"_s)
            break;
        cfe::TDetCollectionItem &det = cfe.NovoItem();
        det.nItem = i;
        det.infAdProd = ini.texto(s, {u"infAdProd"});
        cfe::TProd &p = det.Prod;
        p.cProd = ini.texto(s, {u"cProd", u"Codigo"});
        p.cEAN = ini.texto(s, {u"cEAN", u"EAN"});
        p.xProd = ini.texto(s, {u"xProd", u"Descricao"});
        p.NCM = ini.texto(s, {u"NCM"});
        p.CEST = ini.texto(s, {u"CEST"});
        p.CFOP = ini.texto(s, {u"CFOP"});
        p.uCom = ini.texto(s, {u"uCom", u"Unidade"});
        p.EhCombustivel = ini.inteiro(s, {u"Combustivel"}) == 1;
        p.qCom = ini.real(s, {u"qCom", u"Quantidade"});
        p.vUnCom = ini.real(s, {u"vUnCom", u"ValorUnitario"});
        p.vProd = ini.moeda(s, {u"vProd", u"ValorTotal"});
        // Truncation needs an explicit "T"; anything else, a missing key included, means rounding.
        p.indRegra = ini.texto(s, {u"indRegra"}, u"A"_s).trimmed() == u"T"_s ? TindRegra::irTruncamento
                                                                              : TindRegra::irArredondamento;
        p.vDesc = ini.moeda(s, {u"vDesc", u"ValorDesconto"});
        p.vOutro = ini.moeda(s, {u"vOutro"});
        p.vItem = ini.moeda(s, {u"vItem"});
        p.vRatDesc = ini.moeda(s, {u"vRatDesc"});
        p.vRatAcr = ini.moeda(s, {u"vRatAcr"});
        det.Imposto.vItem12741 = ini.moeda(s, {u"vItem12741", u"vTotTrib"});

        // The name joins item and entry numbers, so "OBSFISCODET001002" is the second observation
        // of item 1. The first entry without xCampoDet ends the list.
        for (int j = 1; j <= 999; ++j) {
            const QString o = u"OBSFISCODET"_s + n3Leitura(i) + n3Leitura(j);
            const QString campo = ini.texto(o, {u"xCampoDet"});
            if (campo.isEmpty())
                break;
            p.obsFiscoDet.append({campo, ini.texto(o, {u"xTextoDet"})});
        }

        cfe::TImposto &imp = det.Imposto;
        const QString icms = u"ICMS"_s + n3Leitura(i);
        // Either code opens the group; without both, ICMS keeps its initial values. When only
        // CSOSN is given, CST is still read as "00".
        if (ini.texto(icms, {u"CST", u"CSOSN"}, u"FIM"_s) != u"FIM"_s) {
            imp.ICMS.orig = codigo(TextoParaOrigemMercadoria, ini.texto(icms, {u"orig", u"Origem"}, u"0"_s));
            imp.ICMS.CST = codigo(TextoParaCSTIcms, ini.texto(icms, {u"CST"}, u"00"_s));
            imp.ICMS.CSOSN = codigo(TextoParaCSOSNIcms, ini.texto(icms, {u"CSOSN"}));
            imp.ICMS.pICMS = ini.moeda(icms, {u"pICMS", u"Aliquota"});
            imp.ICMS.vICMS = ini.moeda(icms, {u"vICMS", u"Valor"});
        }
        const QString pis = u"PIS"_s + n3Leitura(i);
        // PIS, like COFINS below, is recognised by its CST alone: amounts in a section without
        // that key are not read.
        if (ini.texto(pis, {u"CST"}, u"FIM"_s) != u"FIM"_s) {
            imp.PIS.CST = codigo(TextoParaCstPis, ini.texto(pis, {u"CST"}, u"01"_s));
            imp.PIS.vBC = ini.moeda(pis, {u"vBC", u"ValorBase"});
            imp.PIS.pPIS = ini.moeda(pis, {u"pPIS", u"Aliquota"});
            imp.PIS.qBCProd = ini.moeda(pis, {u"qBCProd", u"Quantidade"});
            imp.PIS.vAliqProd = ini.moeda(pis, {u"vAliqProd", u"ValorAliquota"});
            imp.PIS.vPIS = ini.moeda(pis, {u"vPIS", u"Valor"});
        }
        const QString cofins = u"COFINS"_s + n3Leitura(i);
        if (ini.texto(cofins, {u"CST"}, u"FIM"_s) != u"FIM"_s) {
            imp.COFINS.CST = codigo(TextoParaCstCofins, ini.texto(cofins, {u"CST"}, u"01"_s));
            imp.COFINS.vBC = ini.moeda(cofins, {u"vBC", u"ValorBase"});
            imp.COFINS.pCOFINS = ini.moeda(cofins, {u"pCOFINS", u"Aliquota"});
            imp.COFINS.qBCProd = ini.moeda(cofins, {u"qBCProd", u"Quantidade"});
            imp.COFINS.vAliqProd = ini.moeda(cofins, {u"vAliqProd", u"ValorAliquota"});
            imp.COFINS.vCOFINS = ini.moeda(cofins, {u"vCOFINS", u"Valor"});
        }
        // The substitution groups are read when their base or quantity is given.
        const auto temST = [&ini](const QString &secao) {
            // Presence is what counts, so a base of zero still has the group read.
            return ini.presente(secao, u"ValorBase"_s) || ini.presente(secao, u"Quantidade"_s)
                   || ini.presente(secao, u"vBC"_s) || ini.presente(secao, u"qBCProd"_s);
        };
        const QString pisST = u"PISST"_s + n3Leitura(i);
        if (temST(pisST)) {
            imp.PISST.vBc = ini.moeda(pisST, {u"vBC", u"ValorBase"});
            imp.PISST.pPis = ini.moeda(pisST, {u"pPis", u"AliquotaPerc"});
            imp.PISST.qBCProd = ini.moeda(pisST, {u"qBCProd", u"Quantidade"});
            imp.PISST.vAliqProd = ini.moeda(pisST, {u"vAliqProd", u"AliquotaValor"});
            imp.PISST.vPIS = ini.moeda(pisST, {u"vPIS", u"ValorPISST"});
        }
        const QString cofinsST = u"COFINSST"_s + n3Leitura(i);
        if (temST(cofinsST)) {
            imp.COFINSST.vBC = ini.moeda(cofinsST, {u"vBC", u"ValorBase"});
            imp.COFINSST.pCOFINS = ini.moeda(cofinsST, {u"pCOFINS", u"AliquotaPerc"});
            imp.COFINSST.qBCProd = ini.moeda(cofinsST, {u"qBCProd", u"Quantidade"});
            imp.COFINSST.vAliqProd = ini.moeda(cofinsST, {u"vAliqProd", u"AliquotaValor"});
            imp.COFINSST.vCOFINS = ini.moeda(cofinsST, {u"vCOFINS", u"ValorCOFINSST"});
        }
        const QString issqn = u"ISSQN"_s + n3Leitura(i);
        // Here the section itself is enough, whichever keys it holds.
        if (ini.existe(issqn)) {
            imp.ISSQN.vDeducISSQN = ini.moeda(issqn, {u"vDeducISSQN"});
            imp.ISSQN.vBC = ini.moeda(issqn, {u"vBC", u"ValorBase"});
            imp.ISSQN.vAliq = ini.moeda(issqn, {u"vAliq", u"Aliquota"});
            imp.ISSQN.vISSQN = ini.moeda(issqn, {u"vISSQN", u"ValorISSQN"});
            imp.ISSQN.cMunFG = ini.inteiro(issqn, {u"cMunFG", u"MunicipioFatoGerador"});
            imp.ISSQN.cListServ = ini.texto(issqn, {u"cListServ", u"CodigoServico"});
            imp.ISSQN.cServTribMun = ini.texto(issqn, {u"cServTribMun"});
            imp.ISSQN.cNatOp = ini.inteiro(issqn, {u"cNatOp"});
            // Only "2" gives iiNao; a missing key reads as "0" and gives iiSim.
            imp.ISSQN.indIncFisc =
                ini.texto(issqn, {u"indIncFisc"}, u"0"_s).trimmed() == u"2"_s ? TindIncentivo::iiNao : TindIncentivo::iiSim;
        }
    }
}

// No current values are passed as defaults, so a total missing from the INI becomes zero. Nothing
// is summed from the items either.
void lerTotais(TCFe &cfe, const Secoes &ini)
{
    const QString t = u"Total"_s;
    cfe::TICMSTot &icms = cfe.Total.ICMSTot;
    icms.vICMS = ini.moeda(t, {u"vICMS", u"ValorICMS"});
    icms.vProd = ini.moeda(t, {u"vProd", u"ValorProduto"});
    icms.vDesc = ini.moeda(t, {u"vDesc", u"ValorDesconto"});
    icms.vPIS = ini.moeda(t, {u"vPIS", u"ValorPIS"});
    icms.vCOFINS = ini.moeda(t, {u"vCOFINS", u"ValorCOFINS"});
    icms.vPISST = ini.moeda(t, {u"vPISST", u"ValorPISST"});
    icms.vCOFINSST = ini.moeda(t, {u"vCOFINSST", u"ValorCOFINSST"});
    icms.vOutro = ini.moeda(t, {u"vOutro", u"ValorOutrasDespesas"});
    cfe.Total.vCFe = ini.moeda(t, {u"vCFe", u"ValorNota"});
    cfe.Total.vCFeLei12741 = ini.moeda(t, {u"vCFeLei12741", u"vTotTrib"});
    const QString s = u"ISSQNtot"_s;
    cfe::TISSQNtot &iss = cfe.Total.ISSQNtot;
    iss.vBC = ini.moeda(s, {u"vBC", u"ValorBaseISS"});
    iss.vISS = ini.moeda(s, {u"vISS", u"ValorISSQN"});
    iss.vPIS = ini.moeda(s, {u"vPIS", u"ValorPISISS"});
    iss.vCOFINS = ini.moeda(s, {u"vCOFINS", u"ValorCONFINSISS"});
    iss.vPISST = ini.moeda(s, {u"vPISST", u"ValorPISISSST"});
    iss.vCOFINSST = ini.moeda(s, {u"vCOFINSST", u"ValorCONFINSISSST"});
    // A key under Total wins even when it is zero; otherwise the value comes from DescAcrEntr, the
    // section TCFeIniEscritor writes.
    const auto totalOuDescAcr = [&ini, &t](const char16_t *chave) {
        return ini.presente(t, QString::fromUtf16(chave)) ? ini.moeda(t, {chave}) : ini.moeda(u"DescAcrEntr"_s, {chave});
    };
    cfe.Total.DescAcrEntr.vAcresSubtot = totalOuDescAcr(u"vAcresSubtot");
    cfe.Total.DescAcrEntr.vDescSubtot = totalOuDescAcr(u"vDescSubtot");
    cfe.Pagto.vTroco = ini.moeda(t, {u"vTroco"});
}

// For each number "pag" is tried first and "Pagto" second, so "pag001" may be followed by
// "Pagto002". The list ends at the first number where neither has a payment code.
void lerPagamentos(TCFe &cfe, const Secoes &ini, const Decimal &versao)
{
    for (int i = 1; i <= 999; ++i) {
        QString s = u"pag"_s + n3Leitura(i);
        if (ini.texto(s, {u"cMP", u"tpag"}).trimmed().isEmpty())
            s = u"Pagto"_s + n3Leitura(i);
        if (ini.texto(s, {u"cMP", u"tpag"}).trimmed().isEmpty())
            break;
        cfe::TMPCollectionItem &mp = cfe.Pagto.New();
        mp.cMP = codigo(TextoParaCodigoMP, ini.texto(s, {u"cMP", u"tpag"}, u"01"_s).trimmed());
        mp.vMP = ini.moeda(s, {u"vMP", u"vPag"});
        mp.cAdmC = ini.inteiro(s, {u"cAdmC"});
        // Compared as Decimal and not as double, so 0.09 matches exactly. Below it a cAut in the
        // INI is left out.
        if (versao >= Decimal::parse(u"0.09").value())
            mp.cAut = ini.texto(s, {u"cAut"});
    }
}

// Places the observations by layout: up to 0.07 they go into InfAdic, above it into the document's
// own list, so one INI adds to only one of the two.
void lerObservacoes(TCFe &cfe, const Secoes &ini, const Decimal &versao)
{
    cfe.InfAdic.infCpl = ini.texto(u"DadosAdicionais"_s, {u"infCpl", u"Complemento"});
    for (int i = 1; i <= 999; ++i) {
        const QString s = u"ObsFisco"_s + n3Leitura(i);
        const QString campo = ini.texto(s, {u"xCampo", u"Campo"}, u"FIM"_s);
        if (campo.isEmpty() || campo == u"FIM"_s)
            break;
        const cfe::TobsFiscoCollectionItem obs{campo, ini.texto(s, {u"xTexto", u"Texto"})};
        if (versao <= Decimal::parse(u"0.07").value())
            cfe.InfAdic.obsFisco.append(obs);
        else
            cfe.obsFisco.append(obs);
    }
}

}  // namespace

// Text holding "[", "]" and "=" is taken as INI content, as in "[Total] vCFe=10,00"; anything else
// is a file name. The test comes before the length limit, or longer INI text would be refused. A
// path with all three characters is read as content too.
void TCFeIniLeitor::Ler(TCFe &cfe, const QString &iniArquivoOuString)
{
    if (iniArquivoOuString.contains(u'[') && iniArquivoOuString.contains(u']') && iniArquivoOuString.contains(u'=')) {
        Ler(cfe, IniFile::fromText(DecodificarEscapesIni(iniArquivoOuString)));
        return;
    }
    if (iniArquivoOuString.isEmpty() || iniArquivoOuString.size() > 254)
        throw ENexoSATErro(u"String INI informada não é válida."_s);
    if (!QFileInfo(iniArquivoOuString).isFile())
        throw ENexoSATErro(u"Arquivo: %1 não encontrado."_s.arg(iniArquivoOuString));
    Ler(cfe, IniFile(iniArquivoOuString));
}

void TCFeIniLeitor::Ler(TCFe &cfe, const IniFile &arquivo)
{
    const Secoes ini(arquivo);
    // The current version serves when the INI gives none, and it is settled before the readers
    // that branch on it.
    cfe.infCFe.versaoDadosEnt = ini.moeda(u"infCFe"_s, {u"versao"}, cfe.infCFe.versaoDadosEnt);
    const Decimal versao = cfe.infCFe.versaoDadosEnt.toDecimal();
    lerIdentificacao(cfe, ini);
    lerEmitente(cfe, ini);
    const QString d = u"Destinatario"_s;
    // No current values here: a customer left out of the INI is blanked, so an earlier sale's is
    // not carried over.
    cfe.Dest.CNPJCPF = ini.texto(d, {u"CNPJ", u"CNPJCPF", u"CPF"});
    cfe.Dest.xNome = ini.texto(d, {u"xNome", u"NomeRazao"});
    const QString e = u"Entrega"_s;
    // The street decides: without xLgr the section is skipped and Entrega stays as it was.
    if (!ini.texto(e, {u"xLgr"}).isEmpty()) {
        cfe.Entrega.xLgr = ini.texto(e, {u"xLgr"});
        cfe.Entrega.nro = ini.texto(e, {u"nro"});
        cfe.Entrega.xCpl = ini.texto(e, {u"xCpl"});
        cfe.Entrega.xBairro = ini.texto(e, {u"xBairro"});
        cfe.Entrega.xMun = ini.texto(e, {u"xMun"});
        cfe.Entrega.UF = ini.texto(e, {u"UF"});
    }
    lerItens(cfe, ini);
    lerTotais(cfe, ini);
    lerPagamentos(cfe, ini, versao);
    lerObservacoes(cfe, ini, versao);
}

}  // namespace kivo
