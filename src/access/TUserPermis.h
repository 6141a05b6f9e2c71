#pragma once

#include "access/UCAdminDireitos.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kivo {

class TUserControl;

// The rights editor of one user or profile: the guarded menu items, actions (by category) and
// controls of other forms (by group), each blocked (0), released (1) or released through the
// user's profile (2, not changeable). Only "Gravar" stores.
class TUserPermis : public QWidget {
    Q_OBJECT
public:
    TUserPermis(TUserControl &uc, int id, bool ehPerfil, const QString &nome, QWidget *parent = nullptr);

    // The one editor: brought to the front when open, else made for this id and shown.
    static TUserPermis *Abre(TUserControl &uc, int id, bool ehPerfil, const QString &nome, QWidget *parent);
    static TUserPermis *aberto();

    QLabel *LbDescricao, *lbUser;
    QTabWidget *PC;
    QWidget *PageMenu, *PageAction, *PageControls;
    QTreeWidget *TreeMenu, *TreeAction, *TreeControls;
    QPushButton *BtLibera, *BtBloqueia, *BtGrava, *BtCancel;

    int FTempIdUser = 0;
    const QList<UCAdminDireitos::No> &nos() const { return m_arvores.acoes; }
    const QList<UCAdminDireitos::No> &nosMenu() const { return m_arvores.menu; }
    const QList<UCAdminDireitos::No> &nosControles() const { return m_arvores.controles; }
    // The node of a tree item (-1: none).
    int indiceDe(const QTreeWidget *arvore, const QTreeWidgetItem *item) const;

    void TreeMenuClick();
    void TreeActionClick();
    void TreeControlsClick();
    void BtLiberaClick();
    void BtBloqueiaClick();
    void BtGravaClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QTreeWidget *criaArvore(const QString &nome);
    void preenche(QTreeWidget *arvore, const QList<UCAdminDireitos::No> &nos);
    QList<UCAdminDireitos::No> &nosDe(const QTreeWidget *arvore);
    QTreeWidget *arvoreAtiva() const;
    void clique(QTreeWidget *arvore);
    void mostra();

    TUserControl &m_uc;
    UCAdminDireitos m_servico;
    UCAdminDireitos::Arvores m_arvores;
    QHash<const QTreeWidget *, QList<QTreeWidgetItem *>> m_itens;
    static QPointer<TUserPermis> s_aberto;
};

}  // namespace kivo
