/*
 * Works out the folder and file name of a printout's PDF and turns quantities, unit prices and
 * rates into text. The name and folder setters call each other, each passing on only the part that
 * belongs to the other, so a full path given to either fills both and the recursion ends after one
 * step. The formatters take a ready mask or build one from a number of places.
 */
#include "dfe/TNexoDFeReport.h"

#include "platform/money/NumberFormat.h"
#include "platform/system/SystemInfo.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// An empty folder stays empty, since adding the slash would turn it into the root "/".
QString comBarra(const QString &pasta) { return pasta.isEmpty() || pasta.endsWith(u'/') ? pasta : pasta + u'/'; }

}  // namespace

TNexoDFeReport::TNexoDFeReport(QObject *AOwner) : QObject(AOwner) {}

void TNexoDFeReport::setNomeDocumento(const QString &valor)
{
    if (valor == m_nomeDocumento)
        return;
    QString nome = valor.trimmed();
    const qsizetype barra = nome.lastIndexOf(u'/');
    if (barra >= 0) {
        setPathPDF(nome.left(barra + 1));
        nome = nome.mid(barra + 1);
    }
    // For "/tmp/" the folder has already been changed by now, while the former name stays.
    if (nome.isEmpty())
        return;
    if (QFileInfo(nome).suffix().isEmpty())
        nome += u".pdf"_s;
    m_nomeDocumento = nome;
}

void TNexoDFeReport::setNumCopias(int valor)
{
    if (valor >= 0)
        m_numCopias = valor;
}

QString TNexoDFeReport::PathPDF()
{
    QString pasta = m_pathPDF.trimmed();
    // The default is not stored, so m_pathPDF stays empty and the data folder is asked for at each
    // read.
    if (pasta.isEmpty())
        pasta = comBarra(SystemInfo::dataDir()) + u"pdf/"_s;
    // An override of AjustarPathPDF may drop the final slash, so it is put back.
    if (UsaSeparadorPathPDF)
        pasta = comBarra(AjustarPathPDF(pasta));
    return pasta;
}

void TNexoDFeReport::setPathPDF(const QString &valor)
{
    if (valor == m_pathPDF)
        return;
    QString pasta = valor.trimmed();
    const qsizetype barra = pasta.lastIndexOf(u'/');
    const QString arquivo = pasta.mid(barra + 1);
    // Only a last segment with a suffix is a file name: "/out/a.pdf" splits, "/out/notas" becomes
    // "/out/notas/".
    if (!arquivo.isEmpty() && !QFileInfo(arquivo).suffix().isEmpty()) {
        setNomeDocumento(arquivo);
        pasta = pasta.left(barra + 1);
    }
    m_pathPDF = comBarra(pasta);
}

// 2 gives ",0.00"; 0 gives "0".
QString TNexoDFeReport::mascaraDeCasas(int casas) { return casas <= 0 ? u"0"_s : u",0."_s + QString(casas, u'0'); }

QString TNexoDFeReport::FormatarQuantidade(const Decimal &dValor, bool dForcarDecimais)
{
    // 2.5 leaves 0.5 and takes the mask; 2 leaves 0.
    const Decimal fracao = dValor - dValor.truncate(0);
    if (fracao.sign() <= 0 && !dForcarDecimais)
        return NumberFormat::general(dValor);
    const QString mascara = CasasDecimais.Formato == TDetFormato::tdetMascara ? CasasDecimais.MaskqCom
                                                                              : mascaraDeCasas(CasasDecimais.qCom());
    return NumberFormat::format(mascara, dValor);
}

QString TNexoDFeReport::FormatarValorUnitario(const Decimal &dValor)
{
    const QString mascara = CasasDecimais.Formato == TDetFormato::tdetMascara ? CasasDecimais.MaskvUnCom
                                                                              : mascaraDeCasas(CasasDecimais.vUnCom());
    return NumberFormat::format(mascara, dValor);
}

QString TNexoDFeReport::FormatarAliquota(const Decimal &dValor)
{
    const QString mascara = CasasDecimais.Formato == TDetFormato::tdetMascara ? CasasDecimais.MaskAliquota
                                                                              : mascaraDeCasas(CasasDecimais.Aliquota());
    return NumberFormat::format(mascara, dValor);
}

QString TNexoDFeReport::EnvolverTextoComTag(const QString &AText, const QString &ATrecho, const QString &ATag)
{
    // QString::replace with an empty search text would insert the tags at every position.
    if (ATrecho.isEmpty())
        return AText;
    const QString fechamento = QString(ATag).replace(u"<"_s, u"</"_s);
    return QString(AText).replace(ATrecho, ATag + ATrecho + fechamento);
}

}  // namespace kivo
