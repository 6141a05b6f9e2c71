#pragma once

#include "fiscal/nfce/VendaPagaNFCe.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace kivo {

class DialogService;
class EmissaoNFCe;
class IdentificacaoConsumidor;
class PainelDestinatario;

// "PAGAMENTO - VENDA N°:000000": the fiscal receipt of a paid sale. F6 (or Enter) issues the
// NFC-e; the form closes when the emission reached an outcome and stays open, with the button
// enabled again, when it stopped with a message. Esc closes it.
class TFormGerarNFCe : public QDialog {
public:
    TFormGerarNFCe(EmissaoNFCe &emissao, int venda, const QString &terminal, const VendaPagaNFCe &paga,
                   QWidget *parent = nullptr);

    bool vFinalizou = false;

    QPushButton *btnFinalizarTransmitir() const { return m_btnEmitir; }
    // The consumer identification above the button, filled from the sale's customer; the NFC-e's
    // recipient is then what it holds when F6 is pressed.
    void identificaConsumidor(IdentificacaoConsumidor &identificacao, DialogService &dialogos);
    PainelDestinatario *painelDestinatario() const { return m_destinatario; }
    void btnFinalizarTransmitirClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    EmissaoNFCe &m_emissao;
    int m_venda;
    QString m_terminal;
    VendaPagaNFCe m_paga;
    QPushButton *m_btnEmitir = nullptr;
    PainelDestinatario *m_destinatario = nullptr;
};

}  // namespace kivo
