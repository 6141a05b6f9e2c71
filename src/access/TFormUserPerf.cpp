/*
 * Shows the user-administration window, with page buttons on the left and one page at a time on
 * the right. Abre() keeps a single window: it brings an open one forward or, after the
 * administrator check, creates one on the users page. Each page button goes through
 * mostraPagina(), which marks the button, replaces the page and its title, and loads the new page.
 */
#include "access/TFormUserPerf.h"

#include "access/TFrame_Profile.h"
#include "access/TUCApplicationMessage.h"
#include "access/TUCFrame_Log.h"
#include "access/TUCFrame_User.h"
#include "access/TUCFrame_UsersLogged.h"
#include "access/TUserControl.h"
#include "access/UCExecutaComAviso.h"
#include "access/UCTeclasFechar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

// The window deletes itself on closing, and the QPointer then turns null by itself, so the next
// Abre() builds a new window instead of touching a dead one.
QPointer<TFormUserPerf> TFormUserPerf::s_aberta;

TFormUserPerf::TFormUserPerf(TUserControl &uc, TUCApplicationMessage *mensagens, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_uc(uc)
    , m_mensagens(mensagens)
{
    setObjectName(u"FormUserPerf"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(798, 597);
    setWindowTitle(uc.UserSettings.UsersForm.WindowCaption);
    LbDescricao = new QLabel(this);
    LbDescricao->setObjectName(u"LbDescricao"_s);
    LbDescricao->setStyleSheet(u"background: white; font-weight: bold; font-size: 12pt; padding: 8px;"_s);
    // Flat page buttons draw no focus of their own: the frame shows where Tab is.
    auto *paginas = new QWidget(this);
    // The style sheet below selects the panel by this name, so the two have to change together.
    paginas->setObjectName(u"PanelPaginas"_s);
    paginas->setAttribute(Qt::WA_StyledBackground);
    paginas->setStyleSheet(u"#PanelPaginas { background: #d4d4d4; }"
                           u"QPushButton { border: 2px solid transparent; border-radius: 3px; padding: 6px 10px; outline: none; }"
                           u"QPushButton:checked { background: #f4f4f4; }"
                           u"QPushButton:focus { border-color: palette(highlight); }"_s);
    auto botao = [paginas](const QString &texto, const QString &nome) {
        auto *b = new QPushButton(texto, paginas);
        b->setObjectName(nome);
        b->setCheckable(true);
        b->setFlat(true);
        return b;
    };
    SpeedUser = botao(uc.UserSettings.Log.ColUser, u"SpeedUser"_s);
    SpeedPerfil = botao(uc.UserSettings.UsersProfile.ColProfile, u"SpeedPerfil"_s);
    SpeedLog = botao(u"L&og"_s, u"SpeedLog"_s);
    SpeedUserLog = botao(uc.UserSettings.UsersLogged.LabelDescricao, u"SpeedUserLog"_s);
    SBSair = botao(u"Fechar"_s, u"SBSair"_s);
    // The shared helper makes every button checkable. This one closes the window and selects no
    // page, so it must not stay pressed.
    SBSair->setCheckable(false);
    // Pages of parts that are not active are hidden here and nowhere else: the click handlers and
    // mostraPagina() do not look at these flags.
    SpeedPerfil->setVisible(uc.UserProfile.Active);
    SpeedLog->setVisible(uc.LogControl.Active);
    SpeedUserLog->setVisible(uc.UsersLogged.Active);
    Panel3 = new QWidget(this);
    // The layout belongs to Panel3, which is why its pointer is not kept; mostraPagina() reaches
    // it through layout().
    new QVBoxLayout(Panel3);
    Panel3->layout()->setContentsMargins(0, 0, 0, 0);

    auto *coluna = new QVBoxLayout(paginas);
    for (QPushButton *b : {SpeedUser, SpeedPerfil, SpeedLog, SpeedUserLog, SBSair})
        coluna->addWidget(b);
    coluna->addStretch();
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(paginas);
    corpo->addWidget(Panel3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LbDescricao);
    layout->addLayout(corpo, 1);

    connect(SpeedUser, &QPushButton::clicked, this, &TFormUserPerf::SpeedUserClick);
    connect(SpeedPerfil, &QPushButton::clicked, this, &TFormUserPerf::SpeedPerfilClick);
    connect(SpeedLog, &QPushButton::clicked, this, &TFormUserPerf::SpeedLogClick);
    connect(SpeedUserLog, &QPushButton::clicked, this, &TFormUserPerf::SpeedUserLogClick);
    connect(SBSair, &QPushButton::clicked, this, &QWidget::close);
    UCTeclasFechar(this);
}

// Null while no window is open.
TFormUserPerf *TFormUserPerf::aberta()
{
    return s_aberta.data();
}

TFormUserPerf *TFormUserPerf::Abre(TUserControl &uc, TUCApplicationMessage *mensagens, QWidget *parent)
{
    if (s_aberta) {
        s_aberta->showNormal();
        s_aberta->raise();
        s_aberta->activateWindow();
        return s_aberta;
    }
    // Comes before the construction, so that an exception from the check leaves no window behind
    // and s_aberta still null.
    uc.ExigeAdministrador();
    s_aberta = new TFormUserPerf(uc, mensagens, parent);
    // Puts the first page in place before the window is shown, so it does not appear empty.
    s_aberta->SpeedUserClick();
    s_aberta->show();
    return s_aberta;
}

// Pagina must be a QObject type whose constructor takes the user control, then any extra
// arguments, then the parent. The page returned is the one on display, whether it was just created
// or was already there.
template <class Pagina, class... Args>
Pagina *TFormUserPerf::mostraPagina(const QString &titulo, QPushButton *botao, Args &&...args)
{
    // A click toggles a checkable button, so a second click on the current page's button would
    // release it. Setting all four each time keeps exactly the given one pressed.
    for (QPushButton *b : {SpeedUser, SpeedPerfil, SpeedLog, SpeedUserLog})
        b->setChecked(b == botao);
    // With the requested page already on display, nothing is rebuilt or loaded again and its state
    // is kept. When there is no page yet the cast gives null and the code goes on.
    if (auto *atual = qobject_cast<Pagina *>(FrmFrame))
        return atual;
    // The old page is destroyed before the new one is created, which also takes it out of the
    // layout; on the first call there is nothing to delete.
    delete FrmFrame;
    auto *pagina = new Pagina(m_uc, std::forward<Args>(args)..., Panel3);
    FrmFrame = pagina;
    Panel3->layout()->addWidget(pagina);
    LbDescricao->setText(titulo);
    // The page is already in the panel and titled when its loading runs through the warning
    // helper.
    UCExecutaComAviso([pagina] { pagina->SetWindow(); });
    // Into the page's list, where the arrows choose a row.
    pagina->setFocus();
    return pagina;
}

void TFormUserPerf::SpeedUserClick()
{
    mostraPagina<TUCFrame_User>(m_uc.UserSettings.UsersForm.LabelDescription, SpeedUser);
}

void TFormUserPerf::SpeedPerfilClick()
{
    mostraPagina<TFrame_Profile>(m_uc.UserSettings.UsersProfile.LabelDescription, SpeedPerfil);
}

void TFormUserPerf::SpeedLogClick()
{
    mostraPagina<TUCFrame_Log>(m_uc.UserSettings.Log.LabelDescription, SpeedLog);
}

void TFormUserPerf::SpeedUserLogClick()
{
    // The only page with an extra argument: the message component goes between the user control
    // and the parent.
    mostraPagina<TUCFrame_UsersLogged>(m_uc.UserSettings.UsersLogged.LabelDescricao, SpeedUserLog,
                                       m_mensagens.data());
}

}  // namespace kivo
