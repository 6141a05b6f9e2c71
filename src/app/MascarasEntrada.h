#pragma once

#include <QString>

namespace kivo {

// The input masks the forms put on what is typed into a plain edit or a label: "#" takes the
// next digit of the text, any other character of the mask is copied.
class MascarasEntrada {
public:
    enum class Tipo {
        Cnpj = 0,           // "##.###.###/####-##"
        Cpf = 1,            // "###.###.###-##"
        Inscricao = 2,      // the state registration of the UF given as extra text
        CpfOuCnpj = 3,      // a CNPJ when more than 11 digits, else a CPF
        Telefone = 4,       // "(##) ####-####"
        Celular = 5,        // "(##) #####-####"
        Livre = 6,          // the mask given as extra text
        Valor = 7,          // money, "#,##0.00"
        ValorMoeda = 8,     // the extra text (default "R$") + " " + money
        Cep = 9,            // "##.###-###"
        Data = 10,          // "##/##/####"
        Quantidade = 11,    // "#,##0.000"
    };

    static QString somenteDigitos(const QString &texto);
    // Walks the mask until the digits are used up: no mask character after the last digit.
    static QString aplica(const QString &mascara, const QString &digitos);
    // The digits as a number of cents, "1.234,56"; "0" when there are none.
    static QString valor(const QString &digitos);
    // The digits as thousandths, "1.234,567".
    static QString quantidade(const QString &digitos);
    // The first 8 digits as "dd/mm/aaaa"; eight of them that make no date give "".
    static QString data(const QString &digitos);
    // The state registration mask of the UF; "" for an unknown UF.
    static QString mascaraInscricao(const QString &uf);
    static QString inscricao(const QString &uf, const QString &digitos);
    // The text of a control formatted by kind.
    static QString formata(const QString &texto, Tipo tipo, const QString &extra = {});
};

}  // namespace kivo
