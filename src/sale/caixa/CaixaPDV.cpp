#include "sale/caixa/CaixaPDV.h"

#include "app/TDados.h"

namespace kivo {

CaixaPDV::CaixaPDV(TDados &dados) : m_dados(dados) {}

QList<CaixaPDV::Conta> CaixaPDV::ContasDisponiveis() { return {}; }

void CaixaPDV::AbrirCaixa(int, const QString &) {}

void CaixaPDV::LancaAberturaCaixa(const Decimal &, const QString &) {}

Decimal CaixaPDV::SaldoDinheiro() { return Decimal(); }

int CaixaPDV::LancaMovimento(Movimento, const QString &, const Decimal &, int) { return 0; }

void CaixaPDV::EncerraConta(int) {}

QString CaixaPDV::CortaTexto(const QString &, const QString &, const QString &texto) { return texto; }

}  // namespace kivo
