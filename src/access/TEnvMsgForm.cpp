/*
 * Builds the window for writing a message and sends it once for each chosen recipient. The radio
 * buttons and the user list are kept in step through their signals: choosing everybody empties the
 * list, and picking a name goes back to the single user. Subject and text are held to the lengths
 * set by the message component. The window closes only after the sending is reported as
 * successful.
 */
#include "access/TEnvMsgForm.h"

#include "access/TUCApplicationMessage.h"
#include "access/UCExecutaComAviso.h"
#include "access/UCTextHolders.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TEnvMsgForm::TEnvMsgForm(TUCApplicationMessage &mensagens, const UCDataset &usuarios, QWidget *parent)
    : QDialog(parent)
    , m_mensagens(mensagens)
    , m_usuarios(usuarios)
{
    setObjectName(u"EnvMsgForm"_s);
    const auto &t = mensagens.textos();
    setWindowTitle(t.MsgSend_WindowCaption);
    lbTitulo = new QLabel(t.MsgSend_Title, this);
    lbTitulo->setStyleSheet(u"background: white; font-weight: bold; padding: 8px;"_s);

    gbPara = new QGroupBox(t.MsgSend_GroupTo, this);
    rbUsuario = new QRadioButton(t.MsgSend_RadioUser, gbPara);
    rbUsuario->setObjectName(u"rbUsuario"_s);
    // Set before the signals are connected, so the handler does not run during construction. The
    // list needs no help at this point: Qt selects the first entry added to an empty combo box.
    rbUsuario->setChecked(true);
    rbTodos = new QRadioButton(t.MsgSend_RadioAll, gbPara);
    rbTodos->setObjectName(u"rbTodos"_s);
    dbUsuario = new QComboBox(gbPara);
    dbUsuario->setObjectName(u"dbUsuario"_s);
    // The name is what the user sees; the id travels as item data, and it is what
    // selecionaUsuario() searches and btEnviaClick() sends to.
    for (int i = 0; i < m_usuarios.count(); ++i)
        dbUsuario->addItem(m_usuarios.texto(i, u"Nome"_s), m_usuarios.inteiro(i, u"idUser"_s));
    auto *para = new QGridLayout(gbPara);
    para->addWidget(rbUsuario, 0, 0);
    para->addWidget(dbUsuario, 0, 1);
    para->addWidget(rbTodos, 1, 0);

    gbMensagem = new QGroupBox(t.MsgSend_GroupMessage, this);
    lbAssunto = new QLabel(t.MsgSend_LabelSubject, gbMensagem);
    EditAssunto = new QLineEdit(gbMensagem);
    EditAssunto->setObjectName(u"EditAssunto"_s);
    EditAssunto->setMaxLength(TUCApplicationMessage::TamanhoAssunto);
    lbMensagem = new QLabel(t.MsgSend_LabelMessageText, gbMensagem);
    MemoMsg = new QPlainTextEdit(gbMensagem);
    MemoMsg->setObjectName(u"MemoMsg"_s);
    auto *msg = new QVBoxLayout(gbMensagem);
    msg->addWidget(lbAssunto);
    msg->addWidget(EditAssunto);
    msg->addWidget(lbMensagem);
    msg->addWidget(MemoMsg, 1);

    btEnvia = new QPushButton(t.MsgSend_BtSend, this);
    btEnvia->setObjectName(u"btEnvia"_s);
    btCancela = new QPushButton(t.MsgSend_BtCancel, this);
    btCancela->setObjectName(u"btCancela"_s);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btEnvia);
    botoes->addWidget(btCancela);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitulo);
    layout->addWidget(gbPara);
    layout->addWidget(gbMensagem, 1);
    layout->addLayout(botoes);
    resize(420, 360);

    // One connection is enough for both radio buttons: they share a parent and exclude each other,
    // so choosing rbTodos also toggles rbUsuario off.
    connect(rbUsuario, &QRadioButton::toggled, this, &TEnvMsgForm::rbUsuarioClick);
    // The activated signal comes only from a choice by the user, so the setCurrentIndex() calls in
    // this class do not trigger this handler.
    connect(dbUsuario, &QComboBox::activated, this, &TEnvMsgForm::dbUsuarioCloseUp);
    connect(MemoMsg, &QPlainTextEdit::textChanged, this, &TEnvMsgForm::cortaTexto);
    connect(btEnvia, &QPushButton::clicked, this, &TEnvMsgForm::btEnviaClick);
    connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// An id that is not in the list gives index -1, which also clears the selection that was there.
bool TEnvMsgForm::selecionaUsuario(int idUser)
{
    const int i = dbUsuario->findData(idUser);
    dbUsuario->setCurrentIndex(i);
    return i >= 0;
}

// The list always shows whom the message goes to: the first user until another is chosen.
void TEnvMsgForm::rbUsuarioClick()
{
    if (!rbUsuario->isChecked())
        dbUsuario->setCurrentIndex(-1);
    else if (dbUsuario->currentIndex() < 0 && dbUsuario->count() > 0)
        dbUsuario->setCurrentIndex(0);
}

// Picking a name while "all" is marked switches back to the single user. The toggle then runs
// rbUsuarioClick(), which finds an index already set and leaves the choice alone.
void TEnvMsgForm::dbUsuarioCloseUp()
{
    if (dbUsuario->currentIndex() >= 0)
        rbUsuario->setChecked(true);
}

// QPlainTextEdit has no maximum length of its own, so the limit is applied after each change by
// cutting the end off. Text of exactly the maximum length is left untouched.
void TEnvMsgForm::cortaTexto()
{
    const QString texto = MemoMsg->toPlainText();
    if (texto.size() <= TUCApplicationMessage::TamanhoMensagem)
        return;
    // Without the blocker, setPlainText() would emit textChanged and enter this method again. It
    // also puts the cursor at the start, hence the move to the end, where the user can go on
    // typing.
    const QSignalBlocker bloqueio(MemoMsg);
    MemoMsg->setPlainText(texto.left(TUCApplicationMessage::TamanhoMensagem));
    MemoMsg->moveCursor(QTextCursor::End);
}

void TEnvMsgForm::btEnviaClick()
{
    // The recipients are gathered before anything is sent, so one loop serves both the single user
    // and everybody.
    QList<int> para;
    if (rbTodos->isChecked()) {
        for (int i = 0; i < m_usuarios.count(); ++i)
            para << m_usuarios.inteiro(i, u"idUser"_s);
    } else if (dbUsuario->currentIndex() >= 0) {
        para << dbUsuario->currentData().toInt();
    } else {
        return;  // nobody to send to: the window stays for a choice
    }
    const bool enviou = UCExecutaComAviso([&] {
        for (int id : std::as_const(para))
            m_mensagens.SendAppMessage(id, EditAssunto->text(), MemoMsg->toPlainText());
    });
    // When the helper does not report success the window stays open with the subject and text
    // still in it.
    if (enviou)
        accept();
}

}  // namespace kivo
