#pragma once

#include "receivables/BaixaReceberLote.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace kivo {

class CampoValor;
class DialogService;
class ListaEscolha;
class TDados;
struct SessaoCaixa;

// "Baixar - Contas à Receber em Lote": one amount over the receivables an operator flagged for
// a customer. Built from a batch the service prepared (and checked).
class TFormBaixaReceberLote : public QDialog {
    Q_OBJECT
public:
    TFormBaixaReceberLote(TDados &dados, SessaoCaixa &sessao, DialogService &dialogos,
                          BaixaReceberLote::Lote lote, QWidget *parent = nullptr);

    // F5 - GRAVAR. Returns whether the batch was written.
    bool btnGravarClick();
    int loteGravado() const { return m_gravado; }
    void setPreview(bool preview) { m_preview = preview; }
    // Runs inside the batch's transaction just before it commits (tests inject a failure).
    void setAntesDeConfirmar(std::function<void()> f) { m_antesDeConfirmar = std::move(f); }

    ListaEscolha *cbPlano = nullptr;
    ListaEscolha *cbConta = nullptr;
    ListaEscolha *cbForma = nullptr;
    CampoValor *edtSaldo = nullptr;
    CampoValor *edtJurosPerc = nullptr;
    CampoValor *edtJurosValor = nullptr;
    CampoValor *edtTotalComJuros = nullptr;
    CampoValor *edtDescontoPerc = nullptr;
    CampoValor *edtDescontoValor = nullptr;
    CampoValor *edtTotalFinal = nullptr;
    CampoValor *edtTotalRecebido = nullptr;
    QDateEdit *edtData = nullptr;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostra();

    TDados &m_dados;
    SessaoCaixa &m_sessao;
    DialogService &m_dialogos;
    BaixaReceberLote m_servico;
    BaixaReceberLote::Lote m_lote;
    int m_gravado = 0;
    bool m_preview = true;
    std::function<void()> m_antesDeConfirmar;
};

}  // namespace kivo
