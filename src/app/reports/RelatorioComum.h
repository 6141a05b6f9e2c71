#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace kivo {

class Connection;
class Query;
class ReportRows;
class TDados;

// What the report parameter forms share: the header text PARAMETRO, the periods, the company
// row the templates show in their heading, and reading a query into report rows.
class RelatorioComum {
public:
    // " CLIENTE:" + customer (kind "1"), " VENDEDOR:" + seller ("2"), " FORNECEDOR:" + supplier
    // ("3"), " CLIENTE:" + customer + " VENDEDOR:" + seller ("4"); with a period,
    // + " | PERÍODO DE:" + start + " ATÉ " + end (dd/MM/yyyy).
    static QString parametro(const QString &vtipo, const QString &cliente, const QString &vendedor,
                             const QString &fornecedor, bool periodo, const QDate &inicio, const QDate &fim);
    // The period of a form without "Informar Periodo" for the sales: 01/01/1900 to 31/12/9999.
    static QDate inicioSemPeriodo() { return {1900, 1, 1}; }
    static QDate fimSemPeriodo() { return {9999, 12, 31}; }
    // The default period of the forms: the first day of the month of `hoje` to `hoje`.
    static QDate inicioDoMes(const QDate &hoje) { return {hoje.year(), hoje.month(), 1}; }

    // The company's row (EMPRESA) as the dataset EMPRESA of the templates.
    static std::shared_ptr<ReportRows> empresa(Connection &connection, int empresa);
    // Opens the query and keeps its rows.
    static std::shared_ptr<ReportRows> linhas(Query &query);
    // Opens the query and reads its first two columns as code and text (a list to choose from).
    static QList<QPair<int, QString>> lista(Query &query);

    // The row of a form's buttons at its right, "IMPRIMIR | F6" and "CANCELAR | <teclaCancelar>"
    // ("ESC" or "F4"): print runs `imprimir`, and so does F6 anywhere on the form; cancel and its
    // key reject the form (Esc always does). No other key prints or closes.
    static QHBoxLayout *botoes(QDialog *form, QPushButton *&btnImprimir, QPushButton *&btnCancelar,
                               Qt::Key teclaCancelar, const std::function<void()> &imprimir);
    // On each activation: the form becomes the data module's current one, its menu text cleared, and
    // its texts are translated when the company works in several languages.
    static void ativar(TDados &dados, QWidget *form);
};

}  // namespace kivo
