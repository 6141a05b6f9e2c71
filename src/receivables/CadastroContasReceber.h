#pragma once

#include "app/LivroCaixa.h"
#include "receivables/ContasReceber.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

class TDados;

// Entering a receivable by hand, or changing an open one, and copying a new one into monthly
// parcels. A save is one transaction: the receivable and all its copies, or nothing.
class CadastroContasReceber {
public:
    explicit CadastroContasReceber(TDados &dados);

    // Due date of a copy falling in month/year for a first parcel due on day `dia`: February
    // never goes past the 28th; other months stop at their last day.
    static QDate vencimentoCopia(int dia, int mes, int ano);
    // The due dates of the n - 1 copies of a receivable due on `vencimento`.
    static QList<QDate> vencimentosCopias(const QDate &vencimento, int parcelas);
    // The parcel count typed: 1 to 1000; text that is not a number counts as 1.
    static int parcelasDoTexto(const QString &texto);
    // The save checks in order; nothing when it may go.
    static std::optional<QString> valida(const LivroCaixa::Receber &receber);
    // The same checks with the field that failed, where the form puts the focus.
    enum class Campo { Cliente, Documento, Vencimento, Valor };
    struct Recusa {
        QString mensagem;
        Campo campo;
    };
    static std::optional<Recusa> recusa(const LivroCaixa::Receber &receber);

    // "Código" as the form shows it: the receivable's own, or for a new one the largest code
    // plus one (the key it is stored with is drawn when it is saved and may differ).
    int codigoExibido(int codigo);
    // "Empresa": the trade name of the company; the current company for a new receivable.
    QString empresaExibida(int empresa);

    // Customers (CLI 'S') for the combo: RAZAO | CNPJ.
    QList<ContasReceber::Item> clientes();
    // The stored receivable, as the form edits it.
    LivroCaixa::Receber carrega(int codigo);

    // The state and origin of a stored receivable, for ALTERAR.
    struct Origem {
        QString situacao;
        bool daVenda = false;  // FK_VENDA or FK_NFE above 0: value and customer are kept
    };
    Origem origem(int codigo);
    // Refuses a receivable partly or fully received.
    void confereAlteracao(int codigo);

    // codigo 0: a new receivable with parcelas - 1 copies; otherwise the change of that one.
    // A bank slip without a number gets the next one, and each copy of a slip its own. Returns
    // the codes written (the receivable first).
    QList<int> grava(int codigo, LivroCaixa::Receber receber, int parcelas);

private:
    TDados &m_dados;
};

}  // namespace kivo
