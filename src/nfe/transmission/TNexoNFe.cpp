/*
 * Carries out the NF-e and NFC-e operations of the component: sending, querying, events, number
 * inutilisation, CSC administration, document distribution, mailing and printing, plus the schema
 * names, service addresses, QR Code and contingency key they need. An operation checks its input,
 * fills one of the service objects held by WebServices() and runs it; most failures go through
 * GerarException, and since that call may return, the code after it still leaves with false or
 * stops. The loaded notes, the event batch and the settings are shared state, so one call can
 * replace what an earlier one left there. Cancellations and correction letters are both rebuilt as
 * events in EventoNFe() and go out through EnviarEvento.
 */
#include "nfe/transmission/TNexoNFe.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TAdministrarCSCNFCe.h"
#include "nfe/transmission/TDistribuicaoDFe.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNFeEnvEvento.h"
#include "nfe/transmission/TNFeInutilizacao.h"
#include "nfe/transmission/TNFeConsulta.h"
#include "nfe/transmission/TNFeRecepcao.h"
#include "nfe/transmission/TNFeRetRecepcao.h"
#include "nfe/transmission/TNexoDFeDANFeReport.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TWebServices.h"
#include "nfe/transmission/TinutNFe.h"
#include "platform/money/Currency.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QThread>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString nameSpaceNFe = u"http://www.portalfiscal.inf.br/nfe"_s;

// Encodes the Latin-1 bytes of the text, two uppercase hex digits for each, so "ab" becomes
// "6162".
QString hexDe(const QString &texto) { return QString::fromLatin1(texto.toLatin1().toHex().toUpper()); }

QString sha1Hex(const QString &texto)
{
    // The digest is taken over the UTF-8 bytes and written as 40 uppercase hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

// The value with two decimals and a point, half away from zero.
QString duasCasas(const Currency &valor)
{
    // raw() counts ten-thousandths, so 100 of them make a cent. A raw 12345 (1.2345) gives (12345
    // + 50) / 100 = 123 and the text "1.23"; a raw -50 gives -100 / 100 = -1 and "-0.01".
    const qint64 bruto = valor.raw();
    const qint64 centavos = (bruto >= 0 ? bruto + 50 : bruto - 50) / 100;
    // The sign is kept apart because the whole part of a small negative is zero and would lose it:
    // -5 cents must read "-0.05".
    const qint64 absoluto = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? u"-"_s : QString()) + QString::number(absoluto / 100) + u'.'
           + QString::number(absoluto % 100).rightJustified(2, u'0');
}

// Cents of the value, a half going to the even neighbour.
qint64 centavosPar(const Currency &valor)
{
    // A raw 12350 is 123 cents and a half; 123 is odd, so it becomes 124. A raw 12450 is 124 and a
    // half and stays 124. Division truncates towards zero, so a negative value has a negative
    // remainder and needs its own branch.
    const qint64 bruto = valor.raw();
    qint64 inteiro = bruto / 100;
    const qint64 resto = bruto % 100;
    if (resto > 50 || (resto == 50 && inteiro % 2 != 0))
        ++inteiro;
    else if (resto < -50 || (resto == -50 && inteiro % 2 != 0))
        --inteiro;
    return inteiro;
}

}  // namespace

// The notes and the web services keep a link to this component, which is why they receive it here;
// the destructor releases the parts in the reverse order.
TNexoNFe::TNexoNFe(QObject *AOwner) : TNexoDFe(AOwner)
{
    m_notasFiscais = std::make_unique<TNotasFiscais>(this);
    m_cartaCorrecao = std::make_unique<TEventoNFe>();
    m_eventoNFe = std::make_unique<TEventoNFe>();
    m_inutNFe = std::make_unique<TinutNFe>();
    m_webServices = std::make_unique<TWebServices>(this);
}

TNexoNFe::~TNexoNFe()
{
    // The printout is unlinked first, while the component is still whole, so it does not keep
    // pointing at an object being taken apart.
    setDANFE(nullptr);
    m_webServices.reset();
    m_inutNFe.reset();
    m_eventoNFe.reset();
    m_cartaCorrecao.reset();
    m_notasFiscais.reset();
}

// Configuracoes() casts to TConfiguracoesNFe without a check, so the object made here must stay of
// that type or derive from it.
std::unique_ptr<TConfiguracoes> TNexoNFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoesNFe>(this); }

TConfiguracoesNFe &TNexoNFe::Configuracoes() { return static_cast<TConfiguracoesNFe &>(TNexoDFe::Configuracoes()); }

// The cast is unchecked: whatever is stored in m_danfe must be a TNexoDFeDANFeReport, as setDANFE
// ensures by its parameter type.
TNexoDFeDANFeReport *TNexoNFe::DANFE() const { return static_cast<TNexoDFeDANFeReport *>(m_danfe.data()); }

// Keeps both ends of the link in step. The early return for an unchanged value is also what ends
// the mutual calls between this setter and the printout's setNexoNFe.
void TNexoNFe::setDANFE(TNexoDFeDANFeReport *valor)
{
    TNexoDFeDANFeReport *antigo = DANFE();
    if (antigo == valor)
        return;
    // Stored before the other side is told, so that when setNexoNFe calls back with the same
    // printout the comparison above finds nothing left to do.
    m_danfe = valor;
    // The old printout's field is written directly, as a friend, so its setter does not run in the
    // middle of this change. It is left alone if it already belongs to another component.
    if (antigo != nullptr && antigo->NexoNFe() == this)
        antigo->m_nexoNFe = nullptr;
    if (valor != nullptr && valor->NexoNFe() != this)
        valor->setNexoNFe(this);
}

void TNexoNFe::Pausar(unsigned milissegundos)
{
    // A handler replaces the sleep entirely and is called for zero too. Without one the calling
    // thread blocks for the whole time.
    if (OnPausar)
        OnPausar(milissegundos);
    else if (milissegundos > 0)
        QThread::msleep(milissegundos);
}

bool TNexoNFe::Enviar(qint64 ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    return Enviar(QString::number(ALote), Imprimir, Sincrono, Zipado);
}

bool TNexoNFe::Enviar(const QString &ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    // The answers of an earlier sending are dropped before the checks, so a refused batch does not
    // leave old results to be read as its own.
    WebServices().Enviar().Clear();
    WebServices().Retorno().Clear();
    // A log handler may take these errors, but nothing is sent then.
    if (NotasFiscais().isEmpty()) {
        GerarException(u"ERRO: Nenhuma NF-e adicionada ao Lote"_s);
        return false;
    }
    // Exactly 50 notes still pass; 51 are refused before anything is signed.
    if (NotasFiscais().Count() > 50) {
        GerarException(u"ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: "_s
                       + QString::number(NotasFiscais().Count()));
        return false;
    }
    // Signing comes first because the signature is part of the document that is validated and
    // sent.
    NotasFiscais().Assinar();
    NotasFiscais().Validar();
    const bool resultado = WebServices().Envia(ALote, Sincrono, Zipado);
    // A batch can succeed as a whole with some notes refused, so each note's own authorisation
    // decides whether it is printed. With no printout linked the step is skipped without an error.
    if (resultado && Imprimir && DANFE() != nullptr) {
        for (int i = 0; i < NotasFiscais().Count(); ++i) {
            if (NotasFiscais()[i].Autorizada())
                NotasFiscais()[i].Imprimir();
        }
    }
    return resultado;
}

// Queries either the given key or, when it is blank, each loaded note in turn. The same service
// object serves all of them, so after several notes it holds the data of the last query. The
// result says that the queries were run; their outcome is read from the service and the notes.
bool TNexoNFe::Consultar(const QString &AChave, bool AExtrairEventos)
{
    if (NotasFiscais().isEmpty() && AChave.trimmed().isEmpty()) {
        GerarException(u"ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"_s);
        return false;
    }
    TNFeConsulta &consulta = WebServices().Consulta();
    consulta.ExtrairEventos = AExtrairEventos;
    if (!AChave.trimmed().isEmpty()) {
        // A key given by the caller takes precedence, and the loaded notes are discarded before it
        // is queried.
        NotasFiscais().Clear();
        consulta.setNFeChave(AChave);
        consulta.Executar();
    } else {
        for (int i = 0; i < NotasFiscais().Count(); ++i) {
            consulta.setNFeChave(NotasFiscais()[i].NumID());
            consulta.Executar();
        }
    }
    return true;
}

// Completes the events in EventoNFe() from the loaded notes and sends them as one batch. The
// events are changed in place, so the values filled in here remain in them after the call, even
// when it stops halfway.
bool TNexoNFe::EnviarEvento(qint64 idLote)
{
    TInfEventoCollection &eventos = EventoNFe().Evento;
    if (eventos.Count() == 0) {
        GerarException(u"ERRO: Nenhum Evento adicionado ao Lote"_s);
        return false;
    }
    // Twenty events are accepted and 21 refused.
    if (eventos.Count() > 20) {
        GerarException(u"ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: "_s
                       + QString::number(eventos.Count()));
        return false;
    }
    TNFeEnvEvento &envio = WebServices().EnvEvento();
    envio.idLote = idLote;
    for (qsizetype i = 0; i < eventos.Count(); ++i) {
        TInfEvento &evento = eventos.Items(i).InfEvento;
        // Zero means the caller set no sequence number, and the event counts as the first of its
        // kind for the note.
        if (evento.nSeqEvento == 0)
            evento.nSeqEvento = 1;
        // The configured environment overrides whatever the event carried, including one copied
        // from a correction letter.
        evento.tpAmb = Configuracoes().WebServices().Ambiente;
        // With no notes loaded there is nothing to complete from: the event goes out with the key,
        // CNPJ and protocol the caller gave it.
        if (NotasFiscais().isEmpty())
            continue;
        // Reduced to digits so that a formatted key still matches NumID(). An event without a key
        // belongs to the first loaded note; one with a key must match a loaded note, or the whole
        // batch is refused.
        const QString chave = SomenteNumeros(evento.chNFe);
        NotaFiscal *nota = nullptr;
        if (chave.isEmpty()) {
            nota = &NotasFiscais()[0];
        } else {
            for (int n = 0; n < NotasFiscais().Count() && nota == nullptr; ++n) {
                if (NotasFiscais()[n].NumID() == chave)
                    nota = &NotasFiscais()[n];
            }
            if (nota == nullptr) {
                GerarException(u"Não existe NFe com a chave ["_s + chave + u"] carregada"_s);
                return false;
            }
        }
        if (evento.CNPJ.trimmed().isEmpty())
            evento.CNPJ = nota->NFe().Emit.CNPJCPF;
        if (chave.isEmpty())
            evento.chNFe = nota->NumID();
        // A cancellation has to name the authorisation protocol. The caller's value is kept if
        // there is one, then the note's own is tried, and only then is the authority queried,
        // which costs one more request for each such event.
        if (evento.tpEvento == TTpEvento::teCancelamento && evento.detEvento.nProt.trimmed().isEmpty()) {
            evento.detEvento.nProt = nota->NFe().procNFe.nProt;
            if (evento.detEvento.nProt.trimmed().isEmpty()) {
                TNFeConsulta &consulta = WebServices().Consulta();
                consulta.setNFeChave(evento.chNFe);
                if (!consulta.Executar()) {
                    GerarException(consulta.Msg());
                    return false;
                }
                evento.detEvento.nProt = consulta.Protocolo;
            }
        }
    }
    // By now each event is complete, so a failure here is reported with the sending service's own
    // message.
    const bool resultado = envio.Executar();
    if (!resultado) {
        GerarException(envio.Msg());
        return false;
    }
    return resultado;
}

// Cancels the loaded notes one by one: each is queried for its protocol, then sent as a batch with
// a single event under the same lot number. A failed query stops the loop, and notes cancelled
// before it stay cancelled.
bool TNexoNFe::Cancelamento(const QString &AJustificativa, qint64 ALote)
{
    if (NotasFiscais().isEmpty()) {
        GerarException(u"ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"_s);
        return false;
    }
    bool resultado = true;
    for (int i = 0; i < NotasFiscais().Count(); ++i) {
        NotaFiscal &nota = NotasFiscais()[i];
        TNFeConsulta &consulta = WebServices().Consulta();
        consulta.setNFeChave(nota.NumID());
        if (!consulta.Executar()) {
            GerarException(consulta.Msg());
            return false;
        }
        // The event list is rebuilt for each note; without this the second batch would carry the
        // first note's event again. Events the caller had prepared in EventoNFe() are lost.
        EventoNFe().Evento.Clear();
        TInfEvento &evento = EventoNFe().Evento.New().InfEvento;
        evento.CNPJ = nota.NFe().Emit.CNPJCPF;
        bool ok = false;
        // The first two digits of the access key are the state code, so a key starting with "35"
        // gives 35. They choose both the receiving body and the time zone of the event.
        const int orgao = consulta.NFeChave().left(2).toInt(&ok);
        evento.setcOrgao(ok ? orgao : 0);
        evento.dhEvento = MomentoFiscal(Configuracoes().WebServices().TimeZoneConf, SiglaUFParaFuso(orgao));
        evento.tpEvento = TTpEvento::teCancelamento;
        // Key and protocol both come from the query just made, so they belong together, and
        // EnviarEvento finds the protocol already filled in.
        evento.chNFe = consulta.NFeChave();
        evento.detEvento.nProt = consulta.Protocolo;
        evento.detEvento.xJust = AJustificativa;
        // The event's own failure reaches the caller as it is: its text tells what went wrong.
        resultado = EnviarEvento(ALote) && resultado;
    }
    return resultado;
}

// Rebuilds the event batch from CartaCorrecao(), which is only read and so can be sent again. With
// no letters the batch is empty and EnviarEvento reports it.
bool TNexoNFe::EnviarCartaCorrecao(qint64 idLote)
{
    EventoNFe().Evento.Clear();
    for (qsizetype i = 0; i < CartaCorrecao().Evento.Count(); ++i) {
        const TInfEvento &carta = CartaCorrecao().Evento.Items(i).InfEvento;
        TInfEvento &evento = EventoNFe().Evento.New().InfEvento;
        evento.id = carta.id;
        evento.setcOrgao(carta.cOrgao());
        evento.tpAmb = carta.tpAmb;
        evento.CNPJ = carta.CNPJ;
        evento.chNFe = carta.chNFe;
        evento.dhEvento = carta.dhEvento;
        evento.nSeqEvento = carta.nSeqEvento;
        evento.versaoEvento = carta.versaoEvento;
        evento.detEvento.versao = carta.detEvento.versao;
        evento.detEvento.descEvento = carta.detEvento.descEvento;
        evento.detEvento.setxCondUso(carta.detEvento.xCondUso());
        evento.detEvento.xCorrecao = carta.detEvento.xCorrecao;
        // The type is fixed here whatever the letter carries, so nothing else can go out through
        // this call.
        evento.tpEvento = TTpEvento::teCCe;
    }
    return EnviarEvento(idLote);
}

bool TNexoNFe::Inutilizar(const QString &ACNPJ, const QString &AJustificativa, int AAno, int ASerie, int ANumInicial,
                          int ANumFinal)
{
    // The document model is not a parameter: it comes from the general settings, which must be set
    // to the model whose numbers are being given up.
    WebServices().Inutiliza(ACNPJ, AJustificativa, AAno, Configuracoes().Geral().ModeloDFCodigo(), ASerie, ANumInicial,
                            ANumFinal);
    // What the authority answered is the component's inutilisation: its printouts print it.
    if (const QString processado = WebServices().Inutilizacao().XML_ProcInutNFe; !processado.isEmpty())
        InutNFe().LerXMLFromString(processado);
    return true;
}

bool TNexoNFe::AdministrarCSC(const QString &ARaizCNPJ, TIndOperacao AIndOP, int AIdCSC, const QString &ACodigoCSC)
{
    TAdministrarCSCNFCe &servico = WebServices().AdministrarCSCNFCe();
    servico.RaizCNPJ = ARaizCNPJ;
    servico.indOP = AIndOP;
    servico.idCsc = AIdCSC;
    servico.codigoCsc = ACodigoCSC;
    // A failure is raised with the service's message; false reaches the caller only when
    // GerarException returns.
    const bool resultado = servico.Executar();
    if (!resultado)
        GerarException(servico.Msg());
    return resultado;
}

bool TNexoNFe::DistribuicaoDFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU, const QString &ANSU,
                               const QString &AchNFe)
{
    // The three DistribuicaoDFePor... calls pass by here with the unused criteria empty. All the
    // fields are written each time, so a criterion from an earlier query cannot mix with the new
    // one.
    TDistribuicaoDFe &servico = WebServices().DistribuicaoDFe();
    servico.cUFAutor = AcUFAutor;
    servico.CNPJCPF = ACNPJCPF;
    servico.ultNSU = AultNSU;
    servico.NSU = ANSU;
    servico.chNFe = AchNFe;
    const bool resultado = servico.Executar();
    if (!resultado)
        GerarException(servico.Msg());
    return resultado;
}

bool TNexoNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, QString(), QString());
}

bool TNexoNFe::DistribuicaoDFePorNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &ANSU)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, QString(), ANSU, QString());
}

bool TNexoNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AchNFe)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, QString(), QString(), AchNFe);
}

void TNexoNFe::SetStatus(TStatusNexoNFe stNewStatus)
{
    // Setting the current status again does not call the handler, so it hears of changes only.
    if (stNewStatus == m_status)
        return;
    m_status = stNewStatus;
    if (OnStatusChange)
        OnStatusChange();
}

void TNexoNFe::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                           const QStringList &sCC, const QStringList &Anexos, QIODevice *StreamNFe,
                           const QString &NomeArq, const QStringList &sReplyTo, const QStringList &sBCC)
{
    // The status returns to idle on both ways out; an exception is passed on unchanged after that.
    SetStatus(TStatusNexoNFe::stNFeEmail);
    try {
        TNexoDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo, sBCC);
    } catch (...) {
        SetStatus(TStatusNexoNFe::stIdle);
        throw;
    }
    SetStatus(TStatusNexoNFe::stIdle);
}

// Printing and mailing of events and inutilisations.

namespace {
// The linked printout; without one the error is raised, or, when the log handler took it, nullptr
// comes back and the caller stops there.
TNexoDFeDANFeReport *impressaoEventos(TNexoNFe &nexo)
{
    TNexoDFeDANFeReport *danfe = nexo.DANFE();
    if (!danfe)
        nexo.GerarException(u"Componente DANFE não associado."_s);
    return danfe;
}
}  // namespace

void TNexoNFe::ImprimirEvento()
{
    if (TNexoDFeDANFeReport *danfe = impressaoEventos(*this))
        danfe->ImprimirEVENTO(nullptr);
}

void TNexoNFe::ImprimirEventoPDF()
{
    if (TNexoDFeDANFeReport *danfe = impressaoEventos(*this))
        danfe->ImprimirEVENTOPDF(nullptr);
}

void TNexoNFe::ImprimirInutilizacao()
{
    if (TNexoDFeDANFeReport *danfe = impressaoEventos(*this))
        danfe->ImprimirINUTILIZACAO(nullptr);
}

void TNexoNFe::ImprimirInutilizacaoPDF()
{
    if (TNexoDFeDANFeReport *danfe = impressaoEventos(*this))
        danfe->ImprimirINUTILIZACAOPDF(nullptr);
}

bool TNexoNFe::GravarStream(QIODevice &AStream)
{
    // The XML is generated again on each call, so the stream reflects the events as they are now.
    EventoNFe().GerarXml();
    // QBuffer ignores setData while it is open, so it has to be closed before it can be emptied.
    // It is then opened again below, and no tail of a longer earlier content remains.
    if (auto *buffer = qobject_cast<QBuffer *>(&AStream)) {
        buffer->close();
        buffer->setData(QByteArray());
    }
    if (!AStream.isOpen())
        AStream.open(QIODevice::ReadWrite | QIODevice::Truncate);
    AStream.write(EventoNFe().XmlEnvio.toUtf8());
    // Rewound so that a reader, such as the mail attachment, starts at the first byte.
    AStream.seek(0);
    return true;
}

void TNexoNFe::EnviarEmailEvento(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                                 const QStringList &sCC, const QStringList &Anexos, const QStringList &sReplyTo)
{
    QStringList arquivos = Anexos;
    QBuffer xml;
    GravarStream(xml);
    // The mail goes with the event's PDF or not at all.
    TNexoDFeDANFeReport *danfe = impressaoEventos(*this);
    if (!danfe)
        return;
    // The PDF must be produced before ArquivoPDF() is read, because that is the path of the last
    // one written.
    danfe->ImprimirEVENTOPDF(nullptr);
    if (!danfe->ArquivoPDF().isEmpty())
        arquivos << danfe->ArquivoPDF();
    // The attachment is named after the digits of the first event's id, even when the batch has
    // several. With no events the name is just "-procEventoNFe.xml".
    const QString id = EventoNFe().Evento.Count() > 0 ? EventoNFe().Evento.Items(0).InfEvento.id : QString();
    EnviarEmail(sPara, sAssunto, sMensagem, sCC, arquivos, &xml, SomenteNumeros(id) + u"-procEventoNFe.xml"_s,
                sReplyTo, {});
}

QString TNexoNFe::GetNomeModeloDFe() { return ModeloDFParaDescricao(Configuracoes().Geral().ModeloDF()); }

QString TNexoNFe::GetNameSpaceURI() { return nameSpaceNFe; }

// Goes from service name to layout and from layout to schema. An unknown name gives an empty text,
// which GerarNomeArqSchema takes as having no schema file.
QString TNexoNFe::NomeSchemaDoServico(const QString &NomeServico)
{
    bool ok = false;
    const TLayOut layout = TextoParaLayOut(ok, NomeServico);
    return ok ? SchemaNFeParaTexto(LayOutParaSchemaNFe(layout)) : QString();
}

bool TNexoNFe::CstatConfirmada(int AValue)
{
    switch (AValue) {
    case 100: case 110: case 150: case 301: case 302: case 303:
        return true;
    default:
        return false;
    }
}

// Shares the list of CstatConfirmada, so a code added there also counts as processed.
bool TNexoNFe::CstatProcessado(int AValue) { return CstatConfirmada(AValue); }

bool TNexoNFe::CstatCancelada(int AValue)
{
    switch (AValue) {
    case 101: case 135: case 151: case 155:
        return true;
    default:
        return false;
    }
}

bool TNexoNFe::EhAutorizacao(TVersaoDF AVersao, TModeloDF AModelo, int AUFCodigo)
{
    // Relies on TVersaoDF being declared in ascending order.
    if (AVersao < TVersaoDF::ve310)
        return false;
    // From ve310 on the answer is true but for one combination: an NFC-e in ve310 for state 13.
    // The same state with ve400 gives true.
    return !(AModelo == TModeloDF::moNFCe && AVersao == TVersaoDF::ve310 && AUFCodigo == 13);
}

// Recognises the document by searching its text, without parsing it. The tests run in order and
// the first tag found wins.
TSchemaNFe TNexoNFe::IdentificaSchema(const QString &AXML)
{
    if (AXML.contains(u"<infNFe"_s))
        return TSchemaNFe::schNfe;
    if (AXML.contains(u"<infCanc"_s))
        return TSchemaNFe::schcancNFe;
    if (AXML.contains(u"<infInut"_s))
        return TSchemaNFe::schInutNFe;
    if (AXML.contains(u"<infEvento"_s)) {
        // The 10 is the length of "<tpEvento>". With that tag at position 0 and the closing one at
        // 16, six characters are taken, such as "110111". Only the first event's type is read, so
        // a batch is classified by it.
        const qsizetype inicio = AXML.indexOf(u"<tpEvento>"_s);
        const qsizetype fim = AXML.indexOf(u"</tpEvento>"_s);
        const QString tipo = inicio >= 0 && fim > inicio ? AXML.mid(inicio + 10, fim - inicio - 10).trimmed() : QString();
        if (tipo == u"110111")
            return TSchemaNFe::schEnvEventoCancNFe;
        if (tipo == u"210200" || tipo == u"210210" || tipo == u"210220" || tipo == u"210240")
            return TSchemaNFe::schEnvConfRecebto;
        if (tipo == u"110140")
            return TSchemaNFe::schEnvEPEC;
        // An event of another type, or with no readable type, is treated as a correction letter.
        return TSchemaNFe::schEnvCCe;
    }
    // Also the answer for text with none of the tags, so this result alone does not prove that the
    // text is a note.
    return TSchemaNFe::schNfe;
}

QString TNexoNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico)
{
    const QString schema = NomeSchemaDoServico(LayOutParaTexto(ALayOut));
    if (schema.isEmpty())
        return {};
    double versao = VersaoServico;
    return LocalizarArquivoSchema(schema, versao);
}

QString TNexoNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico)
{
    // Zero stands for an unknown version, and no file name can be built from it.
    if (VersaoServico == 0)
        return {};
    QString pasta = Configuracoes().Arquivos().PathSchemas();
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    // For version 1 the name ends in "_v1.00.xsd". Only the EPEC schema has the model's name
    // between the event code and the version.
    return pasta + SchemaNFeParaCodigoEvento(ASchemaEventoNFe)
           + (ASchemaEventoNFe == TSchemaNFe::schEnvEPEC ? GetNomeModeloDFe() : QString()) + u"_v"_s
           + QString::number(VersaoServico, 'f', 2) + u".xsd"_s;
}

// In the two SVC contingencies the service belongs to the virtual authority, so its abbreviation
// replaces the state's. The const_casts are there because Configuracoes() is not const; the
// settings are only read.
QString TNexoNFe::siglaDoServico() const
{
    auto &geral = const_cast<TNexoNFe *>(this)->Configuracoes().Geral();
    if (geral.FormaEmissao == TTipoEmissao::teSVCAN)
        return u"SVC-AN"_s;
    if (geral.FormaEmissao == TTipoEmissao::teSVCRS)
        return u"SVC-RS"_s;
    return const_cast<TNexoNFe *>(this)->Configuracoes().WebServices().UF();
}

void TNexoNFe::LerServicoDeParams(TLayOut LayOutServico, double &Versao, QString &URL, QString &Servico,
                                  QString &SoapAction)
{
    // Versao goes into the lookup holding the configured document version, so what the caller had
    // in it is ignored. The texts are cleared so that an address from an earlier lookup does not
    // survive one that finds nothing.
    Versao = VersaoDFParaNumero(Configuracoes().Geral().VersaoDF);
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    TNexoDFe::LerServicoDeParams(GetNomeModeloDFe(), siglaDoServico(), Configuracoes().WebServices().Ambiente,
                                 LayOutParaTexto(LayOutServico), Versao, URL, Servico, SoapAction);
}

// Looks under the configured state even in SVC contingency, unlike LerServicoDeParams. The result
// always has two decimals, as in "4.00".
QString TNexoNFe::LerVersaoDeParams(TLayOut LayOutServico)
{
    const double versao =
        TNexoDFe::LerVersaoDeParams(GetNomeModeloDFe(), Configuracoes().WebServices().UF(),
                                    Configuracoes().WebServices().Ambiente, LayOutParaTexto(LayOutServico),
                                    VersaoDFParaNumero(Configuracoes().Geral().VersaoDF));
    return QString::number(versao, 'f', 2);
}

// The XML version limits the QR Code version: anything but ve400 gives veqr000, and ve400 gives at
// least veqr100. The comparison depends on the order of the enum.
TVersaoQrCode TNexoNFe::AjustarVersaoQRCode(TVersaoQrCode AVersaoQRCode, TVersaoDF AVersaoXML)
{
    if (AVersaoXML != TVersaoDF::ve400)
        return TVersaoQrCode::veqr000;
    return AVersaoQRCode < TVersaoQrCode::veqr100 ? TVersaoQrCode::veqr100 : AVersaoQRCode;
}

QString TNexoNFe::GetURLConsultaNFCe(int CUF, TTipoAmbiente TipoAmbiente, double Versao)
{
    bool ok = false;
    const TVersaoQrCode versao = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, NumeroParaVersaoDF(ok, Versao));
    return LerURLDeParams(u"NFCe"_s, CodigoUFParaSigla(CUF), TipoAmbiente, u"URL-ConsultaNFCe"_s,
                          VersaoQrCodeParaNumero(versao));
}

void TNexoNFe::VerificarCSC()
{
    const TGeralConfNFe &geral = Configuracoes().Geral();
    // toInt gives 0 for empty or non-numeric text, so both are refused along with zero and
    // negatives. These errors are thrown directly, not through GerarException, so a log handler
    // cannot take them and let signing go on.
    if (geral.IdCSC().trimmed().toInt() <= 0)
        throw ENexoNFeException(u"Identificador do CSC não informado (Configuracoes.Geral.IdCSC): "
                                "a NFC-e não pode ser assinada sem o QR Code."_s);
    if (geral.CSC().isEmpty())
        throw ENexoNFeException(u"CSC não informado (Configuracoes.Geral.CSC): a NFC-e não pode ser assinada "
                                "sem o QR Code."_s);
}

// Builds the consultation address of an NFC-e in one of two layouts: fields separated by bars for
// veqr200, named parameters otherwise. In both, the CSC enters only the hash and is not written in
// the address.
QString TNexoNFe::GetURLQRCode(int CUF, TTipoAmbiente TipoAmbiente, const QString &AChaveNFe,
                               const QString &Destinatario, const QDateTime &DataHoraEmissao,
                               const Currency &ValorTotalNF, const Currency &ValorTotalICMS,
                               const QString &DigestValue, double Versao)
{
    VerificarCSC();
    const TGeralConfNFe &geral = Configuracoes().Geral();
    bool ok = false;
    const TVersaoQrCode versao = AjustarVersaoQRCode(geral.VersaoQRCode, NumeroParaVersaoDF(ok, Versao));
    const QString sigla = CodigoUFParaSigla(CUF);
    const QString endereco =
        LerURLDeParams(u"NFCe"_s, sigla, TipoAmbiente, u"URL-QRCode"_s, VersaoQrCodeParaNumero(versao));

    const QString chave = SomenteNumeros(AChaveNFe);
    const QString destinatario = Destinatario.trimmed();
    const QString ambiente = TipoAmbienteParaTexto(TipoAmbiente);
    const int idCSC = geral.IdCSC().trimmed().toInt();
    const QString csc = geral.CSC();
    QString digHex = hexDe(DigestValue);

    if (versao == TVersaoQrCode::veqr200) {
        QString p = chave + u'|' + VersaoQrCodeParaTexto(versao) + u'|' + ambiente + u'|';
        // The emission type is read from the key itself. For type 9 the day, the total and the
        // digest are added, and they take part in the hash like the other fields.
        if (TipoEmissaoDaChave(chave) == 9) {
            p += QString::number(DataHoraEmissao.date().day()).rightJustified(2, u'0') + u'|' + duasCasas(ValorTotalNF)
                 + u'|' + digHex + u'|';
        }
        // The identifier has no leading zeros in this layout: 1 is written "1", while the other
        // layout pads it to "000001". The same text must go into the hash and the address, or the
        // two would not match.
        const QString token = QString::number(idCSC);
        const QString hash = sha1Hex(p + token + csc);
        return endereco + (endereco.contains(u"?p="_s) ? QString() : u"?p="_s) + p + token + u'|' + hash;
    }

    // The offset is the one in force in the note's state at the moment of issue, and the full date
    // text is then written in hex.
    QString dhHex = hexDe(DataHoraComOffset(
        DataHoraEmissao, OffsetNoFuso(Configuracoes().WebServices().TimeZoneConf, SiglaUFParaFuso(CUF), DataHoraEmissao)));
    // These three states take the hex in lowercase. It has to be changed before the query text is
    // put together, since the hash depends on letter case.
    if (CUF == 35 || CUF == 41 || CUF == 50) {
        dhHex = dhHex.toLower();
        digHex = digHex.toLower();
    }
    const QString token = QString::number(idCSC).rightJustified(6, u'0');
    // The order of the parameters is part of what is hashed. An empty recipient leaves out cDest
    // altogether, and the text ends at "cIdToken=" so that the token can be joined to it in both
    // uses below.
    const QString q = u"chNFe="_s + chave + u"&nVersao=100&tpAmb="_s + ambiente
                      + (destinatario.isEmpty() ? QString() : u"&cDest="_s + destinatario) + u"&dhEmi="_s + dhHex
                      + u"&vNF="_s + duasCasas(ValorTotalNF) + u"&vICMS="_s + duasCasas(ValorTotalICMS)
                      + u"&digVal="_s + digHex + u"&cIdToken="_s;
    const QString hash = sha1Hex(q + token + csc);
    return endereco + (endereco.contains(u'?') ? u"&"_s : u"?"_s) + q + token + u"&cHashQRCode="_s + hash;
}

// Builds a 36-digit key: state (2), emission type (1), recipient's document (14), total in cents
// (14), two tax marks (1 each), day of issue (2) and a check digit. The fields have fixed
// positions, so each must keep its width.
QString TNexoNFe::GerarChaveContingencia(const TNFe &FNFe)
{
    QString chave;
    const bool exterior = FNFe.Dest.EnderDest.UF.trimmed().toUpper() == u"EX";
    if (exterior) {
        chave += u"99"_s;
    } else {
        // An outgoing note uses the recipient's municipality and an incoming one the issuer's. The
        // first two digits are the state: 3550308 gives "35".
        const int cMun = FNFe.Ide.tpNF == TTipoNFe::tnSaida ? FNFe.Dest.EnderDest.cMun : FNFe.Emit.EnderEmit.cMun;
        chave += QString::number(cMun).left(2);
    }
    switch (FNFe.Ide.tpEmis) {
    case TTipoEmissao::teContingencia:
    case TTipoEmissao::teFSDA:
    case TTipoEmissao::teSVCAN:
    case TTipoEmissao::teSVCRS:
        chave += TipoEmissaoParaTexto(FNFe.Ide.tpEmis);
        break;
    default:
        chave += u'0';
    }
    // The document may be kept formatted ("12.345.678/0001-95"): only its digits belong in a key
    // made of digits, or the key comes out short and its barcode cannot be read.
    chave += exterior ? QString(14, u'0') : SomenteNumeros(FNFe.Dest.CNPJCPF).left(14).rightJustified(14, u'0');
    // A total of 1234.56 becomes "00000000123456".
    chave += QString::number(centavosPar(FNFe.Total.ICMSTot.vNF)).rightJustified(14, u'0');
    // Each mark is 1 when the tax is present and 2 when it is zero, first for ICMS and then for
    // ST.
    chave += FNFe.Total.ICMSTot.vICMS.isZero() ? u'2' : u'1';
    chave += FNFe.Total.ICMSTot.vST.isZero() ? u'2' : u'1';
    chave += QString::number(FNFe.Ide.dEmi.date().day()).rightJustified(2, u'0');

    // Read from the right, the weights run from 2 to 9 and start over, one for each of the 35
    // digits.
    static const QString pesos = u"43298765432987654329876543298765432"_s;
    const QString digitos = SomenteNumeros(chave);
    int digito = 0;
    // With fewer than 35 digits the sum is skipped and the check digit stays 0.
    if (digitos.size() >= 35) {
        int soma = 0;
        for (int i = 0; i < 35; ++i)
            soma += digitos.at(i).digitValue() * pesos.at(i).digitValue();
        // A remainder of 5 gives 11 - 5 = 6. Remainders 0 and 1 would give 11 and 10, which do not
        // fit in one digit, so they become 0.
        const int resto = soma % 11;
        digito = resto <= 1 ? 0 : 11 - resto;
    }
    return chave + QString::number(digito);
}

}  // namespace kivo
