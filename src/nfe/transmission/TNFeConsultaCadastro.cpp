/*
 * Runs a taxpayer registration query through the steps inherited from TNFeWebService. The public
 * UF ties them together: DefinirURL fills it when empty, and the address, the message and the cUF
 * tag are all derived from it. Mato Grosso under 4.00 needs another body element, which
 * PrepararServico swaps in, DefinirDadosMsg matches with an extra wrapper and FinalizarServico
 * puts back.
 */
#include "nfe/transmission/TNFeConsultaCadastro.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/tabelas/Conversao.h"
#include "nfe/transmission/TConsCad.h"
#include "nfe/transmission/TNexoNFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNFeConsultaCadastro::TNFeConsultaCadastro(TNexoNFe *AOwner) : TNFeWebService(AOwner)
{
    TNFeConsultaCadastro::Clear();
}

// UF and the three identifiers are left alone, so only the previous answer is forgotten.
void TNFeConsultaCadastro::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusNexoNFe::stNFeCadastro;
    FPLayout = TLayOut::LayNfeCadastro;
    FPArqEnv = u"ped-cad"_s;
    FPArqResp = u"cad"_s;
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    DhCons = QDateTime();
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    // The old answer object is destroyed here, so a reference obtained earlier from RetConsCad()
    // must not be used after Clear.
    m_retConsCad = std::make_unique<TRetConsCad>();
}

void TNFeConsultaCadastro::setIE(const QString &valor)
{
    // An empty value clears only its own field. Setting IE to 123 and then CNPJ and CPF to empty
    // texts therefore keeps the 123, and a caller can pass all three fields on without testing
    // them.
    if (!valor.isEmpty()) {
        m_cnpj.clear();
        m_cpf.clear();
    }
    m_ie = valor;
}

void TNFeConsultaCadastro::setCNPJ(const QString &valor)
{
    if (!valor.isEmpty()) {
        m_ie.clear();
        m_cpf.clear();
    }
    m_cnpj = valor;
}

void TNFeConsultaCadastro::setCPF(const QString &valor)
{
    if (!valor.isEmpty()) {
        m_ie.clear();
        m_cnpj.clear();
    }
    m_cpf = valor;
}

// The body element and the message wrapper both depend on this answer, so it must not change
// between the two steps. A lower-case mt counts as well.
bool TNFeConsultaCadastro::corpoMT() const
{
    return FPConfiguracoesNFe->Geral().VersaoDF == TVersaoDF::ve400 && UF.toUpper() == u"MT"_s;
}

void TNFeConsultaCadastro::PrepararServico()
{
    TNFeWebService::PrepararServico();
    // Saved before the swap so that FinalizarServico can restore it; otherwise the Mato Grosso
    // element would stay in FPBodyElement.
    FOldBodyElement = FPBodyElement;
    if (corpoMT())
        FPBodyElement = u"consultaCadastro"_s;
}

void TNFeConsultaCadastro::DefinirURL()
{
    // The default is stored in UF itself, so it also holds for later queries until the caller
    // changes it.
    if (UF.isEmpty())
        UF = FPConfiguracoesNFe->WebServices().UF();
    // The query goes to the authoriser of the state asked about.
    LerEndereco(FPConfiguracoesNFe->Geral().ModeloDF(), UF.toUpper(), FPConfiguracoesNFe->WebServices().Ambiente,
                VersaoDFParaNumero(FPConfiguracoesNFe->Geral().VersaoDF));
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    // Under 4.00 names that are already filled are kept; older layouts set both again on each
    // call.
    if (FPConfiguracoesNFe->Geral().VersaoDF == TVersaoDF::ve400) {
        if (FPServico.isEmpty())
            FPServico = PrefixoWsdl() + u"CadConsultaCadastro4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/consultaCadastro"_s;
        return;
    }
    FPServico = PrefixoWsdl() + u"CadConsultaCadastro2"_s;
    FPSoapAction = FPServico;
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad consulta;
    // The layout takes the abbreviation in capitals only.
    consulta.UF = UF.toUpper();
    consulta.IE = m_ie;
    consulta.CNPJ = m_cnpj;
    consulta.CPF = m_cpf;
    consulta.Versao = FPVersaoServico;
    FPDadosMsg = consulta.GerarXML();
    // With consultaCadastro as the body element, the nfeDadosMsg level has to come from the
    // message itself.
    if (corpoMT())
        FPDadosMsg = u"<nfeDadosMsg>"_s + FPDadosMsg + u"</nfeDadosMsg>"_s;
}

void TNFeConsultaCadastro::PrepararIntegrador()
{
    TNFeWebService::PrepararIntegrador();
    MetodoDoIntegrador(u"CadConsultaCadastro2Soap12"_s);
}

bool TNFeConsultaCadastro::TratarResposta()
{
    FPRetWS = ConteudoDoResultado(
        u"consultaCadastroResult|consultaCadastro2Result|nfeResultMsg|consultaCadastro4Result"_s, FPRetornoWS);
    VerificarRespostaVazia();
    m_retConsCad->XmlRetorno = FPRetWS;
    m_retConsCad->LerXML();
    versao = m_retConsCad->versao;
    verAplic = m_retConsCad->verAplic;
    cStat = m_retConsCad->cStat;
    xMotivo = m_retConsCad->xMotivo;
    DhCons = m_retConsCad->dhCons;
    cUF = m_retConsCad->cUF;
    FPMsg = xMotivo;
    return cStat == 111 || cStat == 112;
}

void TNFeConsultaCadastro::FinalizarServico()
{
    TNFeWebService::FinalizarServico();
    // An empty saved name means there is nothing to restore, and the current body element stays.
    if (!FOldBodyElement.isEmpty())
        FPBodyElement = FOldBodyElement;
}

QString TNFeConsultaCadastro::TextoDoRetorno()
{
    return u"Versão Layout: %1 \r\n"_s.arg(m_retConsCad->versao)
           + u"Versão Aplicativo: %1 \r\n"_s.arg(m_retConsCad->verAplic)
           + u"Status Código: %1 \r\n"_s.arg(m_retConsCad->cStat)
           + u"Status Descrição: %1 \r\n"_s.arg(m_retConsCad->xMotivo)
           + u"UF: %1 \r\n"_s.arg(CodigoUFParaSigla(m_retConsCad->cUF))
           + u"Consulta: %1 \r\n"_s.arg(m_retConsCad->dhCons.toString(u"dd/MM/yyyy HH:mm:ss"_s));
}

// Built from UF and not from cUF, which holds the configured state until an answer replaces it
// with the authority's.
QString TNFeConsultaCadastro::TagCUF()
{
    return u"<cUF>"_s + QString::number(SiglaUFParaCodigo(UF.toUpper())) + u"</cUF>"_s;
}

}  // namespace kivo
