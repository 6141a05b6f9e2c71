/*
 * Shows the login window and turns clicks and keys into calls of the functions its owner sets; it
 * checks no password itself. An event filter on the four focusable controls sends Enter to btOK
 * and Esc to BtCancela, so keyboard and mouse take the same path. Closing goes through podeFechar
 * unless encerra has raised m_forcado. The owner should call setCasos before preencheUsuarios,
 * since the letter case is applied while the list is being filled.
 */
#include "access/TfrmLoginWindow.h"

#include "access/UCLogo.h"
#include "access/UCPasswordRules.h"
#include "access/UCLetterCase.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace kivo {

TfrmLoginWindow::TfrmLoginWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLoginWindow"));
    setWindowTitle(QStringLiteral("Login"));
    setFixedSize(387, 406);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Panel_Backgaud = new QWidget(this);
    Panel_Backgaud->setObjectName(QStringLiteral("Panel_Backgaud"));
    Panel_Backgaud->setGeometry(0, 0, 387, 406);
    PLogin = new QWidget(Panel_Backgaud);
    PLogin->setObjectName(QStringLiteral("PLogin"));

    auto *svg = new QSvgWidget(PLogin);
    svg->load(UCLogoSvg());
    svg->setFixedSize(346, 189);
    img_logo = svg;
    img_logo->setObjectName(QStringLiteral("img_logo"));

    LbUsuario = new QLabel(QStringLiteral("Usuário :"), PLogin);
    LbUsuario->setObjectName(QStringLiteral("LbUsuario"));
    EditUsuario = new QComboBox(PLogin);
    EditUsuario->setObjectName(QStringLiteral("EditUsuario"));
    EditUsuario->setEditable(false);
    EditUsuario->setCursor(Qt::PointingHandCursor);
    LbSenha = new QLabel(QStringLiteral("Senha :"), PLogin);
    LbSenha->setObjectName(QStringLiteral("LbSenha"));
    EditSenha = new QLineEdit(PLogin);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setMaxLength(UCPasswordRules::TamanhoMaximo);
    // Upper case applies until setCasos puts another validator in its place.
    EditSenha->setValidator(new UCLetterCase(TEditCharCase::ecUpperCase, EditSenha));
    lbEsqueci = new QLabel(QStringLiteral("Esqueci a senha"), PLogin);
    lbEsqueci->setObjectName(QStringLiteral("lbEsqueci"));
    lbEsqueci->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    lbEsqueci->setCursor(Qt::PointingHandCursor);
    lbEsqueci->setVisible(false);
    lbEsqueci->setEnabled(false);
    lbEsqueci->installEventFilter(this);
    btOK = new QPushButton(QStringLiteral("ENTRAR [ENTER]"), PLogin);
    btOK->setObjectName(QStringLiteral("btOK"));
    // Qt makes buttons in a dialog auto-default, which would let the dialog choose one for Enter;
    // here the event filter alone decides what Enter does.
    btOK->setAutoDefault(false);
    BtCancela = new QPushButton(QStringLiteral("CANCELAR [ESC]"), PLogin);
    BtCancela->setObjectName(QStringLiteral("BtCancela"));
    BtCancela->setAutoDefault(false);

    auto *layout = new QVBoxLayout(PLogin);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(img_logo, 0, Qt::AlignHCenter);
    layout->addWidget(LbUsuario);
    layout->addWidget(EditUsuario);
    layout->addWidget(LbSenha);
    layout->addWidget(EditSenha);
    layout->addWidget(lbEsqueci);
    layout->addWidget(btOK);
    layout->addWidget(BtCancela);
    PLogin->setFixedWidth(346);
    PLogin->adjustSize();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    lbTentativa = new QLabel(QStringLiteral("Tentativa: "));
    lbTentativa->setFixedWidth(60);
    lbTentativa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbNumTentativas = new QLabel(QStringLiteral("0"));
    lbNumTentativas->setFixedWidth(80);
    lbNumTentativas->setAlignment(Qt::AlignCenter);
    lbLimite = new QLabel(QStringLiteral("Limite de Tentativas: "));
    lbLimite->setFixedWidth(130);
    lbLimite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbNumLimite = new QLabel;
    lbNumLimite->setFixedWidth(50);
    lbNumLimite->setAlignment(Qt::AlignCenter);
    for (QLabel *l : {lbTentativa, lbNumTentativas, lbLimite, lbNumLimite})
        StatusBar->addWidget(l);
    // The dialog itself has no layout, so the bar is placed by hand: y = 406 - 22 = 384, the last
    // 22 pixels of the window. Being created after Panel_Backgaud, it lies on top of it.
    StatusBar->setGeometry(0, 406 - 22, 387, 22);
    StatusBar->setVisible(false);

    setTabOrder(EditUsuario, EditSenha);
    setTabOrder(EditSenha, btOK);
    setTabOrder(btOK, BtCancela);
    for (QWidget *w : {static_cast<QWidget *>(EditUsuario), static_cast<QWidget *>(EditSenha),
                       static_cast<QWidget *>(btOK), static_cast<QWidget *>(BtCancela)})
        w->installEventFilter(this);

    // An unset std::function throws when called, hence the test. The click itself closes nothing;
    // that takes encerra.
    connect(btOK, &QPushButton::clicked, this, [this] {
        if (aoConfirmar)
            aoConfirmar();
    });
    connect(BtCancela, &QPushButton::clicked, this, &TfrmLoginWindow::BtCancelaClick);
    connect(EditUsuario, &QComboBox::currentTextChanged, this, &TfrmLoginWindow::EditUsuarioChange);
}

// Entries keep the order of logins, so selecionado is an index into both. Qt selects the first
// entry by itself when an empty list is filled, so -1 has to be set explicitly to leave nobody
// chosen: with 3 logins, 0 to 2 pick one, while 3 or -1 pick none.
void TfrmLoginWindow::preencheUsuarios(const QStringList &logins, int selecionado)
{
    EditUsuario->clear();
    for (const QString &login : logins)
        EditUsuario->addItem(UCLetterCase::aplica(login, m_casoUsuario));
    EditUsuario->setCurrentIndex(selecionado >= 0 && selecionado < logins.size() ? selecionado : -1);
    EditSenha->clear();
}

void TfrmLoginWindow::selecionaUsuario(const QString &login)
{
    const int i = login.isEmpty() ? -1 : EditUsuario->findText(login, Qt::MatchFixedString);
    if (i >= 0)
        EditUsuario->setCurrentIndex(i);
}

void TfrmLoginWindow::setCasos(TEditCharCase usuario, TEditCharCase senha)
{
    m_casoUsuario = usuario;
    // setValidator does not delete the validator it replaces; as a child of EditSenha the old one
    // would stay in memory as long as the box does.
    delete EditSenha->validator();
    EditSenha->setValidator(new UCLetterCase(senha, EditSenha));
}

// A limit of 0 or less hides the bar. The counter starts again at 0 each time.
void TfrmLoginWindow::mostraTentativas(int limite)
{
    StatusBar->setVisible(limite > 0);
    lbNumTentativas->setText(QStringLiteral("0"));
    lbNumLimite->setText(QString::number(limite));
}

void TfrmLoginWindow::setTentativas(int n)
{
    // isVisible() is also false while the dialog itself is hidden, so a count set before the
    // window is on screen is not shown.
    if (StatusBar->isVisible())
        lbNumTentativas->setText(QString::number(n));
}

// The flag goes up before done(), so that neither reject nor closeEvent can hold the window back.
// Nothing lowers it again: from here on podeFechar is no longer asked by this object.
void TfrmLoginWindow::encerra(int resultado)
{
    m_forcado = true;
    done(resultado);
}

void TfrmLoginWindow::reject()
{
    // With no podeFechar set the answer is no, and only encerra closes the window. closeEvent
    // applies the same test to a close request from the window system, so the two have to stay
    // alike.
    if (m_forcado || (podeFechar && podeFechar()))
        QDialog::reject();
}

void TfrmLoginWindow::closeEvent(QCloseEvent *evento)
{
    if (m_forcado || (podeFechar && podeFechar()))
        evento->accept();
    else
        evento->ignore();
}

// Runs each time the window is shown and leaves the focus in the password box. PLogin got its
// final size in the constructor; horizontally the whole-number halves give 387 / 2 - 346 / 2 = 193
// - 173 = 20 pixels from the left.
void TfrmLoginWindow::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // PLogin in the middle of the background.
    PLogin->move(Panel_Backgaud->width() / 2 - PLogin->width() / 2,
                 Panel_Backgaud->height() / 2 - PLogin->height() / 2);
    EditSenha->setFocus();
}

bool TfrmLoginWindow::eventFilter(QObject *objeto, QEvent *evento)
{
    // A label has no click signal, so the mouse release stands in for it. The release is consumed
    // even when the label is disabled, as it is while no user is chosen.
    if (objeto == lbEsqueci && evento->type() == QEvent::MouseButtonRelease) {
        if (lbEsqueci->isEnabled() && aoEsquecerSenha)
            aoEsquecerSenha();
        return true;
    }
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    if (tecla->key() == Qt::Key_Escape) {
        BtCancela->click();
        return true;
    }
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        // Enter means btOK on whichever filtered control has the focus. The click runs aoConfirmar
        // to its end before returning, and that may have closed the window, so the focus moves on
        // only if it is still visible.
        const bool naSenha = objeto == EditSenha;
        btOK->click();
        if (!naSenha && isVisible())
            focusNextChild();
        // Consumed, so that the focused control and the dialog do not act on the same key again.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmLoginWindow::EditUsuarioChange()
{
    lbEsqueci->setEnabled(!EditUsuario->currentText().isEmpty());
}

void TfrmLoginWindow::BtCancelaClick()
{
    // The owner is told while the window is still open; encerra then closes it without asking
    // podeFechar.
    if (aoCancelar)
        aoCancelar();
    encerra(QDialog::Rejected);
}

}  // namespace kivo
