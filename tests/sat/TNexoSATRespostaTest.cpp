/*
 * Exercises the parts of the SAT classes that need no initialised device: splitting a reply into
 * fields, building document folders, reading batch files and checking sale data against a schema.
 * Each test builds its own TNexoSAT or reply object, so the order of the tests does not matter.
 * The batch and schema tests write their input into a QTemporaryDir, which removes it afterwards,
 * and then hand the file path to the object. Results are read back from the object's members and,
 * for batches, also from the files it saved.
 */
#include "sat/ENexoSATErro.h"
#include "sat/TNexoSAT.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

TEST(SatResposta, CamposDaResposta)
{
    struct Caso {
        QString texto;
        int sessao, retorno, erro;
        QString mensagem;
        int sefaz;
        QString mensagemSefaz;
    };
    // The first row gives session 123456, code 06000 read as the number 6000, error 0, message M1,
    // SEFAZ code 0 and message M2; the seventh field shows up in none of them. With two or three
    // fields the whole text becomes the message, and parts that are not numbers count as 0.
    const Caso casos[] = {
        {u"123456|06000|0000|M1|0000|M2|x"_s, 123456, 6000, 0, u"M1"_s, 0, u"M2"_s},
        {u"1|6000"_s, 1, 6000, 0, u"1|6000"_s, 0, QString()},
        {QString(), 0, 0, 0, QString(), 0, QString()},
        // Five fields and no error code: the message is field 2 (the rule, over the whole text).
        {u"123456|08000|M1||"_s, 123456, 8000, 0, u"M1"_s, 0, QString()},
        // A five-digit field 2 is a message, not an error code.
        {u"9|07001|12345|3|M2"_s, 9, 7001, 0, u"12345"_s, 3, u"M2"_s},
        {u"abc|xyz|0000"_s, 0, 0, 0, u"abc|xyz|0000"_s, 0, QString()},
    };
    for (const Caso &c : casos) {
        // A new reply object for each row, so a field the text does not fill cannot keep the value
        // of the row before.
        TNexoSATResposta r;
        r.setRetornoStr(c.texto);
        EXPECT_EQ(r.numeroSessao(), c.sessao) << c.texto.toStdString();
        EXPECT_EQ(r.codigoDeRetorno(), c.retorno) << c.texto.toStdString();
        EXPECT_EQ(r.codigoDeErro(), c.erro) << c.texto.toStdString();
        EXPECT_EQ(r.mensagemRetorno(), c.mensagem) << c.texto.toStdString();
        EXPECT_EQ(r.codigoSEFAZ(), c.sefaz) << c.texto.toStdString();
        EXPECT_EQ(r.mensagemSEFAZ(), c.mensagemSefaz) << c.texto.toStdString();
    }
}

TEST(SatConfigArquivos, PastasDosDocumentos)
{
    TNexoSAT sat;
    TNexoSATConfigArquivos &a = sat.ConfigArquivos();
    // Outer blanks and trailing slashes are dropped, so the paths expected below have one slash
    // after the base.
    a.setPastaCFeVenda(u" /base// "_s);
    EXPECT_EQ(a.PastaCFeVenda(), u"/base"_s);
    const QDateTime jan(QDate(2024, 1, 5), QTime(9, 0));
    a.SepararPorCNPJ = a.SepararPorAno = true;
    a.setSepararPorMes(true);
    // The empty first argument falls back to the folder set above, and the CNPJ loses its
    // punctuation: 11.111.111/1111-11 becomes the folder 11111111111111.
    EXPECT_EQ(a.CalcPath(QString(), u"11.111.111/1111-11"_s, jan), u"/base/11111111111111/2024/01/"_s);
    a.SepararPorCNPJ = a.SepararPorAno = false;
    // The month level is still on. Without a year level above it, it carries the year itself:
    // 202401 instead of 2024/01.
    EXPECT_EQ(a.CalcPath(QString(), QString(), jan), u"/base/202401/"_s);
    a.setSepararPorMes(false);
    // Day folders need month folders: turning the day on turns the month on, and turning the month
    // off below takes the day with it. Code that sets these two must therefore use the setters.
    a.setSepararPorDia(true);
    EXPECT_TRUE(a.SepararPorMes());
    EXPECT_EQ(a.CalcPath(u"/x"_s, QString(), jan), u"/x/202401/05/"_s);
    a.setSepararPorMes(false);
    EXPECT_FALSE(a.SepararPorDia());
    // The handler gets the path by reference and may extend it; the closing slash ends up after
    // what it appended.
    sat.OnCalcPath = [](QString &p, const QString &, const QDateTime &) { p += u"/extra"_s; };
    EXPECT_EQ(a.CalcPath(u"/x"_s, QString(), jan), u"/x/extra/"_s);

    sat.Config().PaginaDeCodigo = 1252;
    // Passing false leaves the code page as it was, while passing true replaces 1252 with 65001.
    sat.Config().setEhUTF8(false);
    EXPECT_EQ(sat.Config().PaginaDeCodigo, 1252);
    sat.Config().setEhUTF8(true);
    EXPECT_EQ(sat.Config().PaginaDeCodigo, 65001);
}

const QString cfe = u"<CFe><infCFe Id=\"CFe%1\" versao=\"0.08\"><ide><dEmi>20240210</dEmi></ide><emit><CNPJ>11111111111111</CNPJ></emit>"
                    "</infCFe></CFe>"_s;
// %1 is the cancellation's own key and %2 the key of the sale it cancels; both carry the CFe
// prefix in the text.
const QString canc = u"<CFeCanc><infCFe Id=\"CFe%1\" chCanc=\"CFe%2\"><ide><dEmi>20240211</dEmi></ide><emit><CNPJ>11111111111111</CNPJ>"
                     "</emit></infCFe></CFeCanc>"_s;

TEST(SatLote, LeLotesEGravaCadaDocumento)
{
    QTemporaryDir dir;
    // The local QFile is closed when the lambda returns, so the text is on disk before LerLoteCFe
    // opens the path.
    auto gravar = [&](const QString &nome, const QString &texto) {
        QFile f(dir.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(texto.toUtf8());
        return f.fileName();
    };
    const QString a = QString(44, u'1'), b = QString(44, u'2'), c = QString(44, u'3');
    TNexoSAT sat;
    sat.ConfigArquivos().setPastaCFeCancelamento(dir.filePath(u"canc"_s));
    sat.ConfigArquivos().setPastaCFeVenda(dir.filePath(u"vendas"_s));
    sat.ConfigArquivos().SepararPorCNPJ = true;

    EXPECT_FALSE(sat.LerLoteCFe(gravar(u"nada.xml"_s, u"<Outro/>"_s), true));
    EXPECT_TRUE(sat.LoteCFe.isEmpty() && sat.LoteCFeCanc.isEmpty());

    // A line break separates the first two documents and nothing separates the last two, so the
    // split cannot depend on lines.
    ASSERT_TRUE(sat.LerLoteCFe(gravar(u"canc.xml"_s, u"<LoteCFeCanc>"_s + canc.arg(a, b) + u"\n"_s + canc.arg(b, c) + canc.arg(c, a)
                                                         + u"</LoteCFeCanc>"_s),
                               true));
    EXPECT_EQ(sat.LoteCFeCanc.size(), 3);
    EXPECT_TRUE(sat.LoteCFe.isEmpty());
    // After a batch the single-document member holds the last one read, here the one with key c,
    // without its CFe prefix.
    EXPECT_EQ(sat.CFeCanc.infCFe.ID, c);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"canc/11111111111111/ADC"_s + b + u".xml"_s)));

    ASSERT_TRUE(sat.LerLoteCFe(gravar(u"vendas.xml"_s, u"<LoteCFe>"_s + cfe.arg(a) + cfe.arg(b) + u"</LoteCFe>"_s), true));
    EXPECT_EQ(sat.LoteCFe.size(), 2);
    EXPECT_EQ(sat.CFe.infCFe.ID, b);
    EXPECT_EQ(sat.CFe.ide.dEmi(), QDate(2024, 2, 10));
    EXPECT_EQ(sat.CFe.Emit.CNPJ, u"11111111111111"_s);

    // A key from the file is a file name only when it is digits.
    EXPECT_THROW(sat.LerLoteCFe(gravar(u"mal.xml"_s, u"<LoteCFe>"_s + cfe.arg(u"/../../fora"_s) + u"</LoteCFe>"_s), true),
                 ENexoDFeException);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"fora.xml"_s)));
}

TEST(SatValidacao, DadosDaVendaContraOSchema)
{
    QTemporaryDir dir;
    QFile xsd(dir.filePath(u"venda.xsd"_s));
    xsd.open(QIODevice::WriteOnly);
    xsd.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"CFe\"><xs:complexType><xs:sequence>"
              "<xs:element name=\"infCFe\" type=\"xs:string\"/></xs:sequence></xs:complexType></xs:element></xs:schema>");
    // Closing flushes the buffered schema, which would otherwise be incomplete when the validator
    // reads it.
    xsd.close();
    TNexoSAT sat;
    QString erro;
    // With no schema configured the call throws. Once there is one, invalid data gives false and a
    // text in erro instead, so callers have to handle both.
    EXPECT_THROW(sat.ValidarDadosVenda(u"<CFe/>"_s, erro), ENexoDFeException);
    sat.Config().ArqSchema = xsd.fileName();
    EXPECT_TRUE(sat.ValidarDadosVenda(u"<CFe><infCFe>x</infCFe></CFe>"_s, erro)) << erro.toStdString();
    EXPECT_FALSE(sat.ValidarDadosVenda(u"<CFe><outro/></CFe>"_s, erro));
    EXPECT_FALSE(erro.isEmpty());
}

}  // namespace
}  // namespace kivo
