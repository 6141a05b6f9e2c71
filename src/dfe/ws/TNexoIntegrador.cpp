#include "dfe/ws/TNexoIntegrador.h"

namespace kivo {

TNexoIntegrador::~TNexoIntegrador() = default;

void TNexoIntegrador::Clear()
{
    NumeroSessao = 0;
    NomeMetodo.clear();
    NomeComponente.clear();
    Parametros.clear();
}

void TNexoIntegrador::setParametro(const QString &nome, const QString &valor)
{
    const QString linha = nome + QLatin1Char('=') + valor;
    for (QString &existente : Parametros) {
        if (existente.section(QLatin1Char('='), 0, 0).compare(nome, Qt::CaseInsensitive) == 0) {
            existente = linha;
            return;
        }
    }
    Parametros.append(linha);
}

QString TNexoIntegrador::Parametro(const QString &nome) const
{
    for (const QString &linha : Parametros) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual >= 0 && linha.left(igual).compare(nome, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1);
    }
    return {};
}

}  // namespace kivo
