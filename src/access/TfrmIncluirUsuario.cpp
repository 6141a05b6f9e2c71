/*
 * Collects the data of one user, with picture, profile, status and expiry, and passes it to
 * UCAdminUsuarios to be added or changed. The constructor only builds and wires the widgets;
 * prepara must run before the dialog is shown, because it fills the profile list and decides
 * through FAltera which way btGravarClick goes. Saving gathers the widgets into a Dados record
 * through dados(); a new user also passes a check and a password window first. The picture is kept
 * as raw bytes in m_imagem, and the label is merely a view of them.
 */
#include "access/TfrmIncluirUsuario.h"

#include "access/TSenhaForm.h"
#include "access/TUserControl.h"
#include "access/UCExecutaComAviso.h"
#include "access/UCFormata.h"
#include "access/UCImagemUsuario.h"
#include "access/UCTeclasFechar.h"
#include "access/UCLetterCase.h"
#include "platform/dialogs/DialogService.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

void aviso(const QString &texto)
{
    DialogService::instance().warning(DialogService::programTitle(), texto);
}

}  // namespace

// CustomizeWindowHint with only the title hint gives a title bar without a close button, so the
// window is left through its own buttons or keys.
TfrmIncluirUsuario::TfrmIncluirUsuario(TUserControl &uc, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_uc(uc)
    , m_servico(uc)
{
    setObjectName(u"frmIncluirUsuario"_s);
    const auto &t = uc.UserSettings.AddChangeUser;
    setWindowTitle(t.WindowCaption);
    LbDescricao = new QLabel(t.LabelAdd, this);
    LbDescricao->setStyleSheet(u"background: white; font-weight: bold; padding: 8px;"_s);
    lbNome = new QLabel(t.LabelName, this);
    lbLogin = new QLabel(t.LabelLogin, this);
    lbEmail = new QLabel(t.LabelEmail, this);
    lbStatus = new QLabel(t.LabelStatus, this);
    lbPerfil = new QLabel(t.LabelPerfil, this);
    LabelExpira = new QLabel(t.ExpiredIn, this);
    lbImagem = new QLabel(t.LabelImage, this);
    EditNome = new QLineEdit(this);
    EditNome->setObjectName(u"EditNome"_s);
    EditNome->setMaxLength(30);
    EditLogin = new QLineEdit(this);
    EditLogin->setObjectName(u"EditLogin"_s);
    EditLogin->setMaxLength(30);
    // Logins are typed as the login window lists them.
    EditLogin->setValidator(new UCLetterCase(uc.Login.CharCaseUser, EditLogin));
    EditEmail = new QLineEdit(this);
    EditEmail->setObjectName(u"EditEmail"_s);
    EditEmail->setMaxLength(150);
    ComboStatus = new QComboBox(this);
    ComboStatus->setObjectName(u"ComboStatus"_s);
    ComboStatus->addItems({t.StatusActive, t.StatusDisabled});
    ComboPerfil = new QComboBox(this);
    ComboPerfil->setObjectName(u"ComboPerfil"_s);
    btlimpa = new QPushButton(u"X"_s, this);
    btlimpa->setObjectName(u"btlimpa"_s);
    btlimpa->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SpinExpira = new QSpinBox(this);
    // The range also clamps what prepara loads: a stored 5 shows as 10 and a stored 365 as 100,
    // and dados() returns the shown number.
    SpinExpira->setRange(10, 100);
    SpinExpira->setValue(10);
    ckUserExpired = new QCheckBox(t.CheckExpira, this);
    ckPrivilegiado = new QCheckBox(t.CheckPrivileged, this);
    iUserImage = new QLabel(this);
    iUserImage->setObjectName(u"iUserImage"_s);
    iUserImage->setFixedSize(96, 96);
    iUserImage->setScaledContents(true);
    iUserImage->setFrameShape(QFrame::Box);
    // With this policy Qt builds the label's right-click menu from the actions added to it, so
    // miLoad and miClear need no menu object.
    iUserImage->setContextMenuPolicy(Qt::ActionsContextMenu);
    miLoad = new QAction(u"Carregar imagem"_s, iUserImage);
    miClear = new QAction(u"Limpar Imagem"_s, iUserImage);
    iUserImage->addAction(miLoad);
    iUserImage->addAction(miClear);
    btGravar = new QPushButton(t.BtSave, this);
    btGravar->setObjectName(u"btGravar"_s);
    btGravar->setDefault(true);
    btCancela = new QPushButton(t.BtCancel, this);
    btCancela->setObjectName(u"btCancela"_s);

    auto *perfil = new QHBoxLayout;
    perfil->addWidget(ComboPerfil, 1);
    perfil->addWidget(btlimpa);
    auto *campos = new QFormLayout;
    // Lists grow with the dialog as the text boxes do (by default only expanding fields grow,
    // which left the profile list at the width of its empty text).
    campos->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    campos->addRow(lbNome, EditNome);
    campos->addRow(lbLogin, EditLogin);
    campos->addRow(lbEmail, EditEmail);
    campos->addRow(lbStatus, ComboStatus);
    campos->addRow(lbPerfil, perfil);
    campos->addRow(LabelExpira, SpinExpira);
    campos->addRow(ckUserExpired);
    campos->addRow(ckPrivilegiado);
    campos->addRow(lbImagem, iUserImage);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btGravar);
    botoes->addWidget(btCancela);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LbDescricao);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    setMinimumWidth(460);

    // What this checkout does not use stays hidden (expiry and privileged flag).
    for (QWidget *w : {static_cast<QWidget *>(ckUserExpired), static_cast<QWidget *>(SpinExpira),
                       static_cast<QWidget *>(LabelExpira)})
        w->setVisible(uc.Login.ActiveDateExpired);
    // Hiding a field does not take it out of the record: prepara still loads it and dados() still
    // reads it, so changing a user passes the hidden values along too.
    ckPrivilegiado->setVisible(uc.User.UsePrivilegedField);
    for (QWidget *w : {static_cast<QWidget *>(lbPerfil), static_cast<QWidget *>(ComboPerfil),
                       static_cast<QWidget *>(btlimpa)})
        w->setVisible(uc.UserProfile.Active);

    UCTeclasFechar(this);
    connect(btGravar, &QPushButton::clicked, this, &TfrmIncluirUsuario::btGravarClick);
    connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
    // Index 0 is the blank entry that prepara puts first, with profile id 0.
    connect(btlimpa, &QPushButton::clicked, this, [this] { ComboPerfil->setCurrentIndex(0); });
    // A ticked box means that the password period does not apply (naoExpira), so the number of
    // days is locked. The signal comes only on a change; the initial state, unticked with the box
    // enabled, already agrees.
    connect(ckUserExpired, &QCheckBox::toggled, this, [this](bool marcado) { SpinExpira->setEnabled(!marcado); });
    connect(miLoad, &QAction::triggered, this, &TfrmIncluirUsuario::miLoadClick);
    connect(miClear, &QAction::triggered, this, [this] {
        m_imagem.clear();
        mostraImagem();
    });
}

// Sets the dialog up for one user. The profile list is rebuilt from the service before the user is
// read, because the user's profile is then looked up in it by id. When adding, the method stops
// after the lists and the text boxes are left as they are.
void TfrmIncluirUsuario::prepara(int idUsuario)
{
    const auto &t = m_uc.UserSettings.AddChangeUser;
    FAltera = idUsuario > 0;
    vNovoIDUsuario = idUsuario;
    LbDescricao->setText(FAltera ? t.LabelChange : t.LabelAdd);
    ComboPerfil->clear();
    // The blank entry carries id 0, which dados() returns as the profile when none is chosen.
    ComboPerfil->addItem(QString(), 0);
    const UCDataset perfis = m_servico.listaPerfis();
    for (int i = 0; i < perfis.count(); ++i)
        ComboPerfil->addItem(perfis.texto(i, u"Nome"_s), perfis.inteiro(i, u"IdUser"_s));
    ComboStatus->setCurrentIndex(0);
    // A user being added starts as active, and the status can be changed only on an existing one.
    ComboStatus->setEnabled(FAltera);
    if (!FAltera)
        return;
    const UCAdminUsuarios::Dados d = m_servico.leUsuario(idUsuario);
    EditNome->setText(d.nome);
    EditLogin->setText(d.login);
    EditEmail->setText(d.email);
    // findData gives -1 for a profile that is not in the list; qMax turns that into 0, the blank
    // entry, instead of leaving the box without a selection.
    ComboPerfil->setCurrentIndex(qMax(0, ComboPerfil->findData(d.perfil)));
    ckPrivilegiado->setChecked(d.privilegiado);
    ckUserExpired->setChecked(d.naoExpira);
    SpinExpira->setValue(d.diasExpira);
    // The status number is used directly as the list position, so the order in which the
    // constructor adds the two texts matters: 0 is active, 1 is disabled.
    ComboStatus->setCurrentIndex(d.status);
    m_imagem = UCImagemUsuario::decodifica(d.imagem);
    mostraImagem();
    // A protected login keeps its name and status locked; the other fields stay editable. This
    // must come after the general setEnabled above, which it overrides.
    const bool protegido = m_uc.EhLoginProtegido(d.login);
    EditLogin->setEnabled(!protegido);
    ComboStatus->setEnabled(!protegido);
}

UCAdminUsuarios::Dados TfrmIncluirUsuario::dados() const
{
    UCAdminUsuarios::Dados d;
    d.nome = EditNome->text();
    d.login = EditLogin->text();
    d.email = EditEmail->text();
    d.perfil = ComboPerfil->currentData().toInt();
    d.privilegiado = ckPrivilegiado->isChecked();
    // Anything but the second entry counts as active, including -1 for no selection.
    d.status = ComboStatus->currentIndex() == 1 ? 1 : 0;
    d.diasExpira = SpinExpira->value();
    d.naoExpira = ckUserExpired->isChecked();
    d.imagem = UCImagemUsuario::codifica(m_imagem);
    return d;
}

// Saves and closes, or leaves the dialog open. The returns inside the lambda leave only the
// lambda, so the button is enabled again on those paths too. gravou becomes true only after the
// service call has returned; a refusal or a cancelled password window leaves it false and accept()
// is not reached.
void TfrmIncluirUsuario::btGravarClick()
{
    btGravar->setEnabled(false);
    bool gravou = false;
    UCExecutaComAviso([&] {
        const UCAdminUsuarios::Dados d = dados();
        if (FAltera) {
            m_servico.altera(vNovoIDUsuario, d);
            gravou = true;
            return;
        }
        // Checked before the password is asked for, so that nobody defines a password for a user
        // who is then refused.
        const QString recusa = m_servico.verificaInclusao(d);
        if (!recusa.isEmpty()) {
            // A login made only of spaces looks empty on screen; clearing it makes it really empty
            // for the next try.
            if (d.login.trimmed().isEmpty())
                EditLogin->clear();
            aviso(recusa);
            return;
        }
        // The password window lives on the stack until the lambda ends, so its text box can still
        // be read after exec() has returned.
        TSenhaForm senha(this);
        senha.preparaDefinicao(m_uc, d.nome, d.login.trimmed());
        if (senha.exec() != QDialog::Accepted)
            return;
        vNovoIDUsuario = m_servico.adiciona(d, senha.edtSenha->text());
        gravou = true;
    });
    btGravar->setEnabled(true);
    if (gravou)
        accept();
}

// A refused file returns false before m_imagem is touched, so the earlier picture stays both shown
// and ready to be saved.
bool TfrmIncluirUsuario::carregaImagem(const QString &caminho)
{
    QString erro;
    const QByteArray bytes = UCImagemUsuario::leArquivo(caminho, m_uc.UserSettings.CommonMessages.ImageTooLarge, erro);
    if (!erro.isEmpty()) {
        DialogService::instance().error(DialogService::programTitle(), erro);
        return false;
    }
    m_imagem = bytes;
    mostraImagem();
    return true;
}

void TfrmIncluirUsuario::miLoadClick()
{
    const QString caminho = QFileDialog::getOpenFileName(
        this, QString(), QString(), u"All (*.jpg *.jpeg *.gif *.png);;JPG (*.jpg *.jpeg);;GIF (*.gif)"_s);
    // An empty path means that the file dialog was cancelled.
    if (!caminho.isEmpty())
        carregaImagem(caminho);
}

// Redraws the label from m_imagem and has to follow each change to it. With no bytes, or bytes Qt
// cannot read as a picture, the pixmap stays null and the label goes blank.
void TfrmIncluirUsuario::mostraImagem()
{
    QPixmap figura;
    if (!m_imagem.isEmpty())
        figura.loadFromData(m_imagem);
    iUserImage->setPixmap(figura);
}

}  // namespace kivo
