#pragma once

#include "dfe/texto/TGerador.h"
#include "sat/TCFeW.h"

namespace kivo {

class TCFeCanc;

// Writes a cancellation CF-e: the full document or the application's request (the cancelled key
// and the application's identification).
class TCFeCancW {
public:
    explicit TCFeCancW(TCFeCanc &AOwner);

    bool ApenasTagsAplicacao = false;
    TGerador Gerador;
    TCFeCanc &CFeCanc;
    TCFeWOpcoes Opcoes;

    // Writes the declaration too; true when no alert was raised.
    bool GerarXml(bool apenasTagsAplicacao);
    QString ObterNomeArquivo() const;
};

}  // namespace kivo
