/*
 * Adds the NF-e and NFC-e settings to the general ones: Assign, GravarIni and LerIni run the base
 * version first and then handle the fields added here. Values read or copied pass through the
 * setters where one exists, so the CSC identifier keeps its padded form whatever the source. Both
 * INI methods take the section name from the owning TConfiguracoes, and the CSC itself is neither
 * written nor read.
 */
#include "dfe/conf/TGeralConfNFe.h"

#include "dfe/conf/LeitorIni.h"
#include "dfe/conf/TConfiguracoes.h"
#include "platform/ini/IniFile.h"

using namespace Qt::StringLiterals;

namespace kivo {

TGeralConfNFe::TGeralConfNFe(TConfiguracoes *AConfiguracoes) : TGeralConf(AConfiguracoes) {}

void TGeralConfNFe::setModeloDF(TModeloDF valor) { m_modelo = valor; }

void TGeralConfNFe::setIdCSC(const QString &valor)
{
    // The stored text given back is left alone, so an identifier never set stays empty when it is
    // assigned empty text. Other text is parsed: "abc" becomes "000000", and "1234567", longer
    // than the padding, stays whole.
    if (valor == m_idCSC)
        return;
    bool ok = false;
    const int numero = valor.trimmed().toInt(&ok);
    m_idCSC = QString::number(ok ? numero : 0).rightJustified(6, u'0');
}

void TGeralConfNFe::setCSC(const QString &valor)
{
    if (valor != m_csc)
        m_csc = valor.trimmed();
}

void TGeralConfNFe::Assign(const TGeralConf &DeGeralConf)
{
    TGeralConf::Assign(DeGeralConf);
    // A source that is a plain TGeralConf supplies only the base fields; the NF-e ones here keep
    // their values.
    const auto *nfe = dynamic_cast<const TGeralConfNFe *>(&DeGeralConf);
    if (nfe == nullptr)
        return;
    setModeloDF(nfe->ModeloDF());
    VersaoDF = nfe->VersaoDF;
    AtualizarXMLCancelado = nfe->AtualizarXMLCancelado;
    setIdCSC(nfe->IdCSC());
    setCSC(nfe->CSC());
    VersaoQRCode = nfe->VersaoQRCode;
    CamposFatObrigatorios = nfe->CamposFatObrigatorios;
    ForcarGerarTagRejeicao938 = nfe->ForcarGerarTagRejeicao938;
    ForcarGerarTagRejeicao906 = nfe->ForcarGerarTagRejeicao906;
}

void TGeralConfNFe::GravarIni(IniFile &AIni) const
{
    TGeralConf::GravarIni(AIni);
    const QString secao = fpConfiguracoes->SessaoIni();
    AIni.writeString(secao, u"IdCSC"_s, m_idCSC);
    AIni.writeInteger(secao, u"ModeloDF"_s, int(m_modelo));
    AIni.writeInteger(secao, u"VersaoDF"_s, int(VersaoDF));
    AIni.writeBool(secao, u"AtualizarXMLCancelado"_s, AtualizarXMLCancelado);
    AIni.writeInteger(secao, u"VersaoQRCode"_s, int(VersaoQRCode));
    AIni.writeBool(secao, u"CamposFatObrigatorios"_s, CamposFatObrigatorios);
    // The 938 setting is kept under the key TagNT2018005; LerIni has to use the same name.
    AIni.writeInteger(secao, u"TagNT2018005"_s, int(ForcarGerarTagRejeicao938));
    AIni.writeInteger(secao, u"ForcarGerarTagRejeicao906"_s, int(ForcarGerarTagRejeicao906));
}

void TGeralConfNFe::LerIni(const LeitorIni &AIni)
{
    TGeralConf::LerIni(AIni);
    const QString secao = fpConfiguracoes->SessaoIni();
    // Highest ordinal handed to the reader for both tag settings; it must follow the enumeration
    // if a value is added after fgtSempre.
    const int maximoForcar = int(TForcarGeracaoTag::fgtSempre);
    setIdCSC(AIni.texto(secao, u"IdCSC"_s, m_idCSC));
    setModeloDF(TModeloDF(AIni.ordinal(secao, u"ModeloDF"_s, int(m_modelo), int(TModeloDF::moNFCe))));
    VersaoDF = TVersaoDF(AIni.ordinal(secao, u"VersaoDF"_s, int(VersaoDF), int(TVersaoDF::ve400)));
    AtualizarXMLCancelado = AIni.logico(secao, u"AtualizarXMLCancelado"_s, AtualizarXMLCancelado);
    VersaoQRCode = TVersaoQrCode(AIni.ordinal(secao, u"VersaoQRCode"_s, int(VersaoQRCode), int(TVersaoQrCode::veqr200)));
    CamposFatObrigatorios = AIni.logico(secao, u"CamposFatObrigatorios"_s, CamposFatObrigatorios);
    ForcarGerarTagRejeicao938 =
        TForcarGeracaoTag(AIni.ordinal(secao, u"TagNT2018005"_s, int(ForcarGerarTagRejeicao938), maximoForcar));
    ForcarGerarTagRejeicao906 =
        TForcarGeracaoTag(AIni.ordinal(secao, u"ForcarGerarTagRejeicao906"_s, int(ForcarGerarTagRejeicao906), maximoForcar));
}

}  // namespace kivo
