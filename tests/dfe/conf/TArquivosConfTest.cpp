/*
 * Checks how the folder for saved documents is built from a base path, the switches in the
 * settings and the values the caller passes, and that the folder then exists on disk. Each test
 * makes its component over a new QTemporaryDir, so expected paths are written relative to it. The
 * component also supplies what a call leaves out: the certificate's CNPJ and the name of the
 * model. Order of calls matters within a test, because the first path built with a switch on fixes
 * which parts later paths have.
 */
#include "dfe/TNexoDFe.h"
#include "dfe/conf/TArquivosConfNFe.h"
#include "dfe/conf/TConfiguracoesNFe.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "platform/Clock.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// Ignores the settings sent to it and answers with a fixed CNPJ, so a path can fall back on the
// certificate's number with no certificate loaded. The number is punctuated on purpose: the folder
// expected from it is 06157250000116, digits alone.
class SSLComCNPJ : public TDFeSSLConfiguravel {
public:
    void setURLPFX(const QString &) override {}
    void setArquivoPFX(const QString &) override {}
    void setDadosPFX(const QByteArray &) override {}
    void setNumeroSerie(const QString &) override {}
    void setSenha(const QString &) override {}
    void setNameSpaceURI(const QString &) override {}
    void setProxyHost(const QString &) override {}
    void setProxyPort(const QString &) override {}
    void setProxyUser(const QString &) override {}
    void setProxyPass(const QString &) override {}
    void setTimeOut(int) override {}
    void setTimeOutPorThread(bool) override {}
    void setSSLType(TSSLType) override {}
    void setSSLCryptLib(TSSLCryptLib) override {}
    void setSSLHttpLib(TSSLHttpLib) override {}
    void setSSLXmlSignLib(TSSLXmlSignLib) override {}
    QString CertCNPJ() override { return u"06.157.250/0001-16"_s; }
};

// An NFC-e component whose saved files go under a temporary folder.
class ComponenteArquivos : public TNexoDFe {
public:
    // The settings are touched in the body, when the object is already a ComponenteArquivos and
    // the virtual CriarConfiguracoes below can be reached. A call made from the base constructor
    // would not get there.
    explicit ComponenteArquivos(const QString &pasta)
    {
        arquivos().setPathSalvar(pasta + u"/Docs"_s);
    }
    // The cast is unchecked and rests on CriarConfiguracoes making a TConfiguracoesNFe; the two
    // must change together.
    TArquivosConfNFe &arquivos() { return static_cast<TConfiguracoesNFe &>(Configuracoes()).Arquivos(); }
    QString GetNomeModeloDFe() override { return u"NFCe"_s; }

protected:
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override { return std::make_unique<TConfiguracoesNFe>(this); }
    std::unique_ptr<TDFeSSLConfiguravel> CriarSSL() override { return std::make_unique<SSLComCNPJ>(); }
};

// One bit for each switch, so a table row can combine them: CNPJ | Mes is 17.
enum Chave : unsigned { CNPJ = 1, IE = 2, Modelo = 4, Ano = 8, Mes = 16, Dia = 32, Literal = 64 };

// Sets each switch on or off from the mask. Month goes before day because the setters act on each
// other: day on turns month on, month off turns day off. In the reverse order a mask with Dia
// alone would lose the day again.
void ligar(TArquivosConf &a, unsigned chaves)
{
    a.SepararPorCNPJ = chaves & CNPJ;
    a.SepararPorIE = chaves & IE;
    a.SepararPorModelo = chaves & Modelo;
    a.SepararPorAno = chaves & Ano;
    a.setSepararPorMes(chaves & Mes);
    a.setSepararPorDia(chaves & Dia);
    a.AdicionarLiteral = chaves & Literal;
}

}  // namespace

TEST(TArquivosConf, GetPathBuildsAndCreatesTheFolder)
{
    struct Caso {
        const char *nome;
        unsigned chaves;
        QString base;  // relative to the temporary folder; empty for PathSalvar
        QString literal, cnpj, ie, modelo;
        QString esperado;  // relative to the temporary folder
    };
    const QString cnpj = u"12.345.678/0001-99"_s;
    // The shape of the date depends on the year switch: month alone gives 202501, year and month
    // give 2025/01. With no switch on, the base comes back with its final separator.
    const Caso casos[] = {
        {"CNPJ and month", CNPJ | Mes, {}, u"NFCe"_s, cnpj, {}, u"NFCe"_s, u"Docs/12345678000199/202501"_s},
        {"year and month", Ano | Mes, {}, u"NFCe"_s, cnpj, {}, {}, u"Docs/2025/01"_s},
        {"year, month and day", Ano | Mes | Dia, {}, u"NFCe"_s, cnpj, {}, {}, u"Docs/2025/01/15"_s},
        {"year only", Ano, {}, {}, {}, {}, {}, u"Docs/2025"_s},
        {"no switch", 0, {}, u"NFCe"_s, cnpj, u"123"_s, u"NFCe"_s, u"Docs/"_s},
        {"every part in order", CNPJ | IE | Modelo | Mes | Literal, {}, u"Evento"_s, cnpj, u"12.345-6"_s, u"NFCe"_s,
         u"Docs/12345678000199/123456/NFCe/202501/Evento"_s},
        {"certificate CNPJ when none given", CNPJ, {}, {}, {}, {}, {}, u"Docs/06157250000116"_s},
        {"component's model when none given", Modelo, {}, {}, {}, {}, {}, u"Docs/NFCe"_s},
        {"literal already ending the base", Literal, u"x/NFCe"_s, u"NFCe"_s, {}, {}, {}, u"x/NFCe"_s},
        {"base with separator gets the literal", Literal, u"x/NFCe/"_s, u"NFCe"_s, {}, {}, {}, u"x/NFCe/NFCe"_s},
        {"empty literal", Literal, u"y"_s, {}, {}, {}, {}, u"y"_s},
    };
    // A new folder and component for each row, since the order of the parts is kept after first
    // use and would carry over to the next row.
    for (const Caso &caso : casos) {
        QTemporaryDir pasta;
        ComponenteArquivos componente(pasta.path());
        ligar(componente.arquivos(), caso.chaves);
        const QString base = caso.base.isEmpty() ? QString() : pasta.filePath(caso.base);
        const QString resultado = componente.arquivos().GetPath(base, caso.literal, caso.cnpj, caso.ie,
                                                                QDateTime(QDate(2025, 1, 15), QTime(10, 0)), caso.modelo);
        EXPECT_EQ(resultado, pasta.path() + u'/' + caso.esperado) << caso.nome;
        EXPECT_TRUE(QFileInfo(resultado).isDir()) << caso.nome;
    }
}

TEST(TArquivosConf, OrderIsFixedOnFirstUseAndDateDefaultsToNow)
{
    QTemporaryDir pasta;
    ComponenteArquivos componente(pasta.path());
    TArquivosConf &a = componente.arquivos();
    // GetPath is called below without a date, so the clock is fixed to make the month 202412
    // whenever the test runs.
    Clock::setFixed(QDateTime(QDate(2024, 12, 3), QTime(9, 0)));
    EXPECT_EQ(a.GetPath({}, u"NFCe"_s, u"1"_s), pasta.filePath(u"Docs/"_s));
    EXPECT_EQ(a.OrdenacaoPath.Count(), 0);  // every switch off: nothing kept
    a.setSepararPorMes(true);
    EXPECT_EQ(a.GetPath({}, u"NFCe"_s, u"1"_s), pasta.filePath(u"Docs/202412"_s));
    a.SepararPorCNPJ = true;  // too late: the order is kept
    EXPECT_EQ(a.GetPath({}, u"NFCe"_s, u"1"_s), pasta.filePath(u"Docs/202412"_s));
    a.SepararPorAno = true;  // the date part still follows its switches
    EXPECT_EQ(a.GetPath({}, u"NFCe"_s, u"1"_s), pasta.filePath(u"Docs/2024/12"_s));
    // The fixed time is shared by the whole process; without this, tests that run later would
    // still see December 2024.
    Clock::reset();
}

TEST(TArquivosConf, FamilyAndDownloadFolders)
{
    QTemporaryDir pasta;
    ComponenteArquivos componente(pasta.path());
    TArquivosConfNFe &a = componente.arquivos();
    const QDateTime data(QDate(2025, 1, 15), QTime(10, 0));
    EXPECT_EQ(a.GetPathNFe(data, {}, {}, 65), pasta.filePath(u"Docs/"_s));
    a.AdicionarLiteral = true;
    EXPECT_EQ(a.GetPathNFe(data, {}, {}, 65), pasta.filePath(u"Docs/NFCe"_s));
    EXPECT_EQ(a.GetPathNFe(data, {}, {}, 55), pasta.filePath(u"Docs/NFe"_s));
    // Model 0 means none given, and the folder takes the name the component reports.
    EXPECT_EQ(a.GetPathNFe(data, {}, {}, 0), pasta.filePath(u"Docs/NFCe"_s));
    EXPECT_EQ(a.GetPathEvento(TTpEvento::teCancelamento, {}, {}, data), pasta.filePath(u"Docs/Evento/Cancelamento"_s));
    EXPECT_EQ(a.GetPathInu(), pasta.filePath(u"Docs/Inu"_s));
    // A path set for the notes replaces PathSalvar as the base, and the literal is still added to
    // it.
    a.PathNFe = pasta.filePath(u"notas"_s);
    EXPECT_EQ(a.GetPathNFe(data, {}, {}, 65), pasta.filePath(u"notas/NFCe"_s));

    a.DownloadDFe.SepararPorNome = true;
    // Spaces and the dot are dropped from the name before it becomes a folder.
    EXPECT_EQ(a.GetPathDownload(u"Loja X. Ltda"_s), pasta.filePath(u"Docs/LojaXLtda/Down"_s));
    EXPECT_EQ(a.DownloadDFe.PathDownload, pasta.filePath(u"Docs/"_s));
    // The dots and the slash go as well, so "../x" becomes x under Docs and not a folder beside
    // it.
    EXPECT_EQ(a.GetPathDownloadEvento(TTpEvento::teCCe, u"../x"_s), pasta.filePath(u"Docs/x/Evento/CCe"_s));
    EXPECT_TRUE(QFileInfo(pasta.filePath(u"Docs/x/Evento/CCe"_s)).isDir());
}
