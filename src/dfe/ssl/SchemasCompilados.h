#pragma once

#include <QString>

#include <memory>

struct _xmlSchema;
struct _xmlError;

namespace kivo {

// XSD schemas compiled once per process: compiling the NF-e schema takes tens of milliseconds,
// validating a note against it a fraction of one. A schema is compiled again when its file or
// the folder beside it changed (schemas updated while the program runs).
class SchemasCompilados {
public:
    // The compiled schema of the file; nullptr when it cannot be compiled, the parser's messages
    // given to `erros` with `dados`, and `semContexto` set when not even a parser could be made.
    static std::shared_ptr<_xmlSchema> obter(const QString &arquivo, void (*erros)(void *, _xmlError *), void *dados,
                                             bool &semContexto);
};

}  // namespace kivo
