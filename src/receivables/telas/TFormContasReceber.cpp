/*
 * Main screen for receivables: it lists them by customer, period, status, type and search text,
 * and starts receiving, reversing, editing, deleting, printing and messaging from the list. Filter
 * changes go through Filtrar(), which builds the query text on a worker thread and hands it back
 * to aplica() on the GUI thread to run it and fill the grid. Generation counters drop outdated
 * results, and esperaFiltro() lets an action wait for the newest one. Actions refuse by throwing,
 * so they are started through executa(), which turns exceptions into messages. Before a reload,
 * m_relocaliza can name the receivable that should be current afterwards.
 */
#include "receivables/telas/TFormContasReceber.h"

#include "app/MensagemZap.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "app/TFormMensagemWhatsApp.h"
#include "app/TraducaoTela.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/FecharComAltF4.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/ini/IniFile.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportBand.h"
#include "platform/reports/ReportImage.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"
#include "receivables/BaixaReceberLote.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/telas/ListaEscolha.h"
#include "receivables/telas/ModeloContasReceber.h"
#include "receivables/telas/NavegadorGrade.h"
#include "receivables/telas/TFormBaixaReceber.h"
#include "receivables/telas/TFormBaixaReceberLote.h"
#include "receivables/telas/TFormCadastroContasReceber.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The screen's name in its stored settings (CONFIGURAR_GRID.TELA, the section of tabelas.ini),
// kept as the suite has always written it; the title shown is spelt right.
const QString kTela = u"Contas à Receber"_s;
const QString kTitulo = u"Contas à Receber"_s;

// Auto-default is off so that Enter in the search box does not press a button. With Qt::TabFocus a
// mouse click does not take the focus either, so it stays in the list or field the operator was
// using.
QPushButton *botao(const QString &texto, const QString &nome, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    // Reached by Tab as well as by their keys.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

// Builds the widgets and connects them but does not load the list; showEvent() does that on first
// display. Initial states such as the checked period and the chosen tab are set before their
// signals are connected, so they start no reload.
TFormContasReceber::TFormContasReceber(TDados &dados, SessaoCaixa &sessao, DialogService &dialogos, QWidget *parent)
    : QDialog(parent), m_dados(dados), m_sessao(sessao), m_dialogos(dialogos), m_servico(dados, sessao)
{
    setObjectName(u"FormContasReceber"_s);
    TraducaoTela::instala(this, dados);
    setWindowTitle(kTitulo);
    // Its size, or the screen's when that is smaller (at 1024x768 the right-hand column of buttons
    // would be past the edge).
    QSize tamanho(1340, 680);
    // boundedTo() takes the smaller value of each dimension: with 1024x740 available, 1340x680
    // becomes 1024x680.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        tamanho = tamanho.boundedTo(tela->availableGeometry().size());
    resize(tamanho);
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    btnNovo = botao(u"NOVO | F2"_s, u"btnNovo"_s, this);
    btnAlterar = botao(u"ALTERAR | F3"_s, u"btnAlterar"_s, this);
    btnAtualizar = botao(u"ATUALIZAR | F5"_s, u"btnAtualizar"_s, this);
    barra->addWidget(btnNovo);
    barra->addWidget(btnAlterar);
    btnOutros = botao(u"OUTROS | F6"_s, u"btnOutros"_s, this);
    barra->addWidget(btnAtualizar);
    barra->addWidget(btnOutros);
    barra->addStretch();
    layout->addLayout(barra);

    auto *busca = new QGridLayout;
    cbCliente = new ListaEscolha(u"cbCliente"_s, this);
    auto *btnCliente = botao(u"F10 | SELECIONAR CLIENTE"_s, u"btnSelecionarCliente"_s, this);
    ChkPeriodo = new QCheckBox(u"F12 - Informar Período"_s, this);
    ChkPeriodo->setObjectName(u"ChkPeriodo"_s);
    ChkPeriodo->setChecked(true);
    // The period starts as the current month so far: opened on 18 March, it runs from 1 to 18
    // March.
    const QDate hoje = Clock::today();
    maskInicio = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), this);
    maskInicio->setObjectName(u"maskInicio"_s);
    maskFim = new QDateEdit(hoje, this);
    maskFim->setObjectName(u"maskFim"_s);
    for (QDateEdit *e : {maskInicio, maskFim}) {
        e->setDisplayFormat(u"dd/MM/yyyy"_s);
        e->setCalendarPopup(true);
    }
    auto *btnPeriodo = botao(u"FILTRAR PERÍODO"_s, u"btnFiltrarPeriodo"_s, this);
    lblLocalizar = new QLabel(u"Localizar"_s, this);
    edtLoc = new QLineEdit(this);
    edtLoc->setObjectName(u"edtLoc"_s);
    edtLoc->setMaxLength(35);
    edtLoc->setPlaceholderText(u"Digite aqui sua pesquisa"_s);
    auto *btnColunas = botao(u"..."_s, u"btnColunas"_s, this);
    busca->addWidget(new QLabel(u"Selecione Cliente:"_s, this), 0, 0);
    busca->addWidget(cbCliente, 0, 1, 1, 3);
    busca->addWidget(btnCliente, 0, 4);
    busca->addWidget(ChkPeriodo, 1, 0);
    busca->addWidget(maskInicio, 1, 1);
    busca->addWidget(maskFim, 1, 2);
    busca->addWidget(btnPeriodo, 1, 3);
    busca->addWidget(lblLocalizar, 2, 0);
    busca->addWidget(edtLoc, 2, 1, 1, 3);
    busca->addWidget(btnColunas, 2, 4);
    layout->addLayout(busca);

    paginas = new QTabWidget(this);
    auto *pagina1 = new QWidget(paginas);
    auto *l1 = new QVBoxLayout(pagina1);
    lblExcluir = new QLabel(u"     Clique na tecla [DELETE] para excluir Conta"_s, pagina1);
    lblExcluir->setObjectName(u"lblExcluir"_s);
    l1->addWidget(lblExcluir);
    ChckSeleciona = new QCheckBox(u"Selecionar todas"_s, pagina1);
    ChckSeleciona->setObjectName(u"ChckSeleciona"_s);
    l1->addWidget(ChckSeleciona);
    auto *meio = new QHBoxLayout;
    m_modelo = new ModeloContasReceber(sessao.idUsuario, this);
    dbGrid1 = new QTableView(pagina1);
    dbGrid1->setObjectName(u"dbGrid1"_s);
    dbGrid1->setModel(m_modelo);
    dbGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbGrid1->setStyleSheet(u"QTableView::item:selected { background: rgb(50,74,164); color: white; }"_s);
    dbGrid1->verticalHeader()->hide();
    // Widths that show every column of the list within the window (tabelas.ini may keep others).
    {
        // Widths are by column index. The 0 at index 4 means "leave it alone", so that column gets
        // no fixed width here.
        const int larguras[] = {26, 64, 90, 84, 0, 84, 84, 90, 80, 80, 90, 90};
        for (int i = 0; i < int(std::size(larguras)); ++i)
            if (larguras[i] > 0)
                dbGrid1->setColumnWidth(i, larguras[i]);
    }
    dbGrid1->installEventFilter(this);
    // Tab leaves the list for the next control (the status tabs below it) instead of walking
    // its cells: the list is moved through by the arrows.
    dbGrid1->setTabKeyNavigation(false);
    meio->addWidget(dbGrid1, 1);
    navegador = new NavegadorGrade(dbGrid1, this);
    // The navigator needs the finished grid, so it is created after the bar's other buttons and
    // inserted at position 0 to stand before them.
    barra->insertWidget(0, navegador);
    auto *lado = new QVBoxLayout;
    btnReceber = botao(u"RECEBER"_s, u"btnReceber"_s, pagina1);
    btnRecLote = botao(u"REC. LOTE"_s, u"btnRecLote"_s, pagina1);
    btnCobranca = botao(u"COBRANÇA"_s, u"btnCobranca"_s, pagina1);
    btnCobranca->hide();
    lado->addWidget(btnReceber);
    lado->addWidget(btnRecLote);
    lado->addWidget(btnCobranca);
    lado->addStretch();
    meio->addLayout(lado);
    l1->addLayout(meio);
    lblTotais = new QLabel(pagina1);
    lblTotais->setObjectName(u"lblTotais"_s);
    l1->addWidget(lblTotais);
    TabSet1 = new QTabBar(pagina1);
    TabSet1->setObjectName(u"TabSet1"_s);
    // The tab index itself is the status in the filter, and layoutPorSituacao() compares it with
    // the FiltroContasReceber constants, so the order of these tabs must not change on its own.
    for (const QString &t : {u"Todos"_s, u"À Receber"_s, u"Atrasadas"_s, u"Recebidas"_s})
        TabSet1->addTab(t);
    TabSet1->setCurrentIndex(1);
    TabSet2 = new QTabBar(pagina1);
    TabSet2->setObjectName(u"TabSet2"_s);
    // As with the status tabs, the position is what the filter receives as the type, so a new tab
    // in the middle would shift the meaning of those after it.
    for (const QString &t : {u"Todos"_s, u"Carteira"_s, u"Cheques"_s, u"Cartão"_s, u"Boleto"_s})
        TabSet2->addTab(t);
    auto *abas = new QHBoxLayout;
    abas->addWidget(TabSet1);
    abas->addWidget(TabSet2);
    abas->addStretch();
    l1->addLayout(abas);
    paginas->addTab(pagina1, u"Dados da Conta"_s);

    auto *pagina2 = new QWidget(paginas);
    auto *l2 = new QVBoxLayout(pagina2);
    m_recebimentos = new QStandardItemModel(0, 6, this);
    m_recebimentos->setHorizontalHeaderLabels({u"Data do Pagamento"_s, u"Valor Parcela"_s, u"Juros"_s, u"Desconto"_s,
                                               u"Valor Recebido"_s, u"Cheque"_s});
    DBGrid2 = new QTableView(pagina2);
    DBGrid2->setObjectName(u"DBGrid2"_s);
    DBGrid2->setModel(m_recebimentos);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setTabKeyNavigation(false);
    l2->addWidget(DBGrid2);
    btnEstornar = botao(u"ESTORNAR"_s, u"btnEstornar"_s, pagina2);
    l2->addWidget(btnEstornar);
    paginas->addTab(pagina2, u"Desdobramentos de Parcelas"_s);
    layout->addWidget(paginas, 1);

    lstColunas = new QListWidget(this);
    lstColunas->setObjectName(u"lstColunas"_s);
    lstColunas->hide();
    auto *btnAplicar = botao(u"APLICAR CONFIG."_s, u"btnAplicarConfig"_s, this);
    btnAplicar->hide();
    layout->addWidget(lstColunas);
    layout->addWidget(btnAplicar);

    m_menuOutros = new QMenu(this);
    m_menuOutros->setObjectName(u"menuOutros"_s);
    // The disabled heading occupies index 0, which is why mostraOutros() preselects index 1.
    m_menuOutros->addAction(u"..:: OUTROS ::.."_s)->setEnabled(false);
    m_menuOutros->addAction(u"IMPRIMIR A4"_s, this, [this] { executa([this] { imprimeLista(true); }); });
    m_menuOutros->addAction(u"IMPRIMIR BOBINA"_s, this, [this] { executa([this] { imprimeLista(false); }); });
    m_menuOutros->addAction(u"CARNÊ DE PGTO A4"_s, this, [this] { executa([this] { imprimeCarne(true); }); });
    m_menuOutros->addAction(u"CARNÊ DE PGTO BUBINA"_s, this, [this] { executa([this] { imprimeCarne(false); }); });

    connect(btnNovo, &QPushButton::clicked, this, [this] { executa([this] { btnNovoClick(); }); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { executa([this] { btnAlterarClick(); }); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { executa([this] { btnAtualizarClick(); }); });
    connect(btnOutros, &QPushButton::clicked, this, &TFormContasReceber::mostraOutros);
    connect(btnReceber, &QPushButton::clicked, this, [this] { executa([this] { btnReceberClick(); }); });
    connect(btnRecLote, &QPushButton::clicked, this, [this] { executa([this] { btnRecLoteClick(); }); });
    connect(btnEstornar, &QPushButton::clicked, this, [this] { executa([this] { btnEstornarClick(); }); });
    connect(btnCobranca, &QPushButton::clicked, this, [this] { executa([this] { btnCobrancaClick(); }); });
    connect(btnPeriodo, &QPushButton::clicked, this, &TFormContasReceber::Filtrar);
    connect(btnCliente, &QPushButton::clicked, this, [this] {
        executa([this] {
            // A search function is used when one has been set, and a result of 0 or less leaves
            // the customer as it was. Without one the button just opens the combo box. Either way
            // a changed choice arrives through the combo's currentIndexChanged.
            if (m_pesquisaCliente) {
                if (const int codigo = m_pesquisaCliente(this); codigo > 0)
                    cbCliente->setCodigo(codigo);
            } else {
                cbCliente->setFocus();
                cbCliente->showPopup();
            }
        });
    });
    connect(ChkPeriodo, &QCheckBox::toggled, this, &TFormContasReceber::Filtrar);
    connect(edtLoc, &QLineEdit::textEdited, this, [this](const QString &texto) {
        // setText() moves the cursor to the end, so its position is put back for typing in the
        // middle of the text. It does not emit textEdited, so each keystroke reloads the list
        // once.
        if (texto != texto.toUpper()) {
            const int pos = edtLoc->cursorPosition();
            edtLoc->setText(texto.toUpper());
            edtLoc->setCursorPosition(pos);
        }
        Filtrar();
    });
    edtLoc->installEventFilter(this);
    // While showEvent() fills the list the index changes without any choice by the operator; the
    // flag keeps that from clearing marks and starting reloads.
    connect(cbCliente, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_carregandoClientes)
            executa([this] { escolheCliente(cbCliente->codigo()); });
    });
    connect(TabSet1, &QTabBar::currentChanged, this, [this] { Filtrar(); layoutPorSituacao(); });
    connect(TabSet2, &QTabBar::currentChanged, this, &TFormContasReceber::Filtrar);
    connect(dbGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) { executa([this, i] { alternaFlag(i.row()); }); });
    // A double click changes the receivable (see eventFilter): its first click flips the flag
    // and reloads the list, so the view's own double-click signal would not come.
    dbGrid1->viewport()->installEventFilter(this);
    // The grid's own menu: "Configurar Colunas" opens the column panel, as the button beside
    // the search box does.
    dbGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *configurar = new QAction(u"Configurar Colunas"_s, dbGrid1);
    configurar->setObjectName(u"actConfigurarColunas"_s);
    dbGrid1->addAction(configurar);
    connect(configurar, &QAction::triggered, this, [this, btnAplicar] {
        carregaColunas();
        lstColunas->show();
        btnAplicar->show();
        lstColunas->setFocus();
    });
    connect(dbGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenaPor(c); });
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenaPor(c); });
    connect(dbGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        atualizaBotoes();
        atualizaRecebimentos();
    });
    // clicked is emitted for the operator's own clicks and not when code sets the box. The codes
    // come from the rows in the grid, so receivables left out by the current filter are not passed
    // on.
    connect(ChckSeleciona, &QCheckBox::clicked, this, [this](bool marca) {
        executa([this, marca] {
            QList<int> codigos;
            for (int i = 0; i < m_modelo->rowCount(); ++i)
                codigos << m_modelo->codigo(i);
            m_servico.marcaTodas(codigos, marca);
            Filtrar();
        });
    });
    connect(dbGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { gravaLarguras(); });
    connect(btnColunas, &QPushButton::clicked, this, [this, btnAplicar] {
        // isHidden() reflects the panel's own state, and the column list is read again each time
        // the panel opens so that it shows the stored settings.
        const bool mostrar = lstColunas->isHidden();
        if (mostrar)
            carregaColunas();
        lstColunas->setVisible(mostrar);
        btnAplicar->setVisible(mostrar);
    });
    // A double click stores the change at once and refreshes the panel, but the grid keeps its
    // columns until the apply button runs aplicaColunas().
    connect(lstColunas, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        executa([this, item] {
            m_servico.alternaColuna(item->data(Qt::UserRole).toInt());
            carregaColunas();
        });
    });
    connect(btnAplicar, &QPushButton::clicked, this, [this, btnAplicar] {
        lstColunas->hide();
        btnAplicar->hide();
        executa([this] { aplicaColunas(); });
    });

    // Tab from the search box goes straight to the list, then to the status and type tabs (the
    // arrows choose among them), the list's buttons and the bar; Shift+Tab back the same way.
    const QList<QWidget *> ordem{edtLoc, dbGrid1, TabSet1, TabSet2, btnReceber, btnRecLote, btnCobranca,
                                 navegador->btnPrimeiro, navegador->btnAnterior, navegador->btnProximo,
                                 navegador->btnUltimo, btnNovo, btnAlterar, btnAtualizar, btnOutros, cbCliente, btnCliente,
                                 ChkPeriodo, maskInicio, maskFim, btnPeriodo, btnColunas};
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
    // The two pages are changed by Ctrl+Tab: their bar is not a stop on the way to the list.
    paginas->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The navigator's keys work wherever the focus is on the form (in the search box too).
    KeyPreview::install(this, [this](QWidget *, QKeyEvent *evento) { return navegador->tecla(evento); });
}

TFormContasReceber::~TFormContasReceber() = default;

// Common boundary for the screen's actions: whatever derives from std::exception ends as a message
// and the screen goes on. ErroContasReceber is such a type, so it has to be caught first for its
// own mensagem() to be shown.
void TFormContasReceber::executa(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const ErroContasReceber &e) {
        m_dialogos.showMessage(e.mensagem());
    } catch (const std::exception &e) {
        m_dialogos.showMessage(QString::fromUtf8(e.what()));
    }
}

// Does the first loading, once only. Later show events, such as after hiding the window, stop at
// the "iniciado" property, which gravaLarguras() also checks before it writes anything.
void TFormContasReceber::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (property("iniciado").toBool())
        return;
    setProperty("iniciado", true);
    executa([this] {
        m_carregandoClientes = true;
        cbCliente->setItens(m_servico.clientes());
        cbCliente->setCurrentIndex(0);
        m_carregandoClientes = false;
        // From the sale screen (cash posting) receivables are only received, never entered.
        btnNovo->setVisible(!m_dados.vLancamentoCaixa);
        btnAlterar->setVisible(!m_dados.vLancamentoCaixa);
        // Nor deleted: the hint of the Delete key goes with them.
        lblExcluir->setVisible(!m_dados.vLancamentoCaixa);
        // The order matters: default widths are set first, because lerLarguras() falls back on the
        // width a column has at that moment and lets saved values win. Filtrar() comes last, when
        // the fields it reads are ready.
        layoutPorSituacao();
        lerLarguras();
        aplicaColunas();
        edtLoc->setFocus();
        Filtrar();
    });
}

// Copies everything the query depends on out of the widgets and the company record. The worker
// thread gets only this value, because widgets may be used on the GUI thread alone.
FiltroContasReceber::Filtro TFormContasReceber::snapshot() const
{
    FiltroContasReceber::Filtro f;
    // Called ahead of reading qryEmpresa, even though its result is dropped here; the other places
    // in this class that read company settings do the same.
    m_dados.codigoEmpresa();
    f.pesquisaPorParte = m_dados.qryEmpresa.field(u"PESQUISA_POR_PARTE"_s).asString() == u"S";
    f.empresa = m_dados.codigoEmpresa();
    f.cliente = cbCliente->codigo();
    f.idx = m_idx;
    f.descendente = m_descendente;
    f.localizar = edtLoc->text();
    f.periodo = ChkPeriodo->isChecked();
    f.inicio = maskInicio->date();
    f.fim = maskFim->date();
    f.situacao = TabSet1->currentIndex();
    f.tipo = TabSet2->currentIndex();
    // The date is fixed here with the rest, so building the query does not depend on when the
    // worker gets to run.
    f.hoje = Clock::today();
    return f;
}

// Starts a reload and returns at once; the list still holds the old rows afterwards. Code that
// needs the new rows must call esperaFiltro() next.
void TFormContasReceber::Filtrar()
{
    const FiltroContasReceber::Filtro filtro = snapshot();
    // Each reload takes its own number. Typing two letters quickly may start 5 and 6: when 5
    // finishes, m_geracao is already 6 and its result is dropped, whichever of the two finishes
    // first.
    const int geracao = ++m_geracao;
    auto *vigia = new QFutureWatcher<FiltroContasReceber::Consulta>(this);
    connect(vigia, &QFutureWatcher<FiltroContasReceber::Consulta>::finished, this, [this, vigia, geracao] {
        // The watcher is still emitting its signal here, so it is released through the event loop
        // instead of being deleted directly. This comes before the stale test so that dropped
        // reloads free theirs too.
        vigia->deleteLater();
        // A later keystroke started a newer reload: this one's text is stale.
        if (geracao != m_geracao)
            return;
        // The watcher lives on the GUI thread, so the query is run and the grid filled there; only
        // the building of its text happened in the background.
        executa([&] { aplica(geracao, vigia->result()); });
        // Set even when aplica() failed and executa() showed the error. Otherwise esperaFiltro()
        // would wait forever for a generation that never counts as applied.
        m_aplicada = geracao;
    });
    // The filter is captured by value, so the worker shares nothing with the form and later edits
    // to the fields cannot reach it.
    vigia->setFuture(QtConcurrent::run([filtro] { return FiltroContasReceber::monta(filtro); }));
}

// Waits until the newest reload has been applied, pumping events because the finished signal
// arrives through this thread's event loop. Other events are handled meanwhile and can change the
// current row, so callers should read linhaAtual() after this returns, not before.
void TFormContasReceber::esperaFiltro()
{
    while (m_aplicada != m_geracao)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void TFormContasReceber::aplica(int, const FiltroContasReceber::Consulta &consulta)
{
    // Chooses the receivable to stay on: the one asked for in m_relocaliza, else the current
    // row's, else 0 for none. It must be read before setLinhas() replaces the rows, and the
    // request is cleared so that it serves one reload.
    const int manter = m_relocaliza ? m_relocaliza : (linhaAtual() >= 0 ? m_modelo->codigo(linhaAtual()) : 0);
    m_relocaliza = 0;
    m_modelo->setLinhas(m_servico.lista(consulta.sql, consulta.parametros), Clock::today());
    ++m_aplicadas;
    // If the wanted receivable is no longer in the list, a negative row becomes 0 and the first
    // row is taken.
    const int linha = std::max(0, m_modelo->linhaDoCodigo(manter));
    if (m_modelo->rowCount() > 0)
        dbGrid1->setCurrentIndex(m_modelo->index(linha, 1));
    // Both totals cover just the rows now in the list, so they change with every filter.
    lblTotais->setText(u"TOTAL À RECEBER | %1    TOTAL RECEBIDO | %2"_s.arg(
        NumberFormat::money(m_modelo->soma(u"VL_RESTANTE"_s)),
        NumberFormat::money(m_modelo->soma(u"VRECEBIDO"_s))));
    // Called directly as well, because currentRowChanged does not come when the row number stays
    // the same, although another receivable may now be in that row.
    atualizaBotoes();
    atualizaRecebimentos();
}

// Gives a row that exists in the model, or -1 only when the list is empty. With three rows, an
// invalid index or an old index at row 7 both give 0.
int TFormContasReceber::linhaAtual() const
{
    const QModelIndex i = dbGrid1->currentIndex();
    return i.isValid() && i.row() < m_modelo->rowCount() ? i.row() : (m_modelo->rowCount() > 0 ? 0 : -1);
}

// Status letter of the current row, trimmed because it is compared with single letters. The
// callers here first make sure that linhaAtual() found a row.
QString TFormContasReceber::situacaoAtual() const
{
    return FieldValue::toString(m_modelo->valor(linhaAtual(), u"SITUACAO"_s)).trimmed();
}

void TFormContasReceber::atualizaBotoes()
{
    // On an empty list the button stays enabled, and pressing it brings the message from
    // btnReceberClick() that there is nothing to receive.
    btnReceber->setEnabled(linhaAtual() < 0 || situacaoAtual() != u"T");
}

// Shows the receipts of the current receivable on the second page. The old rows are removed before
// anything else, so an empty main list leaves no receipts of an earlier receivable behind.
void TFormContasReceber::atualizaRecebimentos()
{
    m_recebimentos->removeRows(0, m_recebimentos->rowCount());
    const int linha = linhaAtual();
    if (linha < 0)
        return;
    const ContasReceber::Linhas r = m_servico.recebimentos(m_modelo->codigo(linha));
    // Columns are found by name, so the order of the query's fields does not matter. For a missing
    // name indexOf() gives -1, and QList::value() then returns an empty QVariant instead of
    // failing.
    const auto col = [&r](const char *nome) { return int(r.colunas.indexOf(QString::fromLatin1(nome))); };
    for (const QList<QVariant> &l : r.linhas) {
        auto dinheiro = [&](const char *c) { return new QStandardItem(NumberFormat::money(FieldValue::toDecimal(l.value(col(c))))); };
        QList<QStandardItem *> itens{new QStandardItem(FieldValue::toDate(l.value(col("DATA"))).toString(u"dd/MM/yyyy"_s)),
                                     dinheiro("VALOR_PARCELA"), dinheiro("JUROS"), dinheiro("DESCONTO"),
                                     dinheiro("VALOR_RECEBIDO"), new QStandardItem(FieldValue::toString(l.value(col("NUMERO_CHEQUE"))))};
        // The receipt's code is not displayed; it travels in the user role of the first cell,
        // where btnEstornarClick() looks it up.
        itens.first()->setData(FieldValue::toInt(l.value(col("CODIGO"))), Qt::UserRole);
        m_recebimentos->appendRow(itens);
    }
    if (m_recebimentos->rowCount() > 0)
        DBGrid2->setCurrentIndex(m_recebimentos->index(0, 0));
}

// Fits the screen to the chosen status: flagging all and receiving in batch are offered for the
// open and overdue tabs, and collection messages for the overdue tab alone.
void TFormContasReceber::layoutPorSituacao()
{
    const int s = TabSet1->currentIndex();
    const bool marca = s == FiltroContasReceber::AReceber || s == FiltroContasReceber::Atrasadas;
    // "Razão Social" takes a share of the screen's width: 16 % where rows are flagged, else 17 %.
    if (const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen())
        dbGrid1->setColumnWidth(FiltroContasReceber::Razao,
                                qRound(tela->geometry().width() * (marca ? 0.16 : 0.17)));
    ChckSeleciona->setVisible(marca);
    btnRecLote->setVisible(marca);
    btnCobranca->setVisible(s == FiltroContasReceber::Atrasadas);
}

// When the list is searched by one of the three date columns the period is what narrows it, so the
// focus goes to the start date; for other columns it goes to the search text.
void TFormContasReceber::focoBusca()
{
    if (m_idx == FiltroContasReceber::Emissao || m_idx == FiltroContasReceber::DataRecebimento
        || m_idx == FiltroContasReceber::Vencimento)
        maskInicio->setFocus();
    else
        edtLoc->setFocus();
}

// Makes a column the one the list is ordered and searched by. The search text is emptied because
// it was typed for the previous column; clear() does not emit textEdited, so the single reload is
// the one at the end.
void TFormContasReceber::ordenaPor(int coluna)
{
    edtLoc->clear();
    // Must come before m_idx changes, as it compares with the previous column. Repeated clicks on
    // column 5 alternate between ascending and descending, while moving to column 2 starts
    // ascending again.
    m_descendente = coluna == m_idx && !m_descendente;
    m_idx = coluna;
    // The marker goes only once before the title; the original added one per click.
    const QString titulo = ModeloContasReceber::titulosIniciais().value(coluna);
    lblLocalizar->setText(u"Localizar <<"_s + titulo + u">>"_s);
    const QStringList titulos = ModeloContasReceber::titulosIniciais();
    // Every title is rebuilt from the initial list, which removes the marker from the previously
    // chosen column.
    for (int i = 0; i < titulos.size(); ++i)
        m_modelo->setHeaderData(i, Qt::Horizontal, i == coluna ? u">>"_s + titulos[i] : titulos[i], Qt::DisplayRole);
    m_modelo->setNegrito(coluna);
    focoBusca();
    Filtrar();
}

// Choosing a customer clears that customer's flags before the reload, so a batch starts from marks
// made afterwards. A code of 0 or less has no flags to clear and just reloads the list.
void TFormContasReceber::escolheCliente(int codigo)
{
    if (codigo > 0)
        m_servico.limpaFlags(codigo);
    dbGrid1->viewport()->update();
    Filtrar();
}

// Flips the flag of one row. A row outside the list or one with nothing left to pay is ignored
// without a message, since a click anywhere on the grid ends up here.
void TFormContasReceber::alternaFlag(int linha)
{
    if (linha < 0 || linha >= m_modelo->rowCount())
        return;
    if (FieldValue::toDecimal(m_modelo->valor(linha, u"VL_RESTANTE"_s)).sign() <= 0)
        return;
    // The list is reloaded only when the service reports a change, and m_relocaliza brings the
    // same receivable back as current even if its row has moved.
    if (m_servico.alternaFlag(m_modelo->codigo(linha))) {
        m_relocaliza = m_modelo->codigo(linha);
        Filtrar();
    }
}

void TFormContasReceber::btnAtualizarClick()
{
    // esperaFiltro() handles events while it waits, so the button is disabled to keep a second
    // click from starting this again in the middle.
    btnAtualizar->setEnabled(false);
    if (linhaAtual() >= 0)
        m_relocaliza = m_modelo->codigo(linhaAtual());
    Filtrar();
    esperaFiltro();
    btnAtualizar->setEnabled(true);
    focoBusca();
}

void TFormContasReceber::btnNovoClick()
{
    // F2 calls this method even when showEvent() has hidden the button, so the cash posting rule
    // has to be tested here too.
    if (m_dados.vLancamentoCaixa)
        return;
    btnNovo->setEnabled(false);
    {
        // The code 0 makes the form a new entry. The inner block destroys the dialog before the
        // button is enabled and the list reloaded.
        TFormCadastroContasReceber form(m_dados, m_dialogos, 0, this);
        form.exec();
    }
    btnNovo->setEnabled(true);
    focoBusca();
    Filtrar();
}

// Opens the current receivable for editing. Partly or fully received ones are refused by an
// exception, so this must be started through executa().
void TFormContasReceber::btnAlterarClick()
{
    if (m_dados.vLancamentoCaixa || linhaAtual() < 0)
        return;
    if (situacaoAtual() == u"P" || situacaoAtual() == u"T")
        throw ErroContasReceber(u"Não é permitido alterar contas baixadas Parcialmente ou Totalmente!"_s);
    {
        TFormCadastroContasReceber form(m_dados, m_dialogos, m_modelo->codigo(linhaAtual()), this);
        form.exec();
    }
    focoBusca();
    Filtrar();
}

void TFormContasReceber::mostraOutros()
{
    // popup() returns immediately, so the item below can be made active while the menu is open.
    m_menuOutros->popup(btnOutros->mapToGlobal(QPoint(0, btnOutros->height())));
    // The first item that prints, so Enter takes it and the arrows move from there.
    if (m_menuOutros->actions().size() > 1)
        m_menuOutros->setActiveAction(m_menuOutros->actions().at(1));
}

void TFormContasReceber::excluiConta()
{
    if (m_dados.vLancamentoCaixa || linhaAtual() < 0)
        return;
    // The code is read once, before the question, so the check, the question and the deletion all
    // concern the same receivable even if the current row changes meanwhile.
    const int codigo = m_modelo->codigo(linhaAtual());
    // Checked before asking: an exception from here ends the action through executa(), and the
    // operator is not asked to confirm something that would be refused.
    m_servico.confereExclusao(codigo);
    edtLoc->setFocus();
    if (!m_dialogos.question(u"Confirmação"_s, u"Tem certeza que deseja excluir Lançamento?"_s))
        return;
    m_servico.exclui(codigo);
    Filtrar();
}

void TFormContasReceber::btnReceberClick()
{
    // A reload may still be running from the last keystroke. Without waiting, the receivable
    // opened could be one that the filter on screen no longer includes.
    esperaFiltro();
    if (linhaAtual() < 0)
        throw ErroContasReceber(u"Não existem contas a serem baixadas"_s);
    if (situacaoAtual() == u"T")
        throw ErroContasReceber(u"Conta já baixada!"_s);
    const int codigo = m_modelo->codigo(linhaAtual());
    {
        TFormBaixaReceber form(m_dados, m_sessao, m_dialogos, codigo, this);
        form.setPreview(m_preview);
        form.exec();
    }
    // The code was kept from before the dialog, so the same receivable becomes current again after
    // the reload, if the filter still shows it.
    m_relocaliza = codigo;
    Filtrar();
}

// Receives several receivables of one customer with one payment, so a customer must be chosen.
// prepara() builds the batch before the dialog exists; if it throws, no dialog opens and executa()
// shows the reason.
void TFormContasReceber::btnRecLoteClick()
{
    esperaFiltro();
    if (cbCliente->codigo() <= 0) {
        cbCliente->setFocus();
        throw ErroContasReceber(u"Selecione o Cliente!"_s);
    }
    if (linhaAtual() < 0)
        throw ErroContasReceber(u"Não existem contas a serem baixadas"_s);
    if (situacaoAtual() == u"T")
        throw ErroContasReceber(u"Conta já baixada!"_s);
    BaixaReceberLote servico(m_dados, m_sessao);
    BaixaReceberLote::Lote lote = servico.prepara(cbCliente->codigo());
    {
        // The prepared batch is moved into the dialog, so lote must not be used after this line.
        TFormBaixaReceberLote form(m_dados, m_sessao, m_dialogos, std::move(lote), this);
        form.setPreview(m_preview);
        form.exec();
    }
    Filtrar();
}

void TFormContasReceber::btnEstornarClick()
{
    esperaFiltro();
    const QModelIndex atual = DBGrid2->currentIndex();
    // Reads the code stored by atualizaRecebimentos(). With no receipt selected it is 0, and
    // confereEstorno() gets that 0 to judge before any question is asked.
    const int recebimento = atual.isValid() ? m_recebimentos->item(atual.row(), 0)->data(Qt::UserRole).toInt() : 0;
    m_servico.confereEstorno(recebimento);
    // The question names the receipt, so the operator sees which one goes.
    if (!m_dialogos.question(u"Confirmação"_s, u"Tem certeza que deseja ESTORNAR parcela recebida?\r\n\r\n"_s
                                                   + m_servico.descricaoRecebimento(recebimento)))
        return;
    m_servico.estorna(recebimento);
    m_dialogos.showMessage(u"Estorno de título efetuado com sucesso!"_s);
    // Reversing changes the receivable's figures, so the list is reloaded and the same receivable
    // made current, which also refreshes its receipts.
    if (linhaAtual() >= 0)
        m_relocaliza = m_modelo->codigo(linhaAtual());
    Filtrar();
}

// Reloads the list, exports it as a PDF, optionally previews it, and then offers to send it by
// WhatsApp when the company setting and the status allow that. Both paper formats take the same
// data and differ only in the template.
void TFormContasReceber::imprimeLista(bool a4)
{
    esperaFiltro();
    // Any list that is shown prints, the received ones too; only a list of open receivables
    // goes on to the customer, whose message speaks of accounts "em aberto".
    const bool emAberto = linhaAtual() >= 0 && (situacaoAtual() == u"A" || situacaoAtual() == u"P");
    // The report must match the filter as it stands now, so the list is reloaded and awaited, and
    // then tested again for rows because the reload may have emptied it.
    Filtrar();
    esperaFiltro();
    if (linhaAtual() < 0)
        throw ErroContasReceber(u"Não existem contas na lista para imprimir!"_s);
    Report r;
    ReportTemplate::load(r, a4 ? u"\\Report\\A4\\ListaContasReceber.fr3"_s : u"\\Report\\Bubina\\ListaContasReceber.fr3"_s);
    // The report rows take the model's column names and then its values in the same order, so the
    // two must stay aligned. The data is copied before the preview opens.
    auto lista = std::make_shared<ReportRows>(m_modelo->linhas().colunas);
    for (const QList<QVariant> &l : m_modelo->linhas().linhas)
        lista->addRow(l);
    const ContasReceber::Linhas empresa = m_servico.empresa();
    auto rowsEmpresa = std::make_shared<ReportRows>(empresa.colunas);
    for (const QList<QVariant> &l : empresa.linhas)
        rowsEmpresa->addRow(l);
    r.setDataset(u"frxDBReceber"_s, lista);
    r.setDataset(u"frxDBEmpresa"_s, rowsEmpresa);
    r.setMasterDataset(u"frxDBReceber"_s);
    r.setVariable(u"PARAMETRO"_s, FiltroContasReceber::parametroRelatorio(
                                        TabSet1->tabText(TabSet1->currentIndex()), m_modelo->titulo(m_idx)));
    // The PDF is written whether or not a preview is shown, because the message below attaches
    // this file.
    m_ultimoPdf = ContasReceber::arquivoTemp(m_dados, u"Relação de Contas.pdf"_s);
    r.exportPdf(m_ultimoPdf);
    if (m_preview)
        r.preview(this, kTitulo);

    m_dados.codigoEmpresa();
    // Three things are needed to go on to the message: an open receivable, the company's setting
    // at "S", and the exported file really being on disk.
    if (emAberto && m_dados.qryEmpresa.field(u"ENVIAR_WHATSAPP"_s).asString() == u"S" && QFile::exists(m_ultimoPdf)) {
        const ContasReceber::Devedor cliente = m_servico.pessoa(cbCliente->codigo());
        const QString fantasia = cliente.fantasia;
        const QString base64 = ContasReceber::arquivoTemp(m_dados, u"Relação de Contas.txt"_s);
        const bool enviado = enviaWhatsApp(cliente.whatsapp, [&](const QString &destino) {
            m_dados.InsereMensagemZap(u"Olá "_s + fantasia
                                          + u", segue em anexo o relatório de contas💳 em aberto que consta em nosso sitema."_s,
                                      fantasia, base64, m_ultimoPdf, destino);
        });
        m_dialogos.criarMensagem(u"ATENÇÃO"_s,
                                 enviado ? u"LISTA DE CONTAS ENVIADO COM SUCESSO!!"_s : u"ENVIO DE LISTA DE CONTAS CANCELADO!"_s,
                                 QDir(m_dados.pastaPrograma()).filePath(u"Icones/aviso.png"_s), u"AVISO"_s);
    }
    focoBusca();
}

// Lets the operator confirm or change the number, then calls envia with it. Returns false when the
// dialog was closed any other way than with type 1, and throws when the number is too short; in
// both cases envia is not called.
bool TFormContasReceber::enviaWhatsApp(const QString &numero, const std::function<void(const QString &)> &envia)
{
    TFormMensagemWhatsApp dialogo(this);
    dialogo.FNumeroWhats = ContasReceber::limpaNumero(numero);
    dialogo.exec();
    if (dialogo.FTipoFechar != 1)
        return false;
    // Read back from the dialog, since the operator may have changed it. After cleaning, 9
    // characters are refused and 10 are accepted.
    const QString destino = ContasReceber::limpaNumero(dialogo.FNumeroWhats);
    if (destino.size() < 10)
        throw ErroContasReceber(u"Numero de Celular Inválido!"_s);
    envia(destino);
    return true;
}

// Prints a payment book for the flagged rows. Nothing happens, and no message appears, unless the
// current row has status "A".
void TFormContasReceber::imprimeCarne(bool a4)
{
    if (linhaAtual() < 0 || situacaoAtual() != u"A")
        return;
    Filtrar();
    esperaFiltro();
    // This refers to the model's own rows, so it is taken after the reload and should not be kept
    // across another one.
    const ContasReceber::Linhas &linhas = m_modelo->linhas();
    auto carne = std::make_shared<ReportRows>(linhas.colunas);
    // Row i of the model and entry i of its data are the same receivable, which lets the check
    // state in column 0 select what is copied.
    for (int i = 0; i < m_modelo->rowCount(); ++i)
        if (m_modelo->data(m_modelo->index(i, 0), Qt::CheckStateRole).toInt() == Qt::Checked)
            carne->addRow(linhas.linhas.at(i));
    const ContasReceber::Linhas empresa = m_servico.empresa();
    auto rowsEmpresa = std::make_shared<ReportRows>(empresa.colunas);
    for (const QList<QVariant> &l : empresa.linhas)
        rowsEmpresa->addRow(l);
    Report r;
    ReportTemplate::load(r, a4 ? u"\\Report\\A4\\carne.fr3"_s : u"\\Report\\Bubina\\carne.fr3"_s);
    r.setDataset(u"CARNE"_s, carne);
    r.setDataset(u"EMPRESA"_s, rowsEmpresa);
    r.setMasterDataset(u"CARNE"_s);
    // The A4 book's cover picture, when the company asks for it and the picture is there.
    m_dados.codigoEmpresa();
    if (a4 && m_dados.qryEmpresa.field(u"CAPA_CARNE"_s).asString() == u"S") {
        auto *capa = dynamic_cast<ReportImage *>(r.findControl(u"Picture1"_s));
        ReportBand *rodape = r.findBand(u"Footer1"_s);
        // The footer is made visible only if the template has both parts and the picture really
        // loads; otherwise the band stays as the template defines it and the book prints without a
        // cover.
        if (capa && rodape && capa->loadFile(arquivoCapaCarne()))
            rodape->setVisible(true);
    }
    m_ultimoPdf = ContasReceber::arquivoTemp(m_dados, u"Carne.pdf"_s);
    r.exportPdf(m_ultimoPdf);
    if (m_preview)
        r.preview(this, u"Carnê"_s);
}

// The folder comes from the program's settings, with "Imagens" used when the entry is missing or
// blank. A relative folder such as "Fotos" is taken under the program folder, while an absolute
// one is used unchanged.
QString TFormContasReceber::arquivoCapaCarne() const
{
    const QDir programa(m_dados.pastaPrograma());
    const QString pasta = IniFile(m_dados.configIni()).readString(u"IMAGENS"_s, u"PASTA"_s, u"Imagens"_s).trimmed();
    return QDir(programa.absoluteFilePath(pasta.isEmpty() ? u"Imagens"_s : pasta)).filePath(u"capa_carne.jpg"_s);
}

// Sends an overdue notice to each debtor returned by the service, with a dialog for each. It does
// nothing unless the company has WhatsApp sending set to "S".
void TFormContasReceber::btnCobrancaClick()
{
    m_dados.codigoEmpresa();
    if (m_dados.qryEmpresa.field(u"ENVIAR_WHATSAPP"_s).asString() != u"S")
        return;
    btnCobranca->setEnabled(false);
    // The destructor enables the button again on every way out, including the exceptions thrown
    // below.
    struct Reativa {
        QPushButton *b;
        ~Reativa() { b->setEnabled(true); }
    } reativa{btnCobranca};
    try {
        const QList<ContasReceber::Devedor> devedores = m_servico.devedores(cbCliente->codigo());
        // Thrown inside the try block, so this text too reaches the operator wrapped by the
        // handler at the end.
        if (devedores.isEmpty())
            throw ErroContasReceber(u"Selecione as parcelas!"_s);
        for (const ContasReceber::Devedor &d : devedores) {
            // Debtors without a number are passed over silently, and the loop goes on to the next.
            if (d.whatsapp.trimmed().isEmpty())
                continue;
            const QString texto = ContasReceber::mensagemAtraso(d.fantasia, m_servico.listaAtrasadas(d.codigo));
            // Cancelling affects this debtor only. A number that is too short throws and ends the
            // whole loop, but messages already handed over for earlier debtors are not taken back.
            const bool enviado = enviaWhatsApp(d.whatsapp, [&](const QString &destino) {
                m_dados.InsereMensagemZap(texto, d.fantasia, QString(), QString(), destino);
            });
            m_dialogos.criarMensagem(u"ATENÇÃO"_s,
                                     enviado ? u"COBRANÇA(S) ENVIADO COM SUCESSO!!"_s : u"ENVIO DE COBRANÇA(S) CANCELADO!"_s,
                                     QDir(m_dados.pastaPrograma()).filePath(u"Icones/aviso.png"_s), u"AVISO"_s);
        }
    } catch (const std::exception &e) {
        // The handler catches the base type, so the cast finds out whether the error has its own
        // mensagem(); for others the text of what() is used.
        const QString texto = dynamic_cast<const ErroContasReceber *>(&e)
            ? static_cast<const ErroContasReceber &>(e).mensagem() : QString::fromUtf8(e.what());
        throw ErroContasReceber(u"Erro:\r\n"_s + texto + u"\r\nEntre em contato com o suporte e peça atualização para o whatsapp!"_s);
    }
}

// Fills the column panel from the stored settings. Each item keeps its column's code in the user
// role, which the double click passes to alternaColuna().
void TFormContasReceber::carregaColunas()
{
    lstColunas->clear();
    for (const ContasReceber::ColunaGrid &c : m_servico.colunas(kTela)) {
        auto *item = new QListWidgetItem(c.nome, lstColunas);
        item->setCheckState(c.visivel ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, c.codigo);
    }
}

void TFormContasReceber::aplicaColunas()
{
    // Visibility is looked up by the initial titles and not by the header text, because
    // ordenaPor() puts a marker before the title of the chosen column.
    const QHash<QString, bool> visiveis = m_servico.colunasVisiveis(kTela, ModeloContasReceber::titulosIniciais());
    const QStringList titulos = ModeloContasReceber::titulosIniciais();
    // A title without an entry counts as visible, so a column is hidden only when the settings say
    // so.
    for (int i = 0; i < titulos.size(); ++i)
        dbGrid1->setColumnHidden(i, !visiveis.value(titulos[i], true));
}

// Widths are stored by field name, so they follow a field if its column moves. A field with no
// saved value keeps the width it has now.
void TFormContasReceber::lerLarguras()
{
    const IniFile ini(QDir(m_dados.pastaPrograma()).filePath(u"tabelas.ini"_s));
    const QStringList campos = ModeloContasReceber::campos();
    for (int i = 0; i < campos.size(); ++i)
        dbGrid1->setColumnWidth(i, ini.readInteger(kTela, campos[i], dbGrid1->columnWidth(i)));
}

void TFormContasReceber::gravaLarguras()
{
    // Written when a column is resized rather than on every cell drawn.
    if (!property("iniciado").toBool())
        return;
    // All widths are written together, not just the one that changed. The layout code's own
    // resizing arrives here as well, because sectionResized does not tell who resized.
    IniFile ini(QDir(m_dados.pastaPrograma()).filePath(u"tabelas.ini"_s));
    const QStringList campos = ModeloContasReceber::campos();
    for (int i = 0; i < campos.size(); ++i)
        ini.writeInteger(kTela, campos[i], dbGrid1->columnWidth(i));
    try {
        ini.save();
    } catch (const std::exception &) {
        // A read-only program folder keeps the widths for this run only.
    }
}

// Keyboard entry to the same actions as the buttons, through executa() for those that may throw.
// Each handled key returns, so QDialog does not see it.
void TFormContasReceber::keyPressEvent(QKeyEvent *evento)
{
    switch (FecharComAltF4::teclaDoForm(evento)) {
    case Qt::Key_F2: executa([this] { btnNovoClick(); }); return;
    case Qt::Key_F3: executa([this] { btnAlterarClick(); }); return;
    case Qt::Key_F5: executa([this] { btnAtualizarClick(); }); return;
    case Qt::Key_F6: mostraOutros(); return;
    case Qt::Key_F8: executa([this] { btnReceberClick(); }); return;
    case Qt::Key_F9: executa([this] { btnRecLoteClick(); }); return;
    // The button is found by its object name, so this string must match the one given in the
    // constructor; findChild() would return null for another name.
    case Qt::Key_F10: findChild<QPushButton *>(u"btnSelecionarCliente"_s)->click(); return;
    case Qt::Key_F11: executa([this] { btnEstornarClick(); }); return;
    case Qt::Key_F12: maskInicio->setFocus(); return;
    case Qt::Key_Escape: reject(); return;
    default: break;
    }
    QDialog::keyPressEvent(evento);
}

// Watches three objects: the grid for its keys, the grid's viewport because that is where Qt
// delivers mouse events, and the search box. Returning true stops the event there.
bool TFormContasReceber::eventFilter(QObject *objeto, QEvent *evento)
{
    // A double click on the list changes the current receivable, once a column other than the
    // flag is searched by.
    if (objeto == dbGrid1->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        if (m_idx > FiltroContasReceber::Flag) {
            // The first click of the pair may have flipped the flag and started a reload, so the
            // row to edit is settled only after that has been applied.
            esperaFiltro();
            executa([this] { btnAlterarClick(); });
            return true;
        }
        return false;
    }
    // Delete on the list deletes its current receivable (outside a cash session).
    if (objeto == dbGrid1 && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent *>(evento)->modifiers() == Qt::NoModifier) {
        // Since eventFilter() bypasses the buttons, the cash posting rule is enforced inside
        // excluiConta() itself.
        executa([this] { excluiConta(); });
        return true;
    }
    // Space on the list flags or unflags its current row, as a click on it does.
    if (objeto == dbGrid1 && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Space
        && static_cast<QKeyEvent *>(evento)->modifiers() == Qt::NoModifier) {
        const int linha = linhaAtual();
        executa([this, linha] { alternaFlag(linha); });
        return true;
    }
    if (objeto == edtLoc && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_Up || tecla->key() == Qt::Key_Down) {
            // The arrows move the list while the cursor stays in the search box. With three rows,
            // Down on row 2 gives 3 and is held at 2, and Up on row 0 stays at 0. The inner max()
            // keeps the upper limit from being -1 on an empty list, which std::clamp does not
            // allow.
            const int linha = std::clamp(linhaAtual() + (tecla->key() == Qt::Key_Up ? -1 : 1), 0,
                                         std::max(0, m_modelo->rowCount() - 1));
            if (m_modelo->rowCount() > 0)
                dbGrid1->setCurrentIndex(m_modelo->index(linha, 1));
            return true;
        }
        // Function keys typed in the search box go straight to the form's handler, and returning
        // true keeps the box from processing them as well.
        if (tecla->key() >= Qt::Key_F1 && tecla->key() <= Qt::Key_F12) {
            keyPressEvent(tecla);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace kivo
