#pragma once

#include "app/TFormBase.h"

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace kivo {

class ConfiguracoesLoja;
class Report;
class TDados;
struct SessaoCaixa;
class TResumo;

// The cash summary of a session and operator: the lines rebuilt in RESUMO_CAIXA, the totals,
// the counted cash and the closing confirmation (vPodeFecharCaixa). With VwResumo only shown and printed.
class TFormResumoCaixa : public TFormBase {
    Q_OBJECT
public:
    TFormResumoCaixa(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, QWidget *parent = nullptr);
    ~TFormResumoCaixa() override;

    int FLote = 0;
    QString FUsuario;
    bool VwResumo = false;
    int Tag = 1;
    bool vPodeFecharCaixa = false;

    // Shows a prepared printout; the report preview unless a test puts its own here.
    std::function<void(Report &)> mostraRelatorio;

    // Runs once when the form is first shown: the summary (rebuilt with Tag 1), its display
    // and which controls the mode shows.
    void prepara();

    void btnImprimirClick();
    void btnReciboClick();
    void btnConfirmarClick();
    void btnA4Click();
    void btnBobinaClick();
    void btnSairClick();

    QTableView *grid() const { return m_grid; }
    QStandardItemModel *linhas() const { return m_modelo; }
    QLineEdit *edtDinheiro() const { return m_dinheiro; }
    QLabel *lblInforme() const { return m_lblInforme; }
    QWidget *painelTotais() const { return m_totais; }
    QLabel *lblTotalEntrada() const { return m_totalEntrada; }
    QLabel *lblTotalSaida() const { return m_totalSaida; }
    QLabel *lblSaldoTotal() const { return m_saldoTotal; }
    QLabel *lblSaldoDinheiro() const { return m_saldoDinheiro; }
    QPushButton *btnImprimir() const { return m_imprimir; }
    QPushButton *btnRecibo() const { return m_recibo; }
    QPushButton *btnConfirmar() const { return m_confirmar; }
    QFrame *painelImpressao() const { return m_escolha; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    int usuario() const;
    bool fechamento(bool confirmar);
    void abreTabela();
    void imprimeResumo(bool a4);
    void fechaEscolha();
    bool teclas(QKeyEvent *event);

    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    SessaoCaixa &m_sessao;
    std::unique_ptr<TResumo> m_resumo;
    std::unique_ptr<Report> m_relatorio;
    QStandardItemModel *m_modelo;
    QTableView *m_grid;
    QWidget *m_totais;
    QLabel *m_totalEntrada;
    QLabel *m_totalSaida;
    QLabel *m_saldoTotal;
    QLabel *m_saldoDinheiro;
    QLabel *m_lblInforme;
    QLineEdit *m_dinheiro;
    QPushButton *m_imprimir;
    QPushButton *m_recibo;
    QPushButton *m_confirmar;
    QFrame *m_escolha;
    bool m_preparado = false;
};

}  // namespace kivo
