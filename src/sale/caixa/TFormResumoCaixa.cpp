#include "sale/caixa/TFormResumoCaixa.h"

#include "app/TDados.h"

#include <QKeyEvent>

namespace kivo {

TFormResumoCaixa::TFormResumoCaixa(TDados &dados, QWidget *parent) : TFormBase(parent), m_dados(dados) {}

TFormResumoCaixa::~TFormResumoCaixa() = default;

int TFormResumoCaixa::exec() { return TFormBase::exec(); }

void TFormResumoCaixa::showEvent(QShowEvent *event) { TFormBase::showEvent(event); }

void TFormResumoCaixa::keyPressEvent(QKeyEvent *event) { TFormBase::keyPressEvent(event); }

}  // namespace kivo
