#pragma once

#include "platform/money/Decimal.h"

#include <QByteArray>
#include <QString>

namespace kivo {

class Report;
class ConfiguracoesLoja;
class TDados;
struct SessaoCaixa;

// The printouts of the cash summary: the A4 and roll summaries (with or without the products
// sold) and the roll receipt, with their data (EMPRESA, RESUMO with TENTRADA/TSAIDA/TTOTAL,
// PRODUTOS with TOTAL_VENDAS, GAVETA) and variables (CAIXA, USUARIO, VALOR, ENTRADAS, SAIDAS,
// TOTAL, PARAMETROS, QTD_GAVETA).
class RelatorioResumoCaixa {
public:
    RelatorioResumoCaixa(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, int lote, int usuario);

    static QString modelo(bool a4, bool itens);
    static QString modeloRecibo();  // "\Relatorio\RelReciboCaixaBobina.fr3"
    // The receipt's own 80 mm layout, used when its template is missing.
    static QByteArray layoutRecibo();

    // The A4 or roll summary; with no template file the report is left empty.
    void montaResumo(Report &report, bool a4, bool itens, const Decimal &contado);
    // The receipt from its template, or the built-in layout.
    void montaRecibo(Report &report, const Decimal &contado);
    // The datasets and variables alone.
    void dados(Report &report, const Decimal &contado);

private:
    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    SessaoCaixa &m_sessao;
    int m_lote;
    int m_usuario;
};

}  // namespace kivo
