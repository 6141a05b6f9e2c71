/*
 * Shows the mailbox as a sortable list above the text of the current message. FormShow does the
 * loading, so it has to run after construction to fill the list and the recipients in DSUsuarios.
 * Each row carries its message's data in item roles, and the handlers read from there without
 * querying again. New, reply and forward open a TEnvMsgForm with different starting values, while
 * deletion goes through m_mensagens and then removes the rows.
 */
#include "access/TMsgsForm.h"

#include "access/TEnvMsgForm.h"
#include "access/TMsgRecForm.h"
#include "access/TUCApplicationMessage.h"
#include "access/UCExecutaComAviso.h"
#include "access/UCTextHolders.h"
#include "platform/dialogs/DialogService.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The values are the column indexes, so their order has to match the header labels set in the
// constructor.
enum Coluna { ColDe, ColAssunto, ColData };

// Captions and subjects compare without letter case; dates by the time stored, so that a
// column sorted by date is in the order the messages were sent.
class ItemMensagem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &outro) const override
    {
        // The sort column belongs to the tree; an item outside a tree falls back to column 0.
        const int coluna = treeWidget() ? treeWidget()->sortColumn() : 0;
        // Compares the stored time, not the text on display: shown day first, 02/01/2024 would
        // sort before 31/12/2023. The role is read from column 0 because FormShow keeps all the
        // roles there.
        if (coluna == ColData)
            return data(0, TMsgsForm::PapelDtSend).toString() < outro.data(0, TMsgsForm::PapelDtSend).toString();
        return text(coluna).compare(outro.text(coluna), Qt::CaseInsensitive) < 0;
    }
};

}  // namespace

TMsgsForm::TMsgsForm(TUCApplicationMessage &mensagens, QWidget *parent)
    : QDialog(parent)
    , m_mensagens(mensagens)
{
    setObjectName(u"MsgsForm"_s);
    const auto &t = mensagens.textos();
    setWindowTitle(t.MsgsForm_WindowCaption);
    auto botao = [this](const QString &texto, const QString &nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // Buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in the
        // list could trigger one of them.
        b->setAutoDefault(false);
        return b;
    };
    btnova = botao(t.MsgsForm_BtNew, u"btnova"_s);
    btResponder = botao(t.MsgsForm_BtReplay, u"btResponder"_s);
    btEncaminhar = botao(t.MsgsForm_BtForward, u"btEncaminhar"_s);
    btExcluir = botao(t.MsgsForm_BtDelete, u"btExcluir"_s);
    btClose = botao(t.MsgsForm_BtClose, u"btClose"_s);
    auto *barra = new QHBoxLayout;
    for (QPushButton *b : {btnova, btResponder, btEncaminhar, btExcluir, btClose})
        barra->addWidget(b);
    barra->addStretch();

    auto *divisor = new QSplitter(Qt::Vertical, this);
    ListView1 = new QTreeWidget(divisor);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({t.MsgsForm_ColFrom, t.MsgsForm_ColSubject, t.MsgsForm_ColDate});
    ListView1->setColumnWidth(ColDe, 150);
    ListView1->setColumnWidth(ColAssunto, 300);
    ListView1->setColumnWidth(ColData, 100);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(true);
    MemoMsg = new QPlainTextEdit(divisor);
    MemoMsg->setObjectName(u"MemoMsg"_s);
    MemoMsg->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(divisor, 1);
    resize(600, 420);

    // Both signals are needed: the buttons depend on how many rows are selected, the text on which
    // row is current, and either can change without the other.
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TMsgsForm::ListView1SelectItem);
    connect(ListView1, &QTreeWidget::currentItemChanged, this, &TMsgsForm::ListView1SelectItem);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TMsgsForm::ListView1ColumnClick);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TMsgsForm::ListView1DblClick);
    connect(btnova, &QPushButton::clicked, this, &TMsgsForm::btnovaClick);
    connect(btResponder, &QPushButton::clicked, this, &TMsgsForm::btResponderClick);
    connect(btEncaminhar, &QPushButton::clicked, this, &TMsgsForm::btEncaminharClick);
    connect(btExcluir, &QPushButton::clicked, this, &TMsgsForm::btExcluirClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Reloads everything, so the list is emptied first and a second call doesn't double the rows.
void TMsgsForm::FormShow()
{
    ListView1->clear();
    UCExecutaComAviso([this] {
        const UCDataset msgs = m_mensagens.caixaEntrada();
        for (int i = 0; i < msgs.count(); ++i) {
            // Passing the tree as parent appends the item and gives the tree ownership of it.
            // Automatic sorting isn't turned on, so rows stay in the order they arrive while their
            // texts are being set.
            auto *item = new ItemMensagem(ListView1);
            item->setText(ColDe, msgs.texto(i, u"De"_s));
            item->setText(ColAssunto, msgs.texto(i, u"Subject"_s));
            item->setText(ColData, TUCApplicationMessage::formataData(msgs.texto(i, u"DtSend"_s)));
            item->setData(0, PapelIdMsg, msgs.inteiro(i, u"IdMsg"_s));
            item->setData(0, PapelUsrFrom, msgs.inteiro(i, u"UsrFrom"_s));
            item->setData(0, PapelMsg, msgs.texto(i, u"Msg"_s));
            item->setData(0, PapelDtSend, msgs.texto(i, u"DtSend"_s));
        }
        DSUsuarios = m_mensagens.destinatarios();
    });
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    // Called directly as well, because an empty mailbox has no row to make current and the text
    // and buttons still have to be brought up to date.
    ListView1SelectItem();
}

void TMsgsForm::ListView1SelectItem()
{
    // Reply and forward work on a single message. With none selected they stay enabled, and
    // avisaSemSelecao tells the user when one is clicked.
    const bool umaNoMaximo = ListView1->selectedItems().size() <= 1;
    btResponder->setEnabled(umaNoMaximo);
    btEncaminhar->setEnabled(umaNoMaximo);
    QTreeWidgetItem *item = ListView1->currentItem();
    MemoMsg->setPlainText(item ? item->data(0, PapelMsg).toString() : QString());
}

// A click on the column already in use reverses the order; another column starts ascending. From
// the initial state (column 0, ascending), clicking 0 gives descending, then clicking 2 gives
// ascending by date, and clicking 2 again gives descending.
void TMsgsForm::ListView1ColumnClick(int coluna)
{
    if (coluna == FColuna) {
        FAsc = !FAsc;
    } else {
        FColuna = coluna;
        FAsc = true;
    }
    ordena();
}

// Sorts once through ItemMensagem's comparison, then sets the header arrow from the same two
// fields so that it agrees with the rows.
void TMsgsForm::ordena()
{
    const Qt::SortOrder ordem = FAsc ? Qt::AscendingOrder : Qt::DescendingOrder;
    ListView1->sortItems(FColuna, ordem);
    ListView1->header()->setSortIndicator(FColuna, ordem);
}

// Copies the current row into a TMsgRecForm that lives on the stack, which is why it runs with
// exec(): the window has to be finished before this method returns.
void TMsgsForm::ListView1DblClick()
{
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    TMsgRecForm janela(this);
    janela.aplicaTextos(m_mensagens.textos());
    janela.stDe->setText(item->text(ColDe));
    janela.stData->setText(item->text(ColData));
    janela.stAssunto->setText(item->text(ColAssunto));
    janela.MemoMsg->setPlainText(item->data(0, PapelMsg).toString());
    // Closing hides; the modal loop ends with it.
    connect(janela.btFechar, &QPushButton::clicked, &janela, &QDialog::reject);
    janela.exec();
}

// Returns true when nothing is selected, after telling the user, so callers stop on true. After
// false, selectedItems() has at least one entry and first() is valid.
bool TMsgsForm::avisaSemSelecao()
{
    if (!ListView1->selectedItems().isEmpty())
        return false;
    const auto &t = m_mensagens.textos();
    DialogService::instance().information(t.MsgsForm_NoMessagesSelected_WindowCaption, t.MsgsForm_NoMessagesSelected);
    return true;
}

void TMsgsForm::btnovaClick()
{
    TEnvMsgForm janela(m_mensagens, DSUsuarios, this);
    janela.exec();
}

void TMsgsForm::btResponderClick()
{
    if (avisaSemSelecao())
        return;
    QTreeWidgetItem *item = ListView1->selectedItems().first();
    TEnvMsgForm janela(m_mensagens, DSUsuarios, this);
    janela.rbUsuario->setChecked(true);
    // A reply goes to one user, so sending to everyone is switched off.
    janela.rbTodos->setEnabled(false);
    // The recipient is locked only if the sender was found in DSUsuarios; otherwise the box stays
    // open for the user to choose someone.
    if (janela.selecionaUsuario(item->data(0, PapelUsrFrom).toInt()))
        janela.dbUsuario->setEnabled(false);
    janela.EditAssunto->setText(TUCApplicationMessage::assuntoResposta(item->text(ColAssunto)));
    janela.exec();
}

// Starts from a subject and text derived from the selected message, but leaves the recipient open,
// unlike a reply.
void TMsgsForm::btEncaminharClick()
{
    if (avisaSemSelecao())
        return;
    QTreeWidgetItem *item = ListView1->selectedItems().first();
    TEnvMsgForm janela(m_mensagens, DSUsuarios, this);
    janela.EditAssunto->setText(TUCApplicationMessage::assuntoEncaminhado(item->text(ColAssunto)));
    janela.MemoMsg->setPlainText(TUCApplicationMessage::textoEncaminhado(item->text(ColDe), item->text(ColData),
                                                                         item->data(0, PapelMsg).toString()));
    janela.exec();
}

void TMsgsForm::btExcluirClick()
{
    if (avisaSemSelecao())
        return;
    const QList<QTreeWidgetItem *> itens = ListView1->selectedItems();
    // The ids are gathered for a single call, so one deletion covers the whole selection.
    QList<int> ids;
    for (QTreeWidgetItem *item : itens)
        ids << item->data(0, PapelIdMsg).toInt();
    bool apagou = false;
    UCExecutaComAviso([&] { apagou = m_mensagens.DeleteAppMessages(ids); });
    // Rows leave the list only after the deletion succeeded; `apagou` starts false, so unless the
    // call returns true they stay on screen.
    if (!apagou)
        return;
    // Deleting a QTreeWidgetItem also takes it out of its tree. `itens` is a separate list of
    // pointers, so it isn't disturbed as the rows go, but its pointers are invalid afterwards.
    qDeleteAll(itens);
    // Brings the text and buttons in line with whichever row is current now, or clears the text if
    // none is left.
    ListView1SelectItem();
}

}  // namespace kivo
