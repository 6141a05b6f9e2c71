/*
 * Reads one terminal's printer settings from VENDAS_TERMINAIS into an ImpressoraTerminal and
 * completes a "file:" port with the program's folder. A missing row or an unreadable number falls
 * back to a default, so callers get a usable object and look at encontrado or impressoraRolo to
 * tell the cases apart.
 */
#include "sale/impressao/ImpressoraTerminal.h"

#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/ConversionError.h"
#include "platform/money/NumberFormat.h"

#include <QDir>

namespace kivo {

namespace {

// A whole number, or the default when the column is empty or holds anything else.
int inteiro(const Query &query, const char *coluna, int padrao)
{
    const QVariant valor = query.value(QString::fromLatin1(coluna));
    if (valor.isNull())
        return padrao;
    // The conversion goes through text, so a text column and a numeric one are treated alike. Only
    // ConversionError becomes the default; other errors reach the caller.
    try {
        return NumberFormat::toInteger(FieldValue::toString(valor));
    } catch (const ConversionError &) {
        return padrao;
    }
}

}  // namespace

// The defaults given here repeat the initial values in the class, which serve when there is no
// row; keep the two in step.
ImpressoraTerminal ImpressoraTerminal::ler(Connection &conexao, const QString &nomeTerminal)
{
    Query query(conexao, QStringLiteral(
        "SELECT TIPOIMPRESSORA, MODELO, PORTA, VELOCIDADE, COLUNAS, LINHAS_ENTRE_CUPOM, ESPACO_ENTRE_LINHAS, "
        "L1, L2, L3, L4, PAGINA_CODIGO, LARGURA_BOBINA, MARGEM_DIREITA, MARGEM_ESQUERDA, MARGEM_INFERIOR, "
        "MARGEM_SUPERIOR, QRCODE_LATERAL FROM VENDAS_TERMINAIS WHERE NOME = :NOME"));
    query.setParam(QStringLiteral("NOME"), nomeTerminal);
    query.open();

    ImpressoraTerminal t;
    if (query.isEmpty())
        return t;
    t.encontrado = true;
    t.TipoImpressora = FieldValue::toString(query.value(QStringLiteral("TIPOIMPRESSORA")));
    t.Modelo = FieldValue::toString(query.value(QStringLiteral("MODELO")));
    t.Porta = FieldValue::toString(query.value(QStringLiteral("PORTA")));
    t.Velocidade = inteiro(query, "VELOCIDADE", 0);
    t.Colunas = inteiro(query, "COLUNAS", 42);
    t.LinhasEntreCupom = inteiro(query, "LINHAS_ENTRE_CUPOM", 5);
    t.EspacoEntreLinhas = inteiro(query, "ESPACO_ENTRE_LINHAS", 0);
    t.L1 = inteiro(query, "L1", 32);
    t.L2 = inteiro(query, "L2", 32);
    t.L3 = inteiro(query, "L3", 1);
    t.L4 = inteiro(query, "L4", 1);
    t.PaginaCodigo = FieldValue::toString(query.value(QStringLiteral("PAGINA_CODIGO"))).trimmed();
    t.LarguraBobina = inteiro(query, "LARGURA_BOBINA", 302);
    // Margins may have fractions, so they do not go through inteiro.
    const auto margem = [&query](const char *coluna) {
        return FieldValue::toDouble(query.value(QString::fromLatin1(coluna)));
    };
    t.MargemDireita = margem("MARGEM_DIREITA");
    t.MargemEsquerda = margem("MARGEM_ESQUERDA");
    t.MargemInferior = margem("MARGEM_INFERIOR");
    t.MargemSuperior = margem("MARGEM_SUPERIOR");
    // Only a capital "S", blanks around it ignored, turns this on.
    t.QRCodeLateral = FieldValue::toString(query.value(QStringLiteral("QRCODE_LATERAL"))).trimmed() == QLatin1String("S");
    return t;
}

QString ImpressoraTerminal::portaNaPasta(const QString &porta, const QString &pastaPrograma)
{
    // The prefix is recognised in any case and with blanks around the port.
    if (!porta.trimmed().startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return porta;
    const QString arquivo = porta.trimmed().mid(5);
    // An empty file name or a full path needs no folder, and the port goes back exactly as it
    // came.
    if (arquivo.isEmpty() || !QDir::isRelativePath(arquivo))
        return porta;
    // "FILE:recibos.prn" with the folder "/opt/app" becomes "file:/opt/app/recibos.prn".
    return QStringLiteral("file:") + QDir(pastaPrograma).filePath(arquivo);
}

}  // namespace kivo
