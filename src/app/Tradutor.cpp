/*
 * Moves texts between a form's controls and the TRADUTOR table, in both directions. For display,
 * the rows of one form and language become a hash of object name to text, and a walk over the
 * form's descendants sets whatever it finds there. For recording, a second walk reads the current
 * texts and each one not yet in the table is inserted. The two walks must build the same keys: a
 * kind of control or a key format changed in one has to change in the other, or recorded rows no
 * longer find their control.
 */
#include "app/Tradutor.h"

#include "app/GeradorChaves.h"
#include "platform/data/Connection.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/data/Query.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace kivo {

namespace {

// The field name is the stable half of a grid key, since the visible title is the very text being
// translated. A model that is neither a dataset model nor supplies Qt::UserRole yields an empty
// string.
QString columnField(const QAbstractItemModel *model, int column)
{
    if (const auto *datasetModel = qobject_cast<const DatasetTableModel *>(model))
        return datasetModel->fieldNameAt(column);
    return model->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
}

}  // namespace

int Tradutor::GetComponentes(Connection &connection, QWidget *form, bool multiIdioma, int codigoIdioma)
{
    if (!multiIdioma || !form)
        return 0;
    // The order decides between duplicates: QHash::insert replaces an earlier value, so with rows
    // 5 and 9 for the same OBJETO the text of row 9 is shown.
    Query qryTradutor(connection, QStringLiteral(
        "SELECT OBJETO, TEXTO_TRADUZIDO FROM TRADUTOR WHERE TELA = :TELA AND CODIGO_IDIOMA = :CODIGO ORDER BY CODIGO"));
    qryTradutor.setParam(QStringLiteral("TELA"), form->objectName());
    qryTradutor.setParam(QStringLiteral("CODIGO"), codigoIdioma);
    qryTradutor.open();
    QHash<QString, QString> traducoes;
    for (qryTradutor.first(); !qryTradutor.eof(); qryTradutor.next()) {
        const QString texto = qryTradutor.value(QStringLiteral("TEXTO_TRADUZIDO")).toString();
        // Skipping a blank text here also keeps it from replacing a filled one read earlier for
        // the same object.
        if (!texto.trimmed().isEmpty())
            traducoes.insert(qryTradutor.value(QStringLiteral("OBJETO")).toString(), texto);
    }
    return Aplicar(form, traducoes);
}

int Tradutor::Aplicar(QWidget *form, const QHash<QString, QString> &traducoes)
{
    if (!form || traducoes.isEmpty())
        return 0;
    int changed = 0;
    // Gives a pointer into the hash, or null when the object has no name or no entry. The pointer
    // holds because the hash is not modified during the walk.
    const auto translation = [&](const QObject *object) -> const QString * {
        const QString name = object->objectName();
        if (name.isEmpty())
            return nullptr;
        const auto it = traducoes.constFind(name);
        return it == traducoes.constEnd() ? nullptr : &it.value();
    };

    // The search is recursive but leaves out the form itself, so the window title is not touched.
    for (QObject *object : form->findChildren<QObject *>()) {
        if (auto *view = qobject_cast<QAbstractItemView *>(object)) {
            QAbstractItemModel *model = view->model();
            if (!model || view->objectName().isEmpty())
                continue;
            for (int c = 0; c < model->columnCount(); ++c) {
                // Column QTD of a grid named grdItens is looked up as "grdItens.QTD". A title
                // counts as changed only if the model accepts it, as setHeaderData may return
                // false.
                const auto it = traducoes.constFind(view->objectName() + u'.' + columnField(model, c));
                if (it != traducoes.constEnd() && model->setHeaderData(c, Qt::Horizontal, it.value(), Qt::DisplayRole))
                    ++changed;
            }
            continue;
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
            // A tab's title is held by the QTabWidget but keyed by the object name of its page.
            // The controls inside the pages are descendants of the form too, so the outer loop
            // reaches them by itself.
            for (int i = 0; i < tabs->count(); ++i)
                if (const QString *text = translation(tabs->widget(i))) {
                    tabs->setTabText(i, *text);
                    ++changed;
                }
            continue;
        }
        const QString *text = translation(object);
        if (!text)
            continue;
        // Only push and tool buttons are taken; check boxes and radio buttons are QAbstractButtons
        // as well but fall to the last branch, which skips the count below.
        if (auto *label = qobject_cast<QLabel *>(object))
            label->setText(*text);
        else if (auto *edit = qobject_cast<QLineEdit *>(object))
            edit->setText(*text);
        else if (qobject_cast<QPushButton *>(object) || qobject_cast<QToolButton *>(object))
            static_cast<QAbstractButton *>(object)->setText(*text);
        else if (auto *action = qobject_cast<QAction *>(object))
            action->setText(*text);
        else
            continue;
        ++changed;
    }
    return changed;
}

// Mirrors the walk of Aplicar, reading instead of setting. It returns the texts as they stand at
// the time of the call, blank ones included; InsereTraducao drops those.
QList<QPair<QString, QString>> Tradutor::Textos(QWidget *form)
{
    QList<QPair<QString, QString>> textos;
    if (!form)
        return textos;
    for (QObject *object : form->findChildren<QObject *>()) {
        if (auto *view = qobject_cast<QAbstractItemView *>(object)) {
            QAbstractItemModel *model = view->model();
            if (!model || view->objectName().isEmpty())
                continue;
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString field = columnField(model, c);
                // Without a field name the key would be just the grid's name and a dot, the same
                // for every such column.
                if (!field.isEmpty())
                    textos.append({view->objectName() + u'.' + field,
                                   model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()});
            }
            continue;
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (!tabs->widget(i)->objectName().isEmpty())
                    textos.append({tabs->widget(i)->objectName(), tabs->tabText(i)});
            continue;
        }
        if (object->objectName().isEmpty())
            continue;
        if (auto *label = qobject_cast<QLabel *>(object))
            textos.append({object->objectName(), label->text()});
        else if (auto *edit = qobject_cast<QLineEdit *>(object))
            textos.append({object->objectName(), edit->text()});
        else if (auto *button = qobject_cast<QAbstractButton *>(object);
                 button && (qobject_cast<QPushButton *>(object) || qobject_cast<QToolButton *>(object)))
            textos.append({object->objectName(), button->text()});
        else if (auto *action = qobject_cast<QAction *>(object))
            textos.append({object->objectName(), action->text()});
    }
    return textos;
}

bool Tradutor::InsereTraducao(Connection &connection, GeradorChaves &chaves, const QString &tela,
                              const QString &objeto, const QString &texto, int codigoIdioma)
{
    if (texto.trimmed().isEmpty() || objeto.isEmpty())
        return false;
    // A row counts as present whether or not it has been translated, so repeated runs add nothing.
    // When two controls of a form share a name, only the first one's text is recorded.
    Query presente(connection, QStringLiteral(
        "SELECT COUNT(*) FROM TRADUTOR WHERE TELA = :TELA AND OBJETO = :OBJETO AND CODIGO_IDIOMA = :IDIOMA"));
    presente.setParam(QStringLiteral("TELA"), tela);
    presente.setParam(QStringLiteral("OBJETO"), objeto);
    presente.setParam(QStringLiteral("IDIOMA"), codigoIdioma);
    if (presente.openScalar().toInt() > 0)
        return false;
    chaves.insere(QStringLiteral("TRADUTOR"), [&](int codigo) {
        // The insert fills TEXTO_PT_BR, while GetComponentes reads TEXTO_TRADUZIDO: recording a
        // text does not by itself supply a translation.
        Query insere(connection, QStringLiteral(
            "INSERT INTO TRADUTOR (CODIGO, CODIGO_IDIOMA, TELA, OBJETO, TEXTO_PT_BR) VALUES (:CODIGO, :IDIOMA, :TELA, :OBJETO, :TEXTO)"));
        insere.setParam(QStringLiteral("CODIGO"), codigo);
        insere.setParam(QStringLiteral("IDIOMA"), codigoIdioma);
        insere.setParam(QStringLiteral("TELA"), tela);
        insere.setParam(QStringLiteral("OBJETO"), objeto);
        insere.setParam(QStringLiteral("TEXTO"), texto);
        insere.exec();
    });
    // Committing row by row means that a failure halfway through SetComponentes keeps the rows
    // already added, and the next run goes on with the rest.
    connection.commitRetaining();
    return true;
}

int Tradutor::SetComponentes(Connection &connection, GeradorChaves &chaves, QWidget *form, bool multiIdioma,
                             int codigoIdioma)
{
    if (!multiIdioma || !form)
        return 0;
    int inseridos = 0;
    for (const auto &[objeto, texto] : Textos(form))
        if (InsereTraducao(connection, chaves, form->objectName(), objeto, texto, codigoIdioma))
            ++inseridos;
    return inseridos;
}

}  // namespace kivo
