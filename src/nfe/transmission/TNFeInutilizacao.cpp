/*
 * Builds, signs and sends the request that voids a range of note numbers, then copies the
 * authority's verdict into the public fields. The caller fills the range and the justification
 * first; the address, service, message and answer steps then hand their results on through the
 * inherited FP fields. DefinirDadosMsg leaves the signed request in FPDadosMsg, and TratarResposta
 * needs it still there to join request and answer into one document.
 */
#include "nfe/transmission/TNFeInutilizacao.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/validacao/Validacoes.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/LeituraRetorno.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TRetInutNFe.h"
#include "nfe/transmission/TinutNFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNFeInutilizacao::TNFeInutilizacao(TNexoNFe *AOwner) : TNFeWebService(AOwner) { TNFeInutilizacao::Clear(); }

// The caller's range, CNPJ and justification are not touched here, so they survive a Clear.
// Environment and state start from the configuration and hold until an answer replaces them.
void TNFeInutilizacao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusNexoNFe::stNFeInutilizacao;
    FPLayout = TLayOut::LayNfeInutilizacao;
    FPArqEnv = u"ped-inu"_s;
    FPArqResp = u"inu"_s;
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    dhRecbto = QDateTime();
    Protocolo.clear();
    XML_ProcInutNFe.clear();
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
}

void TNFeInutilizacao::setJustificativa(const QString &valor)
{
    // The length is taken after trimming, so ten letters padded with spaces to twenty are refused.
    // A refused text leaves the previous justification in place.
    const QString texto = valor.trimmed();
    if (texto.isEmpty()) {
        LevantarErro(u"Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"_s);
        return;
    }
    if (texto.size() < 15) {
        LevantarErro(u"A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo "
                     "15 caracteres"_s);
        return;
    }
    m_justificativa = texto;
}

void TNFeInutilizacao::DefinirURL()
{
    bool ok = false;
    // Modelo is a plain number, so it goes through its text to become the enum; a number the
    // conversion does not know stops here, before an address is looked up.
    const TModeloDF modelo = TextoParaModeloDF(ok, QString::number(Modelo));
    if (!ok)
        throw ENexoNFeException(u"Modelo Inválido: "_s + QString::number(Modelo));
    // The state's own authoriser: a contingency authoriser takes no inutilisation.
    const TWebServicesConf &webServices = FPConfiguracoesNFe->WebServices();
    LerEndereco(modelo, webServices.UF(), webServices.Ambiente, VersaoDFParaNumero(FPConfiguracoesNFe->Geral().VersaoDF));
}

void TNFeInutilizacao::DefinirServicoEAction()
{
    const TGeralConfNFe &geral = FPConfiguracoesNFe->Geral();
    if (geral.VersaoDF == TVersaoDF::ve400) {
        // In layout 4.00 a service or action already filled in is kept; only a blank one gets the
        // default.
        if (FPServico.isEmpty())
            FPServico = PrefixoWsdl() + u"NFeInutilizacao4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/nfeInutilizacaoNF"_s;
        return;
    }
    // This one combination uses the service name without the final 2, and its action repeats the
    // name after a slash. The other cases below 4.00 use one string for both service and action.
    if (FPConfiguracoesNFe->WebServices().UFCodigo() == 29 && Modelo == 55 && geral.VersaoDF == TVersaoDF::ve310
        && geral.FormaEmissao == TTipoEmissao::teNormal) {
        if (FPServico.isEmpty())
            FPServico = PrefixoWsdl() + u"NfeInutilizacao"_s;
        FPSoapAction = FPServico + u"/NfeInutilizacao"_s;
    } else {
        FPServico = PrefixoWsdl() + u"NfeInutilizacao2"_s;
        FPSoapAction = FPServico;
    }
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    TinutNFe pedido;
    pedido.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    pedido.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    pedido.ano = Ano;
    pedido.CNPJ = CNPJ;
    pedido.modelo = Modelo;
    pedido.serie = Serie;
    pedido.nNFIni = NumeroInicial;
    pedido.nNFFin = NumeroFinal;
    pedido.xJust = m_justificativa;
    pedido.Versao = FPVersaoServico;
    const QString xml = pedido.GerarXML();
    // Read back only after GerarXML has run. PrefixoBase reduces this ID to its digits to name the
    // files.
    ID = pedido.ID;
    AssinarDadosMsg(xml, u"inutNFe"_s, u"infInut"_s, u"Falha ao assinar Inutilização Nota Fiscal Eletrônica "_s);
    // The request is later embedded in ProcInutNFe, which brings its own XML declaration; a second
    // one inside the document would make it malformed.
    FPDadosMsg = SemDeclaracaoXml(FPDadosMsg);
}

void TNFeInutilizacao::PrepararIntegrador()
{
    TNFeWebService::PrepararIntegrador();
    MetodoDoIntegrador(u"NfeInutilizacao2Soap12"_s);
}

bool TNFeInutilizacao::TratarResposta()
{
    FPRetWS = ConteudoDoResultado(u"nfeInutilizacaoNF2Result|nfeInutilizacaoNFResult|nfeResultMsg"_s, FPRetornoWS);
    VerificarRespostaVazia();

    TRetInutNFe retorno;
    retorno.XmlRetorno = FPRetWS;
    retorno.LerXml();
    versao = retorno.versao;
    TpAmb = retorno.tpAmb;
    verAplic = retorno.verAplic;
    cStat = retorno.cStat;
    xMotivo = retorno.xMotivo;
    cUF = retorno.cUF;
    dhRecbto = retorno.dhRecbto;
    Protocolo = retorno.nProt;
    FPMsg = xMotivo;

    if (cStat == 102 || cStat == 563) {
        XML_ProcInutNFe = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\""_s + FPVersaoServico
                          + u"\" xmlns=\""_s + FPNexoNFe->GetNameSpaceURI() + u"\">"_s + FPDadosMsg
                          + SemDeclaracaoXml(FPRetWS) + u"</ProcInutNFe>"_s;
        TArquivosConfNFe &arquivos = FPConfiguracoesNFe->Arquivos();
        // The CNPJ takes part in the folder only when files are kept apart by CNPJ; otherwise an
        // empty text is passed.
        const QString pasta = arquivos.GetPathInu(arquivos.SepararPorCNPJ ? CNPJ : QString());
        const QString nome = PrefixoArquivo() + u"-procInutNFe.xml"_s;
        // Filled even when Salvar is off and nothing is written. The slash is added only where the
        // folder lacks one, so both "inu" and "inu/" give "inu/" plus the name.
        NomeArquivo = (pasta.endsWith(u'/') ? pasta : pasta + u'/') + nome;
        if (arquivos.Salvar)
            FPNexoNFe->Gravar(nome, XML_ProcInutNFe, pasta);
    }
    return cStat == 102;
}

QString TNFeInutilizacao::TextoDoRetorno()
{
    return u"Versão Layout: %1 \r\n"_s.arg(versao) + u"Ambiente: %1 \r\n"_s.arg(TipoAmbienteParaTexto(TpAmb))
           + u"Versão Aplicativo: %1 \r\n"_s.arg(verAplic) + u"Status Código: %1 \r\n"_s.arg(cStat)
           + u"Status Descrição: %1 \r\n"_s.arg(xMotivo) + u"UF: %1 \r\n"_s.arg(CodigoUFParaSigla(cUF))
           + u"Recebimento: %1 \r\n"_s.arg(DataHoraDoLog(dhRecbto));
}

QString TNFeInutilizacao::PrefixoBase() { return SomenteNumeros(ID).trimmed(); }

}  // namespace kivo
