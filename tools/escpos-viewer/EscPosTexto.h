#pragma once

#include "EscPosRecibo.h"

#include <QString>
#include <QStringList>

namespace kivo {

// The plain-text form of a receipt: one text line per printed line, aligned in the
// columns of the paper, with figures, cuts and the drawer named in brackets.
class EscPosTexto {
public:
    static QString gerar(const std::vector<EscPosFaixa> &faixas, int larguraPontos);

private:
    static QStringList linhas(const std::vector<EscPosFaixa> &faixas, int larguraPontos);
};

}  // namespace kivo
