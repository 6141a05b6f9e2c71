/*
 * Keeps the batch of notes and carries out each batch operation by handing it to the notes in
 * order. Files and streams are decoded to text and passed to LoadFromString, which cuts the text
 * into one piece per note and appends each piece to the batch. Loading adds to what is already
 * held, so a caller who wants a fresh batch calls Clear first. Printing is passed to the printout
 * linked to the owning component, which also supplies the settings used for messages and the
 * default save folder.
 */
#include "nfe/transmission/TNotasFiscais.h"

#include "dfe/texto/TextoDosBytes.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNexoDFeDANFeReport.h"
#include "nfe/transmission/TNexoNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Looks at the first 50 characters only, in lower case, and wants "utf-8" somewhere after
// "encoding", so the same words deeper in the document do not count.
bool declaraUtf8(const QString &texto)
{
    const QString inicio = texto.left(50).toLower();
    const qsizetype encoding = inicio.indexOf(u"encoding"_s);
    return encoding >= 0 && inicio.indexOf(u"utf-8"_s, encoding) >= 0;
}

// Control characters below 32 count as blank too, which QChar::isSpace alone does not say of all
// of them, NUL for one.
bool ehBranco(QChar c) { return c.isSpace() || c.unicode() < 32; }

// Narrows the range from both ends and copies once. For a text of blanks only, the first loop
// brings inicio up to fim, the second does not run and the result is empty.
QString aparado(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && ehBranco(texto.at(inicio)))
        ++inicio;
    while (fim > inicio && ehBranco(texto.at(fim - 1)))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

}  // namespace

// The cast gives null for a null owner as well as for one of another type, so both raise. The
// other methods rely on this and use m_nexoNFe without testing it.
TNotasFiscais::TNotasFiscais(QObject *AOwner) : m_nexoNFe(dynamic_cast<TNexoNFe *>(AOwner))
{
    if (m_nexoNFe == nullptr)
        throw ENexoNFeException(u"AOwner deve ser do tipo TNexoNFe"_s);
}

// Defined here because the header only declares NotaFiscal, and unique_ptr needs the complete type
// to delete the notes.
TNotasFiscais::~TNotasFiscais() = default;

NotaFiscal &TNotasFiscais::Add()
{
    // Each note lives in its own heap block, so a reference handed out stays good while the vector
    // grows; it ends when the note is removed, as Clear does.
    m_notas.push_back(std::make_unique<NotaFiscal>(*this));
    return *m_notas.back();
}

NotaFiscal &TNotasFiscais::Insert(int Index)
{
    // An index out of range is brought to the nearest end: with three notes, -1 inserts before the
    // first and 10 after the last.
    const auto posicao = m_notas.begin() + std::clamp<qsizetype>(Index, 0, qsizetype(m_notas.size()));
    return **m_notas.insert(posicao, std::make_unique<NotaFiscal>(*this));
}

void TNotasFiscais::Clear() { m_notas.clear(); }

void TNotasFiscais::GerarNFe()
{
    for (auto &nota : m_notas)
        nota->GerarXML();
}

void TNotasFiscais::Assinar()
{
    // An exception from one note passes straight to the caller, leaving the notes after it
    // unsigned.
    for (auto &nota : m_notas)
        nota->Assinar();
}

void TNotasFiscais::Validar()
{
    for (auto &nota : m_notas)
        nota->Validar();
}

bool TNotasFiscais::VerificarAssinatura(QString &Erros)
{
    Erros.clear();
    // An empty batch counts as a failure here, with a text naming the configured model;
    // ValidarRegrasdeNegocios returns true for one.
    if (m_notas.empty()) {
        Erros = u"Nenhuma "_s + ModeloDFParaDescricao(m_nexoNFe->Configuracoes().Geral().ModeloDF()) + u" carregada"_s;
        return false;
    }
    // The loop goes on after a failure so that Erros gathers the text of each note that failed.
    bool todas = true;
    for (auto &nota : m_notas) {
        if (!nota->VerificarAssinatura()) {
            todas = false;
            Erros += nota->ErroValidacao + u"\r\n"_s;
        }
    }
    return todas;
}

bool TNotasFiscais::ValidarRegrasdeNegocios(QString &Erros)
{
    Erros.clear();
    bool todas = true;
    for (auto &nota : m_notas) {
        if (nota->ValidarRegrasdeNegocios())
            continue;
        todas = false;
        if (!Erros.contains(nota->ErroRegrasdeNegocios))
            Erros += nota->ErroRegrasdeNegocios + u"\r\n"_s;
    }
    return todas;
}

namespace {

// Checks the link at every print call, since the printout can be unlinked or destroyed between two
// calls.
TNexoDFeDANFeReport &exigirDANFE(TNexoNFe &nexo)
{
    if (nexo.DANFE() == nullptr)
        throw ENexoNFeException(u"Componente DANFE não associado."_s);
    return *nexo.DANFE();
}

}  // namespace

void TNotasFiscais::Imprimir() { exigirDANFE(*m_nexoNFe).ImprimirDANFE(); }
void TNotasFiscais::ImprimirCancelado() { exigirDANFE(*m_nexoNFe).ImprimirDANFECancelado(); }
void TNotasFiscais::ImprimirResumido() { exigirDANFE(*m_nexoNFe).ImprimirDANFEResumido(); }
void TNotasFiscais::ImprimirPDF() { exigirDANFE(*m_nexoNFe).ImprimirDANFEPDF(); }
void TNotasFiscais::ImprimirPDF(QIODevice &AStream) { exigirDANFE(*m_nexoNFe).ImprimirDANFEPDF(AStream); }
void TNotasFiscais::ImprimirResumidoPDF() { exigirDANFE(*m_nexoNFe).ImprimirDANFEResumidoPDF(); }
void TNotasFiscais::ImprimirResumidoPDF(QIODevice &AStream)
{
    exigirDANFE(*m_nexoNFe).ImprimirDANFEResumidoPDF(AStream);
}

bool TNotasFiscais::LoadFromString(const QString &AXMLString, bool AGerarNFe)
{
    QString resto = AXMLString;
    // A UTF-8 declaration is cut out before splitting, so the first piece begins with what
    // followed it. Without a closing "?>" the text is left as it is.
    if (declaraUtf8(resto) && resto.contains(u"<?"_s)) {
        const qsizetype inicio = resto.indexOf(u"<?"_s);
        const qsizetype fim = resto.indexOf(u"?>"_s, inicio);
        if (fim >= 0)
            resto.remove(inicio, fim + 2 - inicio);
    }
    // Each pass takes one piece off the front, at least the six characters of the closing tag, so
    // the loop ends. Text with no closing NFe tag adds no note.
    for (;;) {
        const qsizetype n = resto.indexOf(u"</NFe>"_s);
        if (n < 0)
            break;
        qsizetype p = resto.indexOf(u"</nfeProc>"_s);
        if (p < 0)
            p = resto.indexOf(u"</procNFe>"_s);
        // The cut falls just after the closing tag: both processed-document tags are 10 characters
        // long and "</NFe>" is 6. With a lone "</NFe>" at position 200, the piece is the first 206
        // characters.
        const qsizetype corte = p >= 0 ? p + 10 : n + 6;
        const QString pedaco = resto.left(corte);
        // Blanks and line breaks between two documents are dropped, so the next piece starts at
        // its own markup.
        resto = aparado(resto.mid(corte));
        NotaFiscal &nota = Add();
        nota.LerXML(pedaco);
        if (AGerarNFe)
            nota.GerarXML();
    }
    return !m_notas.empty();
}

bool TNotasFiscais::LoadFromFile(const QString &CaminhoArquivo, bool AGerarNFe)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ENexoNFeException(u"Arquivo não encontrado: "_s + CaminhoArquivo);
    QString texto = TextoDosBytes(arquivo.readAll());
    if (!(texto.contains(u"<?"_s) && texto.contains(u"?>"_s)))
        texto.prepend(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
    // The count before loading marks where the new notes begin. With 2 notes held and 3 in the
    // file, only indexes 2 to 4 receive the file name and the earlier notes keep theirs.
    const int antes = Count();
    const bool ok = LoadFromString(texto, AGerarNFe);
    if (ok) {
        for (int i = antes; i < Count(); ++i)
            Items(i).NomeArq = CaminhoArquivo;
    }
    return ok;
}

bool TNotasFiscais::LoadFromStream(QIODevice &AStream, bool AGerarNFe)
{
    // A stream that can seek is read from its start wherever it stood; a sequential one cannot go
    // back and is read from its current position.
    if (!AStream.isSequential())
        AStream.seek(0);
    return LoadFromString(TextoDosBytes(AStream.readAll()), AGerarNFe);
}

bool TNotasFiscais::GravarXML(const QString &APathNomeArquivo)
{
    // Splits at the last slash: "/notas/a.xml" gives the folder "/notas/" and the name "a.xml".
    // Without a slash, lastIndexOf returns -1, the folder is empty and the whole text is the name.
    const qsizetype barra = APathNomeArquivo.lastIndexOf(u'/');
    const QString pasta = barra >= 0 ? APathNomeArquivo.left(barra + 1) : QString();
    const QString nome = m_notas.size() == 1 ? APathNomeArquivo.mid(barra + 1) : QString();
    for (auto &nota : m_notas) {
        // The first note that fails to save ends the loop; those saved before it stay on disk.
        if (!nota->GravarXML(nome, pasta))
            return false;
    }
    return true;
}

bool TNotasFiscais::GravarTXT(const QString &APathNomeArquivo)
{
    QStringList textos;
    for (auto &nota : m_notas) {
        const QString texto = nota->GerarTXT();
        if (!texto.isEmpty())
            textos << texto;
    }
    if (m_notas.empty())
        return false;
    textos.prepend(u"NOTA FISCAL|"_s + QString::number(m_notas.size()));
    QString nome = APathNomeArquivo;
    if (nome.isEmpty()) {
        QString pasta = m_nexoNFe->Configuracoes().Arquivos().PathSalvar();
        if (!pasta.isEmpty() && !pasta.endsWith(u'/'))
            pasta += u'/';
        nome = pasta + u"NFe.TXT"_s;
    }
    // The folder is created first because QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(nome).absolutePath());
    QSaveFile arquivo(nome);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    for (const QString &texto : std::as_const(textos)) {
        QString linha = texto;
        // A text that already ends in a line feed is written unchanged, which avoids a blank line
        // between notes.
        if (!linha.endsWith(u'\n'))
            linha += u"\r\n"_s;
        arquivo.write(linha.toUtf8());
    }
    // QSaveFile writes to a temporary file and replaces the target only here. If a write failed,
    // commit returns false and an existing file keeps its old content.
    return arquivo.commit();
}

bool TNotasFiscais::LoadFromIni(const QString &AIniString)
{
    Add().LerArqIni(AIniString);
    return !m_notas.empty();
}

QString TNotasFiscais::GerarIni()
{
    return m_notas.empty() ? QString() : m_notas.front()->GerarNFeIni();
}

}  // namespace kivo
