/*
 * Builds what the NF-e transmission tests start from: a component configured for homologation in
 * SP, and demo documents to send through it. The document builders work in layers: a fixture fills
 * the whole document, the demo issuer overwrites its issuer fields, and the identity and signature
 * left from the fixture are then cleared. The constructor loads no certificate or endpoint table,
 * so a test adds those through the component's own methods.
 */
#include "AmbienteNFe.h"

#include "CertificadosTeste.h"
#include "FixturesNFe.h"

#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "nfe/model/TNFe.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace kivo::teste {

ComponenteNFe::ComponenteNFe(const QString &pasta, TModeloDF modelo)
{
    TConfiguracoesNFe &conf = Configuracoes();
    conf.Arquivos().setPathSalvar(pasta);
    conf.Geral().setModeloDF(modelo);
    conf.Geral().setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    conf.Geral().setSSLHttpLib(TSSLHttpLib::httpWinHttp);
    conf.Geral().setSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    conf.Geral().setIdCSC(u"1"_s);
    conf.Geral().setCSC(u"0123456789ABCDEF0123456789ABCDEF"_s);
    conf.WebServices().setUF(u"SP"_s);
    conf.WebServices().Ambiente = TTipoAmbiente::taHomologacao;
    conf.WebServices().TimeZoneConf.setModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    conf.WebServices().TimeZoneConf.setTimeZoneStr(u"-03:00"_s);
    OnGerarLog = [this](const QString &linha, bool &tratado) {
        log << linha;
        // The flag is read on each call, so a test may set it after construction. The line is
        // logged either way.
        tratado = tomarErros && linha.startsWith(u"ERRO: "_s);
    };
}

void ComponenteNFe::usarA1(TSSLXmlSignLib assinador)
{
    const ArquivoCertificado a1 = certificado(Certificado::A1);
    Configuracoes().Geral().setSSLXmlSignLib(assinador);
    usarCertificado(a1.arquivo, a1.senha);
}

void ComponenteNFe::usarCertificado(const QString &arquivo, const QString &senha)
{
    Configuracoes().Certificados().setArquivoPFX(arquivo);
    Configuracoes().Certificados().setSenha(senha);
}

void ComponenteNFe::usarTabela(const QString &ini)
{
    Configuracoes().WebServices().Params = ini.split(u'\n');
    CarregarTabelaServicos(false);
}

void EmitenteDemo(TNFe &nfe)
{
    nfe.Emit.CNPJCPF = u"47.851.236/0001-03"_s;
    nfe.Emit.xNome = u"KIVO DEMONSTRAÇÃO COMÉRCIO DE ALIMENTOS LTDA"_s;
    nfe.Emit.xFant = u"MERCADINHO KIVO"_s;
    nfe.Emit.IE = u"147.528.369.100"_s;
    nfe.Emit.EnderEmit.xLgr = u"RUA DAS ACÁCIAS"_s;
    nfe.Emit.EnderEmit.nro = u"100"_s;
    nfe.Emit.EnderEmit.xCpl = u"LOJA 1"_s;
    nfe.Emit.EnderEmit.xBairro = u"JARDIM PAULISTA"_s;
    nfe.Emit.EnderEmit.cMun = 3550308;
    nfe.Emit.EnderEmit.xMun = u"SAO PAULO"_s;
    nfe.Emit.EnderEmit.UF = u"SP"_s;
    nfe.Emit.EnderEmit.CEP = 1415000;
}

namespace {

// Runs after the issuer is replaced: the access key contains the issuer's CNPJ and the signature
// covers the content, so neither would fit the changed document.
void semAssinatura(TNFe &nfe)
{
    nfe.signature = TSignature();
    nfe.infNFeSupl = TinfNFeSupl();
    nfe.infNFe.ID.clear();
}

}  // namespace

void NFCeDemo(TNFe &nfe)
{
    PreencherNFCe(nfe);
    EmitenteDemo(nfe);
    semAssinatura(nfe);
}

void NFeDemo(TNFe &nfe)
{
    PreencherNFe55(nfe);
    EmitenteDemo(nfe);
    semAssinatura(nfe);
}

void NFCeDemoComItens(TNFe &nfe, int itens)
{
    NFCeDemo(nfe);
    // Copied by value before Clear() empties the collection; the fixture must therefore supply at
    // least one item.
    const TDetCollectionItem modelo = nfe.Det.Items(0);
    nfe.Det.Clear();
    for (int i = 1; i <= itens; ++i) {
        TDetCollectionItem &det = nfe.Det.New();
        det = modelo;
        // Set after the assignment, which would overwrite it. Item 7 gets the code "007".
        det.Prod.nItem = i;
        det.Prod.cProd = QString::number(i).rightJustified(3, u'0');
        det.Prod.vProd = moeda("21.00");
        det.Imposto.vTotTrib = Currency();
    }
    TICMSTot &tot = nfe.Total.ICMSTot;
    // Equals 21.00 times itens: three items give 21.00 + 42 = 63.00, matching the sum of the
    // lines.
    tot.vProd = moeda("21.00") + Currency::fromInt(21 * (itens - 1));
    tot.vDesc = Currency();
    tot.vNF = tot.vProd;
    tot.vTotTrib = Currency();
    nfe.pag.Clear();
    TpagCollectionItem &dinheiro = nfe.pag.New();
    dinheiro.tPag = TFormaPagamento::fpDinheiro;
    dinheiro.vPag = tot.vNF;
    nfe.pag.vTroco = Currency();
}

QString Sha1PorOpenssl(const QString &texto)
{
    QProcess openssl;
    openssl.start(u"openssl"_s, {u"dgst"_s, u"-sha1"_s, u"-r"_s});
    openssl.waitForStarted();
    openssl.write(texto.toUtf8());
    // End of input lets openssl finish the digest; otherwise waitForFinished() would run into its
    // timeout.
    openssl.closeWriteChannel();
    openssl.waitForFinished();
    // With -r the digest comes first, before a space and the input name. If openssl cannot start,
    // the result is empty.
    return QString::fromLatin1(openssl.readAllStandardOutput()).section(u' ', 0, 0).trimmed().toUpper();
}

}  // namespace kivo::teste
