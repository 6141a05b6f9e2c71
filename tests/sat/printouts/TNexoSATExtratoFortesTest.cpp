#include "SatTeste.h"
#include "platform/reports/PdfTools.h"
#include "platform/reports/ReportError.h"
#include "sat/ENexoSATErro.h"
#include "sat/printouts/TNexoSATExtratoFortes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;
using namespace kivo::test;


TEST(ExtratoSATPDF, VendaDoEmuladorEmPDFDe80mmComQRCodeEChaveLegiveis)
{
    ASSERT_TRUE(ensureReportApplication());
    teste::AmbienteSAT ambiente;
    TNexoSAT sat;
    teste::prepararDriver(sat, ambiente);
    sat.Inicializar();
    ambiente.configurar({u"relogio=20240305140709"_s});
    sat.EnviarDadosVenda(teste::vendaFixture());
    ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000) << sat.RespostaComando().toStdString();
    sat.CFe.ide.tpAmb = TTipoAmbiente::taProducao;

    QTemporaryDir pasta;
    TNexoSATExtratoFortes extrato;
    extrato.setNexoSAT(&sat);
    extrato.Filtro = TNexoSATExtratoFiltro::fiPDF;
    extrato.UsaSeparadorPathPDF = true;
    extrato.setPathPDF(pasta.path());
    extrato.ImprimeQRCodeLateral = false;
    sat.ImprimirExtrato();

    const QString id = sat.CFe.infCFe.ID;
    QStringList blocos;
    for (int i = 0; i < 44; i += 4)
        blocos << id.mid(i, 4);
    const QString esperado = pasta.path() + u"/SAT/CFe-"_s + blocos.join(u'_') + u".pdf"_s;
    ASSERT_EQ(extrato.ArquivoPDF(), esperado);
    ASSERT_TRUE(QFile::exists(esperado));

    const QString texto = pdfText(esperado);
    EXPECT_TRUE(texto.contains(u"EXTRATO N° "_s + QString::number(sat.CFe.ide.nCFe).rightJustified(6, u'0')
                               + u" do CUPOM FISCAL ELETRÔNICO - SAT"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"CNPJ:11111111111111 IE:111111111111 IM:"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"TOTAL R$"_s));
    EXPECT_TRUE(texto.contains(u"SAT N°:"_s));
    const QString tamanho = pdfInfo(esperado).value(u"Page size"_s);
    EXPECT_TRUE(tamanho.startsWith(u"226.77"_s) || tamanho.startsWith(u"227 "_s)) << tamanho.toStdString();  // 80 mm

    const QStringList lidos = decodeCodes(esperado, 300);
    const QString qr = TNexoSATExtratoClass::CalcularConteudoQRCode(id, sat.CFe.ide.dhEmi(), sat.CFe.Total.vCFe,
                                                                    sat.CFe.Dest.CNPJCPF, sat.CFe.ide.assinaturaQRCODE);
    EXPECT_TRUE(lidos.contains(u"QR-Code:"_s + qr)) << lidos.join(u" / ").toStdString();
    EXPECT_TRUE(lidos.contains(u"CODE-128:"_s + id.left(22))) << lidos.join(u" / ").toStdString();
    EXPECT_TRUE(lidos.contains(u"CODE-128:"_s + id.mid(22))) << lidos.join(u" / ").toStdString();

    // The summary keeps totals and payments but prints no item lines.
    extrato.setNomeDocumento(u"resumo"_s);
    sat.ImprimirExtratoResumido();
    const QString resumo = pdfText(extrato.ArquivoPDF());
    EXPECT_FALSE(resumo.contains(u"#|COD|DESC"_s));
    EXPECT_TRUE(resumo.contains(u"TOTAL R$"_s));
    EXPECT_TRUE(resumo.contains(u"Dinheiro"_s)) << resumo.toStdString();

    // An issuer line too long for the 80 mm at its size is printed smaller, still on one line.
    sat.CFe.Emit.IM = u"1234567890123456789012345678901234567890"_s;
    extrato.setNomeDocumento(u"longo"_s);
    sat.ImprimirExtrato();
    const QString longo = pdfText(extrato.ArquivoPDF());
    EXPECT_TRUE(longo.contains(u"CNPJ:11111111111111 IE:111111111111 IM:1234567890123456789012345678901234567890"_s)) << longo.toStdString();
}

// The report receipt goes to the printer the terminal names (never the system's default one),
// with the shop's logo, and the sale's delivery address, item notes and apportionments.
TEST(ExtratoSATPDF, ReciboVaiParaAImpressoraDoTerminalComLogoEEntrega)
{
    ASSERT_TRUE(ensureReportApplication());
    teste::AmbienteSAT ambiente;
    TNexoSAT sat;
    teste::prepararDriver(sat, ambiente);
    sat.Inicializar();
    ambiente.configurar({u"relogio=20240305140709"_s});
    sat.EnviarDadosVenda(teste::vendaFixture());
    ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000) << sat.RespostaComando().toStdString();
    sat.CFe.Entrega.xLgr = u"RUA DAS ENTREGAS"_s;
    sat.CFe.Entrega.nro = u"42"_s;
    sat.CFe.Entrega.xMun = u"SAO PAULO"_s;
    sat.CFe.Entrega.UF = u"SP"_s;
    sat.CFe.Det[0].infAdProd = u"LOTE 7A"_s;
    sat.CFe.Det[0].Prod.vRatDesc = Currency::fromInt(1);

    QTemporaryDir pasta;
    QImage logo(40, 28, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString arquivoLogo = pasta.filePath(u"logo.png"_s);
    ASSERT_TRUE(logo.save(arquivoLogo));

    TNexoSATExtratoFortes extrato;
    extrato.setNexoSAT(&sat);
    extrato.ImprimeEmUmaLinha = false;  // the layout that prints the item's notes
    extrato.Logo = arquivoLogo;
    extrato.MostraPreview = false;
    extrato.Impressora = u"KIVO-FILA-DO-TERMINAL"_s;
    extrato.setNumCopias(2);
    try {
        sat.ImprimirExtrato();
        ADD_FAILURE() << "printed somewhere else than the terminal's printer";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().contains(u"KIVO-FILA-DO-TERMINAL"_s) || e.message() == u"Nenhuma impressora instalada"_s)
            << e.message().toStdString();
    }

    extrato.Filtro = TNexoSATExtratoFiltro::fiPDF;
    extrato.setPathPDF(pasta.path());
    const auto imagens = [](const QString &arquivo) {
        return runTool(u"pdfimages"_s, {u"-list"_s, arquivo}).out.trimmed().split(u'\n').size();
    };
    extrato.Logo.clear();
    extrato.setNomeDocumento(u"sem-logo"_s);
    sat.ImprimirExtrato();
    const auto semLogo = imagens(extrato.ArquivoPDF());
    extrato.Logo = arquivoLogo;
    extrato.setNomeDocumento(u"venda"_s);
    sat.ImprimirExtrato();
    const QString pdf = extrato.ArquivoPDF();
    EXPECT_EQ(imagens(pdf), semLogo + 1);
    const QString texto = squeezed(pdfText(pdf));
    EXPECT_TRUE(texto.contains(u"ENDEREÇO DE ENTREGA"_s)) << texto.toStdString();
    EXPECT_TRUE(flattened(texto).contains(u"ENDEREÇO DE ENTREGA: RUA DAS ENTREGAS, 42 SAO PAULO-SP"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"LOTE 7A"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"rateio de desconto sobre subtotal"_s)) << texto.toStdString();
}

namespace {

// A sale signed by the emulator, printed as PDF into a temporary folder; the issuer's names and
// municipal registration set so that every line of the header can be told apart.
class ExtratoFortes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensureReportApplication());
        teste::prepararDriver(sat, ambiente);
        sat.Inicializar();
        ambiente.configurar({u"relogio=20240305140709"_s});
        sat.EnviarDadosVenda(teste::vendaFixture());
        ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000) << sat.RespostaComando().toStdString();
        sat.CFe.ide.tpAmb = TTipoAmbiente::taProducao;
        sat.CFe.Emit.xFant = u"MERCADINHO FANTASIA"_s;
        sat.CFe.Emit.xNome = u"RAZAO SOCIAL DO MERCADINHO LTDA"_s;
        sat.CFe.Emit.IM = u"123123"_s;
        extrato.setNexoSAT(&sat);
        extrato.Filtro = TNexoSATExtratoFiltro::fiPDF;
        extrato.setPathPDF(pasta.path());
    }

    QString imprimir(const QString &nome)
    {
        extrato.setNomeDocumento(pasta.filePath(nome + u".pdf"_s));
        sat.ImprimirExtrato();
        return extrato.ArquivoPDF();
    }

    // A picture of one solid colour, as a file and as its bytes.
    QString figura(const QColor &cor, int largura, int altura, QByteArray *bytes = nullptr)
    {
        QImage imagem(largura, altura, QImage::Format_RGB32);
        imagem.fill(cor);
        const QString arquivo = pasta.filePath(cor.name().mid(1) + u".png"_s);
        imagem.save(arquivo);
        if (bytes) {
            QFile f(arquivo);
            f.open(QIODevice::ReadOnly);
            *bytes = f.readAll();
        }
        return arquivo;
    }

    teste::AmbienteSAT ambiente;
    TNexoSAT sat;
    QTemporaryDir pasta;
    TNexoSATExtratoFortes extrato;
};

// The first page at 96 dpi: one pixel per report pixel.
QImage pagina96(const QString &pdf)
{
    QTemporaryDir tmp;
    const QStringList pngs = renderPdf(pdf, tmp.path(), 96, 1, 1);
    return pngs.isEmpty() ? QImage() : QImage(pngs.first());
}

// Where a colour is painted on the page (near that colour: edges are blended).
QRect areaDaCor(const QImage &pagina, const QColor &cor)
{
    QRect area;
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x) {
            const QColor p = pagina.pixelColor(x, y);
            if (qAbs(p.red() - cor.red()) < 24 && qAbs(p.green() - cor.green()) < 24 && qAbs(p.blue() - cor.blue()) < 24)
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

// The first page as a PNG under test-output, for a person to look at.
void guardarPNG(const QString &pdf, const QString &nome)
{
    QTemporaryDir tmp;
    const QStringList pngs = renderPdf(pdf, tmp.path(), 150, 1, 1);
    ASSERT_FALSE(pngs.isEmpty());
    const QString destino = testOutputFolder(u"sat"_s) + u"/"_s + nome + u".png"_s;
    QFile::remove(destino);
    QFile::copy(pngs.first(), destino);
}

// The top (in points) of the first word of the page that reads so.
double topoDaPalavra(const QString &pdf, const QString &palavra)
{
    const QString html = runTool(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s}).out;
    static const QRegularExpression re(u"<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"_s);
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2) == palavra)
            return m.captured(1).toDouble();
    }
    return -1;
}

}  // namespace

// Which picture is the logo, whether there is one, its box and whether the names stand beside it.
TEST_F(ExtratoFortes, LogoSegueAsOpcoesDoComponente)
{
    const QColor vermelho(Qt::red), azul(Qt::blue);
    QByteArray bytesAzuis;
    const QString arquivoVermelho = figura(vermelho, 40, 28);
    figura(azul, 40, 28, &bytesAzuis);
    struct Caso {
        const char *nota;
        QString logo;
        bool figura;  // PictureLogo filled (blue)
        bool visivel;
        bool autoSize;
        bool stretch;
        bool lateral;
        QColor esperada;     // invalid: no logo at all
        QSize tamanho;       // of the painted logo, when given
    };
    const double pxPorPt = 96.0 / 72.0;
    const QList<Caso> casos{
        {"the file wins over the picture", arquivoVermelho, true, true, true, false, false, vermelho, QSize(40, 28)},
        {"a missing file gives way to the picture", pasta.filePath(u"nao-existe.png"_s), true, true, true, false, false,
         azul, QSize(40, 28)},
        {"LogoVisible off prints none", arquivoVermelho, true, false, true, false, false, QColor(), {}},
        {"without auto-size, stretched to LogoWidth x LogoHeigth", arquivoVermelho, false, true, false, true, false,
         vermelho, QSize(120, 30)},
        {"beside the names", arquivoVermelho, false, true, true, false, true, vermelho, QSize(40, 28)},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nota);
        extrato.Logo = c.logo;
        extrato.PictureLogo = c.figura ? bytesAzuis : QByteArray();
        extrato.LogoVisible = c.visivel;
        extrato.LogoAutoSize = c.autoSize;
        extrato.LogoStretch = c.stretch;
        extrato.LogoWidth = 120;
        extrato.LogoHeigth = 30;
        extrato.ImprimeLogoLateral = c.lateral;
        const QString pdf = imprimir(u"logo%1"_s.arg(n++));
        const QImage pagina = pagina96(pdf);
        ASSERT_FALSE(pagina.isNull());
        const QRect vermelhoNaPagina = areaDaCor(pagina, vermelho), azulNaPagina = areaDaCor(pagina, azul);
        if (!c.esperada.isValid()) {
            EXPECT_TRUE(vermelhoNaPagina.isEmpty());
            EXPECT_TRUE(azulNaPagina.isEmpty());
            continue;
        }
        const QRect logo = c.esperada == vermelho ? vermelhoNaPagina : azulNaPagina;
        EXPECT_TRUE((c.esperada == vermelho ? azulNaPagina : vermelhoNaPagina).isEmpty());
        EXPECT_NEAR(logo.width(), c.tamanho.width(), 2);
        EXPECT_NEAR(logo.height(), c.tamanho.height(), 2);
        // the trade name starts beside the logo, or under it
        const double nome = topoDaPalavra(pdf, u"MERCADINHO"_s) * pxPorPt;
        ASSERT_GE(nome, 0);
        if (c.lateral) {
            EXPECT_LT(nome, logo.bottom());
            guardarPNG(pdf, u"sat-logo-lateral"_s);
        }
        else {
            EXPECT_GT(nome, logo.bottom());
        }
    }
}

// The item text fills the measured width: one line cut to it, or the description with its
// additional information over the values.
TEST_F(ExtratoFortes, ItemEmUmaLinhaCortadoEInformacaoAdicionalNaDescricao)
{
    const QString longa = u"DESCRICAO MUITO COMPRIDA DO PRODUTO QUE NAO CABE NUMA LINHA SO FIMDANOME"_s;
    sat.CFe.Det[0].Prod.xProd = longa;
    sat.CFe.Det[0].infAdProd = u"LOTE 7A;VALIDADE 12/2026"_s;

    extrato.ImprimeEmUmaLinha = true;
    const QString umaLinha = squeezed(pdfText(imprimir(u"uma-linha"_s)));
    EXPECT_TRUE(umaLinha.contains(u"DESCRICAO MUITO"_s)) << umaLinha.toStdString();
    EXPECT_FALSE(umaLinha.contains(u"FIMDANOME"_s)) << umaLinha.toStdString();
    EXPECT_FALSE(umaLinha.contains(u"LOTE 7A"_s));
    // the values follow the cut description
    EXPECT_TRUE(inOrder(flattened(umaLinha), {u"001 0001 DESCRICAO MUITO"_s, u" X 10,26"_s}))
        << umaLinha.toStdString();
    guardarPNG(extrato.ArquivoPDF(), u"sat-item-uma-linha"_s);

    extrato.ImprimeEmUmaLinha = false;
    const QString duas = squeezed(pdfText(imprimir(u"duas-linhas"_s)));
    EXPECT_TRUE(inOrder(flattened(duas), {u"FIMDANOME-LOTE 7A"_s, u"VALIDADE 12/2026"_s, u" X "_s})) << duas.toStdString();
}

// The cancellation's header is the sale's; with the QR code at the side the series and the app
// message move beside the codes; the site and the end space close it.
TEST_F(ExtratoFortes, CancelamentoComCabecalhoDaVendaETextoLateral)
{
    sat.CancelarUltimaVenda();
    ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 7000) << sat.RespostaComando().toStdString();
    sat.CFe.Emit.xFant = u"MERCADINHO FANTASIA"_s;
    sat.CFe.Emit.xNome = u"RAZAO SOCIAL DO MERCADINHO LTDA"_s;
    sat.CFe.Emit.IM = u"123123"_s;
    sat.CFe.Dest.xNome = u"MARIA DA SILVA"_s;
    extrato.MsgAppQRCode = u"Consulte o QR Code pelo aplicativo DeOlhoNaNota"_s;
    extrato.Site = u"www.kivo.example"_s;
    extrato.FormularioContinuo = true;
    const auto imprimirCancelamento = [&](const QString &nome) {
        extrato.setNomeDocumento(pasta.filePath(nome + u".pdf"_s));
        sat.ImprimirExtratoCancelamento();
        return extrato.ArquivoPDF();
    };

    extrato.ImprimeQRCodeLateral = false;
    const QString semLateral = flattened(pdfText(imprimirCancelamento(u"canc"_s)));
    EXPECT_TRUE(inOrder(semLateral, {u"MERCADINHO FANTASIA"_s, u"RAZAO SOCIAL DO MERCADINHO LTDA"_s,
                                     u"CNPJ:11111111111111 IE:111111111111 IM:123123"_s, u"CANCELAMENTO"_s,
                                     u"CPF/CNPJ Consumidor: 123.456.789-09"_s, u"SAT N°:"_s,
                                     u"DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"_s, u"SAT N°:"_s,
                                     u"Consulte o QR Code pelo aplicativo DeOlhoNaNota"_s, u"www.kivo.example"_s}))
        << semLateral.toStdString();

    extrato.ImprimeQRCodeLateral = true;
    const QString pdfLateral = imprimirCancelamento(u"canc-lateral"_s);
    const QString lateral = flattened(pdfText(pdfLateral));
    EXPECT_FALSE(lateral.contains(u"SAT N°:"_s)) << lateral.toStdString();
    EXPECT_FALSE(lateral.contains(u"CPF/CNPJ Consumidor"_s)) << lateral.toStdString();
    EXPECT_EQ(lateral.count(u"Consulte o QR Code"_s), 1) << lateral.toStdString();
    EXPECT_TRUE(inOrder(lateral, {u"Consumidor"_s, u"123.456.789-09 - MARIA DA SILVA"_s, u"N° Série SAT"_s,
                                  u"Consulte o QR Code"_s, u"DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"_s,
                                  u"N° Série SAT"_s, u"www.kivo.example"_s}))
        << lateral.toStdString();
    EXPECT_TRUE(inOrder(lateral, {u"MERCADINHO FANTASIA"_s, u"RAZAO SOCIAL DO MERCADINHO LTDA"_s, u" IM:123123"_s}));
    guardarPNG(pdfLateral, u"sat-cancelamento-lateral"_s);

    // the end space lengthens the continuous form by its height
    const auto altura = [](const QString &pdf) { return pdfInfo(pdf).value(u"Page size"_s).section(u' ', 2, 2).toDouble(); };
    const double sem = altura(pdfLateral);
    extrato.EspacoFinal = 120;
    const double com = altura(imprimirCancelamento(u"canc-espaco"_s));
    EXPECT_NEAR(com - sem, 120 * 72.0 / 96.0, 1.5);
}

// A stream receives PDF whatever the filter says, and the filter is the same afterwards.
TEST_F(ExtratoFortes, FluxoSempreRecebePDF)
{
    for (const TNexoSATExtratoFiltro filtro : {TNexoSATExtratoFiltro::fiSVG, TNexoSATExtratoFiltro::fiPNG,
                                               TNexoSATExtratoFiltro::fiHTML, TNexoSATExtratoFiltro::fiNenhum}) {
        SCOPED_TRACE(int(filtro));
        extrato.Filtro = filtro;
        QBuffer fluxo;
        fluxo.open(QIODevice::ReadWrite);
        extrato.ImprimirExtrato(fluxo);
        EXPECT_TRUE(fluxo.data().startsWith("%PDF"));
        EXPECT_EQ(extrato.Filtro, filtro);
    }
    // a failed print puts the filter back too
    extrato.Filtro = TNexoSATExtratoFiltro::fiPNG;
    QBuffer fechado;
    EXPECT_THROW(extrato.ImprimirExtrato(fechado), ENexoSATErro);
    EXPECT_EQ(extrato.Filtro, TNexoSATExtratoFiltro::fiPNG);
}

namespace {

// The tops (in report pixels) of the words of the first page that read so, in reading order.
QList<double> topos(const QString &pdf, const QString &palavra)
{
    const QString html = runTool(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s}).out;
    static const QRegularExpression re(u"<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"_s);
    QList<double> y;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2) == palavra)
            y << m.captured(1).toDouble() * 96.0 / 72.0;
    }
    return y;
}

// Rows of the page between two heights that read as a dotted rule: dark dots over much of the
// width, none of them a long run.
int regrasPontilhadas(const QImage &pagina, double de, double ate)
{
    int regras = 0;
    for (int y = std::max(0, int(de)); y < std::min<int>(pagina.height(), int(ate)); ++y) {
        int escuros = 0, corrida = 0, maior = 0;
        for (int x = 0; x < pagina.width(); ++x) {
            const bool escuro = qGray(pagina.pixel(x, y)) < 160;
            escuros += escuro;
            corrida = escuro ? corrida + 1 : 0;
            maior = std::max(maior, corrida);
        }
        if (escuros > pagina.width() / 5 && maior < 12)
            ++regras;
    }
    return regras;
}

}  // namespace

// The footnote of the item taxes goes with the taxpayer's observations whenever they print (not in
// the summary, and beside the QR code when that stands at the side), whatever the tax total.
TEST_F(ExtratoFortes, NotaDosTributosDosItensAcompanhaAsObservacoes)
{
    const QString nota = u"* Valor Aproximado dos Tributos dos Itens"_s;
    struct Caso {
        const char *nome;
        QString infCpl;
        Currency lei12741;
        bool resumido;
        bool lateral;
        bool observacoes;  // the band prints
        int notas;         // times the footnote prints
    };
    const QList<Caso> casos{
        {"observations without taxes", u"Troca em 7 dias;Obrigado"_s, Currency(), false, false, true, 1},
        {"taxes without observations", QString(), Currency::fromInt(3), false, false, true, 1},
        {"both", u"Obrigado"_s, Currency::fromInt(3), false, false, true, 1},
        {"summary", u"Obrigado"_s, Currency::fromInt(3), true, false, true, 0},
        {"QR code at the side: only beside it", u"Obrigado"_s, Currency(), false, true, true, 1},
        {"neither", QString(), Currency(), false, false, false, 0},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sat.CFe.InfAdic.infCpl = c.infCpl;
        sat.CFe.Total.vCFeLei12741 = c.lei12741;
        extrato.ImprimeQRCodeLateral = c.lateral;
        extrato.setNomeDocumento(pasta.filePath(u"obs%1.pdf"_s.arg(n++)));
        if (c.resumido)
            sat.ImprimirExtratoResumido();
        else
            sat.ImprimirExtrato();
        const QString texto = flattened(pdfText(extrato.ArquivoPDF()));
        EXPECT_EQ(texto.contains(u"OBSERVAÇÕES DO CONTRIBUINTE"_s), c.observacoes) << texto.toStdString();
        EXPECT_EQ(texto.count(nota), c.notas) << texto.toStdString();
        if (c.notas == 1 && !c.lateral)
            EXPECT_TRUE(inOrder(texto, {u"OBSERVAÇÕES DO CONTRIBUINTE"_s, nota}));
    }
}

// An item that printed discount or increase lines stands apart from the next item by a gap (the
// last one only by the gap after the items); the consumer's lines sit between dotted rules.
TEST_F(ExtratoFortes, EspacoAposLinhasDoItemERegrasDoConsumidor)
{
    extrato.ImprimeEmUmaLinha = true;
    extrato.ImprimeDescAcrescItem = true;
    extrato.ImprimeQRCodeLateral = false;
    sat.CFe.Dest.xNome = u"MARIA DA SILVA"_s;
    const cfe::TDetCollectionItem modelo = sat.CFe.Det[0];
    sat.CFe.Det.clear();
    for (int i = 1; i <= 3; ++i) {
        cfe::TDetCollectionItem item = modelo;
        item.nItem = i;
        item.Prod.vDesc = i == 2 ? Currency() : Currency::fromInt(1);  // lines under the first and the last
        sat.CFe.Det << item;
    }
    sat.CFe.Total.ICMSTot.vDesc = Currency::fromInt(2);  // the totals start with "Total Bruto de Itens"
    const QString pdf = imprimir(u"espacos"_s);
    const QList<double> desconto = topos(pdf, u"desconto"_s);
    const QList<double> item2 = topos(pdf, u"002"_s), item3 = topos(pdf, u"003"_s), bruto = topos(pdf, u"Bruto"_s);
    ASSERT_EQ(desconto.size(), 2);
    ASSERT_FALSE(item2.isEmpty());
    ASSERT_FALSE(item3.isEmpty());
    ASSERT_FALSE(bruto.isEmpty());
    const double passoDoItem = item3.first() - item2.first();  // an item with no lines to the next
    const double aposLinhas = item2.first() - desconto[0];    // a discount line and the gap to the next
    const double aposUltimo = bruto.first() - desconto[1];    // the last one's line to the totals
    EXPECT_GE(aposLinhas, 12 + 5) << passoDoItem;
    EXPECT_NEAR(aposUltimo, aposLinhas, 2);  // one gap only: the one after the items
    guardarPNG(pdf, u"sat-espaco-itens"_s);

    const QImage pagina = pagina96(pdf);
    const QList<double> extrato = topos(pdf, u"EXTRATO"_s), cpf = topos(pdf, u"CPF/CNPJ"_s),
                        nome = topos(pdf, u"Razão"_s), colunas = topos(pdf, u"#|COD|DESC|QTD|UN|"_s);
    ASSERT_FALSE(extrato.isEmpty());
    ASSERT_FALSE(cpf.isEmpty());
    ASSERT_FALSE(nome.isEmpty());
    ASSERT_FALSE(colunas.isEmpty());
    EXPECT_GE(regrasPontilhadas(pagina, extrato.first() + 10, cpf.first() - 1), 1);
    EXPECT_GE(regrasPontilhadas(pagina, nome.first() + 10, colunas.first() - 1), 1);
}
