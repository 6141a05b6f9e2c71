#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

// "Alterar Preço do Produto": the current line's description and a price edit. The opener
// reads preco() only when confirmado is true: "CANCELAR | ESC" cancels.
class TFormAlterarPreco : public QDialog {
    Q_OBJECT
public:
    explicit TFormAlterarPreco(QWidget *parent = nullptr);

    void setProduto(const QString &descricao, const QString &preco);
    QString preco() const;

    bool confirmado = false;

    QLabel *lblDescricao;
    QLineEdit *edtPreco;
    QPushButton *btnConfirmar;
    QPushButton *btnCancelar;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void fecha(bool confirmar);
    bool m_fechando = false;
};

}  // namespace kivo
