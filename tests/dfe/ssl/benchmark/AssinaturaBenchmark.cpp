/*
 * Times the signing of one generated NFC-e in three ways: in process with each of two library
 * settings of the facade, and through the xmlsec1 command. The two in-process benchmarks share one
 * facade, whose library setting has to be back at xsLibXml2 whenever neither is running. The
 * command benchmark prepares its key and template files before its timed loop, so only the process
 * runs are measured.
 */
#include "CertificadosTeste.h"

#include "dfe/assinatura/UtilDFe.h"
#include "dfe/ssl/TDFeSSL.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kId = u"NFe35240112345678000195650010000000011000000019"_s;

// An NFC-e of about the usual size: twenty items with their taxes and a payment.
QString documentoNFCe()
{
    QString itens;
    // arg() replaces every %1, so one number serves as nItem, cProd and the end of xProd. Twenty
    // items of 10.00 give the 200.00 written in vNF and vPag below.
    for (int i = 1; i <= 20; ++i)
        itens += u"<det nItem=\"%1\"><prod><cProd>%1</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO DE TESTE %1</xProd>"
                 "<NCM>21069090</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>10.00</vUnCom>"
                 "<vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib>"
                 "<vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMSSN102><orig>0</orig>"
                 "<CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS>"
                 "<vPIS>0.00</vPIS></PISOutr></PIS></imposto></det>"_s.arg(i);
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
           "<infNFe Id=\""_s + kId + u"\" versao=\"4.00\"><ide><cUF>35</cUF><mod>65</mod></ide>"_s + itens
        + u"<total><ICMSTot><vNF>200.00</vNF></ICMSTot></total><pag><detPag><tPag>01</tPag><vPag>200.00</vPag>"
          "</detPag></pag></infNFe></NFe>"_s;
}

kivo::TDFeSSL *facade()
{
    // Built on the first call and kept until the process ends. Both callers fetch it before their
    // loops, so loading the certificate is not timed. The file and password must be set before
    // CarregarCertificado.
    static kivo::TDFeSSL *ssl = [] {
        auto *s = new kivo::TDFeSSL;
        s->setSSLCryptLib(kivo::TSSLCryptLib::cryOpenSSL);
        s->setSSLXmlSignLib(kivo::TSSLXmlSignLib::xsLibXml2);
        const auto a1 = kivo::teste::certificado(kivo::teste::Certificado::A1);
        s->setArquivoPFX(a1.arquivo);
        s->setSenha(a1.senha);
        s->CarregarCertificado();
        return s;
    }();
    return ssl;
}

void BM_AssinarLibXml2(benchmark::State &state)
{
    const QString xml = documentoNFCe();
    kivo::TDFeSSL *ssl = facade();
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl->Assinar(xml, u"NFe"_s, u"infNFe"_s));
}
BENCHMARK(BM_AssinarLibXml2)->Unit(benchmark::kMicrosecond);

// The second signer (xmlsec library, the MSXML setting value), same document and key.
void BM_AssinarXmlSec(benchmark::State &state)
{
    const QString xml = documentoNFCe();
    kivo::TDFeSSL *ssl = facade();
    // Changes the shared facade, so the setting is put back after the loop: BM_AssinarLibXml2
    // never sets the library itself and would otherwise time this signer.
    ssl->setSSLXmlSignLib(kivo::TSSLXmlSignLib::xsMsXml);
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl->Assinar(xml, u"NFe"_s, u"infNFe"_s));
    ssl->setSSLXmlSignLib(kivo::TSSLXmlSignLib::xsLibXml2);
}
BENCHMARK(BM_AssinarXmlSec)->Unit(benchmark::kMicrosecond);

// The whole xmlsec1 command (process start included), on the same document and key.
void BM_Xmlsec1Sign(benchmark::State &state)
{
    const QString xmlsec = QStandardPaths::findExecutable(u"xmlsec1"_s);
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    const auto a1 = kivo::teste::certificado(kivo::teste::Certificado::A1);
    const QString pfx = a1.arquivo;
    if (xmlsec.isEmpty() || openssl.isEmpty())
        return state.SkipWithError("xmlsec1 or openssl missing");
    QTemporaryDir pasta;
    QProcess exporta;
    // -nodes writes the private key unencrypted, so xmlsec1 can read it without a password. The
    // file goes into the temporary directory, which is removed when pasta goes out of scope.
    exporta.start(openssl, {u"pkcs12"_s, u"-in"_s, pfx, u"-passin"_s, u"pass:"_s + a1.senha, u"-nodes"_s, u"-out"_s,
                            pasta.filePath(u"chave.pem"_s)});
    exporta.waitForFinished();
    QString modelo = documentoNFCe();
    // xmlsec1 --sign fills in an existing signature template, so one is placed just before the
    // closing NFe tag, after infNFe, and built for the same kId that infNFe carries.
    modelo.replace(u"</NFe>"_s, kivo::MontarModeloAssinatura(kId, true) + u"</NFe>"_s);
    QFile f(pasta.filePath(u"modelo.xml"_s));
    f.open(QIODevice::WriteOnly);
    f.write(modelo.toUtf8());
    f.close();
    const QStringList args = {u"--sign"_s, u"--privkey-pem"_s, pasta.filePath(u"chave.pem"_s), u"--id-attr:Id"_s,
                              u"infNFe"_s, u"--output"_s, pasta.filePath(u"assinado.xml"_s), pasta.filePath(u"modelo.xml"_s)};
    for (auto _ : state) {
        QProcess p;
        p.start(xmlsec, args);
        p.waitForFinished();
        // SkipWithError only marks the run as failed; the return is what leaves the function.
        if (p.exitCode() != 0)
            return state.SkipWithError("xmlsec1 --sign failed");
    }
}
BENCHMARK(BM_Xmlsec1Sign)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
