// F6 on the emission form of a demo shop set to SAT or MF-e, as a cashier presses it: the sale's
// CF-e issued by the SAT emulator (loaded by the driver with dlopen) or by the integrator
// simulator, stored on the fiscal record and printed on the roll printer, captured to a file,
// rendered by the receipt viewer and its QR code and key barcodes read back; the stops that leave
// the record open and nothing printed; a printer failure after the device accepted.
#include "DialogosGravadosTeste.h"
#include "LojaFiscalTeste.h"
#include "SatTeste.h"
#include "app/GuiTestApp.h"

#include "fiscal/cfe/EmissaoCFe.h"
#include "fiscal/cfe/SessoesPendentesCFe.h"
#include "fiscal/impressao/ImpressaoFiscal.h"
#include "fiscal/nfce/EmissaoNFCe.h"
#include "fiscal/sat/TDMSat.h"
#include "fiscal/telas/TFormGerarNFCe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "platform/Clock.h"
#include "platform/posprinter/EscPosDump.h"
#include "sat/TCFe.h"
#include "sat/TNexoSATExtratoClass.h"
#include "support/Processo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// The emulator's identity when the terminal's "Emulador" box is ticked, and the demo shop's own
// (software house, company CNPJ and IE) that the MF-e keeps.
const QStringList identidadeEmulador{u"cnpjSoftwareHouse=11111111111111"_s, u"cnpjEmitente=11111111111111"_s,
                                     u"ieEmitente=111111111111"_s, u"relogio=20261217110000"_s};
const QStringList identidadeLoja{u"cnpjSoftwareHouse=39581420000144"_s, u"cnpjEmitente=47851236000103"_s,
                                 u"ieEmitente=147528369100"_s, u"relogio=20261217110000"_s};

// The demo shop on SAT ("S") or MF-e ("M"), the emission form's services and a roll printer
// writing into a file.
struct LojaSAT {
    explicit LojaSAT(const QString &aplicativo = u"S"_s)
    {
        loja.db.exec(u"UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = :APP, CFE_VERSAO = '0.07', CODIGO_ATIVACAO = :ATIV, "
                     "CODIGO_VINCULACAO = :SIGN, PASTA_CFE_VENDA = :VENDAS, PASTA_CFE_ENVIO = :ENVIO, MFE_INPUT = :IN, "
                     "MFE_OUTPUT = :OUT WHERE EMPRESA = 1"_s,
                     {{u"APP"_s, aplicativo},
                      {u"ATIV"_s, QString::fromLatin1(codigoAtivacao)},
                      {u"SIGN"_s, QString::fromLatin1(assinaturaAC)},
                      {u"VENDAS"_s, pastaVendas()},
                      {u"ENVIO"_s, pasta.filePath(u"Enviado"_s)},
                      {u"IN"_s, pasta.filePath(u"in"_s)},
                      {u"OUT"_s, pasta.filePath(u"out"_s)}});
        impressora(u"EPSON"_s, u"file:"_s + bobina);
        loja.db.exec(u"UPDATE VENDAS_TERMINAIS SET TIPO_SAT_DLL = :TIPO, CAMINHO_SAT_DLL = :DLL, MODELO_SAT_DLL = 'S' "
                     "WHERE NOME = :N"_s,
                     {{u"TIPO"_s, aplicativo == u"M" ? u"mfe_Integrador_XML"_s : u"satDinamico_cdecl"_s},
                      {u"DLL"_s, QStringLiteral(KIVO_SAT_EMULADOR)},
                      {u"N"_s, LojaFiscal::terminal}});
        QDir().mkpath(pasta.filePath(u"in"_s));
        QDir().mkpath(pasta.filePath(u"out"_s));
        emissao.setEmissaoCFe(&cfe);
    }

    void impressora(const QString &modelo, const QString &porta)
    {
        loja.db.exec(u"UPDATE VENDAS_TERMINAIS SET MODELO = :M, PORTA = :P, COLUNAS = 42 WHERE NOME = :N"_s,
                     {{u"M"_s, modelo}, {u"P"_s, porta}, {u"N"_s, LojaFiscal::terminal}});
    }

    QString pastaVendas() const { return pasta.filePath(u"Vendas"_s); }

    // A sale of 29.88 paid with 20.00 in cash (19.88 booked, 0.12 change) and 10.00 by debit card,
    // booked as the payment screen books it (DINHEIRO left at 0).
    int vendaPaga()
    {
        const int venda = loja.venda({{1, u"1"_s, u"18.90"_s}, {2, u"2"_s, u"5.49"_s}}, u"0"_s, u"0"_s, u"0.12"_s);
        loja.pagamento(venda, 1, u"D"_s, u"19.88"_s);
        loja.pagamento(venda, 2, u"E"_s, u"10.00"_s);
        return venda;
    }
    static inline const VendaPagaNFCe paga{
        {{u"D"_s, moeda("19.88")}, {u"E"_s, moeda("10.00")}}, moeda("29.88"), moeda("0.12"), std::nullopt};

    QStringList registro(int venda)
    {
        return loja.linhas(u"SELECT SITUACAO, CHAR_LENGTH(COALESCE(CHAVE, '')), SAT_NUMERO_CFE FROM NFCE_MASTER "
                           "WHERE FK_VENDA = :V"_s,
                           {{u"V"_s, venda}});
    }

    // The receipt's codes, as zbarimg reads them from the viewer's picture of the captured bytes.
    QStringList codigosImpressos()
    {
        const QString png = pasta.filePath(u"bobina.png"_s);
        roda(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
             {u"--colunas"_s, u"42"_s, u"--pagina"_s, u"860"_s, u"--png"_s, png, bobina});
        return roda(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, png}).split(u'\n');
    }

    QByteArray impresso() const
    {
        QFile f(bobina);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // The CF-e files the driver saved from the device's answers.
    int cfeSalvos() const
    {
        int n = 0;
        QDirIterator it(pastaVendas(), {u"*.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }

    QTemporaryDir pasta;
    QString bobina = pasta.filePath(u"bobina.bin"_s);
    LojaFiscal loja;
    TNexoNFe nexo;
    DialogosGravados mensagens;
    TDMSat dm{pasta.path()};
    EmissaoCFe cfe{loja.db.connection(), loja.chaves, dm, 3, 2};
    EmissaoNFCe emissao{loja.db.connection(), loja.chaves, nexo, mensagens, 3};
};

class FormGerarCFe : public ::testing::Test {
protected:
    FormGerarCFe() { kivo::test::ensureGuiApplication(); }
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(11, 0, 0), QTimeZone(-3 * 3600)));
        // Held open so that the emulator keeps its settings while the driver loads and frees it.
        m_emulador = dlopen(KIVO_SAT_EMULADOR, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_emulador, nullptr);
        ambiente.configurar(identidadeEmulador);
    }
    void TearDown() override
    {
        Clock::reset();
        if (m_emulador)
            dlclose(m_emulador);
    }

    // The accepted CF-e as stored, read back.
    TCFe armazenado(LojaSAT &loja, int venda)
    {
        TCFe cfe;
        cfe.SetXMLString(loja.loja.valor(u"SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}}));
        return cfe;
    }

    // The receipt's QR code and both halves of its key barcode, read from the printed picture.
    void confereImpresso(LojaSAT &loja, int venda)
    {
        const TCFe cfe = armazenado(loja, venda);
        const QString chave = cfe.infCFe.ID;
        ASSERT_EQ(chave.size(), 44);
        const QStringList esperados{TNexoSATExtratoClass::CalcularConteudoQRCode(chave, cfe.ide.dhEmi(), cfe.Total.vCFe,
                                                                                 cfe.Dest.CNPJCPF, cfe.ide.assinaturaQRCODE),
                                    chave.left(22), chave.mid(22)};
        const QStringList lidos = loja.codigosImpressos();
        for (const QString &esperado : esperados)
            EXPECT_TRUE(lidos.contains(esperado)) << esperado.toStdString() << " in " << lidos.join(u" / ").toStdString();
    }

    // xmlsec1's verdict on a CF-e as the device signed it, trusting the emulator's certificate
    // as a verifier trusts a device's chain.
    bool assinaturaConfere(const QByteArray &xml, const QString &nome)
    {
        const QString arquivo = ambiente.pasta() + u'/' + nome;
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
            return false;
        f.close();
        QProcess p;
        p.start(u"xmlsec1"_s, {u"--verify"_s, u"--id-attr:Id"_s, u"infCFe"_s, u"--trusted-pem"_s,
                               ambiente.pasta() + u"/estado/certificado.pem"_s, arquivo});
        p.waitForFinished(60000);
        const QString saida = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
        const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            std::fprintf(stderr, "xmlsec1 %s: %s\n", qPrintable(nome), qPrintable(saida.right(600)));
        return ok;
    }

    AmbienteSAT ambiente;
    void *m_emulador = nullptr;
};

TEST_F(FormGerarCFe, F6IssuesStoresAndPrintsTheCFeAndTheDriverCancelsIt)
{
    LojaSAT loja;
    const int venda = loja.vendaPaga();
    TFormGerarNFCe form(loja.emissao, venda, LojaFiscal::terminal, LojaSAT::paga);
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);

    ASSERT_TRUE(form.vFinalizou) << loja.mensagens.mensagens.join(u'\n').toStdString();
    EXPECT_FALSE(form.isVisible());
    const QStringList registro = loja.registro(venda);
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro[0].startsWith(u"T|44|"_s)) << registro[0].toStdString();
    EXPECT_EQ(loja.loja.linhas(u"SELECT SITUACAO, FLAG_NFCE FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda}}),
              QStringList{u"F|S"_s});

    const TCFe cfe = armazenado(loja, venda);
    const QString chave = loja.loja.valor(u"SELECT CHAVE FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}});
    EXPECT_EQ(cfe.infCFe.ID, chave);
    EXPECT_EQ(cfe.Total.vCFe.toString(), u"29.88"_s);
    // Cash as handed over (booked plus change), the card, and the device's change.
    ASSERT_EQ(cfe.Pagto.size(), 2);
    EXPECT_EQ(cfe.Pagto[0].cMP, TCodigoMP::mpDinheiro);
    EXPECT_EQ(cfe.Pagto[0].vMP.toString(), u"20"_s);
    EXPECT_EQ(cfe.Pagto[1].cMP, TCodigoMP::mpCartaodeDebito);
    EXPECT_EQ(cfe.Pagto.vTroco.toString(), u"0.12"_s);
    ASSERT_EQ(cfe.Det.size(), 2);
    EXPECT_EQ(cfe.Det[0].Prod.cEAN, u"7894561000011"_s);
    EXPECT_EQ(cfe.Det[1].Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);  // the demo shop is on the Simples
    confereImpresso(loja, venda);

    // The CF-e is kept as the device signed it, byte for byte: the record's XML and the file the
    // driver saved verify; one changed digit does not.
    const QByteArray guardado = loja.loja.valor(u"SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}}).toUtf8();
    EXPECT_TRUE(assinaturaConfere(guardado, u"registro.xml"_s));
    QDirIterator arquivos(loja.pastaVendas(), {u"*.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(arquivos.hasNext());
    QFile salvo(arquivos.next());
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(assinaturaConfere(salvo.readAll(), u"salvo.xml"_s));
    QByteArray alterado = guardado;
    alterado.replace("<vCFe>29.88</vCFe>", "<vCFe>29.89</vCFe>");
    ASSERT_NE(alterado, guardado);
    EXPECT_FALSE(assinaturaConfere(alterado, u"alterado.xml"_s));
    // Printed again from the reprints: the record is a CF-e and goes to the SAT receipt, never read
    // as an NF-e; whole item names (as the CF-e holds them: its writer takes accents out), the
    // receipt's own accents on the terminal's code page.
    QFile::remove(loja.bobina);
    const int codigo = loja.loja.valor(u"SELECT CODIGO FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}}).toInt();
    Reimpressao::Linha linha;
    linha.codigo = codigo;
    linha.numero = loja.loja.valor(u"SELECT NUMERO FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, codigo}}).toInt();
    ImpressaoFiscal impressao(loja.loja.db.connection(), nullptr, loja.dm, 1, LojaFiscal::terminal, 2);
    const QString destino = impressao.reimprime(Reimpressao(loja.loja.db.connection()).nfce(linha));
    EXPECT_EQ(destino, QFileInfo(loja.bobina).absoluteFilePath());
    confereImpresso(loja, venda);
    const QString texto = roda(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
                               {u"--colunas"_s, u"42"_s, u"--pagina"_s, u"860"_s, u"--texto"_s, u"-"_s, loja.bobina});
    EXPECT_TRUE(texto.contains(u"CAFE TORRADO"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"MOIDO TRADICIONAL 500G"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"LEITE UHT"_s) && texto.contains(u"INTEGRAL 1L"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"CUPOM FISCAL ELETRÔNICO"_s)) << texto.toStdString();

    // The last sale cancelled through the same driver.
    TNexoSAT &sat = loja.dm.NexoSAT();
    sat.CancelarUltimaVenda();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 7000) << sat.RespostaComando().toStdString();
    EXPECT_EQ(sat.CFeCanc.infCFe.chCanc, u"CFe"_s + chave);
    // The activation code is in no file the checkout wrote.
    EXPECT_TRUE(ambiente.arquivosCom(codigoAtivacao).isEmpty());
    QFile log(sat.ArqLOG);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains(codigoAtivacao));
}

// A device registered to the shop itself, as the demo's is (the "Emulador" box unticked): the
// receipt's issuer block is the shop's throughout, names, address and registrations alike.
// The approximate taxes of a CF-e: each item's federal share is the one rate of its goods' origin,
// the national one for the coffee and the import one for the milk marked imported.
TEST_F(FormGerarCFe, ApproximateTaxesTakeOneFederalRatePerItemByOrigin)
{
    LojaSAT loja;
    loja.loja.db.exec(u"UPDATE PRODUTO SET ORIGEM = '1' WHERE CODIGO = 2"_s);
    const int venda = loja.vendaPaga();
    TFormGerarNFCe form(loja.emissao, venda, LojaFiscal::terminal, LojaSAT::paga);
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);
    ASSERT_TRUE(form.vFinalizou) << loja.mensagens.mensagens.join(u'\n').toStdString();

    const TCFe cfe = armazenado(loja, venda);
    ASSERT_EQ(cfe.Det.size(), 2);
    // 18.90 x (4.20 + 12.00)% = 0.79 + 2.27; 10.98 x (5.50 + 7.00)% = 0.60 + 0.77.
    EXPECT_EQ(cfe.Det[0].Imposto.vItem12741.toString(), u"3.06"_s);
    EXPECT_EQ(cfe.Det[1].Imposto.vItem12741.toString(), u"1.37"_s);
    EXPECT_EQ(cfe.Total.vCFeLei12741.toString(), u"4.43"_s);
}

TEST_F(FormGerarCFe, ADeviceRegisteredToTheShopPrintsTheShopAsTheIssuer)
{
    ambiente.configurar(identidadeLoja
                        + QStringList{u"razaoSocial=\"KIVO DEMONSTRAÇÃO COMÉRCIO DE ALIMENTOS LTDA\""_s,
                                      u"nomeFantasia=\"MERCADINHO KIVO\""_s, u"logradouro=\"RUA DAS ACÁCIAS\""_s,
                                      u"numero=100"_s, u"complemento=\"LOJA 1\""_s, u"bairro=\"JARDIM PAULISTA\""_s,
                                      u"municipio=\"SAO PAULO\""_s, u"cep=01415000"_s});
    LojaSAT loja;
    loja.loja.db.exec(u"UPDATE VENDAS_TERMINAIS SET MODELO_SAT_DLL = 'N' WHERE NOME = :N"_s,
                      {{u"N"_s, LojaFiscal::terminal}});
    const int venda = loja.vendaPaga();
    TFormGerarNFCe form(loja.emissao, venda, LojaFiscal::terminal, LojaSAT::paga);
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);
    ASSERT_TRUE(form.vFinalizou) << loja.mensagens.mensagens.join(u'\n').toStdString();

    const TCFe cfe = armazenado(loja, venda);
    EXPECT_EQ(cfe.Emit.CNPJ, u"47851236000103"_s);
    EXPECT_EQ(cfe.Emit.IE, u"147528369100"_s);
    EXPECT_EQ(cfe.Emit.xFant, u"MERCADINHO KIVO"_s);
    EXPECT_EQ(cfe.Emit.EnderEmit.xLgr, u"RUA DAS ACÁCIAS"_s);
    EXPECT_EQ(cfe.Emit.EnderEmit.CEP, 1415000);
    const QString impresso = EscPosDump::legivel(loja.impresso());
    for (const QString &trecho : {u"MERCADINHO KIVO"_s, u"KIVO DEMONSTRA"_s, u"JARDIM PAULISTA"_s, u"01415-000"_s,
                                  u"CNPJ:47.851.236/0001-03 IE:147528369100 IM:48213570"_s})
        EXPECT_TRUE(impresso.contains(trecho)) << trecho.toStdString() << " in\n" << impresso.left(900).toStdString();
    EXPECT_FALSE(impresso.contains(u"EMULAD"_s)) << impresso.left(900).toStdString();
}

TEST_F(FormGerarCFe, StopsLeaveTheRecordOpenAndPrintNothing)
{
    struct Caso {
        const char *nome;
        QStringList preparo;    // SQL on the shop
        QStringList emulador;   // extra emulator settings
        bool semItens;
        QString mensagem;       // the start of the one message shown
        bool sessao480003;
    };
    const Caso casos[] = {
        {"invalid GTIN", {u"UPDATE PRODUTO SET CODBARRA = '7894561000012' WHERE CODIGO = 1"_s}, {}, false,
         u"GTIN inválido: "_s, false},
        {"bad CST on the normal regime",
         {u"UPDATE EMPRESA SET CRT = 3"_s, u"UPDATE PRODUTO SET CSTICMS = '0XY' WHERE CODIGO = 1"_s}, {}, false,
         u"Código do CST \"XY\" inválido para o item \"1 - CAFÉ TORRADO E MOÍDO TRADICIONAL 500G\""_s, false},
        {"refused by the device", {}, {u"[Recusas]"_s, u"EnviarDadosVenda=06001"_s}, false,
         u"1999 - Rejeição: erro de validação do conteúdo"_s, false},
        // The session number holds "8000": only the return code counts.
        {"device busy", {}, {u"[Recusas]"_s, u"ConsultarSAT=08098"_s}, false, u"480003|08098|SAT em processamento"_s, true},
        {"no items", {}, {}, true,
         u"Não Existe Produto Cadastrado Para Venda!\rVá na tela cadastro de produtos\r e marque a opção Permitir Venda"_s,
         false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ambiente.configurar(identidadeEmulador + caso.emulador);
        LojaSAT loja;
        for (const QString &sql : caso.preparo)
            loja.loja.db.exec(sql);
        if (caso.sessao480003)
            loja.dm.NexoSAT().OnGetNumeroSessao = [](int &numero) { numero = 480003; };
        const int venda = caso.semItens ? loja.loja.venda({}) : loja.vendaPaga();
        TFormGerarNFCe form(loja.emissao, venda, LojaFiscal::terminal, LojaSAT::paga);
        form.show();
        QTest::keyClick(&form, Qt::Key_F6);

        EXPECT_FALSE(form.vFinalizou);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.btnFinalizarTransmitir()->isEnabled());
        ASSERT_EQ(loja.mensagens.mensagens.size(), 1);
        EXPECT_TRUE(loja.mensagens.mensagens[0].startsWith(caso.mensagem)) << loja.mensagens.mensagens[0].toStdString();
        EXPECT_EQ(loja.registro(venda), caso.semItens ? QStringList() : QStringList{u"O|0|"_s});
        EXPECT_FALSE(loja.impresso().contains("EXTRATO"));
        EXPECT_EQ(loja.loja.valor(u"SELECT COALESCE(FLAG_NFCE, '') FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda}}),
                  QString());
    }
}

TEST_F(FormGerarCFe, APrinterFailureKeepsTheAcceptedCFeAndTheNextF6OnlyPrintsIt)
{
    LojaSAT loja;
    // A text printer sends nothing when it is activated: the port fails at the receipt.
    loja.impressora(u"TEXTO"_s, u"file:/dev/full"_s);
    const int venda = loja.vendaPaga();
    TFormGerarNFCe form(loja.emissao, venda, LojaFiscal::terminal, LojaSAT::paga);
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);

    EXPECT_FALSE(form.vFinalizou);
    ASSERT_EQ(loja.mensagens.mensagens.size(), 1);
    EXPECT_TRUE(loja.mensagens.mensagens[0].startsWith(u"Erro ao enviar para a impressora"_s))
        << loja.mensagens.mensagens[0].toStdString();
    const QStringList aceito = loja.registro(venda);
    ASSERT_EQ(aceito.size(), 1);
    EXPECT_TRUE(aceito[0].startsWith(u"T|44|"_s));
    EXPECT_EQ(loja.cfeSalvos(), 1);

    // The printer fixed, F6 again: the stored CF-e is printed, none is issued.
    loja.impressora(u"EPSON"_s, u"file:"_s + loja.bobina);
    QTest::keyClick(&form, Qt::Key_F6);
    EXPECT_TRUE(form.vFinalizou) << loja.mensagens.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(loja.registro(venda), aceito);
    EXPECT_EQ(loja.cfeSalvos(), 1);
    confereImpresso(loja, venda);
}

// What the payments tell the device: cash as handed over (the sale's DINHEIRO when filled in), and a
// method without a CF-e code of its own (PIX on the demo shop) as "other", never left out.
TEST_F(FormGerarCFe, ThePaymentsCoverTheSaleAsTheyWereHandedOver)
{
    struct Caso {
        const char *nome;
        QString dinheiro;                      // VENDAS_MASTER.DINHEIRO; empty: left at 0
        QList<QPair<QString, QString>> pagos;  // VENDAS_FPG rows: type, value
        QString troco;
        QStringList esperados;                 // cMP=vMP, in order
        QString vTroco;
    };
    const Caso casos[] = {
        {"DINHEIRO filled in", u"20"_s, {{u"D"_s, u"19.88"_s}, {u"E"_s, u"10.00"_s}}, u"0.12"_s,
         {u"01=20"_s, u"04=10"_s}, u"0.12"_s},
        {"two cash rows", {}, {{u"D"_s, u"9.88"_s}, {u"D"_s, u"20.00"_s}}, u"0.12"_s, {u"01=10"_s, u"01=20"_s},
         u"0.12"_s},
        {"PIX", {}, {{u"B"_s, u"29.88"_s}}, u"0"_s, {u"99=29.88"_s}, u"0"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        LojaSAT loja;
        const int venda = loja.loja.venda({{1, u"1"_s, u"18.90"_s}, {2, u"2"_s, u"5.49"_s}}, u"0"_s, u"0"_s, caso.troco);
        VendaPagaNFCe paga{{}, moeda("29.88"), moeda(caso.troco.toLatin1().constData()), std::nullopt};
        for (const auto &[tipo, valor] : caso.pagos) {
            const int forma = tipo == u"D" ? 1 : tipo == u"E" ? 2 : 5;
            loja.loja.pagamento(venda, forma, tipo, valor);
            paga.pagamentos.append({tipo, moeda(valor.toLatin1().constData())});
        }
        if (!caso.dinheiro.isEmpty())
            loja.loja.db.exec(u"UPDATE VENDAS_MASTER SET DINHEIRO = :D WHERE CODIGO = :V"_s,
                              {{u"D"_s, caso.dinheiro}, {u"V"_s, venda}});
        TFormGerarNFCe form(loja.emissao, venda, LojaFiscal::terminal, paga);
        form.show();
        QTest::keyClick(&form, Qt::Key_F6);

        ASSERT_TRUE(form.vFinalizou) << loja.mensagens.mensagens.join(u'\n').toStdString();
        const TCFe cfe = armazenado(loja, venda);
        QStringList pagos;
        for (const cfe::TMPCollectionItem &mp : cfe.Pagto)
            pagos << u"%1=%2"_s.arg(CodigoMPParaTexto(mp.cMP), mp.vMP.toString());
        EXPECT_EQ(pagos, caso.esperados);
        EXPECT_EQ(cfe.Pagto.vTroco.toString(), caso.vTroco);
    }
}

// The device accepted the CF-e but the database refused to store it: the record stays open, the
// session the CF-e went under stays on disk, and the next F6 stores the CF-e the device issued
// then instead of issuing a second one.
TEST_F(FormGerarCFe, AnAcceptedCFeTheDatabaseFailedToStoreIsRecoveredFromItsSession)
{
    LojaSAT loja;
    loja.loja.db.exec(u"CREATE EXCEPTION E_DISCO_CHEIO 'disco cheio'"_s);
    loja.loja.db.exec(u"CREATE TRIGGER T_DISCO_CHEIO FOR NFCE_MASTER BEFORE UPDATE AS BEGIN IF (NEW.SITUACAO = 'T') "
                      "THEN EXCEPTION E_DISCO_CHEIO; END"_s);
    const int venda = loja.vendaPaga();
    TFormGerarNFCe form(loja.emissao, venda, LojaFiscal::terminal, LojaSAT::paga);
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);

    EXPECT_FALSE(form.vFinalizou);
    ASSERT_EQ(loja.mensagens.mensagens.size(), 1);
    EXPECT_TRUE(loja.mensagens.mensagens[0].contains(u"disco cheio"_s)) << loja.mensagens.mensagens[0].toStdString();
    EXPECT_EQ(loja.registro(venda), QStringList{u"O|0|"_s});
    EXPECT_FALSE(loja.impresso().contains("EXTRATO"));
    const std::optional<int> sessao = loja.cfe.SessoesPendentes().ler(venda);
    ASSERT_TRUE(sessao.has_value());
    EXPECT_EQ(*sessao, loja.dm.NexoSAT().numeroSessao());
    const QFileInfoList guardadas = QDir(loja.dm.PastaCFe() + u"Sessoes"_s).entryInfoList(QDir::Files);
    ASSERT_EQ(guardadas.size(), 1);
    const QFileDevice::Permissions modo = guardadas[0].permissions();
    EXPECT_TRUE(modo.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(modo & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    ASSERT_EQ(loja.cfeSalvos(), 1);

    loja.loja.db.exec(u"DROP TRIGGER T_DISCO_CHEIO"_s);
    QTest::keyClick(&form, Qt::Key_F6);
    ASSERT_TRUE(form.vFinalizou) << loja.mensagens.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(ambiente.ultimaChamada().startsWith("ConsultarNumeroSessao|")) << ambiente.ultimaChamada().toStdString();
    const QStringList registro = loja.registro(venda);
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro[0].startsWith(u"T|44|"_s)) << registro[0].toStdString();
    EXPECT_EQ(loja.cfeSalvos(), 1);  // the same CF-e, none new
    EXPECT_FALSE(loja.cfe.SessoesPendentes().ler(venda).has_value());
    confereImpresso(loja, venda);
}

// A session left on disk that the device cannot account for: the sale is issued when the device
// says the session does not exist; while the device cannot be asked, nothing is sent.
TEST_F(FormGerarCFe, APendingSessionIsAskedBeforeTheSaleIsSentAgain)
{
    struct Caso {
        const char *nome;
        QStringList emulador;
        QString ativacao;  // the activation code on the shop's parameters; empty: the right one
        bool emite;
        QString mensagem;
    };
    const Caso casos[] = {
        {"the device never saw the session", {u"[Falhas]"_s, u"consultaSessao=inexistente"_s}, {}, true, {}},
        {"the device cannot answer for it", {}, u"87654321"_s, false,
         u"O CF-e desta venda foi enviado ao SAT na sessão 4321 e a resposta não foi registrada"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ambiente.configurar(identidadeEmulador + caso.emulador);
        LojaSAT loja;
        if (!caso.ativacao.isEmpty())
            loja.loja.db.exec(u"UPDATE VENDAS_PARAMETROS SET CODIGO_ATIVACAO = :A"_s, {{u"A"_s, caso.ativacao}});
        const int venda = loja.vendaPaga();
        SessoesPendentesCFe(loja.dm.PastaCFe() + u"Sessoes"_s).gravar(venda, 4321);
        TFormGerarNFCe form(loja.emissao, venda, LojaFiscal::terminal, LojaSAT::paga);
        form.show();
        QTest::keyClick(&form, Qt::Key_F6);

        EXPECT_EQ(form.vFinalizou, caso.emite) << loja.mensagens.mensagens.join(u'\n').toStdString();
        const QStringList registro = loja.registro(venda);
        ASSERT_EQ(registro.size(), 1);
        if (caso.emite) {
            EXPECT_TRUE(registro[0].startsWith(u"T|44|"_s)) << registro[0].toStdString();
            EXPECT_EQ(loja.cfeSalvos(), 1);
            EXPECT_FALSE(loja.cfe.SessoesPendentes().ler(venda).has_value());
        } else {
            ASSERT_EQ(loja.mensagens.mensagens.size(), 1);
            EXPECT_TRUE(loja.mensagens.mensagens[0].startsWith(caso.mensagem)) << loja.mensagens.mensagens[0].toStdString();
            EXPECT_TRUE(loja.mensagens.mensagens[0].contains(u"11001"_s));
            EXPECT_EQ(registro[0], u"O|0|"_s);
            EXPECT_EQ(loja.cfeSalvos(), 0);
            EXPECT_EQ(loja.cfe.SessoesPendentes().ler(venda), std::optional<int>(4321));
            EXPECT_FALSE(loja.impresso().contains("EXTRATO"));
        }
    }
}

// The consumer identified on the emission form goes into the CF-e, in place of the sale's own.
TEST_F(FormGerarCFe, TheConsumerIdentifiedOnTheFormIsTheCFeRecipient)
{
    LojaSAT loja;
    const int venda = loja.vendaPaga();
    VendaPagaNFCe paga = LojaSAT::paga;
    paga.consumidor = ConsumidorNFCe{};
    paga.consumidor->CNPJ_CPF = u"529.982.247-25"_s;
    paga.consumidor->RAZAO = u"MARIA DA SILVA"_s;
    TFormGerarNFCe form(loja.emissao, venda, LojaFiscal::terminal, paga);
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);

    ASSERT_TRUE(form.vFinalizou) << loja.mensagens.mensagens.join(u'\n').toStdString();
    const TCFe cfe = armazenado(loja, venda);
    EXPECT_EQ(cfe.Dest.CNPJCPF, u"52998224725"_s);
    EXPECT_EQ(cfe.Dest.xNome, u"MARIA DA SILVA"_s);
    confereImpresso(loja, venda);
}

// The same road through the fiscal integrator: requests and answers as files in two folders,
// answered by the simulator on the SAT emulator with the shop's own identity.
class FormGerarMFe : public FormGerarCFe {
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(11, 0, 0), QTimeZone(-3 * 3600)));
        ambiente.configurar(identidadeLoja, u"-"_s);
    }
    void TearDown() override
    {
        Clock::reset();
        if (simulador.state() != QProcess::NotRunning) {
            simulador.kill();
            simulador.waitForFinished();
        }
    }
    QProcess simulador;
};

TEST_F(FormGerarMFe, F6IssuesTheCFeThroughTheIntegrator)
{
    LojaSAT loja(u"M"_s);
    simulador.start(QStringLiteral(KIVO_INTEGRADOR_SIMULADOR),
                    {u"--entrada"_s, loja.pasta.filePath(u"in"_s), u"--saida"_s, loja.pasta.filePath(u"out"_s),
                     u"--config"_s, ambiente.ini(), u"--cenario"_s, u"normal"_s});
    ASSERT_TRUE(simulador.waitForReadyRead(5000));
    const int venda = loja.vendaPaga();
    TFormGerarNFCe form(loja.emissao, venda, LojaFiscal::terminal, LojaSAT::paga);
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);

    ASSERT_TRUE(form.vFinalizou) << loja.mensagens.mensagens.join(u'\n').toStdString();
    const QStringList registro = loja.registro(venda);
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro[0].startsWith(u"T|44|"_s)) << registro[0].toStdString();
    EXPECT_EQ(armazenado(loja, venda).Emit.CNPJ, u"47851236000103"_s);  // the shop's own identity
    confereImpresso(loja, venda);
}

}  // namespace
