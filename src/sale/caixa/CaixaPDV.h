#pragma once

#include "app/LivroCaixa.h"
#include "platform/money/Decimal.h"

#include <exception>

#include <QList>
#include <QString>

namespace kivo {

class ConfiguracoesLoja;
class TDados;
struct SessaoCaixa;

// The cash session of this checkout, without any window: opening with a float, the money in
// the drawer, supplies and withdrawals with their mirror in the company's cash book, and the
// closing of the account. Every operation lands whole in one transaction or leaves nothing;
// refusals and failures are ErroVenda with the system's texts.
class CaixaPDV {
public:
    CaixaPDV(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao);

    struct Conta {
        int codigo = 0;
        QString descricao;
    };
    // The cash accounts of this terminal that are closed and in use, by description.
    QList<Conta> ContasDisponiveis();
    // The plans of accounts a supply or withdrawal may go to, by description.
    QList<Conta> Planos();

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

    // The voucher of movement `movimento` in the receipt printer's tag language.
    QString TextoComprovante(int movimento);

    // The text of an exception as the operator reads it.
    static QString MensagemDe(const std::exception &erro);

    // A row of the company's cash book on the general cash account: the cash forms fill
    // DOC, HISTORICO, the amounts, the plan and the summary mark; the company, the account, the
    // kind "VA", the cash method and the operator are set here.
    void LancaCaixaGeral(LivroCaixa::Lancamento linha);

    // The cash book the session writes to (texts are cut to their columns there).
    LivroCaixa &livro() { return m_livro; }

private:
    bool planoExiste(int plano);

    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    SessaoCaixa &m_sessao;
    LivroCaixa m_livro;
};

}  // namespace kivo
