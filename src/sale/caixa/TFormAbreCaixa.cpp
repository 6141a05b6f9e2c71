#include "sale/caixa/TFormAbreCaixa.h"

#include "app/TDados.h"
#include "sale/caixa/CaixaPDV.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kivo {

TFormAbreCaixa::TFormAbreCaixa(TDados &dados, QWidget *parent)
    : TFormBase(parent), m_dados(dados), m_caixa(new CaixaPDV(dados)), m_conta(new QComboBox(this)),
      m_valor(new QLineEdit(this)), m_confirmar(new QPushButton(this)), m_cancelar(new QPushButton(this))
{
}

TFormAbreCaixa::~TFormAbreCaixa() { delete m_caixa; }

int TFormAbreCaixa::exec() { return TFormBase::exec(); }

void TFormAbreCaixa::btnConfirmarClick() {}

void TFormAbreCaixa::btnCancelarClick() {}

void TFormAbreCaixa::keyPressEvent(QKeyEvent *event) { TFormBase::keyPressEvent(event); }

bool TFormAbreCaixa::eventFilter(QObject *watched, QEvent *event) { return TFormBase::eventFilter(watched, event); }

void TFormAbreCaixa::saiValor() {}

}  // namespace kivo
