#pragma once

#include "sale/atualizacao/VersaoSistema.h"
#include "sale/reimpressao/Reimpressao.h"
#include "sale/venda/TelaVenda.h"
#include "sale/venda/VendaAPagar.h"

#include <QDate>
#include <QMainWindow>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace kivo {

class BalancaPDV;
class ConfiguracoesLoja;
class DatasetTableModel;
class EntradaItem;
class OperacoesVenda;
class TDMEstoque;
class TDMImpressao;
class TDados;
class TUserControl;
class TXPAdAutoUpdate;
class UCHost;
class VendaPDV;
struct SessaoCaixa;

// The sale screen: the operator's window all day. Creating it prepares the terminal and runs
// the login; showing it checks the cash register and makes a sale current. Every key the
// operator uses is an action of ActionList_Menu (rights of the user access control) or a key
// of FormKeyDown.
class TFormPrincipal : public QMainWindow, public TelaVenda {
    Q_OBJECT
public:
    struct SituacaoOffline {
        int pendentes = 0;
        int enviadas = 0;
    };
    struct Opcoes {
        int esperaSplash = 5000;  // the splash's time on screen, in ms
        QString acessoIni;        // the installation's access settings; empty: beside the program
        std::function<void()> aoEncerrar;  // how the program ends; empty: a queued quit
        // The payment screen (F5) and the supervisor's approval, whose screens live in the
        // payment library above this one; empty: F5 and the supervisor gate say plainly that
        // they are not available.
        ReceberPagamento receberPagamento;
        std::function<bool(QWidget *)> supervisor;
        TDMImpressao *impressao = nullptr;  // the receipt printer's module (drawer, vouchers)
        // The receivables browser (Alt+F7), from the receivables library; empty: not available.
        std::function<void(QWidget *)> contasReceber;
        // "TESTAR SAT" of the terminal settings: the SAT lives in the fiscal library above this
        // one (see TFormTerminais::setTestaSat); empty: the SAT is reported not started.
        std::function<bool(const QVariantMap &terminal)> testaSat;
        // "REIMPRIMIR NFCe" prints through the fiscal printouts of the fiscal library above this
        // one; empty: the reprint says plainly that it is not available.
        Reimpressao::ImprimeNFCe reimprimeNFCe;
        // The terminal's offline NFC-e, looked at by the fiscal library above this one: how many
        // wait to be sent, and how many of those pending at the last look were authorised since;
        // empty: the header says nothing of them.
        std::function<SituacaoOffline()> notasOffline;
        // The fiscal backlog (offline notes, numbers given up) settled at the cash closing
        // (`fechamento`, which also says what is still open) and when the program leaves; it lives
        // in the fiscal library above this one. Empty: nothing is done.
        std::function<void(bool fechamento)> pendenciasFiscais;
        // The cash drawer (Alt+F1) through the fiscal library's roll printer, above this one;
        // true when the opening was sent to a printer. Empty: no drawer, nothing counted.
        std::function<bool()> abrirGaveta;
        // "ADMINISTRATIVO TEF", the payment library's TEF administrative call; empty: nothing.
        std::function<void()> administrativoTef;
    };

    TFormPrincipal(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, TDMEstoque &estoque,
                   QWidget *parent = nullptr);
    TFormPrincipal(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, TDMEstoque &estoque,
                   const Opcoes &opcoes, QWidget *parent = nullptr);
    ~TFormPrincipal() override;

    // Replace the payment screen and the supervisor's approval given in the options.
    void setReceberPagamento(ReceberPagamento receber) { m_receberPagamento = std::move(receber); }
    void setSupervisor(std::function<bool(QWidget *)> supervisor) { m_supervisor = std::move(supervisor); }
    void setContasReceber(std::function<void(QWidget *)> contas) { m_contasReceber = std::move(contas); }
    void setAbrirGaveta(std::function<bool()> abrir) { m_abrirGaveta = std::move(abrir); }
    void setAdministrativoTef(std::function<void()> tef) { m_administrativoTef = std::move(tef); }
    // The status line's "IMPRESSO EM:": where the last receipt went.
    void mostraImpressao(const QString &destino);
    // The header's offline NFC-e: how many wait to be sent, and how many went since the last look
    // (after the screen opens and after each payment).
    void mostraNotasOffline();

    // True once a login succeeded; false when it was cancelled (the program must end).
    bool liberado() const;
    // True once the screen asked the program to end (login cancelled, cash of another user,
    // no account to open, exit confirmed).
    bool encerrado() const { return m_encerrado; }
    // How the screen ends the program; by default a queued quit of the application.
    std::function<void()> aoEncerrar;

    TDados &dados() const { return m_dados; }
    SessaoCaixa &sessao() const { return m_sessao; }
    VendaPDV &venda() const { return *m_venda; }
    TUserControl &userControl() const { return *m_userControl; }
    QAction *acao(const QString &nome) const;
    bool teclaLiberada(const QAction *a) const;
    void trocaOperador();
    QList<QAction *> ActionList_Menu;

    // ---- the screen's steps
    void AberturaPDV();
    void VerificaTerminal();
    bool VerificaCaixa();
    void VerificaDataCaixa();
    void ModoPedidoVenda();
    void CarregaLayout();
    void MostraCaixa();
    void CarregaFundo();
    void IniciaCaixa();
    void EncerraCaixa();
    void habilitacampos(bool habilitar);
    bool supervisor();  // the gate of delete, cancel and the cash menu items

    // ---- the actions' handlers
    void Action_FinalizarExecute();
    void Action_ExcluirExecute();
    void Action_CancelarExecute();
    void Action_DescontoExecute();
    void Action_VendedorExecute();
    void Action_PesquisarExecute();
    void ActionObservacaoExecute();
    void Action_AbrirGavetaExecute();
    // "CADASTRAR CLIENTE" (Alt+F8): the person form on a new row; the sale's customers read again after.
    void mmi_ClienteClick();
    void mmi_ResumoCaixaClick();
    void mmi_RetiradaCaixaClick();
    void mmi_SuprimentoCaixaClick();
    void SpeedButtonAtualizarClick();
    void Action_ImportarExecute();
    void Action_ReimprimirExecute();
    void Action_ReiimprimeVendaExecute();
    void ActionConfiguracaoBaseExecute();
    void ActionConfiguracaoExecute();
    // The new version is in place: the button goes and Config.ini [KIVO PDV] VERSAO is the server's.
    void XPAdAfterUpdate(int versaoServidor);
    // Reads the installed version, the published one and the update settings ([ATUALIZACAO]):
    // the update button shows when a server is set and the published version is newer.
    void VerificaAtualizacao();
    // The executable the update replaces: the running program's file name.
    static QString NomeSistema();

    // ---- TelaVenda
    void focaCodigo() override;
    void focaQuantidade() override;
    void finalizaVenda() override;
    int escolheGrade(int produto) override;
    std::optional<QString> informaSerial() override;
    std::optional<QString> informaPeso() override;

    // ---- the widgets
    QLabel *lblCaixa;             // "CX: " + FRENTE
    QLabel *lblNumeroVenda;
    QLabel *lblUsuario;
    QLabel *lblDescricao;         // "CAIXA LIVRE", the product, ...
    QLabel *lblQtde;
    QLineEdit *edt_Qtde;
    QLabel *lblCodigo;
    QLineEdit *edt_codigo_barras;
    QLabel *lblPreco;
    QLabel *lblPrecoTitulo;
    QLabel *lblTotalItem;
    QLineEdit *edtPrecoConfirma;  // price of a line in confirm mode (Enter adds it)
    QLabel *lblSubTotal;
    QStackedWidget *cards;
    QTableView *grdItens;
    QLabel *imgFundo;             // the empty-sale card's picture
    QPushButton *btnMenuFiscal;
    QPushButton *btnPesquisar;
    QPushButton *btnMaisOpcoes;
    QPushButton *btnExcluir;
    QPushButton *btnCaixa;
    QPushButton *btnDesconto;
    QPushButton *btnReceber;
    QPushButton *btnImportar;
    QPushButton *btnCancelar;
    QPushButton *btnFinalizar;
    QToolButton *SpeedButtonAtualizar;
    TXPAdAutoUpdate *XPAd;  // the automatic update the button starts
    int iVersao = 0;        // the installed version
    QLabel *painelEmpresa;
    QLabel *painelComputador;
    QLabel *painelIp;
    QLabel *painelUsuario;
    QLabel *painelImpressao;
    QLabel *painelFiscal;  // offline NFC-e pending or just sent
    QMenu *ppmMenu;
    QMenu *PopupMenuMenuFiscal;

    // The screen's state.
    QString sStatusCaixa;
    bool CaixaAberto = false;
    int tagCaixa() const;
    int larguraPainelEsquerdo = 500;
    int larguraPainelDireito = 630;
    int alturaItens = 5;
    int tamanhoBotoes = 255;

    // The code field's exit (Enter): the item entry of the sale.
    void edt_codigo_barrasExit();
    void edt_QtdeExit();
    void confirmaItem();
    // The entry area and the item list shown as the sale stands.
    void mostraEntrada();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void FormCreate(const Opcoes &opcoes);
    void criaTela();
    void criaAcoes();
    void criaMenus();
    void login(const Opcoes &opcoes);
    void FormShow();
    bool FormKeyDown(QKeyEvent *tecla, QWidget *alvo);
    // Moves the item list's selection by `passo` lines; false when no list is shown.
    bool moveItem(int passo);
    void leEntrada();
    void mostraCard();
    void aplicaLayout();
    void escolheFundo();
    void encerraPrograma();
    void Action_ReceberExecute();
    void Action_TEFExecute();
    void naoDisponivel(const QString &funcao);
    void identificacaoPaf();
    void aviso(const QString &texto);
    bool pergunta(const QString &texto);
    // Runs a handler; a refusal or failure ends in the message box.
    void executa(const std::function<void()> &passo);

    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    SessaoCaixa &m_sessao;
    std::unique_ptr<BalancaPDV> m_balanca;
    std::unique_ptr<VendaPDV> m_venda;
    std::unique_ptr<EntradaItem> m_entrada;
    std::unique_ptr<OperacoesVenda> m_operacoes;
    std::unique_ptr<UCHost> m_host;
    std::unique_ptr<class TUCFireDACConn> m_conector;
    TUserControl *m_userControl = nullptr;
    // ApplicationMessage_Principal: the user's unread messages after each login.
    class TUCApplicationMessage *m_mensagens = nullptr;
    ReceberPagamento m_receberPagamento;
    std::function<bool(QWidget *)> m_supervisor;
    std::function<void(QWidget *)> m_contasReceber;
    TDMImpressao *m_impressao = nullptr;
    std::function<bool(const QVariantMap &)> m_testaSat;
    Reimpressao::ImprimeNFCe m_reimprimeNFCe;
    std::function<SituacaoOffline()> m_notasOffline;
    std::function<void(bool fechamento)> m_pendenciasFiscais;
    // Settles the fiscal backlog through the option; a failure is only logged.
    void resolvePendenciasFiscais(bool fechamento);
    std::function<bool()> m_abrirGaveta;
    std::function<void()> m_administrativoTef;
    VersaoSistema m_versaoWeb;  // the published version the button offers
    DatasetTableModel *m_modeloItens = nullptr;
    bool m_encerrado = false;
    bool m_mostrado = false;
    bool m_fechando = false;
    bool m_abortado = false;
    bool m_naEntrada = false;
    QDate m_dataAbertura;
};

}  // namespace kivo
