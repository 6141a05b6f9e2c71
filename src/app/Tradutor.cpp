#include "app/Tradutor.h"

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
    Query qryTradutor(connection, QStringLiteral(
        "SELECT OBJETO, TEXTO_TRADUZIDO FROM TRADUTOR WHERE TELA = :TELA AND CODIGO_IDIOMA = :CODIGO ORDER BY CODIGO"));
    qryTradutor.setParam(QStringLiteral("TELA"), form->objectName());
    qryTradutor.setParam(QStringLiteral("CODIGO"), codigoIdioma);
    qryTradutor.open();
    QHash<QString, QString> traducoes;
    for (qryTradutor.first(); !qryTradutor.eof(); qryTradutor.next()) {
        const QString texto = qryTradutor.value(QStringLiteral("TEXTO_TRADUZIDO")).toString();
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
    const auto translation = [&](const QObject *object) -> const QString * {
        const QString name = object->objectName();
        if (name.isEmpty())
            return nullptr;
        const auto it = traducoes.constFind(name);
        return it == traducoes.constEnd() ? nullptr : &it.value();
    };

    for (QObject *object : form->findChildren<QObject *>()) {
        if (auto *view = qobject_cast<QAbstractItemView *>(object)) {
            QAbstractItemModel *model = view->model();
            if (!model || view->objectName().isEmpty())
                continue;
            for (int c = 0; c < model->columnCount(); ++c) {
                const auto it = traducoes.constFind(view->objectName() + u'.' + columnField(model, c));
                if (it != traducoes.constEnd() && model->setHeaderData(c, Qt::Horizontal, it.value(), Qt::DisplayRole))
                    ++changed;
            }
            continue;
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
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

}  // namespace kivo
