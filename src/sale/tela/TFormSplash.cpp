/*
 * Shows a frameless banner with the company and version, which accepts itself when a single-shot
 * timer runs out.
 */
#include "sale/tela/TFormSplash.h"

#include "app/DadosEmpresa.h"
#include "app/TDados.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

TFormSplash::TFormSplash(TDados &dados, const DadosEmpresa &empresa, int intervaloMs, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSplash"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog { background: #0b3d5c; } QLabel { color: white; }"));
    auto *layout = new QVBoxLayout(this);
    auto *marca = new QLabel(QStringLiteral("KIVO PDV"), this);
    marca->setAlignment(Qt::AlignCenter);
    marca->setStyleSheet(QStringLiteral("font-size: 40pt; font-weight: bold; color: #7fd3ff;"));
    layout->addWidget(marca, 1);
    LabelTexto = new QLabel(QStringLiteral("EMPRESA: ") + empresa.fantasia + QStringLiteral(" - VERSÃO: ") + dados.GetBuildInfo(), this);
    LabelTexto->setObjectName(QStringLiteral("LabelTexto"));
    LabelTexto->setAlignment(Qt::AlignCenter);
    layout->addWidget(LabelTexto);
    resize(560, 300);
    // Needs the size set just above: 560x300 has its centre at (279,149), so on a 1920x1040 area
    // starting at 0,0, centred at (959,519), the window moves to (680,370).
    if (QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    TimerContador = new QTimer(this);
    TimerContador->setSingleShot(true);
    TimerContador->setInterval(intervaloMs);
    connect(TimerContador, &QTimer::timeout, this, &QDialog::accept);
    // The time counts from construction, not from showing, and the timeout is delivered only while
    // an event loop runs.
    TimerContador->start();
}

}  // namespace kivo
