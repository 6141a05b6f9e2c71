/*
 * Shows the instalments of a sale in an editable grid and lets the operator accept them, cancel,
 * reserve slip numbers or print a payment book. The plan in m_regras is what counts: reabre paints
 * the grid from it, and linhaEditada carries an edited cell back to it. Amount and ids must be set
 * before the first show, when Inicia generates the instalments from them. Aceita and Cancelar
 * close the dialog and leave the outcome in vTipoFecharPrazo and the session's vChamaImpressao.
 */
#include "payment/prazo/TFormPagamentoPrazo.h"

#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/dialogs/DialogService.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"
#include "receivables/EmissaoBoletos.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/TdtmCBR.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace kivo {

namespace {

// The count and interval edits take digits only; anything else reads as 0 and gets the
// edit's own message instead of a conversion failure.
int inteiroDoTexto(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

enum Coluna { ColDoc, ColVencimento, ColValor };

// Tab in a cell being edited hands the text over and leaves the grid, as Tab on the grid does:
// a cashier who tabbed into the grid tabs out of it again.
class DelegadoParcelas : public QStyledItemDelegate {
public:
    // sai receives true to move the focus forward and false to move it back; the dialog passes a
    // call to its own focusNextPrevChild, which is protected and so out of reach for this class.
    DelegadoParcelas(std::function<void(bool)> sai, QObject *pai) : QStyledItemDelegate(pai), m_sai(std::move(sai)) {}

protected:
    // The base class would answer Tab by moving on to edit the next cell, so the key is consumed
    // here. The text is committed before the editor closes and the focus moves, so the edit is not
    // lost.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *editor = qobject_cast<QWidget *>(objeto);
        if (editor && evento->type() == QEvent::KeyPress) {
            const auto *tecla = static_cast<QKeyEvent *>(evento);
            if ((tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab) && !(tecla->modifiers() & Qt::AltModifier)) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_sai(tecla->key() == Qt::Key_Tab && !(tecla->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objeto, evento);
    }

private:
    std::function<void(bool)> m_sai;
};

}  // namespace

TFormPagamentoPrazo::TFormPagamentoPrazo(TDados &dados, SessaoCaixa &sessao, DialogService &dialogos, QWidget *parent)
    : QDialog(parent), m_dados(dados), m_sessao(sessao), m_dialogos(dialogos), m_regras(dados)
{
    setObjectName(QStringLiteral("FormPagamentoPrazo"));
    setWindowTitle(QStringLiteral("Contas Receber | Parcelas"));
    setWindowFlag(Qt::WindowCloseButtonHint, true);

    auto *layout = new QVBoxLayout(this);
    auto *campos = new QGridLayout;
    // Up to three digits can be typed, so 0 to 999 or an empty edit. setText is not held to a
    // validator, which is why Gerar still converts through inteiroDoTexto.
    auto *digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this);
    edtTotal = new QLineEdit(this);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setReadOnly(true);
    edtParcela = new QLineEdit(QStringLiteral("1"), this);
    edtParcela->setObjectName(QStringLiteral("edtParcela"));
    edtParcela->setValidator(digitos);
    edtIntervalo = new QLineEdit(QStringLiteral("1"), this);
    edtIntervalo->setObjectName(QStringLiteral("edtIntervalo"));
    edtIntervalo->setValidator(digitos);
    campos->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 0);
    campos->addWidget(edtTotal, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Parcelas"), this), 0, 1);
    campos->addWidget(edtParcela, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Intervalo"), this), 0, 2);
    campos->addWidget(edtIntervalo, 1, 2);
    layout->addLayout(campos);

    m_modelo = new QStandardItemModel(0, 3, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Documento"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    connect(m_modelo, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        try {
            linhaEditada(item);
        } catch (const std::exception &e) {
            m_dialogos.showMessage(QString::fromUtf8(e.what()));
        }
    });
    grdParcelas = new QTableView(this);
    grdParcelas->setObjectName(QStringLiteral("grdParcelas"));
    grdParcelas->setModel(m_modelo);
    grdParcelas->horizontalHeader()->setStretchLastSection(true);
    grdParcelas->setStyleSheet(QStringLiteral("QTableView::item:selected { background: blue; color: white; font-weight: bold; }"));
    grdParcelas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    // Enter walks the cells (below); Tab leaves the grid like any other field.
    grdParcelas->setTabKeyNavigation(false);
    grdParcelas->setItemDelegate(new DelegadoParcelas([this](bool proximo) { focusNextPrevChild(proximo); }, grdParcelas));
    grdParcelas->installEventFilter(this);
    layout->addWidget(grdParcelas);

    lblTotalParcelas = new QLabel(this);
    lblTotalParcelas->setObjectName(QStringLiteral("lblTotalParcelas"));
    layout->addWidget(lblTotalParcelas);

    // The pages are addressed by index, 0 to 2, in the order of the addWidget calls below;
    // mostraCartao, cartaoEscolhaVisivel and cartaoImpressaoVisivel rely on that order.
    pnlCartoes = new QStackedWidget(this);
    // Card 0: the main buttons.
    auto *principal = new QWidget(pnlCartoes);
    auto *botoes = new QHBoxLayout(principal);
    // Makes a button, wires it to its action and adds it to a card. Auto-default is off so that
    // Enter in a field does not press one of these buttons.
    auto botao = [this](QWidget *pai, QLayout *l, const QString &texto, const char *nome, auto acao) {
        auto *b = new QPushButton(texto, pai);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, acao);
        l->addWidget(b);
        return b;
    };
    btnGerar = botao(principal, botoes, QStringLiteral("GERAR | F2"), "btnGerar", [this] { executa(&TFormPagamentoPrazo::Gerar); });
    btnExcluir = botao(principal, botoes, QStringLiteral("EXCLUIR | F3"), "btnExcluir", [this] { executa(&TFormPagamentoPrazo::btnExcluirClick); });
    btnCancela = botao(principal, botoes, QStringLiteral("CANCELA | F4"), "btnCancela", [this] { executa(&TFormPagamentoPrazo::Cancelar); });
    btnConcluir = botao(principal, botoes, QStringLiteral("CONCLUIR | F7"), "btnConcluir", [this] { executa(&TFormPagamentoPrazo::Concluir); });
    pnlCartoes->addWidget(principal);
    // Card 1: "Formas de Pagamentos".
    auto *escolha = new QWidget(pnlCartoes);
    auto *lEscolha = new QHBoxLayout(escolha);
    lEscolha->addWidget(new QLabel(QStringLiteral("Formas de Pagamentos"), escolha));
    btnBoleto = botao(escolha, lEscolha, QStringLiteral("BOLETO | F5"), "btnBoleto", [this] { executa(&TFormPagamentoPrazo::btnBoletoClick); });
    btnCarne = botao(escolha, lEscolha, QStringLiteral("CARNÊ | F6"), "btnCarne", [this] { executa(&TFormPagamentoPrazo::btnCarneClick); });
    btnConcluirCartao = botao(escolha, lEscolha, QStringLiteral("CONCLUIR | F7"), "btnConcluirCartao",
                              [this] { executa(&TFormPagamentoPrazo::btnConcluirCartaoClick); });
    pnlCartoes->addWidget(escolha);
    // Card 2: "Tipo de Impressão".
    auto *impressao = new QWidget(pnlCartoes);
    auto *lImpressao = new QHBoxLayout(impressao);
    lImpressao->addWidget(new QLabel(QStringLiteral("Tipo de Impressão"), impressao));
    btnA4 = botao(impressao, lImpressao, QStringLiteral("A4 | F8"), "btnA4", [this] { executa(&TFormPagamentoPrazo::btnImprimeA4Click); });
    btnTermica = botao(impressao, lImpressao, QStringLiteral("TERMICA | F9"), "btnTermica",
                       [this] { executa(&TFormPagamentoPrazo::btnImprimeTermicaClick); });
    // SAIR shares btnConcluirCartaoClick, so leaving without printing still checks the sum and
    // accepts the instalments.
    btnSair = botao(impressao, lImpressao, QStringLiteral("SAIR | F10"), "btnSair", [this] { executa(&TFormPagamentoPrazo::btnConcluirCartaoClick); });
    pnlCartoes->addWidget(impressao);
    layout->addWidget(pnlCartoes);
    // The slip numbers handed out by BOLETO, until the sale is booked and they are printed.
    lblBoletos = new QLabel(this);
    lblBoletos->setObjectName(QStringLiteral("lblBoletos"));
    lblBoletos->setWordWrap(true);
    layout->addWidget(lblBoletos);

    // Each key is the one its caption shows; a key works only on the card it is shown on.
    m_teclas = {{Qt::Key_F2, btnGerar}, {Qt::Key_F3, btnExcluir}, {Qt::Key_F4, btnCancela}, {Qt::Key_F7, btnConcluir},
                {Qt::Key_F5, btnBoleto}, {Qt::Key_F6, btnCarne}, {Qt::Key_F7, btnConcluirCartao},
                {Qt::Key_F8, btnA4}, {Qt::Key_F9, btnTermica}, {Qt::Key_F10, btnSair}};
}

TFormPagamentoPrazo::~TFormPagamentoPrazo() = default;

void TFormPagamentoPrazo::setParcelas(const QString &texto)
{
    edtParcela->setText(texto);
}

void TFormPagamentoPrazo::setIntervalo(const QString &texto)
{
    edtIntervalo->setText(texto);
}

QString TFormPagamentoPrazo::arquivoCarne() const
{
    if (!m_arquivoCarne.isEmpty())
        return m_arquivoCarne;
    return QDir(m_dados.pastaPrograma()).filePath(QStringLiteral("carne_%1.pdf").arg(idVenda));
}

bool TFormPagamentoPrazo::cartaoEscolhaVisivel() const
{
    return pnlCartoes->currentIndex() == 1;
}

bool TFormPagamentoPrazo::cartaoImpressaoVisivel() const
{
    return pnlCartoes->currentIndex() == 2;
}

// The plan is generated on the first show only: a dialog shown again keeps the instalments as they
// were edited. A failure in GetComponentes does not stop the screen from opening.
void TFormPagamentoPrazo::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    try {
        m_dados.vForm = this;
        m_dados.GetComponentes();
    } catch (const std::exception &) {
        // Untranslated texts are still the system's own.
    }
    if (!m_iniciado)
        executa(&TFormPagamentoPrazo::Inicia);
}

// Buttons and the first show run their action through here, so a std::exception becomes a message
// instead of escaping into Qt's event loop.
void TFormPagamentoPrazo::executa(void (TFormPagamentoPrazo::*acao)())
{
    try {
        (this->*acao)();
    } catch (const std::exception &e) {
        m_dialogos.showMessage(QString::fromUtf8(e.what()));
    }
}

// In the grid Enter moves to the next cell; Tab, Shift+Tab and Ctrl+Tab leave the grid.
bool TFormPagamentoPrazo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == grdParcelas && evento->type() == QEvent::KeyPress) {
        auto *teclaEvento = static_cast<QKeyEvent *>(evento);
        const int tecla = teclaEvento->key();
        // The form's keys win over the grid's own (F2 would start editing a cell).
        if (botaoDaTecla(teclaEvento)) {
            keyPressEvent(teclaEvento);
            return true;
        }
        if ((tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) && !(teclaEvento->modifiers() & Qt::AltModifier)) {
            focusNextPrevChild(tecla == Qt::Key_Tab && !(teclaEvento->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            const QModelIndex atual = grdParcelas->currentIndex();
            if (atual.isValid()) {
                // With three columns and three rows, Enter on Valor of row 0 goes to Vencimento of
                // row 1, since the document cell cannot be edited. On Valor of the last row qMin
                // keeps the row, so the cursor returns to that row's Vencimento.
                const bool ultimaColuna = atual.column() + 1 >= m_modelo->columnCount();
                const int linha = ultimaColuna ? qMin(atual.row() + 1, m_modelo->rowCount() - 1) : atual.row();
                grdParcelas->setCurrentIndex(m_modelo->index(linha, ultimaColuna ? ColVencimento : atual.column() + 1));
            }
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFormPagamentoPrazo::Inicia()
{
    m_iniciado = true;
    edtTotal->setText(NumberFormat::format(u"0.00", vValor));
    vTipoFecharPrazo = false;
    reabre();
    Gerar();
}

QList<TFormPagamentoPrazo::Parcela> TFormPagamentoPrazo::Parcelas() const
{
    return m_regras.plano().parcelas;
}

Currency TFormPagamentoPrazo::TotalParcelas() const
{
    return m_regras.plano().total();
}

PlanoParcelas TFormPagamentoPrazo::plano()
{
    cabecalho();
    return m_regras.plano();
}

// Copies the dialog's ids into the plan and leaves its instalments alone. gera builds the document
// numbers and carne looks up the names from these fields, so this call has to come before both.
void TFormPagamentoPrazo::cabecalho()
{
    PlanoParcelas &p = m_regras.plano();
    p.opcao = eOpcao;
    p.idForma = idForma;
    p.idVenda = idVenda;
    p.idCliente = idCliente;
    p.idVendedor = idvendedor;
    p.primeiraParcela = primeiraParcela;
}

void TFormPagamentoPrazo::reabre()
{
    // While the flag is up, linhaEditada ignores the itemChanged signals raised by the setText
    // calls below; without it a repaint would be taken for an edit and queue another repaint.
    m_carregando = true;
    const QList<Parcela> parcelas = Parcelas();
    // The same rows are refreshed in place, so that an editor still closing keeps its cell.
    if (m_modelo->rowCount() != parcelas.size())
        m_modelo->setRowCount(0);
    for (int i = 0; i < parcelas.size(); ++i) {
        const Parcela &p = parcelas.at(i);
        if (m_modelo->rowCount() <= i) {
            auto *doc = new QStandardItem;
            doc->setEditable(false);
            auto *valor = new QStandardItem;
            valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_modelo->appendRow({doc, new QStandardItem, valor});
        }
        m_modelo->item(i, ColDoc)->setText(p.doc);
        m_modelo->item(i, ColVencimento)->setText(p.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
        m_modelo->item(i, ColValor)->setText(NumberFormat::money(p.valor));
    }
    m_carregando = false;
    atualizaTotal();
}

void TFormPagamentoPrazo::atualizaTotal()
{
    lblTotalParcelas->setText(QStringLiteral("Total Parcelas: ") + NumberFormat::money(TotalParcelas()));
}

// An edit of the grid goes to the plan at once; a text that is not a date or an amount puts
// the plan's value back.
void TFormPagamentoPrazo::linhaEditada(QStandardItem *item)
{
    // Writes from reabre and changes in the document column are not edits. The repaint at the end
    // is queued, so the cells are not rewritten while the model is still reporting this change.
    if (m_carregando || item->column() == ColDoc)
        return;
    if (item->column() == ColValor) {
        // An amount of zero is accepted and a negative one refused. More than two decimals are
        // rounded before they reach the plan: 10.005 is stored as 10.01.
        const auto valor = NumberFormat::parse(item->text());
        if (valor && valor->sign() >= 0)
            m_regras.alteraValor(item->row(), Currency::fromDecimal(valor->roundHalfAwayFromZero(2)));
    } else {
        // A day such as the 31st of February gives an invalid QDate, which alteraVencimento
        // ignores, so the plan keeps its date.
        m_regras.alteraVencimento(item->row(), QDate::fromString(item->text(), QStringLiteral("dd/MM/yyyy")));
    }
    // Shown again from the plan (which puts back a refused text).
    QMetaObject::invokeMethod(this, [this] { reabre(); }, Qt::QueuedConnection);
}

// Takes the same way as an operator's edit: the new text raises itemChanged, and linhaEditada
// updates the plan during setText. The direct reabre then shows the result without waiting for the
// queued one. The row must exist.
void TFormPagamentoPrazo::AlteraValor(int linha, const Currency &valor)
{
    m_modelo->item(linha, ColValor)->setText(NumberFormat::money(valor));
    reabre();
}

// Replaces the whole plan, edits made by hand included. On a refused count or interval gera has
// not touched the plan, so the grid still matches it and is left as it is.
void TFormPagamentoPrazo::Gerar()
{
    cabecalho();
    const QString recusa = m_regras.gera(vValor, inteiroDoTexto(edtParcela->text()), inteiroDoTexto(edtIntervalo->text()));
    if (!recusa.isEmpty()) {
        m_dialogos.showMessage(recusa);
        return;
    }
    reabre();
}

// Afterwards the plan is empty, which ConferirParcelas lets pass: the dialog can then be accepted
// without instalments, while BOLETO and CARNÊ do not go on.
void TFormPagamentoPrazo::btnExcluirClick()
{
    if (!m_dialogos.question(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza de que deseja excluir parcelas?")))
        return;
    btnExcluir->setEnabled(false);
    ExcluirParcelas();
    btnExcluir->setEnabled(true);
    reabre();
}

void TFormPagamentoPrazo::ExcluirParcelas()
{
    m_regras.exclui();
}

// Moving the focus to the dialog makes an open editor commit, which updates the plan before
// confere adds it up; in the other order the old amount would be checked. For 100.00, instalments
// of 33.34, 33.33 and 33.33 pass, while raising the first to 40.00 gives 106.66 and the message.
bool TFormPagamentoPrazo::ConferirParcelas()
{
    // An open cell editor hands its text over when it loses the focus.
    if (grdParcelas->hasFocus() || grdParcelas->isAncestorOf(focusWidget()))
        setFocus();
    if (!m_regras.confere(vValor)) {
        m_dialogos.showMessage(
            QStringLiteral("Atenção!Não é possivel avançar. Total das parcelas difere do Valor total da venda!"));
        return false;
    }
    return true;
}

// The flags are set before accept() so that the caller finds them when the dialog returns;
// PodeFechar lifts the block that Concluir may have put on closing.
void TFormPagamentoPrazo::Aceita()
{
    m_sessao.vChamaImpressao = true;
    PodeFechar = true;
    vTipoFecharPrazo = true;
    accept();
}

// Clears both result flags, a vChamaImpressao left true earlier included, and closes through the
// base class, past the PodeFechar test in reject.
void TFormPagamentoPrazo::Cancelar()
{
    PodeFechar = true;
    m_sessao.vChamaImpressao = false;
    vTipoFecharPrazo = false;
    QDialog::reject();
}

void TFormPagamentoPrazo::habilitaPrincipais(bool habilita)
{
    for (QPushButton *b : {btnGerar, btnExcluir, btnConcluir, btnCancela})
        b->setEnabled(habilita);
}

void TFormPagamentoPrazo::mostraCartao(int cartao)
{
    pnlCartoes->setCurrentIndex(cartao);
    // The focus goes to the card's first button, never stays on a disabled one.
    if (cartao == 1)
        btnBoleto->setFocus();
    else if (cartao == 2)
        btnA4->setFocus();
}

// When the company issues books and slips, the main buttons are disabled, closing is blocked and
// the choice card comes up; the sum is checked later by the button chosen there. Otherwise the sum
// is checked and the dialog accepted at once.
void TFormPagamentoPrazo::Concluir()
{
    if (m_regras.emiteCarneBoleto()) {
        PodeFechar = false;
        habilitaPrincipais(false);
        mostraCartao(1);
        return;
    }
    if (ConferirParcelas())
        Aceita();
}

void TFormPagamentoPrazo::btnConcluirCartaoClick()
{
    if (ConferirParcelas())
        Aceita();
}

void TFormPagamentoPrazo::btnCarneClick()
{
    if (ConferirParcelas() && !Parcelas().isEmpty())
        mostraCartao(2);
}

void TFormPagamentoPrazo::btnBoletoClick()
{
    if (!ConferirParcelas())
        return;
    if (Parcelas().isEmpty()) {
        m_dialogos.showMessage(QStringLiteral("Não existem contas a serem baixadas"));
        m_sessao.vChamaImpressao = true;
        return;
    }
    // Disabled while the numbers are being reserved, so that a second press cannot reserve again
    // meanwhile; each way out below enables it again.
    btnBoleto->setEnabled(false);
    cabecalho();
    try {
        TdtmCBR cobranca(m_dados);
        EmissaoBoletos(m_dados, cobranca).reserva(m_regras.plano());
    } catch (const ErroContasReceber &e) {
        btnBoleto->setEnabled(true);
        m_dialogos.showMessage(e.mensagem());
        return;
    } catch (...) {
        btnBoleto->setEnabled(true);
        throw;
    }
    // The numbers are the receivables' from now on; the slips are printed once they are booked.
    const QList<Parcela> parcelas = Parcelas();
    // The dereference relies on reserva having numbered the first and last instalment; an empty
    // plan was turned away above. Numbers 120 and 122 read "Boletos nº 120 a 122", while a single
    // instalment gives the first form with one number.
    const int primeiro = *parcelas.first().boleto;
    const int ultimo = *parcelas.last().boleto;
    lblBoletos->setText(primeiro == ultimo
                            ? QStringLiteral("Boleto nº %1: impresso ao gravar a venda").arg(primeiro)
                            : QStringLiteral("Boletos nº %1 a %2: impressos ao gravar a venda").arg(primeiro).arg(ultimo));
    m_sessao.vChamaImpressao = true;
    btnBoleto->setEnabled(true);
    btnConcluirCartao->setFocus();
}

// Printing comes first because Aceita closes the dialog, which is the parent of the preview
// window.
void TFormPagamentoPrazo::btnImprimeA4Click()
{
    ImprimeCarne(true);
    Aceita();
}

void TFormPagamentoPrazo::btnImprimeTermicaClick()
{
    ImprimeCarne(false);
    Aceita();
}

// The payment book through the report engine. A failure is reported and the instalments are
// still accepted: they are what the customer owes, printed or not.
void TFormPagamentoPrazo::ImprimeCarne(bool a4)
{
    // The plan's header is refreshed before the rows are built, and both datasets are attached
    // before prepare. CARNE is the master, with one row per instalment, and EMPRESA supplies the
    // company. The PDF is exported before the preview, so a failed preview or m_preview being off
    // does not cost the file.
    try {
        Report relatorio;
        ReportTemplate::load(relatorio, a4 ? QStringLiteral("\\Report\\A4\\carne.fr3")
                                           : QStringLiteral("\\Report\\Bubina\\carne.fr3"));
        cabecalho();
        relatorio.setDataset(QStringLiteral("EMPRESA"), m_regras.empresa());
        relatorio.setDataset(QStringLiteral("CARNE"), m_regras.carne());
        relatorio.setMasterDataset(QStringLiteral("CARNE"));
        relatorio.prepare();
        relatorio.exportPdf(arquivoCarne());
        if (m_preview)
            relatorio.preview(this, QStringLiteral("Carnê"));
    } catch (const std::exception &e) {
        m_dialogos.showMessage(QStringLiteral("Não foi possível imprimir o carnê: ") + QString::fromUtf8(e.what()));
    }
}

QPushButton *TFormPagamentoPrazo::botaoDaTecla(const QKeyEvent *evento) const
{
    // Only the bare key: Alt+F4 is the window's close box, never CANCELA.
    if ((evento->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return nullptr;
    // F7 is in the list twice; the card test picks the CONCLUIR of the card on show. A button that
    // is disabled or on a hidden card gives null, and the key then takes its normal course in the
    // grid or dialog.
    for (const auto &[tecla, botao] : m_teclas)
        if (tecla == evento->key() && botao->isEnabled() && pnlCartoes->currentWidget()->isAncestorOf(botao))
            return botao;
    return nullptr;
}

// A function key goes through click(), so it takes the same path as the mouse. Esc is dropped here
// because QDialog would answer it with reject().
void TFormPagamentoPrazo::keyPressEvent(QKeyEvent *evento)
{
    if (QPushButton *botao = botaoDaTecla(evento)) {
        botao->click();
        return;
    }
    if (evento->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(evento);
}

void TFormPagamentoPrazo::closeEvent(QCloseEvent *evento)
{
    // Closing is blocked from the choice card on, until Aceita sets PodeFechar. Once allowed, the
    // base class calls reject(), which tests the same flag.
    if (!PodeFechar) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

void TFormPagamentoPrazo::reject()
{
    if (PodeFechar)
        QDialog::reject();
}

}  // namespace kivo
