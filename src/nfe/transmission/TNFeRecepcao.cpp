/*
 * Sends a batch of signed notes in one enviNFe message and reads either a receipt or a protocol
 * from the answer. PrepararServico checks the batch size and takes the layout version from the
 * first note; DefinirURL turns version, model and state into FPLayout, which decides the service
 * name and helps decide the message's fields. A single test, respostaAssincrona, settles how the
 * answer is parsed, logged and named. A synchronous protocol is matched by key to a note in the
 * caller's collection, and that note is changed in place.
 */
#include "nfe/transmission/TNFeRecepcao.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/Gzip.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TRetConsSitNFe.h"
#include "nfe/transmission/TretEnvNFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNFeRecepcao::TNFeRecepcao(TNexoNFe *AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeWebService(AOwner), m_notas(ANotasFiscais)
{
    TNFeRecepcao::Clear();
}

// Lote, Sincrono and Zipado are the caller's choices and are not reset here.
void TNFeRecepcao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusNexoNFe::stNFeRecepcao;
    FPLayout = TLayOut::LayNfeRecepcao;
    FPArqEnv = u"env-lot"_s;
    FPArqResp = u"rec"_s;
    FPPrefixoUnico = true;
    versao.clear();
    TMed = 0;
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    Recibo.clear();
    dhRecbto = QDateTime();
    Protocolo.clear();
    ProtNFe = TProtDFeCollectionItem();
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
}

// The limits are inclusive: 50 NF-e pass and 51 fail. An empty batch passes this check and takes
// its version from the configuration.
void TNFeRecepcao::PrepararServico()
{
    const int quantidade = m_notas.Count();
    if (FPConfiguracoesNFe->Geral().ModeloDF() == TModeloDF::moNFCe) {
        // Overrides whatever the caller chose, and is later written into the message as indSinc.
        Sincrono = true;
        if (quantidade > 1)
            Falhar(u"ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: "_s
                   + QString::number(quantidade));
    } else if (quantidade > 50) {
        Falhar(u"ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: "_s
               + QString::number(quantidade));
    }
    bool ok = false;
    m_versaoDF = quantidade > 0 ? NumeroParaVersaoDF(ok, m_notas[0].NFe().infNFe.Versao)
                                : FPConfiguracoesNFe->Geral().VersaoDF;
    // m_versaoDF is set by now, as the later steps read it. The header element is assigned after
    // this call so that the value chosen here stands.
    TNFeWebService::PrepararServico();
    // The batch's own layout decides the header.
    FPHeaderElement = m_versaoDF < TVersaoDF::ve400 ? u"nfeCabecMsg"_s : QString();
}

void TNFeRecepcao::DefinirURL()
{
    TModeloDF modelo;
    int uf = 0;
    DadosDoLote(m_notas, modelo, uf);
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    // Settled here and read again by DefinirServicoEAction and DefinirDadosMsg, so this step must
    // run before both.
    FPLayout = TNexoNFe::EhAutorizacao(m_versaoDF, modelo, uf) ? TLayOut::LayNfeAutorizacao : TLayOut::LayNfeRecepcao;
    LerEndereco(modelo, SecaoDoAutorizador(uf), TpAmb, VersaoDFParaNumero(m_versaoDF));
}

void TNFeRecepcao::DefinirServicoEAction()
{
    if (FPLayout == TLayOut::LayNfeRecepcao) {
        FPServico = PrefixoWsdl() + u"NfeRecepcao2"_s;
        FPSoapAction = FPServico;
    } else if (m_versaoDF < TVersaoDF::ve400) {
        FPServico = PrefixoWsdl() + u"NfeAutorizacao"_s;
        FPSoapAction = FPServico;
    } else {
        if (FPServico.isEmpty())
            FPServico = PrefixoWsdl() + u"NFeAutorizacao4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/nfeAutorizacaoLote"_s;
    }
    // The suffix completes the action's name: below 4.00, NfeAutorizacao becomes
    // NfeAutorizacaoLoteZip; in 4.00, the default nfeAutorizacaoLote becomes
    // nfeAutorizacaoLoteZIP. The body element changes with it.
    if (Zipado) {
        FPSoapAction += m_versaoDF < TVersaoDF::ve400 ? u"LoteZip"_s : u"ZIP"_s;
        FPBodyElement = u"nfeDadosMsgZip"_s;
    } else {
        FPBodyElement = u"nfeDadosMsg"_s;
    }
}

void TNFeRecepcao::DefinirDadosMsg()
{
    QString indicador;
    // Only an NF-e batch below 3.10 on the reception layout goes out without indSinc.
    if (FPLayout == TLayOut::LayNfeAutorizacao || FPConfiguracoesNFe->Geral().ModeloDF() == TModeloDF::moNFCe
        || m_versaoDF >= TVersaoDF::ve310)
        indicador = u"<indSinc>"_s + (Sincrono ? u"1"_s : u"0"_s) + u"</indSinc>"_s;
    QString notas;
    for (int i = 0; i < m_notas.Count(); ++i) {
        const QString assinado = m_notas[i].XMLAssinado();
        // Only the NFe element itself may enter the batch, without a declaration or an outer
        // nfeProc. The search is case-sensitive, so "<nfeProc" is not taken for "<NFe". The 6
        // below is the length of the closing tag; a text lacking either tag adds nothing.
        const qsizetype inicio = assinado.indexOf(u"<NFe"_s);
        const qsizetype fim = assinado.indexOf(u"</NFe>"_s, inicio);
        if (inicio >= 0 && fim > inicio)
            notas += assinado.mid(inicio, fim + 6 - inicio);
    }
    FPDadosMsg = u"<enviNFe xmlns=\""_s + FPNexoNFe->GetNameSpaceURI() + u"\" versao=\""_s + FPVersaoServico + u"\">"_s
                 + u"<idLote>"_s + Lote + u"</idLote>"_s + indicador + notas + u"</enviNFe>"_s;
    if (Zipado) {
        // The declaration goes in before compression, as part of the zipped document. Base64 then
        // turns the binary result into text that an XML element can hold.
        const QByteArray texto = (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + FPDadosMsg).toUtf8();
        FPDadosMsg = QString::fromLatin1(CompactarGzip(texto).toBase64());
    }
    // Counted in bytes, not characters, since an accented letter takes two in UTF-8. Exactly
    // 512000 still passes; 512000 / 1024 is the 500 named in the message.
    const qsizetype tamanho = FPDadosMsg.toUtf8().size();
    if (tamanho > TamanhoMaximo)
        Falhar(u"Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: "_s + QString::number(tamanho / 1024)
               + u" Kbytes"_s);
    // A receipt left from an earlier send would otherwise be picked up by PrefixoBase as the file
    // name of a synchronous batch.
    Recibo.clear();
}

bool TNFeRecepcao::respostaAssincrona() const
{
    // An NF-e below layout 3.10 is asynchronous whatever Sincrono says; for the rest Sincrono
    // decides.
    return (FPConfiguracoesNFe->Geral().ModeloDF() != TModeloDF::moNFCe && m_versaoDF < TVersaoDF::ve310) || !Sincrono;
}

bool TNFeRecepcao::TratarResposta()
{
    FPRetWS = ConteudoDoResultado(u"nfeAutorizacaoLoteResult|nfeAutorizacaoResult|nfeAutorizacaoLoteZipResult|"
                                  "nfeResultMsg|nfeResultMsgZip|nfeRecepcaoLote2Result"_s,
                                  FPRetornoWS);
    VerificarRespostaVazia();

    if (respostaAssincrona()) {
        TretEnvNFe retorno;
        retorno.XmlRetorno = FPRetWS;
        if (!retorno.LerXml())
            throw ENexoNFeException(u"Resposta do lote não reconhecida:\r\n"_s + FPRetWS);
        versao = retorno.versao;
        TpAmb = retorno.tpAmb;
        verAplic = retorno.verAplic;
        cStat = retorno.cStat;
        xMotivo = retorno.xMotivo;
        cUF = retorno.cUF;
        dhRecbto = retorno.dhRecbto;
        TMed = retorno.tMed;
        Recibo = retorno.nRec.trimmed();
        FPMsg = xMotivo;
        // The notes are not touched on this path: the receipt number is all there is until the
        // batch is queried.
        return cStat == 103;
    }

    TRetConsSitNFe retorno;
    retorno.XmlRetorno = FPRetWS;
    if (!retorno.LerXml())
        throw ENexoNFeException(u"Resposta do lote não reconhecida:\r\n"_s + FPRetWS);
    versao = retorno.versao;
    TpAmb = retorno.tpAmb;
    verAplic = retorno.verAplic;
    cUF = retorno.cUF;
    dhRecbto = retorno.dhRecbto;
    Recibo = retorno.nRec.trimmed();
    ProtNFe = retorno.protNFe;
    // The note's own status hides the batch's: a batch 104 holding a protocol 100 leaves cStat at
    // 100. That is why the test further down reads the batch code from retorno and not from cStat.
    cStat = ProtNFe.cStat > 0 ? ProtNFe.cStat : retorno.cStat;
    xMotivo = !ProtNFe.xMotivo.isEmpty() ? ProtNFe.xMotivo : retorno.xMotivo;
    FPMsg = xMotivo;
    if (!Recibo.isEmpty())
        FPArqResp = u"pro-rec"_s;
    else
        FPArqResp = u"pro-lot"_s;

    // Both levels must pass, the batch and the note's protocol. A rejection ends here with its
    // code and reason already in the fields and the notes unchanged.
    if (retorno.cStat != 104 || !TNexoNFe::CstatProcessado(ProtNFe.cStat))
        return false;

    const QString chave = SomenteNumeros(ProtNFe.chDFe);
    NotaFiscal *nota = nullptr;
    for (int i = 0; i < m_notas.Count() && nota == nullptr; ++i) {
        if (m_notas[i].NumID() == chave)
            nota = &m_notas[i];
    }
    if (nota == nullptr)
        throw ENexoNFeException(u"O protocolo recebido é da chave "_s + chave + u", que não está no lote enviado."_s);
    // Merged before saving, so that the saved note carries its protocol.
    nota->AplicarProtocolo(ProtNFe, FPVersaoServico, true);
    Protocolo = ProtNFe.nProt;
    nota->GravarProcessado();
    // A denied note has its legal record, but the sale it was for is not authorised.
    return !nota->Denegada();
}

QString TNFeRecepcao::TextoDoRetorno()
{
    const QString recebimento = dhRecbto.isNull() ? QString() : dhRecbto.toString(u"dd/MM/yyyy HH:mm:ss"_s);
    QString texto = u"Versão Layout: %1 \r\n"_s.arg(versao) + u"Ambiente: %1 \r\n"_s.arg(TipoAmbienteParaTexto(TpAmb))
                    + u"Versão Aplicativo: %1 \r\n"_s.arg(verAplic) + u"Status Código: %1 \r\n"_s.arg(cStat)
                    + u"Status Descrição: %1 \r\n"_s.arg(xMotivo) + u"UF: %1 \r\n"_s.arg(CodigoUFParaSigla(cUF));
    if (respostaAssincrona())
        return texto + u"Recibo: %1 \r\n"_s.arg(Recibo) + u"Recebimento: %1 \r\n"_s.arg(recebimento)
               + u"Tempo Médio: %1 \r\n"_s.arg(TMed);
    return texto + u"dhRecbto: %1 \r\n"_s.arg(recebimento) + u"chNFe: %1 \r\n"_s.arg(ProtNFe.chDFe);
}

QString TNFeRecepcao::PrefixoBase()
{
    // A synchronous answer that brought a receipt names its files by it, in step with the pro-rec
    // suffix set in TratarResposta; otherwise the batch number is used.
    if (!respostaAssincrona() && !Recibo.isEmpty())
        return Recibo;
    return Lote.trimmed();
}

void TNFeRecepcao::PrepararIntegrador()
{
    TNFeWebService::PrepararIntegrador();
    if (!m_notas.isEmpty())
        NotaParaOIntegrador(m_notas[0]);
    MetodoDoIntegrador(u"NfeAutorizacaoLote12"_s, false);
}

}  // namespace kivo
