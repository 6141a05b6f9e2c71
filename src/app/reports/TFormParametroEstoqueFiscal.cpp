/*
 * Lets the user pick a product and a layout, then prints the fiscal stock report. The first show
 * loads the product lists, in which each entry carries the product code as its data and 0 stands
 * for all products. That shared code is how sincroniza() carries a choice from one list to the
 * others. Printing reads the product from cbProduto alone, builds the report in a local object and
 * hands it to saida.
 */
#include "app/reports/TFormParametroEstoqueFiscal.h"

#include "app/TDados.h"
#include "app/reports/RelatorioComum.h"
#include "app/reports/RelatorioEstoqueFiscal.h"
#include "platform/dialogs/DialogService.h"
#include "platform/reports/Report.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {

QComboBox *combo(QWidget *parent, const char *name, const QStringList &items = {})
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

QLabel *rotulo(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

TFormParametroEstoqueFiscal::TFormParametroEstoqueFiscal(TDados &dados, QWidget *parent) : TFormBase(parent), m_dados(dados)
{
    setObjectName(QStringLiteral("FormParametroEstoqueFiscal"));
    setWindowTitle(QStringLiteral("Parâmetros - Estoque Fiscal"));

    cbReferencia = combo(this, "cbReferencia");
    cbCodigo = combo(this, "cbCodigo");
    cbProduto = combo(this, "cbProduto");
    cbTipo = combo(this, "cbTipo", {QStringLiteral("Resumido"), QStringLiteral("Detalhado")});
    cbOpcao = combo(this, "cbOpcao", {QStringLiteral("Todos"), QStringLiteral("Negativo"), QStringLiteral("Zerado"),
                                      QStringLiteral("Positivo")});
    // Two triggers lead to sincroniza(): losing the focus, seen through the event filter, and
    // activated, which Qt emits for the user's choices only. The setCurrentIndex() calls made by
    // the code therefore do not start another round.
    for (QComboBox *c : {cbReferencia, cbCodigo})
        c->installEventFilter(this);
    for (QComboBox *c : {cbReferencia, cbCodigo})
        connect(c, &QComboBox::activated, this, [this, c] { sincroniza(c); });

    auto *campos = new QFormLayout;
    campos->addRow(rotulo(this, "lblReferencia", QStringLiteral("Referência")), cbReferencia);
    campos->addRow(rotulo(this, "lblCodigo", QStringLiteral("Código")), cbCodigo);
    campos->addRow(rotulo(this, "lblProduto", QStringLiteral("Selecione Produto")), cbProduto);
    campos->addRow(rotulo(this, "lblTipo", QStringLiteral("Tipo")), cbTipo);
    campos->addRow(rotulo(this, "lblOpcao", QStringLiteral("Opção")), cbOpcao);

    QHBoxLayout *botoes = RelatorioComum::botoes(this, btnImprimir, btnCancelar, Qt::Key_Escape,
                                                 [this] { btnImprimirClick(); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    resize(520, 0);

    saida = [this](Report &report) { report.preview(this, windowTitle()); };
}

// Qt sends a show event each time the window appears, but the lists are loaded once. The flag is
// set before loading, so a show event arriving meanwhile does not load them again.
void TFormParametroEstoqueFiscal::showEvent(QShowEvent *event)
{
    TFormBase::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormActivate();
    }
}

// The event is only observed: the base class decides the result, so the combo still handles its
// own loss of focus. The cast holds because watched was just compared with the two combos.
bool TFormParametroEstoqueFiscal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == cbReferencia || watched == cbCodigo))
        sincroniza(static_cast<QComboBox *>(watched));
    return TFormBase::eventFilter(watched, event);
}

void TFormParametroEstoqueFiscal::FormActivate()
{
    RelatorioComum::ativar(m_dados, this);
    abreProdutos();
}

// The entry with code 0 is added before the database is read, so if the read fails the lists still
// offer all products.
void TFormParametroEstoqueFiscal::abreProdutos()
{
    for (QComboBox *c : {cbReferencia, cbCodigo, cbProduto})
        c->clear();
    cbReferencia->addItem(QStringLiteral("  <Todos>"), 0);
    cbCodigo->addItem(QStringLiteral("  <Todos>"), 0);
    cbProduto->addItem(QStringLiteral("  <todos os produtos>"), 0);
    try {
        QList<QPair<int, QString>> codigos;
        for (const RelatorioEstoqueFiscal::Produto &p : RelatorioEstoqueFiscal(m_dados.Conexao).produtos()) {
            cbProduto->addItem(p.descricao, p.codigo);
            // A product without a reference gets no entry in cbReferencia, so the three lists can
            // differ in length and must be matched by code, not by index.
            const QString referencia = p.referencia.trimmed();
            if (!referencia.isEmpty())
                cbReferencia->addItem(referencia, p.codigo);
            codigos.append({p.codigo, QString::number(p.codigo)});
        }
        // Products arrive ordered by description. Sorting the pairs compares the number first, so
        // 9 comes before 10, which sorting the texts would reverse.
        std::sort(codigos.begin(), codigos.end());
        for (const auto &c : codigos)
            cbCodigo->addItem(c.second, c.first);
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(QString::fromUtf8(e.what()));
    }
    for (QComboBox *c : {cbReferencia, cbCodigo, cbProduto})
        c->setCurrentIndex(0);
}

// If product 12 has no reference, choosing it in cbCodigo makes findData() return -1 and leaves
// cbReferencia with nothing selected. Leaving cbReferencia later finds no valid data and returns,
// so 12 stays chosen in the other two.
void TFormParametroEstoqueFiscal::sincroniza(QComboBox *origem)
{
    const QVariant produto = origem->currentData();
    if (!produto.isValid())
        return;
    for (QComboBox *c : {cbReferencia, cbCodigo, cbProduto}) {
        if (c != origem)
            c->setCurrentIndex(c->findData(produto));
    }
}

void TFormParametroEstoqueFiscal::btnImprimirClick()
{
    try {
        RelatorioEstoqueFiscal::Filtro filtro;
        filtro.produto = cbProduto->currentData().toInt();
        filtro.detalhado = cbTipo->currentIndex() == 1;
        filtro.opcao = RelatorioEstoqueFiscal::Opcao(std::max(0, cbOpcao->currentIndex()));
        Report report;
        RelatorioEstoqueFiscal(m_dados.Conexao).montar(report, filtro, m_dados.codigoEmpresa());
        report.prepare();
        // The report lives only until this method ends, so saida must be done with it when it
        // returns.
        saida(report);
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(QString::fromUtf8(e.what()));
    }
}

}  // namespace kivo
