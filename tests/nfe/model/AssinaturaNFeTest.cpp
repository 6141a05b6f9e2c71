// A signed NFC-e read back from its processed document and written again must still verify: every
// element inside infNFe, the technical contact's CSRT digest included, comes back as it was signed.
#include "CertificadosTeste.h"
#include "FixturesNFe.h"
#include "ImpressaoQt.h"
#include "XmlsecTeste.h"

#include "dfe/ssl/TDFeSSL.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFeR.h"
#include "nfe/model/TNFeW.h"
#include "nfe/model/TProcNFe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

class AssinaturaNFeTest : public ::testing::Test {
protected:
    void SetUp() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF); }
    void TearDown() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema); }

    static QString assinar(const QString &xml)
    {
        const ArquivoCertificado a1 = certificado(Certificado::A1);
        TDFeSSL ssl;
        ssl.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.setSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        ssl.setSSLDgst(TSSLDgst::dgstSHA1);
        ssl.setArquivoPFX(a1.arquivo);
        ssl.setSenha(a1.senha);
        return ssl.Assinar(xml, u"NFe"_s, u"infNFe"_s);
    }

    QTemporaryDir pasta;
};

TEST_F(AssinaturaNFeTest, NFCeComCSRTLidaDoProcessadoContinuaAssinada)
{
    TNFe nfce;
    PreencherNFCe(nfce);
    nfce.signature = TSignature();  // signed below by the real signer, not by the fixture's fields
    TNFeW escritor{nfce};
    escritor.IdCSRT = 1;
    escritor.CSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
    escritor.GerarXml();
    const QString assinado = assinar(escritor.Gerador.ArquivoFormatoXML);
    const QString csrt = Trecho(assinado, u"idCSRT"_s) + Trecho(assinado, u"hashCSRT"_s);
    ASSERT_EQ(csrt.size(), 19 + 49) << csrt.toStdString();  // <idCSRT>01</idCSRT> and the 28-character digest
    QString saida;
    ASSERT_TRUE(xmlsecVerifica(assinado, pasta.path(), saida)) << saida.toStdString();

    TProcNFe proc;
    proc.Versao = u"4.00"_s;
    proc.XML_NFe = assinado.mid(assinado.indexOf(u"<NFe"_s));
    proc.XML_prot = u"<protNFe versao=\"4.00\"><infProt Id=\"ID135240000012345\"><tpAmb>2</tpAmb>"
                    "<verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>"_s
                  + nfce.infNFe.ID.mid(3)
                  + u"</chNFe><dhRecbto>2024-05-10T14:30:02-03:00</dhRecbto><nProt>135240000012345</nProt>"
                    "<digVal>"_s
                  + Trecho(assinado, u"DigestValue"_s).section(u'>', 1).section(u'<', 0, 0)
                  + u"</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"_s;
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    const QString processado = proc.Gerador.ArquivoFormatoXML;

    TNFe lido;
    TNFeR leitor{lido};
    leitor.Leitor.Arquivo = processado;
    ASSERT_TRUE(leitor.LerXml());
    TNFeW reescritor{lido};  // no CSRT of its own: what was read is what is written
    reescritor.GerarXml();
    const QString reescrito = reescritor.Gerador.ArquivoFormatoXML;

    EXPECT_TRUE(reescrito.startsWith(u"<nfeProc"_s));
    EXPECT_TRUE(reescrito.contains(csrt));
    EXPECT_TRUE(reescrito.contains(u"<infProt Id=\"ID135240000012345\">"_s));
    EXPECT_EQ(Trecho(reescrito, u"infNFe"_s), Trecho(assinado, u"infNFe"_s));
    EXPECT_TRUE(xmlsecVerifica(reescrito, pasta.path(), saida)) << saida.toStdString();

    // The digest is signed content: a changed one no longer verifies.
    QString alterado = reescrito;
    alterado.replace(u"<idCSRT>01</idCSRT>"_s, u"<idCSRT>02</idCSRT>"_s);
    EXPECT_FALSE(xmlsecVerifica(alterado, pasta.path(), saida));
}

}  // namespace
