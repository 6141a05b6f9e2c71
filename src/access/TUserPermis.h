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

// The rights editor of one user or profile: the guarded actions by category, each blocked (0),
// released (1) or released through the user's profile (2, not changeable). Only "Gravar" stores.
class TUserPermis : public QWidget {
    Q_OBJECT
public:
    TUserPermis(TUserControl &uc, int id, bool ehPerfil, const QString &nome, QWidget *parent = nullptr);

    // The one editor: brought to the front when open, else made for this id and shown.
    static TUserPermis *Abre(TUserControl &uc, int id, bool ehPerfil, const QString &nome, QWidget *parent);
    static TUserPermis *aberto();

    QLabel *LbDescricao, *lbUser;
    QTabWidget *PC;
    QTreeWidget *TreeAction;
    QPushButton *BtLibera, *BtBloqueia, *BtGrava, *BtCancel;

    int FTempIdUser = 0;
    const QList<UCAdminDireitos::No> &nos() const { return m_nos; }

    void TreeActionClick();
    void BtGravaClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostra();

    TUserControl &m_uc;
    UCAdminDireitos m_servico;
    QList<UCAdminDireitos::No> m_nos;
    QList<QTreeWidgetItem *> m_itens;
    static QPointer<TUserPermis> s_aberto;
};

}  // namespace kivo
