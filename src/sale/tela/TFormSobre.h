#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kivo {

struct DadosEmpresa;
class TDados;

// "Informações do Kivo PDV": the company, its CNPJ, the program's versions and date, and the
// maker's contacts.
class TFormSobre : public QDialog {
    Q_OBJECT
public:
    TFormSobre(TDados &dados, const DadosEmpresa &empresa, QWidget *parent = nullptr);

    QLabel *lblEmpresa;
    QLabel *lblCnpj;
    QLabel *lblVersaoArquivo;
    QLabel *lblVersaoAplicativo;
    QLabel *lblDataExecutavel;
    QPushButton *btnFechar;
};

}  // namespace kivo
