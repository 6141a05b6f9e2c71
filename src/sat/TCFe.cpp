#include "sat/TCFe.h"

#include "sat/ENexoSATErro.h"
#include "sat/LeituraCFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

void TCFe::Clear() { *this = TCFe(); }

void TCFe::SetXMLString(const QString &xml)
{
    const QString inf = LeituraCFe::Elemento(xml, u"infCFe"_s);
    if (inf.isEmpty() || !xml.contains(u"<CFe"_s))
        throw ENexoSATErro(u"Arquivo XML do CFe inválido"_s);
    Clear();
    XMLOriginal = xml;
    infCFe.ID = LeituraCFe::Chave(LeituraCFe::Atributo(xml, u"infCFe"_s, u"Id"_s));
    infCFe.versao = LeituraCFe::Atributo(xml, u"infCFe"_s, u"versao"_s).toDouble();
    infCFe.versaoDadosEnt = LeituraCFe::Atributo(xml, u"infCFe"_s, u"versaoDadosEnt"_s).toDouble();
    infCFe.versaoSB = LeituraCFe::Atributo(xml, u"infCFe"_s, u"versaoSB"_s);
    const QString i = LeituraCFe::Elemento(xml, u"ide"_s);
    ide.cUF = LeituraCFe::Elemento(i, u"cUF"_s).toInt();
    ide.cNF = LeituraCFe::Elemento(i, u"cNF"_s).toInt();
    ide.modelo = LeituraCFe::Elemento(i, u"mod"_s).toInt();
    ide.nserieSAT = LeituraCFe::Elemento(i, u"nserieSAT"_s).toInt();
    ide.nCFe = LeituraCFe::Elemento(i, u"nCFe"_s).toInt();
    ide.dEmi = LeituraCFe::Data(LeituraCFe::Elemento(i, u"dEmi"_s));
    ide.hEmi = LeituraCFe::Hora(LeituraCFe::Elemento(i, u"hEmi"_s));
    ide.cDV = LeituraCFe::Elemento(i, u"cDV"_s).toInt();
    ide.tpAmb = LeituraCFe::Elemento(i, u"tpAmb"_s) == u"1" ? TTipoAmbiente::taProducao : TTipoAmbiente::taHomologacao;
    ide.CNPJ = LeituraCFe::Elemento(i, u"CNPJ"_s);
    ide.signAC = LeituraCFe::Elemento(i, u"signAC"_s);
    ide.assinaturaQRCODE = LeituraCFe::Elemento(i, u"assinaturaQRCODE"_s);
    ide.numeroCaixa = LeituraCFe::Elemento(i, u"numeroCaixa"_s).toInt();
    const QString e = LeituraCFe::Elemento(xml, u"emit"_s);
    Emit.CNPJ = LeituraCFe::Elemento(e, u"CNPJ"_s);
    Emit.IE = LeituraCFe::Elemento(e, u"IE"_s);
    Emit.IM = LeituraCFe::Elemento(e, u"IM"_s);
    const QString d = LeituraCFe::Elemento(xml, u"dest"_s);
    Dest.CNPJCPF = LeituraCFe::Elemento(d, u"CNPJ"_s);
    if (Dest.CNPJCPF.isEmpty())
        Dest.CNPJCPF = LeituraCFe::Elemento(d, u"CPF"_s);
    vCFe = LeituraCFe::Elemento(LeituraCFe::Elemento(xml, u"total"_s), u"vCFe"_s);
}

void TCFe::SaveToFile(const QString &arquivo) const { LeituraCFe::Gravar(arquivo, XMLOriginal.toUtf8()); }

}  // namespace kivo
