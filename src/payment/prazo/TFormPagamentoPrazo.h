#pragma once

#include "payment/prazo/ParcelasPrazo.h"
#include "platform/money/Currency.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <utility>


class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTableView;

namespace kivo {

class DialogService;
class TDados;
struct SessaoCaixa;

// "Contas Receber | Parcelas": turns a payment on term into a plan of instalments, editable in
// the grid, checked against the amount on term, optionally printed as a payment book. It
// writes nothing: when accepted, plano() is what the booking hands to the cash book.
class TFormPagamentoPrazo : public QDialog {
public:
    TFormPagamentoPrazo(TDados &dados, SessaoCaixa &sessao, DialogService &dialogos, QWidget *parent = nullptr);
    ~TFormPagamentoPrazo() override;

    // ---- set by the caller before showing
    QString eOpcao = QStringLiteral("F");  // "Q", "F", "C" or "E": TIPO/CARTAO of the rows
    int idForma = 0;
    Currency vValor;
    int idVenda = 0;
    int idCliente = 0;
    int idvendedor = 0;
    int primeiraParcela = 1;  // the number of the first instalment among the sale's
    void setParcelas(const QString &texto);   // the count edit (digits only, default "1")
    void setIntervalo(const QString &texto);  // the interval edit (digits only, default "1")

    // ---- results
    bool vTipoFecharPrazo = false;
    bool PodeFechar = false;

    // Shows the amount and generates the default instalments (as showing
    // the form does). Called by showEvent; tests may call it without showing.
    void Inicia();

    // GERAR | F2: count 0 -> "Digite o numero de parcelas ", interval 0 -> "Digite o Intervalo
    // entre parcelas " (a text that is not a number counts as 0). Otherwise replaces the
    // instalments with n new ones; the first takes the rounding difference.
    void Gerar();
    // EXCLUIR | F3 after the question; ExcluirParcelas removes every instalment.
    void btnExcluirClick();
    void ExcluirParcelas();
    // The check before every acceptance: an empty list passes; a sum other than the total
    // shows the mismatch message and refuses.
    bool ConferirParcelas();
    // CANCELA | F4.
    void Cancelar();
    // CONCLUIR | F7: the choice card when EMISSAO_CARNE_BOLETO is 'S', else check and accept.
    void Concluir();
    // The choice card's buttons and the printer card's. BOLETO | F5 gives each instalment a slip
    // number and stays on the card; the slips are printed once the booking has written them.
    void btnBoletoClick();
    void btnCarneClick();
    void btnConcluirCartaoClick();
    void btnImprimeA4Click();
    void btnImprimeTermicaClick();

    // The instalments as they stand.
    using Parcela = PlanoParcelas::Parcela;
    QList<Parcela> Parcelas() const;
    // The plan for the sale, customer and kind set by the caller (what was accepted, once
    // vTipoFecharPrazo).
    PlanoParcelas plano();
    // Changes the value of row `linha` as an edit in the grid would.
    void AlteraValor(int linha, const Currency &valor);
    Currency TotalParcelas() const;

    // Where the payment book PDF goes (the report engine); set by tests.
    // (A4: the PDF; TERMICA: the PDF of the roll layout.) Shown in the preview unless turned off.
    void setArquivoCarne(const QString &arquivo) { m_arquivoCarne = arquivo; }
    QString arquivoCarne() const;
    void setPreview(bool preview) { m_preview = preview; }
    bool cartaoEscolhaVisivel() const;
    bool cartaoImpressaoVisivel() const;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void reabre();
    void cabecalho();
    void linhaEditada(QStandardItem *item);
    void Aceita();
    void ImprimeCarne(bool a4);
    void atualizaTotal();
    void habilitaPrincipais(bool habilita);
    void mostraCartao(int cartao);
    // The button a bare function key clicks on the card shown; nullptr when none.
    QPushButton *botaoDaTecla(const QKeyEvent *evento) const;
    // Runs a key's or button's action; a database failure is told, never thrown into Qt.
    void executa(void (TFormPagamentoPrazo::*acao)());

    TDados &m_dados;
    SessaoCaixa &m_sessao;
    DialogService &m_dialogos;
    ParcelasPrazo m_regras;
    QString m_arquivoCarne;
    bool m_preview = true;
    bool m_iniciado = false;
    bool m_carregando = false;

    QLineEdit *edtTotal = nullptr;
    QLineEdit *edtParcela = nullptr;
    QLineEdit *edtIntervalo = nullptr;
    QTableView *grdParcelas = nullptr;
    QLabel *lblTotalParcelas = nullptr;
    QPushButton *btnGerar = nullptr;
    QPushButton *btnExcluir = nullptr;
    QPushButton *btnCancela = nullptr;
    QPushButton *btnConcluir = nullptr;
    QPushButton *btnBoleto = nullptr;
    QPushButton *btnCarne = nullptr;
    QPushButton *btnConcluirCartao = nullptr;
    QPushButton *btnA4 = nullptr;
    QPushButton *btnTermica = nullptr;
    QPushButton *btnSair = nullptr;
    QLabel *lblBoletos = nullptr;
    QList<std::pair<int, QPushButton *>> m_teclas;
    QStackedWidget *pnlCartoes = nullptr;
    QStandardItemModel *m_modelo = nullptr;
};

}  // namespace kivo
