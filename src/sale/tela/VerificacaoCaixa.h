#pragma once

#include <QDate>
#include <QString>

namespace kivo {

class TDados;
struct SessaoCaixa;

// The cash register as the sale screen finds it for the logged-in operator on this terminal.
class VerificacaoCaixa {
public:
    VerificacaoCaixa(TDados &dados, const SessaoCaixa &sessao);

    // `VerificaCaixa`: whether the operator has an open account on any terminal (aberto, with
    // that account's CODIGO, LOTE and DATA_ABERTURA) and whether the operator may work on this
    // terminal (usuarioValido, "USUÁRIO VALIDO"): not while an account of this terminal is open
    // by someone else, nor while the operator's own open account is on another terminal and
    // none of this terminal is theirs.
    struct Situacao {
        bool aberto = false;
        bool usuarioValido = true;
        int idCaixa = 0;
        int lote = 0;
        QDate dataAbertura;
    };
    Situacao VerificaCaixa(const QString &terminal);

    // The operator's open account on this terminal (`MostraCaixa`): its DESCRICAO, or empty.
    QString contaAbertaNoTerminal(const QString &terminal);

    // The window caption of the sale screen for the account shown (empty: cash closed).
    static QString titulo(const QString &versao, const QString &fantasia, const QString &conta,
                          const QString &usuario, const QString &fabricante);

private:
    TDados &m_dados;
    const SessaoCaixa &m_sessao;
};

}  // namespace kivo
