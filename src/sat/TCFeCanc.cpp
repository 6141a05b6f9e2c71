/*
 * Holds a cancellation document in memory and moves it between its fields, its XML text and files.
 * SetXMLString fills the fields through TCFeCancR, GerarXML turns them into text through
 * TCFeCancW, and both leave that text in m_xmlOriginal. GetAsXMLString prefers the kept text, so a
 * field changed after a read or a generation reaches SaveToFile only once GerarXML runs again.
 */
#include "sat/TCFeCanc.h"

#include "sat/ENexoSATErro.h"
#include "sat/LeituraCFe.h"
#include "sat/TCFeCancR.h"
#include "sat/TCFeCancW.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace kivo {

TCFeCanc::TCFeCanc() { Clear(); }

void TCFeCanc::Clear()
{
    infCFe.versao = 0;
    infCFe.ID.clear();
    infCFe.chCanc.clear();
    ide = {};
    Emit = {};
    ClearSessao();
}

// Keeps infCFe, Emit and the ide fields not named here, such as signAC and numeroCaixa.
void TCFeCanc::ClearSessao()
{
    m_xmlOriginal.clear();
    NomeArquivo.clear();
    ide.cNF = 0;
    ide.nCFe = 0;
    ide.clear();
    ide.cDV = 0;
    ide.assinaturaQRCODE.clear();
    Dest = {};
    Total = {};
    InfAdic = {};
    signature.Clear();
}

QString TCFeCanc::GerarXML(bool ApenasTagsAplicacao)
{
    TCFeCancW escritor(*this);
    escritor.Gerador.Opcoes.RetirarAcentos = RetirarAcentos;
    escritor.Gerador.Opcoes.RetirarEspacos = RetirarEspacos;
    escritor.Gerador.Opcoes.IdentarXML = IdentarXML;
    escritor.Gerador.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
    escritor.GerarXml(ApenasTagsAplicacao);
    // Kept as Unicode text: the driver sends it as the UTF-8 its declaration announces.
    m_xmlOriginal = escritor.Gerador.ArquivoFormatoXML;
    return m_xmlOriginal;
}

void TCFeCanc::SetXMLString(const QString &xml)
{
    TCFeCancR leitor(*this);
    leitor.Leitor.Arquivo = xml;
    leitor.LerXml();
    // Set after LerXml, whose Clear empties m_xmlOriginal.
    m_xmlOriginal = xml;
}

bool TCFeCanc::LoadFromFile(const QString &AFileName)
{
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ENexoSATErro(u"Erro ao ler o arquivo: "_s + AFileName);
    SetXMLString(LeituraCFe::Texto(f.readAll()));
    // SetXMLString clears the name as well, so it is set last.
    NomeArquivo = AFileName;
    return true;
}

bool TCFeCanc::SaveToFile(const QString &AFileName)
{
    const QString xml = GetAsXMLString();
    if (!(xml.isEmpty() && QFile::exists(AFileName)))
        LeituraCFe::Gravar(AFileName, xml.toUtf8());
    NomeArquivo = AFileName;
    return true;
}

}  // namespace kivo
