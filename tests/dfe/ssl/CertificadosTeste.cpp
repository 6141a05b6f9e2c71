#include "CertificadosTeste.h"

#include <QFileInfo>

namespace kivo::teste {

QString arquivoCertificado(const QString &nome)
{
    QString raiz = qEnvironmentVariable("KIVO_SHARED_DIR");
    if (raiz.isEmpty())
        raiz = QStringLiteral(KIVO_SHARED_DEFAULT_DIR);
    const QString arquivo = raiz + QStringLiteral("/fixtures/certs/") + nome;
    return QFileInfo(arquivo).isFile() ? arquivo : QString();
}

}  // namespace kivo::teste
