#pragma once

namespace kivo {

// Printer command sets. Only the Epson ESC/POS set is rendered in full; the other
// ESC/POS models send the same bytes for what they share with it and declare the
// rest through TNexoPosPrinter::TagsNaoSuportadas(). ppTexto sends plain text only.
enum TNexoPosPrinterModelo {
    ppTexto,
    ppEscPosEpson,
    ppEscEpsonP2,
    ppEscBematech,
    ppEscDaruma,
    ppEscDiebold,
    ppEscVox,
    ppEscPosStar,
    ppEscZJiang,
    ppEscGPrinter
};

// Character tables of the printer. pcNone and pcUTF8 send UTF-8 text and select no table.
enum TNexoPosPaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };

struct TNexoConfigQRCode {
    int Tipo = 2;            // QR model (1 or 2)
    int LarguraModulo = 4;   // module size in dots (1 to 16)
    int ErrorLevel = 0;      // 0 L, 1 M, 2 Q, 3 H
};

struct TNexoConfigLogo {
    int KeyCode1 = 32;       // key codes of the logo stored in the printer
    int KeyCode2 = 32;
    int FatorX = 1;          // scale factors (1 or 2)
    int FatorY = 1;
    bool IgnorarLogo = false;
};

struct TNexoConfigBarras {
    bool MostrarCodigo = false;  // human-readable text under the bars
    int Altura = 50;             // bar height in dots (1 to 255)
    int LarguraLinha = 2;        // narrowest bar in dots (1 to 6)
};

}  // namespace kivo
