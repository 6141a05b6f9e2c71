/*
 * Fills, clears, generates, loads and saves one CF-e, and implements the emission moment's
 * setters. The object keeps both its fields and an XML text, m_xmlOriginal. GerarXML and
 * SetXMLString set that text, ClearSessao empties it, and GetAsXMLString and SaveToFile use it
 * whenever it is not empty. After changing fields of a document that already has a text, call
 * GerarXML, or the earlier text is what gets returned and saved.
 */
#include "sat/TCFe.h"

#include "sat/ENexoSATErro.h"
#include "sat/LeituraCFe.h"
#include "sat/TCFeIniLeitor.h"
#include "sat/TCFeR.h"
#include "sat/TCFeW.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString declaracaoUTF8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;

bool declaraUTF8(const QString &xml)
{
    // The usual declaration has 38 characters, so the first 50 are enough; upper case makes the
    // comparison ignore case.
    const QString inicio = xml.left(50).toUpper();
    return inicio.contains(u"ENCODING=\"UTF-8\""_s) || inicio.contains(u"ENCODING='UTF-8'"_s);
}

}  // namespace

// An invalid date empties the whole moment, including its time.
void DataHoraCFe::setdEmi(const QDate &data)
{
    const QTime hora = m_valor.isValid() ? m_valor.time() : QTime(0, 0);
    m_valor = data.isValid() ? QDateTime(data, hora) : QDateTime();
}

void DataHoraCFe::sethEmi(const QTime &hora)
{
    // A time with no date keeps the date's zero day so that the time survives until a date comes.
    const QDate data = m_valor.isValid() ? m_valor.date() : QDate(1899, 12, 30);
    // An invalid time becomes midnight and the day stays. Until a real date is set, dEmi answers
    // 30 December 1899, not a null date.
    m_valor = QDateTime(data, hora.isValid() ? hora : QTime(0, 0));
}

bool cfe::TEntrega::vazia() const
{
    return xLgr.isEmpty() && nro.isEmpty() && xCpl.isEmpty() && xBairro.isEmpty() && xMun.isEmpty() && UF.isEmpty();
}

TCFe::TCFe() { Clear(); }

void TCFe::Clear()
{
    infCFe = {};
    ide = {};
    Emit = {};
    ClearSessao();
}

// Prepares for another sale of the same issuer: infCFe, Emit and the remaining ide fields, such as
// CNPJ, signAC and numeroCaixa, keep their values. Clear resets those too.
void TCFe::ClearSessao()
{
    m_xmlOriginal.clear();
    NomeArquivo.clear();
    ide.cNF = 0;
    ide.nCFe = 0;
    ide.clear();
    ide.cDV = 0;
    ide.assinaturaQRCODE.clear();
    Dest = {};
    Entrega = {};
    Det.clear();
    Total = {};
    Pagto.Clear();
    InfAdic = {};
    obsFisco.clear();
    signature.Clear();
}

QString TCFe::GerarXML(bool ApenasTagsAplicacao)
{
    TCFeW escritor(*this);
    escritor.Gerador.Opcoes.RetirarAcentos = RetirarAcentos;
    escritor.Gerador.Opcoes.RetirarEspacos = RetirarEspacos;
    escritor.Gerador.Opcoes.IdentarXML = IdentarXML;
    escritor.Gerador.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
    escritor.Opcoes.AjustarTagNro = AjustarTagNro;
    escritor.GerarXml(ApenasTagsAplicacao);
    QString xml = escritor.Gerador.ArquivoFormatoXML;
    if (!declaraUTF8(xml))
        xml = declaracaoUTF8 + xml;
    // The result is kept even when only the application's tags were requested, so a later
    // GetAsXMLString returns that reduced text.
    m_xmlOriginal = xml;
    return xml;
}

QString TCFe::GetAsXMLString() { return m_xmlOriginal.isEmpty() ? GerarXML(false) : m_xmlOriginal; }

void TCFe::SetXMLString(const QString &xml)
{
    // Texts are held decoded already; the declaration is dropped before reading.
    QString texto = xml;
    if (declaraUTF8(texto)) {
        const qsizetype fim = texto.indexOf(u"?>"_s);
        if (fim >= 0)
            texto = texto.mid(fim + 2);
    }
    TCFeR leitor(*this);
    leitor.Leitor.Arquivo = texto;
    leitor.LerXml();
    // Keeps the text exactly as received, declaration included, so saving does not rebuild it from
    // the fields. If LerXml throws, this assignment is not reached.
    m_xmlOriginal = xml;
}

bool TCFe::LoadFromFile(const QString &AFileName)
{
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ENexoSATErro(u"Erro ao ler o arquivo: "_s + AFileName);
    SetXMLString(LeituraCFe::Texto(f.readAll()));
    NomeArquivo = AFileName;
    return true;
}

bool TCFe::SaveToFile(const QString &AFileName)
{
    // A document with no text yet is generated here, and that text stays in the object afterwards.
    const QString xml = GetAsXMLString();
    if (!(xml.isEmpty() && QFile::exists(AFileName)))
        LeituraCFe::Gravar(AFileName, xml.toUtf8());
    NomeArquivo = AFileName;
    return true;
}

// Unlike LoadFromFile, a failure is reported by false. Clear then removes partly read data along
// with any issuer data set beforehand, so the caller must fill that in again.
bool TCFe::LoadFromIni(const QString &IniArquivoOuString)
{
    try {
        TCFeIniLeitor::Ler(*this, IniArquivoOuString);
        return true;
    } catch (const std::exception &) {
        Clear();
        return false;
    }
}

}  // namespace kivo
