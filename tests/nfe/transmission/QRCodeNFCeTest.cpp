// The NFC-e QR code, its consultation address and the contingency key, checked against texts the
// test builds on its own from the published rules (SHA-1 by the openssl command).
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"
#include "FixturesNFe.h"

#include "nfe/model/TNFe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Builds the expected address piece by piece and compares it with what GetURLQRCode makes from a
// small address table set in SetUp. The helper qr fixes date, totals and digest, so a case varies
// just the state, key, consumer and layout; whether the note is online or offline is told by the
// emission digit inside the key, not by an argument. The contingency key is a separate path
// without table or CSC: GerarChaveContingencia works on a filled TNFe, and comDigito adds the
// expected check digit.
const QString csc = u"0123456789ABCDEF0123456789ABCDEF"_s;
const QString digest = u"Xq1N4p3k2Q+0ZJ8c5lGg7WmZt0E="_s;
// cUF 35, May 2024, the demo company, model 65, series 1, number 123, emission type (digit 35), code.
QString chaveQRCode(char tpEmis) { return u"3524054785123600010365001000000123"_s + QLatin1Char(tpEmis) + u"123456780"_s; }

// Encodes the characters of the text, not what they stand for: the digest stays Base64 and "Xq"
// becomes "5871".
QString hex(const QString &texto) { return QString::fromLatin1(texto.toLatin1().toHex().toUpper()); }

class QRCodeNFCeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three forms of address are covered: a plain one, one already ending in "?p=" and one
        // with a query of its own. The sections end in _H for the test environment; there is none
        // for production, which the last address test relies on.
        nexo.usarTabela(u"[NFCe_SP_H]\nURL-QRCode=https://qr.sp.exemplo/qrcode\n"
                        "URL-ConsultaNFCe=https://qr.sp.exemplo/consulta\n"
                        "[NFCe_MG_H]\nURL-QRCode=https://qr.mg.exemplo/qrcode?p=\n"
                        "[NFCe_RJ_H]\nURL-QRCode=https://qr.rj.exemplo/consulta?tipo=qr\n"
                        "URL-ConsultaNFCe=https://qr.rj.exemplo/consulta\n"_s);
        // Given with leading zeros on purpose: version 2 writes the id as 1, version 1 writes it
        // as 000001.
        nexo.Configuracoes().Geral().setIdCSC(u"000001"_s);
        nexo.Configuracoes().Geral().setCSC(csc);
    }

    // The amounts are given short, 89 and 3.5, and must appear in the address with two decimals,
    // as 89.00 and 3.50.
    QString qr(int cUF, const QString &chaveNFe, const QString &destinatario, double versao)
    {
        return nexo.GetURLQRCode(cUF, TTipoAmbiente::taHomologacao, chaveNFe, destinatario, emissao, moeda("89"),
                                 moeda("3.5"), digest, versao);
    }

    QTemporaryDir pasta;
    ComponenteNFe nexo{pasta.path()};
    const QDateTime emissao{QDate(2024, 5, 10), QTime(14, 30, 0)};
};

TEST_F(QRCodeNFCeTest, Version2OnlineAndOffline)
{
    nexo.Configuracoes().Geral().VersaoQRCode = TVersaoQrCode::veqr200;

    // The CSC enters the hash but not the address. The consumer passed in the call below must
    // leave no trace, since version 2 has no field for it.
    const QString online = chaveQRCode('1') + u"|2|2|"_s;
    EXPECT_EQ(qr(35, chaveQRCode('1'), u"12345678909"_s, 4.0),
              u"https://qr.sp.exemplo/qrcode?p="_s + online + u"1|"_s + Sha1PorOpenssl(online + u"1"_s + csc));

    // Offline adds the day of issue, 10, the total and the digest in upper-case hex, between the
    // environment and the CSC id.
    const QString offline = chaveQRCode('9') + u"|2|2|10|89.00|"_s + hex(digest) + u'|';
    EXPECT_EQ(qr(35, chaveQRCode('9'), QString(), 4.0),
              u"https://qr.sp.exemplo/qrcode?p="_s + offline + u"1|"_s + Sha1PorOpenssl(offline + u"1"_s + csc));

    // An address already ending in "?p=" gets no second one; a key given with its prefix counts by digits.
    EXPECT_EQ(qr(31, u"NFe"_s + chaveQRCode('1'), QString(), 4.0),
              u"https://qr.mg.exemplo/qrcode?p="_s + online + u"1|"_s + Sha1PorOpenssl(online + u"1"_s + csc));
}

TEST_F(QRCodeNFCeTest, Version1WithTheLowerCaseRuleOfSomeStates)
{
    const QString dh = u"2024-05-10T14:30:00-03:00"_s;
    struct Caso {
        const char *nome;
        int cUF;
        QString destinatario;
        QString endereco;
        bool minusculas;
    };
    // The RJ address already has a query, so the fields are joined with "&" instead of "?". SP
    // wants the hex of date and digest in lower case, RJ in upper case.
    const Caso casos[] = {
        {"SP, consumer identified", 35, u"12345678909"_s, u"https://qr.sp.exemplo/qrcode?"_s, true},
        {"RJ, no consumer, address with a query", 33, QString(), u"https://qr.rj.exemplo/consulta?tipo=qr&"_s, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QString dhHex = hex(dh), digHex = hex(digest);
        if (caso.minusculas) {
            dhHex = dhHex.toLower();
            digHex = digHex.toLower();
        }
        // The order of the fields matters, because the hash is taken over this very text. cDest is
        // left out altogether when there is no consumer.
        const QString q = u"chNFe="_s + chaveQRCode('1') + u"&nVersao=100&tpAmb=2"_s
                          + (caso.destinatario.isEmpty() ? QString() : u"&cDest="_s + caso.destinatario)
                          + u"&dhEmi="_s + dhHex + u"&vNF=89.00&vICMS=3.50&digVal="_s + digHex + u"&cIdToken="_s;
        // The hash covers the fields, the id and the CSC, but not the address in front.
        const QString esperado = caso.endereco + q + u"000001&cHashQRCode="_s + Sha1PorOpenssl(q + u"000001"_s + csc);
        // Layout 3.10 always gives version 1, whatever the setting.
        nexo.Configuracoes().Geral().VersaoQRCode = TVersaoQrCode::veqr200;
        EXPECT_EQ(qr(caso.cUF, chaveQRCode('1'), caso.destinatario, 3.10), esperado);
        // Layout 4.00 with the setting at version 0 takes version 1.
        nexo.Configuracoes().Geral().VersaoQRCode = TVersaoQrCode::veqr000;
        EXPECT_EQ(qr(caso.cUF, chaveQRCode('1'), caso.destinatario, 4.0), esperado);
    }
}

TEST_F(QRCodeNFCeTest, MissingSecuritySettingsAreRefusedByName)
{
    nexo.Configuracoes().Geral().setCSC(QString());
    EXPECT_TRUE(mensagemDe([&] { qr(35, chaveQRCode('1'), QString(), 4.0); }).startsWith(u"CSC não informado (Configuracoes.Geral.CSC)"_s));
    // The CSC is put back so that the second refusal can be about the id alone.
    nexo.Configuracoes().Geral().setCSC(csc);
    nexo.Configuracoes().Geral().setIdCSC(QString());
    EXPECT_TRUE(mensagemDe([&] { qr(35, chaveQRCode('1'), QString(), 4.0); })
                    .startsWith(u"Identificador do CSC não informado (Configuracoes.Geral.IdCSC)"_s));
}

TEST_F(QRCodeNFCeTest, VersionAndConsultationAddress)
{
    // In layout 4.00 version 0 becomes 1 and version 2 is kept. Layouts 3.10 and 2.00 give 0
    // whatever was asked.
    EXPECT_EQ(TNexoNFe::AjustarVersaoQRCode(TVersaoQrCode::veqr000, TVersaoDF::ve400), TVersaoQrCode::veqr100);
    EXPECT_EQ(TNexoNFe::AjustarVersaoQRCode(TVersaoQrCode::veqr200, TVersaoDF::ve400), TVersaoQrCode::veqr200);
    EXPECT_EQ(TNexoNFe::AjustarVersaoQRCode(TVersaoQrCode::veqr200, TVersaoDF::ve310), TVersaoQrCode::veqr000);
    EXPECT_EQ(TNexoNFe::AjustarVersaoQRCode(TVersaoQrCode::veqr100, TVersaoDF::ve200), TVersaoQrCode::veqr000);
    EXPECT_EQ(nexo.GetURLConsultaNFCe(35, TTipoAmbiente::taHomologacao, 4.0), u"https://qr.sp.exemplo/consulta"_s);
    // The refusal names the section it looked for, so the text shows how state and environment
    // form that name.
    EXPECT_TRUE(mensagemDe([&] { nexo.GetURLConsultaNFCe(35, TTipoAmbiente::taProducao, 4.0); })
                    .startsWith(u"Sessão \"NFCe_SP_P\", não encontrada"_s));
}

// The check digit as the layout publishes it, computed here on its own.
QString comDigito(const QString &chave35)
{
    // The weights run from 2 to 9 and start over, counted from the right. For the "exit to MG"
    // case the sum is 359, the remainder by 11 is 7 and the digit is 4; a remainder of 0 or 1
    // gives 0.
    const QString pesos = u"43298765432987654329876543298765432"_s;
    int soma = 0;
    for (int i = 0; i < 35; ++i)
        soma += chave35.at(i).digitValue() * pesos.at(i).digitValue();
    const int resto = soma % 11;
    return chave35 + QString::number(resto <= 1 ? 0 : 11 - resto);
}

TEST(ChaveContingencia, FieldsAndCheckDigit)
{
    struct Caso {
        const char *nome;
        QString ufDest;
        int cMunDest;
        TTipoNFe tpNF;
        TTipoEmissao tpEmis;
        QString doc;
        const char *vNF;
        const char *vICMS;
        const char *vST;
        int dia;
        QString esperado;  // the first 35 characters
    };
    // The parts are state, emission type (0 for normal), document padded to 14, total in cents,
    // two flags for ICMS and ST (1 present, 2 absent) and day. Halves of a cent go to the even
    // neighbour: 12.345 gives 1234, 12.355 gives 1236, 0.005 gives 0. An entry takes the issuer's
    // state, 35; a foreign recipient takes 99 and a document of zeros.
    const Caso casos[] = {
        {"foreign recipient", u"EX"_s, 9999999, TTipoNFe::tnSaida, TTipoEmissao::teFSDA, u"ABC123"_s, "12.345", "0", "1",
         7, u"995"_s + QString(14, u'0') + u"0000000000123421"_s + u"07"_s},
        {"exit to MG", u"MG"_s, 3106200, TTipoNFe::tnSaida, TTipoEmissao::teNormal, u"12345678000195"_s, "12.355", "5",
         "0", 28, u"310"_s + u"12345678000195"_s + u"0000000000123612"_s + u"28"_s},
        {"entry, issuer's state", u"MG"_s, 3106200, TTipoNFe::tnEntrada, TTipoEmissao::teSVCRS, u"12345678909"_s,
         "1000", "0", "0", 1, u"357"_s + u"00012345678909"_s + u"0000000010000022"_s + u"01"_s},
        {"contingency form 2", u"SP"_s, 3550308, TTipoNFe::tnSaida, TTipoEmissao::teContingencia, u"12345678909"_s,
         "0.005", "0", "0", 31, u"352"_s + u"00012345678909"_s + u"0000000000000022"_s + u"31"_s},
        {"formatted CNPJ", u"MG"_s, 3106200, TTipoNFe::tnSaida, TTipoEmissao::teFSDA, u" 12.345.678/0001-95 "_s,
         "328.45", "30", "18.45", 10, u"315"_s + u"12345678000195"_s + u"0000000003284511"_s + u"10"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TNFe nfe;
        nfe.Ide.tpNF = caso.tpNF;
        nfe.Ide.tpEmis = caso.tpEmis;
        nfe.Ide.dEmi = QDateTime(QDate(2024, 5, caso.dia), QTime(10, 0));
        nfe.Emit.EnderEmit.cMun = 3550308;
        nfe.Dest.EnderDest.UF = caso.ufDest;
        nfe.Dest.EnderDest.cMun = caso.cMunDest;
        nfe.Dest.CNPJCPF = caso.doc;
        nfe.Total.ICMSTot.vNF = moeda(caso.vNF);
        nfe.Total.ICMSTot.vICMS = moeda(caso.vICMS);
        nfe.Total.ICMSTot.vST = moeda(caso.vST);
        const QString gerada = TNexoNFe::GerarChaveContingencia(nfe);
        // comDigito reads 35 positions, so the length of the typed value is checked before it is
        // used.
        ASSERT_EQ(caso.esperado.size(), 35);
        EXPECT_EQ(gerada, comDigito(caso.esperado));
        EXPECT_EQ(gerada.size(), 36);
    }

    // A field short of its width leaves too few digits: check digit 0, no failure.
    TNFe incompleta;
    incompleta.Ide.tpNF = TTipoNFe::tnSaida;
    incompleta.Ide.dEmi = QDateTime(QDate(2024, 5, 9), QTime(10, 0));
    const QString gerada = TNexoNFe::GerarChaveContingencia(incompleta);
    EXPECT_EQ(gerada.size(), 35);
    EXPECT_TRUE(gerada.endsWith(u'0'));
}

}  // namespace
