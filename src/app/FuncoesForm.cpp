/*
 * Form helpers without state of their own: they read what they need from the widgets, their
 * dynamic properties and the dataset passed in. The required-field check reports through the
 * DialogService, and the grid fitting measures with the header's own font, so it has to run again
 * after the grid changes size or columns.
 */
#include "app/FuncoesForm.h"

#include "app/FuncoesTexto.h"
#include "platform/data/DatasetBase.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/dialogs/DialogService.h"
#include "platform/system/SystemInfo.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace kivo {

namespace {

// A control without the property reads as 0 and is therefore optional.
bool isRequired(const QWidget *w) { return w->property("Tag").toInt() == 5 && !w->toolTip().isEmpty(); }

// A masked line edit returns its separators even when nothing was typed, so they are removed
// before the test.
bool isBlank(const QString &text) { return FuncoesTexto::RemoveCaracteres(text).trimmed().isEmpty(); }

// The weight of a grid column: what the classic field size was for its field.
int fieldWeight(const Field *field)
{
    // A column without a field still weighs 1 and so takes a share of the free width.
    if (!field)
        return 1;
    switch (field->type()) {
    case FieldType::String:
        return field->size();
    case FieldType::Numeric:
        return qMax(field->scale(), 0);
    default:
        return 0;
    }
}

}  // namespace

bool FuncoesForm::ValidarCamposObrigatorios(QWidget *form)
{
    static const QString plain = QStringLiteral(" É OBRIGATÓRIO");
    static const QString lookupOrMasked = QStringLiteral(" é Obrigatório");
    for (QWidget *w : form->findChildren<QWidget *>()) {
        // isHidden() looks at the control's own state, so one already shown still counts while its
        // page is hidden.
        if (!isRequired(w) || w->isHidden())
            continue;
        QString text;
        QString suffix;
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            text = combo->currentText();
            suffix = combo->property("Lookup").toBool() ? lookupOrMasked : plain;
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            text = edit->text();
            suffix = edit->inputMask().isEmpty() ? plain : lookupOrMasked;
        } else {
            continue;
        }
        if (!isBlank(text))
            continue;
        DialogService::instance().criarMensagem(
            QStringLiteral("AVISO"), QStringLiteral("DADOS OBRIGATÓRIOS NÃO PREENCHIDOS O CAMPO ") + w->toolTip() + suffix,
            CaminhoIcone(QStringLiteral("aviso.png")), QStringLiteral("AVISO"));
        // The focus moves after the message, once the operator has answered it.
        if (w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void FuncoesForm::AjustarColunasGrid(QTableView *grid, const DatasetBase *dataset)
{
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QHeaderView *header = grid->horizontalHeader();
    const int count = model->columnCount();
    if (count == 0)
        return;
    const auto *datasetModel = qobject_cast<const DatasetTableModel *>(model);
    const QFontMetrics metrics = header->fontMetrics();

    QList<int> widths;
    QList<int> weights;
    int used = 0;
    int totalWeight = 0;
    for (int c = 0; c < count; ++c) {
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int width = metrics.horizontalAdvance(title) + metrics.horizontalAdvance(QLatin1Char('A'));
        const Field *field = datasetModel && dataset ? dataset->findField(datasetModel->fieldNameAt(c)) : nullptr;
        const int weight = fieldWeight(field);
        widths.append(width);
        weights.append(weight);
        used += width;
        totalWeight += weight;
    }
    // The viewport holds only the cells: Qt draws the grid lines inside the sections and the
    // row header beside the viewport, so neither takes room from the columns.
    const int free = grid->viewport()->width() - used;
    // With 300 pixels free and weights 40, 2 and 0, the columns gain 285, 14 and 0; the integer
    // division may leave a pixel over. When the titles need more than the viewport, free is
    // negative and the weighted columns shrink instead. If all weights are 0, as with only date
    // columns, the division is avoided and the columns get equal widths.
    for (int c = 0; c < count; ++c) {
        if (totalWeight != 0)
            header->resizeSection(c, widths[c] + free * weights[c] / totalWeight);
        else
            header->resizeSection(c, (grid->width() - metrics.horizontalAdvance(QStringLiteral("AAAAAA"))) / count);
    }
}

void FuncoesForm::OcultarTabs(QTabWidget *pages)
{
    // With the tab bar hidden, pages change only through code.
    pages->tabBar()->hide();
    if (pages->count() > 0)
        pages->setCurrentIndex(0);
}

QString FuncoesForm::CaminhoIcone(const QString &fileName)
{
    // Relative to the executable, so the working directory doesn't matter.
    return SystemInfo::executableDir() + QStringLiteral("/Icones/") + fileName;
}

}  // namespace kivo
