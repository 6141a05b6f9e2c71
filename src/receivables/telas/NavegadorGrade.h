#pragma once

#include <QWidget>

class QKeyEvent;
class QTableView;
class QToolButton;

namespace kivo {

// The first / prior / next / last buttons over a list, with the hints "PRIMEIRO", "ANTERIOR",
// "PRÓXIMO" and "ULTIMO". They move the list's current row; the ones that cannot move it (at
// the first or the last row, or on an empty list) are disabled. Their keys, for the form to
// pass on: Ctrl+Home, Ctrl+Up, Ctrl+Down, Ctrl+End.
class NavegadorGrade : public QWidget {
    Q_OBJECT
public:
    NavegadorGrade(QTableView *grade, QWidget *parent);

    void primeiro();
    void anterior();
    void proximo();
    void ultimo();
    // True when the key is one of the navigator's (it has then moved the list).
    bool tecla(QKeyEvent *evento);

    QToolButton *btnPrimeiro = nullptr;
    QToolButton *btnAnterior = nullptr;
    QToolButton *btnProximo = nullptr;
    QToolButton *btnUltimo = nullptr;

private:
    void vaiPara(int linha);
    int linhaAtual() const;
    void atualiza();

    QTableView *m_grade;
};

}  // namespace kivo
