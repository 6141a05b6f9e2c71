/*
 * Runs the payment step of a sale: the operator picks methods from a list, types an amount for
 * each, may give a discount or surcharge and name a customer, and ends with F4, F5 or F6.
 * AbreVenda must run first, with FID_Venda and FID_Usuario already set, since it loads the sale
 * and its total. Keys pass through eventFilter to tecla, and focus changes through focoMudou,
 * which applies edits as they are left. m_acoes gates the action keys, m_escolhidos holds the
 * payments and amounts, and qry_venda holds the sale's own fields. Finaliza hands the chosen
 * payments to RecebimentoVenda and closes the screen once they are booked.
 */
#include "payment/recebimento/TFormReceberPagamento.h"

#include "app/FuncoesForm.h"
#include "app/ConfiguracoesLoja.h"
#include "app/TDados.h"
#include "payment/recebimento/DialogosRecebimento.h"
#include "payment/recebimento/PagamentosSelecionados.h"
#include "payment/recebimento/RecebimentoVenda.h"
#include "payment/recebimento/VendaRecebimento.h"
#include "platform/data/Dataset.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/SelecionaAoEntrar.h"
#include "platform/money/NumberFormat.h"
#include "sale/caixa/ValorMascara.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace kivo {

namespace {

const QString kSemValor = QStringLiteral("NÃO HÁ MAIS VALOR PARA FATURAR.");
const QString kPrazoSemCliente =
    QStringLiteral("VOCÊ SELECIONOU A FORMA DE PAGAMENTO À PRAZO.\r\nVOCÊ PRECISA SELECIONAR UM CLIENTE!");
const QString kSemDesconto = QStringLiteral(
    "PARA DAR DESCONTO VOCÊ NÃO PODE TER UMA FORMA DE PAGAMENTO EXCOLHIDA. EXCLUA A FORMA DE PAGAMENTO PARA "
    "PROCEDER COM O DESCONTO");
const QString kSemAcrescimo = QStringLiteral(
    "PARA COBRAR ACRESCIMO VOCÊ NÃO PODE TER UMA FORMA DE PAGAMENTO EXCOLHIDA. EXCLUA A FORMA DE PAGAMENTO PARA "
    "PROCEDER COM O DESCONTO");
const QString kFinalizarNFCe = QStringLiteral("PARA FINALIZAR COM O NFC-e\r\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!");
const QString kFinalizarDAV = QStringLiteral("PARA FINALIZAR COM O DAV\r\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!");
const QString kFinalizarVenda = QStringLiteral("PARA FINALIZAR A VENDA.\r\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!");
const QString kFechar = QStringLiteral("PARA VOLTAR A VENDER EXCLUA A(S) FORMA(S) DE PAGAMENTO SELECIONADA(S)!");
const QString kCadastrarPessoa = QStringLiteral("DESEJA CADASTRAR ESSA PESSOA?");
const QString kCadastroIndisponivel =
    QStringLiteral("O CADASTRO DE CLIENTES AINDA NÃO ESTÁ DISPONÍVEL NESTA VERSÃO.");

// AbreEntrada copies the remaining amount's label into the entry edit and le reads it back, so
// this format must stay one that NumberFormat::parse accepts.
QString dinheiro(const Currency &v) { return NumberFormat::format(u"0.00", v); }
QString numero(const Decimal &v) { return NumberFormat::format(u"0.00", v); }

// A typed amount: '.' groups thousands, ',' is the decimal separator; anything else reads 0.
Decimal le(const QString &texto)
{
    // The fallback of 0 has two effects: ConfirmaValor ignores such an amount and leaves the entry
    // open, while saiCampo stores it in the sale as a discount or surcharge of 0.
    const auto v = NumberFormat::parse(texto);
    return v ? *v : Decimal(0);
}

QLabel *titulo(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QTableView *grade(QWidget *pai)
{
    auto *g = new QTableView(pai);
    // The lists work by whole rows and one at a time, because the selected row stands for the
    // dataset record that the screen acts on.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are chosen by the arrows; Tab goes on to the next field of the screen.
    g->setTabKeyNavigation(false);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setWordWrap(false);
    g->setStyleSheet(QStringLiteral(
        "QTableView { font-size: 12pt; } QHeaderView::section { background: #1f4e79; color: white; font-weight: bold; padding: 3px; }"));
    return g;
}

}  // namespace

TFormReceberPagamento::TFormReceberPagamento(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao,
                                             DialogosRecebimento &telas, QWidget *parent)
    : QDialog(parent),
      m_dados(dados),
      m_configuracoes(configuracoes),
      m_telas(telas),
      m_formas(std::make_unique<Dataset>(dados.Conexao)),
      m_pessoas(std::make_unique<Dataset>(dados.Conexao)),
      m_escolhidos(std::make_unique<PagamentosSelecionados>()),
      m_venda(std::make_unique<VendaRecebimento>(dados))
{
    // Built in the body and not in the initializer list because it keeps a reference to *m_venda,
    // which must already exist. m_venda must not be replaced while this object lives.
    m_recebimento = std::make_unique<RecebimentoVenda>(dados, configuracoes, sessao, *m_venda, telas);
    // m_edtNome is created later, in montaTela. The callback can name it here because it runs no
    // earlier than a booking, when the screen has long been built.
    m_recebimento->focaCliente = [this] {
        m_edtNome->setFocus();
        m_edtNome->selectAll();
    };
    VendaRecebimento::preparaFormas(*m_formas);
    VendaRecebimento::preparaClientes(*m_pessoas);
    montaTela();
    // The signal covers the whole application, not just this window, so focoMudou has to sort out
    // foreign widgets itself. Passing this as context ends the connection when the dialog is
    // destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) { focoMudou(antes, agora); });
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TFormReceberPagamento::~TFormReceberPagamento() = default;

// Builds the widgets once, bound to datasets that are still to be opened; AbreVenda fills them.
// The event filters go on at the very end, so a widget added after that loop would not have its
// keys seen by tecla.
void TFormReceberPagamento::montaTela()
{
    setWindowTitle(QStringLiteral("RECEBER PAGAMENTOS"));
    setModal(true);
    // Most of the screen, whatever its size, so that the lists and the amounts are read at once.
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        // Nine tenths of the work area with an upper limit: 1366 by 728 gives 1229 by 655, while
        // 1920 by 1040 gives 1500 by 936, the width being capped.
        resize(qMin(area.width() * 9 / 10, 1500), qMin(area.height() * 9 / 10, 950));
    }
    auto *raiz = new QHBoxLayout(this);

    // Left: the methods and the chosen payments.
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(titulo(QStringLiteral("[FORMAS DE PAGAMENTO]"), this));
    m_grdFormas = grade(this);
    m_modeloFormas = new DatasetTableModel(*m_formas, this);
    m_modeloFormas->addColumn(QStringLiteral("TECLA"), QStringLiteral("TECLA"));
    m_modeloFormas->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO"));
    m_grdFormas->setModel(m_modeloFormas);
    esquerda->addWidget(m_grdFormas);
    esquerda->addWidget(new QLabel(QStringLiteral("PRESSIONE ENTER PARA CONFIRMAR"), this));
    esquerda->addWidget(titulo(QStringLiteral("[FORMA PAGAMENTO SELECIONADO]"), this));
    m_grdEscolhidos = grade(this);
    m_grdEscolhidos->horizontalHeader()->setStretchLastSection(false);  // the columns are fitted by hand
    m_modeloEscolhidos = new DatasetTableModel(m_escolhidos->tabela(), this);
    // The order of these two columns matters: ajustaEscolhidos addresses the method's name as
    // section 0 and the amount as section 1.
    m_modeloEscolhidos->addColumn(QStringLiteral("DESCRICAO_FORMA"), QStringLiteral("FORMA"));
    m_modeloEscolhidos->addMoneyColumn(QStringLiteral("VALOR"), QStringLiteral("VALOR"));
    m_grdEscolhidos->setModel(m_modeloEscolhidos);
    esquerda->addWidget(m_grdEscolhidos);
    esquerda->addWidget(new QLabel(QStringLiteral("PRESSIONE DEL OU DELETE PARA EXCLUIR FORMA PAGAMENTO"), this));
    raiz->addLayout(esquerda, 1);

    // The dataset is moved to the clicked row before the entry opens, because the method is later
    // read from the current record. With the keys off, a click still moves the row but opens
    // nothing.
    connect(m_grdFormas, &QTableView::clicked, this, [this](const QModelIndex &i) {
        m_modeloFormas->setCurrentRow(i.row());
        if (m_acoes)
            AbreEntrada();
    });
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one. The handler keeps the dataset on the row the arrows
    // reach, and skips the invalid index that comes when no row is current.
    connect(m_grdFormas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid())
                    m_modeloFormas->setCurrentRow(i.row());
            });
    // Keeps the current record of the chosen payments in step with the grid, since ExcluiEscolha
    // removes the current one without being told a row.
    connect(m_grdEscolhidos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid())
                    m_modeloEscolhidos->setCurrentRow(i.row());
            });

    // Right: amounts, entry, discount and surcharge, customer, end keys.
    auto *direita = new QVBoxLayout;
    // The amounts in large type, as the sale screen shows its total; the change due has a
    // line of its own, so it is read as change and not as a negative remainder.
    auto *painelValores = new QWidget(this);
    painelValores->setObjectName(QStringLiteral("pnlValores"));
    painelValores->setStyleSheet(QStringLiteral("#pnlValores { background: #0b3d5c; border-radius: 4px; }"
                                                "QLabel { color: white; font-weight: bold; }"));
    auto *valores = new QGridLayout(painelValores);
    m_lblFatura = new QLabel(painelValores);
    m_lblFaturado = new QLabel(painelValores);
    m_lblRestante = new QLabel(painelValores);
    m_lblTroco = new QLabel(painelValores);
    m_lblTituloTroco = new QLabel(QStringLiteral("TROCO"), painelValores);
    m_lblTroco->setObjectName(QStringLiteral("lblTroco"));
    const std::pair<QString, QLabel *> linhas[] = {{QStringLiteral("VALOR DA FATURA"), m_lblFatura},
                                                   {QStringLiteral("VALOR FATURADO"), m_lblFaturado},
                                                   {QStringLiteral("VALOR RESTANTE"), m_lblRestante}};
    int linha = 0;
    for (const auto &[texto, valor] : linhas) {
        auto *rotulo = new QLabel(texto, painelValores);
        rotulo->setStyleSheet(QStringLiteral("font-size: 14pt;"));
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setStyleSheet(QStringLiteral("font-size: 24pt;"));
        valores->addWidget(rotulo, linha, 0);
        valores->addWidget(valor, linha, 1);
        ++linha;
    }
    m_lblTituloTroco->setStyleSheet(QStringLiteral("font-size: 16pt; color: #ffd54f;"));
    m_lblTroco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblTroco->setStyleSheet(QStringLiteral("font-size: 30pt; color: #ffd54f;"));
    // linha has been counted up to 3 by the loop, so the change takes the grid row just below the
    // three amounts.
    valores->addWidget(m_lblTituloTroco, linha, 0);
    valores->addWidget(m_lblTroco, linha, 1);
    direita->addWidget(painelValores);

    m_pnlValor = new QWidget(this);
    auto *entrada = new QHBoxLayout(m_pnlValor);
    entrada->addWidget(titulo(QStringLiteral("[VALOR PARA FATURAR]"), m_pnlValor));
    m_edtValor = new QLineEdit(QStringLiteral("0,00"), m_pnlValor);
    m_edtValor->setAlignment(Qt::AlignRight);
    ValorMascara::instala(m_edtValor);
    entrada->addWidget(m_edtValor);
    m_btnConfirma = new QPushButton(QStringLiteral("CONFIRMA | ENTER"), m_pnlValor);
    entrada->addWidget(m_btnConfirma);
    connect(m_btnConfirma, &QPushButton::clicked, this, [this] { ConfirmaValor(); });
    m_pnlValor->hide();
    direita->addWidget(m_pnlValor);

    m_pnlDesconto = new QWidget(this);
    auto *desconto = new QGridLayout(m_pnlDesconto);
    m_edtPercentual = new QLineEdit(m_pnlDesconto);
    m_edtDesconto = new QLineEdit(m_pnlDesconto);
    m_edtPercAcrescimo = new QLineEdit(m_pnlDesconto);
    m_edtAcrescimo = new QLineEdit(m_pnlDesconto);
    desconto->addWidget(new QLabel(QStringLiteral("[F10] DESCONTO"), m_pnlDesconto), 0, 0);
    desconto->addWidget(m_edtPercentual, 0, 1);
    desconto->addWidget(m_edtDesconto, 0, 2);
    desconto->addWidget(new QLabel(QStringLiteral("[F11] ACRESCIMO"), m_pnlDesconto), 1, 0);
    desconto->addWidget(m_edtPercAcrescimo, 1, 1);
    desconto->addWidget(m_edtAcrescimo, 1, 2);
    for (QLineEdit *e : {m_edtPercentual, m_edtDesconto, m_edtPercAcrescimo, m_edtAcrescimo})
        SelecionaAoEntrar::instala(e);
    direita->addWidget(m_pnlDesconto);

    m_pnlCliente = new QWidget(this);
    auto *cliente = new QGridLayout(m_pnlCliente);
    m_edtCpf = new QLineEdit(m_pnlCliente);
    m_edtNome = new QLineEdit(m_pnlCliente);
    cliente->addWidget(new QLabel(QStringLiteral("CPF/CNPJ"), m_pnlCliente), 0, 0);
    cliente->addWidget(m_edtCpf, 0, 1);
    cliente->addWidget(new QLabel(QStringLiteral("NOME DO CLIENTE [F12]"), m_pnlCliente), 1, 0);
    cliente->addWidget(m_edtNome, 1, 1);
    m_grdPessoas = grade(m_pnlCliente);
    m_modeloPessoas = new DatasetTableModel(*m_pessoas, this);
    m_modeloPessoas->addColumn(QStringLiteral("RAZAO"), QStringLiteral("RAZÃO SOCIAL"));
    m_modeloPessoas->addColumn(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"));
    m_grdPessoas->setModel(m_modeloPessoas);
    // The name takes the free width and the CNPJ just what its text needs; stretching the last
    // section as grade does would give the spare room to the CNPJ instead.
    m_grdPessoas->horizontalHeader()->setStretchLastSection(false);
    m_grdPessoas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grdPessoas->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_grdPessoas->hide();
    cliente->addWidget(m_grdPessoas, 2, 0, 1, 2);
    direita->addWidget(m_pnlCliente);
    // textEdited comes from the operator's typing and not from setText, so when mostraVenda fills
    // in the customer's name no search starts.
    connect(m_edtNome, &QLineEdit::textEdited, this, [this] { pesquisaCliente(); });
    // setText raises textChanged again from inside this handler; the second pass finds the text
    // already in capitals and stops there.
    connect(m_edtNome, &QLineEdit::textChanged, this, [this](const QString &t) {
        const QString maiusculo = t.toUpper();
        if (maiusculo != t)
            m_edtNome->setText(maiusculo);
    });
    connect(m_grdPessoas, &QTableView::clicked, this, [this](const QModelIndex &i) {
        m_modeloPessoas->setCurrentRow(i.row());
        escolheCliente();
    });

    auto *botoes = new QHBoxLayout;
    m_btnNFCe = new QPushButton(QStringLiteral("NFC-e | F4"), this);
    m_btnPedido = new QPushButton(QStringLiteral("PEDIDO | F5"), this);
    m_btnFinalizar = new QPushButton(QStringLiteral("FINALIZAR | F6"), this);
    // The end buttons start disabled and are switched by atualizaValores, which AbreVenda does not
    // call, so they stay off until a payment or a discount changes the amounts.
    for (QPushButton *b : {m_btnNFCe, m_btnPedido, m_btnFinalizar}) {
        b->setEnabled(false);
        b->setMinimumHeight(44);
        b->setStyleSheet(QStringLiteral("QPushButton { font-size: 11pt; font-weight: bold; }"));
        botoes->addWidget(b);
    }
    connect(m_btnNFCe, &QPushButton::clicked, this, [this] { Finaliza(Qt::Key_F4); });
    connect(m_btnPedido, &QPushButton::clicked, this, [this] { Finaliza(Qt::Key_F5); });
    connect(m_btnFinalizar, &QPushButton::clicked, this, [this] { Finaliza(Qt::Key_F6); });
    direita->addLayout(botoes);
    direita->addStretch();
    raiz->addLayout(direita, 1);

    // Enter belongs to tecla. When tecla lets it through, as it does outside the customer block
    // with the keys off, a default button would be clicked by QDialog and might end the sale.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Each child gets the filter because a key press goes to the widget with the focus first; with
    // the filter on the dialog alone, an edit or a grid could use up the key before tecla saw it.
    for (QWidget *w : findChildren<QWidget *>())
        filtra(w);
    filtra(this);
}

void TFormReceberPagamento::filtra(QWidget *w) { w->installEventFilter(this); }

// Loads the sale into the screen. The sale is opened first because fatura() is read from it, and
// that total then goes to m_escolhidos, which works out what remains and the change. The keys are
// turned on last, when the amounts and the lists are in place.
void TFormReceberPagamento::AbreVenda(const TotalVenda &total)
{
    m_venda->abre(FID_Venda, total);
    m_recebimento->setUsuario(FID_Usuario);
    m_pesquisaPorParte = m_configuracoes.empresa().pesquisaPorParte;
    Abrir_Formas_Pagamento();
    m_pessoas->close();
    // Both patterns start as the bare wildcard; pesquisaCliente later replaces them with the typed
    // text in the same form.
    m_pessoas->setParam(QStringLiteral("RAZAO"), QStringLiteral("%"));
    m_pessoas->setParam(QStringLiteral("CNPJ"), QStringLiteral("%"));
    m_pessoas->open();
    const Currency fatura = m_venda->fatura();
    m_escolhidos->setFatura(fatura);
    // With nothing paid yet the remainder is the whole total; atualizaValores replaces this with
    // restante() from the first change on.
    vTrocoDinheiro = fatura;
    m_lblFatura->setText(dinheiro(fatura));
    m_lblFaturado->setText(dinheiro(Currency()));
    mostraTroco();
    m_lblRestante->setText(dinheiro(fatura));
    mostraVenda();
    Habilitar_Acoes();
}

void TFormReceberPagamento::Abrir_Formas_Pagamento()
{
    m_formas->close();
    m_formas->open();
}

// Starts from the widths AjustarColunasGrid gives and then corrects them in favour of the amount.
// It must run again whenever the rows or the grid's size change, as the widths are fixed pixels.
void TFormReceberPagamento::ajustaEscolhidos()
{
    FuncoesForm::AjustarColunasGrid(m_grdEscolhidos, &m_escolhidos->tabela());
    QHeaderView *h = m_grdEscolhidos->horizontalHeader();
    h->resizeSection(0, std::max(0, h->sectionSize(0) - 20));
    // The amount is always read whole, up to 99.999,99 and any larger one chosen: its column
    // takes what it needs from the method's name, which is never cut below its longest text
    // while the grid has room for both.
    m_grdEscolhidos->ensurePolished();
    // Measured after ensurePolished, which applies the style sheet and its 12pt size; the font
    // read before that could be the default one and give wrong widths.
    const QFontMetrics medida(m_grdEscolhidos->font());
    // An item's text is drawn inside a margin of the style's focus frame plus one pixel on each
    // side. That margin, counted twice, and one space as slack are added to each text width so
    // that it is not cut with an ellipsis.
    const int folga = 2 * (m_grdEscolhidos->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grdEscolhidos) + 1)
                      + medida.horizontalAdvance(QLatin1Char(' '));
    // Starting from the width of 99.999,99 gives the column its minimum even while no payment is
    // listed; the loop can only widen it.
    int valor = medida.horizontalAdvance(QStringLiteral("99.999,99")) + folga;
    int nome = 0;
    for (int r = 0; r < m_modeloEscolhidos->rowCount(); ++r) {
        valor = std::max(valor, medida.horizontalAdvance(m_modeloEscolhidos->index(r, 1).data().toString()) + folga);
        nome = std::max(nome, medida.horizontalAdvance(m_modeloEscolhidos->index(r, 0).data().toString()) + folga);
    }
    if (h->sectionSize(1) >= valor)
        return;
    const int livre = m_grdEscolhidos->viewport()->width() - 20;
    // With 400 pixels free, a name column of 330, a longest name of 150 and an amount needing 110,
    // the amount gets max(110, 70) = 110 and the name the other 290. With a name column of 200 the
    // amount gets max(110, 200) = 200. When both do not fit, the amount wins and the name may
    // shrink down to 0.
    h->resizeSection(1, std::max(valor, livre - std::max(nome, h->sectionSize(0))));
    h->resizeSection(0, std::max(0, livre - h->sectionSize(1)));
}

void TFormReceberPagamento::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ajustaEscolhidos();
}

void TFormReceberPagamento::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ajustaEscolhidos();
    m_grdFormas->setFocus();
    // Record numbers start at 1 and grid rows at 0, hence the minus one: record 1 is row 0. An
    // empty or closed list has no row to select.
    if (m_formas->isActive() && !m_formas->isEmpty())
        m_grdFormas->selectRow(m_formas->recNo() - 1);
}

void TFormReceberPagamento::aviso(const QString &texto, const QString &icone)
{
    DialogService::instance().criarMensagem(QStringLiteral("AVISO"), texto, FuncoesForm::CaminhoIcone(icone),
                                            QStringLiteral("AVISO"));
}

// While m_acoes is off, tecla ignores the letters, Delete, the end keys, the discount keys and
// Enter outside the customer block, and a click on a method opens nothing. Esc, F12 and the arrows
// of the name search go on working.
void TFormReceberPagamento::Habilitar_Acoes() { m_acoes = true; }
void TFormReceberPagamento::Desabilitar_Acoes() { m_acoes = false; }

// Copies the method at the dataset's current record, so the caller has to place the cursor first.
// With the list closed or empty it returns a default FormaPagamento.
FormaPagamento TFormReceberPagamento::formaAtual() const
{
    FormaPagamento f;
    if (!m_formas->isActive() || m_formas->isEmpty())
        return f;
    const auto texto = [this](const char *c) { return m_formas->field(QString::fromLatin1(c)).asString(); };
    const auto inteiro = [this](const char *c) { return m_formas->field(QString::fromLatin1(c)).asInteger(); };
    f.codigo = inteiro("CODIGO");
    f.descricao = texto("DESCRICAO");
    // Trimmed because ConfirmaValor compares the type with single letters; a value padded with
    // blanks would match none of them.
    f.tipo = texto("TIPO").trimmed();
    f.tecla = texto("TECLA").trimmed();
    const Field &taxa = m_formas->field(QStringLiteral("TAXA"));
    f.taxa = taxa.isNull() ? Decimal(0) : taxa.asDecimal();
    f.dias = inteiro("DIAS");
    f.fkContaDestino = inteiro("FKCONTADESTINO");
    f.parcelas = inteiro("PARCELAS");
    f.intervalo = inteiro("INTERVALO");
    f.geraCR = texto("GERACR");
    return f;
}

// Reads the whole list by moving the dataset's cursor through it, since formaAtual sees just the
// current record. The cursor is put back at the end; otherwise the method selected on the screen
// would change. On an empty list the loop does not run and there is no position to restore.
QList<FormaPagamento> TFormReceberPagamento::formasAtivas() const
{
    QList<FormaPagamento> lista;
    const int atual = m_formas->recNo();
    for (int r = 1; r <= m_formas->recordCount(); ++r) {
        m_formas->setRecNo(r);
        lista << formaAtual();
    }
    if (atual > 0)
        m_formas->setRecNo(atual);
    return lista;
}

// ---- keys

bool TFormReceberPagamento::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The screen's keys come before the edits' own use of them.
        auto *k = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver Delete as an ordinary key press instead of
        // trying it as a shortcut, and that press then reaches tecla. Edits are left out, so
        // Delete still erases text there.
        if (k->key() == Qt::Key_Delete && !qobject_cast<QLineEdit *>(watched) && m_acoes) {
            event->accept();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    // A key that tecla handles stops here; any other goes on to the widget, so normal typing and
    // navigation still work.
    return tecla(watched, k->key(), k->modifiers(), k->text()) || QDialog::eventFilter(watched, event);
}

// Returns true when the key is used up. The order of the tests is part of the behaviour: what must
// work with the keys off (leaving the customer block, the name arrows, Esc, F12) stands before the
// m_acoes test, the rest after it.
bool TFormReceberPagamento::tecla(QObject *watched, int key, Qt::KeyboardModifiers mods, const QString &texto)
{
    auto *w = qobject_cast<QWidget *>(watched);
    // The screen's F-keys are plain ones: Alt+F4 is the close box (never the fiscal receipt's
    // F4), Alt+F5 no order printout.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35 && (mods & (Qt::AltModifier | Qt::ControlModifier)))
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Tested before m_acoes because entering the customer block turned the keys off; with the
        // tests swapped, Enter could never leave it.
        if (w && noCliente(w)) {
            m_grdFormas->setFocus();  // leaving the customer block does the rest
            return true;
        }
        if (!m_acoes)
            return false;
        enter(watched);
        return true;
    }
    // The focus stays in the name edit while the arrows walk the results. The dataset and the
    // highlight are moved separately, as this grid's selection is not connected to its model. A
    // step past either end is ignored: with 3 results, Down on row 2 gives 3 and nothing moves.
    if (w == m_edtNome && (key == Qt::Key_Up || key == Qt::Key_Down) && m_grdPessoas->isVisible()) {
        const int linha = m_modeloPessoas->currentRow() + (key == Qt::Key_Up ? -1 : 1);
        if (linha >= 0 && linha < m_pessoas->recordCount()) {
            m_modeloPessoas->setCurrentRow(linha);
            m_grdPessoas->selectRow(linha);
        }
        return true;
    }
    // Esc is used up even with no amount entry open, so it does not get as far as the dialog's own
    // cancel handling.
    if (key == Qt::Key_Escape) {
        if (m_pnlValor->isVisible()) {
            m_pnlValor->hide();
            m_grdFormas->setFocus();
        }
        return true;
    }
    if (key == Qt::Key_F12) {
        // Also while the keys are off for the customer: it is the way back to the name.
        m_edtNome->setFocus();
        m_edtNome->selectAll();
        return true;
    }
    if (!m_acoes)
        return false;
    // The letters work wherever the focus is, even in the amount edit. A name containing A to F
    // can be typed only because focoMudou turns m_acoes off inside the customer block. Shift and
    // the keypad flag are allowed, so a and A choose the same method.
    if ((mods & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0 && texto.size() == 1) {
        const QString letra = texto.toUpper();
        if (letra >= u"A" && letra <= u"F") {
            escolheLetra(letra);
            return true;
        }
    }
    switch (key) {
    case Qt::Key_Delete:
        if (qobject_cast<QLineEdit *>(watched))
            return false;
        ExcluiEscolha();
        return true;
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
        Finaliza(key);
        return true;
    case Qt::Key_F10:
        abreDescontoAcrescimo(true);
        return true;
    case Qt::Key_F11:
        abreDescontoAcrescimo(false);
        return true;
    case Qt::Key_F7:
        return true;
    default:
        return false;
    }
}

void TFormReceberPagamento::escolheLetra(const QString &letra)
{
    // The first active method with that exact letter; none: the method under the cursor.
    for (int r = 1; r <= m_formas->recordCount(); ++r) {
        // Rows are compared by value, with no move of the cursor until a match is found, so a
        // letter without a method leaves the current one in place. The typed letter is already in
        // capitals; a key stored in small letters would not match.
        if (FieldValue::toString(m_formas->valueAt(r - 1, m_formas->field(QStringLiteral("TECLA")).index())).trimmed() == letra) {
            m_modeloFormas->setCurrentRow(r - 1);
            m_grdFormas->selectRow(r - 1);
            break;
        }
    }
    AbreEntrada();
}

// With the amount entry open, Enter confirms it no matter which widget has the focus. Otherwise it
// leads from a percentage to its value, from the method list into the entry, and from elsewhere
// back to the method list.
void TFormReceberPagamento::enter(QObject *watched)
{
    if (m_pnlValor->isVisible()) {
        ConfirmaValor();
        return;
    }
    // Moving the focus is enough to apply the percentage: the change reaches focoMudou, which
    // calls saiCampo for the edit just left.
    if (watched == m_edtPercentual)
        m_edtDesconto->setFocus();
    else if (watched == m_edtPercAcrescimo)
        m_edtAcrescimo->setFocus();
    else if (watched == m_grdFormas)
        AbreEntrada();
    else
        m_grdFormas->setFocus();
}

void TFormReceberPagamento::AbreEntrada()
{
    if (!m_formas->isActive() || m_formas->isEmpty())
        return;  // no active method to pay with
    // Once the total is covered no further payment is accepted. Any change therefore comes from
    // the last amount typed, not from an extra payment.
    if (m_escolhidos->restante() <= Currency()) {
        aviso(kSemValor);
        return;
    }
    m_pnlValor->show();
    // Suggests the whole remainder, selected so that the first digit typed replaces it. A larger
    // amount may be typed, and the excess becomes change.
    m_edtValor->setText(m_lblRestante->text());
    m_edtValor->setFocus();
    m_edtValor->selectAll();
}

// Takes the typed amount as a payment by the method that is current now, not the one that was
// current when the entry opened. It runs from both Enter and the button, hence the test that the
// entry is visible.
void TFormReceberPagamento::ConfirmaValor()
{
    if (!m_pnlValor->isVisible())
        return;
    // Rounded to cents before it becomes a Currency, halves going away from zero: 10,005 is taken
    // as 10,01.
    const Currency digitado = Currency::fromDecimal(le(m_edtValor->text()).roundHalfAwayFromZero(2));
    if (digitado <= Currency())
        return;
    const FormaPagamento forma = formaAtual();
    m_escolhidos->adiciona(forma, digitado);
    atualizaValores();
    m_edtValor->clear();
    m_pnlValor->hide();
    // These two types are the ones the screen treats as on term, which need a real customer. The
    // payment has already been added and stays in the list; the operator is just sent to fill in
    // the name.
    const bool prazo = forma.tipo == u"F" || forma.tipo == u"Q";
    if (prazo && !m_venda->temClienteReal()) {
        aviso(kPrazoSemCliente);
        Desabilitar_Acoes();
        // The message box had the keyboard: the screen takes it back for the customer's name.
        activateWindow();
        m_edtNome->setFocus();
        m_edtNome->selectAll();
        return;
    }
    m_grdFormas->setFocus();
}

void TFormReceberPagamento::ExcluiEscolha()
{
    // removeAtual reports whether something was removed, so with an empty list the amounts are not
    // worked out again.
    if (m_escolhidos->removeAtual())
        atualizaValores();
    m_grdFormas->setFocus();
}

// Brings the screen in line with m_escolhidos and has to follow each change to the payments or the
// total. For a total of 100,00, a payment of 60,00 leaves 40,00; a further 50,00 leaves -10,00,
// shown as change of 10,00.
void TFormReceberPagamento::atualizaValores()
{
    vTrocoDinheiro = m_escolhidos->restante();
    m_lblFatura->setText(dinheiro(m_escolhidos->fatura()));
    m_lblFaturado->setText(dinheiro(m_escolhidos->faturado()));
    // Negative once more was typed than due: the change, also shown on its own line.
    m_lblRestante->setText(dinheiro(m_escolhidos->restante()));
    mostraTroco();
    ajustaEscolhidos();
    const bool fim = m_escolhidos->podeFinalizar();
    for (QPushButton *b : {m_btnNFCe, m_btnPedido, m_btnFinalizar})
        b->setEnabled(fim);
    // Discount and surcharge alter the total against which the payments were typed, so they are
    // open only while no payment is chosen.
    m_pnlDesconto->setEnabled(m_escolhidos->vazia());
}

void TFormReceberPagamento::mostraTroco()
{
    const Currency troco = m_escolhidos->troco();
    m_lblTroco->setText(dinheiro(troco));
    const bool temTroco = troco > Currency();
    m_lblTroco->setVisible(temTroco);
    m_lblTituloTroco->setVisible(temTroco);
}

// Rewrites the edits from the sale's record, null amounts as 0. setText also clears each edit's
// modified flag, so saiCampo does not take these values for typed ones.
void TFormReceberPagamento::mostraVenda()
{
    const auto campo = [this](const char *c) {
        const Field &f = m_venda->qry_venda.field(QString::fromLatin1(c));
        return f.isNull() ? Decimal(0) : f.asDecimal();
    };
    m_edtPercentual->setText(numero(campo("PERCENTUAL")));
    m_edtDesconto->setText(numero(campo("DESCONTO")));
    m_edtPercAcrescimo->setText(numero(campo("PERCENTUAL_ACRESCIMO")));
    m_edtAcrescimo->setText(numero(campo("ACRESCIMO")));
    m_edtCpf->setText(m_venda->qry_venda.field(QStringLiteral("CPF_NOTA")).asString());
    m_edtNome->setText(m_venda->qry_venda.field(QStringLiteral("NOME")).asString());
}

// ---- discount and surcharge

void TFormReceberPagamento::abreDescontoAcrescimo(bool desconto)
{
    if (!m_escolhidos->vazia()) {
        aviso(desconto ? kSemDesconto : kSemAcrescimo);
        return;
    }
    // F10 and F11 just put the focus on the percentage; the sale changes when the edit is left
    // with a new value typed.
    QLineEdit *e = desconto ? m_edtPercentual : m_edtPercAcrescimo;
    e->setFocus();
    e->selectAll();
}

void TFormReceberPagamento::saiCampo(Campo campo)
{
    if (!m_escolhidos->vazia() || !m_venda->qry_venda.isActive())
        return;
    // Both arrays are indexed by the number of the Campo value, so their order must match that of
    // the enumeration; otherwise one edit's amount would be stored in another's field.
    static const char *const nomes[] = {"PERCENTUAL", "DESCONTO", "PERCENTUAL_ACRESCIMO", "ACRESCIMO"};
    QLineEdit *const edits[] = {m_edtPercentual, m_edtDesconto, m_edtPercAcrescimo, m_edtAcrescimo};
    const int i = int(campo);
    // Only a typed value is applied: passing through an edit leaves the other value as it was
    // (10% of 33,33 is 3,33, which would otherwise come back as 9,99%).
    if (!edits[i]->isModified())
        return;
    edits[i]->setModified(false);
    // The record must be in edit mode before its field is set; it may already be in it, and then
    // edit is not called again.
    if (!m_venda->qry_venda.isEditing())
        m_venda->qry_venda.edit();
    m_venda->qry_venda.field(QString::fromLatin1(nomes[i])).setValue(le(edits[i]->text()).roundHalfAwayFromZero(2));
    // The sale works out the matching percentage or value from the one field that was left, and
    // hands back a message when it refuses. An empty text means it was accepted.
    QString recusa;
    switch (campo) {
    case Campo::PercentualDesconto: recusa = m_venda->saiPercentualDesconto(); break;
    case Campo::Desconto: recusa = m_venda->saiDesconto(); break;
    case Campo::PercentualAcrescimo: recusa = m_venda->saiPercentualAcrescimo(); break;
    case Campo::Acrescimo: recusa = m_venda->saiAcrescimo(); break;
    }
    if (!recusa.isEmpty())
        aviso(recusa, QStringLiteral("aviso.png"));
    // Done after a refusal too, so the edits show what the sale really holds and not what was
    // typed. The total must reach m_escolhidos before atualizaValores, which reads the remainder
    // from it.
    m_escolhidos->setFatura(m_venda->fatura());
    mostraVenda();
    atualizaValores();
    m_edtValor->setText(dinheiro(m_escolhidos->fatura()));
}

// ---- customer

bool TFormReceberPagamento::noCliente(QWidget *w) const
{
    // Accepts null, which Qt passes when no widget of the application has the focus.
    return w && (w == m_edtNome || w == m_edtCpf || w == m_grdPessoas);
}

void TFormReceberPagamento::focoMudou(QWidget *antes, QWidget *agora)
{
    // Applying an edit can open a message or move the focus, and each of these raises focusChanged
    // again. m_aplicando drops those nested calls, so one edit is not applied twice.
    if (m_aplicando || !isVisible())
        return;
    if (agora && agora->window() != this)
        return;  // a message box on top: the edit is left only when the focus comes back elsewhere
    m_aplicando = true;
    if (antes == m_edtPercentual)
        saiCampo(Campo::PercentualDesconto);
    else if (antes == m_edtDesconto)
        saiCampo(Campo::Desconto);
    else if (antes == m_edtPercAcrescimo)
        saiCampo(Campo::PercentualAcrescimo);
    else if (antes == m_edtAcrescimo)
        saiCampo(Campo::Acrescimo);
    // Entering the block turns the letter keys off so that a name can be typed. Moving between its
    // own widgets does nothing; leaving it goes through saiCliente, which turns the keys on again.
    if (noCliente(agora) && !noCliente(antes))
        Desabilitar_Acoes();
    else if (noCliente(antes) && !noCliente(agora))
        saiCliente();
    m_aplicando = false;
}

void TFormReceberPagamento::pesquisaCliente()
{
    // The name is searched as it is shown, in capitals: the edit's own upper-casing may come
    // after this signal, and the names are stored in capitals.
    const QString texto = m_edtNome->text().toUpper();
    // vPessoa is the name of the customer last picked, so arriving back at exactly that name needs
    // no new search.
    if (texto == vPessoa)
        return;
    m_nomeDigitado = true;
    m_grdPessoas->show();
    m_pnlCliente->setMinimumHeight(200);
    m_pessoas->close();
    // Typing SIL searches for SIL% at the start of the name, or for %SIL% when the company's
    // setting allows a search by part. The same text, cut to 14 characters, also goes in as the
    // CNPJ pattern.
    m_pessoas->setParam(QStringLiteral("RAZAO"), (m_pesquisaPorParte ? QStringLiteral("%") : QString()) + texto + u'%');
    m_pessoas->setParam(QStringLiteral("CNPJ"), texto.left(14) + u'%');
    m_pessoas->open();
    // Highlights the first match, the one taken if the operator leaves the edit without using the
    // arrows.
    if (!m_pessoas->isEmpty())
        m_grdPessoas->selectRow(0);
}

// Makes the current search result the sale's customer. It is reached by a click on the list or
// from saiCliente when the block is left.
void TFormReceberPagamento::escolheCliente()
{
    if (m_pessoas->isEmpty())
        return;
    m_venda->atribuiCliente(m_pessoas->field(QStringLiteral("CODIGO")).asInteger(),
                            m_pessoas->field(QStringLiteral("RAZAO")).asString(),
                            m_pessoas->field(QStringLiteral("CNPJ")).asString());
    // Stored before the focus moves at the end: after a click, that move runs saiCliente, which
    // must find the name already picked and not choose the customer a second time.
    vPessoa = m_pessoas->field(QStringLiteral("RAZAO")).asString();
    m_nomeDigitado = false;
    m_grdPessoas->hide();
    m_pnlCliente->setMinimumHeight(0);
    mostraVenda();
    Habilitar_Acoes();
    m_grdFormas->setFocus();
}

// Settles the customer block when it is left. The typed CPF/CNPJ is posted first, because
// escolheCliente calls mostraVenda, which reloads that edit from the sale and would discard text
// not yet stored.
void TFormReceberPagamento::saiCliente()
{
    // The CPF/CNPJ typed for the receipt.
    if (m_venda->qry_venda.isActive() && m_edtCpf->text() != m_venda->qry_venda.field(QStringLiteral("CPF_NOTA")).asString()) {
        if (!m_venda->qry_venda.isEditing())
            m_venda->qry_venda.edit();
        // Cut to 20 characters before it goes into the field.
        m_venda->qry_venda.field(QStringLiteral("CPF_NOTA")).setValue(m_edtCpf->text().left(20));
        m_venda->posta();
    }
    // Runs just for a name typed since the last pick. With results, the highlighted one is taken
    // without asking; the question about registering a new person comes when there are none.
    if (m_nomeDigitado && m_edtNome->text() != vPessoa) {
        if (!m_pessoas->isEmpty()) {
            escolheCliente();
            return;
        }
        if (DialogService::instance().criarMensagem(QStringLiteral("ATENÇÃO"), kCadastrarPessoa,
                                                    FuncoesForm::CaminhoIcone(QStringLiteral("pergunta.png")),
                                                    QStringLiteral("QUESTAO"))) {
            // No value means registration is not available here, and the operator is told so. A
            // number above 0 is the code of the person saved; 0 or less falls through without
            // picking anyone.
            const std::optional<int> cadastrado = m_telas.cadastraPessoa(m_edtNome->text().toUpper());
            if (!cadastrado)
                aviso(kCadastroIndisponivel);
            // The search is repeated so that the new person is among the results before locate
            // looks for the code. If the name was saved differently and is not found, the sale
            // keeps the customer it had.
            pesquisaCliente();
            // The person just saved is the sale's customer.
            if (cadastrado.value_or(0) > 0 && m_pessoas->locate(QStringLiteral("CODIGO"), *cadastrado)) {
                escolheCliente();
                return;
            }
        }
    }
    // Reached when nobody was picked: the list closes and the keys come back, with the sale's
    // customer unchanged.
    m_grdPessoas->hide();
    m_pnlCliente->setMinimumHeight(0);
    Habilitar_Acoes();
}

// ---- ending

void TFormReceberPagamento::Finaliza(int tecla)
{
    // The buttons are disabled until the payments cover the sale, but F4, F5 and F6 arrive through
    // tecla regardless, so the test is needed here as well. The key decides the wording of the
    // message.
    if (!m_escolhidos->podeFinalizar()) {
        aviso(tecla == Qt::Key_F4 ? kFinalizarNFCe : tecla == Qt::Key_F5 ? kFinalizarDAV : kFinalizarVenda);
        return;
    }
    // The payments and the change are taken once, before the booking, so the printouts and the
    // change window afterwards use the same figures that were booked.
    const QList<PagamentoSelecionado> pagamentos = m_escolhidos->lista();
    const Currency troco = m_escolhidos->troco();
    bool gravou = false;
    try {
        // The key is not passed on: the booking is the same for all three ends. After a refusal or
        // an error nothing has been written and the screen stays open with its payments, so the
        // operator can correct them or try again.
        gravou = m_recebimento->Finaliza(pagamentos, troco, formasAtivas());
    } catch (const std::exception &e) {
        DialogService::instance().error(QStringLiteral("ERRO"), QString::fromUtf8(e.what()));
        return;
    }
    if (!gravou)
        return;
    var_Finalizou = true;

    // The sale is booked: what follows reports its own failures and never stops the end.
    const auto semFalhar = [](const std::function<void()> &passo) {
        try {
            passo();
        } catch (const std::exception &e) {
            DialogService::instance().error(QStringLiteral("ERRO"), QString::fromUtf8(e.what()));
        }
    };
    if (tecla == Qt::Key_F5) {
        // Each step has its own semFalhar, so an order that fails to print does not keep the cash
        // drawer shut.
        semFalhar([&] { m_telas.imprimePedido(FID_Venda, pagamentos, m_escolhidos->restante()); });
        semFalhar([&] {
            if (m_configuracoes.terminalAtual().usaGaveta)
                m_telas.abreGaveta(FID_Venda);
        });
    } else if (tecla == Qt::Key_F4) {
        semFalhar([&] { m_telas.emiteNFCe(FID_Venda, pagamentos, m_escolhidos->fatura(), troco); });
    } else {
        semFalhar([&] { m_telas.abreGaveta(FID_Venda); });
    }
    semFalhar([&] {
        if (m_configuracoes.empresa().mostrarTroco)
            m_telas.mostraTroco(troco);
    });
    // Set before the dialog ends: the payments are still in the list, and without it closeEvent
    // would refuse to close on their account.
    iLiberarFecharTela = 1;
    done(QDialog::Accepted);
}

// QDialog::reject is deliberately not called, so a cancel from the keyboard cannot close the
// screen and drop the chosen payments.
void TFormReceberPagamento::reject()
{
    // Esc only hides the amount entry; the window's close button is guarded in closeEvent.
    if (m_pnlValor->isVisible()) {
        m_pnlValor->hide();
        m_grdFormas->setFocus();
    }
}

void TFormReceberPagamento::closeEvent(QCloseEvent *event)
{
    // Before the booking, the window closes only when no payment is chosen; the operator has to
    // delete them first to go back to selling.
    if (iLiberarFecharTela == 0 && !m_escolhidos->vazia()) {
        aviso(kFechar);
        event->ignore();
        return;
    }
    event->accept();
    // Calls done directly because reject is overridden above and does not end the dialog.
    done(QDialog::Rejected);
}

}  // namespace kivo
