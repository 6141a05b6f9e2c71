/*
 * Validates XML text against an XSD file in two independent ways: libxml2 within the process, and
 * Python's xmlschema in a child process. Both collect the validator's messages into the returned
 * text, so a caller can compare it with an empty one and see the reasons on failure. The Python
 * route first looks for an interpreter that can import the module and gives no verdict when there
 * is none.
 */
#include "ValidacaoSchema.h"

#include "platform/system/SystemInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

using namespace Qt::StringLiterals;

namespace kivo::teste {

namespace {

// libxml2 calls this for errors and warnings alike, and contexto is the QString given at
// registration. Each call appends, and a message longer than 2047 bytes is cut to fit the buffer.
void juntarMensagem(void *contexto, const char *formato, ...)
{
    auto *mensagens = static_cast<QString *>(contexto);
    va_list args;
    va_start(args, formato);
    char buffer[2048];
    vsnprintf(buffer, sizeof buffer, formato, args);
    va_end(args);
    *mensagens += QString::fromUtf8(buffer);
}

}  // namespace

QString PastaSchemasNFe() { return SystemInfo::schemasNFeDir(); }

QString ValidarComLibxml2(const QString &xml, const QString &arquivoXsd)
{
    QString mensagens;
    const QByteArray caminho = QFile::encodeName(arquivoXsd);
    xmlSchemaParserCtxtPtr contextoSchema = xmlSchemaNewParserCtxt(caminho.constData());
    xmlSchemaSetParserErrors(contextoSchema, juntarMensagem, juntarMensagem, &mensagens);
    xmlSchemaPtr schema = xmlSchemaParse(contextoSchema);
    xmlSchemaFreeParserCtxt(contextoSchema);
    if (!schema)
        return u"schema não carregado: "_s + mensagens;

    // The named array keeps the bytes alive during parsing, and its size counts UTF-8 bytes, not
    // QChars. XML_PARSE_NONET forbids network access while parsing.
    const QByteArray bytes = xml.toUtf8();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc) {
        xmlSchemaFree(schema);
        return u"XML mal formado"_s;
    }
    xmlSchemaValidCtxtPtr validacao = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidErrors(validacao, juntarMensagem, juntarMensagem, &mensagens);
    // Zero means valid, a positive number is an error code and -1 an internal error. Warnings can
    // fill mensagens without making the document invalid, which is why the result decides and not
    // the text.
    const int resultado = xmlSchemaValidateDoc(validacao, doc);
    xmlSchemaFreeValidCtxt(validacao);
    xmlFreeDoc(doc);
    xmlSchemaFree(schema);
    if (resultado == 0)
        return {};
    return mensagens.isEmpty() ? u"inválido (%1)"_s.arg(resultado) : mensagens;
}

namespace {

// Debian's interpreter first (where python3-xmlschema installs), then the one on the PATH.
QString pythonComXmlschema()
{
    // A candidate counts only if it starts, ends normally within 30 seconds and imports the module
    // with exit code 0.
    for (const QString &candidato : {u"/usr/bin/python3"_s, u"python3"_s}) {
        QProcess sonda;
        sonda.start(candidato, {u"-c"_s, u"import xmlschema"_s});
        if (sonda.waitForFinished(30000) && sonda.exitStatus() == QProcess::NormalExit && sonda.exitCode() == 0)
            return candidato;
    }
    return {};
}

}  // namespace

std::optional<QString> ValidarComXmlschema(const QString &xml, const QString &arquivoXsd)
{
    // The static makes the search run once per process, including when it finds nothing.
    static const QString interpretador = pythonComXmlschema();
    if (interpretador.isEmpty())
        return std::nullopt;

    QTemporaryFile arquivo(QDir::temp().filePath(u"nfe-XXXXXX.xml"_s));
    if (!arquivo.open())
        return u"arquivo temporário não criado"_s;
    arquivo.write(xml.toUtf8());
    // Closing flushes the text before the child process opens the file by name. The object must
    // stay in scope until Python ends, because its destructor removes the file.
    arquivo.close();

    const QString programa = uR"(import sys, xmlschema
schema = xmlschema.XMLSchema(sys.argv[1])
erros = [str(e.reason) + ' @ ' + str(e.path) for e in schema.iter_errors(sys.argv[2])]
print('\n'.join(erros))
sys.exit(1 if erros else 0)
)"_s;
    QProcess python;
    python.start(interpretador, {u"-c"_s, programa, arquivoXsd, arquivo.fileName()});
    if (!python.waitForFinished(120000))
        return u"xmlschema não terminou"_s;
    if (python.exitCode() == 0)
        return QString();
    // The error stream is included so that a Python traceback, for instance from a schema that
    // does not load, reaches the caller as well.
    const QString saida = QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
    return saida.isEmpty() ? u"inválido"_s : saida;
}

}  // namespace kivo::teste
