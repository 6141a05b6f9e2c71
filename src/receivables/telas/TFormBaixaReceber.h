/*
 * Declares the dialog that settles a receivable, with its input widgets public so that callers can
 * fill and read them directly. A caller builds it for one receivable and, once a save succeeds,
 * reads the receipt's number and the path of its PDF. The edited values live partly in m_rec and
 * partly in the widgets, and recebimento() joins the two.
 */
#pragma once

#include "receivables/BaixaReceber.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

class CampoValor;
class DialogService;
class ListaEscolha;
class TDados;
struct SessaoCaixa;

// "Baixar - Contas à Receber": one receipt against one receivable.
class TFormBaixaReceber : public QDialog {
    Q_OBJECT
public:
    TFormBaixaReceber(TDados &dados, SessaoCaixa &sessao, DialogService &dialogos, int receber, QWidget *parent = nullptr);

    // GRAVAR | F5. Returns whether the receipt was written.
    bool btnGravarClick();
    // Stays 0 until a receipt has been written.
    int recebimentoGravado() const { return m_gravado; }
    // The receipt's preview after the save (off in tests: the PDF is still written).
    void setPreview(bool preview) { m_preview = preview; }
    // Empty if the operator declined the proof or printing it failed.
    QString reciboPdf() const { return m_reciboPdf; }

    ListaEscolha *cbPlano = nullptr;
    ListaEscolha *cbForma = nullptr;
    ListaEscolha *cbConta = nullptr;
    CampoValor *edtPercJuros = nullptr;
    CampoValor *edtJuros = nullptr;
    CampoValor *edtPercDesconto = nullptr;
    CampoValor *edtDesconto = nullptr;
    CampoValor *edtRecebido = nullptr;
    QDateEdit *edtData = nullptr;
    QLineEdit *edtCheque = nullptr;
    CampoValor *edtSaldo = nullptr;
    CampoValor *edtSaldoComJuros = nullptr;
    CampoValor *edtValorReceber = nullptr;
    QLabel *lblAtraso = nullptr;
    QPushButton *btnGravar = nullptr;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void recalcula();
    RegrasBaixa::Recebimento recebimento() const;

    // Held by reference and not owned, so all three must outlive the dialog.
    TDados &m_dados;
    SessaoCaixa &m_sessao;
    DialogService &m_dialogos;
    BaixaReceber m_baixa;
    BaixaReceber::Conta m_conta;
    RegrasBaixa::Recebimento m_rec;
    int m_gravado = 0;
    bool m_preview = true;
    QString m_reciboPdf;
};

}  // namespace kivo
