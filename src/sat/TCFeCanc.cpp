#include "sat/TCFeCanc.h"

#include "sat/ENexoSATErro.h"
#include "sat/LeituraCFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

void TCFeCanc::Clear() { *this = TCFeCanc(); }

QString TCFeCanc::GerarXMLAplicacao() const
{
    auto campo = [](const QString &tag, const QString &valor) {
        return u"<"_s + tag + u">"_s + valor.toHtmlEscaped() + u"</"_s + tag + u">"_s;
    };
    QString dest;
    if (!Dest.CNPJCPF.isEmpty())
        dest = campo(Dest.CNPJCPF.size() == 14 ? u"CNPJ"_s : u"CPF"_s, Dest.CNPJCPF);
    return u"<CFeCanc><infCFe chCanc=\""_s + infCFe.chCanc.toHtmlEscaped() + u"\"><ide>"_s + campo(u"CNPJ"_s, ide.CNPJ)
           + campo(u"signAC"_s, ide.signAC) + campo(u"numeroCaixa"_s, QString::number(ide.numeroCaixa).rightJustified(3, u'0'))
           + u"</ide><emit/><dest>"_s + dest + u"</dest><total/><infAdic/></infCFe></CFeCanc>"_s;
}

void TCFeCanc::SetXMLString(const QString &xml)
{
    if (!xml.contains(u"<CFeCanc"_s) || LeituraCFe::Elemento(xml, u"infCFe"_s).isEmpty())
        throw ENexoSATErro(u"Arquivo XML do CFe de cancelamento inválido"_s);
    Clear();
    XMLOriginal = xml;
    infCFe.ID = LeituraCFe::Chave(LeituraCFe::Atributo(xml, u"infCFe"_s, u"Id"_s));
    infCFe.chCanc = LeituraCFe::Atributo(xml, u"infCFe"_s, u"chCanc"_s);
    infCFe.versao = LeituraCFe::Atributo(xml, u"infCFe"_s, u"versao"_s).toDouble();
    const QString inf = LeituraCFe::Elemento(xml, u"infCFe"_s);
    infCFe.dEmi = LeituraCFe::Data(LeituraCFe::Elemento(inf, u"dEmi"_s));
    infCFe.hEmi = LeituraCFe::Hora(LeituraCFe::Elemento(inf, u"hEmi"_s));
    const QString i = LeituraCFe::Elemento(xml, u"ide"_s);
    ide.CNPJ = LeituraCFe::Elemento(i, u"CNPJ"_s);
    ide.signAC = LeituraCFe::Elemento(i, u"signAC"_s);
    ide.numeroCaixa = LeituraCFe::Elemento(i, u"numeroCaixa"_s).toInt();
    ide.dEmi = LeituraCFe::Data(LeituraCFe::Elemento(i, u"dEmi"_s));
    ide.hEmi = LeituraCFe::Hora(LeituraCFe::Elemento(i, u"hEmi"_s));
    Emit.CNPJ = LeituraCFe::Elemento(LeituraCFe::Elemento(xml, u"emit"_s), u"CNPJ"_s);
    const QString d = LeituraCFe::Elemento(xml, u"dest"_s);
    Dest.CNPJCPF = LeituraCFe::Elemento(d, u"CNPJ"_s);
    if (Dest.CNPJCPF.isEmpty())
        Dest.CNPJCPF = LeituraCFe::Elemento(d, u"CPF"_s);
}

void TCFeCanc::SaveToFile(const QString &arquivo) const { LeituraCFe::Gravar(arquivo, XMLOriginal.toUtf8()); }

}  // namespace kivo
