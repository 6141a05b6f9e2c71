#pragma once

#include "platform/money/Currency.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QLineEdit;

namespace kivo {

class Connection;

// "Gerar e Receber via PIX": the code as text and as QR code, the amount, the receiver's name
// and bank. The code is read-only, so the operator cannot change where the money goes.
// CONFIRMAR | F5 sets vTipoFecharPrazo and closes; Esc does nothing; the window's close
// button leaves vTipoFecharPrazo false.
class TFormPix : public QDialog {
public:
    explicit TFormPix(QWidget *parent = nullptr);

    // Fills the screen: the code text, the amount ("R$ 1.234,50"), "Nome: " + name and
    // "Banco: " + bank; draws the QR code.
    void Preenche(const QString &codigo, const Currency &valor, const QString &nome, const QString &banco);
    QString Texto() const;

    bool vTipoFecharPrazo = false;

    // One pixel per module, a quiet zone of 4 modules on each side, black on white; the data
    // are the code's ISO-8859-1 bytes. Throws ReportError when the text does not fit.
    static QImage GerarQRCode(const QString &texto);
    static constexpr int ZonaSilenciosa = 4;

    // The PIX screen of a payment: builds the code for the settings of `conexao`, the amount
    // and the sale and shows it modally over `pai`. Writes nothing (the booking stores the code).
    // Returns whether the operator confirmed (F5). `codigo`, when given, receives the code.
    static bool ReceberPix(QWidget *pai, Connection &conexao, int venda, const Currency &valor,
                           QString *codigo = nullptr);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void reject() override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void ActionConcluir();

    QLineEdit *EditTexto = nullptr;
    QLabel *pnl_valor = nullptr;
    QLabel *LabelNome = nullptr;
    QLabel *LabelBanco = nullptr;
    QLabel *ImagemQRCode = nullptr;
    QImage m_qrcode;
    bool m_fechando = false;
};

}  // namespace kivo
