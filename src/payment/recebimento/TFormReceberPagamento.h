#pragma once

#include "payment/recebimento/FormaPagamento.h"
#include "platform/money/Currency.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace kivo {

class Dataset;
class DatasetTableModel;
class DialogosRecebimento;
class PagamentosSelecionados;
class RecebimentoVenda;
class ConfiguracoesLoja;
class TDados;
struct SessaoCaixa;
class TotalVenda;
class VendaRecebimento;

// "RECEBER PAGAMENTOS": the operator pays a sale the sale screen handed over. Letters A-F pick
// the active method with that TECLA; the amount is typed in the entry panel; F10/F11 give a
// discount or surcharge while nothing is chosen; F12 goes to the customer; Del takes a chosen
// payment back; F5 (order) and F6 (drawer) book everything in one go and end with the change.
// F4 books the same way and then opens the fiscal receipt's emission form.
class TFormReceberPagamento : public QDialog {
public:
    TFormReceberPagamento(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, DialogosRecebimento &telas,
                          QWidget *parent = nullptr);
    ~TFormReceberPagamento() override;

    // ---- set by the caller before showing, read after it closes
    int FID_Venda = 0;
    int FID_Usuario = 0;
    QString vPessoa;
    int iLiberarFecharTela = 0;
    Currency vTrocoDinheiro;  // invoice minus invoiced; negative: change due
    bool var_Finalizou = false;

    // Opens the sale row of FID_Venda to collect `total` and prepares the screen (what showing
    // it does first).
    void AbreVenda(const TotalVenda &total);
    void Abrir_Formas_Pagamento();

    // ---- the screen's operations, for its keys and for tests
    void AbreEntrada();           // letters, Enter or click on the method list
    void ConfirmaValor();         // act_confirmar with the entry shown
    void ExcluiEscolha();         // Del
    void Finaliza(int tecla);     // Qt::Key_F4, Qt::Key_F5 or Qt::Key_F6
    bool Habilitado() const { return m_acoes; }
    void Habilitar_Acoes();
    void Desabilitar_Acoes();

    // ---- widgets, for tests
    QTableView *grdFormas() const { return m_grdFormas; }
    QTableView *grdEscolhidos() const { return m_grdEscolhidos; }
    QTableView *grdPessoas() const { return m_grdPessoas; }
    QWidget *pnlValor() const { return m_pnlValor; }
    QLineEdit *edtValor() const { return m_edtValor; }
    QLineEdit *edtPercentual() const { return m_edtPercentual; }
    QLineEdit *edtDesconto() const { return m_edtDesconto; }
    QLineEdit *edtPercAcrescimo() const { return m_edtPercAcrescimo; }
    QLineEdit *edtAcrescimo() const { return m_edtAcrescimo; }
    QLineEdit *edtCpf() const { return m_edtCpf; }
    QLineEdit *edtNome() const { return m_edtNome; }
    QLabel *lblFatura() const { return m_lblFatura; }
    QLabel *lblFaturado() const { return m_lblFaturado; }
    QLabel *lblRestante() const { return m_lblRestante; }
    QLabel *lblTroco() const { return m_lblTroco; }  // the change due; hidden while there is none
    QPushButton *btnNFCe() const { return m_btnNFCe; }
    QPushButton *btnPedido() const { return m_btnPedido; }
    QPushButton *btnFinalizar() const { return m_btnFinalizar; }
    PagamentosSelecionados &escolhidos() { return *m_escolhidos; }
    VendaRecebimento &venda() { return *m_venda; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Campo { PercentualDesconto, Desconto, PercentualAcrescimo, Acrescimo };

    void montaTela();
    void ajustaEscolhidos();
    void filtra(QWidget *w);
    bool tecla(QObject *watched, int key, Qt::KeyboardModifiers mods, const QString &texto);
    void escolheLetra(const QString &letra);
    void enter(QObject *watched);
    void atualizaValores();
    void mostraVenda();
    void mostraTroco();
    void focoMudou(QWidget *antes, QWidget *agora);
    void saiCampo(Campo campo);
    void saiCliente();
    void pesquisaCliente();
    void escolheCliente();
    void abreDescontoAcrescimo(bool desconto);
    bool noCliente(QWidget *w) const;
    FormaPagamento formaAtual() const;
    QList<FormaPagamento> formasAtivas() const;
    void aviso(const QString &texto, const QString &icone = QStringLiteral("erro.png"));

    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    DialogosRecebimento &m_telas;
    std::unique_ptr<Dataset> m_formas;
    std::unique_ptr<Dataset> m_pessoas;
    std::unique_ptr<PagamentosSelecionados> m_escolhidos;
    std::unique_ptr<VendaRecebimento> m_venda;
    std::unique_ptr<RecebimentoVenda> m_recebimento;
    bool m_acoes = true;
    bool m_aplicando = false;
    bool m_pesquisaPorParte = false;
    bool m_nomeDigitado = false;  // a name was typed and searched, not yet taken

    QTableView *m_grdFormas = nullptr;
    QTableView *m_grdEscolhidos = nullptr;
    QTableView *m_grdPessoas = nullptr;
    DatasetTableModel *m_modeloFormas = nullptr;
    DatasetTableModel *m_modeloEscolhidos = nullptr;
    DatasetTableModel *m_modeloPessoas = nullptr;
    QWidget *m_pnlValor = nullptr;
    QWidget *m_pnlDesconto = nullptr;
    QWidget *m_pnlCliente = nullptr;
    QLineEdit *m_edtValor = nullptr;
    QLineEdit *m_edtPercentual = nullptr;
    QLineEdit *m_edtDesconto = nullptr;
    QLineEdit *m_edtPercAcrescimo = nullptr;
    QLineEdit *m_edtAcrescimo = nullptr;
    QLineEdit *m_edtCpf = nullptr;
    QLineEdit *m_edtNome = nullptr;
    QLabel *m_lblFatura = nullptr;
    QLabel *m_lblFaturado = nullptr;
    QLabel *m_lblRestante = nullptr;
    QLabel *m_lblTroco = nullptr;
    QLabel *m_lblTituloTroco = nullptr;
    QPushButton *m_btnConfirma = nullptr;
    QPushButton *m_btnNFCe = nullptr;
    QPushButton *m_btnPedido = nullptr;
    QPushButton *m_btnFinalizar = nullptr;
};

}  // namespace kivo
