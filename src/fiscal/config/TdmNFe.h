#pragma once

#include "nfe/model/ConversaoNFe.h"
#include "platform/money/Currency.h"
#include "platform/posprinter/PosPrinterTipos.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace kivo {

class ConfiguracoesLoja;
class TDados;
class TNexoDFeDANFeReport;
class TNexoIntegrador;
class TNFe;
class TNexoNFe;
class TNexoNFeDANFCeFortesA4;
class TNexoNFeDANFeESCPOS;
class TNexoNFeDANFeRL;
class TNexoPosPrinter;
class SmtpMail;
struct ParametrosNFe;

// The NF-e component of the checkout with its printouts: the roll printer, the roll DANFCe, the
// A4 DANFCe and the A4 DANFE of an NF-e it owns (another report may be linked in place of either
// A4 one). Before every use the
// caller runs ConfiguraNFe, which rewrites the component's settings from the company's parameter
// row, and the printer routine of the terminal's layout.
class TdmNFe : public QObject {
public:
    TdmNFe(TDados &dados, ConfiguracoesLoja &configuracoes, QObject *parent = nullptr);
    ~TdmNFe() override;
    TdmNFe(const TdmNFe &) = delete;
    TdmNFe &operator=(const TdmNFe &) = delete;

    TNexoNFe &NexoNFe() { return *m_nexoNFe; }
    TNexoPosPrinter &PosPrinter() { return *m_posPrinter; }
    TNexoNFeDANFeESCPOS &DANFCeBobina() { return *m_danfceBobina; }
    // The A4 DANFCe and the A4 DANFE (their own unless others are linked; nullptr once unlinked).
    TNexoDFeDANFeReport *DANFCeA4() const;
    void setDANFCeA4(TNexoDFeDANFeReport *relatorio);
    TNexoDFeDANFeReport *DANFeA4() const;
    void setDANFeA4(TNexoDFeDANFeReport *relatorio);
    // The state's fiscal integrator, attached to the component for UF "CE".
    TNexoIntegrador &Integrador() { return *m_integrador; }

    // Tipo "NFCe" or "NFe". The installation's own settings come from Config.ini, section [NFe]:
    // SERVICOS, a file that replaces the built-in endpoint table, and CA, the chain (PEM) the
    // authority's server certificate is checked against; relative names are in the program folder.
    // Raises ENexoNFeException "Configure os parâmetros para emissão do
    // NFe/NFCe!" without a parameter row, and a message naming the column for a value that is no
    // valid choice. Passwords and the CSC go into the settings only, never into a log.
    void ConfiguraNFe(const QString &Tipo);
    // The settings of the row, without reading it (what ConfiguraNFe applies).
    void AplicarParametros(const ParametrosNFe &parametros, const QString &Tipo);

    // The roll printer and roll DANFCe from this terminal's row, made the component's DANFE.
    void ImpressoraBobina(const QString &Tipo = QString());
    // The A4 DANFCe (A4 DANFE) report made the component's DANFE; raises ENexoNFeException when the
    // program has none linked.
    void ImpressoraA4NFCe(const QString &Tipo = QString());
    void ImpressoraA4NFe(const QString &Tipo = QString());
    // The NFC-e printout of this terminal's TIPOIMPRESSORA: "1" the A4 DANFCe, else the roll.
    void ImpressoraNFCe(const QString &tipoImpressora);
    // Opens the cash drawer through the roll printer, which thereby becomes the component's DANFE
    // (the receipt that follows comes out on the roll); raises the printer's error. True when
    // the opening was sent to the printer.
    bool AbrirGaveta();
    // The code page named (pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252); -1 for any other.
    static int StrToPaginaCodigo(const QString &nome);
    // The printer model of VENDAS_TERMINAIS.MODELO, exact upper-case names; ppTexto for any other.
    static TNexoPosPrinterModelo ModeloImpressora(const QString &modelo);

    // Prints a stored document again from its XML: Situacao "3"/"C" prints it cancelled; Tipo
    // "NFe" (the A4 DANFE, portrait or landscape as the note's tpImp says) or "NFCe"; the three
    // approximate-tax amounts go on the receipt; `Parcelas`, the sale's instalments on term
    // (TDados::GetParcelas), on an NFC-e receipt of this print only.
    void ImprimirNFe(const QString &XML, const QString &Situacao, const QString &Tipo, const Currency &vTribFed,
                     const Currency &vTribMun, const Currency &vTribEst, const QString &Parcelas = {});
    // Where the last ImprimirNFe went, as the operator reads it: the roll printer's port (a file's
    // full path), or the A4 report's PDF file, printer or preview.
    QString DestinoImpressao() const { return m_destinoImpressao; }

    // The status window's text for a status of the component; empty for stIdle.
    static QString TextoStatus(TStatusNexoNFe status);
    // Told of every status change: working (any status but stIdle) and the status's text. Without
    // it, the status window shows the text while the component works and hides at stIdle.
    std::function<void(bool trabalhando, const QString &texto)> OnStatus;

    // Folders of the state's fiscal integrator (UF "CE"): default under the program's data folder.
    QString PastaIntegrador() const { return m_pastaIntegrador; }
    void setPastaIntegrador(const QString &pasta);

    // ---- Routines of the component that no screen calls yet. Each configures the component for its
    // Tipo ("NFCe" or "NFe") first and raises ENexoNFeException (or the component's error) on failure.

    // Asks the authority for the note of XML; unless it answers 100 raises "Status:\r<code>-<reason>".
    // The record CODIGO `codigo` (NFE_MASTER, state "2"; NFC-e records through CicloNFCe, 'T') takes
    // key, protocol and processed XML in one commit; a record of another key is refused. Then the XML
    // file is saved and the PDF, with the three tax shares, goes to the printout's PDF folder.
    void RecuperaNFe(int codigo, const QString &XML, const QString &Tipo, const Currency &vTribFed,
                     const Currency &vTribMun, const Currency &vTribEst);
    // Voids numbers NumInicial..NumFinal of the series for model `Modelo` (that of Tipo). True when the
    // authority voided them (102); false without raising when it answers 256 or 563 (voided before).
    bool Inutilizar(const QString &Justificativa, const QString &CNPJ, const QString &Tipo, int NumFinal,
                    int NumInicial, int Serie, int Modelo, int Ano);
    // The correction letter (sequence `Sequencia`) of the note `Chave`, then its printout; the author is
    // the CNPJ, or the CPF of a company that is a person. A refusal raises "Erro:\r\n<reason>".
    void CartaCorrecao(const QString &Chave, const QString &CNPJ, const QString &Tipo, const QString &Texto,
                       int Sequencia);
    // Cancels the note of XML (a reason of 15 characters at least); unless the authority then answers
    // that it is cancelled, the event's reason is raised. The record then takes the cancelled note:
    // NFE_MASTER with `Situacao`, NFC-e records through CicloNFCe ('C').
    void CancelaNFe(const QString &XML, const QString &Justificativa, const QString &Situacao, const QString &Tipo,
                    int codigo);
    // The taxpayer as the registry answered: the regime "NORMAL" or "SIMPLES" and the state registration.
    struct Contribuinte {
        bool encontrado = false;
        QString regime;
        QString IE;
    };
    // The state registry's answer for a CPF (up to 11 digits) or CNPJ in UF: its reason (empty when the
    // query failed, every failure swallowed); the taxpayer found goes into `contribuinte` when given.
    QString ConsultaIE(const QString &Documento, const QString &UF, Contribuinte *contribuinte = nullptr);
    // E-mails the note's XML and its DANFE in PDF to Endereco (when the company has an e-mail address),
    // through the company's account (VENDAS_PARAMETROS); an account with a login must use SSL or TLS.
    void EnviarEmal(const QString &Endereco, const QString &Numero, const QString &Cliente, const QString &XML);
    // The mail component; its progress keeps the windows painted while a message goes out.
    SmtpMail &Mail() { return *m_mail; }

private:
    void VUViZora1MailProcess();
    void carregarNota(const QString &XML);
    void gravarRegistro(const QString &Tipo, int codigo, bool cancelada, const QString &Situacao);
    // ---- end of the routines no screen calls yet.

    void NexoNFeStatusChange();
    void lerInstalacao();
    void marcarCancelamento(const TNFe &nfe);
    void mostrarStatus(bool trabalhando, const QString &texto);
    void exibirMensagem(const QString &mensagem);

    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    std::unique_ptr<TNexoNFe> m_nexoNFe;
    std::unique_ptr<TNexoPosPrinter> m_posPrinter;
    std::unique_ptr<TNexoNFeDANFeESCPOS> m_danfceBobina;
    std::unique_ptr<TNexoNFeDANFCeFortesA4> m_danfceA4Proprio;
    std::unique_ptr<TNexoNFeDANFeRL> m_danfeA4Proprio;
    std::unique_ptr<TNexoIntegrador> m_integrador;
    std::unique_ptr<SmtpMail> m_mail;
    QPointer<QObject> m_danfceA4;
    QPointer<QObject> m_danfeA4;
    QPointer<QWidget> m_formStatus;
    QString m_pastaIntegrador;
    QString m_arquivoServicos;
    QString m_destinoImpressao;
};

}  // namespace kivo
