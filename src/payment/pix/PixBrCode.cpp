/*
 * Builds the static PIX text from nested fields, each an id, a two-digit length and a value. Texts
 * are cleaned and cut before a field is formed, so the written lengths match what is sent, and the
 * checksum is computed last over all that precedes it.
 */
#include "payment/pix/PixBrCode.h"

#include "app/FuncoesTexto.h"
#include "platform/money/Currency.h"

namespace kivo {

namespace {

// The length is taken after the cut, so it fits two digits: id 58 with BR gives 5802BR.
QString campo(const QString &id, const QString &valor)
{
    const QString v = valor.left(PixBrCode::TamanhoCampo);
    return id + QStringLiteral("%1").arg(v.size(), 2, 10, QLatin1Char('0')) + v;
}

}  // namespace

quint16 PixBrCode::CalcularCRC16(const QString &texto)
{
    quint16 crc = 0xFFFF;
    for (QChar c : texto) {
        // Each character enters at the high byte; eight shifts follow, applying the polynomial
        // whenever the bit shifted out was 1.
        crc ^= quint16((c.unicode() & 0xFF) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QString PixBrCode::CRC16Hex(const QString &texto)
{
    return QStringLiteral("%1").arg(CalcularCRC16(texto), 4, 16, QLatin1Char('0')).toUpper();
}

QString PixBrCode::SemAcentos(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        if (c.unicode() < 0x80) {
            if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
                out += c;
            continue;
        }
        const QString simples = FuncoesTexto::RemoveAcentos(QString(c));
        // A question mark is taken to mean that no plain equivalent exists, so the character is
        // dropped.
        if (simples != QStringLiteral("?"))
            out += simples;
    }
    return out;
}

QString PixBrCode::FormataValor(const Currency &valor)
{
    return valor.toDecimal().abs().toString(2);
}

QString PixBrCode::Identificador(const QString &prefixo, int venda)
{
    // Prefix LOJA and sale 123 give LOJA00123. Five digits leave 20 characters for the prefix;
    // sale 1234567 leaves 18.
    const QString numero = QStringLiteral("%1").arg(venda, 5, 10, QLatin1Char('0'));
    QString limpo;
    for (QChar c : SemAcentos(prefixo))
        if (c.isLetterOrNumber())
            limpo += c;
    // The sale's number is what tells the payments apart: the prefix gives way to it.
    return limpo.left(qMax(0, TamanhoTxid - int(numero.size()))) + numero;
}

QString PixBrCode::GerarPixCopiaECola(const QString &chave, const QString &nome, const Currency &valor,
                                      const QString &txid, const QString &cidade)
{
    QString txidLimpo;
    for (QChar c : SemAcentos(txid))
        if (c.isLetterOrNumber())
            txidLimpo += c;
    txidLimpo = txidLimpo.left(TamanhoTxid);
    if (txidLimpo.isEmpty())
        txidLimpo = QStringLiteral("***");  // "no identifier" in a static code

    static const QString gui = campo(QStringLiteral("00"), QStringLiteral("BR.GOV.BCB.PIX"));
    // The gui field takes 18 characters and the key's own id and length take 4, leaving 77 of the
    // 99 for the key.
    const int espacoChave = TamanhoCampo - int(gui.size()) - 4;
    const QString conta = gui + campo(QStringLiteral("01"), SemAcentos(chave.trimmed()).left(espacoChave));

    QString codigo = campo(QStringLiteral("00"), QStringLiteral("01"));
    codigo += campo(QStringLiteral("26"), conta);
    codigo += campo(QStringLiteral("52"), QStringLiteral("0000"));
    codigo += campo(QStringLiteral("53"), QStringLiteral("986"));
    codigo += campo(QStringLiteral("54"), FormataValor(valor));
    codigo += campo(QStringLiteral("58"), QStringLiteral("BR"));
    codigo += campo(QStringLiteral("59"), SemAcentos(nome.trimmed()).left(TamanhoNome));
    codigo += campo(QStringLiteral("60"), SemAcentos(cidade.trimmed()).left(TamanhoCidade));
    codigo += campo(QStringLiteral("62"), campo(QStringLiteral("05"), txidLimpo));
    // The checksum also covers its own id and length, so 6304 is appended before calculating.
    codigo += QStringLiteral("6304");
    return codigo + CRC16Hex(codigo);
}

}  // namespace kivo
