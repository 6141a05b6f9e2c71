#pragma once

#include "access/UCAdminPerfis.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

class TUserControl;

// Adding or renaming a profile, or choosing the profile whose rights are copied onto another.
class TfrmIncluirPerfil : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Adicionar, Alterar, Copiar };

    TfrmIncluirPerfil(TUserControl &uc, Modo modo, int idPerfil, const QString &nome, QWidget *parent = nullptr);

    QLabel *LbDescricao, *lbNome;
    QLineEdit *EditDescricao;
    QComboBox *ComboBoxPerfil;
    QPushButton *btGravar, *btCancela;

    // The profile to select afterwards (the new, renamed or copied-to one).
    int FNewIdUser = 0;

    void btGravarClick();

private:
    UCAdminPerfis m_servico;
    Modo m_modo;
};

}  // namespace kivo
