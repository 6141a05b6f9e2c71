/*
 * Works out the folders where documents are saved. The three base folders are cleaned when set and
 * filled with a default when first read; CalcPath then appends the subfolders that are switched on
 * and gives the driver's OnCalcPath the last word.
 */
#include "sat/TNexoSATConfigArquivos.h"

#include "platform/Clock.h"
#include "platform/system/SystemInfo.h"
#include "sat/ENexoSATErro.h"
#include "sat/TNexoSAT.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// An empty folder stays empty; adding a slash would turn it into the file system's root.
QString comSeparador(const QString &pasta)
{
    return pasta.isEmpty() || pasta.endsWith(u'/') ? pasta : pasta + u'/';
}

QString soDigitosConfig(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c.isDigit())
            r += c;
    return r;
}

}  // namespace

TNexoSATConfigArquivos::TNexoSATConfigArquivos(TNexoSAT *dono) : m_dono(dono)
{
    if (!dono)
        throw ENexoSATErro(u"Dono de TNexoSATConfig deve ser TNexoSAT"_s);
}

void TNexoSATConfigArquivos::setSepararPorMes(bool valor)
{
    m_separarPorMes = valor;
    // CalcPath writes the day folder only inside the month folder, so the two setters keep "day
    // on" from standing without "month on".
    if (!valor)
        m_separarPorDia = false;
}

void TNexoSATConfigArquivos::setSepararPorDia(bool valor)
{
    m_separarPorDia = valor;
    if (valor)
        m_separarPorMes = true;
}

QString TNexoSATConfigArquivos::limparPasta(const QString &valor)
{
    // Trimming comes first, as a trailing blank would hide the separators: " /dados/vendas// "
    // gives "/dados/vendas". A lone "/" becomes empty and therefore reads as the default folder.
    QString p = valor.trimmed();
    while (p.endsWith(u'/') || p.endsWith(u'\\'))
        p.chop(1);
    return p;
}

QString TNexoSATConfigArquivos::pastaPadrao(QString &pasta, const QString &nome)
{
    // pasta refers to the member itself, so the default is stored there and later readings return
    // it unchanged.
    if (pasta.isEmpty())
        pasta = comSeparador(SystemInfo::executableDir()) + nome;
    return pasta;
}

QString TNexoSATConfigArquivos::PastaCFeVenda() { return pastaPadrao(m_pastaCFeVenda, u"Vendas"_s); }
void TNexoSATConfigArquivos::setPastaCFeVenda(const QString &valor) { m_pastaCFeVenda = limparPasta(valor); }
QString TNexoSATConfigArquivos::PastaCFeCancelamento() { return pastaPadrao(m_pastaCFeCancelamento, u"Cancelamentos"_s); }
void TNexoSATConfigArquivos::setPastaCFeCancelamento(const QString &valor) { m_pastaCFeCancelamento = limparPasta(valor); }
QString TNexoSATConfigArquivos::PastaEnvio() { return pastaPadrao(m_pastaEnvio, u"Enviado"_s); }
void TNexoSATConfigArquivos::setPastaEnvio(const QString &valor) { m_pastaEnvio = limparPasta(valor); }

QString TNexoSATConfigArquivos::CalcPath(const QString &APath, const QString &CNPJ, const QDateTime &Data)
{
    QString pasta = APath.isEmpty() ? PastaCFeVenda() : APath;
    QString cnpj = CNPJ;
    if (SepararPorCNPJ) {
        cnpj = soDigitosConfig(cnpj);
        // A document without CNPJ digits falls back to the configured issuer; if that has none
        // either, the level is left out.
        if (cnpj.isEmpty())
            cnpj = soDigitosConfig(m_dono->Config().emit_CNPJ);
        if (!cnpj.isEmpty())
            pasta = comSeparador(pasta) + cnpj;
    }
    if (SepararPorModelo)
        pasta = comSeparador(pasta) + m_dono->PrefixoCFe;
    if (SepararPorAno || m_separarPorMes || m_separarPorDia) {
        // An invalid date files the document under today.
        const QDate data = Data.isValid() ? Data.date() : Clock::today();
        const QString ano = QString::number(data.year()).rightJustified(4, u'0');
        const QString mes = QString::number(data.month()).rightJustified(2, u'0');
        if (SepararPorAno)
            pasta = comSeparador(pasta) + ano;
        if (m_separarPorMes) {
            // Without a year folder the month carries the year. For 5 March 2024 with month and
            // day on, "/dados" becomes "/dados/202403/05/", or "/dados/2024/03/05/" when the year
            // is on too.
            pasta = comSeparador(pasta) + (SepararPorAno ? mes : ano + mes);
            if (m_separarPorDia)
                pasta = comSeparador(pasta) + QString::number(data.day()).rightJustified(2, u'0');
        }
    }
    // The hook receives Data as it was passed in, even when today's date was used above. The
    // separator is added after it, so a folder it changes also ends in one.
    if (m_dono->OnCalcPath)
        m_dono->OnCalcPath(pasta, cnpj, Data);
    return comSeparador(pasta);
}

}  // namespace kivo
