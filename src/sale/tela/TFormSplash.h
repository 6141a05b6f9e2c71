#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace kivo {

struct DadosEmpresa;
class TDados;

// The start-up window: the company and the version, closed by its timer `intervaloMs` after
// creation (5000 ms in the program).
class TFormSplash : public QDialog {
    Q_OBJECT
public:
    TFormSplash(TDados &dados, const DadosEmpresa &empresa, int intervaloMs = 5000, QWidget *parent = nullptr);

    QLabel *LabelTexto;
    QTimer *TimerContador;
};

}  // namespace kivo
