/*
 * Fills a TCFeCanc from a cancellation's XML text, group by group. rExtrai selects a group as the
 * reader's Grupo and the field reads that follow look inside it, so each block depends on the
 * extraction just before it. The text must be in Leitor.Arquivo before LerXml is called. An absent
 * group leaves its fields as Clear set them, and the result is true in either case.
 */
#include "sat/TCFeCancR.h"

#include "sat/TCFeCanc.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {
using enum TTipoCampo;
}

bool TCFeCancR::LerXml()
{
    CFeCanc.Clear();
    TLeitor &l = Leitor;
    const auto texto = [&](const QString &tag) { return l.rCampo(tcStr, tag).toString(); };
    const auto inteiro = [&](const QString &tag) { return l.rCampo(tcInt, tag).toInt(); };
    const auto dataHora = [&](DataHoraCFe &alvo) {
        const QDate dia = l.rCampo(tcDatCFe, u"dEmi"_s).toDate();
        const QTime hora = l.rCampo(tcHorCFe, u"hEmi"_s).toTime();
        // Date and time are set separately, and one that cannot be read leaves the cleared value
        // alone.
        if (dia.isValid())
            alvo.setdEmi(dia);
        if (hora.isValid())
            alvo.sethEmi(hora);
    };

    if (!l.rExtrai(1, u"infCFe"_s).isEmpty()) {
        cfecanc::TInfCFe &inf = CFeCanc.infCFe;
        // Upper case comes first so that the prefix matches in any spelling: "CFe3524" becomes
        // "CFE3524" and then "3524".
        inf.ID = l.rAtributo(u"Id="_s).toString().toUpper().remove(u"CFE"_s);
        inf.versao = l.rAtributo(u"versao="_s).toString().trimmed().replace(u',', u'.').toDouble();
        inf.chCanc = l.rAtributo(u"chCanc="_s).toString();
        // The first pair of the group is the infCFe's own (the ide's comes after it).
        const QString grupo = l.Grupo;
        // Cuts the search at ide, or an infCFe without a pair of its own would take ide's date and
        // time. With no ide the whole group is searched.
        const qsizetype ide = grupo.indexOf(u"<ide>"_s);
        l.Grupo = ide >= 0 ? grupo.left(ide) : grupo;
        dataHora(inf);
        l.Grupo = grupo;
    }
    if (!l.rExtrai(1, u"ide"_s).isEmpty()) {
        cfecanc::Tide &ide = CFeCanc.ide;
        ide.cUF = inteiro(u"cUF"_s);
        ide.cNF = inteiro(u"cNF"_s);
        ide.modelo = inteiro(u"mod"_s);
        ide.nserieSAT = inteiro(u"nserieSAT"_s);
        ide.nCFe = inteiro(u"nCFe"_s);
        dataHora(ide);
        ide.cDV = inteiro(u"cDV"_s);
        ide.CNPJ = texto(u"CNPJ"_s);
        ide.signAC = texto(u"signAC"_s);
        ide.assinaturaQRCODE = texto(u"assinaturaQRCODE"_s);
        ide.numeroCaixa = inteiro(u"numeroCaixa"_s);
    }
    if (!l.rExtrai(1, u"emit"_s).isEmpty()) {
        cfecanc::TEmit &e = CFeCanc.Emit;
        e.CNPJ = l.rCampoCNPJCPF();
        e.xNome = texto(u"xNome"_s);
        e.xFant = texto(u"xFant"_s);
        e.IE = texto(u"IE"_s);
        e.IM = texto(u"IM"_s);
        // This extraction moves Grupo into the address, so the fields of emit itself are read
        // before it.
        if (!l.rExtrai(2, u"enderEmit"_s).isEmpty()) {
            e.EnderEmit.xLgr = texto(u"xLgr"_s);
            e.EnderEmit.nro = texto(u"nro"_s);
            e.EnderEmit.xCpl = texto(u"xCpl"_s);
            e.EnderEmit.xBairro = texto(u"xBairro"_s);
            e.EnderEmit.xMun = texto(u"xMun"_s);
            e.EnderEmit.CEP = inteiro(u"CEP"_s);
        }
    }
    if (!l.rExtrai(1, u"dest"_s).isEmpty())
        CFeCanc.Dest.CNPJCPF = l.rCampoCNPJCPF();
    if (!l.rExtrai(1, u"total"_s).isEmpty())
        CFeCanc.Total.vCFe = Currency::fromDecimal(l.rCampo(tcDe2, u"vCFe"_s).value<Decimal>());
    if (!l.rExtrai(1, u"infAdic"_s).isEmpty()) {
        // Occurrences count from 1 and the loop ends at the first one not found.
        for (int i = 1; !l.rExtrai(2, u"obsFisco"_s, QString(), i).isEmpty(); ++i) {
            cfe::TobsFiscoCollectionItem &obs = CFeCanc.InfAdic.obsFisco.emplaceBack();
            obs.xCampo = l.rAtributo(u"xCampo"_s).toString();
            obs.xTexto = texto(u"xTexto"_s);
        }
    }
    // The signature lies outside infCFe, so the search goes back to the whole text.
    l.Grupo = l.Arquivo;
    CFeCanc.signature.URI = l.rAtributo(u"URI"_s, u"Reference"_s).toString();
    CFeCanc.signature.DigestValue = texto(u"DigestValue"_s);
    CFeCanc.signature.SignatureValue = texto(u"SignatureValue"_s);
    CFeCanc.signature.X509Certificate = texto(u"X509Certificate"_s);
    return true;
}

}  // namespace kivo
