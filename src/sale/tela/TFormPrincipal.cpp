/*
 * Builds and runs the checkout's main window: widgets, one list of actions behind keys, buttons
 * and menus, the login, the cash session check and the operations on the sale. Sale rules sit in
 * m_venda, m_entrada and m_operacoes; leEntrada copies the fields into m_venda->entrada, those
 * objects work on it and mostraEntrada paints the result. Keys pass from eventFilter to
 * FormKeyDown, which calls a handler or triggers an action that teclaLiberada allows. Login runs
 * inside the constructor, while AberturaPDV, which decides whether selling is possible, waits for
 * the first show and runs again after each cash opening, cash closing or change of operator.
 */
#include "sale/tela/TFormPrincipal.h"

#include "app/TLog.h"

#include "access/TFormUserPerf.h"
#include "access/TUCApplicationMessage.h"
#include "access/TUCFireDACConn.h"
#include "access/TUCSettings.h"
#include "access/TUserControl.h"
#include "access/UCHost.h"
#include "access/UCInstallSettings.h"
#include "app/ConfiguracoesLoja.h"
#include "app/FuncoesForm.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "app/TraducaoTela.h"
#include "app/TFormTerminais.h"
#include "app/reports/TFormParametroEstoqueFiscal.h"
#include "app/reports/TFormParametros.h"
#include "customers/registro/ConfiguracaoConsultas.h"
#include "customers/tela/Ttela_cadastro_pessoa.h"
#include "platform/Clock.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/FecharComAltF4.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ini/IniFile.h"
#include "platform/money/NumberFormat.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "sale/balanca/BalancaPDV.h"
#include "sale/caixa/CaixaPDV.h"
#include "sale/caixa/TFormAbreCaixa.h"
#include "sale/caixa/TFormResumoCaixa.h"
#include "sale/caixa/TFormSuprimentoSangria.h"
#include "sale/impressao/TDMImpressao.h"
#include "sale/importacao/TFormMenuImportar.h"
#include "sale/reimpressao/TFormReimprimirNFCe.h"
#include "sale/reimpressao/TFormReimprimirVenda.h"
#include "settings/atualizacao/ConfiguracaoAtualizacao.h"
#include "settings/atualizacao/TFormAtualizacao.h"
#include "settings/atualizacao/TXPAdAutoUpdate.h"
#include "settings/bd/TFormConfiguracaoBaseDados.h"
#include "sale/tela/OperacoesVenda.h"
#include "sale/tela/TFormAlterarPreco.h"
#include "sale/tela/TFormConsultaVendedor.h"
#include "sale/tela/TFormGrade.h"
#include "sale/tela/TFormObservacao.h"
#include "sale/tela/TFormPesquisaPrincipal.h"
#include "sale/tela/TFormSerial.h"
#include "sale/tela/TFormSobre.h"
#include "sale/tela/TFormSplash.h"
#include "sale/tela/VerificacaoCaixa.h"
#include "sale/venda/EntradaItem.h"
#include "sale/venda/VendaPDV.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace kivo {

namespace {


// Doubles as the login state: the login handler stores this text in vNomeTela and liberado()
// compares with it. HostPDV::setNomeTela writes the same field, so any other text there makes the
// window count as not logged in.
const QString kLiberado = QStringLiteral("Liberado");
// Banner for a checkout ready for its next sale. MostraCaixa picks it when the item query is
// closed or empty, and "CAIXA OCUPADO" when lines are already there.
const QString kCaixaLivre = QStringLiteral("CAIXA LIVRE");
// Dynamic property of btnCaixa that holds what the button does next: 1 opens the cash, 2 closes
// it. The button's caption and this number are changed together, since Action_Caixa looks at the
// number only.
const char *const kTag = "Tag";

// The item list: quantities and values in the sale's formats.
class ModeloItens : public DatasetTableModel {
public:
    // The column names are also the field names that data() looks up, and their order counts:
    // criaTela stretches section 1, which must stay the description.
    ModeloItens(VendaPDV &venda, QObject *pai) : DatasetTableModel(venda.qryItem, pai), m_venda(venda)
    {
        addColumn(QStringLiteral("ITEM"), QStringLiteral("ITEM"));
        addColumn(QStringLiteral("DESCRICAO_SL"), QStringLiteral("DESCRIÇÃO"));
        addColumn(QStringLiteral("QTD"), QStringLiteral("QTD"));
        addColumn(QStringLiteral("PRECO"), QStringLiteral("PREÇO"));
        addColumn(QStringLiteral("VALOR_ITEM"), QStringLiteral("TOTAL"));
    }

    // Takes over alignment for all columns and the display text of the three numeric ones; the
    // remaining roles, and the text of ITEM and DESCRICAO_SL, come from the base model.
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        if (!indice.isValid())
            return {};
        const QString campo = fieldNameAt(indice.column());
        if (papel == Qt::TextAlignmentRole)
            return campo == u"DESCRICAO_SL" ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (papel != Qt::DisplayRole || campo == u"DESCRICAO_SL" || campo == u"ITEM")
            return DatasetTableModel::data(indice, papel);
        // A column whose field is not in the query gives a blank cell instead of a failed read.
        const Field *f = m_venda.qryItem.findField(campo);
        if (!f)
            return {};
        // Read by row number and not from the current record, so each painted row shows its own
        // values wherever the dataset's cursor stands.
        const Decimal valor = FieldValue::toDecimal(m_venda.qryItem.valueAt(indice.row(), f->index()));
        return campo == u"QTD" ? NumberFormat::format(m_formatoQtd, valor) : NumberFormat::money(valor);
    }

    // Only stores the text and sends no dataChanged; the cells take the new format when they are
    // next painted. mostraEntrada passes the sale's format here each time it runs.
    void setFormatoQuantidade(const QString &formato) { m_formatoQtd = formato; }

private:
    // A reference to the window's sale object, so the model must be deleted before that object;
    // the window's destructor sees to it.
    VendaPDV &m_venda;
    QString m_formatoQtd = QStringLiteral("#,##0.000");
};

// The user access control's view of this program.
class HostPDV : public UCHost {
public:
    // Holds references to the program's data and session, so both must outlive it. `encerra` is
    // the window's way out: the access control ends the program through it without knowing the
    // window.
    HostPDV(TDados &dados, SessaoCaixa &sessao, std::function<void()> encerra)
        : m_dados(dados), m_sessao(sessao), m_encerra(std::move(encerra))
    {
    }
    void setNomeTela(const QString &nome) override { m_sessao.vNomeTela = nome; }
    void encerraAplicacao() override { m_encerra(); }
    QString configIniPath() const override { return m_dados.configIni(); }
    QString nomeComputador() const override { return m_dados.Getcomputer(); }

private:
    TDados &m_dados;
    SessaoCaixa &m_sessao;
    std::function<void()> m_encerra;
};

// One row of the action table. The name is plain Latin-1 and becomes the QAction's objectName, by
// which acao() finds it; the title is UTF-8; an empty key means the action gets no shortcut.
struct DefinicaoAcao {
    const char *nome;
    const char *titulo;
    const char *tecla;
};

// ActionList_Menu, in its order: a key reaches the first action that has it (Alt+F2 is the
// item price change, not the note). The three cash items are rights like the others; F9 is the
// withdrawal's key, the one its menu item shows.
const DefinicaoAcao kAcoes[] = {
    {"Action_Ajuda", "Ajuda", "F1"},
    {"Action_Caixa", "Caixa", ""},
    {"Action_Vendedor", "VENDEDOR", "F3"},
    {"Action_Pesquisar", "Pesquisar", "F4"},
    {"Action_Finalizar", "Finalizar", "F5"},
    {"Action_Excluir", "Excluir", "F6"},
    {"Action_Cancelar", "Cancelar", "F7"},
    {"Action_Importar", "Importar", "F11"},
    {"Action_AbrirGaveta", "ABRIR GAVETA", "Alt+F1"},
    {"Action_Receber", "RECEBER CONTA [ALT +F7]", "Alt+F7"},
    {"Action_Cliente", "Clientes", "Alt+F8"},
    {"Action_Reimprimir", "Imprimir NFCe", "Alt+F6"},
    {"Action_TEF", "TEF", "Alt+F4"},
    {"Action_Desconto", "Desconto Item", "Alt+F2"},
    {"Action_ReiimprimeVenda", "Reiimprimir Venda", "Alt+F9"},
    {"Action_MenuFiscal", "Menu Fiscal", "F10"},
    {"ActionObservacao", "OBSERVAÇÃO DA VENDA", "Alt+F2"},
    {"ActionConfiguracao", "CONFIGURAÇÕES", ""},
    {"ActionConfiguracaoBase", "CONFIGURAÇÕES BASE DE DADOS", ""},
    {"Action_LerPeso", "Ler Peso", "Ctrl+P"},
    {"Action_Busca", "Busca Preço", "Alt+F3"},
    {"Action_ImprimePedido", "Imprimir Pedido", "Alt+F5"},
    {"Action_CadastrarUsuario", "Cadastrar Usuário", "Ctrl+U"},
    {"Action_AlterarUsuario", "Alterar Usuário", "Ctrl+S"},
    {"Action_Logoff", "Logoff", "Ctrl+L"},
    {"Action_ResumoCaixa", "RESUMO DO CAIXA", ""},
    {"Action_RetiradaCaixa", "RETIRADA CAIXA (F9)", "F9"},
    {"Action_SuprimentoCaixa", "SUPRIMENTO CAIXA", ""},
};

QPushButton *botao(const QString &texto, const QString &nome, QWidget *pai, const QString &cor = QStringLiteral("#1f4e79"))
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // A click must not pull the focus out of the entry fields: giving it back to the code field
    // would be a FocusIn, which runs the entry rules again in eventFilter.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(44);
    // The disabled look is part of the style because habilitacampos greys out most of these
    // buttons while the cash is closed, and a plain background rule would hide that state.
    b->setStyleSheet(QStringLiteral(
                         "QPushButton { background: %1; color: white; font-weight: bold; font-size: 10pt; border-radius: 4px; padding: 4px; }"
                         "QPushButton:disabled { background: #9aa5b1; color: #e8e8e8; }")
                         .arg(cor));
    return b;
}

QLabel *titulo(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setStyleSheet(QStringLiteral("color: #1f4e79; font-weight: bold; font-size: 10pt;"));
    return l;
}

}  // namespace

// Delegates with the options Opcoes() starts with, so both constructors share one creation order
// and one login.
TFormPrincipal::TFormPrincipal(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, TDMEstoque &estoque,
                               QWidget *parent)
    : TFormPrincipal(dados, configuracoes, sessao, estoque, Opcoes(), parent)
{
}

// The callbacks taken from `opcoes` are optional. Those this window calls itself are tested first,
// and an empty one leads to a message, a refusal or a skipped step, depending on the operation.
// The order in the body matters: the item model needs m_venda, the menus need the actions, and the
// login in FormCreate needs them all.
TFormPrincipal::TFormPrincipal(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, TDMEstoque &estoque,
                               const Opcoes &opcoes, QWidget *parent)
    : QMainWindow(parent), m_dados(dados), m_configuracoes(configuracoes), m_sessao(sessao),
      m_receberPagamento(opcoes.receberPagamento), m_supervisor(opcoes.supervisor), m_contasReceber(opcoes.contasReceber),
      m_impressao(opcoes.impressao), m_testaSat(opcoes.testaSat), m_reimprimeNFCe(opcoes.reimprimeNFCe),
      m_notasOffline(opcoes.notasOffline), m_pendenciasFiscais(opcoes.pendenciasFiscais),
      m_abrirGaveta(opcoes.abrirGaveta), m_administrativoTef(opcoes.administrativoTef)
{
    setObjectName(QStringLiteral("FormPrincipal"));
    setWindowTitle(QStringLiteral("PDV"));
    // The default posts quit() to the event loop rather than calling it: the login can ask for the
    // end while this constructor still runs, and a direct quit() does nothing when no event loop
    // is running.
    aoEncerrar = opcoes.aoEncerrar ? opcoes.aoEncerrar
                                   : [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    // The scale comes before the sale that is given a pointer to it. m_entrada and m_operacoes are
    // built on the same *m_venda, so they share one sale and one entry area with the window.
    m_balanca = std::make_unique<BalancaPDV>(m_dados, m_configuracoes);
    m_venda = std::make_unique<VendaPDV>(m_dados, m_configuracoes, m_sessao, estoque);
    m_venda->setTela(this);
    m_venda->setBalanca(m_balanca.get());
    m_entrada = std::make_unique<EntradaItem>(*m_venda);
    m_operacoes = std::make_unique<OperacoesVenda>(*m_venda);
    criaTela();
    criaAcoes();
    // The printing object is not owned here; this callback only lets it report where a receipt
    // went, so that the status bar can show it.
    if (m_impressao)
        m_impressao->aoImprimir = [this](const QString &destino) { mostraImpressao(destino); };
    criaMenus();
    // Installed on the application, so that keys are seen whichever child has the focus. It comes
    // after criaMenus because eventFilter looks up an item of ppmMenu for key events.
    qApp->installEventFilter(this);
    FormCreate(opcoes);
}

TFormPrincipal::~TFormPrincipal()
{
    // Taken off first: events can still arrive during the teardown, and eventFilter uses menus and
    // sale objects that are about to go.
    qApp->removeEventFilter(this);
    // The callback captures this window while the printing object may live on, so it has to be
    // cleared here.
    if (m_impressao)
        m_impressao->aoImprimir = nullptr;
    // The access control logs the user out through its connector: it goes first.
    delete m_userControl;
    m_userControl = nullptr;
    // As a child of the window the model would be deleted by QObject, after the m_venda member it
    // refers to has been destroyed. Deleting it here keeps the order right.
    delete m_modeloItens;
    m_modeloItens = nullptr;
    // The sale holds plain pointers to the window and the scale. Both are cleared before the
    // members are destroyed, so that nothing calls back into a half-destroyed window.
    m_venda->setTela(nullptr);
    m_venda->setBalanca(nullptr);
}

bool TFormPrincipal::liberado() const { return m_sessao.vNomeTela == kLiberado; }

// Finds an action by the name given in kAcoes and returns null for an unknown one. Many callers
// use the result without a test, so a name changed in the table must be changed at every place
// that spells it out.
QAction *TFormPrincipal::acao(const QString &nome) const
{
    for (QAction *a : ActionList_Menu)
        if (a->objectName() == nome)
            return a;
    return nullptr;
}

int TFormPrincipal::tagCaixa() const { return btnCaixa->property(kTag).toInt(); }

// ---- the window

void TFormPrincipal::criaTela()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlPrincipal"));
    // The object name in the selector keeps this background on the central widget; without it the
    // rule would spread to every child.
    central->setStyleSheet(QStringLiteral("#pnlPrincipal { background: #eef3f8; }"));
    setCentralWidget(central);
    auto *raiz = new QVBoxLayout(central);
    raiz->setContentsMargins(8, 8, 8, 8);

    // Header: checkout, sale number, operator, and the hidden button that fetches a new version.
    auto *topo = new QWidget(central);
    // Written without a selector, so the labels in the header take the dark background too;
    // painelFiscal replaces it with its own colour in mostraNotasOffline.
    topo->setStyleSheet(QStringLiteral("background: #0b3d5c; border-radius: 4px;"));
    auto *topoLayout = new QHBoxLayout(topo);
    lblCaixa = new QLabel(QStringLiteral("CX: "), topo);
    lblNumeroVenda = new QLabel(topo);
    lblUsuario = new QLabel(topo);
    for (QLabel *l : {lblCaixa, lblNumeroVenda, lblUsuario})
        l->setStyleSheet(QStringLiteral("color: white; font-size: 14pt; font-weight: bold;"));
    lblNumeroVenda->setObjectName(QStringLiteral("lblNumeroVenda"));
    topoLayout->addWidget(lblCaixa);
    topoLayout->addStretch(1);
    topoLayout->addWidget(lblNumeroVenda);
    topoLayout->addStretch(1);
    // Offline NFC-e pending or just sent, where the operator looks at every sale.
    painelFiscal = new QLabel(topo);
    painelFiscal->setObjectName(QStringLiteral("painelFiscal"));
    painelFiscal->hide();
    topoLayout->addWidget(painelFiscal);
    topoLayout->addWidget(lblUsuario);
    SpeedButtonAtualizar = new QToolButton(topo);
    SpeedButtonAtualizar->setObjectName(QStringLiteral("SpeedButtonAtualizar"));
    SpeedButtonAtualizar->setText(QStringLiteral("⟳"));
    SpeedButtonAtualizar->setToolTip(QStringLiteral(" HÁ UMA VERSÃO DISPONIVEL PARA ATUALIZAÇÃO..."));
    SpeedButtonAtualizar->hide();
    connect(SpeedButtonAtualizar, &QToolButton::clicked, this, &TFormPrincipal::SpeedButtonAtualizarClick);
    topoLayout->addWidget(SpeedButtonAtualizar);
    // Parented to the window rather than made in the click handler, because an update goes on
    // while the operator keeps selling.
    XPAd = new TXPAdAutoUpdate(this);
    XPAd->setObjectName(QStringLiteral("XPAd"));
    raiz->addWidget(topo);

    lblDescricao = new QLabel(kCaixaLivre, central);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    lblDescricao->setAlignment(Qt::AlignCenter);
    lblDescricao->setMinimumHeight(56);
    // A long description is cut at the screen's edge; it never widens the window past it.
    lblDescricao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblDescricao->setStyleSheet(QStringLiteral(
        "background: white; color: #0b3d5c; font-size: 22pt; font-weight: bold; border: 2px solid #1f4e79; border-radius: 4px;"));
    raiz->addWidget(lblDescricao);

    auto *corpo = new QHBoxLayout;
    raiz->addLayout(corpo, 1);

    // Left: the entry area and the buttons.
    auto *esquerdo = new QWidget(central);
    esquerdo->setObjectName(QStringLiteral("pnlEsquerdo"));
    auto *esq = new QVBoxLayout(esquerdo);
    esq->setContentsMargins(0, 0, 0, 0);
    const QString estiloCampo = QStringLiteral(
        "QLineEdit { font-size: 22pt; font-weight: bold; padding: 4px; border: 2px solid #1f4e79; border-radius: 4px; background: white; }"
        "QLineEdit:disabled { background: #dde3ea; }");
    lblQtde = titulo(QStringLiteral("QUANTIDADE [F8]"), esquerdo);
    // Starts at one unit, so that reading a code alone sells one piece. AberturaPDV later writes
    // the same 1 in the sale's own quantity format.
    edt_Qtde = new QLineEdit(QStringLiteral("1"), esquerdo);
    edt_Qtde->setObjectName(QStringLiteral("edt_Qtde"));
    edt_Qtde->setAlignment(Qt::AlignRight);
    lblCodigo = titulo(QStringLiteral("CÓDIGO DO PRODUTO [F12]"), esquerdo);
    edt_codigo_barras = new QLineEdit(esquerdo);
    edt_codigo_barras->setObjectName(QStringLiteral("edt_codigo_barras"));
    for (QLineEdit *e : {edt_Qtde, edt_codigo_barras})
        e->setStyleSheet(estiloCampo);
    esq->addWidget(lblQtde);
    esq->addWidget(edt_Qtde);
    esq->addWidget(lblCodigo);
    esq->addWidget(edt_codigo_barras);
    auto *valores = new QGridLayout;
    lblPrecoTitulo = titulo(QStringLiteral("VALOR UNITÁRIO"), esquerdo);
    lblPreco = new QLabel(QStringLiteral("0,00"), esquerdo);
    lblPreco->setObjectName(QStringLiteral("lblPreco"));
    auto *totalTitulo = titulo(QStringLiteral("TOTAL DO ITEM"), esquerdo);
    lblTotalItem = new QLabel(QStringLiteral("0,00"), esquerdo);
    lblTotalItem->setObjectName(QStringLiteral("lblTotalItem"));
    for (QLabel *l : {lblPreco, lblTotalItem}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold; background: white; border: 1px solid #9aa5b1; padding: 4px;"));
    }
    valores->addWidget(lblPrecoTitulo, 0, 0);
    valores->addWidget(totalTitulo, 0, 1);
    valores->addWidget(lblPreco, 1, 0);
    valores->addWidget(lblTotalItem, 1, 1);
    esq->addLayout(valores);
    // Used in confirm mode only: edt_codigo_barrasExit shows it with the product's price, and
    // confirmaItem reads, hides and clears it.
    edtPrecoConfirma = new QLineEdit(esquerdo);
    edtPrecoConfirma->setObjectName(QStringLiteral("edtPrecoConfirma"));
    edtPrecoConfirma->setPlaceholderText(QStringLiteral("PREÇO (ENTER CONFIRMA)"));
    edtPrecoConfirma->setAlignment(Qt::AlignRight);
    edtPrecoConfirma->setStyleSheet(estiloCampo);
    edtPrecoConfirma->hide();
    esq->addWidget(edtPrecoConfirma);
    esq->addStretch(1);

    auto *botoes = new QGridLayout;
    btnMenuFiscal = botao(QStringLiteral("MENU FISCAL [F10]"), QStringLiteral("btnMenuFiscal"), esquerdo);
    btnPesquisar = botao(QStringLiteral("PESQUISAR [F4]"), QStringLiteral("btnPesquisar"), esquerdo);
    btnMaisOpcoes = botao(QStringLiteral("MAIS OPÇÕES [F1]"), QStringLiteral("btnMaisOpcoes"), esquerdo);
    btnExcluir = botao(QStringLiteral("EXCLUIR ITEM [F6]"), QStringLiteral("btnExcluir"), esquerdo);
    btnCaixa = botao(QStringLiteral("ABRIR CAIXA (F2)"), QStringLiteral("btnCaixa"), esquerdo, QStringLiteral("#2e7d32"));
    btnCaixa->setProperty(kTag, 1);
    btnDesconto = botao(QStringLiteral("DESC. ITEM [ALT + F12]"), QStringLiteral("btnDesconto"), esquerdo);
    btnReceber = botao(QStringLiteral("RECEBER CONTA [ALT +F7]"), QStringLiteral("btnReceber"), esquerdo);
    btnImportar = botao(QStringLiteral("IMPORTAR [F11]"), QStringLiteral("btnImportar"), esquerdo);
    // The list's order is the order on the screen, two per row: index 4, the cash button, lands in
    // row 4 / 2 = 2 and column 4 % 2 = 0, with the discount at its right.
    const QList<QPushButton *> lista = {btnMenuFiscal, btnPesquisar, btnMaisOpcoes, btnExcluir,
                                        btnCaixa, btnDesconto, btnReceber, btnImportar};
    for (int i = 0; i < lista.size(); ++i)
        botoes->addWidget(lista.at(i), i / 2, i % 2);
    esq->addLayout(botoes);
    corpo->addWidget(esquerdo);

    // Right: the item list (or the empty-sale card), the total and the sale's buttons.
    auto *direito = new QWidget(central);
    direito->setObjectName(QStringLiteral("pnlDireito"));
    auto *dir = new QVBoxLayout(direito);
    dir->setContentsMargins(0, 0, 0, 0);
    // Holds two pages, the picture and the item list; mostraCard picks the page from the state of
    // the sale.
    cards = new QStackedWidget(direito);
    imgFundo = new QLabel(cards);
    imgFundo->setObjectName(QStringLiteral("imgFundo"));
    imgFundo->setAlignment(Qt::AlignCenter);
    imgFundo->setText(QStringLiteral("KIVO PDV"));
    imgFundo->setStyleSheet(QStringLiteral("background: white; color: #b7c6d6; font-size: 44pt; font-weight: bold; border: 1px solid #9aa5b1;"));
    imgFundo->installEventFilter(this);
    grdItens = new QTableView(cards);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItens->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItens->verticalHeader()->hide();
    grdItens->setAlternatingRowColors(true);
    grdItens->setStyleSheet(QStringLiteral(
        "QTableView { font-size: 12pt; background: white; alternate-background-color: #f2f6fa; }"
        "QHeaderView::section { background: #1f4e79; color: white; font-weight: bold; padding: 4px; }"));
    // The model is bound to m_venda's item query for its whole life; opening another sale changes
    // the rows and not the model.
    auto *modelo = new ModeloItens(*m_venda, this);
    m_modeloItens = modelo;
    grdItens->setModel(modelo);
    grdItens->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Valid only after setModel, since the section must exist. The description takes the spare
    // width while the numeric columns stay as wide as their contents.
    grdItens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Connected after setModel, which gives the view a new selection model. Choosing a row moves
    // the dataset's current record, which the delete and price operations act on. The comparison
    // stops the loop when mostraCard selects the row the model is already on.
    connect(grdItens->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &atual) {
        if (atual.isValid() && atual.row() != m_modeloItens->currentRow())
            m_modeloItens->setCurrentRow(atual.row());
    });
    cards->addWidget(imgFundo);
    cards->addWidget(grdItens);
    dir->addWidget(cards, 1);
    auto *totalLinha = new QHBoxLayout;
    auto *subTitulo = new QLabel(QStringLiteral("TOTAL DA VENDA  R$"), direito);
    subTitulo->setStyleSheet(QStringLiteral("color: white; font-size: 16pt; font-weight: bold;"));
    lblSubTotal = new QLabel(QStringLiteral("0,00"), direito);
    lblSubTotal->setObjectName(QStringLiteral("lblSubTotal"));
    lblSubTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSubTotal->setStyleSheet(QStringLiteral("color: white; font-size: 30pt; font-weight: bold;"));
    auto *totalCaixa = new QWidget(direito);
    totalCaixa->setStyleSheet(QStringLiteral("background: #0b3d5c; border-radius: 4px;"));
    totalCaixa->setLayout(totalLinha);
    totalLinha->addWidget(subTitulo);
    totalLinha->addWidget(lblSubTotal, 1);
    dir->addWidget(totalCaixa);
    auto *fim = new QHBoxLayout;
    btnCancelar = botao(QStringLiteral("CANCELAR VENDA | F7"), QStringLiteral("btnCancelar"), direito, QStringLiteral("#b71c1c"));
    btnFinalizar = botao(QStringLiteral("FINALIZAR VENDA | F5"), QStringLiteral("btnFinalizar"), direito, QStringLiteral("#2e7d32"));
    fim->addWidget(btnCancelar);
    fim->addWidget(btnFinalizar);
    dir->addLayout(fim);
    corpo->addWidget(direito, 1);

    // Status bar: company, computer, IP, user.
    painelEmpresa = new QLabel(this);
    painelComputador = new QLabel(this);
    painelIp = new QLabel(this);
    painelUsuario = new QLabel(this);
    for (QLabel *p : {painelEmpresa, painelComputador, painelIp, painelUsuario}) {
        p->setStyleSheet(QStringLiteral("font-size: 8pt;"));
        // Only the company panel has a stretch factor, so it alone grows with the window.
        statusBar()->addWidget(p, p == painelEmpresa ? 1 : 0);
    }
    // Where the last receipt went (a printer or a file), or why it did not print.
    painelImpressao = new QLabel(this);
    painelImpressao->setObjectName(QStringLiteral("painelImpressao"));
    painelImpressao->setStyleSheet(QStringLiteral("font-size: 8pt;"));
    // A permanent widget sits at the right end and is not covered by temporary status messages, so
    // the last destination stays readable.
    statusBar()->addPermanentWidget(painelImpressao);

    edt_codigo_barras->installEventFilter(this);
    edt_Qtde->installEventFilter(this);
    edtPrecoConfirma->installEventFilter(this);
}

void TFormPrincipal::criaAcoes()
{
    for (const DefinicaoAcao &d : kAcoes) {
        auto *a = new QAction(QString::fromUtf8(d.titulo), this);
        a->setObjectName(QString::fromLatin1(d.nome));
        // Actions such as the cash summary have no key. Their shortcut stays empty and acaoDaTecla
        // passes over them.
        if (*d.tecla)
            a->setShortcut(QKeySequence(QString::fromLatin1(d.tecla)));
        // The form reads every key itself (FormKeyDown): the shortcuts are shown, not bound.
        a->setShortcutContext(Qt::WidgetShortcut);
        addAction(a);
        ActionList_Menu.append(a);
    }
    // Ties an action to a member function and drops the checked flag that triggered() carries. The
    // name must exist in kAcoes, as the result of acao() goes straight to connect().
    auto liga = [this](const char *nome, void (TFormPrincipal::*passo)()) {
        connect(acao(QString::fromLatin1(nome)), &QAction::triggered, this, [this, passo] { (this->*passo)(); });
    };
    liga("Action_Finalizar", &TFormPrincipal::Action_FinalizarExecute);
    liga("Action_Excluir", &TFormPrincipal::Action_ExcluirExecute);
    liga("Action_Cancelar", &TFormPrincipal::Action_CancelarExecute);
    liga("Action_Desconto", &TFormPrincipal::Action_DescontoExecute);
    liga("Action_Vendedor", &TFormPrincipal::Action_VendedorExecute);
    liga("Action_Pesquisar", &TFormPrincipal::Action_PesquisarExecute);
    liga("ActionObservacao", &TFormPrincipal::ActionObservacaoExecute);
    liga("Action_AbrirGaveta", &TFormPrincipal::Action_AbrirGavetaExecute);
    liga("Action_ResumoCaixa", &TFormPrincipal::mmi_ResumoCaixaClick);
    liga("Action_RetiradaCaixa", &TFormPrincipal::mmi_RetiradaCaixaClick);
    liga("Action_SuprimentoCaixa", &TFormPrincipal::mmi_SuprimentoCaixaClick);
    connect(acao(QStringLiteral("Action_Caixa")), &QAction::triggered, this, [this] {
        // A terminal that is no cash register has its cash button disabled.
        if (!btnCaixa->isVisible() || !btnCaixa->isEnabled())
            return;
        // One action serves opening and closing: 2 in the button's tag closes, any other value
        // opens. The tag is read at the moment of the click, after the last cash check has set it.
        tagCaixa() == 2 ? EncerraCaixa() : IniciaCaixa();
    });
    connect(acao(QStringLiteral("Action_Ajuda")), &QAction::triggered, this, [this] {
        // popup() returns at once, unlike exec(). While the menu is up, eventFilter leaves the
        // keys alone, so the arrows and Enter work in the menu.
        ppmMenu->popup(btnMaisOpcoes->mapToGlobal(QPoint(0, btnMaisOpcoes->height())));
    });
    connect(acao(QStringLiteral("Action_MenuFiscal")), &QAction::triggered, this, [this] {
        PopupMenuMenuFiscal->popup(btnMenuFiscal->mapToGlobal(QPoint(0, btnMenuFiscal->height())));
    });
    liga("Action_Importar", &TFormPrincipal::Action_ImportarExecute);
    liga("Action_Reimprimir", &TFormPrincipal::Action_ReimprimirExecute);
    liga("Action_ReiimprimeVenda", &TFormPrincipal::Action_ReiimprimeVendaExecute);
    liga("ActionConfiguracaoBase", &TFormPrincipal::ActionConfiguracaoBaseExecute);
    liga("ActionConfiguracao", &TFormPrincipal::ActionConfiguracaoExecute);
    liga("Action_TEF", &TFormPrincipal::Action_TEFExecute);
    const std::pair<const char *, const char *> futuras[] = {
        {"Action_Receber", "RECEBER CONTA"},
        {"Action_Cliente", "CADASTRAR CLIENTE"},
    };
    for (const auto &[nome, funcao] : futuras) {
        const QString texto = QString::fromUtf8(funcao);
        if (qstrcmp(nome, "Action_Receber") == 0) {
            connect(acao(QString::fromLatin1(nome)), &QAction::triggered, this, [this] { Action_ReceberExecute(); });
            continue;
        }
        if (qstrcmp(nome, "Action_Cliente") == 0) {
            connect(acao(QString::fromLatin1(nome)), &QAction::triggered, this, [this] { mmi_ClienteClick(); });
            continue;
        }
        connect(acao(QString::fromLatin1(nome)), &QAction::triggered, this, [this, texto] { naoDisponivel(texto); });
    }

    // A button triggers its action instead of calling the handler, so button, menu item and key
    // end in the same code, and a disabled action stays silent for all of them.
    auto aciona = [this](QPushButton *b, const char *nome) {
        QAction *a = acao(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
    };
    aciona(btnMenuFiscal, "Action_MenuFiscal");
    aciona(btnPesquisar, "Action_Pesquisar");
    aciona(btnMaisOpcoes, "Action_Ajuda");
    aciona(btnExcluir, "Action_Excluir");
    aciona(btnCaixa, "Action_Caixa");
    aciona(btnDesconto, "Action_Desconto");
    aciona(btnReceber, "Action_Receber");
    aciona(btnImportar, "Action_Importar");
    aciona(btnCancelar, "Action_Cancelar");
    aciona(btnFinalizar, "Action_Finalizar");
}

void TFormPrincipal::criaMenus()
{
    ppmMenu = new QMenu(this);
    ppmMenu->setObjectName(QStringLiteral("ppmMenu"));
    // Adds an entry to ppmMenu and names it. The names are keys: habilitacampos, teclaLiberada and
    // the handlers find the entries through menuItem and read or set their enabled state.
    auto item = [this](const char *nome, const QString &texto, const std::function<void()> &passo) {
        QAction *a = ppmMenu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, passo);
        return a;
    };
    // Returns a step that looks the action up when the entry is chosen. The name is copied into
    // the closure, so nothing refers to the local variable after criaMenus ends.
    auto dispara = [this](const char *nome) {
        const QString n = QString::fromLatin1(nome);
        return [this, n] { acao(n)->trigger(); };
    };
    item("A3", QStringLiteral("AJUDA (F1)"), [this] {
        TFormSobre sobre(m_dados, m_configuracoes.empresa(), this);
        sobre.exec();
    });
    item("V1", QStringLiteral("VENDEDOR (F3)"), dispara("Action_Vendedor"));
    // Alt+F2 reaches the item price change first: the note is reached here only.
    item("MenuItemObservacao", QStringLiteral("OBSERVAÇÃO DA VENDA"), dispara("ActionObservacao"));
    item("mmi_ResumoCaixa", QStringLiteral("RESUMO DO CAIXA"), dispara("Action_ResumoCaixa"));
    item("mmi_RetiradaCaixa", QStringLiteral("RETIRADA CAIXA (F9)"), dispara("Action_RetiradaCaixa"));
    // F10 is the fiscal menu's key: the supply is reached from this menu.
    item("mmi_SuprimentoCaixa", QStringLiteral("SUPRIMENTO CAIXA"), dispara("Action_SuprimentoCaixa"));
    item("MenuItemAbrirGaveta", QStringLiteral("ABRIR GAVETA (Alt+F1)"), dispara("Action_AbrirGaveta"));
    item("mmi_admtef", QStringLiteral("ADMINISTRATIVO TEF (Alt+F4)"), dispara("Action_TEF"));
    item("mmi_ReimprimirNFCe", QStringLiteral("REIMPRIMIR NFCe (Alt+F6)"), dispara("Action_Reimprimir"));
    item("mmi_Cliente", QStringLiteral("CADASTRAR CLIENTE (Alt+F8)"), dispara("Action_Cliente"));
    item("mmi_ReimprirVenda", QStringLiteral("REIMPRIMIR VENDAS (Alt+F9)"), dispara("Action_ReiimprimeVenda"));
    item("MenuItemConfiguracao", QStringLiteral("CONFIGURAÇÕES"), dispara("ActionConfiguracao"));
    item("MenuItemConfiguracaoBase", QStringLiteral("CONFIGURAÇÕES BASE DE DADOS"), dispara("ActionConfiguracaoBase"));
    // Reads the company and the layout numbers again and applies them at once, so a changed
    // setting needs no restart.
    item("A1", QStringLiteral("ATUALIZAR CONFIGURAÇÕES"), [this] { executa([this] { CarregaLayout(); }); });

    PopupMenuMenuFiscal = new QMenu(this);
    PopupMenuMenuFiscal->setObjectName(QStringLiteral("PopupMenuMenuFiscal"));
    PopupMenuMenuFiscal->addAction(QStringLiteral("Identificação do PAF-NFC-e"), this, &TFormPrincipal::identificacaoPaf);
    QMenu *registro = PopupMenuMenuFiscal->addMenu(QStringLiteral("Registro PAF-NFC-e"));
    registro->addAction(QStringLiteral("Estoque Fiscal"), this, [this] {
        TFormParametroEstoqueFiscal parametros(m_dados, this);
        parametros.exec();
    });
    PopupMenuMenuFiscal->addAction(QStringLiteral("Vendas Identificadas CPF/CNPJ"), this, [this] {
        TFormParametros parametros(m_dados, this);
        parametros.vtipo = QStringLiteral("4");
        parametros.exec();
    });
    // With this policy a right click opens the same fiscal menu at the mouse position, while a
    // left click goes through Action_MenuFiscal and opens it under the button.
    btnMenuFiscal->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnMenuFiscal, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenuMenuFiscal->popup(btnMenuFiscal->mapToGlobal(p)); });
}

// The cash summary of the operator's session; with `soVer` only shown. True when it allowed
// the closing.
static bool mostraResumoCaixa(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, QWidget *pai, bool soVer)
{
    // The dialog stays alive until its vPodeFecharCaixa has been read, since the answer is a field
    // of the dialog and not the result of exec().
    TFormResumoCaixa resumo(dados, configuracoes, sessao, pai);
    resumo.setWindowTitle(QStringLiteral("Resumo Caixa - Usuário:") + sessao.vUsuario);
    resumo.FUsuario = QString::number(sessao.idUsuario);
    resumo.FLote = sessao.Lote;
    resumo.Tag = 1;
    resumo.VwResumo = soVer;
    resumo.exec();
    return resumo.vPodeFecharCaixa;
}

// Looks through the menu's direct entries, not its submenus, and returns null when the name is
// missing. Several callers use the result untested, so a name such as "mmi_ReimprirVenda" must be
// spelled the same in criaMenus and wherever it is looked up.
static QAction *menuItem(QMenu *menu, const QString &nome)
{
    for (QAction *a : menu->actions())
        if (a->objectName() == nome)
            return a;
    return nullptr;
}

// ---- creation and login

void TFormPrincipal::FormCreate(const Opcoes &opcoes)
{
    // Left behind by the switch to a new version.
    for (const QString &sobra : {NomeSistema() + QStringLiteral("_old"), QStringLiteral("KivoPDV.zip")})
        QFile::remove(QDir(m_dados.pastaPrograma()).filePath(sobra));
    // A session without a primary screen yields null; the window then keeps its default geometry.
    if (QScreen *tela = QGuiApplication::primaryScreen()) {
        // The screen less what the desktop keeps for its panels.
        setGeometry(tela->availableGeometry());
    }
    m_sessao.FTIpoPDV = QStringLiteral("PDV");
    m_entrada->prepara();
    // A failure here, such as an unreachable database, is shown and the start goes on to the
    // splash and the login, which report their own errors.
    try {
        // A row the back office made without a terminal number gets one here; the screen mode
        // is "PDV".
        m_dados.ChecaPDV(m_sessao);
        m_dados.AtualizaTerminal();
        if (m_configuracoes.terminal().cadastrado)
            lblCaixa->setText(QStringLiteral("CX: ") + m_configuracoes.terminal().frente);
        m_venda->parametros();
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
    }
    {
        // The inner block destroys the splash before the login begins, so the two dialogs never
        // overlap.
        TFormSplash splash(m_dados, m_configuracoes.empresa(), opcoes.esperaSplash, this);
        splash.exec();
    }
    login(opcoes);
}

// Puts the access control together, runs it and leaves the outcome in m_sessao and m_encerrado.
// Connector, host, actions and callbacks must be set before init() and Execute(). When no operator
// gets in, m_encerrado is set, and the window then skips its start-up and closes without asking.
void TFormPrincipal::login(const Opcoes &opcoes)
{
    // Host and connector belong to the window and are passed on as plain pointers, which is why
    // the destructor deletes the access control before these members go.
    m_host = std::make_unique<HostPDV>(m_dados, m_sessao, [this] { encerraPrograma(); });
    m_conector = std::make_unique<TUCFireDACConn>(&m_dados.Conexao);
    m_userControl = new TUserControl(this);
    TUserControl &uc = *m_userControl;
    uc.DataConnector = m_conector.get();
    uc.Host = m_host.get();
    // An explicit path in the options wins; otherwise Acesso.ini is taken from the program's
    // folder.
    const QString acesso = opcoes.acessoIni.isEmpty()
                               ? QDir(m_dados.pastaPrograma()).filePath(QStringLiteral("Acesso.ini"))
                               : opcoes.acessoIni;
    UCInstallSettings::carrega(acesso).aplica(uc);
    const QStringList usuario = {QStringLiteral("Action_CadastrarUsuario"), QStringLiteral("Action_AlterarUsuario"),
                                 QStringLiteral("Action_Logoff")};
    // The first user of a new database gets the three entries below only: users, its own
    // password and logoff; the shop's administrator grants the rest.
    for (QAction *a : ActionList_Menu)
        uc.ControlRight.ActionList.append(a);
    // The list holds the names for users, password and logoff in that order, and the positions 0,
    // 1 and 2 below depend on it.
    uc.User.Action = acao(usuario.at(0));
    uc.UserPasswordChange.Action = acao(usuario.at(1));
    uc.UsersLogoff.Action = acao(usuario.at(2));
    // The one place where liberado() becomes true. It stores the operator's id and name for the
    // cash session; the callback's other arguments are not used here.
    uc.OnLoginSucess = [this](int id, const QString &, const QString &nome, const QString &, const QString &, bool) {
        m_sessao.vNomeTela = kLiberado;
        m_sessao.idUsuario = id;
        m_sessao.vUsuario = nome;
    };
    m_mensagens = new TUCApplicationMessage(uc, this);
    m_mensagens->JanelaPrincipal = this;
    uc.OnUsersForm = [this] { TFormUserPerf::Abre(*m_userControl, m_mensagens, this); };
    try {
        const TUCSettings principal = TUCSettings::ConfiguracaoPrincipal();
        uc.init(&principal);
        try {
            m_mensagens->carrega();
        } catch (const std::exception &e) {
            // Without the messages table the checkout still opens.
            DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
        }
        // The test after this block reads the result, so the login has to be over when Execute()
        // returns.
        uc.Execute();
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
    }
    // Connected after the user control's own handler: runs once the new login is done.
    connect(acao(QStringLiteral("Action_Logoff")), &QAction::triggered, this, [this] { trocaOperador(); });
    // Two ways to fail: the access control reports that it is finished, or no successful login set
    // kLiberado. FormShow then returns early and closeEvent accepts at once.
    if (uc.Terminado() || !liberado())
        m_encerrado = true;
}

// After a logoff and a new login. A cash session belongs to the operator who opened it (its
// summary and closing count that operator's movements), so another operator is not let in while
// this terminal's cash is open: the login is asked again until its owner (or an operator
// without a cash elsewhere, when none is open here) logs in, or the program ends. Then the
// screen shows the operator who is logged in and that operator's cash and sale.
void TFormPrincipal::trocaOperador()
{
    // Before the first show there is nothing to switch: FormShow makes the cash check itself.
    if (m_encerrado || !m_userControl || !m_mostrado)
        return;
    // Each turn checks the operator now logged in. A valid one leaves the loop; another is told
    // why and logged off, and the condition then looks at whoever logged in next. The loop also
    // ends when the login is given up.
    while (!m_encerrado && liberado()) {
        bool valido = false;
        // When the check throws, `valido` stays false: an operator whose right to this cash cannot
        // be confirmed is not let in.
        try {
            valido = VerificacaoCaixa(m_dados, m_sessao).VerificaCaixa(m_dados.Getcomputer()).usuarioValido;
        } catch (const std::exception &e) {
            aviso(CaixaPDV::MensagemDe(e));
        }
        if (valido)
            break;
        aviso(QStringLiteral("CAIXA ESTÁ ABERTO COM OUTRO USUÁRIO. FAÇA O LOGIN COM O USUÁRIO CORRETO!"));
        m_userControl->Logoff();
        if (m_userControl->Terminado())
            m_encerrado = true;
    }
    if (m_encerrado || !liberado())
        return;
    try {
        // The previous operator's unsaved changes to the sale are posted and committed before
        // AberturaPDV loads a sale again.
        if (m_venda->qryVenda.isEditing())
            m_venda->qryVenda.post();
        m_dados.Conexao.commitRetaining();
    } catch (const std::exception &e) {
        aviso(CaixaPDV::MensagemDe(e));
    }
    // Forgets the earlier answer; AberturaPDV sets it again from the cash of the operator now
    // logged in.
    CaixaAberto = false;
    // The name at the top is the operator's of an open cash (MostraCaixa), never the one before.
    lblUsuario->clear();
    // Starts from the enabled state, because AberturaPDV switches the controls off where the cash
    // is closed or of an earlier day.
    habilitacampos(true);
    AberturaPDV();
    mostraEntrada();
    focaCodigo();
}

// Marks the end before calling the hook: a close that the hook brings about then meets m_encerrado
// in closeEvent and is accepted without the question.
void TFormPrincipal::encerraPrograma()
{
    m_encerrado = true;
    if (aoEncerrar)
        aoEncerrar();
}

// ---- showing and the cash check

void TFormPrincipal::showEvent(QShowEvent *evento)
{
    QMainWindow::showEvent(evento);
    // A window gets a show event each time it is shown again, but the start-up belongs to the
    // first one.
    if (m_mostrado)
        return;
    // Set before FormShow, because its messages run event loops of their own in which a further
    // show event could arrive.
    m_mostrado = true;
    FormShow();
}

void TFormPrincipal::FormShow()
{
    if (!liberado())
        return;
    // Each panel is at least a quarter of the bar less 325; the company's takes what is left, so
    // a long name is not cut.
    const int largura = (statusBar()->width() - 325) / 4;
    // With a bar of 1365 pixels each panel gets at least (1365 - 325) / 4 = 260. A bar narrower
    // than 325 gives a negative number, which is raised to 0.
    for (QLabel *p : {painelEmpresa, painelComputador, painelIp, painelUsuario})
        p->setMinimumWidth(qMax(0, largura));
    // The order matters: the cash check decides which fields are enabled, and the focus choice at
    // the end depends on it.
    AberturaPDV();
    mostraEntrada();
    VerificaAtualizacao();
    // With the cash closed the code field is disabled and cannot take the focus, so it goes to the
    // button the operator needs next.
    if (edt_codigo_barras->isEnabled())
        edt_codigo_barras->setFocus();
    else
        btnCaixa->setFocus();
}

void TFormPrincipal::AberturaPDV()
{
    // Brings the whole screen in line with the database: layout, terminal, cash session, sale,
    // scale and picture. It can be run repeatedly, so it first clears m_abortado, which
    // VerificaDataCaixa sets again if the cash is of an earlier day.
    m_abortado = false;
    m_sessao.tela = QStringLiteral("PDV");
    m_entrada->PesquisaProduto = true;
    try {
        const bool tef = m_configuracoes.terminal().usaTef;
        // This enabled state is also a switch for the keyboard: eventFilter and Action_TEFExecute
        // read it to decide what Alt+F4 means.
        menuItem(ppmMenu, QStringLiteral("mmi_admtef"))->setEnabled(tef);
        btnDesconto->setVisible(m_configuracoes.empresa().descontoItemPdv);
        CarregaLayout();
        // The label styles are written whole, with the colour added or left out. setStyleSheet
        // replaces the earlier text, so running this again after the mode has changed also removes
        // a colour no longer wanted.
        const QString corFixa = m_venda->consulta.ehCaixaRapido != u"N"
                                    ? QStringLiteral("background: rgb(194,224,224);")
                                    : QString();
        lblQtde->setStyleSheet(QStringLiteral("color: #1f4e79; font-weight: bold; font-size: 10pt;") + corFixa);
        lblPrecoTitulo->setStyleSheet(QStringLiteral("color: #1f4e79; font-weight: bold; font-size: 10pt;") + corFixa);
        // An unregistered terminal ends the program in here. The return below then leaves the
        // whole method, including the steps after the catch.
        VerificaTerminal();
        if (m_encerrado)
            return;
        // Two kinds of terminal: a cash register needs a valid operator and an open cash before it
        // sells, while the other kind takes pre-sale orders without a cash.
        if (m_sessao.TerminalCaixa) {
            CaixaAberto = VerificaCaixa();
            if (sStatusCaixa == u"USUÁRIO VALIDO") {
                if (CaixaAberto) {
                    // A session opened before its counter was made gets it now.
                    m_operacoes->AbreContadorGaveta(m_sessao.Lote);
                    // May set m_abortado. The fields then stay disabled and no sale is loaded, and
                    // the operator can only close the old cash.
                    VerificaDataCaixa();
                    if (!m_abortado)
                        habilitacampos(true);
                } else {
                    // The ids of an earlier session must not remain, or later movements would be
                    // booked to a cash that is already closed.
                    m_sessao.idCaixa = 0;
                    m_sessao.Lote = 0;
                    aviso(QStringLiteral("CAIXA ESTÁ FECHADO! ABRA PARA REALIZAR OPERAÇÕES! OBRIGADO!"));
                    btnCaixa->setText(QStringLiteral("ABRIR CAIXA (F2)"));
                    btnCaixa->setProperty(kTag, 1);
                    habilitacampos(false);
                }
                if (!m_abortado) {
                    // The quantity goes back to 1 before the sale is loaded; it reaches the field
                    // when mostraEntrada runs at the end.
                    m_venda->entrada.quantidade = m_venda->textoQuantidade(Decimal(1));
                    m_venda->VendaExiste();
                }
            } else {
                // Reached at the start with another operator's cash open here. After a logoff,
                // trocaOperador has already asked for a valid operator before it comes to this
                // method.
                aviso(QStringLiteral("CAIXA ESTÁ ABERTO COM OUTRO USUÁRIO. FAÇA O LOGIN COM O USUÁRIO CORRETO!"));
                encerraPrograma();
            }
        } else {
            ModoPedidoVenda();
            // The first pre-sale order must be current too: the entry writes to it.
            m_venda->VendaExiste();
        }
    } catch (const std::exception &e) {
        aviso(CaixaPDV::MensagemDe(e));
    }
    // Writes the banner text into m_venda->entrada, so it has to run before mostraEntrada below
    // paints that area.
    MostraCaixa();
    // Without a working scale the screen goes on; the operator is told why.
    executa([this] { m_balanca->ConfiguraBalanca(); });
    CarregaFundo();
    mostraEntrada();
    mostraNotasOffline();
}

void TFormPrincipal::VerificaTerminal()
{
    // Read from the database again at each check, so a change made to the terminal's record counts
    // without a restart.
    m_configuracoes.leTerminal();
    if (!m_configuracoes.terminal().cadastrado) {
        aviso(QStringLiteral("TERMINAL NÃO CADASTRADO!"));
        // Set before close(), so that closeEvent neither asks the operator nor touches the sale.
        m_fechando = true;
        close();
        encerraPrograma();
        return;
    }
    m_sessao.TerminalCaixa = m_configuracoes.terminal().ehCaixa;
}

bool TFormPrincipal::VerificaCaixa()
{
    // Turns the check into the window's state. Valid operator and open cash are two separate
    // answers: the first becomes the text in sStatusCaixa, the second is the return value.
    const VerificacaoCaixa::Situacao s = VerificacaoCaixa(m_dados, m_sessao).VerificaCaixa(m_dados.Getcomputer());
    sStatusCaixa = s.usuarioValido ? QStringLiteral("USUÁRIO VALIDO") : QStringLiteral("USUÁRIO INVALIDO");
    // The session ids and the opening date are taken from an open cash only; for a closed one
    // AberturaPDV sets the ids to 0.
    if (s.aberto) {
        m_sessao.idCaixa = s.idCaixa;
        m_sessao.Lote = s.lote;
        m_dataAbertura = s.dataAbertura;
    }
    return s.aberto;
}

void TFormPrincipal::VerificaDataCaixa()
{
    // The button changes to closing before the date is tested, because an old cash must be closed,
    // and this is the button that does it.
    btnCaixa->setText(QStringLiteral("FECHAR CAIXA (F2)"));
    btnCaixa->setProperty(kTag, 2);
    // A cash opened yesterday blocks the sale; one opened today passes, and so does one whose date
    // is not valid.
    if (m_dataAbertura.isValid() && m_dataAbertura < Clock::today()) {
        // Nothing is sold until this cash is closed and opened again.
        habilitacampos(false);
        // The list is shown in place of the picture. mostraCard keeps it there while m_abortado is
        // set, even with no lines.
        cards->setCurrentWidget(grdItens);
        aviso(QStringLiteral("CAIXA NÃO É DE HOJE!\r\nVOCÊ PRESISA FECHAR O CAIXA E ABRIR NOVAMENTE PARA PODER VENDER!"));
        m_abortado = true;
    }
}

void TFormPrincipal::ModoPedidoVenda()
{
    setWindowTitle(QStringLiteral("PV - Pedido de Venda"));
    // Everything is enabled first and the two functions that need a cash are then switched off.
    // The disabled cash button also makes F2 do nothing, as Action_Caixa tests it.
    habilitacampos(true);
    btnCaixa->setEnabled(false);
    btnImportar->setEnabled(false);
}

void TFormPrincipal::CarregaLayout()
{
    // Company data and layout numbers are read together. A key missing from the "PDV" section
    // gives the default written beside it, so a new installation opens with panels of 500 and 630
    // pixels.
    m_configuracoes.leEmpresa();
    const IniFile ini(m_dados.configIni());
    const QString secao = QStringLiteral("PDV");
    larguraPainelEsquerdo = ini.readInteger(secao, QStringLiteral("PAINEL ESQUERDO"), 500);
    larguraPainelDireito = ini.readInteger(secao, QStringLiteral("PAINEL DIREITO"), 630);
    // Counts visible rows and has a second use: Page Up and Page Down move by this many lines in
    // FormKeyDown.
    alturaItens = ini.readInteger(secao, QStringLiteral("ALTURA ITENS"), 5);
    tamanhoBotoes = ini.readInteger(secao, QStringLiteral("TAMANHO BOTOES"), 255);
    aplicaLayout();
}

void TFormPrincipal::aplicaLayout()
{
    // Both panels are found by the object names given in criaTela, and the result is used
    // untested, so the names must match.
    findChild<QWidget *>(QStringLiteral("pnlEsquerdo"))->setFixedWidth(larguraPainelEsquerdo);
    // The item list is as wide as the setting asks, but never wider than the screen leaves beside
    // the left panel: the window would grow past the screen's edge and take the sale's total and
    // its finish button with it (500 + 630 do not fit 1024 pixels).
    int direito = larguraPainelDireito;
    if (QScreen *tela = screen()) {
        const QMargins margens = centralWidget()->layout()->contentsMargins();
        // On a 1024 pixel screen with the left panel at 500, margins of 8 + 8 and a spacing of 6,
        // 1024 - 500 - 16 - 6 = 502 remain, and the 630 asked for is cut to 502. A style may
        // answer -1 for the spacing, which is counted as 0.
        const int resto = tela->availableGeometry().width() - larguraPainelEsquerdo - margens.left() - margens.right()
                          - qMax(0, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
        // The inner qMax covers a left panel wider than the screen: the minimum width becomes 0
        // and not a negative number.
        direito = qMin(direito, qMax(0, resto));
    }
    findChild<QWidget *>(QStringLiteral("pnlDireito"))->setMinimumWidth(direito);
    // Room for the header and alturaItens whole rows, plus 4 pixels: with a header of 25, rows of
    // 30 and 5 rows, 25 + 150 + 4 = 179.
    const int linha = grdItens->verticalHeader()->defaultSectionSize();
    grdItens->setMinimumHeight(grdItens->horizontalHeader()->sizeHint().height() + linha * alturaItens + 4);
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setMaximumWidth(tamanhoBotoes);
}

void TFormPrincipal::MostraCaixa()
{
    // An unregistered terminal has no name of its own, so the computer's name stands in for it.
    const QString terminal = m_configuracoes.terminal().cadastrado ? m_configuracoes.terminal().nome : m_dados.Getcomputer();
    try {
        const QString conta = VerificacaoCaixa(m_dados, m_sessao).contaAbertaNoTerminal(terminal);
        m_sessao.vConta = conta;
        // The parameter query is opened on first need; this method and the ones for the picture
        // and the PAF text each check it, so none depends on another having run before.
        if (!m_dados.qryParametro.isActive())
            m_dados.qryParametro.open();
        // An empty table or a missing column gives null, which becomes an empty text in the title.
        const Field *fabricante = m_dados.qryParametro.isEmpty() ? nullptr : m_dados.qryParametro.findField(QStringLiteral("EMPRESA"));
        // The title is composed for a cash register only, so the one set by ModoPedidoVenda stays
        // on a pre-sale terminal.
        if (m_sessao.TerminalCaixa)
            setWindowTitle(VerificacaoCaixa::titulo(m_dados.GetBuildInfo(), m_configuracoes.empresa().fantasia, conta,
                                                    m_sessao.vUsuario, fabricante ? fabricante->asString() : QString()));
        painelEmpresa->setText(m_configuracoes.empresa().razao + QStringLiteral("\n") + m_configuracoes.empresa().cnpj);
        painelComputador->setText(QStringLiteral("COMPUTADOR - SERIAL\n") + terminal + QStringLiteral(" - ") + m_dados.GetMacAddress());
        painelIp->setText(QStringLiteral("IP LOCAL\n")
                          + m_configuracoes.terminal().ip);
        painelUsuario->setText(QStringLiteral("USUÁRIO LOGADO\n") + m_sessao.vUsuario);
    } catch (const std::exception &e) {
        aviso(CaixaPDV::MensagemDe(e));
    }
    // A pre-sale terminal has no cash to open, so it counts as ready. With lines already in the
    // sale the banner says it is busy.
    if (CaixaAberto || !m_sessao.TerminalCaixa) {
        const bool ocupado = m_venda->qryItem.isActive() && !m_venda->qryItem.isEmpty();
        m_venda->entrada.descricao = ocupado ? QStringLiteral("CAIXA OCUPADO") : kCaixaLivre;
        lblUsuario->setText(m_sessao.vUsuario);
    } else {
        m_venda->entrada.descricao = QStringLiteral("CAIXA FECHADO");
        // Takes the focus off the entry fields while the cash is closed.
        setFocus();
    }
}

void TFormPrincipal::CarregaFundo()
{
    if (!m_dados.qryParametro.isActive())
        m_dados.qryParametro.open();
    if (m_dados.qryParametro.isEmpty())
        return;
    const QString arquivo = m_dados.qryParametro.field(QStringLiteral("TELA_FUNDO_ECF")).asString();
    // A path that no longer exists or a file that is no picture is passed over, and the card keeps
    // what it showed before.
    if (!arquivo.isEmpty() && QFile::exists(arquivo)) {
        const QPixmap figura(arquivo);
        if (!figura.isNull()) {
            // Fitted into the configured panel width by 420 pixels without distortion: with a
            // width of 630, a 1260 x 420 picture is halved to 630 x 210. Setting a pixmap replaces
            // the label's text.
            imgFundo->setPixmap(figura.scaled(QSize(larguraPainelDireito, 420), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            return;
        }
    }
}

void TFormPrincipal::escolheFundo()
{
    if (!m_dados.qryParametro.isActive())
        m_dados.qryParametro.open();
    // The back office can forbid the change with "S" in this column; without a parameter row there
    // is nowhere to store the choice.
    if (m_dados.qryParametro.isEmpty()
        || m_dados.qryParametro.field(QStringLiteral("BLOQUEAR_PERSONALIZACAO")).asString() == u"S")
        return;
    const QString arquivo = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                         QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif *.svg);;Todos (*)"));
    // A cancelled file dialog returns an empty name, and the stored picture stays.
    if (arquivo.trimmed().isEmpty())
        return;
    executa([&] {
        // Only the path is stored, not the picture, so the file has to stay where it is.
        // CarregaFundo runs after the commit, and a failed save leaves the screen as it was.
        m_dados.qryParametro.edit();
        m_dados.qryParametro.field(QStringLiteral("TELA_FUNDO_ECF")).setValue(arquivo);
        m_dados.qryParametro.post();
        m_dados.Conexao.commitRetaining();
        CarregaFundo();
    });
}

void TFormPrincipal::habilitacampos(bool habilitar)
{
    // One switch for what needs an open cash of today. btnCaixa is left out on purpose of the
    // rule: with everything else off, the cash must still be possible to open or close.
    for (QWidget *w : std::initializer_list<QWidget *>{edt_Qtde, edt_codigo_barras, btnCancelar, btnFinalizar, btnPesquisar,
                                                       btnImportar, btnExcluir, btnDesconto})
        w->setEnabled(habilitar);
    // These entries follow the same switch, and teclaLiberada reads their state, so their keys are
    // blocked along with them.
    for (const char *nome : {"mmi_SuprimentoCaixa", "mmi_RetiradaCaixa", "mmi_ResumoCaixa", "mmi_ReimprirVenda", "mmi_ReimprimirNFCe"})
        menuItem(ppmMenu, QString::fromLatin1(nome))->setEnabled(habilitar);
}

// ---- cash opening and closing

void TFormPrincipal::IniciaCaixa()
{
    // Copied out of the dialog, because the dialog is gone when the decision is made after the try
    // block.
    bool terminar = false;
    try {
        TFormAbreCaixa abertura(m_dados, m_configuracoes, m_sessao, this);
        abertura.iTipo = 1;
        m_sessao.tela = QStringLiteral("PDV");
        abertura.exec();
        terminar = abertura.terminar();
    } catch (const std::exception &e) {
        aviso(CaixaPDV::MensagemDe(e));
    }
    if (terminar) {
        encerraPrograma();
        return;
    }
    // Runs whether the cash was opened or the dialog cancelled: the state is read from the
    // database and not inferred from the dialog.
    AberturaPDV();
    focaCodigo();
}

void TFormPrincipal::EncerraCaixa()
{
    if (!pergunta(QStringLiteral("DESEJA FECHAR O CAIXA?")))
        return;
    executa([this] {
        // Cleared first, so that only a permission given during this closing counts. Either the
        // summary's own answer or this session flag is enough to go on.
        m_sessao.vPodeFecharCaixa = false;
        if (!mostraResumoCaixa(m_dados, m_configuracoes, m_sessao, this, false) && !m_sessao.vPodeFecharCaixa)
            return;
        // Unsaved edits to the sale are dropped, not posted, before the cash is closed.
        if (m_venda->qryVenda.isEditing())
            m_venda->qryVenda.cancel();
        CaixaPDV(m_dados, m_configuracoes, m_sessao).EncerraConta(m_venda->BuscaVendaAberta());
        // The closing settles the fiscal backlog and says what is still open.
        resolvePendenciasFiscais(true);
        // The controls start enabled, and AberturaPDV then finds the cash closed and disables them
        // again. An error in EncerraConta skips all of this, so the screen keeps its state.
        habilitacampos(true);
        AberturaPDV();
    });
}

void TFormPrincipal::resolvePendenciasFiscais(bool fechamento)
{
    // Failures go to the log and not to the operator, because neither the closing of the cash nor
    // the end of the program may be held up by them. `fechamento` is true for a cash closing and
    // false when the program is left.
    if (!m_pendenciasFiscais)
        return;
    try {
        m_pendenciasFiscais(fechamento);
    } catch (const std::exception &e) {
        TLog::instance().Logar(QStringLiteral("Pendências fiscais: ") + CaixaPDV::MensagemDe(e));
    }
}

// ---- the supervisor gate

bool TFormPrincipal::supervisor()
{
    // Asks for permission in steps: a company without this setting lets everyone pass, an operator
    // who is a supervisor passes without a question, and otherwise the callback decides. With no
    // callback the operation is refused.
    if (!m_configuracoes.empresa().excluiPdv)
        return true;
    m_sessao.vAutorizar = true;
    if (m_sessao.eSupervisor)
        return true;
    m_sessao.vAutorizar = false;
    if (!m_supervisor) {
        DialogService::instance().showMessage(
            QStringLiteral("A AUTORIZAÇÃO DO SUPERVISOR AINDA NÃO ESTÁ DISPONÍVEL NESTE PROGRAMA. OPERAÇÃO NÃO REALIZADA."));
        return false;
    }
    // The answer is kept in the session as well as returned, replacing the false written before
    // the question.
    m_sessao.vAutorizar = m_supervisor(this);
    return m_sessao.vAutorizar;
}

// ---- the actions

void TFormPrincipal::Action_FinalizarExecute()
{
    if (!btnFinalizar->isVisible() || !btnFinalizar->isEnabled())
        return;
    m_dados.BloqueiaCliente();
    // `pagar` becomes true in the last line of the preparation only. An early return or an
    // exception inside the step therefore ends the method before any payment is asked for.
    bool pagar = false;
    VendaAPagar venda;
    executa([&] {
        const ParametrosVenda &parametros = m_venda->parametros();
        // A sale needs a client, and the default one comes from the parameters; without it the
        // payment is refused here and not halfway through.
        if (!parametros.existe || parametros.clientePadrao.isNull()) {
            aviso(QStringLiteral("VÁ É EM CONFIGURAÇÕES E INFORME O CÓDIGO DO CLIENTE CONSUMIDOR FINAL!"));
            return;
        }
        Dataset &qryVenda = m_venda->qryVenda;
        if (!qryVenda.isActive() || qryVenda.isEmpty())
            m_venda->VendaExiste();
        // The dataset is put into edit so that post() below is valid in any case, and it saves
        // pending changes along with the name. The commit makes the sale permanent before the
        // payment screen opens.
        if (!qryVenda.isEditing())
            qryVenda.edit();
        // A blank name is filled from the sale's client; one typed by the operator is kept.
        if (qryVenda.field(QStringLiteral("NOME")).asString().trimmed().isEmpty())
            qryVenda.field(QStringLiteral("NOME")).setValue(m_dados.PegaNomePessoa(qryVenda.field(QStringLiteral("ID_CLIENTE")).asInteger()));
        qryVenda.post();
        m_dados.Conexao.commitRetaining();
        // Only a cash register insists on items.
        if (m_sessao.TerminalCaixa && (m_venda->qryItem.isEmpty() || !m_venda->qryItem.isActive())) {
            aviso(QStringLiteral("DIGITE OS ITENS!"));
            return;
        }
        if (!m_receberPagamento) {
            aviso(QStringLiteral("O RECEBIMENTO DO PAGAMENTO AINDA NÃO ESTÁ DISPONÍVEL NESTE PROGRAMA. A VENDA CONTINUA ABERTA."));
            return;
        }
        // Number, total, operator and name are copied, so the payment works with fixed values
        // while the sale's queries may move.
        venda.idVenda = m_venda->codigoVenda();
        venda.total = m_venda->totalVenda();
        venda.idUsuario = m_sessao.idUsuario;
        venda.pessoa = qryVenda.field(QStringLiteral("NOME")).asString();
        pagar = true;
    });
    if (!pagar)
        return;
    // A banner of the last code ("PRODUTO NÃO CADASTRADO") does not stay up through the payment.
    m_venda->entrada.descricao = QStringLiteral("CAIXA OCUPADO");
    lblDescricao->setText(m_venda->entrada.descricao);
    bool finalizou = false;
    // Run apart from the closing step: if the payment throws, `finalizou` stays false and the sale
    // is not closed.
    executa([&] { finalizou = m_receberPagamento(this, venda); });
    executa([&] {
        // The sale is opened again by the number kept before the payment, so that the closing acts
        // on the paid sale whatever the query holds by then. The next sale starts only after that.
        if (finalizou) {
            m_venda->AbreVenda(venda.idVenda, m_sessao.FTIpoPDV);
            m_venda->FecharPrevenda();
            m_venda->ProximaVenda();
        }
    });
    m_venda->LimpaEntrada();
    m_venda->entrada.descricao = kCaixaLivre;
    mostraEntrada();
    // The payment may have left a note waiting to be sent, so the count in the header is taken
    // anew.
    mostraNotasOffline();
    focaCodigo();
}

void TFormPrincipal::Action_ExcluirExecute()
{
    if (!btnExcluir->isEnabled() || !btnExcluir->isVisible())
        return;
    if (m_venda->qryItem.isActive() && !m_venda->qryItem.isEmpty()) {
        // The line under the cursor of the list is the one deleted.
        const QModelIndex atual = grdItens->currentIndex();
        // The view's selection and the dataset's cursor are brought together before the deletion,
        // which works on the current record.
        if (atual.isValid())
            m_modeloItens->setCurrentRow(atual.row());
        // The question comes before the supervisor: an operator who says no is not made to fetch
        // one.
        if (DialogService::instance().question(QStringLiteral("Confirmação"), QStringLiteral("DESEJA EXCLUIR ITEM?\r\n"))
            && supervisor())
            executa([this] { m_operacoes->ExcluiItem(); });
    }
    // Runs after a refusal too, so the lines are numbered without gaps on each pass. The entry
    // area then shows the line that is now the last, or is cleared when none is left.
    executa([this] { m_operacoes->Renumera(); });
    m_venda->MostraUltimoItem();
    if (m_venda->qryItem.isEmpty())
        m_venda->LimpaEntrada();
    mostraEntrada();
    focaCodigo();
}

void TFormPrincipal::Action_CancelarExecute()
{
    if (!btnCancelar->isVisible())
        return;
    if (pergunta(QStringLiteral("VOCÊ QUER CANCELAR ESSA VENDA?"))) {
        if (supervisor()) {
            executa([this] {
                m_operacoes->CancelaVenda();
                m_venda->LimpaEntrada();
                m_venda->entrada.descricao = kCaixaLivre;
            });
        }
    }
    // The sale number is tested first, so SITUACAO is not read when there is no sale. A current
    // sale in state "X" is kept; in other cases VendaExiste is asked for one.
    executa([this] {
        if (m_venda->codigoVenda() == 0 || m_venda->qryVenda.field(QStringLiteral("SITUACAO")).asString() != u"X")
            m_venda->VendaExiste();
    });
    mostraEntrada();
    focaCodigo();
    // With the text selected, the next code read replaces it instead of being added to it.
    edt_codigo_barras->selectAll();
}

void TFormPrincipal::Action_DescontoExecute()
{
    if (!btnDesconto->isVisible() || !m_configuracoes.empresa().descontoItemPdv)
        return;
    ItensVendaDataset &itens = m_venda->qryItem;
    if (!itens.isActive() || itens.isEmpty())
        return;
    const QModelIndex atual = grdItens->currentIndex();
    if (atual.isValid())
        m_modeloItens->setCurrentRow(atual.row());
    // The price before the dialog, kept to recognise an unchanged answer.
    const Decimal precoLinha = itens.field(QStringLiteral("PRECO")).asDecimal();
    TFormAlterarPreco dialogo(this);
    TraducaoTela::instala(&dialogo, m_dados);
    dialogo.setProduto(itens.field(QStringLiteral("DESCRICAO_SL")).asString(), NumberFormat::format(u"0.00", precoLinha));
    dialogo.exec();
    if (dialogo.confirmado) {
        executa([&] {
            const Decimal preco = NumberFormat::toDecimal(dialogo.preco());
            // Zero and negative prices are ignored, and so is an unchanged one: a line at 10.00
            // confirmed at 10.00 is not written again.
            if (preco.sign() > 0 && preco != precoLinha) {
                m_venda->AlteraPrecoItem(preco);
                // The entry area shows the sale's last line: when that is the line just changed,
                // its price and value are the new ones.
                if (m_modeloItens->currentRow() == m_modeloItens->rowCount() - 1)
                    m_venda->MostraUltimoItem();
            }
        });
    }
    mostraEntrada();
    focaCodigo();
}

void TFormPrincipal::Action_VendedorExecute()
{
    TFormConsultaVendedor dialogo(m_dados, this);
    Dataset &venda = m_venda->qryVenda;
    // The sale's present seller is handed to the dialog as its starting choice.
    if (venda.isActive() && !venda.isEmpty())
        dialogo.idVendedor = venda.field(QStringLiteral("FK_VENDEDOR")).asInteger();
    dialogo.exec();
    // Stored only with a sale, an open cash and a seller chosen; an id of 0 leaves the sale as it
    // is.
    if (m_venda->codigoVenda() > 0 && CaixaAberto && dialogo.idVendedor > 0)
        executa([&] { m_operacoes->AlteraVendedor(dialogo.idVendedor); });
    focaCodigo();
}

void TFormPrincipal::Action_PesquisarExecute()
{
    if (!btnPesquisar->isVisible() || !btnPesquisar->isEnabled())
        return;
    QString codigo;
    {
        TFormPesquisaPrincipal pesquisa(m_dados, m_configuracoes, this);
        pesquisa.exec();
        codigo = pesquisa.vDescricao;
    }
    // A search left without a choice gives an empty text, and the field keeps what was typed in
    // it.
    if (!codigo.trimmed().isEmpty())
        edt_codigo_barras->setText(codigo);
    // The code goes the same way as if Enter had been pressed, so a product found by search and
    // one read by the scanner follow the same rules.
    if (!edt_codigo_barras->text().isEmpty())
        edt_codigo_barrasExit();
    focaCodigo();
}

void TFormPrincipal::ActionObservacaoExecute()
{
    if (m_venda->codigoVenda() == 0)
        return;
    TFormObservacao nota(m_dados, m_venda->codigoVenda(), this);
    nota.exec();
}

void TFormPrincipal::Action_AbrirGavetaExecute()
{
    executa([this] {
        // Only an opening that reached a printer is counted.
        if (m_abrirGaveta && m_abrirGaveta())
            m_operacoes->ContaAberturaGaveta(m_sessao.Lote);
    });
}

void TFormPrincipal::Action_TEFExecute()
{
    // It acts only while its menu item is enabled: the terminal uses TEF.
    if (!menuItem(ppmMenu, QStringLiteral("mmi_admtef"))->isEnabled())
        return;
    if (m_administrativoTef)
        m_administrativoTef();
}

void TFormPrincipal::mmi_ResumoCaixaClick()
{
    // The enabled test stands first, so nobody is asked for a supervisor when the function is
    // switched off. The summary is only shown here, so its answer about closing is not used.
    if (!menuItem(ppmMenu, QStringLiteral("mmi_ResumoCaixa"))->isEnabled() || !supervisor())
        return;
    executa([this] { mostraResumoCaixa(m_dados, m_configuracoes, m_sessao, this, true); });
}

void TFormPrincipal::mmi_RetiradaCaixaClick()
{
    if (!menuItem(ppmMenu, QStringLiteral("mmi_RetiradaCaixa"))->isEnabled())
        return;
    // The open sale is posted and committed before the cash movement, so its changes do not depend
    // on what happens in the withdrawal dialog.
    executa([this] {
        if (m_venda->qryVenda.isEditing())
            m_venda->qryVenda.post();
        m_dados.Conexao.commitRetaining();
    });
    if (!supervisor())
        return;
    executa([this] {
        // The same dialog serves both movements: "1" is the withdrawal and "2" the supply.
        TFormSuprimentoSangria sangria(m_dados, m_configuracoes, m_sessao, m_impressao, QStringLiteral("1"), this);
        sangria.exec();
    });
}

void TFormPrincipal::mmi_SuprimentoCaixaClick()
{
    if (!menuItem(ppmMenu, QStringLiteral("mmi_SuprimentoCaixa"))->isEnabled() || !supervisor())
        return;
    executa([this] {
        TFormSuprimentoSangria suprimento(m_dados, m_configuracoes, m_sessao, m_impressao, QStringLiteral("2"), this);
        suprimento.exec();
    });
}

// The program's file name without folder and last suffix: "KivoPDV.exe" gives "KivoPDV".
// FormCreate and the updater both use it, so the "_old" file is looked for under the name the
// updater was given.
QString TFormPrincipal::NomeSistema()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void TFormPrincipal::VerificaAtualizacao()
{
    bool oferece = false;
    try {
        // Offered only when a version is published, is higher than the installed one and the
        // update settings are complete: installed 10 and published 11 shows the button, 10 and 10
        // does not.
        iVersao = VersaoSistema::instalada(m_dados.configIni());
        m_versaoWeb = VersaoSistema::doBanco(m_dados.Conexao);
        oferece = m_versaoWeb.publicada && m_versaoWeb.versaoServidor > iVersao
                  && ConfiguracaoAtualizacao::deIni(IniFile(m_dados.configIni()), m_dados.pastaPrograma()).configurada();
    } catch (const std::exception &e) {
        // No offer is better than a message at every start.
        qWarning("update check: %s", e.what());
    }
    SpeedButtonAtualizar->setVisible(oferece);
}

void TFormPrincipal::SpeedButtonAtualizarClick()
{
    executa([this] {
        // A copy, because the download ends after this method has returned and must still know
        // which version was accepted.
        const VersaoSistema web = m_versaoWeb;
        int atualizar = 0;
        {
            TFormAtualizacao dialogo(this);
            dialogo.sVersao = QString::number(iVersao);
            dialogo.sWebAno = web.ano;
            dialogo.sWebVersao = QString::number(web.versaoServidor);
            dialogo.sMensagem = web.mensagem;
            dialogo.exec();
            atualizar = dialogo.iAtualizar;
        }
        // Only 1 means yes; closing the dialog in another way leaves the program unchanged.
        if (atualizar != 1)
            return;
        aviso(QStringLiteral("ATUALIZAÇÃO EM ANDAMENTO!\r\nO SISTEMA PODE SER USADO NORMALMENTE ENQUANTO ISSO."));
        const ConfiguracaoAtualizacao conf = ConfiguracaoAtualizacao::deIni(IniFile(m_dados.configIni()), m_dados.pastaPrograma());
        XPAd->Config.FTP.User = conf.usuario;
        XPAd->Config.FTP.Password = conf.senha;
        XPAd->Config.FTP.Server = conf.servidor;
        XPAd->Config.FTP.Dir = QStringLiteral("update/");
        XPAd->Config.FTP.ZipFileName = QStringLiteral("KivoPDV.zip");
        XPAd->Config.FTP.Port = conf.porta;
        XPAd->Config.FTP.BinaryMode = true;
        XPAd->Config.CaFile = conf.arquivoCA;
        XPAd->sNomeSistema = NomeSistema();
        XPAd->setPastaPrograma(m_dados.pastaPrograma());
        XPAd->Backup = false;
        XPAd->MethodDownload = TMethodDownload::mdFTP;
        XPAd->MethodVersion = TMethodVersion::mvManually;
        XPAd->LocalVersion = iVersao;
        XPAd->RemoteVersion = web.versaoServidor;
        // The version recorded after the update is the one this click installs.
        XPAd->disconnect(this);
        // The line above drops the connection of an earlier click; otherwise each further click
        // would add one more call. `web` is captured by value because the signal comes long after
        // this scope has ended.
        connect(XPAd, &TXPAdAutoUpdate::OnAfterUpdate, this, [this, web] { XPAdAfterUpdate(web.versaoServidor); });
        XPAd->Upgrade();
    });
}

// Called once the update is done. The number goes to the ini file for the next start and into
// iVersao for this run, and the button goes away since there is nothing more to offer.
void TFormPrincipal::XPAdAfterUpdate(int versaoServidor)
{
    SpeedButtonAtualizar->hide();
    VersaoSistema::gravaInstalada(m_dados.configIni(), versaoServidor);
    iVersao = versaoServidor;
}

void TFormPrincipal::identificacaoPaf()
{
    if (!m_dados.qryParametro.isActive())
        m_dados.qryParametro.open();
    // Reads a column as text and gives an empty one when the table has no row or no such column,
    // so the message keeps all its lines.
    auto config = [this](const char *coluna) {
        const Dataset &c = m_dados.qryParametro;
        const Field *f = c.isEmpty() ? nullptr : c.findField(QString::fromLatin1(coluna));
        return f ? f->asString() : QString();
    };
    const QStringList linhas = {
        QStringLiteral("IDENTIFICAÇÃO PAF - NFC-e"),
        QStringLiteral("CNPJ: ") + config("CNPJ"),
        QStringLiteral("RAZÃO SOCIAL: ") + config("EMPRESA"),
        QStringLiteral("SITE: ") + config("SITE"),
        QStringLiteral("TELEFONE: ") + config("FONE1"),
        QStringLiteral("CONTATO: ") + config("CONTATO"),
        QStringLiteral("KIVO PDV - VERSÃO: ") + m_dados.GetBuildInfo(),
    };
    aviso(linhas.join(QStringLiteral("\r\n")));
}

// ---- messages

void TFormPrincipal::aviso(const QString &texto)
{
    DialogService::instance().criarMensagem(QStringLiteral("AVISO"), texto, FuncoesForm::CaminhoIcone(QStringLiteral("aviso.png")),
                                            QStringLiteral("AVISO"));
}

bool TFormPrincipal::pergunta(const QString &texto)
{
    // The value returned by the dialog is the operator's answer; callers go on only when it is
    // true.
    return DialogService::instance().criarMensagem(QStringLiteral("ATENÇÃO"), texto,
                                                   FuncoesForm::CaminhoIcone(QStringLiteral("pergunta.png")), QStringLiteral("QUESTAO"));
}

void TFormPrincipal::Action_ReceberExecute()
{
    if (!m_contasReceber) {
        naoDisponivel(QStringLiteral("RECEBER CONTA"));
        return;
    }
    // Receipts taken in the browser belong to this cash session, also when the browser fails.
    struct Lancamento {
        TDados &dados;
        ~Lancamento() { dados.vLancamentoCaixa = false; }
    } lancamento{m_dados};
    // The flag and the cash session's number are set before the callback and tell the data module
    // where receipts belong. The number is taken at each call, since a cash can be closed and
    // another opened while the program runs.
    m_dados.vLancamentoCaixa = true;
    m_dados.vidLote = m_sessao.Lote;
    executa([this] { m_contasReceber(this); });
}

void TFormPrincipal::Action_ImportarExecute()
{
    if (!btnImportar->isEnabled() || btnImportar->isHidden())
        return;
    executa([this] {
        TFormMenuImportar menu(*m_venda, this);
        menu.exec();
    });
    // The import works on the same m_venda, so fields, list and total have to be painted again
    // whatever was chosen.
    mostraEntrada();
}

void TFormPrincipal::mostraNotasOffline()
{
    if (!m_notasOffline)
        return;
    SituacaoOffline situacao;
    try {
        situacao = m_notasOffline();
    } catch (const std::exception &) {
        return;  // the header keeps what it said; the next look tries again
    }
    // Up to two parts: 2 sent and 1 pending give both texts joined by " | ", while none at all
    // hides the panel.
    QStringList partes;
    if (situacao.enviadas > 0)
        partes << QStringLiteral("NFC-e OFFLINE ENVIADA(S): %1").arg(situacao.enviadas);
    if (situacao.pendentes > 0)
        partes << QStringLiteral("EMITINDO OFFLINE: %1 NFC-e PENDENTE(S) DE ENVIO").arg(situacao.pendentes);
    painelFiscal->setText(partes.join(QStringLiteral(" | ")));
    // Red as long as anything is pending, also when others have just been sent; green only when
    // all that is left to report is a success.
    painelFiscal->setStyleSheet(QStringLiteral("color: white; font-size: 11pt; font-weight: bold; padding: 2px 8px; "
                                               "border-radius: 3px; background: %1;")
                                    .arg(situacao.pendentes > 0 ? QStringLiteral("#b71c1c") : QStringLiteral("#2e7d32")));
    painelFiscal->setVisible(!partes.isEmpty());
}

// An empty destination leaves the previous text, so the bar keeps naming the last receipt that
// reached a printer or a file.
void TFormPrincipal::mostraImpressao(const QString &destino)
{
    if (!destino.isEmpty())
        painelImpressao->setText(QStringLiteral("IMPRESSO EM: ") + destino);
}

void TFormPrincipal::Action_ReimprimirExecute()
{
    if (!m_reimprimeNFCe) {
        naoDisponivel(QStringLiteral("REIMPRIMIR NFCe"));
        return;
    }
    executa([this] {
        TFormReimprimirNFCe form(m_dados, [this](const Reimpressao::NFCe &registro) {
            // The result is shown in the status bar and also handed back to the dialog, which
            // asked for the print.
            const QString destino = m_reimprimeNFCe(registro);
            mostraImpressao(destino);
            return destino;
        }, this);
        form.exec();
    });
}

void TFormPrincipal::Action_ReiimprimeVendaExecute()
{
    if (!m_impressao) {
        naoDisponivel(QStringLiteral("REIMPRIMIR VENDAS"));
        return;
    }
    if (!menuItem(ppmMenu, QStringLiteral("mmi_ReimprirVenda"))->isEnabled())
        return;
    // The reprint loads other sales into the sale query: the operator's open sale comes back after.
    executa([this] {
        TFormReimprimirVenda form(*m_venda, *m_impressao, this);
        form.exec();
    });
    // A separate step, so that the operator's sale is loaded again even when the reprint dialog
    // has thrown.
    executa([this] { m_venda->VendaExiste(); });
    mostraEntrada();
}

void TFormPrincipal::ActionConfiguracaoBaseExecute()
{
    executa([this] {
        TFormConfiguracaoBaseDados form(m_dados.configIni(), m_dados.pastaPrograma(), this);
        form.exibe();
    });
}

void TFormPrincipal::ActionConfiguracaoExecute()
{
    executa([this] {
        TFormTerminais form(this, &m_dados);
        form.setTestaSat(m_testaSat);
        form.exibe();
    });
}

void TFormPrincipal::mmi_ClienteClick()
{
    QAction *cliente = acao(QStringLiteral("Action_Cliente"));
    if ((cliente && !cliente->isEnabled()) || m_sessao.FTIpoPDV == u"DELIVERY")
        return;
    executa([this] {
        Dataset &pessoas = m_dados.qryPessoas;
        // The query is opened on first use, with the company as its parameter, and stays open for
        // the next registration.
        if (!pessoas.isActive()) {
            pessoas.setParam(QStringLiteral("EMPRESA"), m_dados.codigoEmpresa());
            pessoas.open();
        }
        // The new record is started here, and the form is opened on the query already in insert
        // state.
        pessoas.append();
        {
            Ttela_cadastro_pessoa cadastro(m_dados, m_configuracoes, DialogService::instance(),
                                           ConfiguracaoConsultas::daPasta(m_dados.pastaPrograma()), m_sessao.idUsuario, this);
            cadastro.exec();
        }
        // The sale has its own client query, which would not show the person just registered
        // without this.
        m_venda->qryCliente.refresh();
    });
}

void TFormPrincipal::naoDisponivel(const QString &funcao)
{
    aviso(funcao + QStringLiteral(": FUNÇÃO AINDA NÃO DISPONÍVEL NESTA VERSÃO DO KIVO PDV."));
}

// Runs a step and shows an exception as a message, so the caller's next lines still run. A caller
// that must know whether the step succeeded sets a flag inside it, as `pagar`, `finalizou` and
// `valido` do. Only std::exception and its descendants are caught.
void TFormPrincipal::executa(const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const std::exception &e) {
        aviso(CaixaPDV::MensagemDe(e));
    }
}

// ---- the entry area

void TFormPrincipal::leEntrada()
{
    // Only quantity and code travel from the screen to the sale; price, total and description go
    // the other way, in mostraEntrada. It must run before the entry rules, which see the sale's
    // copy and not the fields.
    m_venda->entrada.quantidade = edt_Qtde->text();
    m_venda->entrada.codigo = edt_codigo_barras->text();
}

void TFormPrincipal::mostraEntrada()
{
    const AreaEntrada &e = m_venda->entrada;
    // The flag is put back to its earlier value and not simply cleared, so a caller that is still
    // inside the entry rules keeps its protection.
    const bool antes = m_naEntrada;
    m_naEntrada = true;
    edt_Qtde->setText(e.quantidade);
    edt_codigo_barras->setText(e.codigo);
    m_naEntrada = antes;
    lblPreco->setText(e.preco);
    lblTotalItem->setText(e.total);
    lblDescricao->setText(e.descricao);
    // Without a number the label is blank, not the words "VENDA Nº" standing alone.
    lblNumeroVenda->setText(e.numeroVenda.isEmpty() ? QString() : QStringLiteral("VENDA Nº ") + e.numeroVenda);
    // The cast holds because criaTela stores a ModeloItens in this pointer and nothing else is
    // assigned but null in the destructor.
    static_cast<ModeloItens *>(m_modeloItens)->setFormatoQuantidade(m_venda->formatoQuantidade());
    lblSubTotal->setText(NumberFormat::money(m_venda->totalVenda().total().toDecimal()));
    mostraCard();
}

void TFormPrincipal::mostraCard()
{
    // The picture is shown only for a sale without lines on a normal day; with a cash of an
    // earlier day the empty list stays up.
    const bool temItens = m_venda->qryItem.isActive() && !m_venda->qryItem.isEmpty();
    if (!temItens && !m_abortado) {
        cards->setCurrentWidget(imgFundo);
        return;
    }
    cards->setCurrentWidget(grdItens);
    if (temItens) {
        const int linha = m_modeloItens->currentRow();
        // When the model has no current row the last line is selected: with 5 lines that is row 4.
        // The row may have been scrolled out of sight, so it is brought into view as well.
        grdItens->selectRow(linha >= 0 ? linha : m_venda->qryItem.recordCount() - 1);
        grdItens->scrollTo(grdItens->currentIndex());
    }
}

// Takes a code into the sale. In spite of its name it is called for Enter and after a search, not
// when the focus leaves. The rules either add the line at once or leave a product waiting for its
// price.
void TFormPrincipal::edt_codigo_barrasExit()
{
    leEntrada();
    // While the rules work, eventFilter ignores a FocusIn on the code field and focaCodigo avoids
    // a look-up; without the flag a focus change would start the rules again from inside. executa
    // absorbs their exceptions, so the flag is cleared afterwards.
    m_naEntrada = true;
    executa([this] { m_entrada->edt_codigo_barrasExit(); });
    m_naEntrada = false;
    // All three must hold: the terminal is not in quick mode, a product was found and its code is
    // still in the entry area.
    if (m_venda->consulta.ehCaixaRapido != u"S" && m_venda->consulta.temProduto()
        && !m_venda->entrada.codigo.trimmed().isEmpty()) {
        // Confirm mode: the price is typed (or kept) and Enter adds the line.
        mostraEntrada();
        edtPrecoConfirma->setText(m_venda->entrada.preco);
        edtPrecoConfirma->show();
        edtPrecoConfirma->setFocus();
        edtPrecoConfirma->selectAll();
        return;
    }
    // The cursor goes to the last line, so the list shows the item just sold and not one selected
    // earlier.
    m_venda->qryItem.last();
    mostraEntrada();
    focaCodigo();
}

// Second half of confirm mode: the fields are read again, because the quantity may have been
// changed while the price was waiting, and the typed price goes along to the entry rules.
void TFormPrincipal::confirmaItem()
{
    leEntrada();
    m_naEntrada = true;
    executa([this] { m_entrada->ConfirmaItem(edtPrecoConfirma->text()); });
    m_naEntrada = false;
    // Hidden after a failure too. The operator then starts again from the code, with the message
    // already shown.
    edtPrecoConfirma->hide();
    edtPrecoConfirma->clear();
    m_venda->qryItem.last();
    mostraEntrada();
    focaCodigo();
}

// Enter in the quantity field. An accepted quantity leads on to the code; a refused one, or an
// exception, keeps the operator in the field with its text selected.
void TFormPrincipal::edt_QtdeExit()
{
    leEntrada();
    m_naEntrada = true;
    bool valido = false;
    executa([&] { valido = m_entrada->edt_QtdeExit(); });
    m_naEntrada = false;
    mostraEntrada();
    valido ? focaCodigo() : focaQuantidade();
}

// ---- TelaVenda

void TFormPrincipal::focaCodigo()
{
    if (m_naEntrada) {
        // The rules are still working on the entry: the field gets the focus without a look-up.
        const bool antes = m_entrada->PesquisaProduto;
        // Switched off just around setFocus and then put back, so the rule's own setting survives.
        m_entrada->PesquisaProduto = false;
        edt_codigo_barras->setFocus();
        m_entrada->PesquisaProduto = antes;
        return;
    }
    edt_codigo_barras->setFocus();
}

void TFormPrincipal::focaQuantidade()
{
    edt_Qtde->setFocus();
    edt_Qtde->selectAll();
}

// Triggers the action directly, without teclaLiberada; the handler makes its own test of the
// button.
void TFormPrincipal::finalizaVenda() { acao(QStringLiteral("Action_Finalizar"))->trigger(); }

int TFormPrincipal::escolheGrade(int produto)
{
    // Lets the operator choose a variant of the product and returns its id. A price that cannot be
    // read as a number counts as zero.
    TFormGrade grade(m_dados, produto, NumberFormat::parse(m_venda->entrada.preco).value_or(Decimal()), this);
    // A preview while the cursor moves in the dialog: only the two labels change, not the sale's
    // entry area. A price of zero or less leaves the labels as they are.
    grade.aoMover = [this](const Decimal &preco) {
        if (preco.sign() <= 0)
            return;
        // An unreadable quantity counts as 1, so the preview still shows a usable total.
        const Decimal qtd = NumberFormat::parse(edt_Qtde->text()).value_or(Decimal(1));
        lblPreco->setText(NumberFormat::money(preco));
        // Rounded to cents: 0.350 kg at 12.99 is 4.5465 and shows as 4.55.
        lblTotalItem->setText(NumberFormat::money((qtd * preco).roundAbnt(2)));
    };
    grade.exec();
    return grade.idGrade;
}

std::optional<QString> TFormPrincipal::informaPeso()
{
    const std::optional<QString> peso = DialogService::instance().inputText(
        QStringLiteral("PESO"), QStringLiteral("PRODUTO PESADO SEM BALANÇA NESTE TERMINAL.\r\nINFORME O PESO (KG):"), QString());
    // A cancelled question becomes an empty text, so the caller gets a value in both cases.
    return peso.value_or(QString());
}

std::optional<QString> TFormPrincipal::informaSerial()
{
    TFormSerial serial(this);
    TraducaoTela::instala(&serial, m_dados);
    // Unlike the weight, a cancelled serial is reported as no value at all.
    if (serial.exec() != QDialog::Accepted)
        return std::nullopt;
    return serial.serial();
}

// ---- keys

// The first action whose key is `tecla`.
static QAction *acaoDaTecla(const QList<QAction *> &acoes, const QKeyEvent *tecla)
{
    // Key and modifiers are compared together, so F2 alone does not match Alt+F2. The list is
    // searched in the order of kAcoes, and that order settles which action wins a shared key.
    const QKeySequence sequencia(tecla->keyCombination());
    for (QAction *a : acoes)
        if (!a->shortcut().isEmpty() && a->shortcut() == sequencia)
            return a;
    return nullptr;
}

// Sees the events of the whole application, so most of them must pass untouched. It handles the
// double click on the picture, the arrival of the focus in the code field and the keys of this
// window. A true result stops the event; false lets the widget have it.
bool TFormPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == imgFundo && evento->type() == QEvent::MouseButtonDblClick) {
        escolheFundo();
        return true;
    }
    // Entering the code field runs the entry rules, except when the window itself moved the focus
    // while they were working.
    if (objeto == edt_codigo_barras && evento->type() == QEvent::FocusIn && !m_naEntrada) {
        leEntrada();
        executa([this] { m_entrada->edt_codigo_barrasEnter(); });
        // Description and price are shown early, before the line is added, and only when a look-up
        // was allowed and found a product.
        if (m_entrada->PesquisaProduto && m_venda->consulta.temProduto() && !m_venda->entrada.codigo.trimmed().isEmpty()) {
            lblDescricao->setText(m_venda->entrada.descricao);
            lblPreco->setText(m_venda->entrada.preco);
        }
        // The event goes on to the field, which still has to draw its cursor and take the focus.
        return false;
    }
    if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(objeto, evento);
    auto *alvo = qobject_cast<QWidget *>(objeto);
    // Keys typed in another window, a modal dialog or an open menu belong to them; without this
    // test F5 in a dialog would finish the sale behind it.
    if (!alvo || alvo->window() != this || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return QMainWindow::eventFilter(objeto, evento);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Alt+F4 is the TEF administrative call on a terminal that uses TEF; elsewhere it is the close box.
    if (FecharComAltF4::ehAltF4(tecla) && !menuItem(ppmMenu, QStringLiteral("mmi_admtef"))->isEnabled())
        return QMainWindow::eventFilter(objeto, evento);
    if (evento->type() == QEvent::ShortcutOverride) {
        // Every key of the screen is read by FormKeyDown, never by a shortcut.
        if (!acaoDaTecla(ActionList_Menu, tecla))
            return false;
        // Accepting the override tells Qt not to treat the key as a shortcut. It then comes back
        // as an ordinary KeyPress and reaches FormKeyDown below.
        evento->accept();
        return true;
    }
    return FormKeyDown(tecla, alvo);
}

// Returns true when the key is used up and false when the focused widget should have it. Fixed
// keys without modifiers come first, then the action table. A key that is known but not allowed at
// the moment is also used up.
bool TFormPrincipal::FormKeyDown(QKeyEvent *tecla, QWidget *alvo)
{
    // The other modifiers are masked out, above all the keypad one, so that Enter on the numeric
    // keypad counts as a plain Enter.
    const Qt::KeyboardModifiers mods = tecla->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int k = tecla->key();
    if (mods == Qt::NoModifier) {
        switch (k) {
        case Qt::Key_F2:
            acao(QStringLiteral("Action_Caixa"))->trigger();
            return true;
        case Qt::Key_F5:
            // The return is outside the test, so F5 on a disabled button does nothing at all and
            // does not travel on.
            if (btnFinalizar->isEnabled())
                acao(QStringLiteral("Action_Finalizar"))->trigger();
            return true;
        case Qt::Key_F6:
            // Deletes from the list or from an empty code field. The parent test is needed because
            // the keys of a table may arrive at its viewport, a child of grdItens. With a code
            // half typed F6 does nothing.
            if (btnExcluir->isEnabled()
                && (alvo == grdItens || alvo->parentWidget() == grdItens
                    || (alvo == edt_codigo_barras && edt_codigo_barras->text().isEmpty())))
                acao(QStringLiteral("Action_Excluir"))->trigger();
            return true;
        case Qt::Key_F8:
            focaQuantidade();
            return true;
        case Qt::Key_F12:
            edt_codigo_barras->setFocus();
            edt_codigo_barras->selectAll();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // From the code field the arrows walk the item list, so that F6 deletes any line.
            if (alvo != edt_codigo_barras)
                return false;
            // With the default of 5 rows Page Up gives -5 and Page Down +5; moveItem keeps the
            // result inside the list.
            return moveItem(k == Qt::Key_Up ? -1 : k == Qt::Key_Down ? 1 : k == Qt::Key_PageUp ? -alturaItens : alturaItens);
        case Qt::Key_Escape:
            // Goes through closeEvent, so the operator is asked before the program ends.
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The same key means a different step in each field: look up the code, accept the
            // quantity or confirm the price. Elsewhere it is left to the widget.
            if (alvo == edt_codigo_barras) {
                edt_codigo_barrasExit();
                return true;
            }
            if (alvo == edt_Qtde) {
                edt_QtdeExit();
                return true;
            }
            if (alvo == edtPrecoConfirma) {
                confirmaItem();
                return true;
            }
            return false;
        default:
            break;
        }
    }
    QAction *a = mods == Qt::AltModifier && k == Qt::Key_F12
                     ? acao(QStringLiteral("Action_Desconto"))  // the key its button shows; Alt+F2 stays the action's own
                     : acaoDaTecla(ActionList_Menu, tecla);
    // Letters and digits end up here and go on to the field.
    if (!a)
        return false;
    // The action is held back when its control is off, but the key is still consumed.
    if (teclaLiberada(a))
        a->trigger();
    return true;
}

// A key does what its button or menu item does, and only while that control is enabled (and a
// button shown): with the cash closed or of an earlier day, the import would reopen a finished
// sale into no session or a stale one.
bool TFormPrincipal::teclaLiberada(const QAction *a) const
{
    // Pairs each action with the button or menu entry whose state rules its key. An action not
    // listed here depends on its own enabled state alone, so a new one that must stop with the
    // cash closed needs a row.
    static const std::pair<const char *, const char *> kControles[] = {
        {"Action_Ajuda", "btnMaisOpcoes"},
        {"Action_Pesquisar", "btnPesquisar"},
        {"Action_Finalizar", "btnFinalizar"},
        {"Action_Excluir", "btnExcluir"},
        {"Action_Cancelar", "btnCancelar"},
        {"Action_Importar", "btnImportar"},
        {"Action_Receber", "btnReceber"},
        {"Action_Desconto", "btnDesconto"},
        {"Action_MenuFiscal", "btnMenuFiscal"},
        {"Action_Caixa", "btnCaixa"},
        {"Action_Vendedor", "V1"},
        {"Action_AbrirGaveta", "MenuItemAbrirGaveta"},
        {"Action_Cliente", "mmi_Cliente"},
        {"Action_Reimprimir", "mmi_ReimprimirNFCe"},
        {"Action_TEF", "mmi_admtef"},
        {"Action_ReiimprimeVenda", "mmi_ReimprirVenda"},
        {"Action_RetiradaCaixa", "mmi_RetiradaCaixa"},
        {"Action_SuprimentoCaixa", "mmi_SuprimentoCaixa"},
        {"Action_ResumoCaixa", "mmi_ResumoCaixa"},
    };
    if (!a->isEnabled())
        return false;
    for (const auto &[nome, controle] : kControles) {
        if (a->objectName() != QLatin1String(nome))
            continue;
        const QString alvo = QString::fromLatin1(controle);
        // Buttons are looked for first, then the entries of ppmMenu. A hidden button blocks its
        // key too: without item discounts for the company btnDesconto is hidden, and Alt+F2 does
        // nothing.
        if (const auto *b = findChild<QPushButton *>(alvo))
            return b->isEnabled() && !b->isHidden();
        const QAction *item = menuItem(ppmMenu, alvo);
        // A name found neither as a button nor as an entry blocks the key instead of letting it
        // through.
        return item && item->isEnabled();
    }
    return true;
}

// Moves the selection by `passo` lines and keeps the focus in the code field. With no list on the
// screen it returns false, and the key goes to the field.
bool TFormPrincipal::moveItem(int passo)
{
    if (cards->currentWidget() != grdItens || !m_venda->qryItem.isActive() || m_venda->qryItem.isEmpty())
        return false;
    const int linhas = m_modeloItens->rowCount();
    const QModelIndex atual = grdItens->currentIndex();
    // Held between the first and the last line: from row 3, Page Up with 5 gives -2 and stops at
    // 0; from row 11 of 12, Down gives 12 and stays at 11. Without a current row the count starts
    // at the last line.
    const int linha = qBound(0, (atual.isValid() ? atual.row() : linhas - 1) + passo, linhas - 1);
    // Selecting the row fires currentRowChanged, which moves the dataset along, so the next
    // deletion or price change meets this line.
    grdItens->selectRow(linha);
    grdItens->scrollTo(grdItens->currentIndex());
    return true;
}

// ---- closing

void TFormPrincipal::closeEvent(QCloseEvent *evento)
{
    // A close the program has already decided on passes without a question and without touching
    // the sale again.
    if (m_fechando || m_encerrado) {
        evento->accept();
        return;
    }
    if (!pergunta(QStringLiteral("DESEJA SAIR DO KIVO PDV?"))) {
        evento->ignore();
        return;
    }
    // Pending edits are saved and a sale without content is discarded. An error is shown, but it
    // does not keep the window open.
    try {
        if (m_venda->qryVenda.isEditing())
            m_venda->qryVenda.post();
        m_dados.Conexao.commitRetaining();
        m_venda->DescartaVendaVazia();
    } catch (const std::exception &e) {
        aviso(CaixaPDV::MensagemDe(e));
    }
    // The queries are closed after the last write and before the fiscal backlog is handled.
    m_venda->qryItem.close();
    m_venda->qryVenda.close();
    resolvePendenciasFiscais(false);
    // Set before encerraPrograma, so a second close event brought about by the end of the program
    // is accepted at once.
    m_fechando = true;
    evento->accept();
    encerraPrograma();
}

}  // namespace kivo
