#pragma once

#include "customers/registro/ConfiguracaoConsultas.h"
#include "fiscal/nfce/ConsumidorNFCe.h"

#include <QList>
#include <QString>

#include <optional>

namespace kivo {

class Connection;

// The rules of the consumer identification on the emission form: the row it starts from, the
// search in the customers or in the company registry, the cities to choose from and the check of
// the CPF/CNPJ before a note is sent to it.
class IdentificacaoConsumidor {
public:
    struct Cidade {
        int codigo = 0;
        QString descricao;
        QString uf;
    };
    // What a search tells the operator: on the "AVISO" box with the error icon, or as a plain
    // message.
    struct Aviso {
        QString texto;
        bool comIcone = true;
        bool operator==(const Aviso &) const = default;
    };

    IdentificacaoConsumidor(Connection &conexao, ConfiguracaoConsultas consultas);

    // The customer of sale `venda`. The CPF/CNPJ typed for the receipt on the sale (CPF_NOTA)
    // wins over the customer's own; a number of zeros only is the placeholder of a customer
    // without one and identifies nobody.
    ConsumidorNFCe daVenda(int venda) const;

    // The CPF/CNPJ the note goes to, kept on the sale (CPF_NOTA, without its mask) from which the
    // fiscal record takes it; a sale whose note was already signed keeps the one it went with.
    void gravaDocumento(int venda, const ConsumidorNFCe &consumidor);

    // The search button. Shorter than 15 characters as shown: the customer with exactly that
    // CPF/CNPJ; longer: the CNPJ in the company registry. Fills `consumidor` when found; answers
    // what to tell the operator otherwise.
    std::optional<Aviso> pesquisa(ConsumidorNFCe &consumidor) const;

    QList<Cidade> cidades() const;

    // Why the CPF/CNPJ cannot go into a note (its size or check digits); empty when it can, or
    // when there is none.
    static QString documentoInvalido(const QString &cnpjCpf);
    // The field's text on exit: a CNPJ mask past 11 digits, a CPF mask otherwise.
    static QString formataDocumento(const QString &texto);

private:
    std::optional<Aviso> pesquisaRegistro(ConsumidorNFCe &consumidor) const;

    Connection &m_conexao;
    ConfiguracaoConsultas m_consultas;
};

}  // namespace kivo
