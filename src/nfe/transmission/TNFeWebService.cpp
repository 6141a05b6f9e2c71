/*
 * Fills in, for the NF-e services, the steps of a general SOAP exchange: endpoint lookup, file
 * prefixes, integrator parameters, and the saving and restoring of connection state.
 * PrepararServico stores the SSL type and header and raises m_preparado; FinalizarServico restores
 * them under that flag. An error absorbed by the log handler travels as FalhaTratada up to
 * Executar, which closes the exchange and answers False. Derived clients choose the layout, status
 * and file names in their own Clear, after calling this one.
 */
#include "nfe/transmission/TNFeWebService.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/conf/TArquivosConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TNexoNFe.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

// An error the log handler took: it ends the exchange quietly.
class TNFeWebService::FalhaTratada : public ENexoDFeException {
public:
    using ENexoDFeException::ENexoDFeException;
};

// AOwner is dereferenced here, so it must not be null. The Clear below is this class's own; a
// derived class has to call its version in its own constructor.
TNFeWebService::TNFeWebService(TNexoNFe *AOwner)
    : TDFeWebService(AOwner), FPNexoNFe(AOwner), FPConfiguracoesNFe(&AOwner->Configuracoes())
{
    TNFeWebService::Clear();
}

bool TNFeWebService::Executar()
{
    try {
        return TDFeWebService::Executar();
    } catch (const FalhaTratada &) {
        // The failure may come before or after the preparation was complete; m_preparado tells
        // FinalizarServico whether there are saved values to put back. Other exceptions are not
        // caught here and go on to the caller.
        FinalizarServico();
        return false;
    }
}

void TNFeWebService::Falhar(const QString &Msg)
{
    // This may return when the log handler takes the error; the throw below then keeps the promise
    // of [[noreturn]].
    LevantarErro(Msg);
    throw FalhaTratada(Msg);
}

QString TNFeWebService::PrefixoArquivo()
{
    const QString base = PrefixoBase();
    if (!FPPrefixoUnico)
        return base;
    // The chosen prefix is remembered because a new search after the request was saved would find
    // its file and move on to the next number, parting the answer from its request. It holds until
    // the base changes or Clear runs.
    if (base == m_prefixoBase && !m_prefixo.isEmpty())
        return m_prefixo;
    const QString pasta = FPConfiguracoes->Arquivos().PathSalvar();
    // Either form of the request, plain or SOAP, makes a prefix taken, as one may be on disk
    // without the other.
    const auto usado = [&](const QString &prefixo) {
        return QFileInfo::exists(pasta + prefixo + u'-' + FPArqEnv + u".xml"_s)
               || QFileInfo::exists(pasta + prefixo + u'-' + FPArqEnv + u"-soap.xml"_s);
    };
    QString prefixo = base;
    // The bare prefix is tried first, then the numbers from 2 up to the first free one: with base
    // A and the suffix ped-sta, an existing A-ped-sta.xml leads to A-2.
    for (int n = 2; usado(prefixo); ++n)
        prefixo = base + u'-' + QString::number(n);
    m_prefixoBase = base;
    m_prefixo = prefixo;
    return prefixo;
}

void TNFeWebService::Clear()
{
    TDFeWebService::Clear();
    // Forgetting the prefix makes the next exchange search for a free number again.
    m_prefixoBase.clear();
    m_prefixo.clear();
    FPStatus = TStatusNexoNFe::stIdle;
    if (TDFeSSL *ssl = SSL())
        ssl->setUseCertificateHTTP(true);
}

TModeloDF TNFeWebService::ModeloPorChave(const QString &chave) const
{
    // mid counts from 0, so position 20 is the 21st character. A key of fewer than 22 characters
    // gives at most one character here, matches neither model and falls to the configured one.
    const QString modelo = chave.trimmed().mid(20, 2);
    if (modelo == u"55")
        return TModeloDF::moNFe;
    if (modelo == u"65")
        return TModeloDF::moNFCe;
    return FPConfiguracoesNFe->Geral().ModeloDF();
}

void TNFeWebService::PrepararServico()
{
    // Lowered before anything can throw, so that a failed preparation does not make
    // FinalizarServico restore values from an earlier exchange.
    m_preparado = false;
    TDFeWebService::PrepararServico();
    // A log handler may have taken the missing address as handled: nothing can be sent all the same.
    if (FPURL.isEmpty())
        throw FalhaTratada(u"URL não definida para: "_s + NomeClasse());
    TDFeSSL *ssl = SSL();
    FOldSSLType = ssl ? ssl->SSLType() : TSSLType::LT_TLSv1_2;
    // Saved before layout 4.00 empties it; in the other order the header would be lost for later
    // exchanges.
    FOldHeaderElement = FPHeaderElement;
    if (FPConfiguracoesNFe->Geral().VersaoDF == TVersaoDF::ve400)
        FPHeaderElement.clear();
    // From here on there is something to restore. The component's status changes last, once the
    // steps that can fail above are done.
    m_preparado = true;
    FPNexoNFe->SetStatus(FPStatus);
}

void TNFeWebService::DefinirURL()
{
    // Emptied first so that nothing of an earlier exchange remains if the lookup leaves a value
    // unset; DefinirServicoEAction in a derived class may test for empty.
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    double versao = 0;
    FPNexoNFe->LerServicoDeParams(FPLayout, versao, FPURL, FPServico, FPSoapAction);
    // Two fixed decimals, as the layout version is written: 4 becomes "4.00" and 3.1 becomes
    // "3.10".
    FPVersaoServico = QString::number(versao, 'f', 2);
}

void TNFeWebService::PrepararIntegrador()
{
    TDFeWebService::PrepararIntegrador();
    if (TNexoIntegrador *integrador = FPNexoNFe->Integrador())
        integrador->NomeComponente = FPNexoNFe->GetNomeModeloDFe().toUpper();
}

void TNFeWebService::MetodoDoIntegrador(const QString &nome, bool versaoDoLayout)
{
    TNexoIntegrador *integrador = FPNexoNFe->Integrador();
    if (integrador == nullptr)
        return;
    if (versaoDoLayout)
        integrador->setParametro(u"versaoDados"_s, VersaoDFParaTexto(FPConfiguracoesNFe->Geral().VersaoDF));
    integrador->SetNomeMetodo(nome, FPConfiguracoesNFe->WebServices().Ambiente == TTipoAmbiente::taHomologacao);
}

void TNFeWebService::NotaParaOIntegrador(const NotaFiscal &nota)
{
    TNexoIntegrador *integrador = FPNexoNFe->Integrador();
    if (integrador == nullptr)
        return;
    const TNFe &nfe = nota.NFe();
    integrador->setParametro(u"versaoDados"_s, QString::number(nfe.infNFe.Versao, 'f', 2));
    // Leaves just the digits of the identifier, without the letters before the key.
    integrador->setParametro(u"NumeroNFCe"_s, SomenteNumeros(nfe.infNFe.ID));
    integrador->setParametro(u"DataHoraNFCeGerado"_s, nfe.Ide.dEmi.toString(u"yyyyMMddHHmmss"_s));
    integrador->setParametro(u"ValorNFCe"_s, nfe.Total.ICMSTot.vNF.toDecimal().toString(2));
}

void TNFeWebService::TransmitirEnvelope()
{
    TNexoIntegrador *integrador = FPNexoNFe->Integrador();
    // An NF-e always goes over HTTPS; only an NFC-e goes through the integrator.
    if (integrador == nullptr || FPConfiguracoesNFe->Geral().ModeloDF() != TModeloDF::moNFe) {
        TDFeWebService::TransmitirEnvelope();
        return;
    }
    // Detached for this one call, so that the template sends directly. Both ways out put it back;
    // otherwise one failed NF-e would leave the component without its integrator.
    FPNexoNFe->setIntegrador(nullptr);
    try {
        TDFeWebService::TransmitirEnvelope();
    } catch (...) {
        FPNexoNFe->setIntegrador(integrador);
        throw;
    }
    FPNexoNFe->setIntegrador(integrador);
}

void TNFeWebService::FinalizarServico()
{
    // Guards against restoring when nothing was saved, and makes a second call harmless to a
    // header or SSL type set since. The status is reset outside this test, so it also returns to
    // idle after a failed preparation.
    if (m_preparado) {
        if (TDFeSSL *ssl = SSL())
            ssl->setSSLType(FOldSSLType);
        FPHeaderElement = FOldHeaderElement;
        m_preparado = false;
    }
    if (FPEncerrarStatus)
        FPNexoNFe->SetStatus(TStatusNexoNFe::stIdle);
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
    // Asks the component for the version just when DefinirURL or LerEndereco has not already
    // stored one.
    if (FPVersaoServico.isEmpty())
        FPVersaoServico = FPNexoNFe->LerVersaoDeParams(FPLayout);
    return u"<versaoDados>"_s + FPVersaoServico + u"</versaoDados>"_s;
}

QString TNFeWebService::SecaoDoAutorizador(int cUF) const
{
    // In either contingency the state code plays no part; the section depends on the emission form
    // alone.
    switch (FPConfiguracoesNFe->Geral().FormaEmissao) {
    case TTipoEmissao::teSVCAN:
        return u"SVC-AN"_s;
    case TTipoEmissao::teSVCRS:
        return u"SVC-RS"_s;
    default:
        return CodigoUFParaSigla(cUF);
    }
}

void TNFeWebService::DadosDoLote(const TNotasFiscais &notas, TModeloDF &modelo, int &cUF) const
{
    // The configured values go in first, so an empty batch returns with usable results. Otherwise
    // the first note alone decides, and the later ones are not compared with it.
    modelo = FPConfiguracoesNFe->Geral().ModeloDF();
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    if (notas.isEmpty())
        return;
    const TNFe &nfe = notas[0].NFe();
    bool ok = false;
    modelo = TextoParaModeloDF(ok, QString::number(nfe.Ide.modelo));
    cUF = nfe.Ide.cUF;
    if (nfe.Ide.tpAmb != FPConfiguracoesNFe->WebServices().Ambiente)
        throw ENexoNFeException(u"Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                "(Configuracoes.WebServices.Ambiente)"_s);
}

void TNFeWebService::LerEndereco(TModeloDF modelo, const QString &secao, TTipoAmbiente ambiente, double versao)
{
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    // The qualified name selects the base class's form, which takes model, section and environment
    // as arguments; the form used in DefinirURL leaves them to the component.
    FPNexoNFe->TNexoDFe::LerServicoDeParams(ModeloDFParaDescricao(modelo), secao, ambiente, LayOutParaTexto(FPLayout),
                                            versao, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = QString::number(versao, 'f', 2);
}

QString TNFeWebService::ConteudoDoResultado(const QString &nomes, const QString &texto)
{
    for (const QString &nome : nomes.split(u'|', Qt::SkipEmptyParts)) {
        // Group 1 is the optional namespace prefix with its colon, group 2 the attributes. The
        // name must be followed by a space or the closing bracket, so a longer name that merely
        // begins with it does not match.
        const QRegularExpression inicio(u"<([A-Za-z_][\\w.-]*:)?"_s + QRegularExpression::escape(nome)
                                            + u"(\\s[^>]*)?>"_s,
                                        QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch achado = inicio.match(texto);
        // An element with attributes that closes itself still matches the pattern, but has no
        // content, so the next name is tried.
        if (!achado.hasMatch() || achado.captured().endsWith(u"/>"_s))
            continue;
        // The end tag must carry the prefix found at the start, and the search for it begins after
        // the start tag.
        const QRegularExpression fim(u"</"_s + QRegularExpression::escape(achado.captured(1))
                                         + QRegularExpression::escape(nome) + u"\\s*>"_s,
                                     QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch fecho = fim.match(texto, achado.capturedEnd());
        if (!fecho.hasMatch())
            continue;
        const QString conteudo =
            texto.mid(achado.capturedEnd(), fecho.capturedStart() - achado.capturedEnd()).trimmed();
        // Blank content counts as not found, which lets a later name in the list supply the
        // answer.
        if (!conteudo.isEmpty())
            return conteudo;
    }
    return {};
}

}  // namespace kivo
