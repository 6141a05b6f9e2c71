/*
 * Declares the users page: public controls and click handlers, with loading and button state kept
 * private.
 */
#pragma once

#include "access/UCAdminUsuarios.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace kivo {

class TUserControl;
class UCGrade;

// The users page of the administration window.
class TUCFrame_User : public QWidget {
    Q_OBJECT
public:
    TUCFrame_User(TUserControl &uc, QWidget *parent = nullptr);

    UCGrade *DbGridUser;
    QPushButton *btAdic, *BtAlt, *BtExclui, *BtPass, *BtAcess, *btApplyFilter;
    QLineEdit *Nome, *Login, *Email;

    void SetWindow();
    void btAdicClick();
    void BtAltClick();
    void BtExcluiClick();
    void BtPassClick();
    void BtAcessClick();
    void btApplyFilterClick();

private:
    // A selecionar of 0 leaves the selection alone.
    void carrega(int selecionar);
    void atualizaBotoes();

    TUserControl &m_uc;
    UCAdminUsuarios m_servico;
    // True while the list is narrowed by the three boxes; btApplyFilterClick flips it and carrega
    // reads it.
    bool m_filtrado = false;
};

}  // namespace kivo
