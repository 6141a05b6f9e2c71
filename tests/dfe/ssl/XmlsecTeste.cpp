#include "XmlsecTeste.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace kivo::teste {

bool xmlsecVerifica(const QString &xml, const QString &pasta, QString &saida, const QString &trustedPem)
{
    const QString xmlsec = QStandardPaths::findExecutable(u"xmlsec1"_s);
    if (xmlsec.isEmpty()) {
        saida = u"xmlsec1 missing (apt-get install xmlsec1)"_s;
        return false;
    }
    const QString arquivo = pasta + u"/verificar.xml"_s;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(xml.toUtf8());
    f.close();
    QStringList args{u"--verify"_s, u"--id-attr:Id"_s, u"infNFe"_s};
    if (trustedPem.isEmpty())
        args << u"--insecure"_s << u"--enabled-key-data"_s << u"x509"_s;
    else
        args << u"--trusted-pem"_s << trustedPem;
    args << arquivo;
    QProcess processo;
    processo.start(xmlsec, args);
    processo.waitForFinished(30000);
    saida = QString::fromUtf8(processo.readAllStandardError());
    return processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
}

}  // namespace kivo::teste
