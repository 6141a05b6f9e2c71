#pragma once

#include "fiscal/nfce/VendaPagaNFCe.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace kivo {

class EmissaoNFCe;

// "PAGAMENTO - VENDA N°:000000": the fiscal receipt of a paid sale. F6 (or Enter) issues the
// NFC-e; the form closes when the emission reached an outcome and stays open, with the button
// enabled again, when it stopped with a message. Esc closes it.
class TFormGerarNFCe : public QDialog {
public:
    TFormGerarNFCe(EmissaoNFCe &emissao, int venda, const QString &terminal, const VendaPagaNFCe &paga,
                   QWidget *parent = nullptr);

    bool vFinalizou = false;

    QPushButton *btnFinalizarTransmitir() const { return m_btnEmitir; }
    void btnFinalizarTransmitirClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    EmissaoNFCe &m_emissao;
    int m_venda;
    QString m_terminal;
    VendaPagaNFCe m_paga;
    QPushButton *m_btnEmitir = nullptr;
};

}  // namespace kivo
