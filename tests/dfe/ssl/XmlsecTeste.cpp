/*
 * Supplies a sample NF-e and checks signed XML by writing it to a file and running the external
 * xmlsec1 command on it. The verdict comes from how that process exits, not from parsing its
 * messages.
 */
#include "XmlsecTeste.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo::teste {

QString nfeParaAssinar()
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n"
           "<infNFe Id=\"NFe35240112345678000195650010000000011000000019\" versao=\"4.00\">"
           "<ide><cUF>35</cUF><natOp>VENDA</natOp></ide>"
           "<emit><xNome>LOJA &amp; CIA \u00C7\u00C3O</xNome></emit>"
           "<det nItem=\"1\"><prod><xProd>A\u00C7\u00DACAR</xProd><vProd>10.00</vProd></prod></det>"
           "<infAdic><infCpl>linha um\nlinha dois</infCpl></infAdic>"
           "</infNFe>\n</NFe>"_s;
}

bool xmlsecVerifica(const QString &xml, const QString &pasta, QString &saida, const QString &trustedPem,
                    const QString &elementoAssinado)
{
    const QString xmlsec = QStandardPaths::findExecutable(u"xmlsec1"_s);
    if (xmlsec.isEmpty()) {
        saida = u"xmlsec1 missing (apt-get install xmlsec1)"_s;
        ADD_FAILURE() << saida.toStdString();
        return false;
    }
    const QString arquivo = pasta + u"/verificar.xml"_s;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Written as UTF-8 bytes, the encoding the sample's XML declaration names.
    f.write(xml.toUtf8());
    f.close();
    // Without a DTD, xmlsec1 doesn't know which attribute is an ID; this option declares it, so a
    // reference such as #NFe35... can be resolved.
    QStringList args{u"--verify"_s, u"--id-attr:Id"_s, elementoAssinado};
    // With no trusted PEM, certificate checks are off and only X.509 key data is accepted.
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
