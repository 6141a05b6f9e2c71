#pragma once

#include "platform/posprinter/PosPrinterTipos.h"

#include <QByteArray>
#include <QString>

namespace kivo {

// Text to and from the printer's character tables. Characters a table lacks become "?".
class PosCodePage {
public:
    static QByteArray codificar(const QString &texto, TNexoPosPaginaCodigo pagina);
    static QString decodificar(const QByteArray &bytes, TNexoPosPaginaCodigo pagina);

    // The n of ESC t n that selects the table, or -1 when none is selected (pcNone, pcUTF8).
    static int tabelaEscPos(TNexoPosPaginaCodigo pagina);
    // The code page an ESC t n selects; pcNone for tables this program does not know.
    static TNexoPosPaginaCodigo paginaDaTabela(int n);
};

}  // namespace kivo
