/*
 * Reads and updates the OBSERVACOES text of one VENDAS_MASTER row, found by its key.
 */
#include "sale/venda/ObservacaoVenda.h"

#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

namespace kivo {

ObservacaoVenda::ObservacaoVenda(TDados &dados) : m_dados(dados) {}

QString ObservacaoVenda::le(int venda)
{
    Query nota(m_dados.Conexao, QStringLiteral("SELECT CODIGO, OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO =:CODIGO"));
    nota.setParam(QStringLiteral("CODIGO"), venda);
    nota.open();
    // The test for a row comes before the value is read, so an unknown sale gives an empty string.
    return nota.isEmpty() ? QString() : FieldValue::toString(nota.value(QStringLiteral("OBSERVACOES")));
}

// An unknown sale matches no row: the update changes nothing and creates no sale.
void ObservacaoVenda::grava(int venda, const QString &texto)
{
    Query grava(m_dados.Conexao, QStringLiteral("UPDATE VENDAS_MASTER SET OBSERVACOES = :OBS WHERE CODIGO = :CODIGO"));
    grava.setParam(QStringLiteral("OBS"), texto);
    grava.setParam(QStringLiteral("CODIGO"), venda);
    grava.exec();
    m_dados.Conexao.commitRetaining();
}

}  // namespace kivo
