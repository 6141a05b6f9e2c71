#pragma once

#include <QString>

namespace kivo {

class Currency;

// The static PIX copy-and-paste code (BR Code: EMV merchant-presented QR data) and its check.
// Values go in within the BR Code's limits so that every bank reads the code: accents removed,
// name at most 25 characters, city at most 15, transaction id at most 25 letters and digits,
// and no field longer than 99 characters (its length is written with two digits).
class PixBrCode {
public:
    static constexpr int TamanhoNome = 25;
    static constexpr int TamanhoCidade = 15;
    static constexpr int TamanhoTxid = 25;
    static constexpr int TamanhoCampo = 99;

    // CRC-16/CCITT-FALSE (0x1021, initial 0xFFFF, no reflection, no final xor) over the low
    // eight bits of each character.
    static quint16 CalcularCRC16(const QString &texto);
    // The CRC as four upper-case hexadecimal digits.
    static QString CRC16Hex(const QString &texto);

    // The code: "000201", the key (26), "52040000", "5303986", the amount (54), "5802BR", the
    // name (59), the city (60), the transaction id (62/05) and "6304" + CRC.
    static QString GerarPixCopiaECola(const QString &chave, const QString &nome, const Currency &valor,
                                      const QString &txid, const QString &cidade);

    // The amount as field 54 takes it: no thousands separator, '.' and two decimals ("1234.50").
    static QString FormataValor(const Currency &valor);
    // The transaction id of a sale: the prefix followed by the sale id as "00000".
    static QString Identificador(const QString &prefixo, int venda);
    // Text without accents, in upper and lower case as given; characters outside printable
    // ASCII dropped.
    static QString SemAcentos(const QString &texto);
};

}  // namespace kivo
