#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kivo {

// "CONFIGURAÇÃO BASE DE DADOS": the [BD] section of Config.ini, where and as whom this
// checkout reaches the database. Read when shown, written by "GRAVAR | F5"; it takes effect at
// the next start. "Servidor" is TIPO CONEXAO "Local" (the database is on this machine),
// "Estação" is "TCPIP".
class TFormConfiguracaoBaseDados : public QDialog {
    Q_OBJECT
public:
    // `configIni`: the file edited; `pastaPrograma`: where the browse dialog starts ("BD" under it).
    TFormConfiguracaoBaseDados(const QString &configIni, const QString &pastaPrograma, QWidget *parent = nullptr);

    // The open-file dialog (parent, start folder, filter); empty when cancelled. Tests replace it.
    std::function<QString(QWidget *, const QString &, const QString &)> escolheArquivo;

    // Reads [BD] into the fields; a PORTA that is not a whole number throws ConversionError.
    void FormShow();
    // FormShow, then the form modally (what the sale screen's menu does).
    int exibe();
    // Writes [BD]; the confirmation only once the file is written (a failure is shown instead).
    bool btnGravarClick();
    void btnCaminhoClick();

    // The database file shown when CONEXAO is missing.
    QString caminhoPadrao() const;

    QLineEdit *edtCaminho;
    QPushButton *btnCaminho;
    QLineEdit *edtServidor;
    QLineEdit *edtUsuario;
    QLineEdit *edtSenha;
    QSpinBox *edtPorta;
    QRadioButton *rbServidor;
    QRadioButton *rbEstacao;
    QPushButton *btnGravar;
    QPushButton *btnFechar;

private:
    QString m_configIni;
    QString m_pasta;
};

}  // namespace kivo
