/*
 * Keeps compiled schemas in a process-wide table keyed by the path as given, and returns a stored
 * one while the file's time and size and its folder's time are unchanged. Otherwise it parses the
 * file again and replaces the entry.
 */
#include "dfe/ssl/SchemasCompilados.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <mutex>

namespace kivo {

namespace {

struct Compilado {
    QDateTime arquivoAlterado;
    qint64 tamanho = -1;
    QDateTime pastaAlterada;
    std::shared_ptr<xmlSchema> schema;
};

}  // namespace

std::shared_ptr<xmlSchema> SchemasCompilados::obter(const QString &arquivo, void (*erros)(void *, xmlError *), void *dados,
                                                     bool &semContexto)
{
    static std::mutex trava;
    static QHash<QString, Compilado> compilados;

    semContexto = false;
    const QFileInfo info(arquivo);
    const QFileInfo pasta(info.absolutePath());
    // Held through the compilation too, so threads that ask for the same schema at once compile it
    // only once; `erros` therefore runs under the lock and must not call obter.
    const std::lock_guard<std::mutex> guarda(trava);
    auto it = compilados.find(arquivo);
    if (it != compilados.end() && it->arquivoAlterado == info.lastModified() && it->tamanho == info.size()
        && it->pastaAlterada == pasta.lastModified())
        return it->schema;

    const QByteArray caminho = arquivo.toUtf8();
    std::unique_ptr<xmlSchemaParserCtxt, void (*)(xmlSchemaParserCtxtPtr)> contexto(
        xmlSchemaNewParserCtxt(caminho.constData()), xmlSchemaFreeParserCtxt);
    if (!contexto) {
        semContexto = true;
        return nullptr;
    }
    xmlSchemaSetParserStructuredErrors(contexto.get(), erros, dados);
    std::shared_ptr<xmlSchema> schema(xmlSchemaParse(contexto.get()), xmlSchemaFree);
    // Failures are not stored: the next call parses again and reports its messages again.
    if (!schema)
        return nullptr;
    // Callers still validating with a replaced schema keep it alive through their own shared_ptr.
    compilados.insert(arquivo, {info.lastModified(), info.size(), pasta.lastModified(), schema});
    return schema;
}

}  // namespace kivo
