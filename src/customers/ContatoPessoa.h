#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kivo {

// One contact with a person (PESSOA_CONTATO) as the form holds it until "GRAVAR": codigo 0 for
// a contact not yet written; `alterado` and `apagado` say what the save must do with a written one.
struct ContatoPessoa {
    int codigo = 0;
    QDateTime dataHora;
    QDate dataRetorno;
    QString titulo;  // "Motivo do Contato", at most 200 characters
    QString motivo;  // "Descrição do Contato"
    int usuario = 0;
    int empresa = 0;
    bool alterado = false;
    bool apagado = false;
};

}  // namespace kivo
