#pragma once

#include "platform/money/Decimal.h"
#include "sale/caixa/CaixaPDV.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kivo {

class ConfiguracoesLoja;
class TDados;
struct SessaoCaixa;

// The cash summary of a session and operator in RESUMO_CAIXA: the summary lines ('A'), the
// closing line ('B') and the closing row of the cash book. Holds the row being written.
class TResumo {
public:
    TResumo(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao);

    // The row being written.
    int Codigo = 0;  // its key once written
    int Lote = 0;
    int Usuario = 0;
    int Fpg = 0;
    int Caixa = 0;
    int FkEmpresa = 0;
    QDateTime Data;
    QString Flag;
    QString Historico;
    QString Tipo;
    Decimal Entrada;
    Decimal Saida;

    struct Linha {
        QString historico;
        QString tipo;
        Decimal entrada;
        Decimal saida;
        QString flag;
    };

    // The session's lines from its movements, receipts and sale payments (only lines with
    // money in or out).
    QList<Linha> LinhasSessao(int lote, int usuario);
    // With `reconstroi`, the session's rows are deleted and written again from its lines; one
    // transaction.
    void ExecutaSql(int lote, int usuario, bool reconstroi);
    void LimpaResumo(int lote, int usuario);
    void GetResumo(const Linha &linha, int lote, int usuario);
    // Deletes the session's closing line, then writes the row being written.
    void InsereResumo();
    void LimpaFechamento(int lote, int usuario);
    void FechaCaixa(int lote, int usuario);
    // The money in the drawer: summary lines of kind 'D'.
    Decimal Dinheiro(int lote, int usuario);
    // The stored rows of the session, by flag and history.
    QList<Linha> OpenTabela(int lote, int usuario);

    // The closing steps of the summary's buttons: refuses a counted amount with no cash in the
    // drawer, and (`confirmar`) a missing count while there is cash; then writes the closing
    // line and, when confirming, the cash-book row (GeraCaixa). One transaction.
    void Fechamento(int lote, int usuario, const Decimal &contado, bool confirmar);
    // The closing row of the cash book, when an amount was counted: the drawer's money on the
    // general cash; the counted amount and its difference in the history when they fit.
    void GeraCaixa(int lote, int usuario, const Decimal &contado);

    struct Somas {
        Decimal entradaDinheiro;
        Decimal saidaDinheiro;
        Decimal entradaOutros;
        Decimal saidaOutros;
        Decimal entradas() const { return entradaDinheiro + entradaOutros; }
        Decimal saidas() const { return saidaDinheiro + saidaOutros; }
    };
    // Sums of every row of the session (all flags), cash and other kinds apart.
    Somas SomasResumo(int lote, int usuario);

private:
    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    SessaoCaixa &m_sessao;
    CaixaPDV m_caixa;
};

}  // namespace kivo
