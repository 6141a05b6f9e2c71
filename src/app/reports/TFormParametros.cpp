/*
 * One parameter form serves several reports, and vtipo decides which panels appear and which
 * report class runs. The caller sets vtipo before the first show, when FormShow() arranges the
 * panels and FormActivate() fills the lists and dates. On print, the choices become the filter of
 * RelatorioVendas or RelatorioCompras, which loads the report's template and data. The report is
 * then prepared and passed to saida, and an exception on the way ends in a message.
 */
#include "app/reports/TFormParametros.h"

#include "app/TDados.h"
#include "app/reports/RelatorioComum.h"
#include "app/reports/RelatorioCompras.h"
#include "app/reports/RelatorioVendas.h"
#include "platform/Clock.h"
#include "platform/dialogs/DialogService.h"
#include "platform/reports/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kivo {

namespace {

// Adding the content to the layout makes the box its parent, so hiding the box hides the title and
// the field together.
QGroupBox *painel(QWidget *parent, const char *name, const QString &title, QWidget *content)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(content);
    return box;
}

// A list created without items is marked Lookup = true: here the customer, seller, supplier and
// situation lists. Lists with fixed texts get false.
QComboBox *comboParametro(QWidget *parent, const char *name, const QStringList &items = {})
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setProperty("Lookup", items.isEmpty());
    return c;
}

}  // namespace

TFormParametros::TFormParametros(TDados &dados, QWidget *parent) : TFormBase(parent), m_dados(dados)
{
    setObjectName(QStringLiteral("FormParametros"));
    setWindowTitle(QStringLiteral("Parâmetros"));

    cbTipo = comboParametro(this, "cbTipo", {QStringLiteral("RESUMIDO"), QStringLiteral("DETALHADO")});
    cbCliente = comboParametro(this, "cbCliente");
    cbVendedor = comboParametro(this, "cbVendedor");
    cbFornecedor = comboParametro(this, "cbFornecedor");
    cbSituacao = comboParametro(this, "cbSituacao");
    cbOrdem = comboParametro(this, "cbOrdem", {QStringLiteral("DATA"), QStringLiteral("VALOR")});

    // painel() takes a single widget, so the check box and both dates are gathered in one.
    auto *periodo = new QWidget(this);
    chkPeriodo = new QCheckBox(QStringLiteral("Informar Periodo"), periodo);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    dtInicial = new QDateEdit(periodo);
    dtInicial->setObjectName(QStringLiteral("dtInicial"));
    dtFinal = new QDateEdit(periodo);
    dtFinal->setObjectName(QStringLiteral("dtFinal"));
    for (QDateEdit *d : {dtInicial, dtFinal}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto *periodoLayout = new QHBoxLayout(periodo);
    periodoLayout->setContentsMargins(0, 0, 0, 0);
    periodoLayout->addWidget(chkPeriodo);
    periodoLayout->addWidget(dtInicial);
    periodoLayout->addWidget(dtFinal);

    pnlTipo = painel(this, "pnlTipo", QStringLiteral("Tipo"), cbTipo);
    pnlCliente = painel(this, "pnlCliente", QStringLiteral("Selecione Cliente"), cbCliente);
    pnlVendedor = painel(this, "pnlVendedor", QStringLiteral("Selecione Vendedor"), cbVendedor);
    pnlFornecedor = painel(this, "pnlFornecedor", QStringLiteral("Selecione Fornecedor"), cbFornecedor);
    pnlPeriodo = painel(this, "pnlPeriodo", QString(), periodo);
    pnlSituacao = painel(this, "pnlSituacao", QStringLiteral("Situação"), cbSituacao);
    pnlOrdem = painel(this, "pnlOrdem", QStringLiteral("Ordernado Por"), cbOrdem);
    pnlSituacao->hide();

    // F6 prints and F4 cancels, as the buttons say; Esc closes too.
    QHBoxLayout *botoes = RelatorioComum::botoes(this, btnImprimir, btnCancelar, Qt::Key_F4,
                                                 [this] { btnImprimirClick(); });
    auto *layout = new QVBoxLayout(this);
    // Hidden panels take no room in the layout, so this one column suits every kind of report
    // without gaps.
    for (QWidget *w : {static_cast<QWidget *>(pnlTipo), static_cast<QWidget *>(pnlCliente), static_cast<QWidget *>(pnlVendedor),
                       static_cast<QWidget *>(pnlFornecedor), static_cast<QWidget *>(pnlPeriodo),
                       static_cast<QWidget *>(pnlSituacao), static_cast<QWidget *>(pnlOrdem)})
        layout->addWidget(w);
    layout->addLayout(botoes);
    resize(460, 0);

    // The title is read when the report is shown, not here, so the preview carries the caption
    // that FormShow() sets later.
    saida = [this](Report &report) { report.preview(this, windowTitle()); };
}

// Tells the kinds served by RelatorioVendas from the purchase history. A new sales kind has to be
// added here as well as to the table in FormShow(), or printing it does nothing.
bool TFormParametros::vendas() const
{
    return vtipo == QLatin1String("1") || vtipo == QLatin1String("2") || vtipo == QLatin1String("4");
}

// The set-up runs on the first show only, so showing the form again keeps the user's choices. A
// vtipo changed after that would alter what btnImprimirClick() runs but not the panels on screen.
void TFormParametros::showEvent(QShowEvent *event)
{
    TFormBase::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
        FormActivate();
    }
}

void TFormParametros::FormShow()
{
    struct Tipo {
        const char *vtipo;
        QString caption;
        bool cliente, vendedor, fornecedor;
    };
    // One row per kind: its caption and whether the customer, seller and supplier panels appear.
    // For "4" the first two are shown and the supplier is hidden.
    static const Tipo tipos[] = {
        {"1", QStringLiteral("REL. DE VENDAS P/ CLIENTE"), true, false, false},
        {"2", QStringLiteral("REL. DE VENDAS P/ VENDEDOR"), false, true, false},
        {"3", QStringLiteral("HISTÓRICO DE COMPRAS"), false, false, true},
        {"4", QStringLiteral("VENDAS IDENTIFICADA PELO CPF/CNPJ"), true, true, false},
    };
    // A vtipo that matches no row leaves the title and panels as the constructor set them.
    for (const Tipo &t : tipos) {
        if (vtipo != QLatin1String(t.vtipo))
            continue;
        setWindowTitle(t.caption);
        pnlCliente->setVisible(t.cliente);
        pnlVendedor->setVisible(t.vendedor);
        pnlFornecedor->setVisible(t.fornecedor);
        pnlPeriodo->setVisible(true);
        pnlTipo->setVisible(true);
        pnlOrdem->setVisible(true);
    }
    // The orders depend on the kind, so VALOR is at index 1 for sales but at index 2 for
    // purchases. btnImprimirClick() therefore compares the text, and a text changed here must be
    // changed there too.
    cbOrdem->clear();
    if (vtipo == QLatin1String("3"))
        cbOrdem->addItems({QStringLiteral("EMISSÃO"), QStringLiteral("ENTRADA"), QStringLiteral("VALOR")});
    else
        cbOrdem->addItems({QStringLiteral("DATA"), QStringLiteral("VALOR")});
    cbOrdem->setCurrentIndex(0);
}

void TFormParametros::FormActivate()
{
    RelatorioComum::ativar(m_dados, this);

    const RelatorioVendas relatorio(m_dados.Conexao);
    // All three lists are loaded, including those whose panel is hidden. Each call handles its own
    // failure, so an error in one does not stop the next.
    abreLista(cbCliente, [&] { return relatorio.clientes(); }, QStringLiteral("<todos os clientes>"));
    abreLista(cbVendedor, [&] { return relatorio.vendedores(m_dados.codigoEmpresa()); },
              QStringLiteral("<Todos os vendedores>"));
    abreLista(cbFornecedor, [this] { return RelatorioCompras(m_dados.Conexao).fornecedores(); },
              QStringLiteral("<todos os fornecedores>"));
    const QDate hoje = Clock::today();
    // The dates are filled in even though the period starts unchecked; they limit the sales only
    // once chkPeriodo is checked.
    dtInicial->setDate(RelatorioComum::inicioDoMes(hoje));
    dtFinal->setDate(hoje);
}

// Takes a function instead of a finished list so that the query runs inside the try below. An
// exception raised while building an argument would escape it. When the read fails, the list keeps
// just its first entry, code 0 for all, and the form stays usable.
void TFormParametros::abreLista(QComboBox *lista, const std::function<QList<QPair<int, QString>>()> &itens,
                                const QString &todos)
{
    lista->clear();
    lista->addItem(todos, 0);
    try {
        for (const auto &[codigo, texto] : itens())
            lista->addItem(texto, codigo);
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(QString::fromUtf8(e.what()));
    }
    lista->setCurrentIndex(0);
}

void TFormParametros::btnImprimirClick()
{
    try {
        const bool periodo = chkPeriodo->isChecked();
        // Describes the choices in words; montar() receives it apart from the filter, which does
        // the actual selection.
        const QString parametro =
            RelatorioComum::parametro(vtipo, cbCliente->currentText(), cbVendedor->currentText(), cbFornecedor->currentText(),
                                      periodo, dtInicial->date(), dtFinal->date());
        const bool detalhado = cbTipo->currentIndex() == 1;
        const int empresa = m_dados.codigoEmpresa();
        Report report;
        if (vendas()) {
            RelatorioVendas::Filtro filtro;
            // A list in a hidden panel counts as 0, no restriction: for "1" the seller is 0
            // whatever cbVendedor holds. isVisibleTo() asks whether the panel would show along
            // with the form, so the answer is right even while the form itself is not on screen.
            filtro.cliente = pnlCliente->isVisibleTo(this) ? cbCliente->currentData().toInt() : 0;
            filtro.vendedor = pnlVendedor->isVisibleTo(this) ? cbVendedor->currentData().toInt() : 0;
            filtro.periodo = periodo;
            filtro.inicio = dtInicial->date();
            filtro.fim = dtFinal->date();
            filtro.ordem = cbOrdem->currentText() == QLatin1String("VALOR") ? RelatorioVendas::Ordem::Valor
                                                                           : RelatorioVendas::Ordem::Data;
            filtro.detalhado = detalhado;
            RelatorioVendas(m_dados.Conexao).montar(report, filtro, empresa, parametro, windowTitle());
        } else if (vtipo == QLatin1String("3")) {
            RelatorioCompras::Filtro filtro;
            // No visibility test is needed here, since this branch runs for "3", the kind whose
            // supplier panel is shown.
            filtro.fornecedor = cbFornecedor->currentData().toInt();
            filtro.periodo = periodo;
            filtro.inicio = dtInicial->date();
            filtro.fim = dtFinal->date();
            const QString ordem = cbOrdem->currentText();
            // EMISSÃO is not compared: it is what remains when the text is neither ENTRADA nor
            // VALOR.
            filtro.ordem = ordem == QLatin1String("ENTRADA") ? RelatorioCompras::Ordem::Entrada
                           : ordem == QLatin1String("VALOR") ? RelatorioCompras::Ordem::Valor
                                                              : RelatorioCompras::Ordem::Emissao;
            filtro.detalhado = detalhado;
            RelatorioCompras(m_dados.Conexao).montar(report, filtro, empresa, parametro, windowTitle());
        } else {
            // Without a known kind there is no template or data, so nothing is prepared or shown.
            return;
        }
        // Must follow montar(), which attaches the datasets, and precede saida, which expects a
        // prepared report. The report is local, so saida may not keep a reference to it.
        report.prepare();
        saida(report);
    } catch (const std::exception &e) {
        // the report's own message; the form stays open
        DialogService::instance().showMessage(QString::fromUtf8(e.what()));
    }
}

}  // namespace kivo
