#pragma once

#include "access/UCDataset.h"

#include <QList>
#include <functional>
#include <QTableWidget>

namespace kivo {

// The read-only, row-select grid of the administration pages over a query's rows; a click on a
// title orders by that column (ascending, then descending).
class UCGrade : public QTableWidget {
    Q_OBJECT
public:
    struct Coluna {
        QString campo;
        QString titulo;
        int largura = 0;
    };

    explicit UCGrade(QWidget *parent = nullptr);

    void setColunas(const QList<Coluna> &colunas);
    void preenche(const UCDataset &linhas);
    const UCDataset &linhas() const { return m_linhas; }
    // The current row's value, or an empty text / 0 without a current row.
    QString textoAtual(const QString &campo) const;
    int inteiroAtual(const QString &campo) const;
    bool temAtual() const { return linhaAtual() >= 0; }
    // Makes the row whose column holds the value current (the first row otherwise).
    void seleciona(const QString &campo, int valor);

    // The text a cell shows; a page may draw a column its own way.
    std::function<QString(const QString &campo, const QVariant &valor)> formata;

protected:
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    void mostraFoco();
    int linhaAtual() const;
    void ordena(int coluna);

    QList<Coluna> m_colunas;
    UCDataset m_linhas;
};

}  // namespace kivo
