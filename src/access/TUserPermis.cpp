/*
 * Shows the rights of one user or profile as trees of menu items, actions and form controls, where
 * an administrator grants or blocks entries. The constructor gets three node lists from the
 * service, and preenche makes one tree item per node in the same order, so a node and its item
 * share an index. Clicks, the space key and the two mass buttons change only the marks in those
 * lists, and mostra then copies the marks into the second column. Nothing is written until
 * BtGravaClick hands the lists back to the service. Abre is the way in: it checks permission and
 * keeps to a single window.
 */
#include "access/TUserPermis.h"

#include "access/EUserControl.h"
#include "access/TUserControl.h"
#include "access/UCExecutaComAviso.h"
#include "access/UCTeclasFechar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

// Becomes null by itself once the closed window is deleted (WA_DeleteOnClose), so the next Abre
// builds a new one.
QPointer<TUserPermis> TUserPermis::s_aberto;

namespace {

// Any mark other than the two named ones reads as blocked.
QString marcaTexto(int marca)
{
    switch (marca) {
    case UCAdminDireitos::Liberado:
        return u"Liberado"_s;
    case UCAdminDireitos::PeloPerfil:
        return u"Liberado pelo perfil"_s;
    default:
        return u"Bloqueado"_s;
    }
}

}  // namespace

TUserPermis::TUserPermis(TUserControl &uc, int id, bool ehPerfil, const QString &nome, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , FTempIdUser(id)
    , m_uc(uc)
    , m_servico(uc)
{
    setObjectName(u"UserPermis"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    const auto &t = uc.UserSettings.Rights;
    setWindowTitle(t.WindowCaption);
    resize(643, 522);
    LbDescricao = new QLabel(ehPerfil ? t.LabelProfile : t.LabelUser, this);
    lbUser = new QLabel(nome, this);
    lbUser->setObjectName(u"lbUser"_s);
    PC = new QTabWidget(this);
    PC->setObjectName(u"PC"_s);
    TreeMenu = criaArvore(u"TreeMenu"_s);
    TreeAction = criaArvore(u"TreeAction"_s);
    TreeControls = criaArvore(u"TreeControls"_s);
    // Each page is the tree itself, with no container around it; arvoreAtiva relies on this for
    // its cast.
    PageMenu = TreeMenu;
    PageAction = TreeAction;
    PageControls = TreeControls;
    PC->addTab(PageMenu, t.PageMenu);
    PC->addTab(PageAction, t.PageActions);
    PC->addTab(PageControls, t.PageControls);
    BtLibera = new QPushButton(t.BtUnlock, this);
    BtBloqueia = new QPushButton(t.BtLock, this);
    BtGrava = new QPushButton(t.BtSave, this);
    BtCancel = new QPushButton(t.BtCancel, this);
    // text() returns a copy, so the caption keeps its mnemonic: "&Save" gives the object name
    // "Save".
    for (QPushButton *b : {BtLibera, BtBloqueia, BtGrava, BtCancel})
        b->setObjectName(b->text().remove(u'&'));

    auto *titulo = new QHBoxLayout;
    titulo->addWidget(LbDescricao);
    titulo->addWidget(lbUser, 1);
    auto *botoes = new QVBoxLayout;
    for (QPushButton *b : {BtLibera, BtBloqueia, BtGrava, BtCancel})
        botoes->addWidget(b);
    botoes->addStretch();
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(PC, 1);
    corpo->addLayout(botoes);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titulo);
    layout->addLayout(corpo);

    connect(BtLibera, &QPushButton::clicked, this, &TUserPermis::BtLiberaClick);
    connect(BtBloqueia, &QPushButton::clicked, this, &TUserPermis::BtBloqueiaClick);
    connect(BtGrava, &QPushButton::clicked, this, &TUserPermis::BtGravaClick);
    connect(BtCancel, &QPushButton::clicked, this, &QWidget::close);
    UCTeclasFechar(this);

    // The lists must be complete before preenche runs, and the trees filled before mostra writes
    // the marks.
    m_arvores = m_servico.monta(id, ehPerfil);
    preenche(TreeMenu, m_arvores.menu);
    preenche(TreeAction, m_arvores.acoes);
    preenche(TreeControls, m_arvores.controles);
    // Only what the component guards has a page.
    PC->setTabVisible(PC->indexOf(PageMenu), m_uc.ControlRight.MainMenu || m_uc.ControlRight.ActionMainMenuBar);
    PC->setTabVisible(PC->indexOf(PageAction), !m_uc.ControlRight.ActionList.isEmpty());
    PC->setTabVisible(PC->indexOf(PageControls), m_uc.ExtraRights.Count() > 0);
    // These titles replace the settings' captions passed to addTab; the controls page keeps its
    // own.
    PC->setTabText(PC->indexOf(PageMenu), u"Menu Controle de Usuários"_s);
    PC->setTabText(PC->indexOf(PageAction), u"Menu Controle de Usuários"_s);
    // Opens on the first visible page in this order, not in tab order: with both menu and actions
    // guarded, the actions page comes up although the menu tab stands first.
    for (QWidget *pagina : {PageAction, PageMenu, PageControls}) {
        if (PC->isTabVisible(PC->indexOf(pagina))) {
            PC->setCurrentWidget(pagina);
            break;
        }
    }
    arvoreAtiva()->setFocus();
    mostra();
}

QTreeWidget *TUserPermis::criaArvore(const QString &nome)
{
    auto *arvore = new QTreeWidget(this);
    arvore->setObjectName(nome);
    arvore->setColumnCount(2);
    arvore->setHeaderHidden(true);
    arvore->header()->setStretchLastSection(false);
    arvore->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    arvore->installEventFilter(this);
    arvore->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *expandir = new QAction(u"Expandir todos"_s, arvore);
    auto *recolher = new QAction(u"Recolher todos"_s, arvore);
    connect(expandir, &QAction::triggered, arvore, &QTreeWidget::expandAll);
    connect(recolher, &QAction::triggered, arvore, &QTreeWidget::collapseAll);
    arvore->addActions({expandir, recolher});
    connect(arvore, &QTreeWidget::itemClicked, this, [this, arvore] { clique(arvore); });
    return arvore;
}

// A parent must come before its children in the list, because pai indexes the items made so far:
// pai values -1, 0, 0 give one root with two children. Items are appended to m_itens, so a second
// call for the same tree would break the match between indexes.
void TUserPermis::preenche(QTreeWidget *arvore, const QList<UCAdminDireitos::No> &nos)
{
    QList<QTreeWidgetItem *> &itens = m_itens[arvore];
    for (const UCAdminDireitos::No &n : nos) {
        auto *item = n.pai < 0 ? new QTreeWidgetItem(arvore) : new QTreeWidgetItem(itens.at(n.pai));
        item->setText(0, n.titulo);
        itens.append(item);
    }
    arvore->expandAll();
    // With a current item set, the space key works before the first click.
    if (!itens.isEmpty())
        arvore->setCurrentItem(itens.first());
}

TUserPermis *TUserPermis::aberto()
{
    return s_aberto.data();
}

// An open window is brought forward and returned as it stands, whatever id was asked for.
// Otherwise both checks run before construction, so a refusal throws and leaves s_aberto null.
TUserPermis *TUserPermis::Abre(TUserControl &uc, int id, bool ehPerfil, const QString &nome, QWidget *parent)
{
    if (s_aberto) {
        s_aberto->showNormal();
        s_aberto->raise();
        s_aberto->activateWindow();
        return s_aberto;
    }
    uc.ExigeAdministrador();
    if (!UCAdminDireitos(uc).podeEditar(id))
        throw EUserControl(u"Ninguém altera os próprios direitos nem os do próprio perfil: peça a outro administrador."_s);
    s_aberto = new TUserPermis(uc, id, ehPerfil, nome, parent);
    s_aberto->show();
    return s_aberto;
}

// Gives -1 for a null item or one the tree's list does not hold.
int TUserPermis::indiceDe(const QTreeWidget *arvore, const QTreeWidgetItem *item) const
{
    return item ? int(m_itens.value(arvore).indexOf(item)) : -1;
}

// Returns a reference into m_arvores, so changes made through it are what gets saved.
QList<UCAdminDireitos::No> &TUserPermis::nosDe(const QTreeWidget *arvore)
{
    if (arvore == TreeMenu)
        return m_arvores.menu;
    return arvore == TreeControls ? m_arvores.controles : m_arvores.acoes;
}

QTreeWidget *TUserPermis::arvoreAtiva() const
{
    return static_cast<QTreeWidget *>(PC->currentWidget());
}

// Group nodes carry no mark of their own, so their second column stays empty.
void TUserPermis::mostra()
{
    for (const QTreeWidget *arvore : {TreeMenu, TreeAction, TreeControls}) {
        const QList<UCAdminDireitos::No> &nos = arvore == TreeMenu       ? m_arvores.menu
                                                : arvore == TreeControls ? m_arvores.controles
                                                                         : m_arvores.acoes;
        const QList<QTreeWidgetItem *> itens = m_itens.value(arvore);
        for (int i = 0; i < nos.size(); ++i) {
            if (!nos[i].grupo)
                itens[i]->setText(1, marcaTexto(nos[i].marca));
        }
    }
}

// Works on the current item, which a mouse click has already set. Without one the index is -1, and
// both toggles must accept that.
void TUserPermis::clique(QTreeWidget *arvore)
{
    const int i = indiceDe(arvore, arvore->currentItem());
    if (arvore == TreeMenu)
        UCAdminDireitos::alternaMenu(m_arvores.menu, i);
    else
        UCAdminDireitos::alterna(nosDe(arvore), i);
    mostra();
}

void TUserPermis::TreeMenuClick()
{
    clique(TreeMenu);
}

void TUserPermis::TreeActionClick()
{
    clique(TreeAction);
}

void TUserPermis::TreeControlsClick()
{
    clique(TreeControls);
}

// Marks the visible page only; the other trees keep their marks.
void TUserPermis::BtLiberaClick()
{
    UCAdminDireitos::marcaTodos(nosDe(arvoreAtiva()), UCAdminDireitos::Liberado);
    mostra();
}

void TUserPermis::BtBloqueiaClick()
{
    UCAdminDireitos::marcaTodos(nosDe(arvoreAtiva()), UCAdminDireitos::Bloqueado);
    mostra();
}

// Returning true keeps the tree from also handling the space key itself. A tree is in m_itens only
// after preenche, so earlier key presses pass through.
bool TUserPermis::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *arvore = qobject_cast<QTreeWidget *>(objeto);
    if (arvore && m_itens.contains(arvore) && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Space) {
        clique(arvore);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TUserPermis::BtGravaClick()
{
    // The window waits while the rows are written; whatever happens it comes back.
    const QString titulo = windowTitle();
    BtGrava->setEnabled(false);
    setEnabled(false);
    setWindowTitle(u"Waiting..."_s);
    const bool gravou = UCExecutaComAviso([this] { m_servico.grava(FTempIdUser, m_arvores); });
    setWindowTitle(titulo);
    setEnabled(true);
    // Enabling the window does not bring back a button that was disabled on its own, so this one
    // needs its own call.
    BtGrava->setEnabled(true);
    // When the save reports failure the window stays open for another try.
    if (gravou)
        close();
}

}  // namespace kivo
