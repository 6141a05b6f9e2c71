/*
 * Asks the national environment for documents and turns the answer into named files.
 * DefinirDadosMsg passes the public fields to a TDistDFeInt, and TratarResposta reads the answer
 * into the owned TRetDistDFeInt and walks its docZip items. Each item gets its file name from
 * nomeDoArquivo and its folder from pastaDoDocumento, and an item that cannot be named is skipped
 * without stopping the others. The paths gather in ListaArqs, which Clear empties.
 */
#include "nfe/transmission/TDistribuicaoDFe.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/tabelas/TpEvento.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "nfe/transmission/TDistDFeInt.h"
#include "nfe/transmission/LeituraRetorno.h"
#include "nfe/transmission/TNexoNFe.h"
#include "platform/Clock.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// A key of 44 letters and digits whose check digit, state, month and issuer check.
bool chaveValida(const QString &chave)
{
    // The pattern admits only digits and capital letters, so a key that passes can stand in a file
    // name without bringing separators or dots along.
    static const QRegularExpression forma(u"^[0-9A-Z]{44}$"_s);
    return forma.match(chave).hasMatch() && ChaveAcessoValida(chave);
}

}  // namespace

// Qualified because a constructor never reaches an override of a derived class.
TDistribuicaoDFe::TDistribuicaoDFe(TNexoNFe *AOwner) : TNFeWebService(AOwner) { TDistribuicaoDFe::Clear(); }

void TDistribuicaoDFe::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusNexoNFe::stDistDFeInt;
    FPLayout = TLayOut::LayDistDFeInt;
    FPArqEnv = u"con-dist-dfe"_s;
    FPArqResp = u"dist-dfe"_s;
    FPBodyElement = u"nfeDistDFeInteresse"_s;
    // Must come after the base Clear, which would otherwise have the last word on the header
    // element.
    FPHeaderElement.clear();
    m_retDistDFeInt = std::make_unique<TRetDistDFeInt>(u"NFe"_s);
    ListaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    // Always the national environment, whatever the state and the emission form.
    LerEndereco(ModeloPorChave(chNFe), u"AN"_s, FPConfiguracoesNFe->WebServices().Ambiente,
                VersaoDFParaNumero(FPConfiguracoesNFe->Geral().VersaoDF));
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    FPServico = PrefixoWsdl() + u"NFeDistribuicaoDFe"_s;
    FPSoapAction = FPServico + u"/nfeDistDFeInteresse"_s;
}

// An NSU that is not a number of up to 15 digits leaves here as the exception of
// TDistDFeInt::GerarXML, before FPDadosMsg is assigned.
void TDistribuicaoDFe::DefinirDadosMsg()
{
    TDistDFeInt pedido(FPVersaoServico, u"xmlns=\""_s + FPNexoNFe->GetNameSpaceURI() + u'"', u"nfeDadosMsg"_s,
                       u"consChNFe"_s, u"chNFe"_s, true);
    pedido.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    pedido.cUFAutor = cUFAutor;
    pedido.CNPJCPF = CNPJCPF;
    pedido.ultNSU = ultNSU.trimmed();
    pedido.NSU = NSU.trimmed();
    pedido.Chave = chNFe.trimmed();
    CopiarOpcoesGerador(pedido.Gerador.Opcoes);
    pedido.GerarXML();
    FPDadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

// Besides returning an empty name, a failed check writes the reason with the NSU into item.Erro,
// which TratarResposta then logs. A schema outside the four handled ones also gives an empty name
// but leaves item.Erro as it was.
QString TDistribuicaoDFe::nomeDoArquivo(TdocZipCollectionItem &item) const
{
    const auto semNome = [&item](const QString &motivo) {
        item.Erro = u"NSU %1: %2"_s.arg(item.NSU, motivo);
        return QString();
    };
    switch (item.schema) {
    case TSchemaDFe::schresNFe:
    case TSchemaDFe::schprocNFe: {
        if (!chaveValida(item.resDFe.chDFe))
            return semNome(u"Chave do DFe inválida"_s);
        return item.resDFe.chDFe + (item.schema == TSchemaDFe::schresNFe ? u"-resNFe.xml"_s : u"-nfe.xml"_s);
    }
    case TSchemaDFe::schresEvento: {
        const TresEvento &evento = item.resEvento;
        const QString codigo = TpEventoParaTexto(evento.tpEvento);
        // The parts must have fixed widths, 6 + 44 + 2, or names of different events could run
        // together; hence the limit of 99 on the sequence.
        if (!chaveValida(evento.chDFe) || codigo.size() != 6 || evento.nSeqEvento < 1 || evento.nSeqEvento > 99)
            return semNome(u"Evento inválido"_s);
        // For type 110111 and sequence 1 the name is 110111, the 44 characters of the key, 01 and
        // the suffix.
        return codigo + evento.chDFe + QString::number(evento.nSeqEvento).rightJustified(2, u'0')
               + u"-resEventoNFe.xml"_s;
    }
    case TSchemaDFe::schprocEventoNFe: {
        // "ID" + event type (6 digits) + key (44) + sequence (2).
        static const QRegularExpression forma(u"^ID([0-9]{6})([0-9A-Z]{44})([0-9]{2})$"_s);
        const QRegularExpressionMatch id = forma.match(item.procEvento.Id);
        if (!id.hasMatch() || !chaveValida(id.captured(2)))
            return semNome(u"Evento inválido"_s);
        // Dropping "ID" leaves the 52 characters already matched, so this name starts with the
        // same type, key and sequence order as the summary of an event.
        return item.procEvento.Id.mid(2) + u"-procEventoNFe.xml"_s;
    }
    default:
        return {};
    }
}

// The date that selects the folder is the current time, unless EmissaoPathNFe is set and the item
// has a date; then the first one present counts, in the order document emission, event summary,
// full event.
QString TDistribuicaoDFe::pastaDoDocumento(const TdocZipCollectionItem &item)
{
    TArquivosConfNFe &arquivos = FPConfiguracoesNFe->Arquivos();
    QDateTime data = Clock::now();
    if (arquivos.EmissaoPathNFe) {
        for (const QDateTime &d : {item.resDFe.dhEmi, item.resEvento.dhEvento, item.procEvento.dhEvento}) {
            if (!d.isNull()) {
                data = d;
                break;
            }
        }
    }
    // The folder parts from the answer (name, CNPJ, IE) are reduced to letters and digits there.
    switch (item.schema) {
    case TSchemaDFe::schresNFe:
    case TSchemaDFe::schprocNFe:
        return arquivos.GetPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE, data);
    case TSchemaDFe::schresEvento:
        return arquivos.GetPathDownloadEvento(item.resEvento.tpEvento, item.resDFe.xNome, item.resEvento.CNPJCPF,
                                              item.resDFe.IE, data);
    case TSchemaDFe::schprocEventoNFe:
        return arquivos.GetPathDownloadEvento(item.procEvento.tpEvento, item.resDFe.xNome, item.procEvento.CNPJ,
                                              item.resDFe.IE, data);
    // Not reached from TratarResposta, since nomeDoArquivo has already refused these schemas.
    default:
        return {};
    }
}

bool TDistribuicaoDFe::TratarResposta()
{
    FPRetWS = ConteudoDoResultado(u"nfeDistDFeInteresseResult|nfeResultMsg"_s, FPRetornoWS);
    VerificarRespostaVazia();
    m_retDistDFeInt->LerXml(FPRetWS);

    TArquivosConfNFe &arquivos = FPConfiguracoesNFe->Arquivos();
    for (TdocZipCollectionItem &item : m_retDistDFeInt->docZip) {
        // Cleared first, so an item skipped below is left with no path.
        item.NomeArq.clear();
        // An item with no XML has nothing to name or save; its error, if it has one, goes to the
        // log and the loop moves on.
        if (item.XML.isEmpty()) {
            if (!item.Erro.isEmpty())
                RegistrarLog(item.Erro);
            continue;
        }
        const QString nome = nomeDoArquivo(item);
        if (nome.isEmpty()) {
            if (!item.Erro.isEmpty())
                RegistrarLog(item.Erro);
            continue;
        }
        QString pasta = pastaDoDocumento(item);
        // The path is made by plain joining, so the folder needs its final slash.
        if (!pasta.endsWith(u'/'))
            pasta += u'/';
        // The path is recorded before the saving settings are looked at, so NomeArq and ListaArqs
        // also name files that were not written. NomeArq ends up with the path of the last item
        // named.
        item.NomeArq = pasta + nome;
        NomeArq = item.NomeArq;
        ListaArqs << item.NomeArq;
        const bool evento =
            item.schema == TSchemaDFe::schresEvento || item.schema == TSchemaDFe::schprocEventoNFe;
        // Documents need Salvar alone; events need both Salvar and SalvarEvento.
        if (arquivos.Salvar && (!evento || arquivos.SalvarEvento))
            FPNexoNFe->Gravar(nome, item.XML, pasta);
    }
    FPMsg = m_retDistDFeInt->xMotivo;
    return m_retDistDFeInt->cStat == 137 || m_retDistDFeInt->cStat == 138;
}

QString TDistribuicaoDFe::TextoDoRetorno()
{
    const TRetDistDFeInt &r = *m_retDistDFeInt;
    return u"Versão Layout: %1 \r\n"_s.arg(r.versao) + u"Ambiente: %1 \r\n"_s.arg(TipoAmbienteParaTexto(r.tpAmb))
           + u"Versão Aplicativo: %1 \r\n"_s.arg(r.verAplic) + u"Status Código: %1 \r\n"_s.arg(r.cStat)
           + u"Status Descrição: %1 \r\n"_s.arg(r.xMotivo) + u"Resposta: %1 \r\n"_s.arg(DataHoraDoLog(r.dhResp))
           + u"Último NSU: %1 \r\n"_s.arg(r.ultNSU) + u"Máximo NSU: %1 \r\n"_s.arg(r.maxNSU);
}

QString TDistribuicaoDFe::TextoDoErro(const std::exception &E)
{
    Q_UNUSED(E)
    return u"WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente."_s;
}

}  // namespace kivo
