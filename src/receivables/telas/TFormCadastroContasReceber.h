#pragma once

#include "receivables/CadastroContasReceber.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace kivo {

class CampoDataVazia;
class CampoValor;
class DialogService;
class ListaEscolha;
class TDados;

// "Cadastro de Contas à Receber": a receivable entered by hand (codigo 0) or an open one changed.
class TFormCadastroContasReceber : public QDialog {
    Q_OBJECT
public:
    TFormCadastroContasReceber(TDados &dados, DialogService &dialogos, int codigo, QWidget *parent = nullptr);

    // "RAVAR | F5": checks and saves; closes on success.
    bool btnGravarClick();

    QLineEdit *DBEdit1 = nullptr;   // Código (read-only)
    QDateEdit *DBEdit5 = nullptr;   // Emissão
    QComboBox *DBComboBoxEh1 = nullptr;  // Tipo
    QLineEdit *DBEdit2 = nullptr;   // Documento
    QLineEdit *DBEdit6 = nullptr;   // Empresa (read-only)
    ListaEscolha *DBLookupComboboxEh4 = nullptr;  // Cliente
    CampoDataVazia *DBEdit7 = nullptr;   // Vencimento (empty until typed)
    QLineEdit *DBEdit3 = nullptr;   // Histórico
    CampoValor *DBEdit4 = nullptr;  // Valor
    QSpinBox *SpinEdit1 = nullptr;  // Nº Parcelas

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *campoDe(CadastroContasReceber::Campo campo) const;

    TDados &m_dados;
    DialogService &m_dialogos;
    CadastroContasReceber m_cadastro;
    int m_codigo;
};

}  // namespace kivo
