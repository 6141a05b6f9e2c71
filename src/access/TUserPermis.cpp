#include "access/TUserPermis.h"

#include "access/EUserControl.h"
#include "access/TUserControl.h"
#include "access/UCExecutaComAviso.h"
#include "access/UCTeclasFechar.h"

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

QPointer<TUserPermis> TUserPermis::s_aberto;

namespace {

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
    TreeAction = new QTreeWidget(this);
    TreeAction->setObjectName(u"TreeAction"_s);
    TreeAction->setColumnCount(2);
    TreeAction->setHeaderHidden(true);
    TreeAction->header()->setStretchLastSection(false);
    TreeAction->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    TreeAction->installEventFilter(this);
    PC->addTab(TreeAction, u"Menu Controle de Usuários"_s);
    BtLibera = new QPushButton(t.BtUnlock, this);
    BtBloqueia = new QPushButton(t.BtLock, this);
    BtGrava = new QPushButton(t.BtSave, this);
    BtCancel = new QPushButton(t.BtCancel, this);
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

    connect(TreeAction, &QTreeWidget::itemClicked, this, [this] { TreeActionClick(); });
    connect(BtLibera, &QPushButton::clicked, this, [this] {
        UCAdminDireitos::marcaTodos(m_nos, UCAdminDireitos::Liberado);
        mostra();
    });
    connect(BtBloqueia, &QPushButton::clicked, this, [this] {
        UCAdminDireitos::marcaTodos(m_nos, UCAdminDireitos::Bloqueado);
        mostra();
    });
    connect(BtGrava, &QPushButton::clicked, this, &TUserPermis::BtGravaClick);
    connect(BtCancel, &QPushButton::clicked, this, &QWidget::close);
    UCTeclasFechar(this);

    m_nos = m_servico.montaAcoes(id, ehPerfil);
    QTreeWidgetItem *categoria = nullptr;
    for (const UCAdminDireitos::No &n : std::as_const(m_nos)) {
        QTreeWidgetItem *item = n.grupo || categoria == nullptr ? new QTreeWidgetItem(TreeAction)
                                                                : new QTreeWidgetItem(categoria);
        if (n.grupo)
            categoria = item;
        item->setText(0, n.titulo);
        m_itens.append(item);
    }
    TreeAction->expandAll();
    if (!m_itens.isEmpty())
        TreeAction->setCurrentItem(m_itens.first());
    TreeAction->setFocus();
    mostra();
}

TUserPermis *TUserPermis::aberto()
{
    return s_aberto.data();
}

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

void TUserPermis::mostra()
{
    for (int i = 0; i < m_nos.size(); ++i) {
        if (!m_nos[i].grupo)
            m_itens[i]->setText(1, marcaTexto(m_nos[i].marca));
    }
}

void TUserPermis::TreeActionClick()
{
    const int i = int(m_itens.indexOf(TreeAction->currentItem()));
    UCAdminDireitos::alterna(m_nos, i);
    mostra();
}

bool TUserPermis::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == TreeAction && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Space) {
        TreeActionClick();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TUserPermis::BtGravaClick()
{
    BtGrava->setEnabled(false);
    const bool gravou = UCExecutaComAviso([this] { m_servico.grava(FTempIdUser, m_nos); });
    BtGrava->setEnabled(true);
    if (gravou)
        close();
}

}  // namespace kivo
