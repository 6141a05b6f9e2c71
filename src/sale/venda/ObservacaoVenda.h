#pragma once

#include <QString>

namespace kivo {

class TDados;

// The note of a sale (VENDAS_MASTER.OBSERVACOES) as the note screen reads and stores it.
class ObservacaoVenda {
public:
    explicit ObservacaoVenda(TDados &dados);

    QString le(int venda);  // empty for a sale that does not exist
    void grava(int venda, const QString &texto);  // committed at once

private:
    TDados &m_dados;
};

}  // namespace kivo
