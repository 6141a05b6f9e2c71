#pragma once

#include "receivables/ContasReceber.h"
#include "receivables/FiltroContasReceber.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTabBar;
class QTabWidget;
class QTableView;

namespace kivo {

class DialogService;
class ListaEscolha;
class ModeloContasReceber;
class NavegadorGrade;
class TDados;
struct SessaoCaixa;

// "Contas à Receber": the company's receivables, filtered, sorted and totalled; from here a
// receivable is settled (F8), a customer's flagged receivables are settled together (F9), a
// receipt of this cash session is reversed (F11), the list and payment books are printed and
// overdue customers are told over WhatsApp.
//
// The list reloads after every change of a filter: the filter is built on a worker thread from
// a snapshot of the controls and only the latest reload is applied.
class TFormContasReceber : public QDialog {
    Q_OBJECT
public:
    TFormContasReceber(TDados &dados, SessaoCaixa &sessao, DialogService &dialogos, QWidget *parent = nullptr);
    ~TFormContasReceber() override;

    // The customer search of F10 (returns the chosen code, 0 when cancelled); given by the
    // program, whose sale screen owns that dialog.
    void setPesquisaCliente(std::function<int(QWidget *)> pesquisa) { m_pesquisaCliente = std::move(pesquisa); }
    // Receipts, lists and payment books go to their PDF; the preview is shown unless turned off.
    void setPreview(bool preview) { m_preview = preview; }
    // The A4 payment book's cover picture: "capa_carne.jpg" in the suite's picture folder,
    // Config.ini [IMAGENS] PASTA (relative to the program's folder), "Imagens" by default.
    QString arquivoCapaCarne() const;

    // Starts a reload; esperaFiltro() returns once the latest one has been applied.
    void Filtrar();
    void esperaFiltro();
    int recargasAplicadas() const { return m_aplicadas; }

    void btnNovoClick();
    void btnAlterarClick();
    void btnReceberClick();
    void btnRecLoteClick();
    void btnEstornarClick();
    void btnAtualizarClick();
    void btnCobrancaClick();
    // The Delete key on the list: the current receivable, when nothing was received on it and
    // no sale made it; asked first. Nothing while the browser runs for a cash session.
    void excluiConta();
    // "OUTROS | F6": the printouts' menu under its button, its first item chosen.
    void mostraOutros();
    void imprimeLista(bool a4);
    void imprimeCarne(bool a4);
    void alternaFlag(int linha);
    void ordenaPor(int coluna);
    void escolheCliente(int codigo);

    ModeloContasReceber *modelo() const { return m_modelo; }
    QString ultimoPdf() const { return m_ultimoPdf; }

    ListaEscolha *cbCliente = nullptr;
    QCheckBox *ChkPeriodo = nullptr;
    QDateEdit *maskInicio = nullptr;
    QDateEdit *maskFim = nullptr;
    QLineEdit *edtLoc = nullptr;
    QLabel *lblLocalizar = nullptr;
    QTableView *dbGrid1 = nullptr;
    QTableView *DBGrid2 = nullptr;
    QCheckBox *ChckSeleciona = nullptr;
    QTabBar *TabSet1 = nullptr;
    QTabBar *TabSet2 = nullptr;
    QTabWidget *paginas = nullptr;
    QPushButton *btnReceber = nullptr;
    QPushButton *btnRecLote = nullptr;
    QPushButton *btnCobranca = nullptr;
    QPushButton *btnEstornar = nullptr;
    QPushButton *btnAtualizar = nullptr;
    QPushButton *btnNovo = nullptr;
    QPushButton *btnAlterar = nullptr;
    QPushButton *btnOutros = nullptr;
    QLabel *lblTotais = nullptr;
    QLabel *lblExcluir = nullptr;
    QListWidget *lstColunas = nullptr;
    NavegadorGrade *navegador = nullptr;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    FiltroContasReceber::Filtro snapshot() const;
    void aplica(int geracao, const FiltroContasReceber::Consulta &consulta);
    void layoutPorSituacao();
    void aplicaColunas();
    void carregaColunas();
    void lerLarguras();
    void gravaLarguras();
    void atualizaRecebimentos();
    void atualizaBotoes();
    int linhaAtual() const;
    QString situacaoAtual() const;
    void focoBusca();
    void executa(const std::function<void()> &acao);
    bool enviaWhatsApp(const QString &numero, const std::function<void(const QString &)> &envia);

    TDados &m_dados;
    SessaoCaixa &m_sessao;
    DialogService &m_dialogos;
    ContasReceber m_servico;
    ModeloContasReceber *m_modelo = nullptr;
    QStandardItemModel *m_recebimentos = nullptr;
    QMenu *m_menuOutros = nullptr;
    std::function<int(QWidget *)> m_pesquisaCliente;
    bool m_preview = true;
    int m_geracao = 0;
    int m_aplicadas = 0;
    int m_aplicada = 0;
    int m_idx = FiltroContasReceber::Flag;
    bool m_descendente = false;
    int m_relocaliza = 0;
    bool m_carregandoClientes = false;
    QString m_ultimoPdf;
};

}  // namespace kivo
