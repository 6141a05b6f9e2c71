#pragma once

#include "platform/money/Decimal.h"

#include <exception>

#include <QHash>
#include <QList>
#include <QString>

namespace kivo {

class TDados;

// The cash session of this checkout, without any window: opening with a float, the money in
// the drawer, supplies and withdrawals with their mirror in the company's cash book, and the
// closing of the account. Every operation lands whole in one transaction or leaves nothing;
// refusals and failures are ErroVenda with the system's texts.
class CaixaPDV {
public:
    explicit CaixaPDV(TDados &dados);

    struct Conta {
        int codigo = 0;
        QString descricao;
    };
    // The cash accounts of this terminal that are closed and in use, by description.
    QList<Conta> ContasDisponiveis();

    // Opens account `conta` (0: none chosen -> "Selecione caixa!") with the float typed as
    // `valorTexto` ("1.234,56"; blank counts as 0). Sets Dados.Lote, Dados.idCaixa and
    // Dados.vConta. Other failures come as "Erro ao abrir caixa!\r" + the cause, nothing stored.
    void AbrirCaixa(int conta, const QString &valorTexto);
    // The float in the general cash book (DOC "ABRE"); part of AbrirCaixa's transaction when
    // called inside it. Nothing for a float not above zero.
    void LancaAberturaCaixa(const Decimal &valor, const QString &descricaoConta);

    // The money in the drawer of the operator's session (Dados.idUsuario, Dados.Lote): float,
    // supplies and cash receipts, less withdrawals, plus cash sale payments less the change.
    Decimal SaldoDinheiro();

    enum class Movimento {
        SangriaCaixaGeral,  // withdrawal to the general cash ("SANGRIA P/ CAIXA GERAL")
        RetiradaDinheiro,  // cash taken out ("RETIRADA DE DINHEIRO")
        Suprimento,  // supply
    };
    // Validates and books a supply or withdrawal of the open session: the CONTAS_MOVIMENTO row
    // and its CAIXA mirror on the general cash account (plan `plano`, 0: none chosen).
    // Returns the movement's CODIGO.
    int LancaMovimento(Movimento tipo, const QString &historico, const Decimal &valor, int plano);

    // After a summary that allowed closing: reverses the finance of the operator's open sale
    // `vendaAberta` (0: none) and deletes its movement rows, and sets the account Dados.idCaixa
    // closed ('F', LOTE 0, no user, no date); one transaction.
    void EncerraConta(int vendaAberta);

    // Text `texto` cut to the size of column `coluna` of `tabela` (histories are cut, never
    // refused by the database).
    QString CortaTexto(const QString &tabela, const QString &coluna, const QString &texto);

    // The voucher of movement `movimento` in the receipt printer's tag language.
    QString TextoComprovante(int movimento);

    // The text of an exception as the operator reads it.
    static QString MensagemDe(const std::exception &erro);

    // One row of the company's cash book on the general cash account (the columns the cash
    // forms fill; the rest from the company row, the operator and the clock).
    struct LinhaCaixa {
        QString doc;
        QString historico;
        Decimal entrada;
        Decimal saida;
        int plano = 0;
        bool resumoCaixa = false;
    };
    void InsereCaixa(const LinhaCaixa &linha);

private:
    struct Empresa {
        int codigo = 0;
        int caixaGeral = 0;
        int planoAbertura = 0;
        int planoVenda = 0;
    };
    Empresa empresa();
    bool planoExiste(int plano);

    TDados &m_dados;
    QHash<QString, int> m_tamanhos;
};

}  // namespace kivo
