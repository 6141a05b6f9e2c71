#pragma once

#include <QString>

namespace kivo {

// The numbers the look-ups put into a service's address, checked first so that nothing typed
// reaches the address but the characters of a valid number.
class DocumentoConsulta {
public:
    // The CNPJ without its mask (digits, and the letters of an alphanumeric CNPJ in upper case)
    // when its check digits are right; otherwise throws ErroConsulta (Documento) with the
    // validator's reason.
    static QString cnpjParaConsulta(const QString &cnpj);
    // The eight digits of a postal code typed with or without its mask; throws ErroConsulta
    // (Documento) for anything else.
    static QString cepParaConsulta(const QString &cep);
    // The text without blanks, "(", ")", ",", "-", "." and "/" (what the forms strip from a
    // document or a phone before they use it).
    static QString semPontuacao(const QString &texto);
};

}  // namespace kivo
