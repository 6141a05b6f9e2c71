#pragma once

#include <QString>

namespace kivo {

// The integrator's own part of an answer: the session it answers and its code ("AP", "EE"...).
class TIntegradorResposta {
public:
    int Identificador = 0;
    QString Codigo;
    QString Valor;

    void Clear();
    void LerResposta(const QString &texto);
};

}  // namespace kivo
