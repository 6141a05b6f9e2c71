/*
 * Gathers what the report forms and report builders have in common: the heading text, the opening
 * of prepared queries, the button row with its keys, and the activation of a form.
 */
#include "app/reports/RelatorioComum.h"

#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/reports/ReportRows.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

namespace kivo {

QString RelatorioComum::parametro(const QString &vtipo, const QString &cliente, const QString &vendedor,
                                  const QString &fornecedor, bool periodo, const QDate &inicio, const QDate &fim)
{
    QString texto;
    if (vtipo == QLatin1String("1"))
        texto = QStringLiteral(" CLIENTE:") + cliente;
    else if (vtipo == QLatin1String("2"))
        texto = QStringLiteral(" VENDEDOR:") + vendedor;
    else if (vtipo == QLatin1String("3"))
        texto = QStringLiteral(" FORNECEDOR:") + fornecedor;
    else if (vtipo == QLatin1String("4"))
        texto = QStringLiteral(" CLIENTE:") + cliente + QStringLiteral(" VENDEDOR:") + vendedor;
    if (periodo) {
        texto += QStringLiteral(" | PERÍODO DE:") + inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ATÉ ")
                 + fim.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return texto;
}

std::shared_ptr<ReportRows> RelatorioComum::empresa(Connection &connection, int empresa)
{
    Query query(connection, QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = :CODIGO"));
    query.setParam(QStringLiteral("CODIGO"), empresa);
    return linhas(query);
}

std::shared_ptr<ReportRows> RelatorioComum::linhas(Query &query)
{
    // The query is opened here, so its markers and parameters must be complete before the call.
    query.open();
    return ReportRows::fromQuery(query);
}

QList<QPair<int, QString>> RelatorioComum::lista(Query &query)
{
    query.open();
    QList<QPair<int, QString>> itens;
    // Columns are read by position: the SELECT must name the code first and the text second.
    for (const QList<QVariant> &row : query.rows())
        itens.append({FieldValue::toInt(row.value(0)), FieldValue::toString(row.value(1))});
    return itens;
}

// Both buttons are children of the form, which deletes them; the pointers only let the caller
// reach them. The returned layout has no parent yet, so the caller must add it to the form.
QHBoxLayout *RelatorioComum::botoes(QDialog *form, QPushButton *&btnImprimir, QPushButton *&btnCancelar,
                                    Qt::Key teclaCancelar, const std::function<void()> &imprimir)
{
    btnImprimir = new QPushButton(QStringLiteral("IMPRIMIR | F6"), form);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    // QKeySequence would write "Esc", so the capitals are given by hand.
    const QString tecla = teclaCancelar == Qt::Key_Escape ? QStringLiteral("ESC") : QKeySequence(teclaCancelar).toString();
    btnCancelar = new QPushButton(QStringLiteral("CANCELAR | ") + tecla, form);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    QObject::connect(btnImprimir, &QPushButton::clicked, form, imprimir);
    QObject::connect(btnCancelar, &QPushButton::clicked, form, &QDialog::reject);
    // The handler and the click connection each keep a copy of imprimir, so whatever it refers to
    // must live as long as the form.
    KeyPreview::install(form, [form, imprimir, teclaCancelar](QWidget *, QKeyEvent *event) {
        if (event->key() == Qt::Key_F6) {
            imprimir();
            return true;
        }
        if (event->key() == teclaCancelar) {
            form->reject();
            return true;
        }
        return false;
    });
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(btnImprimir);
    linha->addWidget(btnCancelar);
    return linha;
}

void RelatorioComum::ativar(TDados &dados, QWidget *form)
{
    // vForm has to be set first, since GetComponentes takes the form from it. An exception from
    // there reaches the caller, unlike in TraducaoTela.
    dados.vForm = form;
    dados.GetComponentes();
}

}  // namespace kivo
