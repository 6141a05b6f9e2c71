/*
 * Looks for a framed answer in the bytes received so far: interpreta finds the limits of a frame,
 * and leConteudo turns its contents into a weight or a status code. No state is kept between
 * calls, so the caller passes the whole buffer each time.
 */
#include "platform/scale/ProtocoloEnqStx.h"

#include "platform/scale/BalancaTipos.h"

namespace kivo {

namespace {

constexpr char ENQ = 0x05;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;

bool soDe(const QByteArray &texto, char letra)
{
    // Without the empty test, an empty frame would count as all 'I' and read as unstable.
    return !texto.isEmpty() && texto.count(letra) == texto.size();
}

}  // namespace

QByteArray ProtocoloEnqStx::pedido() const { return QByteArray(1, ENQ); }

std::optional<Decimal> ProtocoloEnqStx::leConteudo(const QByteArray &conteudo)
{
    QByteArray texto = conteudo.trimmed();
    if (soDe(texto, 'I'))
        return Decimal(StatusPeso::Instavel);
    if (soDe(texto, 'N'))
        return Decimal(StatusPeso::Negativo);
    if (soDe(texto, 'S'))
        return Decimal(StatusPeso::Sobrepeso);

    if (texto.toLower().endsWith("kg"))
        texto = texto.left(texto.size() - 2).trimmed();
    // Checked before the number is parsed, so "-0,5" gives the status code and not a negative
    // weight.
    if (texto.startsWith('-'))
        return Decimal(StatusPeso::Negativo);
    if (texto.isEmpty())
        return std::nullopt;
    if (texto.contains(',') || texto.contains('.')) {
        texto.replace(',', '.');
        const auto kg = Decimal::parse(QString::fromLatin1(texto));
        if (!kg || kg->sign() < 0)
            return std::nullopt;
        return kg;
    }
    // Nine digits at most keep the sum far from overflow; "01250" adds up to 1250, which with
    // three decimals is 1.250 kg.
    if (texto.size() > 9)
        return std::nullopt;
    qint64 gramas = 0;
    for (char c : texto) {
        if (c < '0' || c > '9')
            return std::nullopt;
        gramas = gramas * 10 + (c - '0');
    }
    return Decimal::fromUnscaled(gramas, 3);
}

std::optional<Decimal> ProtocoloEnqStx::interpreta(const QByteArray &recebido) const
{
    qsizetype inicio = recebido.indexOf(STX);
    while (inicio >= 0) {
        const qsizetype fim = recebido.indexOf(ETX, inicio + 1);
        // The frame is still open; the caller tries again when more bytes are in.
        if (fim < 0)
            return std::nullopt;
        // A later STX means the first frame was cut off: read from the later one.
        const qsizetype outro = recebido.lastIndexOf(STX, fim);
        if (const auto peso = leConteudo(recebido.mid(outro + 1, fim - outro - 1)))
            return peso;
        inicio = recebido.indexOf(STX, fim + 1);
    }
    return std::nullopt;
}

}  // namespace kivo
