// The A4 DANFE, event and number-range printouts, rendered to PDF and read back with the poppler
// tools and zbarimg.

#include "FixturesNFe.h"

#include "nfe/printouts/LeitorProcEventoNFe.h"
#include "nfe/printouts/TNexoNFeDANFeRL.h"
#include "nfe/printouts/TfrlDANFeRLRetrato.h"
#include "nfe/printouts/TinutNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/model/IdentificadoresNFe.h"
#include "platform/reports/PdfTools.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/validacao/ChaveAcesso.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;
using namespace kivo::teste;
using namespace kivo::test;

namespace {

QString chaveDe(const TNFe &nfe)
{
    const QString d43 = u"%1%2%3%4%5%6%7%8"_s.arg(nfe.Ide.cUF, 2, 10, QChar(u'0'))
                            .arg(nfe.Ide.dEmi.toString(u"yyMM"_s))
                            .arg(nfe.Emit.CNPJCPF.rightJustified(14, u'0'))
                            .arg(nfe.Ide.modelo, 2, 10, QChar(u'0'))
                            .arg(nfe.Ide.serie, 3, 10, QChar(u'0'))
                            .arg(nfe.Ide.nNF, 9, 10, QChar(u'0'))
                            .arg(int(nfe.Ide.tpEmis) + 1)
                            .arg(nfe.Ide.cNF, 8, 10, QChar(u'0'));
    return d43 + QString::number(DigitoMod11(d43));
}

// An authorised NF-e of the fixtures (number 4567, series 2), its key set and a protocol.
void NotaAutorizada(TNFe &nfe, int cStat = 100)
{
    PreencherNFe55(nfe);
    nfe.Ide.tpEmis = TTipoEmissao::teNormal;
    nfe.infNFe.ID = u"NFe"_s + chaveDe(nfe);
    nfe.procNFe.cStat = cStat;
    nfe.procNFe.nProt = u"135240000123456"_s;
    nfe.procNFe.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(9, 20, 5));
    nfe.procNFe.xMotivo = u"Autorizado o uso da NF-e"_s;
}

class DANFeA4 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensureReportApplication());
        RegistrarConversaoTpEventoNFe();
        danfe.MostraPreview = false;
        danfe.Sistema = u"KIVO PDV"_s;
        danfe.setPathPDF(pasta.path() + u"/"_s);
    }

    // The PDF of one note in the current layout.
    QString pdf(TNFe &nfe, const QString &nome = u"nota"_s)
    {
        danfe.setNomeDocumento(pasta.path() + u"/"_s + nome + u".pdf"_s);
        danfe.ImprimirDANFEPDF(&nfe);
        return danfe.ArquivoPDF();
    }
    // The first page of a layout as a PNG, for a person to look at.
    static void guardarPrimeiraPagina(const QString &arquivo, const QString &nome)
    {
        QTemporaryDir tmp;
        const QStringList pngs = renderPdf(arquivo, tmp.path(), 100, 1, 1);
        ASSERT_FALSE(pngs.isEmpty());
        const QString destino = testOutputFolder(u"danfe"_s) + u"/"_s + nome + u".png"_s;
        QFile::remove(destino);
        QFile::copy(pngs.first(), destino);
    }

    QTemporaryDir pasta;
    TNexoNFeDANFeRL danfe;
};

TEST_F(DANFeA4, RetratoNormalMostraBlocosEChaveLegivel)
{
    TNFe nfe;
    NotaAutorizada(nfe);
    nfe.Emit.EnderEmit.nro = u"0"_s;
    const QString arquivo = pdf(nfe);
    const QString texto = flattened(pdfText(arquivo));
    for (const QString &t : {u"DANFE"_s, u"Nº 000.004.567"_s, u"SÉRIE 002"_s, u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s,
                             u"135240000123456 10/05/2024 09:20:05"_s, u"DESTINATÁRIO / REMETENTE"_s,
                             u"CÁLCULO DO IMPOSTO"_s, u"TRANSPORTADOR / VOLUMES TRANSPORTADOS"_s, u"DUPLICATAS"_s,
                             u"DADOS DO PRODUTO / SERVIÇOS"_s, u"DADOS ADICIONAIS"_s, u"fl. 1/1"_s,
                             u"RECEBEMOS DE"_s, u"VALOR TOTAL: R$ 328,45"_s})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    EXPECT_FALSE(texto.contains(u", 0 "_s));
    EXPECT_EQ(pdfInfo(arquivo).value(u"Pages"_s), u"1"_s);
    EXPECT_TRUE(decodeCodes(arquivo, 300).contains(u"CODE-128:"_s + chaveDe(nfe)));
    const QMap<QString, QString> info = pdfInfo(arquivo);
    EXPECT_EQ(info.value(u"Title"_s), u"DANFE - Nota fiscal nº 000.004.567"_s);
    EXPECT_TRUE(pdfMetadata(arquivo).contains(u"Valor total: 328,45"_s));
    guardarPrimeiraPagina(arquivo, u"retrato"_s);
}

TEST_F(DANFeA4, RetratoSituacoesDaNota)
{
    struct Caso {
        const char *nome;
        int cStat;
        TTipoAmbiente ambiente;
        QStringList presentes;
        QStringList ausentes;
        int vezesCancelada;
    };
    const QList<Caso> casos{
        {"cancelada", 135, TTipoAmbiente::taProducao, {}, {}, 2},
        {"denegada", 110, TTipoAmbiente::taProducao, {u"NF-e DENEGADA"_s}, {}, 0},
        {"rejeitada", 204, TTipoAmbiente::taProducao, {u"Rejeicao: Duplicidade de NF-e"_s},
         {u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s}, 0},
        {"homologacao", 100, TTipoAmbiente::taHomologacao, {u"AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"_s}, {}, 0},
        {"naoenviada", 0, TTipoAmbiente::taProducao,
         {u"NF-E NÃO ENVIADA PARA SEFAZ"_s, u"NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"_s}, {}, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TNFe nfe;
        NotaAutorizada(nfe, c.cStat);
        nfe.Ide.tpAmb = c.ambiente;
        if (c.cStat == 204)
            nfe.procNFe.xMotivo = u"Rejeicao: Duplicidade de NF-e"_s;
        const QString texto = flattened(pdfText(pdf(nfe, QString::fromLatin1(c.nome))));
        for (const QString &t : c.presentes)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString();
        for (const QString &t : c.ausentes)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString();
        EXPECT_EQ(texto.count(u"NF-e CANCELADA"_s), c.vezesCancelada);
    }
}

TEST_F(DANFeA4, ContingenciaFSDAeEPEC)
{
    TNFe fsda;
    NotaAutorizada(fsda);
    fsda.Ide.tpEmis = TTipoEmissao::teFSDA;
    fsda.Ide.dhCont = QDateTime(QDate(2024, 5, 10), QTime(8, 0, 0));
    fsda.Ide.xJust = u"Falha de comunicação com a SEFAZ autorizadora"_s;
    fsda.infNFe.ID = u"NFe"_s + chaveDe(fsda);
    const QString arquivo = pdf(fsda, u"fsda"_s);
    const QString texto = flattened(pdfText(arquivo));
    EXPECT_TRUE(texto.contains(u"DADOS DA NF-E"_s));
    EXPECT_TRUE(texto.contains(u"DANFE em Contingência - Impresso em decorrência de problemas técnicos"_s));
    EXPECT_TRUE(texto.contains(u"Motivo contingência: Falha de comunicação"_s));
    guardarPrimeiraPagina(arquivo, u"fsda"_s);
    // the contingency key: 36 digits, in blocks of four as the protocol value and in its own barcode
    const QString chaveContingencia = TNexoNFe::GerarChaveContingencia(fsda);
    EXPECT_EQ(SomenteNumeros(chaveContingencia).size(), 36) << chaveContingencia.toStdString();
    EXPECT_TRUE(texto.contains(ChaveAcessoEmBlocos(chaveContingencia)));
    const QStringList codigos = decodeCodes(arquivo, 300);
    EXPECT_TRUE(codigos.contains(u"CODE-128:"_s + chaveDe(fsda))) << codigos.join(u' ').toStdString();
    EXPECT_TRUE(codigos.contains(u"CODE-128:"_s + chaveContingencia)) << codigos.join(u' ').toStdString();

    TNFe epec;
    NotaAutorizada(epec, 0);
    epec.Ide.tpEmis = TTipoEmissao::teDPEC;
    epec.procNFe.nProt.clear();
    danfe.Protocolo = u"891240000000077"_s;
    const QString t2 = flattened(pdfText(pdf(epec, u"epec"_s)));
    EXPECT_TRUE(t2.contains(u"NÚMERO DE REGISTRO DO EPEC"_s));
    EXPECT_TRUE(t2.contains(u"891240000000077"_s));
    EXPECT_TRUE(t2.contains(u"DPEC regularmente recebida pela Receita Federal do Brasil"_s));
}

TEST_F(DANFeA4, RetratoTransbordamentos)
{
    TNFe nfe;
    NotaAutorizada(nfe);
    const TDetCollectionItem modelo = nfe.Det.Items(0);
    while (nfe.Det.Count() < 40) {
        TDetCollectionItem &det = nfe.Det.New();
        det = modelo;
        det.Prod.cProd = u"P%1"_s.arg(nfe.Det.Count(), 3, 10, QChar(u'0'));
    }
    nfe.Cobr.Dup.Clear();
    for (int i = 1; i <= 61; ++i) {
        auto &dup = nfe.Cobr.Dup.New();
        dup.nDup = u"D%1"_s.arg(i, 3, 10, QChar(u'0'));
        dup.dVenc = QDate(2024, 6, 1).addMonths(i);
        dup.vDup = moeda("10");
    }
    nfe.pag.Clear();
    for (int i = 1; i <= 17; ++i) {
        auto &p = nfe.pag.New();
        p.tPag = TFormaPagamento::fpDinheiro;
        p.vPag = *Currency::parse(u"%1.00"_s.arg(100 + i));
    }
    danfe.ExibeCampoDePagamento = TInformacoesDePagamento::eipQuadro;
    for (int v = 0; v < 2; ++v) {
        auto &vol = nfe.Transp.Vol.New();
        vol.qVol = 7 + v;
        vol.esp = u"PALETE%1"_s.arg(v);
    }
    QString longo;
    for (int i = 0; i < 120; ++i)
        longo += u"palavra%1 "_s.arg(i);
    nfe.InfAdic.infCpl = longo + u"FIMDOTEXTO"_s;
    const QString arquivo = pdf(nfe, u"transborda"_s);
    const QStringList paginas = pdfPages(arquivo);
    ASSERT_GE(paginas.size(), 2);
    const QString texto = flattened(paginas.join(u' '));
    EXPECT_TRUE(texto.contains(u"D060"_s));
    EXPECT_FALSE(texto.contains(u"D061"_s));
    EXPECT_TRUE(texto.contains(u"116,00"_s));
    EXPECT_FALSE(texto.contains(u"117,00"_s));
    EXPECT_TRUE(texto.contains(u"PALETE1"_s));
    EXPECT_TRUE(texto.contains(u"P040"_s));
    EXPECT_TRUE(flattened(paginas[1]).contains(u"CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"_s));
    EXPECT_TRUE(flattened(paginas[1]).contains(u"fl. 2/"_s));
    EXPECT_FALSE(flattened(paginas[1]).contains(u"RECEBEMOS DE"_s));
    EXPECT_TRUE(texto.contains(u"CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"_s));
    EXPECT_TRUE(texto.contains(u"FIMDOTEXTO"_s));
    // every word is printed whole, once
    for (int i : {0, 60, 119})
        EXPECT_EQ(texto.count(u"palavra%1 "_s.arg(i)), 1) << i;
    EXPECT_TRUE(flattened(paginas.last()).indexOf(u"CONTINUAÇÃO DAS INFORMAÇÕES"_s) >
                flattened(paginas.last()).indexOf(u"P040"_s));
    EXPECT_EQ(pdfInfo(arquivo).value(u"Pages"_s).toInt(), paginas.size());
}

TEST(DividirDadosAdicionais, CortaEmPalavraInteiraETermina)
{
    QString parte, resto;
    const auto cabe = [](int n) { return [n](const QString &t) { return t.size() <= n; }; };
    TfrlDANFeRLRetrato::DividirTexto(u"um dois tres quatro"_s, cabe(9), parte, resto);
    EXPECT_EQ(parte, u"um dois"_s);
    EXPECT_EQ(resto, u"tres quatro"_s);
    TfrlDANFeRLRetrato::DividirTexto(u"semespacos"_s, cabe(3), parte, resto);
    EXPECT_EQ(parte, QString());
    EXPECT_EQ(resto, u"semespacos"_s);
    TfrlDANFeRLRetrato::DividirTexto(u"cabe"_s, cabe(10), parte, resto);
    EXPECT_EQ(parte, u"cabe"_s);
    EXPECT_TRUE(resto.isEmpty());
}

TEST_F(DANFeA4, PaisagemDiferencas)
{
    danfe.setTipoDANFE(TTipoImpressao::tiPaisagem);
    danfe.setExibeEAN(true);
    TNFe nfe;
    NotaAutorizada(nfe, 101);
    nfe.Ide.serie = 1;
    nfe.infNFe.ID = u"NFe"_s + chaveDe(nfe);
    for (int i = 4; i <= 16; ++i) {
        auto &dup = nfe.Cobr.Dup.New();
        dup.nDup = u"D%1"_s.arg(i, 3, 10, QChar(u'0'));
        dup.dVenc = QDate(2024, 9, 1).addMonths(i);
        dup.vDup = moeda("1");
    }
    const QString arquivo = pdf(nfe, u"paisagem"_s);
    const QString texto = flattened(pdfText(arquivo));
    EXPECT_TRUE(texto.contains(u"SÉRIE 1 "_s));
    EXPECT_TRUE(texto.contains(u"D015"_s));
    EXPECT_FALSE(texto.contains(u"D016"_s));
    EXPECT_TRUE(texto.contains(u"EAN"_s));
    EXPECT_EQ(texto.count(u"NF-e CANCELADA"_s), 1);
    const QStringList tamanho = pdfInfo(arquivo).value(u"Page size"_s).split(u' ');
    ASSERT_GE(tamanho.size(), 3);
    EXPECT_GT(tamanho[0].toDouble(), tamanho[2].toDouble()) << tamanho.join(u' ').toStdString();
    EXPECT_TRUE(decodeCodes(arquivo, 300).contains(u"CODE-128:"_s + chaveDe(nfe)));
    guardarPrimeiraPagina(arquivo, u"paisagem"_s);

    TNFe denegada;
    NotaAutorizada(denegada, 110);
    EXPECT_EQ(flattened(pdfText(pdf(denegada, u"paisagem-denegada"_s))).count(u"NF-e DENEGADA"_s), 2);

    danfe.setTipoDANFE(TTipoImpressao::tiRetrato);
    EXPECT_FALSE(danfe.ExibeEAN());
    danfe.setExibeEAN(true);
    EXPECT_FALSE(danfe.ExibeEAN());
}

TEST_F(DANFeA4, Simplificado)
{
    danfe.setTipoDANFE(TTipoImpressao::tiSimplificado);
    TNFe nfe;
    NotaAutorizada(nfe, 110);
    nfe.Ide.tpAmb = TTipoAmbiente::taHomologacao;
    const TDetCollectionItem modelo = nfe.Det.Items(0);
    while (nfe.Det.Count() < 7)
        nfe.Det.New() = modelo;
    nfe.Total.ICMSTot.vNF = Currency();
    for (int i = 4; i <= 20; ++i) {
        auto &dup = nfe.Cobr.Dup.New();
        dup.nDup = u"D%1"_s.arg(i, 3, 10, QChar(u'0'));
        dup.vDup = moeda("1");
    }
    const QString arquivo = pdf(nfe, u"simplificado"_s);
    const QString texto = flattened(pdfText(arquivo));
    EXPECT_TRUE(texto.contains(u" 007 "_s));
    EXPECT_TRUE(texto.contains(u"(0,00%)(Fonte: IBPT)"_s));
    EXPECT_TRUE(texto.contains(u"NF-e DENEGADA"_s));
    EXPECT_TRUE(texto.contains(u"D015"_s));
    EXPECT_FALSE(texto.contains(u"D016"_s));
    const double largura = pdfInfo(arquivo).value(u"Page size"_s).section(u' ', 0, 0).toDouble();
    EXPECT_NEAR(largura, 255.1, 1.0);
    EXPECT_TRUE(decodeCodes(arquivo, 300).contains(u"CODE-128:"_s + chaveDe(nfe)));
    guardarPrimeiraPagina(arquivo, u"simplificado"_s);

    danfe.Etiqueta = true;
    const QString etiqueta = flattened(pdfText(pdf(nfe, u"etiqueta"_s)));
    EXPECT_TRUE(etiqueta.contains(u"DANFE Simplificado - Etiqueta"_s));
    EXPECT_FALSE(etiqueta.contains(u" 007 "_s));
    EXPECT_FALSE(etiqueta.contains(u"DUPLICATAS"_s));
    EXPECT_FALSE(etiqueta.contains(u"IBPT"_s));
    EXPECT_TRUE(inOrder(etiqueta, {u"VALOR TOTAL DA NOTA FISCAL:"_s, u"Informações Adicionais:"_s}));
}

TEST_F(DANFeA4, LoteDoComponente)
{
    TNexoNFe nexo;
    danfe.setNexoNFe(&nexo);
    danfe.ImprimirDANFE();  // empty lot: nothing printed, nothing raised
    for (int n : {101, 102, 103}) {
        TNFe &nfe = nexo.NotasFiscais().Add().NFe();
        NotaAutorizada(nfe);
        nfe.Ide.nNF = n;
        nfe.infNFe.ID = u"NFe"_s + chaveDe(nfe);
    }
    danfe.ImprimirDANFEPDF();
    const QStringList arquivos = danfe.ArquivoPDF().split(u"\r\n"_s);
    ASSERT_EQ(arquivos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(arquivos[i].endsWith(SomenteNumeros(nexo.NotasFiscais().Items(i).NFe().infNFe.ID) + u"-nfe.pdf"_s));
        EXPECT_TRUE(QFile::exists(arquivos[i]));
    }
    // a name given with a folder and no extension; several notes get one file each
    danfe.setNomeDocumento(pasta.path() + u"/outra/abc"_s);
    danfe.ImprimirDANFEPDF(&nexo.NotasFiscais().Items(0).NFe());
    EXPECT_EQ(danfe.ArquivoPDF(), pasta.path() + u"/outra/abc.pdf"_s);
    danfe.ImprimirDANFEPDF();
    const QStringList nomes = danfe.ArquivoPDF().split(u"\r\n"_s);
    EXPECT_EQ(QSet<QString>(nomes.begin(), nomes.end()).size(), 3);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    danfe.ImprimirDANFEPDF(buffer);
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
    EXPECT_EQ(buffer.data().count("%%EOF"), 1);
    QBuffer fechado;
    EXPECT_THROW(danfe.ImprimirDANFEPDF(fechado), std::exception);
}

}  // namespace
