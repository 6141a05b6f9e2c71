/*
 * Shows the entries and exits of one cash session and operator, takes the counted money, and
 * prints or closes. The caller sets FLote, FUsuario, Tag and VwResumo before the first showing,
 * because prepara() reads them then to load the grid through TResumo and to choose the visible
 * controls. In a closing (Tag 1 without VwResumo), printing and confirming first pass through
 * fechamento(), which hands the counted amount to TResumo::Fechamento and reloads the grid.
 * Printouts are filled by a temporary RelatorioResumoCaixa into m_relatorio and handed to
 * mostraRelatorio.
 */
#include "sale/caixa/TFormResumoCaixa.h"

#include "app/ConfiguracoesLoja.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/Report.h"
#include "sale/caixa/CaixaPDV.h"
#include "sale/caixa/RelatorioResumoCaixa.h"
#include "sale/caixa/TResumo.h"
#include "sale/caixa/ValorMascara.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kivo {

namespace {

QString dinheiro(const Decimal &valor) { return NumberFormat::money(valor); }

// The object name is more than a label: teclas() and btnImprimirClick() find the chooser's buttons
// by it, so a renamed button must be renamed there too.
QPushButton *botaoResumo(const QString &texto, const QString &nome, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setMinimumHeight(36);
    return b;
}

}  // namespace

// Members are initialised in the order the header declares them. m_totais must stay declared
// before the four total labels, which take it as their parent.
TFormResumoCaixa::TFormResumoCaixa(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, QWidget *parent)
    : TFormBase(parent), m_dados(dados), m_configuracoes(configuracoes), m_sessao(sessao),
      m_resumo(std::make_unique<TResumo>(dados, configuracoes, sessao)),
      m_modelo(new QStandardItemModel(0, 3, this)), m_grid(new QTableView(this)), m_totais(new QWidget(this)),
      m_totalEntrada(new QLabel(m_totais)), m_totalSaida(new QLabel(m_totais)), m_saldoTotal(new QLabel(m_totais)),
      m_saldoDinheiro(new QLabel(m_totais)), m_lblInforme(new QLabel(QStringLiteral("Informe o dinheiro em Caixa:"), this)),
      m_dinheiro(new QLineEdit(QStringLiteral("0,00"), this)),
      m_imprimir(botaoResumo(QStringLiteral("IMPRIMIR | F2"), QStringLiteral("btnImprimir"), this)),
      m_recibo(botaoResumo(QStringLiteral("RECIBO | F3"), QStringLiteral("btnRecibo"), this)),
      m_confirmar(botaoResumo(QStringLiteral("CONFIRMAR | F10"), QStringLiteral("btnConfirmar"), this)), m_escolha(new QFrame(this))
{
    setObjectName(QStringLiteral("FormResumoCaixa"));
    setMinimumSize(640, 520);
    // The default can be replaced by the owner after construction. The window title is read when a
    // report is shown, not here, so a title changed later is the one used.
    mostraRelatorio = [this](Report &r) { r.preview(this, windowTitle()); };

    m_modelo->setHorizontalHeaderLabels({QStringLiteral("HISTÓRICO"), QStringLiteral("ENTRADA"), QStringLiteral("SAÍDA")});
    m_grid->setObjectName(QStringLiteral("gridResumo"));
    m_grid->setModel(m_modelo);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The grid never takes the keyboard, which leaves it with the counted amount.
    m_grid->setFocusPolicy(Qt::NoFocus);

    auto *totais = new QGridLayout(m_totais);
    const QString titulos[] = {QStringLiteral("Total de Entrada:"), QStringLiteral("Total de Saída:"), QStringLiteral("Saldo Total:"),
                               QStringLiteral("Saldo em Dinheiro:")};
    QLabel *valores[] = {m_totalEntrada, m_totalSaida, m_saldoTotal, m_saldoDinheiro};
    // Places caption and value pairs two to a row: i = 0 goes to row 0, columns 0 and 1, and i = 3
    // to row 1, columns 2 and 3. The two arrays above must keep the same order.
    for (int i = 0; i < 4; ++i) {
        totais->addWidget(new QLabel(titulos[i], m_totais), i / 2, (i % 2) * 2);
        valores[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = valores[i]->font();
        f.setBold(true);
        valores[i]->setFont(f);
        totais->addWidget(valores[i], i / 2, (i % 2) * 2 + 1);
    }
    m_saldoDinheiro->setObjectName(QStringLiteral("lblSaldoDinheiro"));

    m_dinheiro->setObjectName(QStringLiteral("edtDinheiro"));
    m_dinheiro->setAlignment(Qt::AlignRight);
    QFont grande = m_dinheiro->font();
    grande.setPointSize(16);
    m_dinheiro->setFont(grande);
    ValorMascara::instala(m_dinheiro);

    // The print chooser, over the form until a choice is made.
    m_escolha->setObjectName(QStringLiteral("pnlImpressao"));
    m_escolha->setFrameShape(QFrame::StyledPanel);
    auto *escolha = new QVBoxLayout(m_escolha);
    escolha->addWidget(new QLabel(QStringLiteral("Impressão | Resumo Caixa"), m_escolha));
    auto *opcoes = new QHBoxLayout;
    // Each choice shows its key as the underlined first letter (Alt+A, Alt+B, Alt+S).
    QPushButton *a4 = botaoResumo(QStringLiteral("&A4"), QStringLiteral("btnA4"), m_escolha);
    QPushButton *bobina = botaoResumo(QStringLiteral("&BUBINA"), QStringLiteral("btnBobina"), m_escolha);
    QPushButton *sair = botaoResumo(QStringLiteral("&SAIR"), QStringLiteral("btnSair"), m_escolha);
    for (QPushButton *b : {a4, bobina, sair})
        opcoes->addWidget(b);
    escolha->addLayout(opcoes);
    m_escolha->hide();
    connect(a4, &QPushButton::clicked, this, [this] { btnA4Click(); });
    connect(bobina, &QPushButton::clicked, this, [this] { btnBobinaClick(); });
    connect(sair, &QPushButton::clicked, this, [this] { btnSairClick(); });

    auto *contagem = new QHBoxLayout;
    contagem->addWidget(m_lblInforme);
    contagem->addWidget(m_dinheiro);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_imprimir);
    botoes->addWidget(m_recibo);
    botoes->addWidget(m_confirmar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_totais);
    layout->addWidget(m_escolha);
    layout->addLayout(contagem);
    layout->addLayout(botoes);

    connect(m_imprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(m_recibo, &QPushButton::clicked, this, [this] { btnReciboClick(); });
    connect(m_confirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    KeyPreview::install(this, [this](QWidget *, QKeyEvent *event) { return teclas(event); });
}

// Defined here because the header only forward-declares TResumo and Report, and unique_ptr needs
// the complete types to delete them.
TFormResumoCaixa::~TFormResumoCaixa() = default;

// An empty or non-numeric FUsuario gives 0.
int TFormResumoCaixa::usuario() const { return FUsuario.toInt(); }

void TFormResumoCaixa::showEvent(QShowEvent *event)
{
    TFormBase::showEvent(event);
    m_dados.vForm = this;
    try {
        m_dados.GetComponentes();
    } catch (const std::exception &) {
        // The texts stay as built when the translation cannot be read.
    }
    // A form can receive several show events, for instance after being minimised; the summary must
    // not be rebuilt on each.
    if (!m_preparado)
        prepara();
}

void TFormResumoCaixa::prepara()
{
    // Set before the work, so a failed load is reported once and not tried again at the next
    // showing. A direct call to prepara() also keeps showEvent() from repeating it.
    m_preparado = true;
    try {
        // The last argument asks for the rebuild, made only with Tag 1. After an error the
        // controls below are still arranged, over an empty grid.
        m_resumo->ExecutaSql(FLote, usuario(), Tag == 1);
        abreTabela();
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
    }
    if (Tag == 1) {
        m_lblInforme->show();
        m_dinheiro->show();
        m_confirmar->show();
        // Without the totals the operator counts the drawer without knowing what it should hold.
        const bool exibe = m_configuracoes.empresaAtual().exibeResumoCaixa;
        m_totais->setVisible(exibe);
        m_grid->setColumnHidden(1, !exibe);
        m_grid->setColumnHidden(2, !exibe);
        // In a closing just one of the two is offered: the full summary when the amounts may be
        // seen, otherwise the receipt. F2 in teclas() relies on this to press whichever is
        // visible.
        m_imprimir->setVisible(exibe);
        m_recibo->setVisible(!exibe);
        m_dinheiro->setFocus(Qt::OtherFocusReason);
    } else {
        m_lblInforme->hide();
        m_dinheiro->hide();
        m_confirmar->hide();
        m_totais->show();
        m_grid->setColumnHidden(1, false);
        m_grid->setColumnHidden(2, false);
        m_imprimir->show();
    }
    // Must come after the Tag branches, because Tag 1 has just shown these three controls.
    if (VwResumo) {
        // Viewing counts nothing and closes nothing; the summary can still be printed, by the
        // button the closing would show, without writing the closing line.
        for (QWidget *w : {static_cast<QWidget *>(m_confirmar), static_cast<QWidget *>(m_lblInforme),
                           static_cast<QWidget *>(m_dinheiro)})
            w->hide();
    }
}

// Reloads the grid and sums the very rows it shows. Entries of 100,00 and 50,00 with an exit of
// 30,00 give totals of 150,00 and 30,00 and a balance of 120,00. The cash balance does not come
// from these sums but from TResumo::Dinheiro. The rows are cleared first, as this runs again after
// each fechamento().
void TFormResumoCaixa::abreTabela()
{
    m_modelo->removeRows(0, m_modelo->rowCount());
    Decimal entradas, saidas;
    for (const TResumo::Linha &l : m_resumo->OpenTabela(FLote, usuario())) {
        QList<QStandardItem *> linha{new QStandardItem(l.historico), new QStandardItem(dinheiro(l.entrada)),
                                     new QStandardItem(dinheiro(l.saida))};
        linha[1]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linha[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // From here the model owns the three items and deletes them when the rows are removed.
        m_modelo->appendRow(linha);
        entradas += l.entrada;
        saidas += l.saida;
    }
    m_totalEntrada->setText(dinheiro(entradas));
    m_totalSaida->setText(dinheiro(saidas));
    m_saldoTotal->setText(dinheiro(entradas - saidas));
    m_saldoDinheiro->setText(dinheiro(m_resumo->Dinheiro(FLote, usuario())));
}

// Returns true for a key that was dealt with here. While the chooser is open its letters are taken
// before the amount field can get them; with Ctrl or Shift held they are left alone.
bool TFormResumoCaixa::teclas(QKeyEvent *event)
{
    // The chooser's keys, the underlined letters, alone or with Alt (where the platform does
    // not take Alt+letter for the buttons itself).
    if (m_escolha->isVisible() && (event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) == Qt::NoModifier) {
        const char *botao = event->key() == Qt::Key_A ? "btnA4"
            : event->key() == Qt::Key_B               ? "btnBobina"
            : event->key() == Qt::Key_S               ? "btnSair"
                                                      : nullptr;
        if (botao) {
            m_escolha->findChild<QPushButton *>(QString::fromLatin1(botao))->click();
            return true;
        }
    }
    switch (event->key()) {
    case Qt::Key_F2:
        // The key is consumed even when neither button is visible.
        if (m_imprimir->isVisible())
            m_imprimir->click();
        else if (m_recibo->isVisible())
            m_recibo->click();
        return true;
    case Qt::Key_F3:
        // The key the receipt's caption names.
        if (m_recibo->isVisible()) {
            m_recibo->click();
            return true;
        }
        // Without a visible receipt button, F3 is left for others to handle.
        return false;
    case Qt::Key_F10:
        // Viewing the summary never closes the cash: F10 would book another closing row.
        if (!VwResumo)
            btnConfirmarClick();
        // Consumed in viewing mode too, so F10 does nothing there instead of being passed on.
        return true;
    default:
        return false;
    }
}

// The result says only whether TResumo::Fechamento went through. The printing buttons pass false
// and the final confirmation passes true.
bool TFormResumoCaixa::fechamento(bool confirmar)
{
    // Text that cannot be read as a number counts as zero.
    const Decimal contado = NumberFormat::parse(m_dinheiro->text()).value_or(Decimal());
    try {
        m_resumo->Fechamento(FLote, usuario(), contado, confirmar);
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
        return false;
    }
    // The closing has already been carried out at this point, so a failed reload is shown to the
    // operator but still answers true.
    try {
        abreTabela();
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
    }
    return true;
}

void TFormResumoCaixa::btnImprimirClick()
{
    // The closing data is brought up to date with the typed amount before anything is printed, and
    // a failure stops the printing. Outside a closing the loaded summary is printed as it stands.
    if (Tag == 1 && !VwResumo && !fechamento(false))
        return;
    // With no rows there is nothing to print and the chooser stays hidden.
    if (m_modelo->rowCount() > 0) {
        m_escolha->show();
        // The choice is made by keys: the keyboard goes to the chooser and comes back after it.
        m_escolha->findChild<QPushButton *>(QStringLiteral("btnA4"))->setFocus(Qt::TabFocusReason);  // as by Tab: drawn with its focus frame
    }
}

// When the amount field is hidden, as in viewing, the form itself takes the focus, so it does not
// stay on a button that has just disappeared.
void TFormResumoCaixa::fechaEscolha()
{
    m_escolha->hide();
    if (m_dinheiro->isVisible())
        m_dinheiro->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void TFormResumoCaixa::imprimeResumo(bool a4)
{
    try {
        // Replaces, and so destroys, the report of the previous printing. As a member it lasts
        // beyond this call, until the next printout or the end of the form.
        m_relatorio = std::make_unique<Report>();
        // Read again from the field, which holds its initial "0,00" when the operator was never
        // shown it.
        const Decimal contado = NumberFormat::parse(m_dinheiro->text()).value_or(Decimal());
        RelatorioResumoCaixa(m_dados, m_configuracoes, m_sessao, FLote, usuario())
            .montaResumo(*m_relatorio, a4, m_configuracoes.empresaAtual().itensVendaFechar, contado);
        mostraRelatorio(*m_relatorio);
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
    }
    // Reached after an error too, so the chooser closes either way.
    fechaEscolha();
}

void TFormResumoCaixa::btnA4Click() { imprimeResumo(true); }

void TFormResumoCaixa::btnBobinaClick() { imprimeResumo(false); }

// Nothing is printed, but a fechamento(false) made when the chooser was opened is not undone.
void TFormResumoCaixa::btnSairClick() { fechaEscolha(); }

// Unlike the summary, the receipt has one layout: no chooser appears and the focus is not moved.
void TFormResumoCaixa::btnReciboClick()
{
    if (!VwResumo && !fechamento(false))
        return;
    try {
        m_relatorio = std::make_unique<Report>();
        const Decimal contado = NumberFormat::parse(m_dinheiro->text()).value_or(Decimal());
        RelatorioResumoCaixa(m_dados, m_configuracoes, m_sessao, FLote, usuario()).montaRecibo(*m_relatorio, contado);
        mostraRelatorio(*m_relatorio);
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
    }
}

void TFormResumoCaixa::btnConfirmarClick()
{
    if (VwResumo)
        return;
    if (!fechamento(true))
        return;
    // Both flags, the form's and the session's, are set only after the closing succeeded and
    // before accept(), so whoever waits on the dialog finds them ready.
    vPodeFecharCaixa = true;
    m_sessao.vPodeFecharCaixa = true;
    accept();
}

}  // namespace kivo
