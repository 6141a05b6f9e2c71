/*
 * Declares the log page, whose controls are public and whose filter is built privately from them
 * on request.
 */
#pragma once

#include "access/UCAdminLog.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

namespace kivo {

class TUserControl;
class UCGrade;

// The log page of the administration window.
class TUCFrame_Log : public QWidget {
    Q_OBJECT
public:
    TUCFrame_Log(TUserControl &uc, QWidget *parent = nullptr);

    UCGrade *DBGrid1;
    QComboBox *ComboUsuario, *ComboNivel;
    QDateTimeEdit *Data1, *Data2;
    QLineEdit *Mensagem;
    QPushButton *btfiltro, *btexclui;
    // User ids by position in ComboUsuario: entry i belongs to the name at index i.
    QList<int> ListIdUser;

    void SetWindow();
    void btfiltroClick();
    void btexcluiClick();

private:
    UCAdminLog::Filtro filtro() const;

    TUserControl &m_uc;
    // Built from the same TUserControl as m_uc.
    UCAdminLog m_servico;
};

}  // namespace kivo
