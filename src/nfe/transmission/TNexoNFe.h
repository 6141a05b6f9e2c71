#pragma once

#include "dfe/TNexoDFe.h"
#include "dfe/conf/TConfiguracoesNFe.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/IdentificadoresNFe.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <memory>

namespace kivo {

class Currency;
class TNFe;
class TEventoNFe;
class TNexoDFeDANFeReport;
class TNotasFiscais;
class TWebServices;
class TinutNFe;

// The component through which the program issues NF-e (model 55) and NFC-e (model 65): the NF-e
// settings, the batch of notes, the web-service clients, the link to one printout, the status of the
// work under way, and what every client asks of it: model word, namespace, status classes of an
// answer code, schema files, endpoint look-ups, the NFC-e QR code and the contingency key.
class TNexoNFe : public TNexoDFe {
public:
    explicit TNexoNFe(QObject *AOwner = nullptr);
    ~TNexoNFe() override;

    TConfiguracoesNFe &Configuracoes();
    TNotasFiscais &NotasFiscais() { return *m_notasFiscais; }
    TWebServices &WebServices() { return *m_webServices; }
    TEventoNFe &EventoNFe() { return *m_eventoNFe; }
    // Correction letters prepared apart from the main event batch.
    TEventoNFe &CartaCorrecao() { return *m_cartaCorrecao; }
    // A number-range inutilisation read back from a saved request or processed document.
    TinutNFe &InutNFe() { return *m_inutNFe; }

    // The linked printout (not owned); the link is kept both ways and dropped when the printout goes.
    TNexoDFeDANFeReport *DANFE() const;
    void setDANFE(TNexoDFeDANFeReport *valor);

    // Signs (with the QR code for an NFC-e), validates and sends the batch, and merges the answer.
    // True when every note was authorised; a failure raises (False when the log handler took it).
    // With Imprimir, the authorised notes are printed through the linked printout.
    bool Enviar(const QString &ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    bool Enviar(qint64 ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    // The situation of the key (the batch is emptied first), or of every note of the batch.
    bool Consultar(const QString &AChave = QString(), bool AExtrairEventos = false);

    // Completes the events (sequence, environment, and from the loaded note its key, author and
    // protocol) and sends them; True when the authority took the batch (128).
    bool EnviarEvento(qint64 idLote);
    // One cancellation event per note of the batch, after a protocol query of the note.
    bool Cancelamento(const QString &AJustificativa, qint64 ALote = 0);
    // The correction letters of CartaCorrecao, sent as the event batch.
    bool EnviarCartaCorrecao(qint64 idLote);
    // Voids a range of numbers of the configured model; every failure raises.
    bool Inutilizar(const QString &ACNPJ, const QString &AJustificativa, int AAno, int ASerie, int ANumInicial,
                    int ANumFinal);
    // Lists, creates or revokes the company's CSC codes; a refusal raises the authority's text.
    bool AdministrarCSC(const QString &ARaizCNPJ, TIndOperacao AIndOP, int AIdCSC, const QString &ACodigoCSC);
    // Documents of the national distribution: after the last NSU, one NSU, or one key. A refusal
    // raises the authority's text.
    bool DistribuicaoDFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU, const QString &ANSU,
                         const QString &AchNFe);
    bool DistribuicaoDFePorUltNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU);
    bool DistribuicaoDFePorNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &ANSU);
    bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AchNFe);

    // The pause between attempts; the program's thread sleeps unless a test puts its own here.
    std::function<void(unsigned milissegundos)> OnPausar;
    void Pausar(unsigned milissegundos);

    TStatusNexoNFe Status() const { return m_status; }
    // Stores the status and calls OnStatusChange when it changed.
    void SetStatus(TStatusNexoNFe stNewStatus);

    // The base's e-mail with the status stNFeEmail while it runs.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                     const QStringList &sCC = {}, const QStringList &Anexos = {}, QIODevice *StreamNFe = nullptr,
                     const QString &NomeArq = QString(), const QStringList &sReplyTo = {},
                     const QStringList &sBCC = {}) override;

    // Printouts of the event batch and of the inutilisation (the printout's own, else InutNFe),
    // through the linked printout; without one "Componente DANFE não associado.", and nothing is
    // printed when the log handler took that error.
    void ImprimirEvento();
    void ImprimirEventoPDF();
    void ImprimirInutilizacao();
    void ImprimirInutilizacaoPDF();
    // The event batch's request XML into the stream (emptied first); true.
    bool GravarStream(QIODevice &AStream);
    // Mails the event batch: its request XML and the event PDF (made by the linked printout)
    // beside the files of Anexos. Without a printout nothing is sent.
    void EnviarEmailEvento(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                           const QStringList &sCC = {}, const QStringList &Anexos = {},
                           const QStringList &sReplyTo = {});

    QString GetNomeModeloDFe() override;
    QString GetNameSpaceURI() override;
    QString NomeSchemaDoServico(const QString &NomeServico) override;

    static bool CstatConfirmada(int AValue);
    static bool CstatProcessado(int AValue);
    static bool CstatCancelada(int AValue);
    // The authorisation layout (rather than the old reception) applies to the layout, model and state.
    static bool EhAutorizacao(TVersaoDF AVersao, TModeloDF AModelo, int AUFCodigo);
    static TSchemaNFe IdentificaSchema(const QString &AXML);

    // The schema file of a service's layout: the version asked or the highest below it, in the
    // schema folder whatever the letter case of the file names; empty when the layout has no schema.
    QString GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);
    // The event schema's file name in the schema folder (not looked for); empty for version 0.
    QString GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico);

    // Endpoint look-ups: the service's section is the contingency authoriser's ("SVC-AN", "SVC-RS")
    // when the emission form names one, else the state's; the version always comes from the state.
    void LerServicoDeParams(TLayOut LayOutServico, double &Versao, QString &URL, QString &Servico,
                            QString &SoapAction);
    QString LerVersaoDeParams(TLayOut LayOutServico);
    using TNexoDFe::LerServicoDeParams;
    using TNexoDFe::LerVersaoDeParams;

    // NFC-e QR code and consultation address; the version used is AjustarVersaoQRCode of the setting
    // and the document's layout.
    static TVersaoQrCode AjustarVersaoQRCode(TVersaoQrCode AVersaoQRCode, TVersaoDF AVersaoXML);
    QString GetURLConsultaNFCe(int CUF, TTipoAmbiente TipoAmbiente, double Versao);
    // Raises ENexoNFeException when the CSC or its id is not configured: a QR code needs the real
    // secret shared with the authority.
    QString GetURLQRCode(int CUF, TTipoAmbiente TipoAmbiente, const QString &AChaveNFe, const QString &Destinatario,
                         const QDateTime &DataHoraEmissao, const Currency &ValorTotalNF, const Currency &ValorTotalICMS,
                         const QString &DigestValue, double Versao);
    // The 36-digit key printed on a DANFE issued on security paper.
    static QString GerarChaveContingencia(const TNFe &FNFe);
    // Refuses an NFC-e whose CSC settings are missing, naming the setting.
    void VerificarCSC();

protected:
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;

private:
    QString siglaDoServico() const;

    std::unique_ptr<TNotasFiscais> m_notasFiscais;
    std::unique_ptr<TEventoNFe> m_cartaCorrecao;
    std::unique_ptr<TEventoNFe> m_eventoNFe;
    std::unique_ptr<TinutNFe> m_inutNFe;
    std::unique_ptr<TWebServices> m_webServices;
    QPointer<QObject> m_danfe;
    TStatusNexoNFe m_status = TStatusNexoNFe::stIdle;

    friend class TNexoDFeDANFeReport;
};

}  // namespace kivo
