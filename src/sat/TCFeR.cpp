/*
 * Fills a CF-e document from XML text by cutting out one group at a time and reading fields by tag
 * from the group that is current in the reader. LerXml starts with infCFe, because the version
 * found there decides which later fields are read. Items are cut out by plain text search and
 * handed to lerItem, which uses a reader of its own and so leaves the main one undisturbed. Each
 * extraction moves the reader's current group, so fields of an outer group are read before an
 * inner group is extracted, or the outer group is put back first.
 */
#include "sat/TCFeR.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/validacao/Validacoes.h"
#include "sat/TCFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

using enum TTipoCampo;

// Typed reads of the current group of a reader.
struct Campos {
    // Held by reference, so one Campos follows the reader: after each rExtrai the same object
    // reads from the new group.
    TLeitor &l;
    QString texto(const QString &tag) const { return l.rCampo(tcStr, tag).toString(); }
    int inteiro(const QString &tag) const { return l.rCampo(tcInt, tag).toInt(); }
    qint64 inteiro64(const QString &tag) const { return l.rCampo(tcInt64, tag).toLongLong(); }
    Decimal decimal(const QString &tag) const { return l.rCampo(tcDe10, tag).value<Decimal>(); }
    // Keeps four decimal places, with halves going away from zero: 2.00005 becomes 2.0001 and
    // -2.00005 becomes -2.0001.
    Currency moeda(const QString &tag) const { return Currency::fromDecimal(decimal(tag).roundHalfAwayFromZero(4)); }
    double real(const QString &tag) const { return decimal(tag).toDouble(); }
    // A plain text test for the tag without attributes, at any depth of the current group. It
    // tells an absent element from one that is present but empty, which texto cannot.
    bool tem(const QString &tag) const { return l.Grupo.contains(u'<' + tag + u'>'); }
};

// Gives no value for a text that is not a number, so that the caller can keep the version the
// document already has.
std::optional<Currency> versaoDoAtributo(const QString &texto)
{
    // A decimal comma is accepted too: " 0,07 " is parsed as 0.07.
    const std::optional<Decimal> d = Decimal::parse(QString(texto).trimmed().replace(u',', u'.'));
    if (!d)
        return std::nullopt;
    return Currency::fromDecimal(d->roundHalfAwayFromZero(4));
}

// The limit itself counts: with a minimum of 0.08, version 0.08 passes and 0.07 does not. Both
// sides are compared as Currency, not as binary doubles.
bool aPartirDe(const Currency &versao, double minima)
{
    return versao >= Currency::fromDecimal(Decimal::fromDouble(minima));
}

// Reads one complete det element into an item that the caller has already appended to CFe.Det. If
// nItem is not a number the exception leaves that item in the list, together with those read
// before it.
void lerItem(const QString &textoItem, const QString &aspas, cfe::TDetCollectionItem &item, const Currency &versao)
{
    TLeitor l;
    l.Arquivo = textoItem;
    const Campos c{l};
    // The 6 is the length of nItem=, so inicio is the position of the opening quote. In <det
    // nItem="3"> the name starts at 5, inicio is 11, the closing quote is at 13, and the one
    // character at 12 is the number.
    const qsizetype inicio = textoItem.indexOf(u"nItem="_s) + 6;
    const qsizetype fim = textoItem.indexOf(aspas, inicio + 1);
    bool ok = false;
    item.nItem = textoItem.mid(inicio + 1, fim - inicio - 1).trimmed().toInt(&ok);
    if (!ok)
        throw ENexoDFeException(u"'"_s + textoItem.mid(inicio + 1, fim - inicio - 1) + u"' não é um número de item válido"_s);
    // infAdProd sits directly under det, so the whole item is made the current group by hand
    // before any inner group is extracted.
    l.Grupo = textoItem;
    item.infAdProd = c.texto(u"infAdProd"_s);

    if (!l.rExtrai(1, u"prod"_s).isEmpty()) {
        cfe::TProd &p = item.Prod;
        p.cProd = c.texto(u"cProd"_s);
        p.cEAN = c.texto(u"cEAN"_s);
        p.xProd = c.texto(u"xProd"_s);
        p.NCM = c.texto(u"NCM"_s);
        // For an older version the tag is not looked up and the item's CEST stays as it was.
        if (aPartirDe(versao, 0.08))
            p.CEST = c.texto(u"CEST"_s);
        p.CFOP = c.texto(u"CFOP"_s);
        p.uCom = c.texto(u"uCom"_s);
        p.qCom = c.real(u"qCom"_s);
        p.vUnCom = c.real(u"vUnCom"_s);
        p.vProd = c.moeda(u"vProd"_s);
        p.vDesc = c.moeda(u"vDesc"_s);
        p.vOutro = c.moeda(u"vOutro"_s);
        p.vItem = c.moeda(u"vItem"_s);
        p.vRatDesc = c.moeda(u"vRatDesc"_s);
        p.vRatAcr = c.moeda(u"vRatAcr"_s);
        // A missing or unknown indRegra counts as rounding.
        bool okRegra = false;
        p.indRegra = TextoParaIndRegra(okRegra, c.texto(u"indRegra"_s));
        if (!okRegra)
            p.indRegra = TindRegra::irArredondamento;
        // The writer goes the other way and sets indRegra from EhCombustivel, so this flag must be
        // derived here or a document read and written again would lose truncation.
        p.EhCombustivel = p.indRegra == TindRegra::irTruncamento;
        // The loop below moves the current group to each obsFiscoDet. The prod text is kept so
        // that cANP, read after the loop, is again looked up in prod.
        const QString prod = l.Grupo;
        // The last argument is the occurrence number, counted from 1; the first occurrence that is
        // not found ends the loop.
        for (int i = 1; !l.rExtrai(2, u"obsFiscoDet"_s, QString(), i).isEmpty(); ++i) {
            cfe::TobsFiscoDetCollectionItem &obs = p.obsFiscoDet.emplaceBack();
            obs.xCampoDet = l.rAtributo(u"xCampoDet"_s).toString();
            obs.xTextoDet = c.texto(u"xTextoDet"_s);
        }
        l.Grupo = prod;
        p.cANP = c.inteiro64(u"cANP"_s);
    }

    // Each tax below is a second-level group, and several share tags such as CST, vBC and
    // vAliqProd. The reader is therefore put on one tax at a time, with a return to imposto in
    // between.
    if (!l.rExtrai(1, u"imposto"_s).isEmpty()) {
        cfe::TImposto &imp = item.Imposto;
        imp.vItem12741 = c.moeda(u"vItem12741"_s);
        bool ok2 = false;
        // Fields are looked up in the whole ICMS group, so it does not matter which inner group
        // (ICMS00, ICMS40, ICMSSN102 or ICMSSN900) holds them.
        if (!l.rExtrai(2, u"ICMS"_s).isEmpty()) {
            imp.ICMS.orig = TextoParaOrigemMercadoria(ok2, c.texto(u"Orig"_s));
            imp.ICMS.CST = TextoParaCSTIcms(ok2, c.texto(u"CST"_s));
            // Without the tag the field is set to csosnVazio directly, and no empty text goes
            // through the conversion.
            imp.ICMS.CSOSN = c.tem(u"CSOSN"_s) ? TextoParaCSOSNIcms(ok2, c.texto(u"CSOSN"_s)) : TCSOSNIcms::csosnVazio;
            imp.ICMS.pICMS = c.moeda(u"pICMS"_s);
            imp.ICMS.vICMS = c.moeda(u"vICMS"_s);
        }
        l.rExtrai(1, u"imposto"_s);
        if (!l.rExtrai(2, u"PIS"_s).isEmpty()) {
            imp.PIS.CST = TextoParaCstPis(ok2, c.texto(u"CST"_s));
            imp.PIS.vBC = c.moeda(u"vBC"_s);
            imp.PIS.pPIS = c.moeda(u"pPIS"_s);
            imp.PIS.vPIS = c.moeda(u"vPIS"_s);
            imp.PIS.qBCProd = c.moeda(u"qBCProd"_s);
            imp.PIS.vAliqProd = c.moeda(u"vAliqProd"_s);
        }
        l.rExtrai(1, u"imposto"_s);
        if (!l.rExtrai(2, u"PISST"_s).isEmpty()) {
            imp.PISST.vBc = c.moeda(u"vBC"_s);
            imp.PISST.pPis = c.moeda(u"pPIS"_s);
            imp.PISST.qBCProd = c.moeda(u"qBCProd"_s);
            imp.PISST.vAliqProd = c.moeda(u"vAliqProd"_s);
            imp.PISST.vPIS = c.moeda(u"vPIS"_s);
        }
        l.rExtrai(1, u"imposto"_s);
        if (!l.rExtrai(2, u"COFINS"_s).isEmpty()) {
            imp.COFINS.CST = TextoParaCstCofins(ok2, c.texto(u"CST"_s));
            imp.COFINS.vBC = c.moeda(u"vBC"_s);
            imp.COFINS.pCOFINS = c.moeda(u"pCOFINS"_s);
            imp.COFINS.qBCProd = c.moeda(u"qBCProd"_s);
            imp.COFINS.vAliqProd = c.moeda(u"vAliqProd"_s);
            imp.COFINS.vCOFINS = c.moeda(u"vCOFINS"_s);
        }
        l.rExtrai(1, u"imposto"_s);
        if (!l.rExtrai(2, u"COFINSST"_s).isEmpty()) {
            imp.COFINSST.vBC = c.moeda(u"vBC"_s);
            imp.COFINSST.pCOFINS = c.moeda(u"pCOFINS"_s);
            imp.COFINSST.qBCProd = c.moeda(u"qBCProd"_s);
            imp.COFINSST.vAliqProd = c.moeda(u"vAliqProd"_s);
            imp.COFINSST.vCOFINS = c.moeda(u"vCOFINS"_s);
        }
        l.rExtrai(1, u"imposto"_s);
        if (!l.rExtrai(2, u"ISSQN"_s).isEmpty()) {
            cfe::TISSQN &iss = imp.ISSQN;
            iss.vDeducISSQN = c.moeda(u"vDeducISSQN"_s);
            iss.vBC = c.moeda(u"vBC"_s);
            iss.vAliq = c.moeda(u"vAliq"_s);
            iss.vISSQN = c.moeda(u"vISSQN"_s);
            iss.cMunFG = c.inteiro(u"cMunFG"_s);
            iss.cListServ = c.texto(u"cListServ"_s);
            iss.cServTribMun = c.texto(u"cServTribMun"_s);
            // The writer chooses between ICMS and ISSQN by this number: above zero it takes the
            // ISSQN path.
            iss.cNatOp = c.inteiro(u"cNatOp"_s);
            // Just the text 2 means no incentive; any other content, or a missing tag, is taken as
            // iiSim.
            iss.indIncFisc = c.texto(u"indIncFisc"_s) == u"2"_s ? TindIncentivo::iiNao : TindIncentivo::iiSim;
        }
    }
}

}  // namespace

// Leitor.Arquivo must hold the XML before the call. The result is true whenever the method
// returns; an invalid item number is reported by an exception from lerItem.
bool TCFeR::LerXml()
{
    const QString &texto = Leitor.Arquivo;
    // One quote style is assumed for the whole text, judged by the versao attribute. lerItem needs
    // it to find the end of the item number.
    const QString aspas = texto.contains(u"versao='"_s) ? u"'"_s : u"\""_s;
    // The writer emits nserieSAT in full mode only, so its presence marks a complete CF-e.
    // Clearing has to come before the first read, or it would wipe values just taken from the
    // text.
    if (texto.contains(u"<nserieSAT>"_s))
        CFe.Clear();
    const Campos c{Leitor};
    bool ok = false;

    if (!Leitor.rExtrai(1, u"infCFe"_s).isEmpty()) {
        const QString id = Leitor.rAtributo(u"Id="_s).toString();
        // Upper case comes first because remove is case-sensitive: "CFe123" becomes "CFE123" and
        // then "123".
        if (!id.isEmpty())
            CFe.infCFe.ID = id.toUpper().remove(u"CFE"_s);
        if (const auto v = versaoDoAtributo(Leitor.rAtributo(u"versao="_s).toString()))
            CFe.infCFe.versao = *v;
        if (const auto v = versaoDoAtributo(Leitor.rAtributo(u"versaoDadosEnt="_s).toString()))
            CFe.infCFe.versaoDadosEnt = *v;
        // Leading zeros vanish here, so 000100 is stored as 100; the writer pads it back to six
        // digits.
        const int sb = Leitor.rAtributo(u"versaoSB="_s).toString().trimmed().toInt(&ok);
        if (ok)
            CFe.infCFe.versaoSB = sb;
    }
    // Taken after the attributes are read. A text without a versao attribute, such as one written
    // in application mode, is judged by the version the document had before.
    const Currency versao = CFe.infCFe.versao;

    if (!Leitor.rExtrai(1, u"ide"_s).isEmpty()) {
        cfe::Tide &ide = CFe.ide;
        ide.cUF = c.inteiro(u"cUF"_s);
        ide.cNF = c.inteiro(u"cNF"_s);
        ide.modelo = c.inteiro(u"mod"_s);
        ide.nserieSAT = c.inteiro(u"nserieSAT"_s);
        ide.nCFe = c.inteiro(u"nCFe"_s);
        // Date and hour come from separate tags, and a value that does not parse is not passed to
        // its setter.
        const QDate dia = Leitor.rCampo(tcDatCFe, u"dEmi"_s).toDate();
        const QTime hora = Leitor.rCampo(tcHorCFe, u"hEmi"_s).toTime();
        if (dia.isValid())
            ide.setdEmi(dia);
        if (hora.isValid())
            ide.sethEmi(hora);
        ide.cDV = c.inteiro(u"cDV"_s);
        // Just the text 2 selects homologation; a missing or different value means production.
        const QString amb = c.texto(u"tpAmb"_s);
        ide.tpAmb = amb == u"2"_s ? TTipoAmbiente::taHomologacao : TTipoAmbiente::taProducao;
        ide.CNPJ = c.texto(u"CNPJ"_s);
        ide.signAC = c.texto(u"signAC"_s);
        ide.assinaturaQRCODE = c.texto(u"assinaturaQRCODE"_s);
        ide.numeroCaixa = c.inteiro(u"numeroCaixa"_s);
    }

    if (!Leitor.rExtrai(1, u"emit"_s).isEmpty()) {
        cfe::TEmit &e = CFe.Emit;
        // A blank field in the text does not erase the emitter's data, so what the application has
        // already filled in survives a merge.
        const auto substituir = [](QString &campo, const QString &lido) {
            if (!lido.trimmed().isEmpty())
                campo = lido;
        };
        substituir(e.CNPJ, Leitor.rCampoCNPJCPF());
        substituir(e.xNome, c.texto(u"xNome"_s));
        substituir(e.xFant, c.texto(u"xFant"_s));
        substituir(e.IE, c.texto(u"IE"_s));
        substituir(e.IM, c.texto(u"IM"_s));
        if (!c.texto(u"cRegTrib"_s).isEmpty())
            e.cRegTrib = TextoParaRegTrib(ok, c.texto(u"cRegTrib"_s));
        if (!c.texto(u"cRegTribISSQN"_s).isEmpty())
            e.cRegTribISSQN = TextoParaRegTribISSQN(ok, c.texto(u"cRegTribISSQN"_s));
        if (!c.texto(u"indRatISSQN"_s).isEmpty())
            e.indRatISSQN = TextoParaIndRatISSQN(ok, c.texto(u"indRatISSQN"_s));
        // Extracted after the direct fields of emit, since it moves the current group. Unlike
        // those fields, the address is replaced as a whole: a blank line of it overwrites the old
        // one.
        if (!Leitor.rExtrai(2, u"enderEmit"_s).isEmpty()) {
            cfe::TenderEmit &end = e.EnderEmit;
            end.xLgr = c.texto(u"xLgr"_s);
            end.nro = c.texto(u"nro"_s);
            end.xCpl = c.texto(u"xCpl"_s);
            end.xBairro = c.texto(u"xBairro"_s);
            end.xMun = c.texto(u"xMun"_s);
            end.CEP = c.inteiro(u"CEP"_s);
        }
    }

    // Once dest is found, both fields are overwritten, even by blanks.
    if (!Leitor.rExtrai(1, u"dest"_s).isEmpty()) {
        CFe.Dest.CNPJCPF = Leitor.rCampoCNPJCPF();
        CFe.Dest.xNome = c.texto(u"xNome"_s);
    }

    if (!Leitor.rExtrai(1, u"entrega"_s).isEmpty()) {
        cfe::TEntrega &e = CFe.Entrega;
        e.xLgr = c.texto(u"xLgr"_s);
        e.nro = c.texto(u"nro"_s);
        e.xCpl = c.texto(u"xCpl"_s);
        e.xBairro = c.texto(u"xBairro"_s);
        e.xMun = c.texto(u"xMun"_s);
        e.UF = c.texto(u"UF"_s);
    }

    // The items lie between the first det and the totals.
    const qsizetype inicioItens = texto.indexOf(u"<det nItem="_s);
    const qsizetype fimItens = texto.indexOf(u"<total"_s);
    // Without a total group after the first det no item is read, because the end of the item area
    // is then unknown.
    if (inicioItens >= 0 && fimItens > inicioItens) {
        QString itens = texto.mid(inicioItens, fimItens - inicioItens);
        while (true) {
            const qsizetype i = itens.indexOf(u"<det nItem="_s);
            if (i < 0)
                break;
            // Each pass cuts one item off the front; the 6 is the length of </det>. An item with
            // no closing tag takes all the remaining text and is the last one.
            const qsizetype f = itens.indexOf(u"</det>"_s, i);
            const QString umItem = f < 0 ? itens.mid(i) : itens.mid(i, f + 6 - i);
            itens = f < 0 ? QString() : itens.mid(f + 6);
            lerItem(umItem, aspas, CFe.Det.emplaceBack(), versao);
        }
    }

    if (!Leitor.rExtrai(1, u"total"_s).isEmpty()) {
        // The two totals are read while total is current. ICMSTot and ISSQNtot share tags such as
        // vPIS and vCOFINS, so each has to be extracted before its own values are read.
        cfe::TTotal &t = CFe.Total;
        t.vCFe = c.moeda(u"vCFe"_s);
        t.vCFeLei12741 = c.moeda(u"vCFeLei12741"_s);
        if (!Leitor.rExtrai(2, u"ICMSTot"_s).isEmpty()) {
            t.ICMSTot.vICMS = c.moeda(u"vICMS"_s);
            t.ICMSTot.vProd = c.moeda(u"vProd"_s);
            t.ICMSTot.vDesc = c.moeda(u"vDesc"_s);
            t.ICMSTot.vPIS = c.moeda(u"vPIS"_s);
            t.ICMSTot.vCOFINS = c.moeda(u"vCOFINS"_s);
            t.ICMSTot.vPISST = c.moeda(u"vPISST"_s);
            t.ICMSTot.vCOFINSST = c.moeda(u"vCOFINSST"_s);
            t.ICMSTot.vOutro = c.moeda(u"vOutro"_s);
        }
        if (!Leitor.rExtrai(2, u"ISSQNtot"_s).isEmpty()) {
            t.ISSQNtot.vBC = c.moeda(u"vBC"_s);
            t.ISSQNtot.vISS = c.moeda(u"vISS"_s);
            t.ISSQNtot.vPIS = c.moeda(u"vPIS"_s);
            t.ISSQNtot.vCOFINS = c.moeda(u"vCOFINS"_s);
            t.ISSQNtot.vPISST = c.moeda(u"vPISST"_s);
            t.ISSQNtot.vCOFINSST = c.moeda(u"vCOFINSST"_s);
        }
        if (!Leitor.rExtrai(2, u"DescAcrEntr"_s).isEmpty()) {
            t.DescAcrEntr.vDescSubtot = c.moeda(u"vDescSubtot"_s);
            t.DescAcrEntr.vAcresSubtot = c.moeda(u"vAcresSubtot"_s);
        }
    }

    if (!Leitor.rExtrai(1, u"pgto"_s).isEmpty()) {
        // Read before the loop, which moves the current group from pgto to the single payments.
        CFe.Pagto.vTroco = c.moeda(u"vTroco"_s);
        for (int i = 1; !Leitor.rExtrai(2, u"MP"_s, QString(), i).isEmpty(); ++i) {
            cfe::TMPCollectionItem &mp = CFe.Pagto.New();
            mp.cMP = TextoParaCodigoMP(ok, c.texto(u"cMP"_s));
            // A payment with an unknown code is kept and counted as cash.
            if (!ok)
                mp.cMP = TCodigoMP::mpDinheiro;
            mp.vMP = c.moeda(u"vMP"_s);
            mp.cAdmC = c.inteiro(u"cAdmC"_s);
            if (aPartirDe(versao, 0.09))
                mp.cAut = c.texto(u"cAut"_s);
        }
    }

    // Reads the obsFisco groups at the given level into lista and, with copiar, into the
    // document's own list as well.
    const auto lerObs = [&](int nivel, QList<cfe::TobsFiscoCollectionItem> &lista, bool copiar) {
        for (int i = 1; !Leitor.rExtrai(nivel, u"obsFisco"_s, QString(), i).isEmpty(); ++i) {
            cfe::TobsFiscoCollectionItem obs;
            obs.xCampo = Leitor.rAtributo(u"xCampo"_s).toString();
            obs.xTexto = c.texto(u"xTexto"_s);
            lista.append(obs);
            if (copiar)
                CFe.obsFisco.append(obs);
        }
    };
    if (!Leitor.rExtrai(1, u"infAdic"_s).isEmpty()) {
        CFe.InfAdic.infCpl = c.texto(u"infCpl"_s);
        // Before 0.08 these observations lie inside infAdic. They are copied so that CFe.obsFisco
        // holds them in the old layout as in the new one.
        if (!aPartirDe(versao, 0.08))
            lerObs(2, CFe.InfAdic.obsFisco, true);
    }
    if (aPartirDe(versao, 0.08)) {
        // The document-level observations follow infAdic inside infCFe.
        Leitor.rExtrai(1, u"infCFe"_s);
        QString grupo = Leitor.Grupo;
        const qsizetype fimInfAdic = grupo.indexOf(u"</infAdic>"_s);
        const qsizetype inicioInfAdic = grupo.indexOf(u"<infAdic"_s);
        // infAdic is cut out of the copy so that an obsFisco inside it is not taken for a
        // document-level one. The 10 is the length of </infAdic>; if either tag is missing nothing
        // is cut.
        if (inicioInfAdic >= 0 && fimInfAdic > inicioInfAdic)
            grupo.remove(inicioInfAdic, fimInfAdic + 10 - inicioInfAdic);
        // A second reader works on the shortened copy, while Leitor keeps the full text.
        TLeitor l;
        l.Arquivo = grupo;
        for (int i = 1; !l.rExtrai(1, u"obsFisco"_s, QString(), i).isEmpty(); ++i) {
            cfe::TobsFiscoCollectionItem &obs = CFe.obsFisco.emplaceBack();
            obs.xCampo = l.rAtributo(u"xCampo"_s).toString();
            obs.xTexto = l.rCampo(tcStr, u"xTexto"_s).toString();
        }
    }

    // The signature stands outside infCFe, so the whole text becomes the current group for the
    // last reads.
    Leitor.Grupo = texto;
    CFe.signature.URI = Leitor.rAtributo(u"URI"_s, u"Reference"_s).toString();
    CFe.signature.DigestValue = c.texto(u"DigestValue"_s);
    CFe.signature.SignatureValue = c.texto(u"SignatureValue"_s);
    CFe.signature.X509Certificate = c.texto(u"X509Certificate"_s);
    return true;
}

}  // namespace kivo
