#pragma once

#include "access/UCAdminUsuarios.h"

#include <QByteArray>
#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kivo {

class TUserControl;

// Adding or changing one user. A refusal is shown and the dialog stays open with what was typed.
class TfrmIncluirUsuario : public QDialog {
    Q_OBJECT
public:
    TfrmIncluirUsuario(TUserControl &uc, QWidget *parent = nullptr);

    // Adding (id 0) or changing the user with this id.
    void prepara(int idUsuario);

    QLabel *LbDescricao, *lbNome, *lbLogin, *lbEmail, *lbStatus, *lbPerfil, *LabelExpira, *lbImagem, *iUserImage;
    QLineEdit *EditNome, *EditLogin, *EditEmail;
    QComboBox *ComboStatus, *ComboPerfil;
    QPushButton *btlimpa, *btGravar, *btCancela;
    QSpinBox *SpinExpira;
    QCheckBox *ckUserExpired, *ckPrivilegiado;
    QAction *miLoad, *miClear;

    bool FAltera = false;
    int vNovoIDUsuario = 0;

    // Shows the picture file's bytes (refused above 8100 bytes); the file dialog's step.
    bool carregaImagem(const QString &caminho);
    void btGravarClick();

private:
    UCAdminUsuarios::Dados dados() const;
    void mostraImagem();
    void miLoadClick();

    TUserControl &m_uc;
    UCAdminUsuarios m_servico;
    QByteArray m_imagem;
};

}  // namespace kivo
