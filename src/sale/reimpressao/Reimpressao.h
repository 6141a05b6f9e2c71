#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace kivo {

class Connection;
class TDados;

// What the two reprint forms look up: the fiscal receipts of sales, and finished sales by period
// or by customer name. A receipt is taken by its record key (a number may repeat across series and
// companies); names are searched through a bound parameter.
//
// A fiscal receipt is printed only for a record that belongs to a sale and holds a note the
// consumer may carry: authorised, issued offline (its note marked as such), or an authorised NF-e
// cancelled since. A number given up after a sending without answer, a note still waiting for its
// outcome, a refused or voided one never print as a receipt.
class Reimpressao {
public:
    struct Linha {
        int codigo = 0;   // the record key: NFCE_MASTER.CODIGO or VENDAS_MASTER.CODIGO
        int numero = 0;   // what "Número" shows
        QDate emissao;
        QString cliente;
        Decimal total;
        QString situacao;  // what the receipt is: "Autorizada", "Contingência pendente", "Cancelada"
    };
    // A stored receipt as the fiscal printout needs it.
    struct NFCe {
        QString xml;
        QString situacao;
        Decimal tribFed, tribMun, tribEst;
        Decimal tribImp;   // the federal tax of imported goods, printed with the federal
        bool cfe = false;  // a CF-e of the SAT (its session number recorded), not an NFC-e
    };

    // Prints a stored receipt on this terminal's fiscal printout and says where it went; the
    // fiscal library above this one provides it.
    using ImprimeNFCe = std::function<QString(const NFCe &)>;

    explicit Reimpressao(TDados &dados);
    explicit Reimpressao(Connection &conexao);

    QList<Linha> nfces(const QDate &de, const QDate &ate) const;
    QList<Linha> vendasPeriodo(const QDate &de, const QDate &ate) const;
    QList<Linha> vendasCliente(const QString &nome) const;

    // The receipt of a listed row; ErroVenda "Informe o número da NFC-e" for number 0 and
    // "NFC-e não encontrado!" when the record is gone or no longer holds a printable note.
    NFCe nfce(const Linha &linha) const;
    // What a row's SITUACAO and key say the receipt is.
    static QString SituacaoImpressa(const QString &situacao, const QString &chave);
    // The receipt of an access key as it was recorded (authorised or offline), for its first print.
    NFCe nfcePorChave(const QString &chave) const;

private:
    QList<Linha> lista(const QString &sql, const QVariantMap &parametros, bool numeroProprio) const;
    // `condicao` is one of this class's own, its value bound as :ID.
    NFCe registro(const QString &condicao, const QVariant &valor) const;

    Connection &m_conexao;
};

}  // namespace kivo
