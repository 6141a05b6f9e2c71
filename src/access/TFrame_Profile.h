/*
 * Declares the page's widgets and click handlers, with one private method that fills the grid and
 * one that runs the dialog.
 */
#pragma once

#include "access/UCAdminPerfis.h"

#include <QWidget>

class QPushButton;

namespace kivo {

class TUserControl;
class UCGrade;

// The profiles page of the administration window.
class TFrame_Profile : public QWidget {
    Q_OBJECT
public:
    TFrame_Profile(TUserControl &uc, QWidget *parent = nullptr);

    UCGrade *DbGridPerf;
    QPushButton *BtnAddPer, *BtnAltPer, *BtnExcPer, *BtnAcePer, *BtnCopiaPer;

    void SetWindow();
    void BtnAddPerClick();
    void BtnAltPerClick();
    void BtnExcPerClick();
    void BtnAcePerClick();
    void BtnCopiaPerClick();

private:
    void carrega(int selecionar);
    // `modo` is a TfrmIncluirPerfil::Modo passed as int, so this header needn't include that
    // dialog.
    void abreDialogo(int modo);

    // Held by reference, so it has to outlive the page.
    TUserControl &m_uc;
    UCAdminPerfis m_servico;
};

}  // namespace kivo
