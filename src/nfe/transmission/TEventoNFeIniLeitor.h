#pragma once

#include "nfe/ini/SecoesIniLidas.h"

#include <QString>

namespace kivo {

class TEventoNFe;
class TInfEvento;

// Loads an event batch from its INI form: one section per event ("EVENTO001"...), list sections shared
// by every event that uses them ("itemPedido001", "autXML01", "dePag001") and "DEST" for the recipient
// of an EPEC. A date that is not one raises ConversionError; the events complete before it stay in the
// batch, the one being read does not.
class TEventoNFeIniLeitor {
public:
    // The text must look like INI text ("[", "]" and "="), else ENexoDFeException.
    void LerTexto(TEventoNFe &lote, const QString &textoIni, bool CCe) const;
    // A file the caller names; a missing file raises ENexoDFeException with its path.
    void LerArquivo(TEventoNFe &lote, const QString &caminho, bool CCe) const;

private:
    void Ler(TEventoNFe &lote, const SecoesIniLidas &ini, bool CCe) const;
    void LerEvento(TInfEvento &evento, const SecoesIniLidas &ini, const QString &secao, bool CCe) const;
    void LerDetalhesPorTipo(TInfEvento &evento, const SecoesIniLidas &ini, const QString &secao) const;
};

}  // namespace kivo
