#pragma once

#include "sale/reimpressao/Reimpressao.h"

#include <QDialog>
#include <QList>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace kivo {

// The layout both reprint forms share: "Filtrar" with the period (today when shown, the list
// filled at once), the list ("Número", "Emissão", "Cliente", "Total", and the receipt's
// "Situação" where a form adds that column), the selected row bold
// white on blue, F2 searching, F3 printing, Esc closing.
class TFormReimpressaoBase : public QDialog {
    Q_OBJECT
public:
    TFormReimpressaoBase(const QString &titulo, const QString &nota, const QString &pesquisar, const QString &imprimir,
                         QWidget *parent);

    virtual void pesquisa() = 0;
    virtual void imprime() = 0;
    // The selected row; nullptr when the list is empty.
    const Reimpressao::Linha *selecionada() const;

    QDateEdit *edtData1;
    QDateEdit *edtData2;
    QTableWidget *grdLista;
    QPushButton *btnPesquisar;
    QPushButton *btnImprimir;
    QLabel *lblNota;

protected:
    void mostra(const QList<Reimpressao::Linha> &linhas);
    // Runs a step; a refusal or failure ends in the plain message box.
    void executa(const std::function<void()> &passo);
    void showEvent(QShowEvent *evento) override;
    QVBoxLayout *m_layout;
    QLayout *m_filtro;

private:
    QList<Reimpressao::Linha> m_linhas;
    bool m_mostrado = false;
};

}  // namespace kivo
