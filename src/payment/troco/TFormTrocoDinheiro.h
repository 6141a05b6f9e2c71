#pragma once

#include "platform/money/Currency.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QTimer;

namespace kivo {

// "TROCO DINHEIRO": the change, the notes and coins that make it up (count + "X") and a
// countdown of 10 s; the screen closes on the eleventh tick or at once with Esc or Enter.
//
// The ticks come from a one-second QTimer started on show; tests leave the timer stopped
// (setTimerAutomatico(false)) and call Timer1Timer themselves.
class TFormTrocoDinheiro : public QDialog {
public:
    explicit TFormTrocoDinheiro(QWidget *parent = nullptr);

    Currency vTroco;
    int SecondsLeft = 10;

    void setTimerAutomatico(bool automatico) { m_automatico = automatico; }
    void Timer1Timer();

    // Labels, for tests: the amount, the countdown, and the count of a denomination (cents);
    // nullptr for an unknown denomination.
    QLabel *lblValor() const { return m_valor; }
    QLabel *lblContagem() const { return m_contagem; }
    QLabel *lblQuantidade(int centavos) const;
    QLabel *imgDenominacao(int centavos) const;

    // Mostrar_Troco: with a change of at least 1,00 in absolute value shows the screen
    // modally over `pai`; returns whether it was shown.
    static bool Mostrar_Troco(QWidget *pai, const Currency &vTrocoDinheiro);
    static bool DeveMostrar(const Currency &vTrocoDinheiro);

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    QLabel *m_valor = nullptr;
    QLabel *m_contagem = nullptr;
    QTimer *m_timer = nullptr;
    QHash<int, QLabel *> m_quantidades;
    QHash<int, QLabel *> m_imagens;
    bool m_automatico = true;
};

}  // namespace kivo
