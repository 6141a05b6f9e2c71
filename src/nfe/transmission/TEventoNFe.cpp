/*
 * Holds a batch of NF-e events and converts it both ways: GerarXml writes the envEvento message,
 * and the Ler methods fill the batch from INI or XML text. Generation goes from the batch to
 * gerarInfEvento for the common fields, then to gerarDetEvento for the part that depends on the
 * event type, with gerarDestinatarioEPEC and gerarDetPag for its larger groups. All of them add
 * nodes to one document and put problems in the shared ListaDeAlertas instead of stopping. A
 * caller therefore has to read the alerts after GerarXml. ObterNomeArquivo names the file by batch
 * number or by key, depending on the type.
 */
#include "nfe/transmission/TEventoNFe.h"

#include "dfe/texto/TextoDosBytes.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/validacao/ValidadorDocumento.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/transmission/EventoException.h"
#include "nfe/transmission/TEventoNFeIniLeitor.h"
#include "nfe/transmission/TRetEventoNFe.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString nameSpaceEvento = u"http://www.portalfiscal.inf.br/nfe"_s;

// Fixed declaration written as xCondUso when an interested-party event grants permission; its
// accented letters are why that event type is exempted in gerarInfEvento.
const QString TextoCondicaoUsoAtorInteressado =
    u"O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF deste "
    u"evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download da NF-e"_s;

// The four statements made by the recipient. gerarInfEvento needs them apart because their author
// is not the issuer named in the key.
bool ehManifestacao(TTpEvento tipo)
{
    return tipo == TTpEvento::teManifDestConfirmacao || tipo == TTpEvento::teManifDestCiencia
           || tipo == TTpEvento::teManifDestDesconhecimento || tipo == TTpEvento::teManifDestOperNaoRealizada;
}

// The offset is worked out for the state and for the given moment, so the same state may yield
// different offsets on different dates.
QString dataHoraEvento(const QDateTime &momento, int cUF)
{
    return DataHoraComOffset(momento, OffsetNoFuso(FusoHorarioDocumentos(), SiglaUFParaFuso(cUF), momento));
}

}  // namespace

TEventoNFe::TEventoNFe() = default;
TEventoNFe::~TEventoNFe() = default;

std::unique_ptr<TNexoXmlWriterOptions> TEventoNFe::CriarOpcoes() { return std::make_unique<TNexoXmlWriterOptions>(); }

// Shared path for simple fields: the node is built by CriarElementoCampo and appended at once, so
// the order of the calls is the order of the elements in the XML.
void TEventoNFe::campo(TNexoXmlNode &pai, TTipoConteudoNo tipo, const QString &ID, const QString &tag, int min,
                       int max, int ocorrencia, const QVariant &valor, const QString &descricao)
{
    pai.AppendChild(CriarElementoCampo(tipo, ID, tag, min, max, ocorrencia, valor, descricao));
}

// The length alone decides: 14 characters make a CNPJ, and anything else, an empty text included,
// is written as a CPF. The validators return an error text, so empty means valid. An invalid
// number is still written and only leaves an alert.
void TEventoNFe::cnpjOuCpf(TNexoXmlNode &pai, const QString &idCNPJ, const QString &idCPF, const QString &documento)
{
    if (documento.size() == 14) {
        campo(pai, TTipoConteudoNo::tcStr, idCNPJ, u"CNPJ"_s, 14, 14, 1, documento, u"CNPJ(MF)"_s);
        if (!ValidadorDocumento::validarCNPJ(documento).isEmpty())
            RegistrarAlerta(idCNPJ, u"CNPJ"_s, u"Conteúdo inválido"_s, u"CNPJ(MF)"_s);
    } else {
        campo(pai, TTipoConteudoNo::tcStr, idCPF, u"CPF"_s, 11, 11, 1, documento, u"CPF"_s);
        if (!ValidadorDocumento::validarCPF(documento).isEmpty())
            RegistrarAlerta(idCPF, u"CPF"_s, u"Conteúdo inválido"_s, u"CPF"_s);
    }
}

// Returns true in every case; only ListaDeAlertas, emptied at the start, tells whether something
// was wrong. Calling it also changes the batch, since each event gets its id here.
bool TEventoNFe::GerarXml()
{
    ListaDeAlertas.clear();
    Document().Clear();
    std::unique_ptr<TNexoXmlNode> raiz = CriarElemento(u"envEvento"_s);
    raiz->SetNamespace(nameSpaceEvento);
    raiz->SetAttribute(u"versao"_s, Versao);
    campo(*raiz, TTipoConteudoNo::tcInt64, u"#1"_s, u"idLote"_s, 1, 15, 1, idLote, u"Numero do Lote"_s);

    for (qsizetype i = 0; i < Evento.Count(); ++i) {
        TInfEventoCollectionItem &item = Evento.Items(i);
        TInfEvento &evento = item.InfEvento;
        // The id is ID + type (6) + key (44) + sequence (2), 54 characters, with sequence 1
        // written as 01. It is set before gerarInfEvento, which copies it into the Id attribute.
        evento.id = u"ID"_s + evento.TipoEvento() + SomenteNumeros(evento.chNFe)
                    + QString::number(evento.nSeqEvento).rightJustified(2, u'0');
        // Catches a type or key that came out short: a key with 43 digits gives 53 characters. The
        // event is still added to the batch.
        if (evento.id.size() < 54)
            RegistrarAlerta(u"HP07"_s, u"ID"_s, u"ID de Evento inválido"_s, QString());
        std::unique_ptr<TNexoXmlNode> no = CriarElemento(u"evento"_s);
        no->SetNamespace(nameSpaceEvento);
        no->SetAttribute(u"versao"_s, Versao);
        no->AppendChild(gerarInfEvento(evento));
        // The signature follows infEvento inside the event; without a URI the event counts as
        // unsigned and is written without the node.
        if (!item.signature.URI.isEmpty())
            no->AppendChild(CriarNoAssinatura(item.signature));
        raiz->AppendChild(std::move(no));
    }
    // The limit is reported, not enforced: with 21 events all 21 are in the message, along with
    // this alert.
    if (Evento.Count() > 20)
        RegistrarAlerta(u"#1"_s, u"evento"_s, u"Número de ocorrências maior que o máximo permitido - Máximo 20"_s,
                        QString());
    Document().setRoot(std::move(raiz));
    // XmlEnvio must be one line without a declaration. Line breaks go first, from the whole text,
    // including any that stand raw inside values. Then everything up to the first ?> is cut: in a
    // text starting with <?xml version="1.0"?> that mark is at position 19, so the text is kept
    // from 21 on.
    XmlEnvio = Document().Xml();
    XmlEnvio.remove(u'\r');
    XmlEnvio.remove(u'\n');
    if (XmlEnvio.startsWith(u"<?xml"_s))
        XmlEnvio = XmlEnvio.mid(XmlEnvio.indexOf(u"?>"_s) + 2);
    return true;
}

// Writes the fields common to every event type, in the order of the message, and leaves the detail
// to gerarDetEvento as the last child.
std::unique_ptr<TNexoXmlNode> TEventoNFe::gerarInfEvento(TInfEvento &evento)
{
    std::unique_ptr<TNexoXmlNode> inf = CriarElemento(u"infEvento"_s);
    inf->SetAttribute(u"Id"_s, evento.id);
    campo(*inf, TTipoConteudoNo::tcInt, u"HP08"_s, u"cOrgao"_s, 1, 2, 1, evento.cOrgao());
    campo(*inf, TTipoConteudoNo::tcStr, u"HP09"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteParaTexto(evento.tpAmb),
          u"Identificação do Ambiente"_s);

    // An explicit author wins; with none given, the issuer is taken from the access key.
    QString documento = SomenteNumeros(evento.CNPJ);
    if (documento.isEmpty())
        documento = DocumentoEmitenteDaChave(evento.chNFe);
    // Series 910 to 969 belong to issuers identified by CPF, whose number fills the 14 positions
    // of the key with three zeros in front. The last 11 are the CPF: 00012345678909 becomes
    // 12345678909, and cnpjOuCpf then picks the CPF tag by that length. A recipient statement is
    // exempt, since its author may have a real CNPJ whatever the series of the document.
    const int serie = SerieDaChave(evento.chNFe);
    if (documento.size() == 14 && serie >= 910 && serie <= 969 && !ehManifestacao(evento.tpEvento))
        documento = documento.right(11);
    cnpjOuCpf(*inf, u"HP10"_s, u"HP11"_s, documento);
    campo(*inf, TTipoConteudoNo::tcStr, u"HP12"_s, u"chNFe"_s, 44, 44, 1, evento.chNFe, u"Chave do DFe"_s);
    // The key was written above in any case; a failed check adds an alert and generation goes on.
    if (!ChaveAcessoValida(evento.chNFe))
        RegistrarAlerta(u"HP12"_s, u"chNFe"_s, u"Chave de NFe inválida"_s, QString());
    campo(*inf, TTipoConteudoNo::tcStr, u"HP13"_s, u"dhEvento"_s, 1, 50, 1, dataHoraEvento(evento.dhEvento, evento.cOrgao()));
    campo(*inf, TTipoConteudoNo::tcInt, u"HP14"_s, u"tpEvento"_s, 6, 6, 1, evento.TipoEvento().toInt());
    campo(*inf, TTipoConteudoNo::tcInt, u"HP15"_s, u"nSeqEvento"_s, 1, 2, 1, evento.nSeqEvento);
    campo(*inf, TTipoConteudoNo::tcStr, u"HP16"_s, u"verEvento"_s, 1, 4, 1, Versao);
    // Reassigned for each event before its detail is built, so the exemption of these two types
    // does not stay on for the detail of the next event in the batch.
    Opcoes().RetirarAcentos =
        !(evento.tpEvento == TTpEvento::teAtorInteressadoNFe || evento.tpEvento == TTpEvento::teCancConcFinanceira);
    gerarDetEvento(*inf, evento);
    return inf;
}

// Two switches work together. The first lists the supported types; for any other the method
// returns and infEvento gets no detEvento. The second adds the fields of each type after the
// shared descEvento. A new type has to be added to both: missing in the first it produces nothing,
// missing in the second it produces only the description.
void TEventoNFe::gerarDetEvento(TNexoXmlNode &infEvento, const TInfEvento &evento)
{
    using enum TTpEvento;
    const TDetEvento &det = evento.detEvento;
    switch (evento.tpEvento) {
    case teCCe:
    case teCancelamento:
    case teCancSubst:
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
    case tePedProrrog1:
    case tePedProrrog2:
    case teCanPedProrrog1:
    case teCanPedProrrog2:
    case teEPECNFe:
    case teComprEntregaNFe:
    case teCancComprEntregaNFe:
    case teAtorInteressadoNFe:
    case teInsucessoEntregaNFe:
    case teCancInsucessoEntregaNFe:
    case teConcFinanceira:
    case teCancConcFinanceira:
        break;
    default:
        return;
    }
    // Affects only the field ID handed over with descEvento; the element itself is the same for
    // all types.
    const bool conciliacao = evento.tpEvento == teConcFinanceira || evento.tpEvento == teCancConcFinanceira;
    std::unique_ptr<TNexoXmlNode> no = CriarElemento(u"detEvento"_s);
    no->SetAttribute(u"versao"_s, Versao);
    campo(*no, TTipoConteudoNo::tcStr, conciliacao ? u"P19"_s : u"HP19"_s, u"descEvento"_s, 4, 60, 1,
          evento.DescEvento());
    // Author block shared by four types, with tpAutor fixed at 1. Types that take tpAutor from the
    // data, or do not have it, write their own fields instead.
    const auto autor = [&] {
        campo(*no, TTipoConteudoNo::tcInt, u"HP20"_s, u"cOrgaoAutor"_s, 1, 2, 1, det.cOrgaoAutor);
        campo(*no, TTipoConteudoNo::tcStr, u"HP21"_s, u"tpAutor"_s, 1, 1, 1, u"1"_s);
        campo(*no, TTipoConteudoNo::tcStr, u"HP22"_s, u"verAplic"_s, 1, 20, 1, det.verAplic);
    };
    switch (evento.tpEvento) {
    case teCCe:
        campo(*no, TTipoConteudoNo::tcStr, u"HP20"_s, u"xCorrecao"_s, 15, 1000, 1, det.xCorrecao);
        campo(*no, TTipoConteudoNo::tcStr, u"HP20a"_s, u"xCondUso"_s, 1, 5000, 1, det.xCondUso());
        break;
    case teCancelamento:
        campo(*no, TTipoConteudoNo::tcStr, u"HP20"_s, u"nProt"_s, 15, 15, 1, det.nProt);
        campo(*no, TTipoConteudoNo::tcStr, u"HP21"_s, u"xJust"_s, 15, 255, 1, det.xJust);
        break;
    case teManifDestOperNaoRealizada:
        campo(*no, TTipoConteudoNo::tcStr, u"HP20"_s, u"xJust"_s, 15, 255, 1, det.xJust);
        break;
    case tePedProrrog1:
    case tePedProrrog2:
        campo(*no, TTipoConteudoNo::tcStr, u"HP20"_s, u"nProt"_s, 15, 15, 1, det.nProt);
        // Each item becomes an itemPedido with its number as attribute and its quantity as child.
        // Beyond 990 items the list is still written whole, with an alert.
        for (const TItemPedido &item : det.itemPedido) {
            std::unique_ptr<TNexoXmlNode> pedido = CriarElemento(u"itemPedido"_s);
            pedido->SetAttribute(u"numItem"_s, QString::number(item.numItem));
            campo(*pedido, TTipoConteudoNo::tcDe2, u"HP22"_s, u"qtdeItem"_s, 1, 15, 1,
                  QVariant::fromValue(item.qtdeItem));
            no->AppendChild(std::move(pedido));
        }
        if (det.itemPedido.size() > 990)
            RegistrarAlerta(u"#1"_s, u"itemPedido"_s,
                            u"Número de ocorrências maior que o máximo permitido - Máximo 990"_s, QString());
        break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
        // The 54 characters are the full id of the request being cancelled, in the form GerarXml
        // builds: ID, type, key and sequence.
        campo(*no, TTipoConteudoNo::tcStr, u"HP20"_s, u"idPedidoCancelado"_s, 54, 54, 1, det.idPedidoCancelado);
        campo(*no, TTipoConteudoNo::tcStr, u"HP21"_s, u"nProt"_s, 15, 15, 1, det.nProt);
        break;
    case teCancSubst:
        autor();
        campo(*no, TTipoConteudoNo::tcStr, u"HP23"_s, u"nProt"_s, 15, 15, 1, det.nProt);
        campo(*no, TTipoConteudoNo::tcStr, u"HP24"_s, u"xJust"_s, 15, 255, 1, det.xJust);
        // The second key of this event, that of the substitute document; it gets its own check
        // because gerarInfEvento tests only the key of the event.
        campo(*no, TTipoConteudoNo::tcStr, u"HP25"_s, u"chNFeRef"_s, 44, 44, 1, det.chNFeRef, u"Chave do DFe"_s);
        if (!ChaveAcessoValida(det.chNFeRef))
            RegistrarAlerta(u"HP31"_s, u"chNFeRef"_s, u"Chave de NFe Refenciada inválida"_s, QString());
        break;
    case teEPECNFe:
        autor();
        campo(*no, TTipoConteudoNo::tcStr, u"HP23"_s, u"dhEmi"_s, 1, 50, 1, dataHoraEvento(det.dhEmi, det.cOrgaoAutor));
        // Only tnEntrada gives 0; every other value is sent as 1.
        campo(*no, TTipoConteudoNo::tcStr, u"HP24"_s, u"tpNF"_s, 1, 1, 1,
              det.tpNF == TTipoNFe::tnEntrada ? u"0"_s : u"1"_s);
        campo(*no, TTipoConteudoNo::tcStr, u"HP25"_s, u"IE"_s, 2, 14, 1, det.IE);
        gerarDestinatarioEPEC(*no, evento);
        break;
    case teComprEntregaNFe:
        autor();
        // The fixed length of 25 fits a date (10), the letter T (1), a time (8) and an offset (6).
        // The offset is that of the state in cOrgaoAutor, not of the organ that receives the
        // event.
        campo(*no, TTipoConteudoNo::tcStr, u"HP23"_s, u"dhEntrega"_s, 25, 25, 1,
              dataHoraEvento(det.dhEntrega, det.cOrgaoAutor), u"Data de emissão"_s);
        campo(*no, TTipoConteudoNo::tcStr, u"HP24"_s, u"nDoc"_s, 2, 20, 1, det.nDoc);
        campo(*no, TTipoConteudoNo::tcStr, u"HP25"_s, u"xNome"_s, 2, 60, 1, det.xNome);
        campo(*no, TTipoConteudoNo::tcDe6, u"HP26"_s, u"latGPS"_s, 1, 10, 0, QVariant::fromValue(det.latGPS));
        campo(*no, TTipoConteudoNo::tcDe6, u"HP27"_s, u"longGPS"_s, 1, 11, 0, QVariant::fromValue(det.longGPS));
        campo(*no, TTipoConteudoNo::tcStr, u"HP28"_s, u"hashComprovante"_s, 28, 28, 1, det.hashComprovante);
        campo(*no, TTipoConteudoNo::tcStr, u"HP29"_s, u"dhHashComprovante"_s, 25, 25, 1,
              dataHoraEvento(det.dhHashComprovante, det.cOrgaoAutor), u"Data de emissão"_s);
        break;
    case teCancComprEntregaNFe:
        autor();
        campo(*no, TTipoConteudoNo::tcStr, u"HP23"_s, u"nProtEvento"_s, 15, 15, 1, det.nProtEvento);
        break;
    case teAtorInteressadoNFe:
        campo(*no, TTipoConteudoNo::tcInt, u"HP20"_s, u"cOrgaoAutor"_s, 1, 2, 1, det.cOrgaoAutor);
        campo(*no, TTipoConteudoNo::tcStr, u"HP21"_s, u"tpAutor"_s, 1, 1, 1, TipoAutorParaTexto(det.tpAutor));
        campo(*no, TTipoConteudoNo::tcStr, u"HP22"_s, u"verAplic"_s, 1, 20, 1, det.verAplic);
        // Every entry is written even though one is the maximum; a second one only causes the
        // alert after the loop.
        for (const QString &documento : det.autXML) {
            std::unique_ptr<TNexoXmlNode> autorizado = CriarElemento(u"autXML"_s);
            autorizado->AppendChild(CriarNoCNPJCPF(u"HP24"_s, u"HP25"_s, documento, true, true));
            no->AppendChild(std::move(autorizado));
        }
        if (det.autXML.size() > 1)
            RegistrarAlerta(u"#1"_s, u"autXML"_s, u"Número de ocorrências maior que o máximo permitido - Máximo 1"_s,
                            QString());
        campo(*no, TTipoConteudoNo::tcStr, u"HP27"_s, u"tpAutorizacao"_s, 1, 1, 0,
              AutorizacaoParaTexto(det.tpAutorizacao));
        // The declaration goes with a granted permission only; with any other value of
        // tpAutorizacao the element is absent.
        if (det.tpAutorizacao == TAutorizacao::taPermite)
            campo(*no, TTipoConteudoNo::tcStr, u"HP28"_s, u"xCondUso"_s, 1, 255, 1, TextoCondicaoUsoAtorInteressado);
        break;
    case teInsucessoEntregaNFe: {
        // One offset serves both dates of this event. It comes from det.UF at the moment of the
        // attempt, not from cOrgaoAutor as in the proof of delivery.
        const QString offset = OffsetNoFuso(FusoHorarioDocumentos(), det.UF, det.dhTentativaEntrega);
        campo(*no, TTipoConteudoNo::tcInt, u"P20"_s, u"cOrgaoAutor"_s, 1, 2, 1, det.cOrgaoAutor);
        campo(*no, TTipoConteudoNo::tcStr, u"P21"_s, u"verAplic"_s, 1, 20, 1, det.verAplic);
        campo(*no, TTipoConteudoNo::tcStr, u"P30"_s, u"dhTentativaEntrega"_s, 1, 50, 1,
              DataHoraComOffset(det.dhTentativaEntrega, offset));
        // Padded to the three characters the field asks for: attempt 2 is sent as 002.
        campo(*no, TTipoConteudoNo::tcStr, u"P31"_s, u"nTentativa"_s, 3, 3, 0,
              QString::number(det.nTentativa).rightJustified(3, u'0'));
        campo(*no, TTipoConteudoNo::tcStr, u"P32"_s, u"tpMotivo"_s, 1, 1, 1, TpMotivoParaTexto(det.tpMotivo));
        // The free text explains the reason "other"; for the remaining reasons xJustMotivo is
        // ignored even when filled.
        if (det.tpMotivo == TtpMotivo::tmOutro)
            campo(*no, TTipoConteudoNo::tcStr, u"P33"_s, u"xJustMotivo"_s, 25, 250, 0, det.xJustMotivo);
        campo(*no, TTipoConteudoNo::tcDe6, u"P34"_s, u"latGPS"_s, 1, 10, 0, QVariant::fromValue(det.latGPS));
        campo(*no, TTipoConteudoNo::tcDe6, u"P35"_s, u"longGPS"_s, 1, 11, 0, QVariant::fromValue(det.longGPS));
        // The hash is 20 bytes, written as its 28 Base64 characters.
        campo(*no, TTipoConteudoNo::tcStr, u"P36"_s, u"hashTentativaEntrega"_s, 28, 28, 1, det.hashTentativaEntrega);
        // An unset date has to become empty text here, because the field is optional and a
        // formatted invalid date would not read as absent.
        const QString dhHash = det.dhHashTentativaEntrega.isValid()
                                   ? DataHoraComOffset(det.dhHashTentativaEntrega, offset)
                                   : QString();
        campo(*no, TTipoConteudoNo::tcStr, u"P37"_s, u"dhHashTentativaEntrega"_s, 25, 25, 0, dhHash);
        break;
    }
    case teCancInsucessoEntregaNFe:
        campo(*no, TTipoConteudoNo::tcInt, u"P20"_s, u"cOrgaoAutor"_s, 1, 2, 1, det.cOrgaoAutor);
        campo(*no, TTipoConteudoNo::tcStr, u"P21"_s, u"verAplic"_s, 1, 20, 1, det.verAplic);
        campo(*no, TTipoConteudoNo::tcStr, u"HP23"_s, u"nProtEvento"_s, 15, 15, 1, det.nProtEvento);
        break;
    case teConcFinanceira:
        campo(*no, TTipoConteudoNo::tcStr, u"P20"_s, u"verAplic"_s, 1, 20, 1, det.verAplic);
        // One detPag per payment, in list order; more than 100 are still written and reported by
        // the alert below.
        for (const TDetPagEvento &pagamento : det.detPag)
            no->AppendChild(gerarDetPag(pagamento));
        if (det.detPag.size() > 100)
            RegistrarAlerta(u"#1"_s, u"dePag"_s, u"Número de ocorrências maior que o máximo permitido - Máximo 100"_s,
                            QString());
        break;
    case teCancConcFinanceira:
        campo(*no, TTipoConteudoNo::tcStr, u"P22"_s, u"verAplic"_s, 1, 20, 1, det.verAplic);
        campo(*no, TTipoConteudoNo::tcStr, u"P23"_s, u"nProtEvento"_s, 15, 15, 1, det.nProtEvento);
        break;
    // Confirmation, awareness and lack of knowledge of the operation end here: they passed the
    // first switch and need nothing beyond descEvento.
    default:
        break;
    }
    infEvento.AppendChild(std::move(no));
}

// Writes the recipient and the totals of the EPEC event. The document model decides the layout:
// the totals are children of dest for an NF-e and siblings of it for an NFC-e.
void TEventoNFe::gerarDestinatarioEPEC(TNexoXmlNode &detEvento, const TInfEvento &evento)
{
    const TDetEvento &det = evento.detEvento;
    // The model stands after state (2), year and month (4) and issuer (14), hence at position 20
    // of the key; 55 is the NF-e.
    const bool nfe = SomenteNumeros(evento.chNFe).mid(20, 2) == u"55"_s;
    // Takes the parent as a parameter since the same totals go inside dest or beside it; vST is
    // written for an NF-e only.
    const auto valores = [&](TNexoXmlNode &pai) {
        campo(pai, TTipoConteudoNo::tcDe2, u"HP32"_s, u"vNF"_s, 1, 15, 1, QVariant::fromValue(det.vNF),
              u"Valor Total do DF-e"_s);
        campo(pai, TTipoConteudoNo::tcDe2, u"HP33"_s, u"vICMS"_s, 1, 15, 1, QVariant::fromValue(det.vICMS),
              u"Valor do ICMS"_s);
        if (nfe)
            campo(pai, TTipoConteudoNo::tcDe2, u"HP34"_s, u"vST"_s, 1, 15, 1, QVariant::fromValue(det.vST),
                  u"Valor TOTAL Icms substituição Tributária"_s);
    };
    // An NF-e always names its recipient and carries the values inside it; an NFC-e names one only
    // when it has one, and carries its values after it.
    if (!nfe && (det.dest.UF.isEmpty() || (det.dest.CNPJCPF.isEmpty() && det.dest.idEstrangeiro.isEmpty()))) {
        valores(detEvento);
        return;
    }
    std::unique_ptr<TNexoXmlNode> dest = CriarElemento(u"dest"_s);
    campo(*dest, TTipoConteudoNo::tcStr, u"HP27"_s, u"UF"_s, 2, 2, 1, det.dest.UF);
    const QString documento = SomenteNumeros(det.dest.CNPJCPF);
    // A foreign id, or the state EX, selects idEstrangeiro; with EX and no id the field is still
    // requested, so the gap is not passed off as a CPF. Otherwise the digits alone decide between
    // CNPJ and CPF.
    if (!det.dest.idEstrangeiro.isEmpty() || det.dest.UF == u"EX"_s) {
        campo(*dest, TTipoConteudoNo::tcStr, u"HP30"_s, u"idEstrangeiro"_s, 5, 20, 1, det.dest.idEstrangeiro);
    } else {
        cnpjOuCpf(*dest, u"HP28"_s, u"HP29"_s, documento);
    }
    if (nfe) {
        campo(*dest, TTipoConteudoNo::tcStr, u"HP31"_s, u"IE"_s, 2, 14, 0, det.dest.IE);
        valores(*dest);
        detEvento.AppendChild(std::move(dest));
        return;
    }
    // The node is appended before the totals so that vNF and vICMS come after dest in the message.
    detEvento.AppendChild(std::move(dest));
    valores(detEvento);
}

// Builds one payment of a financial reconciliation and returns it unattached; the caller owns it
// until it is appended.
std::unique_ptr<TNexoXmlNode> TEventoNFe::gerarDetPag(const TDetPagEvento &pagamento)
{
    std::unique_ptr<TNexoXmlNode> no = CriarElemento(u"detPag"_s);
    // ipNenhum is turned into empty text, so that the optional indicator counts as not informed.
    const QString indPag =
        pagamento.indPag == TIndicadorPagamento::ipNenhum ? QString() : IndicadorPagamentoParaTexto(pagamento.indPag);
    campo(*no, TTipoConteudoNo::tcStr, u"P22"_s, u"indPag"_s, 1, 1, 0, indPag, u"Indicador da forma de pagamento"_s);
    campo(*no, TTipoConteudoNo::tcStr, u"P23"_s, u"tPag"_s, 2, 2, 1, FormaPagamentoParaTexto(pagamento.tPag),
          u"Forma de Pagamento"_s);
    campo(*no, TTipoConteudoNo::tcStr, u"P24"_s, u"xPag"_s, 2, 60, 0, pagamento.xPag,
          u"Descrição da forma de Pagamento"_s);
    campo(*no, TTipoConteudoNo::tcDe2, u"P25"_s, u"vPag"_s, 1, 15, 1, QVariant::fromValue(pagamento.vPag),
          u"Valor do Pagamento"_s);
    campo(*no, TTipoConteudoNo::tcStr, u"P26"_s, u"dPag"_s, 10, 10, 1, pagamento.dPag.date().toString(u"yyyy-MM-dd"_s),
          u"Data de pagamento do Documento de Arrecadação"_s);
    // One filled field of the pair is enough to open the group, and then both are requested as
    // required fields. With both empty, CNPJIF, tBand and cAut are not written either, even if
    // they hold values.
    if (!pagamento.CNPJPag.isEmpty() || !pagamento.UFPag.isEmpty()) {
        campo(*no, TTipoConteudoNo::tcStr, u"P28"_s, u"CNPJPag"_s, 14, 14, 1, pagamento.CNPJPag,
              u"CNPJ Transacional do Pagamento"_s);
        campo(*no, TTipoConteudoNo::tcStr, u"P29"_s, u"UFPag"_s, 2, 2, 1, pagamento.UFPag,
              u"UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido"_s);
        campo(*no, TTipoConteudoNo::tcStr, u"P30"_s, u"CNPJIF"_s, 14, 14, 0, pagamento.CNPJIF,
              u"CNPJ da instituição financeira, de pagamento, adquirente ou subadquirente."_s);
        campo(*no, TTipoConteudoNo::tcStr, u"P31"_s, u"tBand"_s, 2, 2, 0, BandeiraCartaoParaTexto(pagamento.tBand),
              u"Bandeira da Operadora de Cartão"_s);
        campo(*no, TTipoConteudoNo::tcStr, u"P32"_s, u"cAut"_s, 1, 128, 0, pagamento.cAut, u"Número da Autorização"_s);
    }
    // Same pairing for the beneficiary: either field present requests both, and neither present
    // leaves the pair out.
    if (!pagamento.CNPJReceb.isEmpty() || !pagamento.UFReceb.isEmpty()) {
        campo(*no, TTipoConteudoNo::tcStr, u"P28"_s, u"CNPJReceb"_s, 14, 14, 1, pagamento.CNPJReceb,
              u"CNPJ do beneficiário do pagamento"_s);
        campo(*no, TTipoConteudoNo::tcStr, u"P29"_s, u"UFReceb"_s, 2, 2, 1, pagamento.UFReceb,
              u"UF do CNPJ do estabelecimento beneficiário do pagamento."_s);
    }
    return no;
}

// The reader fills this object directly. The result is fixed at true and says nothing about how
// much was read.
bool TEventoNFe::LerFromIni(const QString &AIniString, bool CCe)
{
    TEventoNFeIniLeitor().LerTexto(*this, AIniString, CCe);
    return true;
}

bool TEventoNFe::LerFromIniArquivo(const QString &caminho, bool CCe)
{
    TEventoNFeIniLeitor().LerArquivo(*this, caminho, CCe);
    return true;
}

// A file that cannot be opened is treated as empty text, so it takes the same path as unreadable
// XML and raises no error of its own.
bool TEventoNFe::LerXML(const QString &caminho)
{
    QFile arquivo(caminho);
    const QString texto = arquivo.open(QIODevice::ReadOnly) ? TextoDosBytes(arquivo.readAll()) : QString();
    return LerXMLFromString(texto);
}

// Adds one event to the batch per call and does not clear the earlier ones. The item is created
// before the outcome is tested, so a failed read returns false but leaves an extra item that holds
// only the raw XML.
bool TEventoNFe::LerXMLFromString(const QString &xml)
{
    TRetEventoNFe leitor;
    leitor.XmlRetorno = xml;
    const bool lido = leitor.LerXml();
    TInfEventoCollectionItem &item = Evento.New();
    item.XML = xml;
    if (!lido)
        return false;
    item.InfEvento = leitor.InfEvento;
    item.signature = leitor.signature;
    // Only the first return event is kept, along with its own XML; further ones in the same text
    // are ignored.
    if (!leitor.retEvento.isEmpty()) {
        item.RetInfEvento = leitor.retEvento.first().RetInfEvento;
        item.RetInfEvento.XML = leitor.retEvento.first().infEventoXML;
    }
    return true;
}

// Corrections, cancellations and recipient statements are named by batch, so idLote 1 with teCCe
// gives 1-cce.xml. The other handled types set a suffix and are named by the key of the first
// event. A type with no case raises EventoException.
QString TEventoNFe::ObterNomeArquivo(TTpEvento tipoEvento) const
{
    using enum TTpEvento;
    QString sufixo;
    switch (tipoEvento) {
    case teCCe:
        return QString::number(idLote) + u"-cce.xml"_s;
    case teCancelamento:
    case teCancSubst:
        return QString::number(idLote) + u"-can-eve.xml"_s;
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
        return QString::number(idLote) + u"-man-des.xml"_s;
    case teEPECNFe:
        sufixo = u"-ped-epec.xml"_s;
        break;
    case tePedProrrog1:
    case tePedProrrog2:
        sufixo = u"-ped-prorr.xml"_s;
        break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
        sufixo = u"-can-prorr.xml"_s;
        break;
    case teComprEntregaNFe:
        sufixo = u"-comp-entr.xml"_s;
        break;
    case teCancComprEntregaNFe:
        sufixo = u"-can-entr.xml"_s;
        break;
    case teAtorInteressadoNFe:
        sufixo = u"-ator-inter.xml"_s;
        break;
    default:
        throw EventoException(u"Obter nome do arquivo de Evento não Implementado!"_s);
    }
    // The key-based names need the first event: an empty batch is the list's index error.
    return Evento.Items(0).InfEvento.chNFe + sufixo;
}

}  // namespace kivo
