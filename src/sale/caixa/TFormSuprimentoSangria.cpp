#include "sale/caixa/TFormSuprimentoSangria.h"

#include "app/TDados.h"
#include "sale/caixa/CaixaPDV.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kivo {

TFormSuprimentoSangria::TFormSuprimentoSangria(TDados &dados, const QString &tipo, QWidget *parent)
    : TFormBase(parent), vTipo(tipo), m_dados(dados), m_caixa(new CaixaPDV(dados)),
      m_historico(new QLineEdit(this)), m_valor(new QLineEdit(this)), m_plano(new QComboBox(this)),
      m_destino(new QComboBox(this)), m_lblDestino(new QLabel(this)), m_gravar(new QPushButton(this)),
      m_cancelar(new QPushButton(this))
{
}

TFormSuprimentoSangria::~TFormSuprimentoSangria() { delete m_caixa; }

void TFormSuprimentoSangria::btnGravarClick() {}

void TFormSuprimentoSangria::btnCancelarClick() { reject(); }

void TFormSuprimentoSangria::keyPressEvent(QKeyEvent *event) { TFormBase::keyPressEvent(event); }

}  // namespace kivo
