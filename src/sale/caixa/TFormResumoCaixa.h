#pragma once

#include "app/TFormBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace kivo {

class TDados;
class TResumo;

// The cash summary of a session and operator: the lines rebuilt in RESUMO_CAIXA, the totals,
// the counted cash and the closing confirmation (vPodeFecharCaixa). With VwResumo only shown.
class TFormResumoCaixa : public TFormBase {
    Q_OBJECT
public:
    TFormResumoCaixa(TDados &dados, QWidget *parent = nullptr);
    ~TFormResumoCaixa() override;

    int FLote = 0;
    QString FUsuario;
    bool VwResumo = false;
    int Tag = 1;
    bool vPodeFecharCaixa = false;

    int exec() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TDados &m_dados;
};

}  // namespace kivo
