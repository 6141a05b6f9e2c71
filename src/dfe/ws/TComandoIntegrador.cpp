/*
 * Carries one request to the integrator and its answer back as files in two folders. EnviaComando
 * resets the state, writes the request, looks into the output folder about every 100 ms until the
 * answer of the session appears or the time runs out, removes a request left behind and then picks
 * the result text out of the answer. Both folders must be set before, and the owner must not be
 * null, since the log and the masking go through it.
 */
#include "dfe/ws/TComandoIntegrador.h"

#include "dfe/ws/EComandoIntegradorException.h"
#include "dfe/ws/MascaraSegredos.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// An answer still being written is not well-formed yet.
bool xmlCompleto(const QString &texto)
{
    // Text cut off in the middle ends in a parser error, which is how a half-written file is told
    // from a finished one.
    QXmlStreamReader r(texto);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

}  // namespace

TComandoIntegrador::TComandoIntegrador(TNexoIntegrador *dono)
    : Agora([] { return Clock::now(); }), Dormir([](int ms) { QThread::msleep(ms); }), m_dono(dono)
{
}

// An empty folder stays empty: a slash added to it would point at the root of the file system.
QString TComandoIntegrador::comSeparador(const QString &pasta)
{
    return pasta.isEmpty() || pasta.endsWith(u'/') ? pasta : pasta + u'/';
}

void TComandoIntegrador::setPastaInput(const QString &pasta) { m_pastaInput = comSeparador(pasta); }
void TComandoIntegrador::setPastaOutput(const QString &pasta) { m_pastaOutput = comSeparador(pasta); }

// Runs at the start of each exchange, so that a timeout flag or an answer of the previous one is
// not taken for the new one.
void TComandoIntegrador::limpar()
{
    Erro.clear();
    ErroTimeout = false;
    Resposta.clear();
    IntegradorResposta.Clear();
}

// A sale or cancellation request written twice could be taken twice: two fiscal documents.
bool TComandoIntegrador::metodoQueEmite(const QString &nome)
{
    // Names are compared by their beginning and in lower case, so variants with a longer ending
    // count as well.
    const QString n = nome.toLower();
    return n.startsWith(u"enviardadosvenda"_s) || n.startsWith(u"henviardadosvenda"_s) || n.startsWith(u"cancelarultimavenda"_s)
           || n.startsWith(u"hcancelarultimavenda"_s) || n.startsWith(u"enviarpagamento"_s);
}

void TComandoIntegrador::backup(const QString &nomeArquivo, const QString &texto)
{
    // An exchange that carries a secret in an encoded envelope keeps no copy.
    if (PastaBackup.isEmpty() || (m_dono != nullptr && m_dono->OcultarDados))
        return;
    // Copies go to one folder per day. Only the base name of the file is used, so the same name on
    // the same day overwrites the earlier copy. A copy that cannot be opened is left out without
    // stopping the exchange.
    const QString pasta = comSeparador(PastaBackup) + Agora().toString(u"yyyyMMdd"_s) + u'/';
    QDir().mkpath(pasta);
    QFile f(pasta + QFileInfo(nomeArquivo).completeBaseName() + u".xml"_s);
    if (f.open(QIODevice::WriteOnly))
        f.write(MascaraSegredos::Parametros(texto, TNexoIntegrador::ParametrosSecretos()).toUtf8());
}

void TComandoIntegrador::CriarArquivoComando(const QString &base, const QString &comando)
{
    const QString tmp = base + u".tmp"_s;
    const QString xml = base + u".xml"_s;
    m_dono->DoLog(u"Criando arquivo: "_s + tmp);
    {
        // The block ends the life of f, which flushes and closes the file before it is renamed.
        QFile f(tmp);
        // The system code page of this platform is UTF-8: a sale inside a CDATA section keeps its
        // UTF-8 bytes.
        if (f.open(QIODevice::WriteOnly))
            f.write(comando.toUtf8());
    }
    if (!QFile::exists(tmp))
        throw EComandoIntegradorException(u"Erro ao criar o arquivo: "_s + tmp);
    backup(xml, comando);
    m_dono->DoLog(u"Renomeando arquivo: "_s + tmp + u" para: "_s + xml);
    // QFile::rename refuses to replace an existing file, so an old request of the same name has to
    // go first.
    QFile::remove(xml);
    if (!QFile::rename(tmp, xml))
        throw EComandoIntegradorException(u"Erro ao renomear o arquivo: "_s + tmp + u" para: "_s + xml);
}

// Makes a single pass over the folder and does not wait; EnviaComando repeats it. A file that
// cannot be opened or is incomplete is not remembered, so the next pass tries it again. The
// matching file is deleted once read.
QString TComandoIntegrador::AguardaArqResposta(int numeroSessao)
{
    const QFileInfoList arquivos = QDir(m_pastaOutput).entryInfoList({u"*.xml"_s}, QDir::Files);
    for (const QFileInfo &info : arquivos) {
        const QString caminho = info.absoluteFilePath();
        // A path not yet in the table gives an invalid time, which does not equal a real one, so
        // new files are read.
        if (m_alheias.value(caminho) == info.lastModified())
            continue;
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            continue;  // looked at again on the next pass
        const QString texto = QString::fromUtf8(f.readAll());
        f.close();
        if (!xmlCompleto(texto))
            continue;
        TIntegradorResposta r;
        r.LerResposta(texto);
        // The number counts only if the text really has the element; a value r holds without it
        // could otherwise match the session.
        if (r.Identificador == numeroSessao && texto.contains(u"<Identificador"_s, Qt::CaseInsensitive)) {
            QFile::remove(caminho);
            return texto.trimmed();
        }
        // Kept with its time of change: a file rewritten later under the same name is read again.
        m_alheias.insert(caminho, info.lastModified());
    }
    return {};
}

QString TComandoIntegrador::EnviaComando(int numeroSessao, const QString &Nome, const QString &Comando, int TimeOutComando)
{
    limpar();
    // A file that was foreign to the last session may belong to this one.
    m_alheias.clear();
    const QString sessao = QString::number(numeroSessao);
    QString base = m_pastaInput + Nome.toLower() + u'-' + sessao;
    CriarArquivoComando(base, Comando);

    // The argument wins over Timeout, and 25 seconds is the least: 0 with Timeout 30 gives 30,
    // while 10 gives 25.
    int T = TimeOutComando > 0 ? TimeOutComando : Timeout;
    if (T <= 25)
        T = 25;
    const QDateTime inicio = Agora();
    const QDateTime prazo = inicio.addSecs(T);
    QDateTime marca = inicio.addSecs(5);
    m_dono->DoLog(Agora().toString(u"dd/MM/yy hh:mm:ss:zzz"_s) + u" - AguardaArqResposta, sessao: "_s + sessao);
    // One look before the first pause, so an answer already there costs no wait.
    QString resposta = AguardaArqResposta(numeroSessao);
    while (resposta.isEmpty() && Agora() < prazo) {
        Dormir(100);
        resposta = AguardaArqResposta(numeroSessao);
        // Until five seconds have passed since the last mark, the loop only looks for the answer;
        // with an answer in hand, continue ends it through the condition.
        if (!resposta.isEmpty() || Agora() <= marca)
            continue;
        marca = Agora().addSecs(5);
        const QString pedido = base + u".xml"_s;
        // Written again only when provably untouched: it can still be moved back to ".tmp".
        if (metodoQueEmite(Nome) || !QFile::rename(pedido, base + u".tmp"_s))
            continue;
        m_dono->DoLog(u"Apagando arquivo não processado: "_s + pedido);
        QFile::remove(base + u".tmp"_s);
        // The time makes the new name differ from the first: session 123 rewritten at 10:15:30
        // ends in "-123-101530". As base changes too, later checks and the final removal follow
        // the new file.
        base = m_pastaInput + Nome.toLower() + u'-' + sessao + u'-' + Agora().toString(u"hhmmss"_s);
        CriarArquivoComando(base, Comando);
    }
    // Removed whether or not an answer came, so that a request already given up is not picked up
    // later.
    const QString pedido = base + u".xml"_s;
    if (QFile::exists(pedido)) {
        m_dono->DoLog(u"Apagando arquivo: "_s + pedido);
        QFile::remove(pedido);
    }
    if (resposta.isEmpty()) {
        // Set before the throw, so that the caller can tell a timeout from the other failures of
        // the same exception type.
        ErroTimeout = true;
        throw EComandoIntegradorException(u"Sem Resposta do Integrador"_s);
    }
    backup(Nome + u"-resposta-"_s + sessao + u".xml"_s, resposta);
    m_dono->DoLog(u"RespostaIntegrador: "_s + (m_dono->OcultarDados ? MascaraSegredos::Mascara() : resposta));
    Resposta = resposta;
    IntegradorResposta.LerResposta(resposta);
    if (IntegradorResposta.Codigo == u"EE")
        return resposta;
    // Collects the first retorno, whether a Resposta exists, and the last Erro. readElementText
    // also consumes the closing tag, so the name is taken off caminho by hand there.
    QXmlStreamReader r(resposta);
    QString retorno, respostaElemento, erro;
    bool temRetorno = false, temResposta = false;
    QStringList caminho;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            caminho << r.name().toString();
            if (!temRetorno && r.name().compare(u"retorno"_s, Qt::CaseInsensitive) == 0) {
                retorno = r.readElementText(QXmlStreamReader::IncludeChildElements);
                temRetorno = true;
                caminho.removeLast();
            } else if (!temResposta && r.name() == u"Resposta"_s) {
                temResposta = true;
            } else if (r.name() == u"Erro"_s) {
                erro = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                caminho.removeLast();
            }
        } else if (r.isEndElement()) {
            if (!caminho.isEmpty())
                caminho.removeLast();
        }
    }
    if (!erro.isEmpty())
        Erro = erro;
    // The order decides the result: retorno, even when empty, then the inside of Resposta, then
    // the error text, and at last the whole answer.
    if (temRetorno)
        return retorno;
    if (temResposta) {
        // Cut from the raw text to keep the inner tags, which readElementText would drop. The
        // opening tag has 10 characters: with a = 5 and b = 20 the result is the 5 characters from
        // position 15.
        const qsizetype a = resposta.indexOf(u"<Resposta>"_s);
        const qsizetype b = resposta.lastIndexOf(u"</Resposta>"_s);
        respostaElemento = a >= 0 && b > a ? resposta.mid(a + 10, b - a - 10) : QString();
        if (!respostaElemento.isEmpty())
            return respostaElemento;
    }
    if (!erro.isEmpty())
        return erro;
    return resposta;
}

}  // namespace kivo
