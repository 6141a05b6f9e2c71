#pragma once

#include <QString>

namespace kivo {

class Connection;

// The receipt-printer settings of one terminal's VENDAS_TERMINAIS row. Counts that are not
// whole numbers (or are empty) take their defaults: 42 columns, 5 lines between receipts,
// no extra line spacing, logo key codes 32 and 32, logo factors 1 and 1.
class ImpressoraTerminal {
public:
    static ImpressoraTerminal ler(Connection &conexao, const QString &nomeTerminal);
    // The port as the printer takes it: a file named without a folder ("file:recibos.prn") is in the
    // program's folder, wherever the program was started from; any other port as stored (device and
    // queue names are case-sensitive).
    static QString portaNaPasta(const QString &porta, const QString &pastaPrograma);

    bool encontrado = false;  // the terminal has a row
    QString TipoImpressora;   // "2": the roll printer of the non-fiscal receipts
    QString Modelo;
    QString Porta;            // as stored: device names are case-sensitive here
    int Velocidade = 0;       // 0: not set
    int Colunas = 42;
    int LinhasEntreCupom = 5;
    int EspacoEntreLinhas = 0;
    int L1 = 32;
    int L2 = 32;
    int L3 = 1;
    int L4 = 1;
    // The fiscal receipt's layout: "1" the A4 page, any other value the roll.
    QString PaginaCodigo;     // PAGINA_CODIGO: the code page's name ("pc860")
    int LarguraBobina = 302;  // LARGURA_BOBINA
    double MargemDireita = 0, MargemEsquerda = 0, MargemInferior = 0, MargemSuperior = 0;  // NULL: 0
    bool QRCodeLateral = false;  // QRCODE_LATERAL 'S'

    bool impressoraRolo() const { return TipoImpressora == QLatin1String("2"); }
};

}  // namespace kivo
